/*
 * Turns a price list file into label rows through a mapping of label fields to columns. A mapping
 * can also be written to and read from one line of text, with the characters that line cannot hold
 * escaped as %XX. Up to 20 non-blank rows are sampled to decide whether the first row is a header.
 * RowMapper resolves every column reference to an index once, then maps each row to seven label
 * values and a copy count, or to a RowFault. PriceListRows reads the whole file in its constructor
 * to validate it and count labels, then reopens it in first() and hands rows out one per copy.
 * appendPriceList feeds those rows to a store, and importPriceList wraps that with a reload of the
 * store.
 */
#include "pricelist/pricelist.h"

#include "platform/codepage.h"
#include "pricelist/opentable.h"
#include "printlist/listcommands.h"
#include "printlist/listfields.h"

#include <QDir>
#include <QUrl>
#include <deque>

namespace pricelist {
namespace {

// The number of rows buffered for header detection; SampledTable hands them out again later, so
// none is lost.
constexpr int kSampleRows = 20;
// Only this many faults are kept for the message, while the total still counts every faulty row.
constexpr int kMaxListedFaults = 100;
// More labels of one row than anyone prints; a bigger count is a wrong column.
constexpr int kMaxCopies = kMaxCopiesPerRow;

platform::Error optionError(const QString& text) {
    return platform::Error(text);
}

// Trims and lowercases before the lookup, so " Text2" gives 4; a name that is no field gives -1.
int fieldNumber(const QString& name) {
    return int(mappedFieldNames().indexOf(name.trimmed().toLower()));
}

// FIELD=REST; throws when FIELD is none of the label lines.
std::pair<int, QString> splitField(const QString& option, const QString& value) {
    // The split is at the first '=', so the column part keeps any later '='.
    const qsizetype eq = value.indexOf(QLatin1Char('='));
    const int field = eq < 0 ? -1 : fieldNumber(value.left(eq));
    // The checks run in this order: a missing '=', then an unknown field, then an empty column.
    if (eq < 0) {
        throw optionError(QStringLiteral("--%1 wants FIELD=COLUMN, not \"%2\"").arg(option, value));
    }
    if (field < 0) {
        throw optionError(QStringLiteral("--%1 %2: the field is one of %3")
                              .arg(option, value, mappedFieldNames().join(QStringLiteral(", "))));
    }
    const QString rest = value.mid(eq + 1).trimmed();
    if (rest.isEmpty()) {
        throw optionError(QStringLiteral("--%1 %2: the column is missing").arg(option, value));
    }
    // For example, "text1 = Cena s DPH" gives {3, "Cena s DPH"}.
    return {field, rest};
}

// A character a saved mapping cannot hold as it is: the marks of the mapping's own text, what
// would break or end the line of dravelin.ini or start a section or comment there, and what
// Windows-1250 lacks.
bool needsEscape(const QString& c) {
    // `c` is one code point, one UTF-16 unit or a surrogate pair. '%' marks an escape, '|'
    // separates items, ',' separates unit-price columns and '=' ends the field name; control
    // characters, DEL and the line's own marks are escaped as well.
    if (c.size() == 1) {
        const char16_t u = c[0].unicode();
        if (u < 0x20 || u == 0x7F || QStringView(u"%|,[]=;").contains(QChar(u))) {
            return true;
        }
    }
    return !platform::fitsCp1250(c);
}

// Such characters as %XX of their UTF-8 bytes; the others as they are.
QString escaped(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A surrogate pair is taken whole, so a character outside the BMP is escaped as its
        // complete four-byte UTF-8 sequence rather than as two halves.
        const qsizetype n =
            s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
        const QString c = s.mid(i, n);
        i += n - 1;
        if (!needsEscape(c)) {
            out += c;
            continue;
        }
        for (const char b : c.toUtf8()) {
            // Each UTF-8 byte becomes upper-case hex. For example, "Cena|DPH" turns into
            // "Cena%7CDPH", and a tab turns into "%09".
            out += QStringLiteral("%%1").arg(uchar(b), 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

// Every %XX back to its byte, runs of them read as UTF-8; a "%" without two hex digits stays.
// Mappings saved before wrote only %25, %7C and %2C, which read as they always did.
QString unescaped(const QString& s) {
    // Bytes of consecutive %XX runs are collected before decoding, so "%C3%A9" yields one "é".
    // "%4" at the end or "%zz" stays as written, because the check needs two hex digits after the
    // '%'.
    QString out;
    QByteArray bytes;
    const auto hex = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= '0' && u <= '9'   ? int(u - '0')
               : u >= 'a' && u <= 'f' ? int(u - 'a' + 10)
               : u >= 'A' && u <= 'F' ? int(u - 'A' + 10)
                                      : -1;
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('%') && i + 2 < s.size() && hex(s[i + 1]) >= 0 &&
            hex(s[i + 2]) >= 0) {
            bytes += char(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
            continue;
        }
        // Pending bytes are flushed before every plain character; the last run is flushed at the
        // return.
        out += QString::fromUtf8(bytes);
        bytes.clear();
        out += s[i];
    }
    return out + QString::fromUtf8(bytes);
}

bool isNumberText(const QString& s) {
    // Blank text is not a number, even though an empty cell might otherwise parse.
    return !s.trimmed().isEmpty() && parsePriceNumber(s).has_value();
}

bool isPattern(const QString& column) {
    // Any '{' makes the reference a pattern such as "{PSČ} {Obec}". RowMapper honours patterns
    // only for the Column kind.
    return column.contains(QLatin1Char('{'));
}

// A column number from 1 written as digits, or the header's text, to a column from 0.
int resolveColumn(const QString& ref, const QStringList& header, bool hasHeader) {
    // Header texts are tried before numbers, so a header literally named "2" wins over column
    // number 2. Numbers from 1 to 100000 are accepted even past the header's width; PriceListRows
    // checks that width against the rows later.
    const QString r = ref.trimmed();
    if (hasHeader) {
        for (int i = 0; i < header.size(); ++i) {
            if (header[i].trimmed().compare(r, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
    }
    bool ok = false;
    const int n = r.toInt(&ok);
    if (ok && n >= 1 && n <= 100000) {
        return n - 1;
    }
    QStringList names;
    for (const QString& h : header) {
        names << h.trimmed();
    }
    // NoColumn carries the unknown reference and, for a file with a header, the trimmed header
    // names, so the message can list what exists.
    throw PriceListError(
        PriceListError::Fault::NoColumn,
        hasHeader ? QStringLiteral("no column \"%1\" (columns: %2)")
                        .arg(r, names.join(QStringLiteral(", ")))
                  : QStringLiteral("no column \"%1\": the file has no header row, name columns "
                                   "by their numbers from 1")
                        .arg(r),
        {}, r, hasHeader ? names : QStringList());
}

RowFault::Kind priceFault(PriceReading::Fault f) {
    switch (f) {
    case PriceReading::Fault::TooManyDecimals:
        return RowFault::Kind::TooManyDecimals;
    case PriceReading::Fault::Negative:
        return RowFault::Kind::Negative;
    case PriceReading::Fault::Ambiguous:
        return RowFault::Kind::Ambiguous;
    // Callers map only faults other than None, so in practice this fallthrough serves NotANumber
    // alone.
    case PriceReading::Fault::None:
    case PriceReading::Fault::NotANumber:
        break;
    }
    return RowFault::Kind::NotANumber;
}

QString cell(const QStringList& cells, int column) {
    // A column past a short row's end reads as an empty cell instead of failing; every cell is
    // trimmed.
    return column >= 0 && column < cells.size() ? cells[column].trimmed() : QString();
}

} // namespace

// A table read through its first rows once, to tell whether they start with a header.
class SampledTable {
  public:
    // Reads up to kSampleRows rows ahead at construction. next() returns these buffered rows
    // before reading further, so the caller sees every row once, in file order.
    explicit SampledTable(std::unique_ptr<TableSource> table) : table_(std::move(table)) {
        Row row;
        while (int(sample_.size()) < kSampleRows && read(row)) {
            sample_.push_back(std::move(row));
        }
    }
    std::vector<QStringList> sampleRows() const {
        std::vector<QStringList> rows;
        for (const Row& r : sample_) {
            rows.push_back(r.cells);
        }
        return rows;
    }
    // The next row that is not blank.
    bool next(QStringList& cells, qint64& line) {
        Row row;
        if (!sample_.empty()) {
            row = std::move(sample_.front());
            sample_.pop_front();
        } else if (!read(row)) {
            return false;
        }
        cells = std::move(row.cells);
        line = row.line;
        // This is overwritten on each call, so formulas() belongs only to the row returned last.
        formulas_ = std::move(row.formulas);
        return true;
    }
    // The columns of the row given last whose formula has no stored value.
    const QList<int>& formulas() const { return formulas_; }

  private:
    struct Row {
        QStringList cells;
        qint64 line = 0;
        QList<int> formulas;
    };
    // A row whose only cell is a formula without its value is no blank row: it is flagged.
    bool read(Row& row) {
        // formulasWithoutValue and line are read right after table_->next, while they still
        // describe this row. Blank rows are skipped until a non-blank one or the end of the table.
        while (table_->next(row.cells)) {
            row.formulas = table_->formulasWithoutValue();
            if (!isBlankRow(row.cells) || !row.formulas.isEmpty()) {
                row.line = table_->line();
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<TableSource> table_;
    std::deque<Row> sample_;
    QList<int> formulas_;
};

const QStringList& mappedFieldNames() {
    // This order is the index of every field array and matches the Field enum used by the mapping
    // guess.
    static const QStringList names{QStringLiteral("kod"),   QStringLiteral("nazev"),
                                   QStringLiteral("cena"),  QStringLiteral("text1"),
                                   QStringLiteral("text2"), QStringLiteral("text3")};
    return names;
}

// Each call sets one item and replaces whatever that field or setting held before. An unknown
// option throws, and so does a malformed value.
void applyMappingOption(PriceListMapping& m, const QString& option, const QString& value) {
    if (option == QLatin1String("map") || option == QLatin1String("price") ||
        option == QLatin1String("sale-line")) {
        const auto [field, column] = splitField(option, value);
        FieldRule rule;
        rule.kind = option == QLatin1String("map")     ? FieldRule::Kind::Column
                    : option == QLatin1String("price") ? FieldRule::Kind::Price
                                                       : FieldRule::Kind::SaleLine;
        rule.column = column;
        m.fields[size_t(field)] = rule;
    } else if (option == QLatin1String("unit-price")) {
        const auto [field, rest] = splitField(option, value);
        // The value is already plain text here, so a comma always splits columns. For example,
        // "text1=Cena, Množství, MJ, per100" gives three columns and the flag.
        QStringList parts = rest.split(QLatin1Char(','));
        for (QString& p : parts) {
            p = p.trimmed();
        }
        FieldRule rule;
        rule.kind = FieldRule::Kind::UnitPrice;
        // "per100" counts only as a fourth part; in any other place it is read as a column name.
        if (parts.size() == 4 &&
            parts[3].compare(QLatin1String("per100"), Qt::CaseInsensitive) == 0) {
            rule.per100 = true;
            parts.removeLast();
        }
        // Exactly three non-empty parts must remain once the flag is removed.
        if (parts.size() != 3 || parts.contains(QString())) {
            throw optionError(
                QStringLiteral("--unit-price wants FIELD=PRICE,QUANTITY,UNIT[,per100], "
                               "not \"%1\"")
                    .arg(value));
        }
        rule.column = parts[0];
        rule.quantity = parts[1];
        rule.unit = parts[2];
        m.fields[size_t(field)] = rule;
    } else if (option == QLatin1String("copies")) {
        if (value.trimmed().isEmpty()) {
            throw optionError(QStringLiteral("--copies wants a column"));
        }
        m.copies = value.trimmed();
    } else if (option == QLatin1String("header")) {
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("yes")) {
            m.header = true;
        } else if (v == QLatin1String("no")) {
            m.header = false;
        } else {
            throw optionError(QStringLiteral("--header wants yes or no, not \"%1\"").arg(value));
        }
    } else if (option == QLatin1String("worksheet")) {
        if (value.trimmed().isEmpty()) {
            throw optionError(QStringLiteral("--worksheet wants a sheet name"));
        }
        m.worksheet = value.trimmed();
    } else if (option == QLatin1String("delimiter")) {
        // A lone tab is kept untrimmed, because trimming would erase it; the word "tab" does the
        // same job.
        const QString v = value == QLatin1String("\t") ? value : value.trimmed();
        const QChar d = v.compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0 ? QChar(u'\t')
                        : v.size() == 1                                           ? v[0]
                                                                                  : QChar();
        // Rejects an empty or multi-character value, the quote, letters, digits and control
        // characters other than tab; ";" passes.
        if (d.isNull() || d == QLatin1Char('"') || d.isLetterOrNumber() ||
            (d.unicode() < 0x20 && d != QLatin1Char('\t'))) {
            throw optionError(
                QStringLiteral("--delimiter wants one character such as ; , | or the word tab, "
                               "not \"%1\"")
                    .arg(value));
        }
        m.delimiter = d;
    } else {
        throw optionError(QStringLiteral("unknown mapping item \"%1\"").arg(option));
    }
}

// Items are "option value" pairs joined by '|'. Column texts are escaped so that '|', ',' or '='
// inside a header cannot split the line, and field names need no escaping because they are fixed
// ASCII words. A Price rule on "Cena s DPH" becomes "price cena=Cena s DPH", since blanks stay as
// they are and mappingFromText splits only at an item's first space.
QString mappingToText(const PriceListMapping& m) {
    QStringList items;
    for (int f = 0; f < kMappedFields; ++f) {
        const FieldRule& r = m.fields[size_t(f)];
        const QString name = mappedFieldNames()[f];
        switch (r.kind) {
        case FieldRule::Kind::None:
            break;
        case FieldRule::Kind::Column:
            items << QStringLiteral("map %1=%2").arg(name, escaped(r.column));
            break;
        case FieldRule::Kind::Price:
            items << QStringLiteral("price %1=%2").arg(name, escaped(r.column));
            break;
        case FieldRule::Kind::SaleLine:
            items << QStringLiteral("sale-line %1=%2").arg(name, escaped(r.column));
            break;
        case FieldRule::Kind::UnitPrice:
            items << QStringLiteral("unit-price %1=%2,%3,%4%5")
                         .arg(name, escaped(r.column), escaped(r.quantity), escaped(r.unit),
                              r.per100 ? QStringLiteral(",per100") : QString());
            break;
        }
    }
    if (!m.copies.isEmpty()) {
        items << QStringLiteral("copies ") + escaped(m.copies);
    }
    if (m.header) {
        // header is written only when it is set; leaving it unset keeps automatic header
        // detection.
        items << (*m.header ? QStringLiteral("header yes") : QStringLiteral("header no"));
    }
    if (!m.worksheet.isEmpty()) {
        items << QStringLiteral("worksheet ") + escaped(m.worksheet);
    }
    if (!m.delimiter.isNull()) {
        // A tab is saved as the word "tab", which applyMappingOption reads back.
        items << QStringLiteral("delimiter ") + (m.delimiter == QLatin1Char('\t')
                                                     ? QStringLiteral("tab")
                                                     : escaped(QString(m.delimiter)));
    }
    return items.join(QLatin1Char('|'));
}

PriceListMapping mappingFromText(const QString& text) {
    PriceListMapping m;
    // Empty items, such as those from a trailing '|', are skipped; each item must have a space
    // between option and value.
    for (const QString& item : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString t = item.trimmed();
        const qsizetype space = t.indexOf(QLatin1Char(' '));
        if (space < 0) {
            throw optionError(QStringLiteral("unreadable mapping item \"%1\"").arg(t));
        }
        const QString option = t.left(space);
        const QString value = t.mid(space + 1);
        // The split comes before unescaping here; through applyMappingOption, a column name's
        // "%2C" would turn into a comma and be split as a separator.
        if (option == QLatin1String("unit-price")) {
            // The commas between the columns are the item's own; those inside a column name
            // are escaped.
            const auto [field, rest] = splitField(option, value);
            QStringList raw = rest.split(QLatin1Char(','));
            FieldRule r;
            r.kind = FieldRule::Kind::UnitPrice;
            r.per100 = raw.size() == 4 &&
                       raw[3].trimmed().compare(QLatin1String("per100"), Qt::CaseInsensitive) == 0;
            if (r.per100) {
                raw.removeLast();
            }
            if (raw.size() != 3) {
                throw optionError(QStringLiteral("unreadable mapping item \"%1\"").arg(t));
            }
            r.column = unescaped(raw[0]).trimmed();
            r.quantity = unescaped(raw[1]).trimmed();
            r.unit = unescaped(raw[2]).trimmed();
            m.fields[size_t(field)] = r;
        } else {
            // Other items are unescaped as a whole. splitField cuts at the first '=', which is
            // always the item's own, because an '=' inside a column is escaped.
            applyMappingOption(m, option, unescaped(value));
        }
    }
    return m;
}

bool isBlankRow(const QStringList& cells) {
    // A row with no cells counts as blank.
    for (const QString& c : cells) {
        if (!c.trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

// A first row holding any number is never a header. Otherwise a cell starting with a known word
// makes it one; "Cena s DPH" starts with "cena", and "textil" also starts with "text". Failing
// that, text above a number in any later sampled row counts. For example, with ["A","B"] above
// ["x","5"], "B" over "5" gives true, while ["Cola","29,90"] as the first row gives false at once.
bool looksLikeHeader(const std::vector<QStringList>& rows) {
    if (rows.empty()) {
        return false;
    }
    const QStringList& first = rows.front();
    for (const QString& c : first) {
        if (isNumberText(c)) {
            return false;
        }
    }
    // Both accented and plain forms are listed, because cells are only lowercased here, not
    // folded.
    static const QStringList words{
        QStringLiteral("kod"),      QStringLiteral("kód"),      QStringLiteral("nazev"),
        QStringLiteral("název"),    QStringLiteral("cena"),     QStringLiteral("ean"),
        QStringLiteral("počet"),    QStringLiteral("pocet"),    QStringLiteral("množství"),
        QStringLiteral("mnozstvi"), QStringLiteral("jednotka"), QStringLiteral("text"),
        QStringLiteral("name"),     QStringLiteral("price"),    QStringLiteral("code"),
        QStringLiteral("jméno"),    QStringLiteral("adresa"),   QStringLiteral("ulice"),
        QStringLiteral("obec"),     QStringLiteral("psč"),      QStringLiteral("zboží")};
    for (const QString& c : first) {
        const QString t = c.trimmed().toLower();
        for (const QString& w : words) {
            if (t.startsWith(w)) {
                return true;
            }
        }
    }
    // Text over a column that holds numbers further down.
    for (size_t r = 1; r < rows.size(); ++r) {
        for (int c = 0; c < first.size() && c < rows[r].size(); ++c) {
            if (!first[c].trimmed().isEmpty() && isNumberText(rows[r][c])) {
                return true;
            }
        }
    }
    return false;
}

QString describeFault(const RowFault& f) {
    QString what;
    switch (f.kind) {
    case RowFault::Kind::NotANumber:
        what = QStringLiteral("\"%1\" in column %2 is not a number").arg(f.value, f.column);
        break;
    case RowFault::Kind::UnknownUnit:
        what = QStringLiteral("unknown unit \"%1\" in column %2 (g, kg, ml, l, m, m², ks)")
                   .arg(f.value, f.column);
        break;
    case RowFault::Kind::ZeroQuantity:
        what = QStringLiteral("the quantity in column %1 is 0").arg(f.column);
        break;
    case RowFault::Kind::BadCopies:
        what = QStringLiteral("copies \"%1\" in column %2 is not a whole number from 0 to %3")
                   .arg(f.value, f.column)
                   .arg(kMaxCopies);
        break;
    case RowFault::Kind::TooLarge:
        what = QStringLiteral("the price computed from column %1 is too large").arg(f.column);
        break;
    case RowFault::Kind::TooManyDecimals:
        what = QStringLiteral("price \"%1\" in column %2 has more than two decimals")
                   .arg(f.value, f.column);
        break;
    case RowFault::Kind::Negative:
        what = QStringLiteral("price \"%1\" in column %2 is negative").arg(f.value, f.column);
        break;
    case RowFault::Kind::FormulaWithoutValue:
        what = QStringLiteral("column %1 holds a formula without a stored value (open the file in "
                              "a spreadsheet program and save it again)")
                   .arg(f.column);
        break;
    case RowFault::Kind::Ambiguous:
        what = QStringLiteral("price \"%1\" in column %2 reads two ways (thousands or "
                              "decimals); write it with two decimals, such as 1 299,00")
                   .arg(f.value, f.column);
        break;
    case RowFault::Kind::StoreRefused:
        what = f.value.isEmpty()
                   ? QStringLiteral("the list cannot store the value: it holds a NUL character")
                   : QStringLiteral("the list cannot store the value: %1").arg(f.value);
        break;
    }
    const QString where = f.sheetRow ? QStringLiteral("row") : QStringLiteral("line");
    return f.field.isEmpty()
               ? QStringLiteral("%1 %2: %3").arg(where).arg(f.line).arg(what)
               : QStringLiteral("%1 %2: %3: %4").arg(where).arg(f.line).arg(f.field, what);
}

// Every column reference is resolved here, once, so a name missing from the header throws NoColumn
// before any row is mapped.
RowMapper::RowMapper(const PriceListMapping& mapping, const QStringList& header, bool hasHeader,
                     QString specznak)
    : specznak_(std::move(specznak)) {
    for (int f = 0; f < kMappedFields; ++f) {
        const FieldRule& rule = mapping.fields[size_t(f)];
        Resolved& r = fields_[size_t(f)];
        r.kind = rule.kind;
        if (rule.kind == FieldRule::Kind::None) {
            continue;
        }
        r.name = rule.column;
        if (rule.kind == FieldRule::Kind::Column && isPattern(rule.column)) {
            r.pattern = parsePattern(rule.column, [&](const QString& ref) {
                return resolveColumn(ref, header, hasHeader);
            });
            // A pattern's own column is the first column it references, so formula checks and
            // widestColumn see at least that one.
            r.column = r.pattern.front().column;
            continue;
        }
        r.column = resolveColumn(rule.column, header, hasHeader);
        if (rule.kind == FieldRule::Kind::UnitPrice) {
            r.quantityName = rule.quantity;
            r.unitName = rule.unit;
            r.quantity = resolveColumn(rule.quantity, header, hasHeader);
            r.unit = resolveColumn(rule.unit, header, hasHeader);
            r.per100 = rule.per100;
        }
    }
    if (!mapping.copies.isEmpty()) {
        copiesName_ = mapping.copies;
        copies_ = resolveColumn(mapping.copies, header, hasHeader);
    }
}

// For example, "{PSČ} {Obec}" gives parts {"", PSČ, "PSČ"}, {" ", Obec, "Obec"} and a closing {"",
// -1}. Each part holds the literal text before its brace and that brace's column, and the tail
// after the last '}' has no column. A '}' without a '{' stays plain text.
std::vector<RowMapper::Resolved::Part>
RowMapper::parsePattern(const QString& pattern, const std::function<int(const QString&)>& resolve) {
    std::vector<Resolved::Part> parts;
    QString text;
    qsizetype at = 0;
    while (at < pattern.size()) {
        const qsizetype open = pattern.indexOf(QLatin1Char('{'), at);
        if (open < 0) {
            break;
        }
        const qsizetype close = pattern.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0) {
            throw PriceListError(
                PriceListError::Fault::NoColumn,
                QStringLiteral("pattern \"%1\": a \"{\" without its \"}\"").arg(pattern));
        }
        const QString name = pattern.mid(open + 1, close - open - 1);
        parts.push_back({text + pattern.mid(at, open - at), resolve(name), name.trimmed()});
        text.clear();
        at = close + 1;
    }
    parts.push_back({pattern.mid(at), -1, {}});
    return parts;
}

// The largest column index any field, pattern part or the copies column refers to; PriceListRows
// compares it with the row width.
int RowMapper::widestColumn() const {
    int widest = copies_;
    for (const Resolved& r : fields_) {
        widest = std::max({widest, r.column, r.quantity, r.unit});
        for (const Resolved::Part& p : r.pattern) {
            widest = std::max(widest, p.column);
        }
    }
    return widest;
}

// Gives back the text the user wrote for a column index, from the first field that uses it, with
// pattern parts tried before the field's own column. An index nothing uses gives its number from
// 1.
QString RowMapper::columnName(int column) const {
    for (const Resolved& r : fields_) {
        for (const Resolved::Part& p : r.pattern) {
            if (p.column == column) {
                return p.name;
            }
        }
        if (r.column == column) {
            return r.name;
        }
        if (r.quantity == column) {
            return r.quantityName;
        }
        if (r.unit == column) {
            return r.unitName;
        }
    }
    return column == copies_ ? copiesName_ : QString::number(column + 1);
}

// The first fault ends the row. The checks run in order: formulas without a value, then copies,
// then the fields in mappedFieldNames order.
RowMapper::Result RowMapper::map(const QStringList& cells, qint64 line,
                                 const QList<int>& formulas) const {
    Result out;
    auto fault = [&](RowFault::Kind kind, int field, const QString& column, const QString& value) {
        out.fault =
            RowFault{line, kind, field < 0 ? QString() : mappedFieldNames()[field], column, value};
        return out;
    };
    // A formula's cell is empty where its value was never stored: not an empty value.
    for (const int column : formulas) {
        if (column == copies_) {
            return fault(RowFault::Kind::FormulaWithoutValue, -1, copiesName_, {});
        }
        for (int f = 0; f < kMappedFields; ++f) {
            const Resolved& r = fields_[size_t(f)];
            const bool inPattern =
                std::any_of(r.pattern.begin(), r.pattern.end(),
                            [&](const Resolved::Part& p) { return p.column == column; });
            if (r.kind != FieldRule::Kind::None &&
                (r.column == column || r.quantity == column || r.unit == column || inPattern)) {
                return fault(RowFault::Kind::FormulaWithoutValue, f, columnName(column), {});
            }
        }
    }
    if (copies_ >= 0) {
        const QString text = cell(cells, copies_);
        // An empty copies cell means 0 labels; the row stays valid, but next() skips it.
        if (text.isEmpty()) {
            out.copies = 0;
        } else {
            const auto n = parsePriceNumber(text);
            // Copies must be whole, with no decimal scale as parsePriceNumber reads it,
            // non-negative and at most kMaxCopies; anything else is BadCopies.
            if (!n || n->units < 0 || n->scale != 0 || n->units > kMaxCopies) {
                return fault(RowFault::Kind::BadCopies, -1, copiesName_, text);
            }
            out.copies = int(n->units);
        }
    }
    QStringList lines;
    for (int f = 0; f < kMappedFields; ++f) {
        const Resolved& r = fields_[size_t(f)];
        const QString text = cell(cells, r.column);
        QString value;
        switch (r.kind) {
        case FieldRule::Kind::None:
            break;
        case FieldRule::Kind::Column:
            if (r.pattern.empty()) {
                value = text;
                break;
            }
            for (const Resolved::Part& p : r.pattern) {
                value += p.text;
                if (p.column >= 0) {
                    value += cell(cells, p.column);
                }
            }
            // An empty column leaves no blank at either end ("{PSČ} {Obec}" without a PSČ).
            value = value.trimmed();
            break;
        case FieldRule::Kind::Price:
        case FieldRule::Kind::SaleLine: {
            // An empty price leaves the line empty without a fault.
            if (text.isEmpty()) {
                break;
            }
            const PriceReading p = readPrice(text);
            if (p.fault != PriceReading::Fault::None) {
                return fault(priceFault(p.fault), f, r.name, text);
            }
            value = r.kind == FieldRule::Kind::Price ? formatKc(p.haler) : saleLine(p.haler);
            break;
        }
        case FieldRule::Kind::UnitPrice: {
            const QString quantityText = cell(cells, r.quantity);
            const QString unitText = cell(cells, r.unit);
            // Goods sold without a measure have no unit price.
            if (quantityText.isEmpty() && unitText.isEmpty()) {
                break;
            }
            const PriceReading price = readPrice(text);
            if (price.fault != PriceReading::Fault::None) {
                return fault(priceFault(price.fault), f, r.name, text);
            }
            const auto quantity = parsePriceNumber(quantityText);
            if (!quantity) {
                return fault(RowFault::Kind::NotANumber, f, r.quantityName, quantityText);
            }
            const auto unit = parsePackUnit(unitText);
            if (!unit) {
                return fault(RowFault::Kind::UnknownUnit, f, r.unitName, unitText);
            }
            // The price goes in as its haléř count with two decimals, so 29,90 Kč is passed as
            // {2990, 2}.
            const UnitPrice u = unitPrice({price.haler, 2}, *quantity, *unit, r.per100);
            if (u.fault == UnitPriceFault::ZeroQuantity) {
                return fault(RowFault::Kind::ZeroQuantity, f, r.quantityName, quantityText);
            }
            if (u.fault == UnitPriceFault::TooLarge) {
                return fault(RowFault::Kind::TooLarge, f, r.name, text);
            }
            value = u.text;
            break;
        }
        }
        lines << value;
    }
    // Seven values: the code twice, the second time through composeKods with specznak_, then
    // nazev, cena and text1 to text3. PriceListRows puts the id before them, so its fields 1 to 7
    // are these.
    out.values = {lines[0], printlist::composeKods(lines[0], specznak_),
                  lines[1], lines[2],
                  lines[3], lines[4],
                  lines[5]};
    return out;
}

// Reads only the header and up to `rows` data rows. Column labels are the trimmed header texts, or
// numbers from 1 for blank headers and for columns past the header in wider rows. Formulas are
// passed as empty, so the preview flags no FormulaWithoutValue. A mapping naming an unknown column
// throws from the RowMapper constructor.
PriceListPreview previewPriceList(const QString& path, const PriceListMapping& mapping,
                                  const QString& specznak, int rows) {
    PriceListPreview p;
    // worksheetNames opens and sniffs the file on its own, apart from the table read below.
    p.worksheets = worksheetNames(path);
    SampledTable table(openTable(path, mapping.worksheet, mapping.delimiter));
    p.headerDetected = looksLikeHeader(table.sampleRows());
    p.hasHeader = mapping.header.value_or(p.headerDetected);
    QStringList cells;
    qint64 line = 0;
    QStringList header;
    if (p.hasHeader && table.next(cells, line)) {
        header = cells;
    }
    std::vector<std::pair<QStringList, qint64>> data;
    qsizetype width = header.size();
    while (int(data.size()) < rows && table.next(cells, line)) {
        width = std::max(width, cells.size());
        data.push_back({cells, line});
    }
    for (qsizetype i = 0; i < width; ++i) {
        p.columns << (i < header.size() && !header[i].trimmed().isEmpty() ? header[i].trimmed()
                                                                          : QString::number(i + 1));
    }
    const RowMapper mapper(mapping, header, p.hasHeader, specznak);
    for (auto& [c, l] : data) {
        const RowMapper::Result r = mapper.map(c, l, {});
        p.rows.push_back({l, r.values, r.copies, r.fault});
        p.cells.push_back(std::move(c));
    }
    return p;
}

PriceListRowsError::PriceListRowsError(std::vector<RowFault> faults, qint64 total)
    : platform::Error(faults.empty() ? QString() : describeFault(faults.front())),
      faults_(std::move(faults)), total_(total) {}

// Makes a full pass over the file before anything is stored. It maps every row, counts rows and
// labels, and keeps up to kMaxListedFaults faults. It then throws Empty when there is no data row,
// NoColumn when a mapped column lies past the rows, and PriceListRowsError when any row failed.
PriceListRows::PriceListRows(QString path, PriceListMapping mapping, QString specznak,
                             ReadProgress progress)
    : path_(std::move(path)), mapping_(std::move(mapping)), specznak_(std::move(specznak)),
      progress_(std::move(progress)) {
    open();
    std::vector<RowFault> faults;
    qint64 total = 0;
    // The count is written straight to rows_, which next() later uses as its progress offset.
    qint64& rows = rows_;
    qsizetype width = header_.size();
    QStringList cells;
    qint64 line = 0;
    while (table_->next(cells, line)) {
        ++rows;
        tick(rows);
        width = std::max(width, cells.size());
        RowMapper::Result r = mapper_->map(cells, line, table_->formulas());
        if (r.fault) {
            r.fault->sheetRow = workbook_;
            if (int(faults.size()) < kMaxListedFaults) {
                faults.push_back(*r.fault);
            }
            ++total;
        } else {
            // Labels are counted only for rows without a fault, since any fault ends in a throw
            // below anyway.
            labels_ += r.copies;
        }
    }
    if (rows == 0) {
        throw PriceListError::worded(
            PriceListError::Fault::Empty,
            QStringLiteral("%1: the price list is empty%2")
                .arg(QDir::toNativeSeparators(path_),
                     hasHeader_ ? QStringLiteral(" (it holds the header row alone)") : QString()),
            hasHeader_ ? QStringLiteral("Ceník je prázdný: obsahuje jen řádek s názvy sloupců.")
                       : QStringLiteral("Ceník je prázdný."));
    }
    // A column by number beyond every row of the file names nothing there. A sheet leaves
    // out its empty cells at a row's end, so only a column past those it reads is refused.
    if (const int widest = mapper_->widestColumn();
        widest >= (workbook_ ? std::max(width, kMaxSheetColumns) : width)) {
        const QString name = mapper_->columnName(widest);
        throw PriceListError(
            PriceListError::Fault::NoColumn,
            QStringLiteral("no column \"%1\": the file's rows have at most %2 columns")
                .arg(name)
                .arg(width),
            {}, name, {});
    }
    if (total > 0) {
        throw PriceListRowsError(std::move(faults), total);
    }
}

PriceListRows::~PriceListRows() = default;

void PriceListRows::open() {
    // This reopens the file and decides the header again, because first() calls open() for a
    // second pass after the constructor's.
    workbook_ = tableFormat(path_) != TableFormat::Csv;
    table_ =
        std::make_unique<SampledTable>(openTable(path_, mapping_.worksheet, mapping_.delimiter));
    hasHeader_ = mapping_.header.value_or(looksLikeHeader(table_->sampleRows()));
    header_.clear();
    headerLine_ = 0;
    if (hasHeader_) {
        // The header row is consumed here, so the mapper and next() see data rows only. On an
        // empty table the header stays empty.
        table_->next(header_, headerLine_);
    }
    mapper_.emplace(mapping_, header_, hasHeader_, specznak_);
}

int PriceListRows::fieldIndex(const QString& name) const {
    return printlist::indexOfField(printlist::listFieldNames(), name);
}

void PriceListRows::first() {
    // Resets the reading state, so ids start from 1 again, and loads the first label row.
    open();
    eof_ = false;
    left_ = 0;
    id_ = 0;
    readAgain_ = 0;
    next();
}

void PriceListRows::tick(qint64 rowsRead) const {
    // The callback runs every 256 rows; a false return stops the import with Cancelled.
    if (progress_ && rowsRead % 256 == 0 && !progress_(rowsRead)) {
        throw PriceListError(
            PriceListError::Fault::Cancelled,
            QStringLiteral("%1: the import was stopped").arg(QDir::toNativeSeparators(path_)));
    }
}

void PriceListRows::next() {
    if (eof_) {
        return;
    }
    // A row with several copies is handed out again, unchanged, without reading the file.
    if (left_ > 0) {
        --left_;
        return;
    }
    QStringList cells;
    qint64 line = 0;
    for (;;) {
        if (!table_->next(cells, line)) {
            end();
            return;
        }
        // The second pass counts on from the first pass's rows_, so the progress value keeps
        // rising instead of restarting.
        tick(rows_ + ++readAgain_);
        RowMapper::Result r = mapper_->map(cells, line, table_->formulas());
        if (r.fault) {
            // The file changed since it was checked.
            r.fault->sheetRow = workbook_;
            // The constructor's pass found no faults, so a fault here means the file changed in
            // between.
            throw PriceListRowsError({*r.fault}, 1);
        }
        // Rows with 0 copies print nothing and are skipped.
        if (r.copies < 1) {
            continue;
        }
        // The id counts source rows that print, not copies, so every copy of one row shares its
        // id.
        row_ = QStringList{QString::number(++id_)} + r.values;
        left_ = r.copies - 1;
        line_ = line;
        return;
    }
}

// rows.first() restarts the pass. The callback hands the store one label per call and returns
// false at the end.
qint64 appendPriceList(printlist::Store& store, PriceListRows& rows,
                       const std::function<void()>& beforeRow) {
    rows.first();
    // The file's line of each label handed to the store, so that a value the store refuses is
    // named by the line the user can find, not by its count after copies and blank rows.
    qint64 line = 0;
    try {
        store.appendAll([&](QStringList& values) {
            if (beforeRow) {
                beforeRow();
            }
            if (rows.eof()) {
                return false;
            }
            values.clear();
            // Fields 1 to 7 skip the id at index 0.
            for (int i = 1; i <= 7; ++i) {
                values.append(rows.field(i));
            }
            // The line is taken before next() moves on, so it names the row that was handed to the
            // store.
            line = rows.line();
            rows.next();
            return true;
        });
    } catch (const printlist::StoreValueRefused& e) {
        RowFault fault;
        fault.kind = RowFault::Kind::StoreRefused;
        fault.line = line;
        fault.sheetRow = rows.isWorkbook();
        fault.field = printlist::listValueName(e.field());
        fault.value = e.reason();
        throw PriceListRowsError({fault}, 1);
    }
    return rows.labelCount();
}

// The PriceListRows constructor validates the whole file before the store is touched, and
// sourceRows is filled before any append. reload() is called after the append whether it succeeds
// or fails.
qint64 importPriceList(printlist::Store& store, const QString& path,
                       const PriceListMapping& mapping, const QString& specznak, qint64* sourceRows,
                       const ReadProgress& progress) {
    PriceListRows rows(path, mapping, specznak, progress);
    if (sourceRows) {
        *sourceRows = rows.sourceRows();
    }
    qint64 labels = 0;
    try {
        labels = appendPriceList(store, rows);
    } catch (...) {
        try {
            store.reload();
        } catch (const platform::Error&) {
            // The import's own fault is the one to report.
        }
        // A platform::Error from that reload is swallowed, so the append's own exception is what
        // propagates.
        throw;
    }
    store.reload();
    return labels;
}

} // namespace pricelist
