#include "ui/closeonsignal.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler only writes a byte; the window closes from the event loop.
int wakeFds[2] = {-1, -1};
volatile std::sig_atomic_t pending = 0;
struct sigaction previous[2];
constexpr int kSignals[2] = {SIGTERM, SIGHUP};

void onSignal(int sig) {
    if (pending != 0) {
        // The close did not come: the user's wish to end wins.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    pending = sig;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(wakeFds[1], &byte, 1);
}

} // namespace

CloseOnSignal::CloseOnSignal(QWidget* window) : QObject(window), window_(window) {
    if (wakeFds[0] >= 0 || ::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    pending = 0;
    notifier_ = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &CloseOnSignal::signalled);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) {
        ::sigaction(kSignals[i], &action, &previous[i]);
    }
}

CloseOnSignal::~CloseOnSignal() {
    if (!notifier_) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        ::sigaction(kSignals[i], &previous[i], nullptr);
    }
    delete notifier_;
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}

void CloseOnSignal::signalled() {
    char bytes[16];
    while (::read(wakeFds[0], bytes, sizeof bytes) > 0) {
    }
    // A close that the shutdown refused (the settings could not be written) leaves the window
    // open, as the close button does, and a later signal tries again. Once it closed, an open
    // preview or dialog goes too, so that the program ends.
    if (window_->close()) {
        QApplication::closeAllWindows();
    }
    pending = 0;
}
