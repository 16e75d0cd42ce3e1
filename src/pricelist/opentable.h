// Which reader a price list needs, by the file's first bytes, and the table it opens: CSV, or
// an XLSX or ODS workbook. Apart from the readers so that none of them includes another.
#pragma once

#include "pricelist/tablesource.h"

namespace pricelist {

// The format by the file's first bytes: a zip holding a workbook or a spreadsheet document,
// CSV otherwise. Throws PriceListError (Unreadable, Encrypted for a password-locked workbook).
TableFormat tableFormat(const QString& path);

// The sheet names of a workbook in order; empty for CSV. Throws PriceListError.
QStringList worksheetNames(const QString& path);

// Opens the file from its first row. `worksheet` empty: the first sheet; it is ignored for CSV.
// `delimiter` null: a CSV file's delimiter is detected. Throws PriceListError.
std::unique_ptr<TableSource> openTable(const QString& path, const QString& worksheet = {},
                                       QChar delimiter = {});

} // namespace pricelist
