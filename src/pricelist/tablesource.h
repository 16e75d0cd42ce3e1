// The rows of a shop's price list as cells of text, whatever file holds it: a CSV file as
// spreadsheet programs and tills write them, or the first (or a chosen) sheet of an XLSX or
// ODS file with each cell as the spreadsheet shows it. Read a row at a time, so a file of any
// length takes the memory of one row (a workbook's table of shared texts aside).
#pragma once

#include "platform/error.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace pricelist {

// Why a price-list file cannot be read. text() is English; the window words it in Czech from
// fault() and the fields.
class PriceListError : public platform::Error {
  public:
    enum class Fault {
        Unreadable, // cannot be opened or read; detail() says why
        Damaged,    // a spreadsheet whose container or XML is broken; detail() says where
        Encrypted,  // a spreadsheet locked by a password
        NoSheet,    // no sheet named sheet(); sheets() lists those there are
        NoColumn,   // the mapping names column sheet() that the header does not hold
        Empty,      // no row of data: an empty file, a header alone, a byte-order mark alone
        Refused,    // something the reader refuses, a limit passed or a Ctrl-Z inside;
                    // czech() says what and where
        Cancelled,  // the user stopped the reading
    };
    PriceListError(Fault fault, const QString& text, QString detail = {}, QString sheet = {},
                   QStringList sheets = {})
        : platform::Error(text), fault_(fault), detail_(std::move(detail)),
          sheet_(std::move(sheet)), sheets_(std::move(sheets)) {}
    // A fault worded in both languages by the reader itself.
    static PriceListError worded(Fault fault, const QString& text, QString czech) {
        PriceListError e(fault, text);
        e.czech_ = std::move(czech);
        return e;
    }

    Fault fault() const { return fault_; }
    // The window's Czech text where the reader words it (Empty, Refused); empty otherwise.
    const QString& czech() const { return czech_; }
    const QString& detail() const { return detail_; }
    // The sheet (NoSheet) or column (NoColumn) asked for.
    const QString& sheet() const { return sheet_; }
    // The sheets of the workbook (NoSheet) or the columns of the header (NoColumn).
    const QStringList& sheets() const { return sheets_; }

  private:
    Fault fault_;
    QString detail_;
    QString sheet_;
    QStringList sheets_;
    QString czech_;
};

enum class TableFormat { Csv, Xlsx, Ods };

// Limits no real price list reaches; a file beyond them is refused (Refused), so that a crafted
// one takes neither the memory nor the time of the machine.
inline constexpr qsizetype kMaxCellText = 32767; // a cell's text, as spreadsheet programs keep it
inline constexpr qint64 kMaxSheetRows = 1048576; // the rows of a sheet
inline constexpr qsizetype kMaxFields = 16384;   // the fields of a CSV record
// The columns of a sheet that are read: a cell repeated further is a spreadsheet's way of
// saying "and so on, empty", not data.
inline constexpr qsizetype kMaxSheetColumns = 1024;
inline constexpr qsizetype kMaxRowText = 1 << 22; // the text of all cells of a row

// A refusal worded for the batch tool and the window: "<file>: <english>" and `czech`.
PriceListError refusedFile(const QString& path, const QString& english, const QString& czech);

class TableSource {
  public:
    virtual ~TableSource() = default;
    // The next row's cells into `cells`; false after the last row. Throws PriceListError.
    virtual bool next(QStringList& cells) = 0;
    // The line of the row given last, from 1: the line its record starts on in a CSV file, the
    // row number in a sheet.
    virtual qint64 line() const = 0;
    // The columns (from 0) of the row given last that hold a formula whose value the file does
    // not store: such a cell has no text to give.
    virtual QList<int> formulasWithoutValue() const { return {}; }
};

// A CSV file opened from its first row; `delimiter` null: detected. Throws PriceListError.
std::unique_ptr<TableSource> openCsvFile(const QString& path, QChar delimiter);

// "<file>: cannot be read: <why>".
PriceListError unreadableFile(const QString& path, const QString& why);

// CSV: the delimiter among ; , tab | weighed over every record of the sample (quoted fields
// passed over whole): the one that splits the most records, then gives the most fields, then
// splits them most evenly; a comma between a digit and one or two digits is a decimal comma,
// not a split. ";" when none splits anything.
QChar detectDelimiter(const QString& sample);

// Reads CSV text as RFC 4180 writes it: quoted fields may hold the delimiter, line breaks
// and doubled quotes; LF, CR LF or CR end a record. `refill` appends more text to its
// argument and returns false at the end. A field over kMaxCellText characters or a record of
// more than kMaxFields fields is refused, naming `path`.
std::unique_ptr<TableSource> csvTable(QChar delimiter, std::function<bool(QString&)> refill,
                                      const QString& path = {});

} // namespace pricelist
