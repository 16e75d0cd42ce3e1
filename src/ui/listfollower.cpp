/*
 * Watches the store's change socket through a single QSocketNotifier and reports each readable
 * notice as noticeArrived. When that socket is gone after it had been followed, it reconnects in
 * steps through the store's reconnectStep(). Each step either waits on the socket the store names,
 * bounded by attemptLimit_, or finds the connection made; then follow() watches the change socket
 * again and reconnected is emitted. A failed step waits in pause_ before the next, doubling from
 * 1000 ms after the first failure up to 30000 ms. hold() disables the notifier and makes each step
 * put itself off.
 */
#include "ui/listfollower.h"

#include <QSocketNotifier>
#include <algorithm>

ListFollower::ListFollower(std::function<printlist::Store&()> store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {
    pause_.setSingleShot(true);
    attemptLimit_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, &ListFollower::step);
    connect(&attemptLimit_, &QTimer::timeout, this, &ListFollower::step);
}

void ListFollower::follow() {
    const int socket = store_().changeSocket();
    if (socket < 0) {
        if (reconnecting_) {
            return; // the attempt under way goes on
        }
        unwatch();
        // A store that never had a connection (or sends no notices) has none to make again.
        if (following_) {
            startReconnecting();
        }
        return;
    }
    if (reconnecting_) {
        // A command made the connection meanwhile.
        reconnecting_ = false;
        pause_.stop();
        attemptLimit_.stop();
        unwatch();
    }
    following_ = true;
    // The same socket already watched for reading keeps its notifier, so a repeated follow()
    // recreates nothing.
    if (notifier_ && notifier_->socket() == socket && notifier_->type() == QSocketNotifier::Read) {
        return;
    }
    // watch() starts the new notifier disabled while held, so a notice waits until hold(false).
    watch(socket, false, [this] { emit noticeArrived(); });
}

void ListFollower::hold(bool held) {
    held_ = held;
    if (notifier_) {
        notifier_->setEnabled(!held);
    }
}

void ListFollower::watch(int socket, bool forWrite, const std::function<void()>& handler) {
    unwatch();
    notifier_ = new QSocketNotifier(
        socket, forWrite ? QSocketNotifier::Write : QSocketNotifier::Read, this);
    notifier_->setEnabled(!held_);
    connect(notifier_, &QSocketNotifier::activated, this, handler);
}

void ListFollower::unwatch() {
    if (notifier_) {
        // The old notifier may be the one calling us.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
}

void ListFollower::startReconnecting() {
    reconnecting_ = true;
    pauseMs_ = kFirstPauseMs;
    pause_.start(pauseMs_);
}

void ListFollower::step() {
    if (held_) {
        // A held step comes back after 500 ms and leaves pauseMs_ as it was, so holding does not
        // lengthen the backoff.
        pause_.start(kFirstPauseMs);
        return;
    }
    // Either timer or the attempt's socket may have called this; stopping the limit and dropping
    // the notifier makes sure only the step started below can fire next.
    attemptLimit_.stop();
    unwatch();
    printlist::Store::ReconnectWait wait;
    try {
        wait = store_().reconnectStep();
    } catch (const printlist::DatabaseError&) {
        attemptFailed();
        return;
    }
    if (wait.socket >= 0) {
        watch(wait.socket, wait.forWrite, [this] { step(); });
        // A negative wait is clamped to 0, which ends the attempt's wait at once and runs the next
        // step.
        attemptLimit_.start(std::max(wait.ms, 0));
        return;
    }
    reconnecting_ = false;
    pauseMs_ = kFirstPauseMs;
    follow();
    emit reconnected();
}

void ListFollower::attemptFailed() {
    // Example: 500 → 1000 → 2000 → 4000 → 8000 → 16000 → 30000, where 32000 is cut to the limit
    // and stays there.
    pauseMs_ = std::min(pauseMs_ * 2, kLongestPauseMs);
    pause_.start(pauseMs_);
}
