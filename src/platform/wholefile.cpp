/*
 * Carries out the two whole-file operations on raw descriptors. readRecordFile reads through a
 * descriptor held by the local Fd guard, so every exit, thrown or returned, closes it.
 * writeFileAtomic resolves the output target and checks write permission, then hands the bytes to
 * PendingFile to write and commit.
 */
#include "platform/wholefile.h"

#include "platform/outputfile.h"
#include "platform/regularfile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Owns one descriptor and closes it when destroyed. release() hands it over and leaves -1, so it
// is never closed twice, and copying is forbidden so there is only one owner.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

[[noreturn]] void throwErrno() {
    // Reads errno itself, so it must be called straight after the failing call, before anything
    // else can overwrite errno.
    throw FileError(fileErrorFromErrno(errno));
}

} // namespace

QByteArray readRecordFile(const QString& path, qint64 size) {
    Fd fd(openRegularFile(path, O_RDWR));
    QByteArray bytes(size, '\0');
    qint64 done = 0;
    while (done < size) {
        // read may return fewer bytes than asked for. The loop resumes at done, and a call cut
        // short by a signal (EINTR) is simply retried.
        const ssize_t n = ::read(fd.get(), bytes.data() + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwErrno();
        }
        if (n == 0) {
            // The file ended before size bytes were read: asking for 100 bytes of a 60-byte file
            // reads 60, then 0, and throws here.
            throw FileError(ReadBeyondEnd);
        }
        done += n;
    }
    return bytes;
}

void writeFileAtomic(const QString& path, const QByteArray& bytes) {
    // A link is written through to its file; a device, FIFO or folder is refused untouched.
    const QString target = outputTarget(path);
    const QByteArray native = QFile::encodeName(target);
    // A missing file passes, since it will be created. An existing one that may not be written
    // fails with errno's error before any temporary file is made.
    if (::access(native.constData(), F_OK) == 0 && ::access(native.constData(), W_OK) != 0) {
        throwErrno();
    }
    PendingFile file(target);
    file.write(bytes);
    file.commit();
}

} // namespace platform
