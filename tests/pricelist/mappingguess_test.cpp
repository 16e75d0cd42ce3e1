// A price list's header names give a first mapping, in Czech or English, any case, with or
// without diacritics; names it does not know leave the lines empty.
#include "pricelist/mappingguess.h"

#include <gtest/gtest.h>

using pricelist::FieldRule;
using Kind = FieldRule::Kind;

namespace {

// One expected mapping line: its kind and the header text it reads, which is empty when the kind
// is None.
struct Expect {
    Kind kind;
    const char* column;
};

} // namespace

// The first case shows one price column feeding two lines: cena as Price and text1 as UnitPrice.
// The unit price line appears because both a quantity header and a unit header are present. A
// header literally named text2 maps to that line by its own name.
TEST(MappingGuess, HeaderNamesGiveTheLines) {
    struct Case {
        QStringList header;
        std::array<Expect, pricelist::kMappedFields> fields; // kod, nazev, cena, text1..3
        const char* copies;
    } cases[] = {
        {{"EAN", "Název zboží", "Cena s DPH", "Množství", "Jednotka", "Počet"},
         {{{Kind::Column, "EAN"},
           {Kind::Column, "Název zboží"},
           {Kind::Price, "Cena s DPH"},
           {Kind::UnitPrice, "Cena s DPH"},
           {Kind::None, ""},
           {Kind::None, ""}}},
         "Počet"},
        {{"kod", "NAZEV", "cena", "kusů"},
         {{{Kind::Column, "kod"},
           {Kind::Column, "NAZEV"},
           {Kind::Price, "cena"},
           {Kind::None, ""},
           {Kind::None, ""},
           {Kind::None, ""}}},
         "kusů"},
        {{"Code", "Product name", "Price", "text2"},
         {{{Kind::Column, "Code"},
           {Kind::Column, "Product name"},
           {Kind::Price, "Price"},
           {Kind::None, ""},
           {Kind::Column, "text2"},
           {Kind::None, ""}}},
         ""},
        // A price without a quantity and unit gives no unit price; unknown names nothing.
        {{"Jméno", "Ulice", "Obec", "Množství"},
         {{{Kind::None, ""},
           {Kind::None, ""},
           {Kind::None, ""},
           {Kind::None, ""},
           {Kind::None, ""},
           {Kind::None, ""}}},
         ""},
    };
    // Every one of the kMappedFields lines is compared, both kind and column, and the failure
    // message names the header and the line index.
    for (const Case& c : cases) {
        const pricelist::PriceListMapping m = pricelist::guessMapping(c.header);
        for (int f = 0; f < pricelist::kMappedFields; ++f) {
            EXPECT_EQ(m.fields[size_t(f)].kind, c.fields[size_t(f)].kind)
                << c.header.join(';').toStdString() << ", line " << f;
            EXPECT_EQ(m.fields[size_t(f)].column, QString::fromUtf8(c.fields[size_t(f)].column))
                << c.header.join(';').toStdString() << ", line " << f;
        }
        EXPECT_EQ(m.copies, QString::fromUtf8(c.copies)) << c.header.join(';').toStdString();
    }
    // The unit price line also records which columns hold the quantity and the unit. These are
    // checked separately from the kind and the column.
    const auto unit = pricelist::guessMapping(cases[0].header).fields[3];
    EXPECT_EQ(unit.quantity, "Množství");
    EXPECT_EQ(unit.unit, "Jednotka");
}

// A cell counts as scientific notation only with digits before the E and an exponent after it.
// Either decimal mark, either case of E and surrounding spaces are allowed. A bare exponent, a
// plain number, text before the digits and the empty string are not.
TEST(MappingGuess, ACodeShownInScientificNotationIsNoCode) {
    for (const char* cell : {"8,594E+12", "8.594e+12", "1E+13", " 8,59400123E+12 "}) {
        EXPECT_TRUE(pricelist::isScientificNotation(QString::fromUtf8(cell))) << cell;
    }
    for (const char* cell : {"8594000012345", "E+12", "8,59", "ABC1E5", ""}) {
        EXPECT_FALSE(pricelist::isScientificNotation(QString::fromUtf8(cell))) << cell;
    }
}
