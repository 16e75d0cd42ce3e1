/*
 * Tells a price list's format by its first bytes and opens the matching reader. Anything that does
 * not start as a zip is read as CSV, a zip is handed to spreadsheetFormat, and a password-locked
 * or old binary workbook is refused. worksheetNames and openTable each sniff the file anew on
 * every call.
 */
#include "pricelist/opentable.h"

#include "pricelist/spreadsheets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pricelist {

TableFormat tableFormat(const QString& path) {
    QFile file(path);
    // Existence is checked before opening, so a missing path gets its own message rather than the
    // open error text.
    if (!QFileInfo::exists(path)) {
        throw unreadableFile(path, QStringLiteral("no such file"));
    }
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        throw unreadableFile(path, QFileInfo(path).isDir() ? QStringLiteral("is a folder")
                                                           : file.errorString());
    }
    // A file shorter than eight bytes, an empty one included, matches neither prefix below and is
    // read as CSV.
    const QByteArray head = file.read(8);
    // A workbook locked by a password is no zip but a compound file holding the encrypted one.
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        throw PriceListError(PriceListError::Fault::Encrypted,
                             QStringLiteral("%1: the spreadsheet is locked by a password or is "
                                            "an old binary workbook; save it as .xlsx, .ods or "
                                            "CSV without a password")
                                 .arg(QDir::toNativeSeparators(path)));
    }
    if (!head.startsWith("PK\x03\x04")) {
        return TableFormat::Csv;
    }
    // Which workbook kind a zip holds is left to spreadsheetFormat.
    return spreadsheetFormat(path);
}

QStringList worksheetNames(const QString& path) {
    switch (tableFormat(path)) {
    case TableFormat::Csv:
        return {};
    case TableFormat::Xlsx:
        return xlsxSheetNames(path);
    case TableFormat::Ods:
        return odsSheetNames(path);
    }
    return {};
}

std::unique_ptr<TableSource> openTable(const QString& path, const QString& worksheet,
                                       QChar delimiter) {
    switch (tableFormat(path)) {
    case TableFormat::Csv:
        return openCsvFile(path, delimiter);
    case TableFormat::Xlsx:
        return openXlsx(path, worksheet);
    case TableFormat::Ods:
        return openOds(path, worksheet);
    }
    return {};
}

} // namespace pricelist
