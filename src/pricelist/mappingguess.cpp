/*
 * Guesses which header column feeds each label field by comparing folded header texts (lower case,
 * no diacritics, blanks simplified) with fixed lists of usual names. Columns named exactly like a
 * label field are taken first. Code and name are guessed only for fields still empty, and the
 * price field is set to the Price kind. text1 becomes a unit price when price, quantity and unit
 * columns all turn up and it is still free. The copies column comes from its own list, and a
 * separate check spots codes that a spreadsheet showed in scientific notation.
 */
#include "pricelist/mappingguess.h"

#include <QRegularExpression>
#include <initializer_list>

namespace pricelist {
namespace {

// Indexes into the mapping's fields, in the order of mappedFieldNames: kod 0, nazev 1, cena 2,
// text1 3.
enum Field { Kod, Nazev, Cena, Text1 };

// Every name a usual price list gives the column, folded.
const std::initializer_list<const char*> kCodeNames = {"ean",  "ean13",   "ean-13",    "ean 13",
                                                       "ean8", "kod",     "kod zbozi", "carovy kod",
                                                       "code", "barcode", "gtin",      "plu"};
const std::initializer_list<const char*> kNameNames = {"nazev",        "nazev zbozi", "zbozi",
                                                       "popis",        "name",        "product",
                                                       "product name", "description", "item"};
const std::initializer_list<const char*> kPriceNames = {
    "cena", "cena s dph", "prodejni cena", "cena kc", "price", "unit price", "retail price"};
const std::initializer_list<const char*> kQuantityNames = {
    "mnozstvi", "obsah", "hmotnost", "objem", "baleni", "quantity", "size", "net"};
const std::initializer_list<const char*> kUnitNames = {"jednotka",       "mj",   "mer. jednotka",
                                                       "merna jednotka", "unit", "uom"};
const std::initializer_list<const char*> kCopiesNames = {
    "kusu", "pocet", "pocet stitku", "pocet kusu", "ks", "kopie", "copies", "count", "labels"};

// The first column whose folded name is one of `names`.
QString find(const QStringList& columns, std::initializer_list<const char*> names) {
    // Columns are the outer loop, so the header's order decides. With "Popis" before "Název", both
    // in kNameNames, "Popis" is returned.
    for (const QString& column : columns) {
        const QString name = foldedName(column);
        for (const char* n : names) {
            if (name == QLatin1String(n)) {
                return column;
            }
        }
    }
    // No match gives an empty string, which guessMapping's lambda ignores, so the field stays
    // unmapped.
    return {};
}

} // namespace

QString foldedName(const QString& text) {
    QString out;
    // NFD splits "ó" into "o" and a combining mark of category Mark_NonSpacing, which is dropped.
    // simplified() then collapses the blanks, so "Kód  Zboží " ends as "kod zbozi".
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing) {
            out += c.toLower();
        }
    }
    return out.simplified();
}

PriceListMapping guessMapping(const QStringList& columns) {
    PriceListMapping m;
    const auto column = [&](int field, FieldRule::Kind kind, const QString& name) {
        if (!name.isEmpty()) {
            m.fields[size_t(field)].kind = kind;
            m.fields[size_t(field)].column = name;
        }
    };
    // A label field's own name ("text2") fills that field as it is.
    for (int f = 0; f < kMappedFields; ++f) {
        // There is no break here: when two columns fold to the same field name, the later one
        // overwrites the earlier.
        for (const QString& c : columns) {
            if (foldedName(c) == mappedFieldNames()[f]) {
                column(f, FieldRule::Kind::Column, c);
            }
        }
    }
    if (m.fields[Kod].kind == FieldRule::Kind::None) {
        column(Kod, FieldRule::Kind::Column, find(columns, kCodeNames));
    }
    if (m.fields[Nazev].kind == FieldRule::Kind::None) {
        column(Nazev, FieldRule::Kind::Column, find(columns, kNameNames));
    }
    const QString price = find(columns, kPriceNames);
    // A header literally named "Cena" was first taken as a plain Column by the loop above. Because
    // it is also a price name, it equals `price` and is redone here as Price.
    if (m.fields[Cena].kind == FieldRule::Kind::None ||
        m.fields[Cena].column.compare(price, Qt::CaseInsensitive) == 0) {
        m.fields[Cena] = {};
        // Written as the law wants it on a price tag: "29,90 Kč".
        column(Cena, FieldRule::Kind::Price, price);
    }
    const QString quantity = find(columns, kQuantityNames);
    const QString unit = find(columns, kUnitNames);
    // The unit price reads its price from the same column as cena. It is set only when a header
    // named "text1" has not already claimed that field.
    if (!price.isEmpty() && !quantity.isEmpty() && !unit.isEmpty() &&
        m.fields[Text1].kind == FieldRule::Kind::None) {
        FieldRule& r = m.fields[Text1];
        r.kind = FieldRule::Kind::UnitPrice;
        r.column = price;
        r.quantity = quantity;
        r.unit = unit;
    }
    m.copies = find(columns, kCopiesNames);
    return m;
}

bool isScientificNotation(const QString& cell) {
    // Accepts digits with an optional dot or comma decimal part, then e or E, an optional sign and
    // exponent digits, with blanks allowed at both ends: "8,594E+12" and "1e5" match, "8594" does
    // not.
    static const QRegularExpression shown(QStringLiteral("^\\s*\\d+([.,]\\d+)?[eE][+-]?\\d+\\s*$"));
    return shown.match(cell).hasMatch();
}

} // namespace pricelist
