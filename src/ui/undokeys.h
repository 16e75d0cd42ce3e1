// Ctrl+Z and Ctrl+Y in the main window, wherever the focus is. An edit field keeps its own
// undo for what was typed into it since the last list command; any other Ctrl+Z or Ctrl+Y goes
// to the list, so a list command can be taken back even when the focus has landed in a field.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

class UndoKeys : public QObject {
    Q_OBJECT
  public:
    UndoKeys(QWidget* window, std::function<void()> undo, std::function<void()> redo);

    // After a list command: what was typed before it is no longer the fields' to take back.
    void listCommandDone();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
};
