// A list command that waits for a stalled server keeps the window painting, and after a moment
// a dialog offers to stop waiting, instead of a window frozen until the command's deadline.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

class ServerWait {
  public:
    // `hold` is called with true when a wait begins and with false when it is over: whatever
    // else talks to the server (the list follower) keeps still meanwhile.
    ServerWait(QWidget* window, std::function<void(bool)> hold);
    ~ServerWait();

    // The store's question, about ten times a second while it waits: whether to give up.
    bool stopAsked();
    // The command is over (also noticed by itself once the questions stop).
    void finished();
    // Whether the dialog is shown.
    QProgressDialog* dialog() const { return dialog_.get(); }

    static constexpr int kDialogAfterMs = 700;

  private:
    QWidget* window_;
    std::function<void(bool)> hold_;
    QElapsedTimer since_; // invalid between waits
    QElapsedTimer lastAsked_;
    QTimer over_;
    std::unique_ptr<QProgressDialog> dialog_;
};
