/*
 * Reads the rows of one sheet of an XLSX workbook or an ODS spreadsheet, both zip containers of
 * XML, as lists of cell texts shown the way the sheet formats them. Each zip member is opened
 * through Member, whose PartDevice counts unpacked bytes and stops at size, packing-ratio and
 * markup-free-run limits. It is then read by XmlReader, which also bounds element nesting and
 * gathered text. XlsxTable first reads the relationships, workbook, shared texts and styles, then
 * streams the chosen sheet one row per next(). OdsTable streams content.xml up to the chosen table
 * and reads its rows, replaying repeated ones. Passing a limit ends in a refusal; broken structure
 * ends in a Damaged PriceListError.
 */
#include "pricelist/spreadsheets.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/unzip.h>

#include <QDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace pricelist {
namespace {

using Fault = PriceListError::Fault;

const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

constexpr int kMaxColumns = int(kMaxSheetColumns);

// Paths in messages use the platform's own separators.
QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

PriceListError damaged(const QString& path, const QString& where) {
    return PriceListError(
        Fault::Damaged,
        QStringLiteral("%1: the spreadsheet is damaged (%2)").arg(shown(path), where), where);
}

PriceListError encrypted(const QString& path) {
    return PriceListError(Fault::Encrypted,
                          QStringLiteral("%1: the spreadsheet is locked by a password; save it "
                                         "without one")
                              .arg(shown(path)));
}

// Carries the wanted name and every sheet name next to the text; odsSheetNames returns that list.
PriceListError noSheet(const QString& path, const QString& wanted, const QStringList& sheets) {
    return PriceListError(Fault::NoSheet,
                          QStringLiteral("%1: no sheet \"%2\" (sheets: %3)")
                              .arg(shown(path), wanted, sheets.join(QStringLiteral(", "))),
                          {}, wanted, sheets);
}

// What a real workbook's part stays under, unpacked: its size, how much tighter than XML
// packs it is packed (a part of a few megabytes and more), and the bytes between two marks of
// markup, which the XML reader would gather as one piece of text.
constexpr qint64 kMaxPartBytes = qint64(256) << 20;
constexpr qint64 kMaxRatio = 100;
constexpr qint64 kRatioFrom = qint64(4) << 20;
constexpr int kMaxRun = 1 << 20;
constexpr int kMaxDepth = 256;
// Sheets, relationships and cell styles of a workbook; spreadsheet programs stay far below.
constexpr size_t kMaxEntries = 65536;

// The unpacked bytes of a zip member, counted: the reader stops where a limit is passed, and
// says which.
class PartDevice : public QIODevice {
  public:
    // Opens itself read-only at once so the XML reader can pull from it; `in` must already be open
    // and must outlive the device.
    PartDevice(QuaZipFile& in, qint64 limit) : in_(in), limit_(limit) { open(ReadOnly); }
    bool isSequential() const override { return true; }
    // Ends only once the member reported its end and Qt's own buffer is drained; a stop at a limit
    // does not set ended_, so reads keep failing instead.
    bool atEnd() const override { return ended_ && QIODevice::bytesAvailable() == 0; }
    qint64 bytes() const { return count_; }
    // Why reading stopped early: "" while it did not.
    const QString& stop() const { return stop_; }

  protected:
    // Returns -1 from the read that passes a limit and from every read after it, so the XML reader
    // sees an error and stop() says why; returns 0 once the member is drained.
    qint64 readData(char* data, qint64 max) override {
        if (!stop_.isEmpty() || ended_) {
            return stop_.isEmpty() ? 0 : -1;
        }
        if (max <= 0) {
            return 0;
        }
        // Asks for at most one byte past the limit, which is enough to see it passed. With limit
        // 100 and 95 bytes counted, at most 6 are read; if all 6 come, count 101 stops the read as
        // "size".
        const qint64 n = in_.read(data, std::min(max, limit_ - count_ + 1));
        if (n <= 0) {
            ended_ = true;
            return n < 0 ? -1 : 0;
        }
        count_ += n;
        if (count_ > limit_) {
            stop_ = QStringLiteral("size");
            return -1;
        }
        // run_ carries over between reads, so a markup-free run split across many reads is still
        // counted whole; each '<' or '>' restarts it.
        for (qint64 i = 0; i < n; ++i) {
            if (data[i] == '<' || data[i] == '>') {
                run_ = 0;
            } else if (++run_ > kMaxRun) {
                stop_ = QStringLiteral("run");
                return -1;
            }
        }
        return n;
    }
    // Read-only: writes always fail.
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QuaZipFile& in_;
    qint64 limit_;
    qint64 count_ = 0;
    int run_ = 0;
    bool ended_ = false;
    QString stop_;
};

// A zip member opened for reading, as a device the XML reader pulls from.
class Member {
  public:
    Member(QuaZip& zip, const QString& path, const QString& name)
        : path_(path), name_(name), file_(&zip) {
        // The member is matched case-insensitively. A missing member is Damaged, an encrypted one
        // is Encrypted, and one that does not open is Damaged.
        if (!zip.setCurrentFile(name, QuaZip::csInsensitive)) {
            throw damaged(path, name + QStringLiteral(" is missing"));
        }
        QuaZipFileInfo64 info;
        if (zip.getCurrentFileInfo(&info) && info.isEncrypted()) {
            throw encrypted(path);
        }
        if (!file_.open(QIODevice::ReadOnly)) {
            throw damaged(path, name + QStringLiteral(" cannot be unpacked"));
        }
        // A bigger part must pack no tighter than a real workbook's; a smaller one may.
        const qint64 packed = std::max<qint64>(file_.csize(), 0);
        // With 10 KB packed, the bound is 4 MiB (kRatioFrom). With 1 MB packed, it is 100 MB. With
        // 5 MB packed, it is 500 MB, which the next line cuts to kMaxPartBytes (256 MiB).
        packedLimit_ = std::max(kRatioFrom, packed * kMaxRatio);
        device_.emplace(file_, std::min(kMaxPartBytes, packedLimit_));
    }
    QIODevice& device() { return *device_; }
    const QString& name() const { return name_; }
    const QString& path() const { return path_; }

    // Throws the refusal when reading stopped at a limit.
    void checkLimits() const {
        // readData stops at the first limit it meets, so at most one of the two stops is set.
        if (device_->stop() == QLatin1String("run")) {
            throw refusedFile(
                path_,
                QStringLiteral("%1 holds a run of over 1 MB of text without markup").arg(name_),
                QStringLiteral("část %1 obsahuje přes 1 MB textu bez značek").arg(name_));
        }
        if (device_->stop() == QLatin1String("size")) {
            // When the ratio bound was below kMaxPartBytes, the ratio bound is the one that was
            // passed, so the message names the ratio and not the size.
            if (packedLimit_ < kMaxPartBytes) {
                throw refusedFile(
                    path_,
                    QStringLiteral("%1 unpacks to more than %2 times its packed size")
                        .arg(name_)
                        .arg(kMaxRatio),
                    QStringLiteral("část %1 se rozbalí na víc než %2násobek své velikosti")
                        .arg(name_)
                        .arg(kMaxRatio));
            }
            throw refusedFile(
                path_,
                QStringLiteral("%1 unpacks to more than %2 MB").arg(name_).arg(kMaxPartBytes >> 20),
                QStringLiteral("část %1 se rozbalí na víc než %2 MB")
                    .arg(name_)
                    .arg(kMaxPartBytes >> 20));
        }
    }

    // Reads what the XML reader left and checks the member's checksum: only bytes read to the
    // end can be checked.
    void finish() {
        // Finishing twice reads and checks nothing more.
        if (finished_) {
            return;
        }
        finished_ = true;
        checkLimits();
        // Draining through the device keeps the limits in force for the rest of the member and
        // lets the checksum cover every byte.
        char buffer[16384];
        while (device_->read(buffer, sizeof buffer) > 0) {
        }
        checkLimits();
        file_.close();
        // A checksum error is known only after close, once every byte has been read.
        if (file_.getZipError() == UNZ_CRCERROR) {
            throw damaged(path_, name_ + QStringLiteral(": checksum mismatch"));
        }
    }

  private:
    QString path_;
    QString name_;
    QuaZipFile file_;
    qint64 packedLimit_ = 0;
    std::optional<PartDevice> device_;
    bool finished_ = false;
};

// Qt's XML reader with a bound on the nesting of elements and on the text it gathers, and a
// refusal rather than "damaged" where the member stopped at a limit. Names hide the base
// class's, so readers declared as XmlReader never call the unbounded ones.
class XmlReader : public QXmlStreamReader {
  public:
    // Holds a reference to the member and reads its device, so the member must outlive the reader.
    explicit XmlReader(Member& member) : QXmlStreamReader(&member.device()), member_(member) {}

    TokenType readNext() {
        const TokenType t = QXmlStreamReader::readNext();
        // depth_ counts open elements; the 257th nested start element is refused before its
        // content is read.
        if (t == StartElement && ++depth_ > kMaxDepth) {
            throw refusedFile(member_.path(),
                              QStringLiteral("%1, line %2: elements nested deeper than %3")
                                  .arg(member_.name())
                                  .arg(lineNumber())
                                  .arg(kMaxDepth),
                              QStringLiteral("část %1, řádek %2: prvky vnořené hlouběji než %3")
                                  .arg(member_.name())
                                  .arg(lineNumber())
                                  .arg(kMaxDepth));
        }
        if (t == EndElement) {
            --depth_;
        } else if (t == Invalid) {
            member_.checkLimits();
        }
        return t;
    }

    // Hides the base version, so skipped content still passes through the bounded readNext. Call
    // it on a start element: reaching that element's end brings the count to 0.
    void skipCurrentElement() {
        for (int depth = 1; depth > 0 && !atEnd();) {
            const TokenType t = readNext();
            depth += t == StartElement ? 1 : t == EndElement ? -1 : 0;
        }
    }

    // The element's text; past kMaxCellText characters only one more is kept, so a caller sees
    // that the limit was passed without holding the whole text.
    QString readElementText() {
        QString text;
        while (!atEnd()) {
            const TokenType t = readNext();
            if (t == Characters) {
                // Keeps at most kMaxCellText + 1 characters. With kMaxCellText - 2 gathered and a
                // 10-character piece arriving, 3 are kept; after that every piece adds nothing.
                text += text.size() <= kMaxCellText
                            ? this->text().left(kMaxCellText + 1 - text.size())
                            : QStringView();
            } else if (t == EndElement) {
                break;
            } else if (t == StartElement) {
                // Uses the same error text as Qt's own readElementText for a child element, and
                // leaves the reader in error for checkXml.
                raiseError(QStringLiteral("Expected character data."));
                break;
            }
        }
        return text;
    }

  private:
    Member& member_;
    int depth_ = 0;
};

void openZip(QuaZip& zip, const QString& path) {
    if (!zip.open(QuaZip::mdUnzip)) {
        throw damaged(path, QStringLiteral("not a readable zip container"));
    }
}

// Also makes the member the zip's current file; a Member opened afterwards selects its own again.
bool hasMember(QuaZip& zip, const QString& name) {
    return zip.setCurrentFile(name, QuaZip::csInsensitive);
}

void checkXml(const QXmlStreamReader& xml, const QString& path, const QString& member) {
    // Called after a read loop; the message names the member, the line and Qt's error.
    if (xml.hasError()) {
        throw damaged(path, QStringLiteral("%1, line %2: %3")
                                .arg(member)
                                .arg(xml.lineNumber())
                                .arg(xml.errorString()));
    }
}

// "BC12" -> 54 (from 0); -1 when the reference holds no column letters.
int columnOfReference(QStringView ref) {
    // Letters are read as a base-26 numeral with A = 1. For "BC12", B gives 2, then 2 × 26 + 3 (C)
    // = 55, and reading stops at '1'; 55 - 1 = 54. A value past 2^20 returns -1, so a long run of
    // letters cannot overflow.
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > 1 << 20) {
            return -1;
        }
    }
    return i == 0 ? -1 : col - 1;
}

// ---- XLSX -------------------------------------------------------------------------------

struct SheetEntry {
    QString name;
    QString member;
};

struct Workbook {
    std::vector<SheetEntry> sheets;
    bool date1904 = false;
};

[[noreturn]] void refuseCount(const Member& m, const QString& english, const QString& czech,
                              qint64 limit) {
    throw refusedFile(
        m.path(), QStringLiteral("%1 holds more than %2 %3").arg(m.name()).arg(limit).arg(english),
        QStringLiteral("část %1 obsahuje víc než %2 %3").arg(m.name()).arg(limit).arg(czech));
}

Workbook readWorkbook(QuaZip& zip, const QString& path) {
    // Maps each relationship Id to a member path; read first because a sheet entry names its part
    // only by that Id.
    std::map<QString, QString> targets;
    {
        const QString name = QStringLiteral("xl/_rels/workbook.xml.rels");
        Member rels(zip, path, name);
        XmlReader xml(rels);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("Relationship")) {
                const auto a = xml.attributes();
                QString target = a.value(QLatin1String("Target")).toString();
                // A Target starting with '/' is counted from the package root and loses the slash;
                // any other is relative to xl/. So "worksheets/sheet1.xml" becomes
                // "xl/worksheets/sheet1.xml", and cleanPath resolves "../" parts.
                target = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                             : QStringLiteral("xl/") + target;
                targets[a.value(QLatin1String("Id")).toString()] = QDir::cleanPath(target);
                if (targets.size() > kMaxEntries) {
                    refuseCount(rels, QStringLiteral("relationships"), QStringLiteral("vztahů"),
                                kMaxEntries);
                }
            }
        }
        checkXml(xml, path, name);
        // Finished inside the block, so this member is closed before workbook.xml is opened from
        // the same zip.
        rels.finish();
    }
    Workbook book;
    const QString name = QStringLiteral("xl/workbook.xml");
    Member member(zip, path, name);
    XmlReader xml(member);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr")) {
            const QString v = a.value(QLatin1String("date1904")).toString();
            // Only "1" or "true" select the 1904 date system, which then applies to every date
            // serial read from the sheet.
            book.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            QString id;
            // The relationship id is matched by its local name, so any namespace prefix is
            // accepted.
            for (const QXmlStreamAttribute& at : a) {
                if (at.name() == QLatin1String("id")) {
                    id = at.value().toString();
                }
            }
            const auto target = targets.find(id);
            // A sheet whose Id has no relationship keeps an empty member path but stays in the
            // list, so its name is still offered.
            book.sheets.push_back({a.value(QLatin1String("name")).toString(),
                                   target != targets.end() ? target->second : QString()});
            if (book.sheets.size() > kMaxEntries) {
                refuseCount(member, QStringLiteral("sheets"), QStringLiteral("listů"), kMaxEntries);
            }
        }
    }
    checkXml(xml, path, name);
    member.finish();
    if (book.sheets.empty()) {
        throw damaged(path, QStringLiteral("the workbook lists no sheet"));
    }
    return book;
}

// The shared texts of a workbook in one buffer, so that millions of short ones take little more
// than their characters.
class SharedStrings {
  public:
    size_t size() const { return ends_.size(); }
    QString at(size_t i) const {
        // ends_ holds each text's end offset in text_. After "ab", "" and "cde" it is 2, 2, 5, and
        // at(2) is mid(2, 3) = "cde". i must be below size().
        const qsizetype from = i == 0 ? 0 : qsizetype(ends_[i - 1]);
        return text_.mid(from, qsizetype(ends_[i]) - from);
    }
    void append(const QString& s) {
        text_ += s;
        // quint32 offsets suffice while kMaxSharedText stays far below 2^32 characters, as the
        // reader enforces.
        ends_.push_back(quint32(text_.size()));
    }
    qsizetype characters() const { return text_.size(); }

  private:
    QString text_;
    std::vector<quint32> ends_;
};

// Far more shared texts, and text, than a price list's sheet holds.
constexpr size_t kMaxSharedStrings = 4u << 20;
constexpr qsizetype kMaxSharedText = qsizetype(32) << 20;

SharedStrings readSharedStrings(QuaZip& zip, const QString& path) {
    SharedStrings strings;
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    // A workbook may lack shared texts; any "s" cell then finds no index and is Damaged in
    // display().
    if (!hasMember(zip, name)) {
        return strings;
    }
    Member member(zip, path, name);
    XmlReader xml(member);
    QString current;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("si")) {
                // Each si is one shared text; its t runs are joined in document order.
                current.clear();
            } else if (xml.name() == QLatin1String("t")) {
                current += xml.readElementText();
                if (current.size() > kMaxCellText) {
                    throw refusedFile(path,
                                      QStringLiteral("shared text %1 is longer than %2 characters")
                                          .arg(strings.size())
                                          .arg(kMaxCellText),
                                      QStringLiteral("sdílený text %1 je delší než %2 znaků")
                                          .arg(strings.size())
                                          .arg(kMaxCellText));
                }
            } else if (xml.name() == QLatin1String("rPh")) {
                xml.skipCurrentElement(); // reading hints, not shown
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("si")) {
            // Appended at the si's end, so each text's index is its position among the si
            // elements, which is how cells refer to it.
            strings.append(current);
            if (strings.size() > kMaxSharedStrings) {
                refuseCount(member, QStringLiteral("shared texts"),
                            QStringLiteral("sdílených textů"), qint64(kMaxSharedStrings));
            }
            if (strings.characters() > kMaxSharedText) {
                refuseCount(member, QStringLiteral("characters of shared text"),
                            QStringLiteral("znaků sdílených textů"), kMaxSharedText);
            }
        }
    }
    checkXml(xml, path, name);
    member.finish();
    return strings;
}

// The number format code of every cell style, by style index.
std::vector<QString> readStyles(QuaZip& zip, const QString& path) {
    std::vector<QString> codes;
    const QString name = QStringLiteral("xl/styles.xml");
    if (!hasMember(zip, name)) {
        return codes;
    }
    Member member(zip, path, name);
    XmlReader xml(member);
    // Maps numFmtId to the workbook's own format codes; ids not found here fall back to
    // builtinNumberFormat.
    std::map<int, QString> custom;
    bool inCellXfs = false;
    std::vector<int> ids;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                custom[a.value(QLatin1String("numFmtId")).toInt()] =
                    a.value(QLatin1String("formatCode")).toString();
            } else if (xml.name() == QLatin1String("cellXfs")) {
                // Only xf elements inside cellXfs are the styles that a cell's s attribute
                // indexes; xf elements elsewhere are passed over.
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                // A missing numFmtId reads as 0.
                ids.push_back(a.value(QLatin1String("numFmtId")).toInt());
            }
            if (ids.size() > kMaxEntries || custom.size() > kMaxEntries) {
                refuseCount(member, QStringLiteral("cell styles"), QStringLiteral("stylů buněk"),
                            kMaxEntries);
            }
        } else if (token == QXmlStreamReader::EndElement &&
                   xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    checkXml(xml, path, name);
    member.finish();
    // Resolved after the whole part is read, so numFmt elements may stand anywhere in it.
    for (const int id : ids) {
        const auto it = custom.find(id);
        codes.push_back(it != custom.end() ? it->second : builtinNumberFormat(id));
    }
    return codes;
}

const SheetEntry& chooseSheet(const std::vector<SheetEntry>& sheets, const QString& wanted,
                              const QString& path) {
    // No wanted name means the first sheet in workbook order.
    if (wanted.isEmpty()) {
        return sheets.front();
    }
    // An exact-case match wins over a case-insensitive one: with sheets "cena" and "Cena", asking
    // for "Cena" picks the second. The wanted name is trimmed; sheet names are not.
    for (const auto cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const SheetEntry& s : sheets) {
            if (s.name.compare(wanted.trimmed(), cs) == 0) {
                return s;
            }
        }
    }
    QStringList names;
    for (const SheetEntry& s : sheets) {
        names << s.name;
    }
    throw noSheet(path, wanted, names);
}

[[noreturn]] void refuseRow(const QString& path, qint64 row, const QString& english,
                            const QString& czech) {
    throw refusedFile(path, QStringLiteral("row %1: %2").arg(row).arg(english),
                      QStringLiteral("řádek %1: %2").arg(row).arg(czech));
}

void checkRowNumber(const QString& path, qint64 row) {
    if (row > kMaxSheetRows) {
        refuseRow(path, row, QStringLiteral("a sheet holds at most %1 rows").arg(kMaxSheetRows),
                  QStringLiteral("list má nejvýše %1 řádků").arg(kMaxSheetRows));
    }
}

void checkCellText(const QString& path, qint64 row, const QString& text) {
    if (text.size() > kMaxCellText) {
        refuseRow(path, row,
                  QStringLiteral("a cell's text is longer than %1 characters").arg(kMaxCellText),
                  QStringLiteral("text buňky je delší než %1 znaků").arg(kMaxCellText));
    }
}

void checkRowText(const QString& path, qint64 row, qsizetype characters) {
    if (characters > kMaxRowText) {
        refuseRow(path, row,
                  QStringLiteral("the row's cells hold more than %1 characters").arg(kMaxRowText),
                  QStringLiteral("buňky řádku obsahují víc než %1 znaků").arg(kMaxRowText));
    }
}

class XlsxTable : public TableSource {
  public:
    // Order matters. The sheet is chosen first, so a wrong name fails before shared texts are
    // read. Shared texts and styles are read and their members closed before the sheet is opened
    // and kept open for streaming.
    XlsxTable(const QString& path, const QString& worksheet) : path_(path), zip_(path) {
        openZip(zip_, path);
        const Workbook book = readWorkbook(zip_, path);
        date1904_ = book.date1904;
        const SheetEntry& sheet = chooseSheet(book.sheets, worksheet, path);
        member_ = sheet.member;
        strings_ = readSharedStrings(zip_, path);
        styles_ = readStyles(zip_, path);
        // zip_ is declared before sheet_ and xml_, so it is destroyed after them.
        sheet_ = std::make_unique<Member>(zip_, path, member_);
        xml_ = std::make_unique<XmlReader>(*sheet_);
    }

    qint64 line() const override { return line_; }
    QList<int> formulasWithoutValue() const override { return formulas_; }

    // Reads to the end of the next row and returns true; a row that shows no text still returns
    // true with empty cells. At the end of the sheet it checks the XML and the member's checksum,
    // then returns false.
    bool next(QStringList& cells) override {
        cells.clear();
        formulas_.clear();
        bool inRow = false;
        int column = 0;
        QString type;
        int style = -1;
        QString value;
        QString inlineText;
        bool formula = false;
        qsizetype rowText = 0;
        XmlReader& xml = *xml_;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QStringView name = xml.name();
                const auto a = xml.attributes();
                if (name == QLatin1String("row")) {
                    inRow = true;
                    column = 0;
                    bool ok = false;
                    const qint64 r = a.value(QLatin1String("r")).toLongLong(&ok);
                    line_ = ok && r > line_ ? r : line_ + 1;
                    checkRowNumber(path_, line_);
                } else if (inRow && name == QLatin1String("c")) {
                    const int c = columnOfReference(a.value(QLatin1String("r")));
                    // Without a readable reference, the cell takes the column after the previous
                    // cell.
                    column = c >= 0 ? c : column;
                    type = a.value(QLatin1String("t")).toString();
                    bool ok = false;
                    style = a.value(QLatin1String("s")).toInt(&ok);
                    // -1 marks a cell with no style; display then works with an empty format code.
                    style = ok ? style : -1;
                    value.clear();
                    inlineText.clear();
                    formula = false;
                } else if (inRow && name == QLatin1String("v")) {
                    value = xml.readElementText();
                    checkCellText(path_, line_, value);
                } else if (inRow && name == QLatin1String("t")) {
                    inlineText += xml.readElementText();
                    checkCellText(path_, line_, inlineText);
                } else if (inRow && name == QLatin1String("f")) {
                    // The formula's text is not kept; only its presence is, for the cached-value
                    // check at the cell's end.
                    formula = true;
                    xml.skipCurrentElement();
                } else if (name == QLatin1String("rPh") || name == QLatin1String("f")) {
                    xml.skipCurrentElement();
                }
            } else if (token == QXmlStreamReader::EndElement) {
                const QStringView name = xml.name();
                if (inRow && name == QLatin1String("c")) {
                    // A formula with no cached v has nothing to show; its column is reported
                    // through formulasWithoutValue.
                    if (formula && value.isEmpty() && column < kMaxColumns) {
                        formulas_.append(column);
                    }
                    const QString text = display(type, style, value, inlineText, column);
                    // Empty texts and columns from kMaxColumns on are dropped. Missing columns
                    // before a text are padded with empty strings, so cells[i] is always column i.
                    if (!text.isEmpty() && column < kMaxColumns) {
                        while (cells.size() <= column) {
                            cells.append(QString());
                        }
                        cells[column] = text;
                        rowText += text.size();
                        checkRowText(path_, line_, rowText);
                    }
                    // Advanced after every cell, so a following cell without a reference lands in
                    // the next column.
                    ++column;
                } else if (name == QLatin1String("row")) {
                    return true;
                }
            }
        }
        // Reached only at the end of the sheet part.
        checkXml(xml, path_, member_);
        sheet_->finish();
        return false;
    }

  private:
    QString display(const QString& type, int style, const QString& value, const QString& inlineText,
                    int column) const {
        // For a shared text, the value is an index into strings_; an index that does not parse or
        // is out of range is Damaged.
        if (type == QLatin1String("s")) {
            bool ok = false;
            const qsizetype i = value.toLongLong(&ok);
            if (!ok || i < 0 || size_t(i) >= strings_.size()) {
                throw damaged(path_, QStringLiteral("%1, row %2: no shared text %3")
                                         .arg(member_)
                                         .arg(line_)
                                         .arg(value));
            }
            return strings_.at(size_t(i));
        }
        if (type == QLatin1String("inlineStr")) {
            return inlineText;
        }
        if (type == QLatin1String("str") || type == QLatin1String("e")) {
            return value;
        }
        if (type == QLatin1String("b")) {
            // An empty value shows nothing; "0" shows NEPRAVDA, and any other value shows PRAVDA.
            return value.isEmpty()               ? QString()
                   : value == QLatin1String("0") ? QStringLiteral("NEPRAVDA")
                                                 : QStringLiteral("PRAVDA");
        }
        if (value.isEmpty()) {
            return {};
        }
        const QString code =
            style >= 0 && size_t(style) < styles_.size() ? styles_[size_t(style)] : QString();
        // An ISO date is turned into a date serial: the days from the date-time of serial 61 (0 in
        // the 1904 system) to the value, added to 61 (or 0). It is then shown like a number with
        // the cell's format, or built-in format 14 when there is none. Text that is not an ISO
        // date is shown as it stands.
        if (type == QLatin1String("d")) {
            const QDateTime at = QDateTime::fromString(value, Qt::ISODate);
            if (!at.isValid()) {
                return value;
            }
            const QDateTime base = serialDateTime(date1904_ ? 0 : 61, date1904_);
            const double serial =
                (date1904_ ? 0 : 61) +
                double(base.msecsTo(QDateTime(at.date(), at.time(), Qt::UTC))) / 86400000.0;
            return shown(serial, code.isEmpty() ? builtinNumberFormat(14) : code, column);
        }
        bool ok = false;
        const double v = value.toDouble(&ok);
        // A value that does not parse as a number is shown as written.
        return ok ? shown(v, code, column) : value;
    }

    // A number as its format shows it; a date outside the calendar is refused with its row.
    QString shown(double v, const QString& code, int column) const {
        // Checked only where the format shows a date, since a plain number may be any size.
        if (isDateFormat(code) && !serialInCalendar(v, date1904_)) {
            refuseRow(path_, line_,
                      QStringLiteral("the date in column %1 is outside the calendar (day %2)")
                          .arg(column + 1)
                          .arg(v, 0, 'g', 12),
                      QStringLiteral("datum ve sloupci %1 je mimo kalendář (den %2)")
                          .arg(column + 1)
                          .arg(v, 0, 'g', 12));
        }
        return displayNumber(v, code, date1904_);
    }

    QString path_;
    QuaZip zip_;
    bool date1904_ = false;
    QString member_;
    SharedStrings strings_;
    std::vector<QString> styles_;
    std::unique_ptr<Member> sheet_;
    std::unique_ptr<XmlReader> xml_;
    qint64 line_ = 0;
    QList<int> formulas_;
};

// ---- ODS --------------------------------------------------------------------------------

void refuseEncryptedOds(QuaZip& zip, const QString& path) {
    // Any encryption-data element in the manifest marks the package as encrypted; a package
    // without a manifest passes.
    const QString name = QStringLiteral("META-INF/manifest.xml");
    if (!hasMember(zip, name)) {
        return;
    }
    Member member(zip, path, name);
    XmlReader xml(member);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("encryption-data")) {
            throw encrypted(path);
        }
    }
    member.finish();
}

// Used only for a cell that has no text:p; the text comes from office:value-type and the attribute
// holding that type's value.
QString odsValueText(const QXmlStreamAttributes& a) {
    const QString type = a.value(kOfficeNs, QLatin1String("value-type")).toString();
    if (type == QLatin1String("date")) {
        const QString v = a.value(kOfficeNs, QLatin1String("date-value")).toString();
        // Only the first 10 characters, the ISO date, are shown as day.month.year; a value whose
        // date part does not parse is shown raw.
        const QDate d = QDate::fromString(v.left(10), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : v;
    }
    if (type == QLatin1String("boolean")) {
        return a.value(kOfficeNs, QLatin1String("boolean-value")) == QLatin1String("true")
                   ? QStringLiteral("PRAVDA")
                   : QStringLiteral("NEPRAVDA");
    }
    if (type == QLatin1String("string")) {
        return a.value(kOfficeNs, QLatin1String("string-value")).toString();
    }
    // Every other value type reads office:value as a number and shows it without a format code; a
    // value that does not parse gives an empty text.
    if (!type.isEmpty()) {
        bool ok = false;
        const double v = a.value(kOfficeNs, QLatin1String("value")).toDouble(&ok);
        return ok ? displayNumber(v, QString()) : QString();
    }
    return {};
}

class OdsTable : public TableSource {
  public:
    OdsTable(const QString& path, const QString& worksheet) : path_(path), zip_(path) {
        openZip(zip_, path);
        refuseEncryptedOds(zip_, path);
        // content.xml stays open for the table's whole life; the constructor leaves the reader
        // standing at the chosen table's start element.
        member_ = std::make_unique<Member>(zip_, path, QStringLiteral("content.xml"));
        xml_ = std::make_unique<XmlReader>(*member_);
        // Up to the chosen sheet: the sheets before it are passed over unread.
        QStringList names;
        while (!xml_->atEnd()) {
            if (xml_->readNext() != QXmlStreamReader::StartElement) {
                continue;
            }
            if (xml_->namespaceUri() == kTableNs && xml_->name() == QLatin1String("table")) {
                const QString name =
                    xml_->attributes().value(kTableNs, QLatin1String("name")).toString();
                // Unlike the XLSX choice, this compares case-insensitively only. The first table
                // wins when no name is wanted.
                if (worksheet.isEmpty() ||
                    name.compare(worksheet.trimmed(), Qt::CaseInsensitive) == 0) {
                    return;
                }
                names << name;
                if (size_t(names.size()) > kMaxEntries) {
                    refuseCount(*member_, QStringLiteral("sheets"), QStringLiteral("listů"),
                                kMaxEntries);
                }
                // Earlier sheets are read through without keeping their rows, still under the
                // reader's limits.
                xml_->skipCurrentElement();
            }
        }
        checkXml(*xml_, path, QStringLiteral("content.xml"));
        // Reaching the end with no name wanted means the document held no table at all.
        if (worksheet.isEmpty()) {
            throw damaged(path, QStringLiteral("the document holds no sheet"));
        }
        throw noSheet(path, worksheet, names);
    }

    qint64 line() const override { return line_; }
    QList<int> formulasWithoutValue() const override { return formulas_; }

    bool next(QStringList& cells) override {
        // A repeated row is replayed first; each replay counts as one more line and is checked
        // against the sheet's row bound.
        if (repeats_ > 0) {
            --repeats_;
            ++line_;
            // A row repeated past the sheet's end is a crafted file, not a price list.
            checkRowNumber(path_, line_);
            cells = repeated_;
            return true;
        }
        while (!ended_ && !xml_->atEnd()) {
            const auto token = xml_->readNext();
            // The chosen table's end ends the sheet; finish() below drains the rest of content.xml
            // so the checksum can be checked.
            if (token == QXmlStreamReader::EndElement && xml_->namespaceUri() == kTableNs &&
                xml_->name() == QLatin1String("table")) {
                ended_ = true;
                break;
            }
            if (token != QXmlStreamReader::StartElement || xml_->namespaceUri() != kTableNs) {
                continue;
            }
            if (xml_->name() == QLatin1String("table")) {
                // Skipped whole, so its rows are not taken as the sheet's own.
                xml_->skipCurrentElement(); // a table inside a cell is not the sheet's
                continue;
            }
            if (xml_->name() != QLatin1String("table-row")) {
                continue;
            }
            bool ok = false;
            qint64 times = xml_->attributes()
                               .value(kTableNs, QLatin1String("number-rows-repeated"))
                               .toLongLong(&ok);
            // A missing or non-positive repeat count means one row.
            times = ok && times > 0 ? times : 1;
            readRow(cells);
            if (cells.isEmpty() && formulas_.isEmpty()) {
                line_ += times;
                continue;
            }
            ++line_;
            checkRowNumber(path_, line_);
            // A text row repeated 3 times returns now as one line, then twice more from repeated_
            // on the next calls.
            if (times > 1) {
                repeated_ = cells;
                repeats_ = times - 1;
            }
            return true;
        }
        checkXml(*xml_, path_, QStringLiteral("content.xml"));
        member_->finish();
        return false;
    }

  private:
    // The cells of the row the reader stands at, trailing empty cells left out.
    void readRow(QStringList& cells) {
        cells.clear();
        formulas_.clear();
        // column is the index of the next cell, with repeats counted.
        qsizetype column = 0;
        qsizetype rowText = 0;
        while (!xml_->atEnd()) {
            const auto token = xml_->readNext();
            if (token == QXmlStreamReader::EndElement &&
                xml_->name() == QLatin1String("table-row")) {
                return;
            }
            if (token != QXmlStreamReader::StartElement) {
                continue;
            }
            const bool cell = xml_->name() == QLatin1String("table-cell") ||
                              xml_->name() == QLatin1String("covered-table-cell");
            if (!cell) {
                // Anything in the row that is not a cell is skipped unread.
                xml_->skipCurrentElement();
                continue;
            }
            const auto a = xml_->attributes();
            bool ok = false;
            qint64 times =
                a.value(kTableNs, QLatin1String("number-columns-repeated")).toLongLong(&ok);
            times = ok && times > 0 ? times : 1;
            const bool formula = a.hasAttribute(kTableNs, QLatin1String("formula"));
            const bool valued = a.hasAttribute(kOfficeNs, QLatin1String("value-type"));
            QString text = readCellText();
            // A null text means the cell held no paragraph, so its value attributes are shown
            // instead. An empty paragraph gives an empty, non-null text and keeps the cell empty.
            if (text.isNull()) {
                text = odsValueText(a);
            }
            // A formula cell is reported only when it has neither a value type nor any text.
            if (formula && !valued && text.isEmpty() && column < kMaxColumns) {
                formulas_.append(int(column));
            }
            if (!text.isEmpty()) {
                // A repeated text cell fills each repeated column, up to kMaxColumns.
                for (qint64 i = 0; i < times && column < kMaxColumns; ++i, ++column) {
                    // Pads empty columns before the text: "x", three empty cells, then "y" give
                    // "x", "", "", "", "y".
                    while (cells.size() < column) {
                        cells.append(QString());
                    }
                    cells.append(text);
                    rowText += text.size();
                    // line_ + 1 is this row's number, since line_ is raised only after the row has
                    // been read.
                    checkRowText(path_, line_ + 1, rowText);
                }
            } else {
                // Trailing empty cells are only counted, never appended; each empty cell adds at
                // most kMaxColumns.
                column += qsizetype(std::min<qint64>(times, kMaxColumns));
            }
        }
    }

    // The paragraphs of the cell as shown, one per line; a null text when there is none.
    QString readCellText() {
        QString text;
        bool any = false;
        while (!xml_->atEnd()) {
            const auto token = xml_->readNext();
            // The first end element reached is the cell's own, because paragraphs and other
            // children are read to their ends inside the loop.
            if (token == QXmlStreamReader::EndElement) {
                return any ? text : QString();
            }
            if (token != QXmlStreamReader::StartElement) {
                continue;
            }
            if (xml_->namespaceUri() == kTextNs && xml_->name() == QLatin1String("p")) {
                // Paragraphs are joined by line breaks.
                if (any) {
                    text += QLatin1Char('\n');
                }
                any = true;
                text += readParagraph();
                // Appending an empty paragraph to a null text can leave it null. It is set to an
                // empty, non-null text so the caller still sees that a paragraph stood there.
                if (text.isNull()) {
                    text = QLatin1String("");
                }
                checkCellText(path_, line_ + 1, text);
            } else {
                xml_->skipCurrentElement(); // comments and drawings are not the cell's text
            }
        }
        return text;
    }

    QString readParagraph() {
        QString text = QLatin1String("");
        int depth = 1;
        while (depth > 0 && !xml_->atEnd()) {
            // Checking before each token stops gathering once the text has passed the cell limit.
            checkCellText(path_, line_ + 1, text);
            const auto token = xml_->readNext();
            if (token == QXmlStreamReader::Characters) {
                text += xml_->text();
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::StartElement) {
                const QStringView name = xml_->name();
                // text:s stands for c spaces, at most 1000 per element, or one when c is missing
                // or not positive.
                if (xml_->namespaceUri() == kTextNs && name == QLatin1String("s")) {
                    bool ok = false;
                    const int n = xml_->attributes().value(kTextNs, QLatin1String("c")).toInt(&ok);
                    text += QString(ok && n > 0 ? std::min(n, 1000) : 1, QLatin1Char(' '));
                    xml_->skipCurrentElement();
                } else if (xml_->namespaceUri() == kTextNs && name == QLatin1String("tab")) {
                    text += QLatin1Char('\t');
                    xml_->skipCurrentElement();
                } else if (xml_->namespaceUri() == kTextNs && name == QLatin1String("line-break")) {
                    text += QLatin1Char('\n');
                    xml_->skipCurrentElement();
                } else if (xml_->namespaceUri() == kOfficeNs &&
                           name == QLatin1String("annotation")) {
                    xml_->skipCurrentElement();
                } else {
                    // Other elements, such as spans, are entered so their text is gathered; depth
                    // counts their ends, and the paragraph's own end brings it to 0.
                    ++depth;
                }
            }
        }
        return text;
    }

    QString path_;
    QuaZip zip_;
    std::unique_ptr<Member> member_;
    std::unique_ptr<XmlReader> xml_;
    QList<int> formulas_;
    qint64 line_ = 0;
    bool ended_ = false;
    QStringList repeated_;
    qint64 repeats_ = 0;
};

} // namespace

// Decided by which member the zip holds, with workbook.xml checked first; a zip with neither is
// Damaged.
TableFormat spreadsheetFormat(const QString& path) {
    QuaZip zip(path);
    openZip(zip, path);
    if (hasMember(zip, QStringLiteral("xl/workbook.xml"))) {
        return TableFormat::Xlsx;
    }
    if (hasMember(zip, QStringLiteral("content.xml"))) {
        return TableFormat::Ods;
    }
    throw damaged(path, QStringLiteral("a zip file holding neither a workbook nor a spreadsheet "
                                       "document"));
}

// Reads only the relationships and the workbook part, never the sheets.
QStringList xlsxSheetNames(const QString& path) {
    QuaZip zip(path);
    openZip(zip, path);
    QStringList names;
    for (const SheetEntry& s : readWorkbook(zip, path).sheets) {
        names << s.name;
    }
    return names;
}

std::unique_ptr<TableSource> openXlsx(const QString& path, const QString& worksheet) {
    return std::make_unique<XlsxTable>(path, worksheet);
}

QStringList odsSheetNames(const QString& path) {
    try {
        // A single control character is the wanted name. Unless a sheet bears that name, the
        // constructor passes over every table and throws NoSheet carrying all their names, which
        // are returned; any other error propagates.
        OdsTable table(path, QStringLiteral("\x01"));
    } catch (const PriceListError& e) {
        if (e.fault() == Fault::NoSheet) {
            return e.sheets();
        }
        throw;
    }
    return {};
}

std::unique_ptr<TableSource> openOds(const QString& path, const QString& worksheet) {
    return std::make_unique<OdsTable>(path, worksheet);
}

} // namespace pricelist
