// dravelin-batch --import: a shop's price list through a column mapping, printed as a list
// file with the same labels would be, or added to seznam.db or to the server's list, all or
// nothing.
#include "batchprocess.h"

#include "platform/codepage.h"
#include "printlist/database.h"
#include "printlist/pgstore.h"
#include "support/failingproxy.h"
#include "support/pgtest.h"
#include "support/tempprogramdir.h"
#include "support/viewrows.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace batchtest;

namespace {

// Comma-separated with CR LF; the decimal prices are quoted because the comma is also the
// delimiter, and so is the second row's name, which holds a comma. The last column holds copies 2,
// 1 and 0, and only the first row has a value in the sale column.
const QByteArray kPriceList = "K\xC3\xB3"
                              "d,N\xC3\xA1zev,Cena,Balen\xC3\xAD,MJ,Akce,Po\xC4\x8D"
                              "et\r\n"
                              "101,M\xC3\xA1slo,\"14,95\",250,g,\"16,90\",2\r\n"
                              "102,\"Mouka, hladk\xC3\xA1\",\"19,90\",1,kg,,1\r\n"
                              "103,Sirky,\"5,00\",10,ks,,0\r\n";

// The labels kPriceList gives through kMapping, as the list file "uložit seznam" would write.
const QStringList kLabels = {
    "101;*101*;Máslo;14,95 Kč;59,80 Kč/kg;Nejnižší cena za 30 dní: 16,90 Kč;",
    "101;*101*;Máslo;14,95 Kč;59,80 Kč/kg;Nejnižší cena za 30 dní: 16,90 Kč;",
    "102;*102*;Mouka, hladká;19,90 Kč;19,90 Kč/kg;;",
};

// A column is named by its header text or by a 1-based number ("nazev=2" is the second column).
// --unit-price takes price, quantity and unit: 14,95 for 250 g gives 14.95 / 0.25 = 59,80 Kč/kg,
// and 19,90 for 1 kg stays 19,90. --copies names the count column, so the first row gives two
// labels and the third, at 0, none, as kLabels holds.
const QStringList kMapping = {"--map",       "kod=Kód",    "--map",        "nazev=2",
                              "--price",     "cena=Cena",  "--unit-price", "text1=Cena,Balení,MJ",
                              "--sale-line", "text2=Akce", "--copies",     "Počet"};

// Opens the store before reading, so a freshly constructed store can be passed straight in.
std::vector<QStringList> rowsOf(printlist::Store& store) {
    store.open();
    return test::viewRows(store.listView());
}

// Imported labels are expected after the rows already there, in kLabels order, each split into its
// seven fields.
std::vector<QStringList> expectedRows(const std::vector<QStringList>& before) {
    std::vector<QStringList> rows = before;
    for (const QString& label : kLabels) {
        rows.push_back(label.split(';'));
    }
    return rows;
}

class BatchImport : public ::testing::Test {
  protected:
    // seznam.db starts with one row of its own, so the tests can tell that an import adds to the
    // list rather than replacing it.
    void SetUp() override {
        program.createDatabase();
        program.write("dravelin.ini", exampleIni());
        program.write("cenik.csv", kPriceList);
        // One row of its own in the list already.
        printlist::SqliteStore store(program.file("seznam.db"));
        store.open();
        store.addCopies({"1", "*1*", "stará", "", "", "", ""}, 1);
    }
    // The file, settings and mapping are shared by every import test; extra chooses the output.
    QStringList args(const QStringList& extra) const {
        return QStringList{"--import", program.file("cenik.csv"), "--settings", program.path()} +
               kMapping + extra;
    }
    TempProgramDir program;
};

TEST_F(BatchImport, PrintsTheMappedLabelsAsTheSameListFileWouldPrint) {
    // The reference list file is Windows-1250 with CR LF, like the other list files in these
    // tests.
    program.write("list.csv", platform::toCp1250(kLabels.join("\r\n") + "\r\n"));
    const Outcome imported = runBatch(args({"--pdf", program.file("import.pdf")}));
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    const Outcome listed = runBatch({"--list", program.file("list.csv"), "--settings",
                                     program.path(), "--pdf", program.file("list.pdf")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const auto a = pdfWords(program.file("import.pdf"));
    const auto b = pdfWords(program.file("list.pdf"));
    ASSERT_EQ(a.size(), 1u);
    // Both sides must be a single page with the same words in the same order; "59,80" shows the
    // unit price was computed.
    ASSERT_EQ(a.size(), b.size());
    QStringList wordsA;
    QStringList wordsB;
    for (const Word& w : a[0]) {
        wordsA << w.text;
    }
    for (const Word& w : b[0]) {
        wordsB << w.text;
    }
    EXPECT_EQ(wordsA, wordsB);
    EXPECT_TRUE(wordsA.contains("59,80")) << wordsA.join(' ').toStdString();
}

TEST_F(BatchImport, AddsToSeznamDbAllOrNothing) {
    printlist::SqliteStore before(program.file("seznam.db"));
    const auto old = rowsOf(before);
    const Outcome o = runBatch(args({"--add-to-db", program.file("seznam.db")}));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    printlist::SqliteStore after(program.file("seznam.db"));
    // After the good import the old row comes first, then the three labels.
    EXPECT_EQ(rowsOf(after), expectedRows(old));

    // Bad rows: every one listed with its line, and nothing added.
    program.write("zle.csv", "K\xC3\xB3"
                             "d;Cena;Balen\xC3\xAD;MJ;Po\xC4\x8D"
                             "et\n"
                             "1;12;1;kg;1\n"
                             "2;abc;1;kg;1\n"
                             "3;12;1;bal;1\n"
                             "4;12;1;kg;-1\n"
                             "5;12;1;kg;100001\n"
                             "6;12;1;kg;100000\n");
    const Outcome bad = runBatch({"--import", program.file("zle.csv"), "--map", "kod=1",
                                  "--unit-price", "cena=Cena,Balení,MJ", "--copies", "5",
                                  "--add-to-db", program.file("seznam.db")});
    // Exit 1 marks a fault in the data, apart from the usage faults' 2.
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err,
              QString("dravelin-batch: %1: 4 rows cannot become labels; nothing was taken\n"
                      "  line 3: cena: \"abc\" in column Cena is not a number\n"
                      "  line 4: cena: unknown unit \"bal\" in column MJ (g, kg, ml, l, "
                      "m, m², ks)\n"
                      "  line 5: copies \"-1\" in column 5 is not a whole number from 0 to "
                      "100000\n"
                      "  line 6: copies \"100001\" in column 5 is not a whole number from 0 "
                      "to 100000\n")
                  .arg(program.file("zle.csv")));
    printlist::SqliteStore unchanged(program.file("seznam.db"));
    // Still exactly the rows after the first import: the two valid lines were not taken either.
    EXPECT_EQ(rowsOf(unchanged), expectedRows(old));
}

TEST_F(BatchImport, AddsToTheServerInOneTransaction) {
    PgTestDatabase db;
    // The server database starts empty, so only the three labels are expected; SetUp's row lives
    // in seznam.db alone.
    const Outcome o = runBatch(args({"--add-to-server", db.conninfo()}));
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    printlist::PgStore server(db.conninfo());
    EXPECT_EQ(rowsOf(server), expectedRows({}));

    // A row the server refuses (a NUL character) after 1500 good ones, which went to the server
    // in batches: none of them stays.
    QByteArray file = "K\xC3\xB3"
                      "d\n";
    for (int i = 1; i <= 1500; ++i) {
        file += QByteArray::number(i) + "\n";
    }
    program.write("nul.csv", file + "x" + QByteArray(1, '\0') + "y\n");
    const Outcome refused = runBatch(
        {"--import", program.file("nul.csv"), "--map", "kod=1", "--add-to-server", db.conninfo()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("nothing was added")) << refused.err.toStdString();
    printlist::PgStore again(db.conninfo());
    // Only the first import's labels remain, so every batch of the refused import was rolled back.
    EXPECT_EQ(rowsOf(again), expectedRows({}));
}

TEST_F(BatchImport, AValueTheListCannotHoldIsNamedByItsFileLineInEnglish) {
    // Copies and blank lines put label 10 on line 6 of the file: the message names line 6.
    program.write("nul.csv", "K\xC3\xB3"
                             "d;Po\xC4\x8D"
                             "et\n"
                             "1;3\n"
                             "\n"
                             "2;6\n"
                             ";\n"
                             "x" +
                                 QByteArray(1, '\0') + "y;1\n" + "3;1\n");
    PgTestDatabase db;
    // The same file is refused in the same words for both targets.
    for (const QString& target :
         {QStringLiteral("--add-to-db"), QStringLiteral("--add-to-server")}) {
        const bool server = target == QLatin1String("--add-to-server");
        const Outcome o =
            runBatch({"--import", program.file("nul.csv"), "--map", "kod=1", "--copies", "2",
                      target, server ? db.conninfo() : program.file("seznam.db")});
        EXPECT_EQ(o.exitCode, 1) << target.toStdString();
        EXPECT_TRUE(o.err.contains(QString("nothing was added: %1: line 6: kod: the list cannot "
                                           "store the value: it holds a NUL character\n")
                                       .arg(program.file("nul.csv"))))
            << o.err.toStdString();
        // No Czech wording such as "řádek" may appear in the message.
        EXPECT_FALSE(o.err.contains(QStringLiteral("řádek"))) << o.err.toStdString();
    }
    // seznam.db still holds SetUp's one row and the server nothing, so neither target took a
    // single label.
    printlist::SqliteStore local(program.file("seznam.db"));
    EXPECT_EQ(rowsOf(local).size(), 1u);
    printlist::PgStore shared(db.conninfo());
    EXPECT_TRUE(rowsOf(shared).empty());
}

TEST_F(BatchImport, ALostAnswerToTheCommitSaysItCannotTellAndExitsWithItsOwnCode) {
    PgTestDatabase db;
    // The server gets the commit; its answer never comes back.
    FailingProxy proxy(db.conninfo(), "cut", "commit");
    // A lost commit answer exits 4, apart from the 1 of a refused import, because the labels may
    // or may not be on the server.
    const Outcome o = runBatch(args({"--add-to-server", proxy.conninfo()}));
    EXPECT_EQ(o.exitCode, 4) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains("the connection was lost while the labels were committed; cannot "
                               "tell whether they were added"))
        << o.err.toStdString();
    EXPECT_FALSE(o.err.contains("nothing was added")) << o.err.toStdString();
    // Whichever way it went, all of them or none.
    printlist::PgStore server(db.conninfo());
    const auto rows = rowsOf(server);
    // Either outcome passes, but never a part of the labels.
    EXPECT_TRUE(rows.empty() || rows == expectedRows({})) << rows.size();
}

TEST_F(BatchImport, CtrlCWhileTheServerIsStalledStopsWithinASecondAndAddsNothing) {
    PgTestDatabase db;
    // Stalled on the insert, and already on connecting: the startup message names the program.
    for (const char* trigger : {"insert into seznam", "application_name"}) {
        // The proxy forwards to the test database and stalls at the named trigger: once at the
        // insert and once while connecting.
        FailingProxy proxy(db.conninfo(), "stall", trigger);
        QProcess p;
        // Started directly rather than through runBatch so the test can signal it while it runs.
        p.start(DRAVELIN_BATCH_EXE, args({"--add-to-server", proxy.conninfo()}));
        ASSERT_TRUE(p.waitForStarted());
        // Long enough to be waiting on the stalled server, far below the 10 s a connection and
        // the 15 s a command waits.
        QThread::msleep(1500);
        // Still running shows the tool is waiting on the stall; standard error tells why if it
        // ended early.
        ASSERT_EQ(p.state(), QProcess::Running) << trigger << p.readAllStandardError().constData();
        QElapsedTimer stopping;
        stopping.start();
        ::kill(pid_t(p.processId()), SIGINT);
        // The 20 s only keeps a hang from blocking the suite; the real limit is the one-second
        // check below.
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_LT(stopping.elapsed(), 1000) << trigger;
        const QByteArray err = p.readAllStandardError();
        // 130 is 128 plus SIGINT's number 2, the shell's code for a run ended by Ctrl-C.
        EXPECT_EQ(p.exitCode(), 130) << trigger << err.constData();
        EXPECT_TRUE(err.endsWith("dravelin-batch: interrupted; nothing was added\n"))
            << trigger << err.constData();
    }
    printlist::PgStore server(db.conninfo());
    // Neither stalled run left a row on the server.
    EXPECT_TRUE(rowsOf(server).empty());
}

TEST_F(BatchImport, ASavedMappingIsUsedAndChangedLineByLine) {
    // A saved mapping is stored under [mapovani] as one line of options joined by "|", encoded to
    // Windows-1250 with the rest of the ini.
    program.write("dravelin.ini",
                  exampleIni() + platform::toCp1250("[mapovani]\r\nCeník=map kod=Kód|map nazev=2|"
                                                    "price cena=Cena|copies Počet\r\n"));
    // Asked for as "ceník" in lower case, the saved "Ceník" is still found; --map text1=MJ is
    // added on top of the saved options.
    const Outcome o =
        runBatch({"--import", program.file("cenik.csv"), "--settings", program.path(), "--mapping",
                  "ceník", "--map", "text1=MJ", "--add-to-db", program.file("seznam.db")});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    printlist::SqliteStore store(program.file("seznam.db"));
    const auto rows = rowsOf(store);
    // One old row plus two Máslo labels and one Mouka label from the copies column.
    ASSERT_EQ(rows.size(), 4u);
    // The first imported label: text1 holds the unit "g" from column MJ, and text2 is empty
    // because the saved mapping has no sale line.
    EXPECT_EQ(rows[1], QStringList({"101", "*101*", "Máslo", "14,95 Kč", "g", "", ""}));

    const Outcome missing =
        runBatch({"--import", program.file("cenik.csv"), "--settings", program.path(), "--mapping",
                  "Sklad", "--pdf", program.file("x.pdf")});
    // An unknown mapping name is a usage fault, exit 2, and the message lists the saved names.
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("--mapping Sklad: no such mapping"))
        << missing.err.toStdString();
    EXPECT_TRUE(missing.err.contains("(saved: Ceník)")) << missing.err.toStdString();
}

TEST(BatchImportOptions, WrongCombinationsAreUsageFaults) {
    TempProgramDir program;
    program.write("c.csv", "a;b\n1;2\n");
    // In turn: a mapping without --import, --import without a mapping, an unknown field, adding to
    // a list together with --pdf, --import together with --list, and a --unit-price with two
    // columns instead of three.
    const struct {
        QStringList args;
        QString said;
    } cases[] = {
        {{"--map", "kod=1", "--pdf", "x.pdf"}, "need --import FILE"},
        {{"--import", "c.csv", "--pdf", "x.pdf"}, "--import needs a mapping"},
        {{"--import", "c.csv", "--map", "cislo=1", "--pdf", "x.pdf"}, "the field is one of kod"},
        {{"--import", "c.csv", "--map", "kod=1", "--add-to-db", "s.db", "--pdf", "x.pdf"},
         "prints nothing"},
        {{"--import", "c.csv", "--list", "l.csv", "--map", "kod=1", "--pdf", "x.pdf"},
         "exclude each other"},
        {{"--import", "c.csv", "--unit-price", "text1=1,2", "--pdf", "x.pdf"},
         "PRICE,QUANTITY,UNIT"},
    };
    for (const auto& c : cases) {
        // Run in the program folder so the relative names c.csv and x.pdf resolve there.
        const Outcome o = runBatch(c.args, program.path());
        EXPECT_EQ(o.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(o.err.contains(c.said)) << o.err.toStdString();
    }
}

// dravelin-batch run under /usr/bin/time: its peak memory in KB and its time in seconds.
struct Measured {
    // -1 in peakKb or seconds means the figures could not be read.
    Outcome outcome;
    qint64 peakKb = -1;
    double seconds = -1;
};

Measured measuredBatch(const QStringList& args, const QString& dir) {
    // /usr/bin/time writes its figures to this file rather than to standard error, which keeps
    // them apart from the tool's own messages.
    const QString figures = dir + "time.txt";
    Measured m;
    QProcess p;
    // %M is the peak resident size in kilobytes and %e the elapsed seconds, so the file reads like
    // "52340 0.41".
    p.start("/usr/bin/time", QStringList{"-f", "%M %e", "-o", figures, DRAVELIN_BATCH_EXE} + args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        m.outcome.err = "(did not finish)";
        return m;
    }
    // /usr/bin/time exits with the status of the command it ran, so this is taken as the tool's
    // exit code.
    m.outcome.exitCode = p.exitCode();
    m.outcome.err = QString::fromLocal8Bit(p.readAllStandardError());
    QFile f(figures);
    if (f.open(QIODevice::ReadOnly)) {
        const QStringList words =
            QString::fromLatin1(f.readAll()).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        // The last two words are taken, so any text before the figures is passed over.
        if (words.size() >= 2) {
            m.peakKb = words[words.size() - 2].toLongLong();
            m.seconds = words.last().toDouble();
        }
    }
    return m;
}

TEST(BatchImportCrafted, HostileFilesAreRefusedInEnglishWithinMemoryAndTime) {
    TempProgramDir program;
    program.write("dravelin.ini", exampleIni());
    const struct {
        const char* file;
        const char* said;
    } cases[] = {
        {"whitespace-bomb.xlsx", "refused: xl/worksheets/sheet1.xml holds a run of over 1 MB"},
        {"giant-shared-string.xlsx", "refused: shared text 0 is longer than 32767 characters"},
        {"giant-cell.xlsx", "refused: row 2: a cell's text is longer than 32767 characters"},
        {"many-shared-strings.xlsx", "refused: xl/sharedStrings.xml holds more than"},
        {"deep-nesting.xlsx", "elements nested deeper than 256"},
        {"repeated-rows.ods", "refused: row 1048577: a sheet holds at most 1048576 rows"},
        {"multiplied-spaces.ods", "refused: row 2: a cell's text is longer than 32767"},
        {"crc-mismatch.xlsx", "damaged (xl/worksheets/sheet1.xml: checksum mismatch)"},
        {"dates-out-of-range.xlsx", "refused: row 3: the date in column 1 is outside the calendar"},
        {"ctrl-z.csv", "refused: line 3 holds a Ctrl-Z character (0x1A)"},
        {"empty.csv", "the price list is empty"},
        {"bom-only.csv", "the price list is empty"},
        {"header-only.csv", "the price list is empty (it holds the header row alone)"},
        {"formula-without-value.xlsx",
         "row 3: cena: column 2 holds a formula without a stored value"},
    };
    // Each crafted file is imported with kod=1 and cena=2 and must fail on its content, with exit
    // 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = QString(DRAVELIN_PRICELISTS "/crafted/") + c.file;
        const Measured m =
            measuredBatch({"--import", file, "--settings", program.path(), "--map", "kod=1",
                           "--price", "cena=2", "--add-to-db", program.file("seznam.db")},
                          program.path());
        EXPECT_EQ(m.outcome.exitCode, 1) << m.outcome.err.toStdString();
        // Every message starts with the tool's name and the file, then says why.
        EXPECT_TRUE(m.outcome.err.startsWith("dravelin-batch: " + file + ": "))
            << m.outcome.err.toStdString();
        EXPECT_TRUE(m.outcome.err.contains(c.said)) << m.outcome.err.toStdString();
        // A peak of -1 means the figures were not read, which would void the memory check.
        EXPECT_GE(m.peakKb, 0);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's shadow memory and its quarantine of freed blocks count here too; a
        // reader that takes gigabytes still shows.
        EXPECT_LT(m.peakKb, 1024 * 1024);
#else
        // 300 MB in a build without the sanitizer.
        EXPECT_LT(m.peakKb, 300 * 1024);
#endif
        // A guard against runs of hours, not a speed target; the sanitized Debug build reads
        // several times slower.
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_LT(m.seconds, 60.0);
#else
        EXPECT_LT(m.seconds, 10.0);
#endif
        // No database was created here, so a refused import must not leave a seznam.db behind.
        EXPECT_FALSE(program.exists("seznam.db"));
    }
}

TEST(BatchImportOptions, TheHeaderChoiceIsSaidAndTheDelimiterCanBeGiven) {
    TempProgramDir program;
    program.write("dravelin.ini", exampleIni());
    program.write("c.csv", "K\xC3\xB3"
                           "d;N\xC3\xA1zev;Cena\n"
                           "1|2;Chl\xC3\xA9"
                           "b;34,90\n"
                           "3|4;Rohl\xC3\xADk;3,50\n");
    program.createDatabase();
    const Outcome detected =
        runBatch({"--import", program.file("c.csv"), "--settings", program.path(), "--map", "kod=1",
                  "--price", "cena=3", "--add-to-db", program.file("seznam.db")});
    ASSERT_EQ(detected.exitCode, 0) << detected.err.toStdString();
    EXPECT_EQ(detected.err,
              QString("dravelin-batch: %1: line 1 is taken as the header row (Kód, Název, Cena); "
                      "--header no reads it as labels\n")
                  .arg(program.file("c.csv")));
    const Outcome told =
        runBatch({"--import", program.file("c.csv"), "--settings", program.path(), "--map", "kod=1",
                  "--header", "yes", "--delimiter", "|", "--add-to-db", program.file("seznam.db")});
    // With --header and --delimiter given, nothing is said on standard error.
    ASSERT_EQ(told.exitCode, 0) << told.err.toStdString();
    EXPECT_EQ(told.err, "");
    printlist::SqliteStore store(program.file("seznam.db"));
    const auto rows = rowsOf(store);
    // Two rows from each run, appended in run order.
    ASSERT_EQ(rows.size(), 4u);
    // First run, split on ";": the code is "1|2", the name column was not mapped so it is empty,
    // and cena=3 gives "34,90 Kč".
    EXPECT_EQ(rows[0].mid(0, 4), QStringList({"1|2", "*1|2*", "", "34,90 Kč"}));
    // Split on "|" alone, each record's first field is the code.
    EXPECT_EQ(rows[2][0], "1");
    EXPECT_EQ(rows[3][0], "3");
}

TEST(BatchImportOptions, ASheetOfACsvFileAndAColumnBeyondTheFileAreRefused) {
    TempProgramDir program;
    program.write("dravelin.ini", exampleIni());
    program.write("c.csv", "1;a;2;3\n2;b;3;4\n");
    const Outcome sheet =
        runBatch({"--import", program.file("c.csv"), "--settings", program.path(), "--map", "kod=1",
                  "--worksheet", "List1", "--pdf", program.file("x.pdf")});
    // A sheet for a CSV file is a usage fault, exit 2.
    EXPECT_EQ(sheet.exitCode, 2);
    EXPECT_TRUE(sheet.err.contains("--worksheet List1: " + program.file("c.csv") +
                                   " is a CSV file, which has no sheets"))
        << sheet.err.toStdString();
    const Outcome column =
        runBatch({"--import", program.file("c.csv"), "--settings", program.path(), "--map",
                  "kod=100000", "--pdf", program.file("x.pdf")});
    // Column 100000 is checked against the file's rows, at most 4 wide, and fails like other data
    // faults with exit 1.
    EXPECT_EQ(column.exitCode, 1);
    EXPECT_TRUE(column.err.contains("no column \"100000\": the file's rows have at most 4 "
                                    "columns"))
        << column.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(program.file("x.pdf")));
}

TEST(BatchImportSheets, AMissingWorksheetNamesTheSheetsThereAre) {
    TempProgramDir program;
    program.write("dravelin.ini", exampleIni());
    const Outcome o =
        runBatch({"--import", DRAVELIN_PRICELISTS "/pricelist.xlsx", "--settings", program.path(),
                  "--map", "kod=1", "--worksheet", "Sklad", "--pdf", program.file("x.pdf")});
    EXPECT_EQ(o.exitCode, 1);
    // The message lists the sheets the workbook holds.
    EXPECT_TRUE(o.err.contains("no sheet \"Sklad\" (sheets: Ceník, Akce)")) << o.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(program.file("x.pdf")));
}

} // namespace

TEST_F(BatchImport, CtrlCStopsTheCheckAndTheAddingWithinASecondAndAddsNothing) {
    // Long enough that neither the check nor the adding is over within a second.
    QByteArray file = "K\xC3\xB3"
                      "d;Cena\n";
    // A million rows, so the run lasts well past a second in both phases.
    for (int i = 1; i <= 1000000; ++i) {
        file += QByteArray::number(i) + ";12,50\n";
    }
    program.write("velky.csv", file);
    printlist::SqliteStore before(program.file("seznam.db"));
    const auto old = rowsOf(before);
    // The header notice comes when the check is over and the adding begins.
    const struct {
        const char* phase;
        const char* waitFor; // on standard error before the signal; nullptr: none
    } phases[] = {{"the check", nullptr}, {"the adding", "taken as the header row"}};
    for (const auto& phase : phases) {
        SCOPED_TRACE(phase.phase);
        QProcess p;
        p.start(DRAVELIN_BATCH_EXE,
                {"--import", program.file("velky.csv"), "--settings", program.path(), "--map",
                 "kod=1", "--price", "cena=2", "--add-to-db", program.file("seznam.db")});
        ASSERT_TRUE(p.waitForStarted());
        QByteArray err;
        if (phase.waitFor) {
            // Standard error is gathered in 100 ms polls until the notice shows or the process
            // ends; the assertion below catches an early end.
            while (!err.contains(phase.waitFor) && p.state() == QProcess::Running) {
                p.waitForReadyRead(100);
                err += p.readAllStandardError();
            }
        }
        // Another 300 ms so the signal lands inside the phase rather than at its edge.
        QThread::msleep(300);
        ASSERT_EQ(p.state(), QProcess::Running) << "over before the signal: " << err.constData();
        QElapsedTimer stopping;
        stopping.start();
        ::kill(pid_t(p.processId()), SIGINT);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_LT(stopping.elapsed(), 1000);
        err += p.readAllStandardError();
        // A normal exit means the tool caught SIGINT and ended itself with 130 instead of being
        // killed by the signal.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 130) << err.constData();
        EXPECT_TRUE(err.endsWith("dravelin-batch: interrupted; nothing was added\n"))
            << err.constData();
        printlist::SqliteStore after(program.file("seznam.db"));
        // The list must match the rows from before the run exactly.
        EXPECT_EQ(rowsOf(after), old);
        // SQLite's rollback journal beside the database must be gone too, so nothing of the
        // interrupted transaction stays on disk.
        EXPECT_FALSE(QFile::exists(program.file("seznam.db-journal")));
    }
}
