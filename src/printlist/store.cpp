/*
 * Builds the Czech and English messages of the store's errors, reads a row stream whole into a
 * RowSet, refuses values holding a NUL character, and reloads the list view. Store::reload reads
 * through openRows and drainRows, and only then replaces listView_.
 */
#include "printlist/store.h"

#include "printlist/listfields.h"

#include <vector>

namespace printlist {

// Field numbers start at 0 but the name is taken one place further on in listFieldNames(); out of
// range, the text is the number plus one, so field 9 reads "10".
QString listValueName(int field) {
    return field >= 0 && field < kLabelValueCount ? listFieldNames()[field + 1]
                                                  : QString::number(field + 1);
}

DatabaseBusy::DatabaseBusy()
    : DatabaseError(QStringLiteral("Seznam právě používá jiný program, zkuste to znovu."),
                    Kind::Busy,
                    QStringLiteral("the print list is in use by another program; try again")) {}

DatabaseTimeout::DatabaseTimeout()
    : DatabaseError(QStringLiteral("Server seznamu neodpovídá."), Kind::Timeout,
                    QStringLiteral("the print-list server does not answer")) {}

// Keeps the cause's own message in both languages and adds that the change's fate is unknown.
DatabaseOutcomeUnknown::DatabaseOutcomeUnknown(const DatabaseError& cause)
    : DatabaseError(cause.text() + QStringLiteral("\nZda server změnu uložil, nelze zjistit."),
                    Kind::OutcomeUnknown,
                    cause.english() +
                        QStringLiteral("; cannot tell whether the server saved the change")) {}

// An empty reason means the value held a NUL character; `label` is the line number of the row.
StoreValueRefused::StoreValueRefused(qint64 label, int field, const QString& reason)
    : DatabaseError(reason.isEmpty() ? QStringLiteral("řádek %1: hodnota %2 obsahuje znak NUL")
                                           .arg(label)
                                           .arg(listValueName(field))
                                     : QStringLiteral("řádek %1: hodnota %2: %3")
                                           .arg(label)
                                           .arg(listValueName(field), reason),
                    Kind::Failed,
                    QStringLiteral("label %1: value %2: %3")
                        .arg(label)
                        .arg(listValueName(field),
                             reason.isEmpty() ? QStringLiteral("holds a NUL character") : reason)),
      label_(label), field_(field), reason_(reason) {}

RowSet drainRows(RowStream& stream) {
    std::vector<QStringList> rows;
    std::vector<qint64> keys;
    QStringList row;
    while (stream.next(row)) {
        rows.push_back(std::move(row));
        // Resets the moved-from list before the next read fills it.
        row = QStringList();
        // Keys are collected only when the stream gives one, so `keys` may be shorter than `rows`.
        if (const std::optional<qint64> key = stream.key()) {
            keys.push_back(*key);
        }
    }
    RowSet set(stream.fieldNames(), std::move(rows), std::move(keys));
    set.first();
    return set;
}

void refuseNul(const QStringList& values, qint64 line) {
    for (int i = 0; i < values.size(); ++i) {
        if (!values[i].contains(QChar(0))) {
            continue;
        }
        if (line > 0) {
            throw StoreValueRefused(line, i, QString());
        }
        throw DatabaseError(
            QStringLiteral("Hodnota %1 obsahuje znak NUL, seznam ji nemůže uložit.")
                .arg(listValueName(i)),
            DatabaseError::Kind::Failed,
            QStringLiteral("value %1 holds a NUL character, which the list cannot store")
                .arg(listValueName(i)));
    }
}

void Store::reload() {
    // Read whole before the view changes: a failure leaves the view as it was.
    RowSet view = drainRows(*openRows());
    listView_ = std::move(view);
}

} // namespace printlist
