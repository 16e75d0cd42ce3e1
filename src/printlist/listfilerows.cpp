/*
 * Reads a list file for import in two passes. The constructor opens the path as a regular file,
 * refuses an empty one, detects its encoding and checks every line once. It then keeps in
 * rowCount_ the number of the last line that holds values. first() and next() replay the file from
 * offset 0 through a fresh reader and stop at that line, so trailing blank lines never become
 * rows. Each row holds its line number, then its values with control characters trimmed. Read
 * failures surface as ListFileError of kind Unreadable with the file's error text.
 */
#include "printlist/listfilerows.h"

#include "platform/fileerror.h"
#include "platform/regularfile.h"
#include "printlist/listfields.h"
#include "printlist/listline.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace printlist {
namespace {

const QChar kSeparator = QLatin1Char(';');

// The table's columns, in the file's order: kod before kods.
const QStringList& fieldNames() {
    return listFieldNames();
}

int valueCount(const QString& line) {
    // A line with no separator counts as one value; "a;b" counts as two, so a full line needs
    // kValuesPerLine - 1 semicolons.
    return countOccurrences(line, kSeparator) + 1;
}

} // namespace

ListFileError ListFileError::unreadable(const QString& why, int fileError) {
    return {Fault::Unreadable, why, 0, 0, fileError};
}

ListFileError ListFileError::empty() {
    return {Fault::Empty, QStringLiteral("the list file is empty"), 1, 1, 0};
}

ListFileError ListFileError::valueCount(qint64 line, int values) {
    return {Fault::ValueCount,
            QStringLiteral("line %1 has %2 values instead of %3")
                .arg(line)
                .arg(values)
                .arg(kValuesPerLine),
            line, values, 0};
}

ListFileRows::ListFileRows(const QString& path) {
    int fd = -1;
    try {
        fd = platform::openRegularFile(path, O_RDONLY);
    } catch (const platform::FileError& e) {
        // The failed open keeps the system error code alongside its text.
        throw ListFileError::unreadable(e.text(), e.code());
    }
    if (!file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw cannotRead();
    }
    if (file_.size() == 0) {
        throw ListFileError::empty();
    }
    try {
        encoding_ = detectListFileEncoding(file_);
        ListFileReader reader(file_, encoding_);
        QString line;
        // Blank lines at the very end are left out; one with a line after it is a fault.
        qint64 firstBlank = 0;
        qint64 lastFilled = 0;
        while (reader.next(line)) {
            const int values = valueCount(line);
            if (values == 1 && trimControl(line).isEmpty()) {
                if (firstBlank == 0) {
                    firstBlank = reader.lineNumber();
                }
                continue;
            }
            if (firstBlank != 0) {
                throw ListFileError::valueCount(firstBlank, 1);
            }
            if (values != kValuesPerLine) {
                throw ListFileError::valueCount(reader.lineNumber(), values);
            }
            lastFilled = reader.lineNumber();
        }
        if (lastFilled == 0) {
            throw ListFileError::valueCount(1, 1);
        }
        rowCount_ = int(std::min<qint64>(lastFilled, INT_MAX));
    } catch (const ListFileError&) {
        throw;
    } catch (const platform::Error&) {
        throw cannotRead();
    }
}

int ListFileRows::fieldIndex(const QString& name) const {
    return indexOfField(fieldNames(), name);
}

void ListFileRows::first() {
    if (!file_.seek(0)) {
        throw cannotRead();
    }
    // A new reader restarts decoding and line counting at offset 0, and the call to next() loads
    // the first row.
    reader_.emplace(file_, encoding_);
    eof_ = false;
    next();
}

void ListFileRows::next() {
    if (eof_ || !reader_) {
        return;
    }
    // The blank lines after the last label were counted out by the check.
    if (reader_->lineNumber() >= rowCount_) {
        end();
        return;
    }
    QString line;
    bool more = false;
    try {
        more = reader_->next(line);
    } catch (const platform::Error&) {
        throw cannotRead();
    }
    if (!more) {
        end();
        return;
    }
    const int values = valueCount(line);
    // The file is read again here, so each line is checked again rather than relying on the
    // constructor's pass.
    if (values != kValuesPerLine) {
        throw ListFileError::valueCount(reader_->lineNumber(), values);
    }
    const LineValues parsed = parsestring(kSeparator, line);
    row_.clear();
    row_.append(QString::number(reader_->lineNumber()));
    for (const QString& v : parsed) {
        row_.append(trimControl(v));
    }
}

ListFileError ListFileRows::cannotRead() const {
    return ListFileError::unreadable(file_.errorString());
}

} // namespace printlist
