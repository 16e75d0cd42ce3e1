#include "ui/undokeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

bool isRedo(const QKeyEvent* key) {
    return key->matches(QKeySequence::Redo) ||
           (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier);
}

// The edit field behind a focus widget: itself, or the text field of a spin box.
QLineEdit* editOf(QObject* o) {
    if (auto* edit = qobject_cast<QLineEdit*>(o)) {
        return edit;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(o)) {
        return spin->findChild<QLineEdit*>();
    }
    return nullptr;
}

} // namespace

UndoKeys::UndoKeys(QWidget* window, std::function<void()> undo, std::function<void()> redo)
    : QObject(window), window_(window) {
    auto* undoAction = new QAction(window);
    undoAction->setShortcut(QKeySequence::Undo);
    undoAction->setShortcutContext(Qt::WindowShortcut);
    window->addAction(undoAction);
    connect(undoAction, &QAction::triggered, this, std::move(undo));
    auto* redoAction = new QAction(window);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y))) {
        redoKeys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
    }
    redoAction->setShortcuts(redoKeys);
    redoAction->setShortcutContext(Qt::WindowShortcut);
    window->addAction(redoAction);
    connect(redoAction, &QAction::triggered, this, std::move(redo));
    qApp->installEventFilter(this);
}

void UndoKeys::listCommandDone() {
    // Setting a field's own text again empties its undo history and changes nothing else that
    // the user sees once the cursor and selection are put back.
    for (QLineEdit* edit : window_->findChildren<QLineEdit*>()) {
        if (!edit->isUndoAvailable() && !edit->isRedoAvailable()) {
            continue;
        }
        const int cursor = edit->cursorPosition();
        const int selStart = edit->selectionStart();
        const int selLength = edit->selectedText().size();
        const QSignalBlocker quiet(edit);
        edit->setText(edit->text());
        if (selStart >= 0) {
            edit->setSelection(selStart, selLength);
        }
        edit->setCursorPosition(cursor);
    }
}

bool UndoKeys::eventFilter(QObject* watched, QEvent* event) {
    // A field claims Ctrl+Z before any shortcut sees it; it keeps the key only while it has
    // typing of its own to take back.
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool undo = key->matches(QKeySequence::Undo);
    const bool redo = !undo && isRedo(key);
    if (!undo && !redo) {
        return false;
    }
    if (QLineEdit* edit = editOf(watched)) {
        if (!edit->isReadOnly() && (undo ? edit->isUndoAvailable() : edit->isRedoAvailable())) {
            return false;
        }
    }
    // Left unclaimed, the key goes to the window's own shortcut.
    event->ignore();
    return true;
}
