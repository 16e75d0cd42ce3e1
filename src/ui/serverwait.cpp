#include "ui/serverwait.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {

// The store asks every 0.1 s while it waits; longer silence means the wait is over.
constexpr int kOverAfterMs = 400;

} // namespace

ServerWait::ServerWait(QWidget* window, std::function<void(bool)> hold)
    : window_(window), hold_(std::move(hold)) {
    over_.setInterval(kOverAfterMs / 2);
    QObject::connect(&over_, &QTimer::timeout, [this] {
        if (lastAsked_.isValid() && lastAsked_.elapsed() > kOverAfterMs) {
            finished();
        }
    });
}

ServerWait::~ServerWait() = default;

bool ServerWait::stopAsked() {
    if (!since_.isValid()) {
        since_.start();
        hold_(true);
        over_.start();
    }
    lastAsked_.start();
    if (!dialog_ && since_.elapsed() >= kDialogAfterMs) {
        dialog_ =
            std::make_unique<QProgressDialog>(QStringLiteral("Čekám na odpověď serveru seznamu…"),
                                              QStringLiteral("Přestat čekat"), 0, 0, window_);
        dialog_->setWindowTitle(QStringLiteral("server seznamu"));
        // The window stays as it is until the command ends; only the dialog takes input.
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        dialog_->show();
    }
    // Painting goes on; sockets wait, so nothing else talks to the server in the middle of the
    // command, and before the dialog nothing the user does reaches the window.
    QCoreApplication::processEvents(dialog_ ? QEventLoop::ExcludeSocketNotifiers
                                            : QEventLoop::ExcludeUserInputEvents |
                                                  QEventLoop::ExcludeSocketNotifiers);
    return dialog_ && dialog_->wasCanceled();
}

void ServerWait::finished() {
    over_.stop();
    lastAsked_.invalidate();
    dialog_.reset();
    if (since_.isValid()) {
        since_.invalidate();
        hold_(false);
    }
}
