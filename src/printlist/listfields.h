// The print list's fields in table order, as list files, both stores and the price list name
// them: "id", the record key a fresh table gives, then the seven values of a label.
#pragma once

#include <QStringList>
#include <array>

namespace printlist {

inline constexpr std::array<const char*, 8> kListFields = {"id",   "kod",   "kods",  "nazev",
                                                           "cena", "text1", "text2", "text3"};
// The values of one label: kListFields after "id".
inline constexpr int kLabelValueCount = int(kListFields.size()) - 1;

inline const QStringList& listFieldNames() {
    static const QStringList names = [] {
        QStringList n;
        for (const char* f : kListFields) {
            n << QString::fromLatin1(f);
        }
        return n;
    }();
    return names;
}

} // namespace printlist
