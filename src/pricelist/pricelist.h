// A shop's price list turned into labels of the print list: which source column fills which
// line of a label, lines computed from numbers (a price, the unit price, the lowest price of
// the last 30 days), and a copies column. Every row is checked before anything is added, so an
// import adds all labels or none.
#pragma once

#include "pricelist/pricenumber.h"
#include "pricelist/tablesource.h"
#include "printlist/rowcursor.h"
#include "printlist/store.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <vector>

namespace pricelist {

// The label lines a mapping fills, in this order: kod, nazev, cena, text1, text2, text3.
inline constexpr int kMappedFields = 6;
// The most labels one row of a price list may ask for.
inline constexpr int kMaxCopiesPerRow = 100000;
// "kod" .. "text3".
const QStringList& mappedFieldNames();

// What fills one line. A column is named by its header text or by its number from 1.
struct FieldRule {
    enum class Kind {
        None,      // left empty
        Column,    // the column's text as it is
        Price,     // the number of `column` as "29,90 Kč"
        UnitPrice, // price `column`, pack `quantity` and `unit` as "59,80 Kč/kg"
        SaleLine,  // "Nejnižší cena za 30 dní: 34,90 Kč" where `column` is filled
    };
    Kind kind = Kind::None;
    // For Column also a pattern of several columns with text between: "{PSČ} {Obec}",
    // "{Cena} Kč".
    QString column;
    QString quantity;
    QString unit;
    bool per100 = false; // the unit price per 100 g / 100 ml
    bool operator==(const FieldRule&) const = default;
};

struct PriceListMapping {
    std::array<FieldRule, kMappedFields> fields;
    QString copies;             // a column of label counts; empty: one label a row
    std::optional<bool> header; // whether the first row names the columns; unset: detected
    QString worksheet;          // a workbook's sheet; empty: the first
    QChar delimiter;            // a CSV file's delimiter; null: detected
    bool operator==(const PriceListMapping&) const = default;
};

// A mapping given as options, the batch tool's words: "map" FIELD=COLUMN, "price"
// FIELD=COLUMN, "unit-price" FIELD=PRICE,QUANTITY,UNIT[,per100], "sale-line" FIELD=COLUMN,
// "copies" COLUMN, "header" yes|no, "worksheet" NAME, "delimiter" CHAR (one character, or
// "tab"). Throws platform::Error with an English
// text naming the option for a malformed value or an unknown field.
void applyMappingOption(PriceListMapping& mapping, const QString& option, const QString& value);

// The mapping as one line of text for dravelin.ini, and back: the options above joined by
// "|", with "%", "|", ",", "[", "]", "=", ";", control characters (line breaks) and
// characters Windows-1250 lacks inside values written as %XX of their UTF-8 bytes ("|" is
// %7C), so that no header text can add a line or a section to the file. mappingFromText()
// throws platform::Error for a line it cannot read.
QString mappingToText(const PriceListMapping& mapping);
PriceListMapping mappingFromText(const QString& text);

// Whether the first of these rows names the columns: it holds no number, and a label field
// name or a later row's number in a column tells it is not data.
bool looksLikeHeader(const std::vector<QStringList>& firstRows);

// A row that cannot become labels.
struct RowFault {
    enum class Kind {
        NotANumber,  // `value` of `column` is not a number where a computed line needs one
        UnknownUnit, // `value` is none of g, kg, ml, l, m, m², ks
        ZeroQuantity,
        BadCopies,           // `value` is not a whole number of 0 or more
        TooLarge,            // the computed price does not fit
        TooManyDecimals,     // a price of more than two decimals: "0,001"
        Negative,            // a price below zero
        Ambiguous,           // a price that reads two ways: "1,299" is 1 299 or 1,299
        FormulaWithoutValue, // a formula cell of `column` whose value the file does not store
        StoreRefused,        // the list cannot hold `field` of the row: `value` says why (empty:
                             // a NUL character)
    };
    qint64 line = 0; // the file's line of a CSV file, the sheet's row of a workbook
    Kind kind = Kind::NotANumber;
    QString field;  // the label line, "cena"; empty for the copies
    QString column; // the column as the mapping names it
    QString value;
    bool sheetRow = false; // `line` is a workbook sheet's row
};

// English, for the batch tool: "line 4: cena: \"abc\" in column Cena is not a number"; a
// workbook's fault names its sheet row: "row 4: ...".
QString describeFault(const RowFault& fault);

// The rows of a table mapped one at a time.
class RowMapper {
  public:
    // Resolves the mapping's columns against `header` (the first row's cells when it names
    // the columns). Throws PriceListError (NoColumn) for a column that is not there.
    RowMapper(const PriceListMapping& mapping, const QStringList& header, bool hasHeader,
              QString specznak);

    // The seven values kod, kods, nazev, cena, text1, text2, text3 of `cells` and how many
    // labels they make; the fault instead when the row cannot be mapped.
    struct Result {
        QStringList values;
        int copies = 1;
        std::optional<RowFault> fault;
    };
    // `formulas`: the row's columns (from 0) holding a formula without a stored value.
    Result map(const QStringList& cells, qint64 line, const QList<int>& formulas) const;
    // The highest column (from 0) the mapping reads; -1 for none.
    int widestColumn() const;
    // The column as the mapping names it.
    QString columnName(int column) const;

  private:
    struct Resolved {
        FieldRule::Kind kind = FieldRule::Kind::None;
        int column = -1;
        int quantity = -1;
        int unit = -1;
        bool per100 = false;
        QString name;
        QString quantityName;
        QString unitName;
        // A line composed of several columns, "{PSČ} {Obec}": each part's text, then its column
        // (-1 after the last).
        struct Part {
            QString text;
            int column = -1;
            QString name;
        };
        std::vector<Part> pattern;
    };
    static std::vector<Resolved::Part>
    parsePattern(const QString& pattern, const std::function<int(const QString&)>& resolve);

    std::array<Resolved, kMappedFields> fields_;
    int copies_ = -1;
    QString copiesName_;
    QString specznak_;
};

// Rows whose every cell is blank make no labels and are passed over.
bool isBlankRow(const QStringList& cells);

// The file's first rows as the import dialog shows them.
struct PriceListPreview {
    QStringList worksheets; // a workbook's sheets; empty for CSV
    bool headerDetected = false;
    bool hasHeader = false;         // as the mapping decides, or as detected
    QStringList columns;            // the header's texts, or "1", "2", ... without a header
    std::vector<QStringList> cells; // the first data rows' cells
    struct Row {
        qint64 line = 0;
        QStringList values; // kod .. text3
        int copies = 1;
        std::optional<RowFault> fault;
    };
    std::vector<Row> rows; // the same rows as labels
};

// Reads the first `rows` data rows. Throws PriceListError.
PriceListPreview previewPriceList(const QString& path, const PriceListMapping& mapping,
                                  const QString& specznak, int rows = 20);

// Every row of the file failed to map, or some did: the faults, at most 100 of them, and how
// many there were.
class PriceListRowsError : public platform::Error {
  public:
    PriceListRowsError(std::vector<RowFault> faults, qint64 total);
    const std::vector<RowFault>& faults() const { return faults_; }
    qint64 total() const { return total_; }

  private:
    std::vector<RowFault> faults_;
    qint64 total_;
};

class SampledTable;

// Called every few hundred rows while a price list is read, with the rows read so far: once
// for the check of every row, then again as they are added (up to twice the file's rows).
// Returning false stops the import: it throws PriceListError (Cancelled) and adds nothing.
using ReadProgress = std::function<bool(qint64 rowsRead)>;

// The labels of a price list as the layout run reads them, each row as often as its copies
// say, read from the file as the run moves on. The whole file is checked first. Fields as a
// list file's: 0 "id", then kod, kods, nazev, cena, text1, text2, text3.
class PriceListRows : public printlist::StreamedRows {
  public:
    // Throws PriceListError for a file that cannot be read, that holds no row of data (Empty)
    // or that lacks a column the mapping names by number (NoColumn), PriceListRowsError for
    // rows that cannot be mapped.
    PriceListRows(QString path, PriceListMapping mapping, QString specznak,
                  ReadProgress progress = {});
    ~PriceListRows() override;

    // Whether the first row was taken as the header, and not told so by the mapping: its
    // line and texts then.
    bool headerDetected() const { return hasHeader_ && !mapping_.header; }
    qint64 headerLine() const { return headerLine_; }
    const QStringList& header() const { return header_; }

    int rowCount() const override { return int(std::min<qint64>(labels_, INT_MAX)); }
    // The file's line of the current label (a workbook's sheet row).
    qint64 line() const { return line_; }
    bool isWorkbook() const { return workbook_; }
    qint64 labelCount() const { return labels_; }
    // The rows of the file that were read, whatever labels they make.
    qint64 sourceRows() const { return rows_; }
    int fieldIndex(const QString& name) const override;
    void first() override;
    void next() override;

  private:
    // Opens the table and reads its header as the mapping says.
    void open();

    QString path_;
    PriceListMapping mapping_;
    QString specznak_;
    std::unique_ptr<SampledTable> table_;
    std::optional<RowMapper> mapper_;
    bool hasHeader_ = false;
    bool workbook_ = false;
    QStringList header_;
    qint64 headerLine_ = 0;
    int left_ = 0; // copies of the current row still to give
    qint64 labels_ = 0;
    qint64 rows_ = 0;
    ReadProgress progress_;
    qint64 readAgain_ = 0; // rows read since first()
    // Asks the progress whether to go on every few hundred rows; throws when it says no.
    void tick(qint64 rowsRead) const;
    qint64 id_ = 0;
    qint64 line_ = 0;
};

// Adds the price list's labels after the print list's own rows in one transaction, then
// reloads the list view. Returns how many were added, and the rows of the file read into
// `sourceRows` when given. Throws PriceListError or
// PriceListRowsError before anything is added; a store that refuses the rows throws
// DatabaseError and holds none of them.
qint64 importPriceList(printlist::Store& store, const QString& path,
                       const PriceListMapping& mapping, const QString& specznak,
                       qint64* sourceRows = nullptr, const ReadProgress& progress = {});

// The same from rows already checked, without reloading the list view (the batch tool has
// none); `beforeRow` runs before each label is handed to the store and may throw to stop.
// Throws PriceListRowsError (StoreRefused, with the file's line) for a value the store cannot
// hold and DatabaseError when the store fails otherwise; none of the rows is then in.
qint64 appendPriceList(printlist::Store& store, PriceListRows& rows,
                       const std::function<void()>& beforeRow = {});

} // namespace pricelist
