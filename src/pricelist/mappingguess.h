// A first mapping of a price list from its header's names, so that a usual supplier's file
// needs no choosing at all: EAN or kód fills kód, název the name, cena the price, množství with
// jednotka the unit price, kusů or počet the number of labels. Czech or English, any case,
// with or without diacritics.
#pragma once

#include "pricelist/pricelist.h"

namespace pricelist {

// Lower case without diacritics or the blanks around: "Kód " -> "kod".
QString foldedName(const QString& text);

// The mapping the names suggest; lines no name suggests stay empty. `columns` are the header's
// texts; the mapping names its columns by them.
PriceListMapping guessMapping(const QStringList& columns);

// Whether a code cell holds a number a spreadsheet showed in scientific notation ("8,594E+12"):
// the digits behind it are lost, so it is no code.
bool isScientificNotation(const QString& cell);

} // namespace pricelist
