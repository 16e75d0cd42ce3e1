// The print list on a server: what only the shared store does (the table it creates, change
// notices, concurrent workstations, a lost connection). The list commands and list files run
// against it with the seznam.db cases.
#include "printlist/listcommands.h"
#include "printlist/listfile.h"
#include "printlist/pgstore.h"
#include "support/failingproxy.h"
#include "support/pgtest.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>
#include <poll.h>

namespace {

using printlist::PgStore;

QStringList codes(const printlist::RowSet& view) {
    QStringList out;
    for (int r = 0; r < view.rowCount(); ++r) {
        out << view.at(r, 1);
    }
    return out;
}

// Waits up to `ms` for a change notice on `store`, as the window's event loop would see it.
bool noticedWithin(PgStore& store, int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (store.takeChanges()) {
            return true;
        }
        QThread::msleep(10);
    }
    return store.takeChanges();
}

TEST(PgStore, CreatesTheTableOnceWithAKeyTheServerFills) {
    PgTestDatabase db;
    PgStore first(db.conninfo());
    first.open();
    PgStore second(db.conninfo()); // the table is there now
    second.open();
    EXPECT_EQ(first.listView().fieldNames(),
              QStringList({"id", "kod", "kods", "nazev", "cena", "text1", "text2", "text3"}));
    EXPECT_EQ(first.listView().rowCount(), 0);
    EXPECT_EQ(first.listView().currentRow(), 0);
    db.exec("do $$ begin if (select data_type <> 'bigint' or is_identity <> 'YES' or "
            "identity_generation <> 'ALWAYS' from information_schema.columns where table_name = "
            "'seznam' and column_name = 'id') then raise exception 'id is no identity'; end if; "
            "end $$");

    // Keys ascend in the order of adding, also when the two connections take turns.
    printlist::addLabels(first, {"1", "", "", "", "", ""}, "*", 2);
    printlist::addLabels(second, {"2", "", "", "", "", ""}, "*", 1);
    printlist::addLabels(first, {"3", "", "", "", "", ""}, "*", 1);
    first.reload();
    EXPECT_EQ(codes(first.listView()), QStringList({"1", "1", "2", "3"}));
    // A null written by someone else reads as the empty text.
    db.exec("insert into seznam (kod) values ('4')");
    first.reload();
    EXPECT_EQ(first.listView().at(4, 2), "");
}

TEST(PgStore, ServerThatCannotBeReachedGivesItsOwnMessage) {
    PgStore store("host=/nonexistent-dravelin port=1 user=nobody connect_timeout=2");
    try {
        store.open();
        FAIL() << "no server answers there";
    } catch (const printlist::DatabaseError& e) {
        EXPECT_TRUE(e.text().contains("/nonexistent-dravelin")) << e.text().toStdString();
    }
}

TEST(PgStore, PasswordsNeverShowInMessages) {
    EXPECT_EQ(PgStore::shownConninfo("host=sklad password=tajne dbname=stitky"),
              "host=sklad password=*** dbname=stitky");
    EXPECT_EQ(PgStore::shownConninfo("host=sklad password = 'ta jne' user=x"),
              "host=sklad password=*** user=x");
    EXPECT_EQ(PgStore::shownConninfo("postgresql://prodejna:tajne@sklad/stitky"),
              "postgresql://prodejna:***@sklad/stitky");
}

TEST(PgStore, OtherWorkstationsChangesAreNoticedOwnAreNot) {
    PgTestDatabase db;
    PgStore a(db.conninfo());
    PgStore b(db.conninfo());
    a.open();
    b.open();
    ASSERT_GE(b.changeSocket(), 0);

    printlist::addLabels(a, {"x", "", "", "", "", ""}, "*", 3);
    EXPECT_TRUE(noticedWithin(b, 1000));
    EXPECT_FALSE(a.takeChanges());
    b.reload();
    EXPECT_EQ(b.listView().rowCount(), 3);

    // Deleting and clearing are announced too; a refused change is not.
    b.listView().moveTo(2);
    printlist::deleteCurrentLabel(b);
    EXPECT_TRUE(noticedWithin(a, 1000));
    printlist::clearList(a);
    EXPECT_TRUE(noticedWithin(b, 1000));
    db.exec("alter table seznam add constraint kratke check (length(kod) < 5)");
    EXPECT_THROW(printlist::addLabels(a, {"dlouhy", "", "", "", "", ""}, "*", 2),
                 printlist::DatabaseError);
    EXPECT_FALSE(noticedWithin(b, 300));
}

TEST(PgStore, DeleteTakesTheRecordTheViewShowsEvenAfterOthersChangedTheList) {
    PgTestDatabase db;
    PgStore a(db.conninfo());
    PgStore b(db.conninfo());
    a.open();
    b.open();
    for (const char* code : {"a", "b", "c"}) {
        printlist::addLabels(a, {code, "", "", "", "", ""}, "*", 1);
    }
    b.reload();
    b.listView().moveTo(2); // "b" as b's grid shows it
    // Meanwhile "a" goes on the other workstation: row 2 of the table is now "c".
    a.listView().moveTo(1);
    printlist::deleteCurrentLabel(a);
    printlist::deleteCurrentLabel(b);
    EXPECT_EQ(codes(b.listView()), QStringList({"c"}));
}

TEST(PgStore, TwoWorkstationsAdding500EachLoseAndDoubleNothing) {
    PgTestDatabase db;
    QProcess first;
    QProcess second;
    first.start(DRAVELIN_ADDLABELS_EXE, {db.conninfo(), "A", "500"});
    second.start(DRAVELIN_ADDLABELS_EXE, {db.conninfo(), "B", "500"});
    ASSERT_TRUE(first.waitForFinished(300000));
    ASSERT_TRUE(second.waitForFinished(300000));
    ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    PgStore store(db.conninfo());
    store.open();
    const QStringList all = codes(store.listView());
    ASSERT_EQ(all.size(), 1000);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 1000);
    // Each workstation's labels in the order it added them.
    for (const QString tag : {"A", "B"}) {
        QStringList own;
        for (const QString& c : all) {
            if (c.startsWith(tag + "-")) {
                own << c;
            }
        }
        ASSERT_EQ(own.size(), 500) << tag.toStdString();
        for (int i = 0; i < 500; ++i) {
            ASSERT_EQ(own[i], tag + "-" + QString::number(i + 1));
        }
    }
}

TEST(PgStore, ServerStoppedDuringACommandFailsItCleanlyAndTheNextReconnects) {
    // A cluster of its own: the other tests keep their server while this one stops.
    const QString conninfo = pgCluster("start", "pg-restart");
    struct Stop {
        ~Stop() {
            try {
                pgCluster("stop", "pg-restart");
            } catch (const std::exception&) {
            }
        }
    } stopAtEnd;
    {
        PgStore setUp(conninfo);
        setUp.open();
        printlist::clearList(setUp);
    }
    PgStore store(conninfo);
    store.open();
    for (const char* code : {"1", "2", "3"}) {
        printlist::addLabels(store, {code, "", "", "", "", ""}, "*", 1);
    }

    // An import whose rows are being read when the server goes away.
    const QString lost = "Spojení se serverem seznamu se přerušilo: ";
    int given = 0;
    try {
        store.replaceAll([&](QStringList& values) {
            if (given == 2) {
                pgCluster("stop", "pg-restart");
            }
            if (given == 5) {
                return false;
            }
            values = QStringList{QString::number(10 + given++), "", "", "", "", "", ""};
            return true;
        });
        FAIL() << "the import cannot have been applied";
    } catch (const printlist::DatabaseError& e) {
        EXPECT_TRUE(e.text().startsWith(lost)) << e.text().toStdString();
    }

    // While the server is down every command fails with the same message, after one attempt
    // to reconnect.
    try {
        printlist::addLabels(store, {"4", "", "", "", "", ""}, "*", 50);
        FAIL() << "no server to add to";
    } catch (const printlist::DatabaseError& e) {
        EXPECT_TRUE(e.text().startsWith(lost)) << e.text().toStdString();
    }
    EXPECT_EQ(codes(store.listView()), QStringList({"1", "2", "3"}));

    pgCluster("start", "pg-restart");
    printlist::addLabels(store, {"4", "", "", "", "", ""}, "*", 2);
    EXPECT_EQ(codes(store.listView()), QStringList({"1", "2", "3", "4", "4"}));
    // The new connection listens again.
    PgStore other(conninfo);
    other.open();
    printlist::clearList(other);
    EXPECT_TRUE(noticedWithin(store, 1000));
}

TEST(PgStore, AServerThatStopsAnsweringCancelsTheCommandWithinItsDeadline) {
    PgTestDatabase db;
    FailingProxy proxy(db.conninfo(), "stall", "insert into seznam");
    PgStore store(proxy.conninfo());
    store.setCommandTimeout(2000);
    store.open();
    printlist::clearList(store);

    QElapsedTimer t;
    t.start();
    try {
        printlist::addLabels(store, {"1", "", "", "", "", ""}, "*", 3);
        FAIL() << "nothing answers behind the proxy";
    } catch (const printlist::DatabaseError& e) {
        EXPECT_EQ(e.text(), "Server seznamu neodpovídá.");
    }
    EXPECT_GE(t.elapsed(), 1900);
    EXPECT_LT(t.elapsed(), 5000);
    // Nothing half written: the server holds no row.
    PgStore direct(db.conninfo());
    direct.open();
    EXPECT_EQ(direct.listView().rowCount(), 0);
}

TEST(PgStore, ALostAnswerToACommitSaysTheOutcomeIsUnknownAndShowsTheServersList) {
    PgTestDatabase db;
    FailingProxy proxy(db.conninfo(), "cut", "commit");
    PgStore store(proxy.conninfo());
    store.setCommandTimeout(5000);
    store.open();
    try {
        printlist::addLabels(store, {"1", "", "", "", "", ""}, "*", 2);
        FAIL() << "the answer to the commit never came";
    } catch (const printlist::DatabaseError& e) {
        EXPECT_TRUE(e.text().endsWith("\nZda server změnu uložil, nelze zjistit. Seznam je "
                                      "zobrazen tak, jak jej server nyní má."))
            << e.text().toStdString();
        EXPECT_FALSE(e.text().contains("zkuste to znovu")) << e.text().toStdString();
    }
    PgStore direct(db.conninfo());
    direct.open();
    EXPECT_EQ(codes(store.listView()), codes(direct.listView()));
}

TEST(PgStore, AfterAServerRestartCatchingUpListensAgainAndShowsWhatOthersDid) {
    const QString conninfo = pgCluster("start", "pg-restart");
    struct Stop {
        ~Stop() {
            try {
                pgCluster("stop", "pg-restart");
            } catch (const std::exception&) {
            }
        }
    } stopAtEnd;
    PgStore store(conninfo);
    store.open();
    printlist::clearList(store);
    EXPECT_FALSE(store.catchUp()); // nothing happened: the view stays

    pgCluster("stop", "pg-restart");
    EXPECT_THROW(store.catchUp(), printlist::DatabaseError);
    pgCluster("start", "pg-restart");
    {
        // Another workstation adds while this one has no connection: no notice reaches it.
        PgStore other(conninfo);
        other.open();
        printlist::addLabels(other, {"x", "", "", "", "", ""}, "*", 2);
    }
    EXPECT_TRUE(store.catchUp());
    EXPECT_EQ(codes(store.listView()), QStringList({"x", "x"}));
    // Listening again: the next change elsewhere is noticed.
    PgStore other(conninfo);
    other.open();
    printlist::clearList(other);
    EXPECT_TRUE(noticedWithin(store, 2000));
}

TEST(PgStore, ReconnectingInTheBackgroundNeverWaitsAndGivesUpAtTheDeadline) {
    // A server that takes the connection and never answers it.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    PgStore store(
        QStringLiteral("host=127.0.0.1 port=%1 user=x dbname=x").arg(silent.serverPort()));
    store.setCommandTimeout(1000);
    QElapsedTimer clock;
    clock.start();
    qint64 longestStep = 0;
    int steps = 0;
    bool gaveUp = false;
    while (!gaveUp && clock.elapsed() < 5000) {
        QElapsedTimer step;
        step.start();
        try {
            const auto wait = store.reconnectStep();
            longestStep = std::max(longestStep, step.elapsed());
            ++steps;
            ASSERT_GE(wait.socket, 0) << "connected to a server that never answered";
            EXPECT_LE(wait.ms, 1000);
            pollfd p{wait.socket, short(wait.forWrite ? POLLOUT : POLLIN), 0};
            ::poll(&p, 1, wait.ms);
        } catch (const printlist::DatabaseTimeout&) {
            gaveUp = true;
        }
    }
    EXPECT_TRUE(gaveUp);
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_GE(steps, 2);
    EXPECT_LT(longestStep, 200);
    EXPECT_EQ(store.changeSocket(), -1);
}

} // namespace
