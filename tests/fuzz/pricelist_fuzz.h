// What both price-list fuzz targets do with one input: written as a file of the given kind, it
// is previewed as the import dialog does and read through as an import does, with a mapping that
// computes prices, unit prices and copies so the number readers run too. A file that no price
// list is like must give platform::Error, never a bad read or an unbounded allocation.
#pragma once

#include "platform/error.h"
#include "pricelist/pricelist.h"

#include <QFile>
#include <cstdint>
#include <vector>

namespace fuzz {

// One line of the first column, the smallest mapping any table takes; and one that computes a
// price, a unit price and a sale line and reads copies, for a table of seven columns or more.
inline std::vector<pricelist::PriceListMapping> priceListMappings() {
    pricelist::PriceListMapping plain;
    pricelist::applyMappingOption(plain, QStringLiteral("map"), QStringLiteral("kod=1"));
    pricelist::PriceListMapping computed;
    for (const auto& [option, value] :
         {std::pair{"map", "kod=1"}, std::pair{"map", "nazev={2} {1}"},
          std::pair{"price", "cena=3"}, std::pair{"unit-price", "text1=3,4,5"},
          std::pair{"sale-line", "text2=6"}, std::pair{"copies", "7"}}) {
        pricelist::applyMappingOption(computed, QString::fromLatin1(option),
                                      QString::fromUtf8(value));
    }
    return {plain, computed};
}

inline void readPriceList(const QString& path, const std::uint8_t* data, std::size_t size) {
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return;
        }
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    static const std::vector<pricelist::PriceListMapping> mappings = priceListMappings();
    for (const pricelist::PriceListMapping& mapping : mappings) {
        try {
            (void)pricelist::previewPriceList(path, mapping, QStringLiteral("*"), 5);
        } catch (const platform::Error&) {
        }
        try {
            pricelist::PriceListRows rows(path, mapping, QStringLiteral("*"));
            // At most a few thousand labels: copies may ask for many of one row.
            int left = 5000;
            for (rows.first(); !rows.eof() && left > 0; rows.next(), --left) {
                for (int i = 1; i <= 7; ++i) {
                    (void)rows.field(i);
                }
            }
        } catch (const platform::Error&) {
        }
    }
}

} // namespace fuzz
