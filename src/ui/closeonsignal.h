// SIGTERM and SIGHUP (a logout, a session manager, `kill`) close the main window as its close
// button does, so the settings and fonts are written; a second such signal before that is done
// ends the program at once. One window at a time; the previous handlers return with it.
#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

class CloseOnSignal : public QObject {
    Q_OBJECT
  public:
    explicit CloseOnSignal(QWidget* window);
    ~CloseOnSignal() override;

  private:
    void signalled();

    QWidget* window_;
    QSocketNotifier* notifier_ = nullptr;
};
