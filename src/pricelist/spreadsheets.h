// The workbook readers opentable.h dispatches to: XLSX and ODS files opened with QuaZip and read
// with Qt's XML stream reader, a row at a time, and the display of a cell's number as a Czech
// spreadsheet program shows it.
#pragma once

#include "pricelist/tablesource.h"

#include <QDateTime>

namespace pricelist {

// Xlsx or Ods by the zip's contents. Throws PriceListError (Damaged: neither).
TableFormat spreadsheetFormat(const QString& path);

QStringList xlsxSheetNames(const QString& path);
std::unique_ptr<TableSource> openXlsx(const QString& path, const QString& worksheet);

QStringList odsSheetNames(const QString& path);
std::unique_ptr<TableSource> openOds(const QString& path, const QString& worksheet);

// A number in a cell of number format `code` (a workbook's format code; empty or "General"
// for the general format) as the spreadsheet shows it in Czech: "14,95", "1 299,00 Kč",
// "15.03.2026". `date1904`: the workbook counts days from 1904. A date outside the calendar
// shows as the general format does.
QString displayNumber(double value, const QString& code, bool date1904 = false);

// Whether format code `code` shows a date or a time.
bool isDateFormat(const QString& code);

// Whether a serial day number names a day of the calendar a workbook can show: from its first
// day to 31.12.9999.
bool serialInCalendar(double serial, bool date1904);

// The built-in format code of a workbook's number format id; empty for the general format.
QString builtinNumberFormat(int id);

// A date and time of a serial day number as workbooks count them.
QDateTime serialDateTime(double serial, bool date1904);

} // namespace pricelist
