/*
 * Keeps a profile file as a list of its text lines, decoded from Windows-1250, and answers every
 * read and write by scanning those lines. The constructor loads and splits the file and notes its
 * line ending. findSection, sectionEnd and findKey find a section header, the line where that
 * section stops and a key inside it, and all public reads and writes go through them. writeString
 * changes only the lines in memory; nothing reaches the disk until save() joins them with the
 * remembered ending and replaces the file atomically.
 */
#include "platform/profile.h"

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/regularfile.h"
#include "platform/wholefile.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// A header is any line whose trimmed text starts with "[" and holds a "]". The name is the text
// between them, trimmed, and anything after "]" is ignored, so "[ Tisk ] ; x" names "Tisk".
bool isSectionLine(const QString& line, QString* name = nullptr) {
    const QString t = line.trimmed();
    if (!t.startsWith('[')) {
        return false;
    }
    const int close = t.indexOf(']');
    if (close < 0) {
        return false;
    }
    if (name) {
        *name = t.mid(1, close - 1).trimmed();
    }
    return true;
}

// Blank lines, ";" comments and lines without "=" hold no key. The key is the text before the
// first "=", trimmed, so " =x" gives an empty key.
bool keyOf(const QString& line, QString* key) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';')) {
        return false;
    }
    const int eq = line.indexOf('=');
    if (eq < 0) {
        return false;
    }
    *key = line.left(eq).trimmed();
    return true;
}

} // namespace

Profile::Profile(QString path) : path_(std::move(path)) {
    int fd = -1;
    try {
        // A file that cannot be opened, or is no regular file, throws FileError here; the profile
        // then stays empty with "\n" as its line ending.
        fd = openRegularFile(path_, O_RDONLY);
    } catch (const FileError&) {
        return;
    }
    QFile f;
    // On success QFile owns the descriptor and closes it; only a failed open leaves it to be
    // closed by hand.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    const QByteArray bytes = f.readAll();
    // Lines end in CR LF, LF or CR alone (files from old editors); a file keeps its own kind.
    if (bytes.contains("\r\n")) {
        eol_ = QStringLiteral("\r\n");
    } else if (bytes.contains('\r') && !bytes.contains('\n')) {
        // A lone CR counts only when the file has no LF at all; a file that mixes LF with lone CRs
        // keeps LF.
        eol_ = QStringLiteral("\r");
    }
    QString text = fromCp1250(bytes);
    // CR LF is folded first, so "a\r\nb" becomes two lines rather than two with an empty line
    // between them.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines_ = text.split('\n');
    // The ending after the last line would split off an empty string. Dropping it lets save() add
    // exactly one ending back: "a\nb\n" gives ["a","b"] and saves as "a\nb\n". A file without a
    // final ending gains one on save.
    if (!lines_.isEmpty() && lines_.last().isEmpty()) {
        lines_.removeLast();
    }
}

// The first header with a matching name wins, so a later section of the same name is never read or
// written.
int Profile::findSection(const QString& section) const {
    for (int i = 0; i < lines_.size(); ++i) {
        QString name;
        if (isSectionLine(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

// Returns the index of the next header, or lines_.size() when the section runs to the end of the
// file.
int Profile::sectionEnd(int sectionLine) const {
    int i = sectionLine + 1;
    while (i < lines_.size() && !isSectionLine(lines_[i])) {
        ++i;
    }
    return i;
}

// Only the first matching key in the section counts; a later key of the same name is ignored by
// reads and left untouched by writes.
int Profile::findKey(int sectionLine, const QString& key) const {
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        QString k;
        if (keyOf(lines_[i], &k) && k.compare(key, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

bool Profile::hasKey(const QString& section, const QString& key) const {
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QStringList Profile::keys(const QString& section) const {
    QStringList found;
    const int s = findSection(section);
    if (s < 0) {
        return found;
    }
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        QString k;
        if (keyOf(lines_[i], &k)) {
            found.append(k);
        }
    }
    return found;
}

QString Profile::readString(const QString& section, const QString& key,
                            const QString& fallback) const {
    const int s = findSection(section);
    if (s < 0) {
        return fallback;
    }
    const int k = findKey(s, key);
    if (k < 0) {
        return fallback;
    }
    const QString& line = lines_[k];
    // The value is everything after the first "=", so "a=b=c" reads "b=c". It is then cut to
    // kMaxValueLength characters.
    return line.mid(line.indexOf('=') + 1).trimmed().left(kMaxValueLength);
}

std::optional<QString> Profile::unwritable(const QString& key, const QString& value) {
    const auto breaksLine = [](const QString& s) {
        return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
    };
    const QString k = key.trimmed();
    // The line-break test looks at the untrimmed key, because trimmed() would strip a trailing
    // newline and hide it.
    if (k.isEmpty() || breaksLine(key) || k.contains('=') || k.startsWith('[') ||
        k.startsWith(';')) {
        return QStringLiteral("klíč „%1“ nemůže stát v souboru nastavení").arg(key.simplified());
    }
    if (breaksLine(value)) {
        return QStringLiteral("hodnota klíče %1 obsahuje konec řádku").arg(k);
    }
    // The length counts the trimmed value, which matches what readString returns.
    if (value.trimmed().size() > kMaxValueLength) {
        return QStringLiteral("hodnota klíče %1 je delší než %2 znaků").arg(k).arg(kMaxValueLength);
    }
    return std::nullopt;
}

void Profile::writeString(const QString& section, const QString& key, const QString& value) {
    // A line break would start a line of its own, even a section, and a key holding "=" or
    // starting with "[" reads back as something else: such a value is never written raw.
    if (const auto why = unwritable(key, value)) {
        throw Error(QStringLiteral("Do souboru %1 nelze zapsat: %2.").arg(path_, *why));
    }
    // The line is written without blanks around "=". A key that differs from the file's only in
    // case replaces that line using the new spelling.
    const QString entry = key + '=' + value;
    int s = findSection(section);
    if (s < 0) {
        // A missing section is appended with its key at the end of the file, with no blank line
        // before it.
        lines_.append('[' + section + ']');
        lines_.append(entry);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        lines_[k] = entry;
        return;
    }
    // After the section's last non-empty line, so a blank line between sections stays put.
    int at = sectionEnd(s);
    // Steps back over trailing blank lines but never past the header. With "[A]","x=1","","[B]",
    // sectionEnd gives 3, at moves back to 2, and the entry goes in before the blank line.
    while (at > s + 1 && lines_[at - 1].trimmed().isEmpty()) {
        --at;
    }
    lines_.insert(at, entry);
}

void Profile::save() const {
    QString text;
    for (const QString& line : lines_) {
        text += line;
        // Every line, the last one included, gets the file's own ending.
        text += eol_;
    }
    try {
        // Any FileError becomes one message naming the path; the specific error text is not kept.
        writeFileAtomic(path_, toCp1250(text));
    } catch (const FileError&) {
        throw Error(QStringLiteral("Unable to write to %1").arg(path_));
    }
}

} // namespace platform
