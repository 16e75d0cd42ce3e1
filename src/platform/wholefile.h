// The few whole-file operations the program needs: read a fixed-size record, replace a file
// atomically. Both throw the numbered file errors.
#pragma once

#include "platform/fileerror.h"

#include <QByteArray>
#include <QString>

namespace platform {

// Opens the file for reading and writing (a file that may not be written cannot be read
// either), reads its first `size` bytes and closes it. Throws FileError; a short file gives
// "Read beyond end of file", anything but a regular file "Invalid filename" at once.
QByteArray readRecordFile(const QString& path, qint64 size);

// Replaces the file with `bytes`: written beside it and renamed over it, so a failed write
// leaves the previous file whole. A symbolic link is written through to the file it names; a
// device, FIFO or folder gives "Invalid filename" and is left alone. A target that exists but
// may not be written gives "File access denied". Throws FileError.
void writeFileAtomic(const QString& path, const QByteArray& bytes);

} // namespace platform
