/*
 * Turns SIGINT, SIGTERM and SIGHUP into state the run polls through received() and exitCode(); the
 * handler touches only a sig_atomic_t, a volatile pointer and a fixed byte buffer. While
 * exitAtOnce has set a line, every signal writes it and exits. Otherwise the first signal is only
 * recorded, and a later one removes the file set by setPendingFile and exits.
 */
#include "batch/interrupt.h"

#include <QFile>

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace batch::interrupt {
namespace {

volatile std::sig_atomic_t receivedSignal = 0;
// Written only outside the handler, while the handlers cannot see it half-written: the first
// byte is set last and cleared first.
char pendingFile[4096];
const char* volatile exitLine = nullptr;

void onSignal(int sig) {
    if (const char* line = exitLine) {
        (void)!::write(STDERR_FILENO, line, std::strlen(line));
        ::_exit(128 + sig);
    }
    if (receivedSignal == 0) {
        receivedSignal = sig;
        return;
    }
    if (pendingFile[0] != '\0') {
        ::unlink(pendingFile);
    }
    ::_exit(128 + sig);
}

} // namespace

void install() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(sig, &action, nullptr);
    }
}

int received() {
    return receivedSignal;
}

int exitCode() {
    return receivedSignal == 0 ? 0 : 128 + receivedSignal;
}

void exitAtOnce(const char* line) {
    exitLine = line;
}

void clearExitAtOnce() {
    exitLine = nullptr;
}

void setPendingFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    pendingFile[0] = '\0';
    if (native.isEmpty() || native.size() >= qsizetype(sizeof pendingFile)) {
        return;
    }
    // The copy takes the bytes after the first plus QByteArray's closing terminator, so the name
    // is complete before its first byte makes it visible to the handler.
    std::memcpy(pendingFile + 1, native.constData() + 1, size_t(native.size()));
    pendingFile[0] = native[0];
}

void clearPendingFile() {
    pendingFile[0] = '\0';
}

} // namespace batch::interrupt
