/*
 * Exercises the list commands against the stores through the ListTest fixture: adding copies of a
 * label, deleting the current row, and clearing the list after a question. After each step the
 * tests compare viewRows with tableRows, the rows the view shows against the rows stored. Rows are
 * first put in by fill, and the view's cursor set by moveTo decides which record a delete touches.
 * The SqliteListTest suite runs on the sqlite store only. It brings in a separate sqlite3 shell, a
 * python3 reader, a lock holder and folder permissions to show how the commands behave when
 * another program shares seznam.db.
 */
#include "support/listfixture.h"
#include "support/lockholder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <unistd.h>

using printlist::LabelEntry;

namespace {

// Four rows in stored column order: code, the code wrapped in asterisks, name and four empty
// values. Tests pick them by index to build the states they expect.
const Rows kFour = {
    {"1", "*1*", "a", "", "", "", ""},
    {"2", "*2*", "b", "", "", "", ""},
    {"3", "*3*", "c", "", "", "", ""},
    {"4", "*4*", "d", "", "", "", ""},
};

} // namespace

TEST_P(ListTest, AddComposesKodsFromCodeAndWholeSpecznak) {
    // Each case gives the code, the mark and the composed value. The whole mark goes on both sides
    // of the code, so "42" with "<=>" gives "<=>42<=>". An empty code stays empty whatever the
    // mark, and an empty mark leaves the code bare.
    struct Case {
        QString kod, specznak, kods;
    } cases[] = {
        {"123456", "*", "*123456*"},
        {"", "*", ""},
        {"123456", "", "123456"},
        {"42", "<=>", "<=>42<=>"},
    };
    for (const Case& c : cases) {
        // Cleared before each case, so the view holds only the row just added and index 0 is that
        // row.
        printlist::clearList(store());
        printlist::addLabels(store(), {c.kod, "název", "", "", "", ""}, c.specznak, 1);
        ASSERT_EQ(viewRows().size(), 1u) << c.kod.toStdString();
        EXPECT_EQ(viewRows()[0], (QStringList{c.kod, c.kods, "název", "", "", "", ""}))
            << c.kod.toStdString() << " / " << c.specznak.toStdString();
    }
}

TEST_P(ListTest, AddAppendsCopiesKeepsBlanksAndMakesFirstRowCurrent) {
    fill({kFour[0], kFour[1]});
    // The cursor is put on row 2 first. The final check then shows that the add leaves the current
    // row at 1 instead of keeping the cursor where it was.
    store().listView().moveTo(2);
    // The values keep their leading and trailing blanks. The expected row shows they are stored
    // unchanged and that the mark wraps the untrimmed code, so " 12 " becomes "* 12 *".
    const LabelEntry entry{" 12 ", "  Mléko ", "19,90 Kč ", " t1", "", "t3  "};
    printlist::addLabels(store(), entry, "*", 3);

    const QStringList added = {" 12 ", "* 12 *", "  Mléko ", "19,90 Kč ", " t1", "", "t3  "};
    // The three copies go after the existing rows, each one identical.
    const Rows expected = {kFour[0], kFour[1], added, added, added};
    EXPECT_EQ(viewRows(), expected);
    EXPECT_EQ(tableRows(), expected);
    EXPECT_EQ(store().listView().currentRow(), 1);
}

TEST_P(ListTest, AddFewerThanOneCopyAddsNothing) {
    fill({kFour[0]});
    // Both a zero and a negative count are tried, and the table must keep its one row after each.
    for (int copies : {0, -5}) {
        printlist::addLabels(store(), {"9", "", "", "", "", ""}, "*", copies);
        EXPECT_EQ(tableRows(), Rows{kFour[0]});
    }
}

TEST_P(ListTest, AddStoresQuotesAndColonsExactly) {
    const LabelEntry entry{"O'Brien", "say \"hi\"", ":cena",
                           "\"a:b\"", "`x:y`",      "';drop table seznam;--"};
    // With a single quote as the mark, the composed value is the code with a quote on both sides.
    // Quotes, backquotes, colons and semicolons must reach the table unchanged in both copies.
    printlist::addLabels(store(), entry, "'", 2);
    const QStringList row = {"O'Brien",
                             "'O'Brien'",
                             "say \"hi\"",
                             ":cena",
                             "\"a:b\"",
                             "`x:y`",
                             "';drop table seznam;--"};
    EXPECT_EQ(tableRows(), (Rows{row, row}));
}

TEST_P(ListTest, RefusedCopyReloadsViewBeforeReporting) {
    // The third insert is refused; the copies go in one transaction, so none stays.
    refuseThirdRow();
    try {
        // Five copies are asked for and the fixture refuses the third. The call must throw, and
        // the checks after it show the first two inserts did not stay.
        printlist::addLabels(store(), {"1", "", "", "", "", ""}, "*", 5);
        FAIL() << "the refused insert must be reported";
    } catch (const printlist::DatabaseError& e) {
        // The store's refusal text is passed on in the error, and only a part of it is checked.
        EXPECT_TRUE(e.text().contains("plno")) << e.text().toStdString();
    }
    // The view must be reloaded after the failure: it must equal the empty table and not show the
    // two rows inserted before the refusal.
    EXPECT_EQ(viewRows().size(), 0u);
    EXPECT_EQ(viewRows(), tableRows());
}

TEST_P(ListTest, AValueHoldingNulIsRefusedAndNothingIsAdded) {
    fill({kFour[0]});
    // A NUL in the middle of the fifth entry value; the expected message names that column text2.
    const QString nul = QString("a") + QChar(0) + "b";
    try {
        printlist::addLabels(store(), {"9", "", "", "", nul, ""}, "*", 3);
        FAIL() << "a NUL cannot be stored alike on both stores";
    } catch (const printlist::DatabaseError& e) {
        EXPECT_EQ(e.text(), "Hodnota text2 obsahuje znak NUL, seznam ji nemůže uložit.");
    }
    // Although three copies were asked for, only the earlier row is in the table, so none of the
    // copies was stored.
    EXPECT_EQ(tableRows(), (Rows{kFour[0]}));
    EXPECT_EQ(viewRows(), tableRows());
}

TEST_P(ListTest, DeleteTakesTheRecordByItsKeyWhereverTheKeyColumnStands) {
    // Rebuilds the table with the key column last, so the delete has to find the key by name and
    // not by column position.
    recreateWithKeyLast();
    // Codes that are no numbers: read as a key, a code would name no record.
    for (const char* code : {"a", "b", "c"}) {
        printlist::addLabels(store(), {code, "", "", "", "", ""}, "*", 1);
    }
    // Collects the kod value of each view row, looked up by field name because the key-last layout
    // moves the columns.
    auto codes = [&] {
        QStringList out;
        const printlist::RowSet& view = store().listView();
        for (int r = 0; r < view.rowCount(); ++r) {
            out << view.at(r, view.fieldIndex("kod"));
        }
        return out;
    };
    ASSERT_EQ(codes(), QStringList({"a", "b", "c"}));
    // moveTo counts from 1, so this deletes "a". After that, row 2 of the remaining "b" and "c" is
    // "c".
    store().listView().moveTo(1);
    printlist::deleteCurrentLabel(store());
    EXPECT_EQ(codes(), QStringList({"b", "c"}));
    store().listView().moveTo(2);
    printlist::deleteCurrentLabel(store());
    EXPECT_EQ(codes(), QStringList({"b"}));
}

TEST_P(ListTest, ClearAsksAndOnlyYesClears) {
    fill(kFour);
    // With No as the answer, both table and view must stay as filled, and exactly one question
    // must have been shown.
    prompts::setNextAnswer(prompts::Answer::No);
    EXPECT_FALSE(printlist::askAndClearList(store()));
    EXPECT_EQ(tableRows(), kFour);
    EXPECT_EQ(viewRows(), kFour);

    ASSERT_EQ(prompts::shownMessages().size(), 1u);
    const prompts::Message& box = prompts::shownMessages()[0];
    EXPECT_EQ(box.title, "potvrzení smázání seznamu");
    EXPECT_EQ(box.text, "Opravdu vymazat seznam položek k tisku ?");
    EXPECT_EQ(box.icon, prompts::Icon::Question);
    EXPECT_EQ(box.buttons, prompts::Buttons::YesNo);

    prompts::setNextAnswer(prompts::Answer::Yes);
    // With Yes, the table empties and the view's rowCount drops to 0.
    EXPECT_TRUE(printlist::askAndClearList(store()));
    EXPECT_TRUE(tableRows().empty());
    EXPECT_EQ(store().listView().rowCount(), 0);

    // An empty list is still asked about, and stays empty.
    prompts::setNextAnswer(prompts::Answer::Yes);
    EXPECT_TRUE(printlist::askAndClearList(store()));
    // Three messages in all: each call asks once, whatever the answer and even on an empty list.
    EXPECT_EQ(prompts::shownMessages().size(), 3u);
    EXPECT_TRUE(tableRows().empty());
    // An empty view reports current row 0.
    EXPECT_EQ(store().listView().currentRow(), 0);
}

TEST_P(ListTest, DeleteRemovesTheCurrentRowOnly) {
    // Each case gives the rows before, the 1-based row the cursor is put on, and the rows expected
    // after. Together they cover the middle, last and first rows and a single-row list.
    struct Case {
        Rows before;
        int current;
        Rows after;
    } cases[] = {
        {kFour, 3, {kFour[0], kFour[1], kFour[3]}},
        {kFour, 4, {kFour[0], kFour[1], kFour[2]}},
        {kFour, 1, {kFour[1], kFour[2], kFour[3]}},
        {{kFour[2]}, 1, {}},
    };
    for (const Case& c : cases) {
        printlist::clearList(store());
        fill(c.before);
        store().listView().moveTo(c.current);
        printlist::deleteCurrentLabel(store());
        EXPECT_EQ(tableRows(), c.after) << "row " << c.current;
        EXPECT_EQ(viewRows(), c.after) << "row " << c.current;
        // After a delete the current row is 1 when rows remain and 0 when the list is empty,
        // wherever the cursor had stood.
        EXPECT_EQ(store().listView().currentRow(), c.after.empty() ? 0 : 1);
    }
    // No case shows a message: deleting does not ask.
    EXPECT_TRUE(prompts::shownMessages().empty());
}

TEST_P(ListTest, DeleteFollowsRowidsAfterEarlierDeletes) {
    // Rowids have a gap after the middle row goes; row 3 of the view must still map right.
    fill({kFour[0], kFour[1], kFour[2]});
    store().listView().moveTo(2);
    printlist::deleteCurrentLabel(store());
    // View row 3 is now the newly added "4". Deleting it must leave "1" and "3", so a view
    // position must map to the record it shows.
    printlist::addLabels(store(), {"4", "d", "", "", "", ""}, "*", 1);
    EXPECT_EQ(viewRows(), (Rows{kFour[0], kFour[2], kFour[3]}));
    store().listView().moveTo(3);
    printlist::deleteCurrentLabel(store());
    EXPECT_EQ(tableRows(), (Rows{kFour[0], kFour[2]}));
}

TEST_P(ListTest, DeleteOnEmptyListDoesNothing) {
    // Deleting with no row must neither throw nor ask.
    EXPECT_NO_THROW(printlist::deleteCurrentLabel(store()));
    EXPECT_TRUE(tableRows().empty());
    EXPECT_TRUE(prompts::shownMessages().empty());
}

DRAVELIN_BOTH_STORES(ListTest);

// What only seznam.db meets: another program's sqlite3 on the same file.
class SqliteListTest : public ListTest {};
// Instantiated with the sqlite store only and named through storeName.
INSTANTIATE_TEST_SUITE_P(Stores, SqliteListTest, ::testing::Values(StoreKind::Sqlite), storeName);

namespace {

// Runs one statement in a separate sqlite3 shell process, as another instance would.
void otherProgram(const QString& db, const QString& sql) {
    // QProcess::execute runs the sqlite3 shell and waits for it to end. Any nonzero result,
    // including a failure to start, fails the test.
    ASSERT_EQ(QProcess::execute("sqlite3", {db, sql}), 0) << sql.toStdString();
}

} // namespace

TEST_P(SqliteListTest, DeleteRemovesTheRecordShownEvenAfterAnotherProgramDeleted) {
    // Five rows, so the view shows R1 to R5. The outside delete then shifts the records in the
    // table while the view keeps its old rows.
    const Rows five = {kFour[0], kFour[1], kFour[2], kFour[3], {"5", "*5*", "e", "", "", "", ""}};
    fill(five);
    // Another instance removes R1 while this view still shows R1..R5.
    otherProgram(dir.file("seznam.db"), "delete from seznam where kod='1'");
    store().listView().moveTo(3);
    // Row 3 of the stale view still shows code 3, although the table's third record now holds code
    // 4. The delete must remove code 3, the record that is shown.
    ASSERT_EQ(store().listView().field("kod"), "3");
    printlist::deleteCurrentLabel(store());
    // Codes 2, 4 and 5 remain, and the view has reloaded to match them.
    EXPECT_EQ(tableRows(), (Rows{five[1], five[3], five[4]}));
    EXPECT_EQ(viewRows(), tableRows());

    // The record under the cursor is gone already: nothing else goes, the view catches up.
    otherProgram(dir.file("seznam.db"), "delete from seznam where kod='4'");
    store().listView().moveTo(2);
    // After the reload, view row 2 shows code 4, which the other program has just deleted. The
    // delete finds no record, removes nothing else, and the view reloads to codes 2 and 5.
    ASSERT_EQ(store().listView().field("kod"), "4");
    printlist::deleteCurrentLabel(store());
    EXPECT_EQ(tableRows(), (Rows{five[1], five[4]}));
    EXPECT_EQ(viewRows(), tableRows());
}

TEST_P(SqliteListTest, ABriefLockIsWaitedForALongOneLeavesTheListAsItWas) {
    fill({kFour[0]});
    {
        // Released after 1 s: the add waits for it and goes through.
        LockHolder lock(dir.file("seznam.db"), 1);
        QElapsedTimer t;
        t.start();
        printlist::addLabels(store(), {"2", "b", "", "", "", ""}, "*", 2);
        // At least 500 ms shows the add waited on the lock. Under kBusyTimeoutMs shows it finished
        // before running out the timeout.
        EXPECT_GE(t.elapsed(), 500);
        EXPECT_LT(t.elapsed(), printlist::kBusyTimeoutMs);
    }
    // The two copies of row 2 were added after the lock was released.
    EXPECT_EQ(tableRows(), (Rows{kFour[0], kFour[1], kFour[1]}));
    {
        // Held for 10 s: the add gives up after the busy timeout with its own text.
        LockHolder lock(dir.file("seznam.db"), 10);
        QElapsedTimer t;
        t.start();
        try {
            printlist::addLabels(store(), {"3", "c", "", "", "", ""}, "*", 1);
            ADD_FAILURE() << "no error under a held lock";
        } catch (const printlist::DatabaseBusy& e) {
            EXPECT_EQ(e.text(), "Seznam právě používá jiný program, zkuste to znovu.");
        }
        // The elapsed time must lie near the busy timeout: no more than 100 ms short of it and
        // less than two seconds over.
        EXPECT_GE(t.elapsed(), printlist::kBusyTimeoutMs - 100);
        EXPECT_LT(t.elapsed(), printlist::kBusyTimeoutMs + 2000);
        // The view still shows the three earlier rows.
        EXPECT_EQ(viewRows(), (Rows{kFour[0], kFour[1], kFour[1]}));
    }
    EXPECT_EQ(tableRows(), (Rows{kFour[0], kFour[1], kFour[1]}));
}

TEST_P(SqliteListTest, AnAddThatMeetsALockPartWayIsAllOrNothingAndTheViewShowsTheTable) {
    const QString db = dir.file("seznam.db");
    fill({kFour[0]});
    // Each insert takes a moment, so the add is well under way when the other program comes.
    otherProgram(db, "create trigger slow after insert on seznam begin select count(*) from "
                     "(with recursive c(x) as (select 1 union all select x + 1 from c where x < "
                     "10000) select x from c); end");
    // A row the view does not show yet: the reload after the add must bring it.
    otherProgram(db, "insert into seznam (kod, kods, nazev) values ('2', '*2*', 'b')");

    // Another program opens a read as soon as it sees the add's first rows, and keeps it
    // open for 8 s: no write can be committed meanwhile.
    QProcess reader;
    // The reader polls the row count every half millisecond and ignores errors while the table is
    // locked. Once the count exceeds the two rows there before the add, it holds a read
    // transaction open for 8 seconds.
    reader.start("python3", {"-c", R"(
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], timeout=0, isolation_level=None)
while True:
    try:
        if db.execute("select count(*) from seznam").fetchone()[0] > 2:
            break
    except sqlite3.OperationalError:
        pass
    time.sleep(0.0005)
db.execute("begin")
db.execute("select count(*) from seznam").fetchone()
time.sleep(8)
)",
                             db});
    ASSERT_TRUE(reader.waitForStarted());

    QElapsedTimer t;
    t.start();
    bool failed = false;
    try {
        // 999 copies on top of the two rows make 1001. A DatabaseBusy only sets failed, since the
        // test accepts either outcome.
        printlist::addLabels(store(), {"3", "c", "", "", "", ""}, "*", 999);
    } catch (const printlist::DatabaseBusy& e) {
        failed = true;
        EXPECT_EQ(e.text(), "Seznam právě používá jiný program, zkuste to znovu.");
    }
    const qint64 took = t.elapsed();
    // The table is read before the reader is killed, so it shows what the add left while the read
    // was still held.
    const Rows table = tableRows();
    reader.kill();
    reader.waitForFinished();

    // All or nothing, and the message says which.
    EXPECT_EQ(table.size(), failed ? 2u : 1001u) << "the add took " << took << " ms";
    EXPECT_EQ(viewRows(), table);
}

TEST_P(SqliteListTest, AFolderNobodyMayWriteToIsNamedInCzech) {
    fill({kFour[0]});
    // absolutePath gives the folder that holds seznam.db.
    const QString folder = QFileInfo(dir.file("seznam.db")).absolutePath();
    // The file stays writable; only the folder, where the engine keeps its journal, is not.
    ASSERT_TRUE(QFile::setPermissions(
        dir.file("seznam.db"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                   QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup));
    // The folder keeps read and execute for everyone but gets no write bit.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther |
                                                  QFile::ReadGroup | QFile::ExeGroup));
    // Runs at scope end even after a failed ASSERT. If the test started as root, it first takes
    // the superuser id back, and only then gives the owner write access to the folder again.
    struct Restore {
        QString folder;
        bool root = ::geteuid() == 0;
        ~Restore() {
            if (root) {
                EXPECT_EQ(::seteuid(0), 0);
            }
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    } restore{folder};
    // The superuser writes anywhere: the command runs as an ordinary user.
    if (restore.root) {
        // Switches to a non-zero effective user id, under which the folder's missing write bits
        // apply.
        ASSERT_EQ(::seteuid(65534), 0);
    }
    // A fresh SqliteStore on the same file, opened under the switched user id instead of the
    // fixture's store.
    printlist::SqliteStore store(dir.file("seznam.db"));
    store.open();
    try {
        printlist::addLabels(store, {"2", "b", "", "", "", ""}, "*", 1);
        FAIL() << "nothing can be written in that folder";
    } catch (const printlist::DatabaseError& e) {
        // The message shows the folder with the platform's native separators.
        EXPECT_EQ(e.text(), "Seznam nelze změnit: do složky " + QDir::toNativeSeparators(folder) +
                                " nelze zapisovat. Program si v ní při každé změně seznamu "
                                "zakládá pomocný soubor; povolte zápis do této složky.");
    }
    // The store's view still shows the one row from fill.
    EXPECT_EQ(store.listView().rowCount(), 1);
}
