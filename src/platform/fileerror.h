// File errors by number, with the fixed texts the user sees.
#pragma once

#include "platform/error.h"

#include <QString>

namespace platform {

enum FileErrorCode {
    FileNotFound = 2,
    InvalidFilename = 3,
    TooManyOpenFiles = 4,
    FileAccessDenied = 5,
    ReadBeyondEnd = 100,
    DiskFull = 101,
    InvalidNumericInput = 106,
};

// "File not found", "Read beyond end of file", ... or "I/O error %d".
QString fileErrorText(int code);
// Maps a system errno to the numbered error of the table above (or keeps it as is).
int fileErrorFromErrno(int err);

class FileError : public Error {
  public:
    explicit FileError(int code) : Error(fileErrorText(code)), code_(code) {}
    int code() const { return code_; }

  private:
    int code_;
};

} // namespace platform
