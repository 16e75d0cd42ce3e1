// Undo and redo of the list commands, strictly in reverse order: "přidat", "vymazat položku",
// "vymazat seznam", "načíst seznam" and "načíst ceník". Each step keeps the rows its command
// removed and the rows it brought, with their keys, so that undo and redo act on exactly those
// rows, also on a list that other workstations change meanwhile.
#pragma once

#include "printlist/store.h"

#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace printlist {

// What one undo or redo did, for the window to say.
struct UndoOutcome {
    QString action;           // the command's name, e.g. "vymazat seznam"
    int labels = 0;           // the labels it brought or removed
    int changedElsewhere = 0; // of those, how many another workstation had changed meanwhile
};

class ListUndo {
  public:
    // Far more than a user goes back; each step of a cleared list holds its rows.
    static constexpr int kMaxSteps = 20;

    // The table as it is now, each row with its key: taken right before such a command.
    static std::vector<KeyedRow> snapshot(Store& store);

    // After the command ran and reloaded the list view: the rows of `before` that are gone and
    // the rows of the view that are new make the step; with `replaced` (an import) every row of
    // `before` went and every row of the view is new, whatever its key. A command that changed
    // nothing leaves the steps as they were; any other clears what could be redone.
    void commandDone(const Store& store, const std::vector<KeyedRow>& before, bool replaced,
                     const QString& action = QString());

    bool available() const { return !done_.empty(); }
    bool redoAvailable() const { return !undone_.empty(); }

    // Takes the last step back: its new rows go, its removed rows return under their keys, and
    // the list view is read again. Rows another workstation removed meanwhile are counted, not
    // touched. Throws DatabaseError (the step is then kept, to be tried again). Nothing happens,
    // and nothing is returned, when there is nothing to undo.
    std::optional<UndoOutcome> undo(Store& store);
    // Does the last step undone again, the same way round.
    std::optional<UndoOutcome> redo(Store& store);

  private:
    struct Step {
        QString action;
        std::vector<KeyedRow> removed;
        std::vector<KeyedRow> added;
        // Commands that bring rows are named by the rows they brought, the others by the rows
        // they removed.
        int labels() const { return int(added.empty() ? removed.size() : added.size()); }
    };
    // Removes the rows `drop` that are still there as they were, puts `put` back; the outcome
    // counts the rows of `drop` that were not.
    static UndoOutcome apply(Store& store, const Step& step, const std::vector<KeyedRow>& drop,
                             const std::vector<KeyedRow>& put);

    std::deque<Step> done_;
    std::vector<Step> undone_;
};

} // namespace printlist
