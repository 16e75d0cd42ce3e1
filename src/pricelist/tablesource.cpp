/*
 * Reads CSV price lists one record at a time. CsvFile opens the file, picks a decoder from a
 * UTF-16 byte-order mark or from the list-file encoding detection, and hands out decoded chunks
 * while counting lines and stopping at a final Ctrl-Z. CsvFileTable reads about one chunk of text
 * into a sample, picks the delimiter from it unless one is given, then feeds the sample and the
 * later chunks to a CsvTable, whose state machine splits the fields. detectDelimiter runs a
 * CsvTable over the sample once for each candidate delimiter and scores the records each one
 * gives. Any limit passed throws PriceListError with Fault::Refused.
 */
#include "pricelist/tablesource.h"

#include "platform/codepage.h"
#include "printlist/listfilereader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <array>
#include <map>
#include <tuple>

namespace pricelist {
namespace {

constexpr char kCtrlZ = 26;
// Bytes read from the file per refill; the sample taken for delimiter detection is grown to at
// least this many characters.
constexpr qint64 kChunk = 64 * 1024;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

PriceListError unreadable(const QString& path, const QString& why) {
    return PriceListError(PriceListError::Fault::Unreadable,
                          QStringLiteral("%1: cannot be read: %2").arg(shown(path), why), why);
}

// RFC 4180 with the leniency of real files: a quote inside an unquoted field is kept, text
// after a closing quote joins the field.
class CsvTable : public TableSource {
  public:
    CsvTable(QChar delimiter, std::function<bool(QString&)> refill, QString path)
        : delimiter_(delimiter), refill_(std::move(refill)), path_(std::move(path)) {}

    qint64 line() const override { return line_; }

    // One record per call. line_ takes nextLine_, so line() names the line the record starts on
    // even when quoted line breaks carry it over several lines. The call returns false only when
    // no character is left before the record starts.
    bool next(QStringList& cells) override {
        cells.clear();
        if (!more()) {
            return false;
        }
        line_ = nextLine_;
        QString field;
        // A quote opens quoting only in Start; in Plain it is kept as text. Example with ';':
        // a;"b;""c""" gives a and b;"c".
        enum { Start, Plain, Quoted, QuoteInQuoted } state = Start;
        // The count is checked before appending, so a record holds at most kMaxFields fields and
        // the next one throws.
        const auto endField = [&] {
            if (cells.size() >= kMaxFields) {
                throw refusedFile(
                    path_,
                    QStringLiteral("line %1 has more than %2 fields").arg(line_).arg(kMaxFields),
                    QStringLiteral("řádek %1 má víc než %2 polí").arg(line_).arg(kMaxFields));
            }
            cells.append(field);
            field.clear();
        };
        // rowText_ counts the characters added to fields in this record only; delimiters and
        // quotes do not count.
        rowText_ = 0;
        for (;;) {
            // End of text ends the open field and the record, so a last line without a break is
            // still returned. An unclosed quote ends here with the text it gathered.
            if (!more()) {
                endField();
                return true;
            }
            const QChar c = buffer_.at(pos_++);
            const bool lineBreak = c == QLatin1Char('\n') || c == QLatin1Char('\r');
            if (lineBreak) {
                // CR LF is one line break.
                if (c == QLatin1Char('\r') && more() && buffer_.at(pos_) == QLatin1Char('\n')) {
                    ++pos_;
                }
                ++nextLine_;
                // A break inside quotes stays in the field as a single LF, whichever of CR, LF or
                // CR LF the file used.
                if (state == Quoted) {
                    add(field, QLatin1Char('\n'));
                    continue;
                }
                endField();
                return true;
            }
            switch (state) {
            case Start:
                if (c == QLatin1Char('"')) {
                    state = Quoted;
                    continue;
                }
                // Any other first character is handled as Plain, so a delimiter at the start of a
                // field gives an empty field.
                [[fallthrough]];
            case Plain:
                if (c == delimiter_) {
                    endField();
                    state = Start;
                } else {
                    add(field, c);
                    state = Plain;
                }
                break;
            case Quoted:
                if (c == QLatin1Char('"')) {
                    state = QuoteInQuoted;
                } else {
                    add(field, c);
                }
                break;
            // After a quote inside quoting, a second quote is a literal quote. Any other character
            // but the delimiter joins the field unquoted: "ab"c gives abc.
            case QuoteInQuoted:
                if (c == QLatin1Char('"')) {
                    add(field, c);
                    state = Quoted;
                } else if (c == delimiter_) {
                    endField();
                    state = Start;
                } else {
                    add(field, c);
                    state = Plain;
                }
                break;
            }
        }
    }

  private:
    // A quote never closed would otherwise gather the rest of the file into one field.
    void add(QString& field, QChar c) {
        // Checked before appending, so a field reaches kMaxCellText characters at most.
        if (field.size() >= kMaxCellText) {
            throw refusedFile(path_,
                              QStringLiteral("line %1: a field is longer than %2 characters")
                                  .arg(line_)
                                  .arg(kMaxCellText),
                              QStringLiteral("na řádku %1 je pole delší než %2 znaků")
                                  .arg(line_)
                                  .arg(kMaxCellText));
        }
        if (++rowText_ > kMaxRowText) {
            throw refusedFile(path_,
                              QStringLiteral("line %1: the record holds more than %2 characters")
                                  .arg(line_)
                                  .arg(kMaxRowText),
                              QStringLiteral("záznam na řádku %1 obsahuje víc než %2 znaků")
                                  .arg(line_)
                                  .arg(kMaxRowText));
        }
        field += c;
    }

    // True while a character is left at pos_. The consumed text is dropped before each refill, so
    // buffer_ holds little more than one chunk. The loop repeats because a refill may return true
    // yet append nothing, such as a chunk holding only a byte-order mark. Once refill returns
    // false, ended_ keeps later calls from refilling again.
    bool more() {
        while (pos_ >= buffer_.size()) {
            if (ended_) {
                return false;
            }
            buffer_.remove(0, pos_);
            pos_ = 0;
            if (!refill_(buffer_)) {
                ended_ = true;
            }
        }
        return true;
    }

    QChar delimiter_;
    std::function<bool(QString&)> refill_;
    QString path_;
    QString buffer_;
    qsizetype pos_ = 0;
    bool ended_ = false;
    qint64 line_ = 0;
    // The line the next record starts on; line_ stays 0 until the first record.
    qint64 nextLine_ = 1;
    qsizetype rowText_ = 0;
};

// A CSV file decoded chunk by chunk: UTF-16 by its byte-order mark (the "Unicode text" of
// spreadsheet programs), else in the code the list-file import would find in it. A Ctrl-Z as
// the file's last character ends it as it ends a list file; one with more after it is refused
// with its line, as it would cut the price list short.
class CsvFile {
  public:
    explicit CsvFile(const QString& path) : path_(path), file_(path) {
        if (QFileInfo(path).isDir() || !file_.open(QIODevice::ReadOnly)) {
            throw unreadable(path, file_.errorString());
        }
        // peek leaves the bytes in place for the encoding detection; a mark that is found is then
        // dropped by read(2).
        const QByteArray mark = file_.peek(2);
        if (mark == QByteArray("\xFF\xFE", 2) || mark == QByteArray("\xFE\xFF", 2)) {
            decoder_ = QStringDecoder(mark.at(0) == '\xFF' ? QStringDecoder::Utf16LE
                                                           : QStringDecoder::Utf16BE);
            file_.read(2);
            utf16_ = true;
            return;
        }
        encoding_ = printlist::detectListFileEncoding(file_);
        // Any result other than Cp1250 is decoded as UTF-8.
        if (encoding_ != printlist::ListFileEncoding::Cp1250) {
            decoder_ = QStringDecoder(QStringDecoder::Utf8);
        }
    }

    // Appends the next chunk's text; false once the file is read.
    bool refill(QString& text) {
        if (ended_) {
            return false;
        }
        QByteArray bytes = file_.read(kChunk);
        if (bytes.isEmpty() && file_.error() != QFileDevice::NoError) {
            throw unreadable(path_, file_.errorString());
        }
        if (bytes.isEmpty()) {
            ended_ = true;
            return false;
        }
        // decoder_ keeps its state between calls, so a multi-byte sequence cut at a chunk edge
        // still decodes. Code page 1250 is one byte per character and needs no state.
        QString chunk = encoding_ == printlist::ListFileEncoding::Cp1250 && !utf16_
                            ? platform::fromCp1250(bytes)
                            : decoder_.decode(bytes);
        // A U+FEFF left at the very start of the text is dropped; in later chunks it stays.
        if (first_) {
            first_ = false;
            if (chunk.startsWith(QChar(0xFEFF))) {
                chunk.remove(0, 1);
            }
        }
        if (const qsizetype z = chunk.indexOf(QChar(kCtrlZ)); z >= 0) {
            countLines(QStringView(chunk).left(z));
            if (z + 1 < chunk.size() || !file_.atEnd()) {
                throw refusedFile(
                    path_,
                    QStringLiteral("line %1 holds a Ctrl-Z character (0x1A) with more after it")
                        .arg(lines_),
                    QStringLiteral("řádek %1 obsahuje znak Ctrl-Z (0x1A), za kterým soubor "
                                   "pokračuje")
                        .arg(lines_));
            }
            // The text before Ctrl-Z is kept, and ended_ stops any further reads.
            chunk.truncate(z);
            ended_ = true;
        } else {
            countLines(chunk);
        }
        text += chunk;
        return true;
    }

  private:
    // The lines as the CSV reader counts them: LF, CR LF and CR each end one.
    void countLines(QStringView text) {
        for (const QChar c : text) {
            if (c == QLatin1Char('\n')) {
                lines_ += afterCr_ ? 0 : 1;
            } else if (c == QLatin1Char('\r')) {
                ++lines_;
            }
            afterCr_ = c == QLatin1Char('\r');
        }
    }

    QString path_;
    QFile file_;
    printlist::ListFileEncoding encoding_ = printlist::ListFileEncoding::Cp1250;
    QStringDecoder decoder_;
    bool utf16_ = false;
    bool first_ = true;
    bool ended_ = false;
    qint64 lines_ = 1;
    bool afterCr_ = false;
};

class CsvFileTable : public TableSource {
  public:
    // The loop may take several chunks, since kChunk bytes of UTF-8 can decode to fewer
    // characters. The first refill then hands over the whole sample and frees it; later refills
    // read the file. An empty sample goes straight to the file, which returns false.
    CsvFileTable(const QString& path, QChar delimiter) : file_(std::make_unique<CsvFile>(path)) {
        // The delimiter is found in the first chunk, which the reader then takes first.
        while (sample_.size() < kChunk && file_->refill(sample_)) {
        }
        table_ = csvTable(
            delimiter.isNull() ? detectDelimiter(sample_) : delimiter,
            [this](QString& text) {
                if (!sample_.isEmpty()) {
                    text += sample_;
                    sample_.clear();
                    sample_.squeeze();
                    return true;
                }
                return file_->refill(text);
            },
            path);
    }
    bool next(QStringList& cells) override { return table_->next(cells); }
    qint64 line() const override { return table_->line(); }

  private:
    std::unique_ptr<CsvFile> file_;
    QString sample_;
    std::unique_ptr<TableSource> table_;
};

// ASCII digits only; an empty range is false.
bool isDigits(const QString& s, qsizetype from, qsizetype to) {
    if (from >= to) {
        return false;
    }
    for (qsizetype i = from; i < to; ++i) {
        if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// The fields of a record split by `d`, with the splits of a decimal comma ("14,95") taken
// back: a field ending in a digit followed by one of one or two digits.
qsizetype realFields(const QStringList& cells, QChar d) {
    // Only a comma delimiter is corrected. Example: Mléko,14,95 gives cells Mléko, 14 and 95; 14
    // ends in a digit and 95 has two digits, so n = 2. For 1,2,3 the first pair is joined and 3
    // stands alone, giving 2.
    qsizetype n = cells.size();
    if (d != QLatin1Char(',')) {
        return n;
    }
    for (qsizetype i = 0; i + 1 < cells.size(); ++i) {
        const QString& a = cells[i];
        const QString b = cells[i + 1].trimmed();
        if (!a.isEmpty() && a.back().isDigit() && (b.size() == 1 || b.size() == 2) &&
            isDigits(b, 0, b.size())) {
            --n;
            ++i; // that field is taken; the next split stands on its own
        }
    }
    return n;
}

} // namespace

// The English text carries the path; the Czech text leaves it out.
PriceListError refusedFile(const QString& path, const QString& english, const QString& czech) {
    return PriceListError::worded(
        PriceListError::Fault::Refused,
        QStringLiteral("%1: refused: %2; no price list is like that, nothing was taken")
            .arg(shown(path), english),
        QStringLiteral("Ceník nelze načíst: %1. Takový soubor není ceník; nic nebylo přidáno.")
            .arg(czech));
}

// Each candidate parses the same sample through a refill that gives it once. Blank records are
// skipped and do not count toward kRecords.
QChar detectDelimiter(const QString& sample) {
    static const std::array<QChar, 4> candidates{QLatin1Char(';'), QLatin1Char(','),
                                                 QLatin1Char('\t'), QLatin1Char('|')};
    constexpr int kRecords = 1000;
    QChar best = candidates[0];
    // Records split, then fields over them all, then records alike, then the order above.
    std::tuple<int, qint64, int> bestScore{0, 0, 0};
    for (const QChar d : candidates) {
        bool given = false;
        auto table = csvTable(d, [&](QString& text) {
            if (given) {
                return false;
            }
            given = true;
            text += sample;
            return true;
        });
        std::map<qsizetype, int> counts;
        int split = 0;
        qint64 fields = 0;
        QStringList cells;
        try {
            for (int i = 0; i < kRecords && table->next(cells);) {
                if (cells.size() == 1 && cells[0].trimmed().isEmpty()) {
                    continue;
                }
                const qsizetype n = realFields(cells, d);
                ++counts[n];
                split += n >= 2 ? 1 : 0;
                fields += n;
                ++i;
            }
        } catch (const PriceListError&) {
            // A field too long for this delimiter: what was read so far counts.
        }
        // The most records sharing one field count of two or more.
        int alike = 0;
        for (const auto& [n, records] : counts) {
            if (n >= 2) {
                alike = std::max(alike, records);
            }
        }
        // Tuples compare element by element. A tie keeps the earlier candidate, and an all-zero
        // score never beats the starting one, so ';' wins when nothing splits. Example: a;b LF c;d
        // scores (2, 4, 2) for ';' and (0, 0, 0) for ','.
        const std::tuple<int, qint64, int> score{split, split > 0 ? fields : 0, alike};
        if (score > bestScore) {
            best = d;
            bestScore = score;
        }
    }
    return best;
}

std::unique_ptr<TableSource> csvTable(QChar delimiter, std::function<bool(QString&)> refill,
                                      const QString& path) {
    return std::make_unique<CsvTable>(delimiter, std::move(refill), path);
}

// The constructor reads the sample at once, so an unreadable or refused file throws from here.
std::unique_ptr<TableSource> openCsvFile(const QString& path, QChar delimiter) {
    return std::make_unique<CsvFileTable>(path, delimiter);
}

PriceListError unreadableFile(const QString& path, const QString& why) {
    return unreadable(path, why);
}

} // namespace pricelist
