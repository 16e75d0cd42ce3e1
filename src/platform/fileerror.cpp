/*
 * Turns numbered file errors into the fixed texts the user sees, and folds system errno values
 * into those numbers. FileError's constructor asks fileErrorText for its message, so an errno
 * passed through fileErrorFromErrno shows a named text when mapped and a generic numbered one
 * otherwise.
 */
#include "platform/fileerror.h"

#include <cerrno>

namespace platform {

QString fileErrorText(int code) {
    switch (code) {
    case FileNotFound:
        return QStringLiteral("File not found");
    case InvalidFilename:
        return QStringLiteral("Invalid filename");
    case TooManyOpenFiles:
        return QStringLiteral("Too many open files");
    case FileAccessDenied:
        return QStringLiteral("File access denied");
    case ReadBeyondEnd:
        return QStringLiteral("Read beyond end of file");
    case DiskFull:
        return QStringLiteral("Disk full");
    case InvalidNumericInput:
        return QStringLiteral("Invalid numeric input");
    default:
        // Any number outside the table, such as an errno passed through unchanged, appears in the
        // text itself, e.g. 7 gives "I/O error 7".
        return QStringLiteral("I/O error %1").arg(code);
    }
}

int fileErrorFromErrno(int err) {
    switch (err) {
    case ENOENT:
        return FileNotFound;
    case ENAMETOOLONG:
    case ENOTDIR:
        return InvalidFilename;
    case EMFILE:
    case ENFILE:
        return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: // a directory cannot be opened as a file: access is denied
        return FileAccessDenied;
    case ENOSPC:
    case EDQUOT:
        return DiskFull;
    default:
        // Unmapped errno values keep their own number, so fileErrorText shows them through its
        // default branch.
        return err;
    }
}

} // namespace platform
