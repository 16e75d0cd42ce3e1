/*
 * Keeps an undo and redo history of list commands as steps of rows removed and added, matched by
 * rowid. A caller takes snapshot() before a command and passes it to commandDone() afterwards.
 * That call compares it with the store's list view, pushes the step, keeps at most kMaxSteps and
 * clears the redo history. undo() drops a step's added rows and puts back its removed ones; redo()
 * does the reverse. Both go through Store::restoreRows and move the step between the two stacks.
 */
#include "printlist/listundo.h"

#include <unordered_map>
#include <unordered_set>

namespace printlist {
namespace {

// Rows without a key are skipped; each kept row carries the fields after the first.
std::vector<KeyedRow> viewRows(const RowSet& view) {
    std::vector<KeyedRow> rows;
    rows.reserve(size_t(view.rowCount()));
    for (int r = 0; r < view.rowCount(); ++r) {
        if (const std::optional<qint64> key = view.keyAt(r)) {
            QStringList values;
            for (int i = 1; i < view.fieldCount(); ++i) {
                values.append(view.at(r, i));
            }
            rows.push_back({*key, values});
        }
    }
    return rows;
}

} // namespace

std::vector<KeyedRow> ListUndo::snapshot(Store& store) {
    return viewRows(drainRows(*store.openRows()));
}

void ListUndo::commandDone(const Store& store, const std::vector<KeyedRow>& before, bool replaced,
                           const QString& action) {
    std::vector<KeyedRow> now = viewRows(store.listView());
    Step step{action, {}, {}};
    if (replaced) {
        // seznam.db may even have given the new rows the old keys, so the keys alone cannot tell
        // them apart.
        step.removed = before;
        step.added = std::move(now);
    } else {
        // Here rows match by key alone, so a row edited under the same key records nothing.
        std::unordered_set<qint64> keysNow;
        for (const KeyedRow& row : now) {
            keysNow.insert(row.key);
        }
        std::unordered_set<qint64> keysBefore;
        for (const KeyedRow& row : before) {
            keysBefore.insert(row.key);
            if (!keysNow.contains(row.key)) {
                step.removed.push_back(row);
            }
        }
        for (KeyedRow& row : now) {
            if (!keysBefore.contains(row.key)) {
                step.added.push_back(std::move(row));
            }
        }
    }
    // A command that changed no keys leaves both stacks, redo included, as they were.
    if (step.removed.empty() && step.added.empty()) {
        return;
    }
    done_.push_back(std::move(step));
    while (done_.size() > size_t(kMaxSteps)) {
        done_.pop_front();
    }
    undone_.clear();
}

UndoOutcome ListUndo::apply(Store& store, const Step& step, const std::vector<KeyedRow>& drop,
                            const std::vector<KeyedRow>& put) {
    // Only rows still there as this workstation left them go; another workstation may have
    // removed some meanwhile.
    std::unordered_map<qint64, QStringList> current;
    for (KeyedRow& row : snapshot(store)) {
        current.emplace(row.key, std::move(row.values));
    }
    UndoOutcome outcome{step.action, step.labels(), 0};
    std::vector<qint64> keys;
    keys.reserve(drop.size());
    for (const KeyedRow& row : drop) {
        const auto it = current.find(row.key);
        // A row whose key is gone or whose values differ stays as it is and is only counted. Rows
        // to put back are restored in any case.
        if (it != current.end() && it->second == row.values) {
            keys.push_back(row.key);
        } else {
            ++outcome.changedElsewhere;
        }
    }
    try {
        store.restoreRows(keys, put);
    } catch (...) {
        try {
            store.reload();
        } catch (...) {
            // The restore's own error is the one to report.
        }
        throw;
    }
    store.reload();
    return outcome;
}

std::optional<UndoOutcome> ListUndo::undo(Store& store) {
    if (done_.empty()) {
        return std::nullopt;
    }
    const Step& step = done_.back();
    // The step moves to the redo stack only after apply() returns, so a throw leaves it on the
    // done stack.
    UndoOutcome outcome = apply(store, step, step.added, step.removed);
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return outcome;
}

std::optional<UndoOutcome> ListUndo::redo(Store& store) {
    if (undone_.empty()) {
        return std::nullopt;
    }
    const Step& step = undone_.back();
    UndoOutcome outcome = apply(store, step, step.removed, step.added);
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return outcome;
}

} // namespace printlist
