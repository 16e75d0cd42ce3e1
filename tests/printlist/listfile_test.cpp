/*
 * Tests the list file: completing a chosen file name, exporting the view's rows as
 * semicolon-separated lines, importing such files into the store, and the questions asked before
 * saving. Export and import are often tested as a round trip, so the bytes one writes are what the
 * other must read back. importFault turns each import exception into a short text that the case
 * tables compare. A failed import must leave table, view and file as they were, and a FIFO, device
 * or folder given as the list must be refused as Unreadable.
 */
#include "support/listfixture.h"

#include "platform/fileerror.h"
#include "printlist/listfile.h"
#include "support/fifoguard.h"

#include <optional>

using printlist::ImportResult;
using Fault = printlist::ListFileError::Fault;

namespace {

// What importing the file throws, in words a test compares: "ValueCount 2 8", "Unreadable",
// "refused: <the store's text>"; empty when it imports.
template <typename Store> QString importFault(Store& store, const QString& path) {
    try {
        printlist::importList(store, path);
        return {};
    } catch (const printlist::ListFileError& e) {
        switch (e.fault()) {
        case Fault::Unreadable:
            return "Unreadable";
        case Fault::Empty:
            return QString("Empty %1 %2").arg(e.line()).arg(e.values());
        case Fault::ValueCount:
            break;
        }
        return QString("ValueCount %1 %2").arg(e.line()).arg(e.values());
    } catch (const printlist::ImportRefused& e) {
        return "refused: " + e.text();
    }
}

// Seven stored values with Czech letters; kCzechLine holds the export line the tests expect for
// this row.
const QStringList kCzech = {"123456", "*123456*", "Žluťoučký kůň", "12,50 Kč", "", "", ""};
// Seven empty values, which export as six separators.
const QStringList kEmpty = {"", "", "", "", "", "", ""};
// Put in the table before imports, so a successful import shows the file's rows replace the list
// instead of being added to it.
const QStringList kOld = {"old", "*old*", "stará", "1", "", "", ""};

// The export bytes of kCzech: values separated by semicolons, each letter as one byte, and CR LF
// at the end.
const QByteArray kCzechLine = "123456;*123456*;\x8elu\x9dou\xe8k\xfd k\xf9\xf2;12,50 K\xe8;;;\r\n";

} // namespace

// The cases show that ".csv" is added unless "csv" in lower case already appears anywhere in the
// path. "seznam.CSV" gets the suffix, while a folder named csvfiles or "mycsvlist.txt" does not.
TEST(ListFileName, CsvAnywhereInThePathCaseSensitive) {
    struct Case {
        QString chosen, completed;
    } cases[] = {
        {"/home/u/seznam", "/home/u/seznam.csv"},
        {"/home/u/seznam.CSV", "/home/u/seznam.CSV.csv"},
        {"/home/u/seznam.csv", "/home/u/seznam.csv"},
        {"/data/csvfiles/seznam", "/data/csvfiles/seznam"},
        {"/home/u/mycsvlist.txt", "/home/u/mycsvlist.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printlist::completeListFileName(c.chosen), c.completed);
    }
}

TEST_P(ListTest, ExportWritesWindows1250LinesWithCrLf) {
    fill({kCzech, kEmpty});
    // The cursor is put on row 2, and the check after the export finds the current row at 1.
    store().listView().moveTo(2);
    dir.write("out.csv", QByteArray(5000, 'z')); // replaced without a question
    printlist::exportList(store().listView(), dir.file("out.csv"));

    // The empty row becomes six semicolons and CR LF. The 5000-byte old content is gone entirely,
    // not just overwritten at its start.
    EXPECT_EQ(dir.read("out.csv"), kCzechLine + ";;;;;;\r\n");
    EXPECT_EQ(store().listView().currentRow(), 1);
    EXPECT_TRUE(prompts::shownMessages().empty());
}

// With an empty list, the existing file is truncated to zero bytes and not removed.
TEST_P(ListTest, ExportOfEmptyListWritesEmptyFile) {
    dir.write("out.csv", "old contents");
    printlist::exportList(store().listView(), dir.file("out.csv"));
    EXPECT_TRUE(dir.exists("out.csv"));
    EXPECT_EQ(dir.read("out.csv").size(), 0);
}

// The parent folder does not exist, so the write fails with platform::FileError.
TEST_P(ListTest, ExportWriteFailureThrowsFileError) {
    fill({kCzech});
    EXPECT_THROW(printlist::exportList(store().listView(), dir.file("missing/out.csv")),
                 platform::FileError);
}

TEST_P(ListTest, ExportThenImportRestoresListIncludingQuotesAndColons) {
    // Includes quotes, colons, accented letters of both cases and a repeated row. After the clear,
    // the import alone must bring back all four rows in order.
    const Rows rows = {
        kCzech,
        kEmpty,
        {"O'Brien", "*O'Brien*", "say \"hi\"", ":cena", "\"a:b\"", "`x:y`", "ěščřžýáíé ĚŠČŘŽÝÁÍÉ"},
        kCzech,
    };
    fill(rows);
    printlist::exportList(store().listView(), dir.file("list.csv"));
    printlist::clearList(store());
    ASSERT_TRUE(tableRows().empty());

    EXPECT_EQ(printlist::importList(store(), dir.file("list.csv")), ImportResult::Imported);
    EXPECT_EQ(tableRows(), rows);
    EXPECT_EQ(viewRows(), rows);
    // The import leaves the current row at 1.
    EXPECT_EQ(store().listView().currentRow(), 1);
    EXPECT_TRUE(prompts::shownMessages().empty());
}

TEST_P(ListTest, ImportReadsLineEndsCtrlZAndTrimsValues) {
    // Longer than 255 characters, so the last case shows values are cut to 255.
    const QString v300(300, 'v');
    // Each case writes its bytes to in.csv over a list holding kOld, and names the rows that table
    // and view must hold afterwards. LF ends a line with or without CR before it, and a CR
    // elsewhere is dropped. Ctrl-Z ends the input even inside a line. Values lose surrounding
    // blanks and control characters, and blank lines at the end are ignored.
    struct Case {
        const char* name;
        QByteArray bytes;
        Rows rows;
    } cases[] = {
        {"LF and CR LF alike",
         "a;b;c;d;e;f;g\nh;i;j;k;l;m;n\r\n",
         {{"a", "b", "c", "d", "e", "f", "g"}, {"h", "i", "j", "k", "l", "m", "n"}}},
        {"no break after the last line", "a;b;c;d;e;f;g", {{"a", "b", "c", "d", "e", "f", "g"}}},
        {"lone CR dropped", "a\rb;c;d;e;f;g;h\r\r\n", {{"ab", "c", "d", "e", "f", "g", "h"}}},
        {"Ctrl-Z ends the file",
         "a;b;c;d;e;f;g\r\n\x1a;garbage\r\n\r\n",
         {{"a", "b", "c", "d", "e", "f", "g"}}},
        {"Ctrl-Z inside a line", "a;b;c;d;e;f;g\x1ax;y\r\n", {{"a", "b", "c", "d", "e", "f", "g"}}},
        {"blanks and controls trimmed",
         "  abc  ;\tx\t; ;\x01y;;;z  \r\n",
         {{"abc", "x", "", "y", "", "", "z"}}},
        {"six separators only", ";;;;;;\r\n", {{"", "", "", "", "", "", ""}}},
        {"Windows-1250", kCzechLine, {kCzech}},
        {"blank lines at the very end ignored",
         "a;b;c;d;e;f;g\r\n\r\n  \r\n\n",
         {{"a", "b", "c", "d", "e", "f", "g"}}},
        {"lone CR after the last line", "a;b;c;d;e;f;g\n\r", {{"a", "b", "c", "d", "e", "f", "g"}}},
        {"values cut to 255",
         "a;" + v300.toLatin1() + ";;;;;\r\n",
         {{"a", QString(255, 'v'), "", "", "", "", ""}}},
    };
    for (const Case& c : cases) {
        // kOld is put back each time, so each case's rows must replace it.
        fill({kOld});
        dir.write("in.csv", c.bytes);
        EXPECT_EQ(printlist::importList(store(), dir.file("in.csv")), ImportResult::Imported)
            << c.name;
        EXPECT_EQ(tableRows(), c.rows) << c.name;
        EXPECT_EQ(viewRows(), c.rows) << c.name;
    }
    EXPECT_TRUE(prompts::shownMessages().empty());
}

TEST_P(ListTest, FailedImportLeavesListAsItWasAndThrowsTheLineAndItsValues) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString fault;
    } cases[] = {
        {"empty file", "", "Empty 1 1"},
        {"blank lines only", "\r\n\r\n", "ValueCount 1 1"},
        {"empty line in the middle", "a;b;c;d;e;f;g\n\na;b;c;d;e;f;g\n", "ValueCount 2 1"},
        {"eight values", "a;b;c;d;e;f;g\r\na;b;c;d;e;f;g;h\r\n", "ValueCount 2 8"},
        {"three values", "a;b;c\r\n", "ValueCount 1 3"},
        {"one value", "a;b;c;d;e;f;g\r\nabc\r\n", "ValueCount 2 1"},
        // The server cannot store a NUL and seznam.db would keep it: refused alike on both.
        {"NUL inside a value", QByteArray("a;b;c;d;e;f;g\r\nx;y;n") + '\0' + "z;;;;\r\n",
         "refused: řádek 2: hodnota nazev obsahuje znak NUL"},
    };
    const Rows before = {kOld, kCzech};
    fill(before);
    for (const Case& c : cases) {
        store().listView().moveTo(2);
        dir.write("bad.csv", c.bytes);
        EXPECT_EQ(importFault(store(), dir.file("bad.csv")), c.fault) << c.name;
        EXPECT_EQ(tableRows(), before) << c.name;
        EXPECT_EQ(viewRows(), before) << c.name;
        // The bad file itself is left byte for byte as written.
        EXPECT_EQ(dir.read("bad.csv"), c.bytes) << c.name;
    }
    EXPECT_TRUE(prompts::shownMessages().empty());
}

TEST_P(ListTest, CharactersOutsideWindows1250ComeBackAsQuestionMarks) {
    const Rows rows = {
        {"R1", "*R1*", "akce ☕", "12 Kč/m²", "", "", ""},
        {"R2", "*R2*", "úsměv 😀", "", "ř", "", ""},
        {"R3", "*R3*", "Žluťoučký kůň", "€ 5", "", "", ""},
        {"R4", "*R4*", "", "", "", "", "konec"},
    };
    // What Windows-1250 lacks comes back as one "?" per character, while Czech letters and the
    // euro sign come back unchanged.
    const Rows back = {
        {"R1", "*R1*", "akce ?", "12 Kč/m?", "", "", ""},
        {"R2", "*R2*", "úsměv ?", "", "ř", "", ""},
        rows[2],
        rows[3],
    };
    fill(rows);
    printlist::exportList(store().listView(), dir.file("list.csv"));
    // No Ctrl-Z may reach the file, since on import it would end the input early.
    EXPECT_FALSE(dir.read("list.csv").contains('\x1a'));
    EXPECT_EQ(printlist::importList(store(), dir.file("list.csv")), ImportResult::Imported);
    EXPECT_EQ(tableRows(), back);
    EXPECT_TRUE(prompts::shownMessages().empty());
}

TEST_P(ListTest, SavingAListWindows1250LacksAsksForUtf8) {
    const QString question =
        "Seznam obsahuje znaky, které kódování Windows-1250 nemá. Uložit soubor v UTF-8?";
    const Rows foreign = {
        {"J1", "*J1*", "Jalapeño", "12 Kč", "", "", ""},
        {"K2", "*K2*", "káva ☕", "", "úsměv 😀", "", "Žluťoučký"},
    };
    const Rows foreignAsSavedIn1250 = {
        {"J1", "*J1*", "Jalape?o", "12 Kč", "", "", ""},
        {"K2", "*K2*", "káva ?", "", "úsměv ?", "", "Žluťoučký"},
    };
    // Each case gives the rows, the answer, the bytes the file must start with and what an import
    // then reads. An empty answer means no question may come. Yes writes UTF-8 with its mark, No
    // writes Windows-1250 with "?" for what it lacks, and a list Windows-1250 can hold is written
    // without asking.
    struct Case {
        const char* name;
        Rows rows;
        std::optional<prompts::Answer> answer; // nothing: no question may come
        QByteArray start;                      // the file's first bytes
        Rows back;                             // what an import reads from the file
    } cases[] = {
        {"Ano: UTF-8 with its mark", foreign, prompts::Answer::Yes,
         "\xef\xbb\xbfJ1;*J1*;Jalape\xc3\xb1o", foreign},
        {"Ne: Windows-1250 as before", foreign, prompts::Answer::No, "J1;*J1*;Jalape?o;12 K\xe8",
         foreignAsSavedIn1250},
        {"a Czech list: no question", {kCzech}, std::nullopt, kCzechLine, {kCzech}},
    };
    for (const Case& c : cases) {
        // History is cleared so shownMessages counts only this case's question.
        prompts::clearHistory();
        printlist::clearList(store());
        fill(c.rows);
        if (c.answer) {
            prompts::setNextAnswer(*c.answer);
        }
        printlist::askAndExportList(store().listView(), dir.file("list.csv"));
        if (c.answer) {
            ASSERT_EQ(prompts::shownMessages().size(), 1u) << c.name;
            EXPECT_EQ(prompts::shownMessages()[0].text, question) << c.name;
            EXPECT_EQ(prompts::shownMessages()[0].buttons, prompts::Buttons::YesNo) << c.name;
        } else {
            EXPECT_TRUE(prompts::shownMessages().empty()) << c.name;
        }
        const QByteArray bytes = dir.read("list.csv");
        EXPECT_TRUE(bytes.startsWith(c.start)) << c.name << ": " << bytes.toStdString();
        if (!c.answer) {
            // Exactly what the plain export writes.
            EXPECT_EQ(bytes, printlist::listFileBytes(store().listView())) << c.name;
        }
        EXPECT_EQ(printlist::importList(store(), dir.file("list.csv")), ImportResult::Imported)
            << c.name;
        EXPECT_EQ(tableRows(), c.back) << c.name;
    }
}

TEST_P(ListTest, SavingRowsThatWouldNotLoadBackNamesThemBeforeWriting) {
    // What a price-list import can put in a value: the list file's separator, a line break
    // (Alt+Enter in a cell), a lone CR and a Ctrl-Z.
    Rows rows(12, kCzech);
    rows[1][2] = "Káva; zrnková";
    rows[3][4] = "první\ndruhý";
    rows[4][6] = "konec\r";
    rows[5][0] = QString("A") + QChar(0x1A);
    // The answer decides the question, and written tells whether the old file must be replaced.
    // The text names at most ten rows and then the count, and uses the singular for one row.
    struct Case {
        const char* name;
        Rows rows;
        prompts::Answer answer;
        QString text; // the question's text
        bool written;
    } cases[] = {
        {"Ne keeps the old file", rows, prompts::Answer::No,
         "Řádky 2, 4, 5, 6 nepůjde ze souboru načíst zpět tak, jak jsou: hodnoty v nich obsahují "
         "středník, konec řádku nebo znak Ctrl-Z.\nUložit seznam přesto?",
         false},
        {"Ano writes it",
         {kCzech, rows[1]},
         prompts::Answer::Yes,
         "Řádek 2 nepůjde ze souboru načíst zpět tak, jak je: hodnota v něm obsahuje středník, "
         "konec řádku nebo znak Ctrl-Z.\nUložit seznam přesto?",
         true},
        {"ten numbers, then the count", Rows(12, rows[1]), prompts::Answer::No,
         "Řádky 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 a další (celkem 12 řádků) nepůjde ze souboru "
         "načíst zpět tak, jak jsou: hodnoty v nich obsahují středník, konec řádku nebo znak "
         "Ctrl-Z.\nUložit seznam přesto?",
         false},
    };
    for (const Case& c : cases) {
        prompts::clearHistory();
        printlist::clearList(store());
        fill(c.rows);
        dir.write("list.csv", "old\r\n");
        prompts::setNextAnswer(c.answer);
        printlist::askAndExportList(store().listView(), dir.file("list.csv"));
        ASSERT_EQ(prompts::shownMessages().size(), 1u) << c.name;
        const prompts::Message& box = prompts::shownMessages()[0];
        EXPECT_EQ(box.text, c.text) << c.name;
        EXPECT_EQ(box.buttons, prompts::Buttons::YesNo) << c.name;
        EXPECT_EQ(box.defaultAnswer, prompts::Answer::No) << c.name;
        // The file holds either the exact export bytes or the old content untouched.
        EXPECT_EQ(dir.read("list.csv"),
                  c.written ? printlist::listFileBytes(store().listView()) : "old\r\n")
            << c.name;
    }
}

TEST_P(ListTest, ImportTellsUtf8FromWindows1250) {
    const QStringList czech = {"čaj", "*čaj*", "Čaj zelený", "Kč 12", "", "", ""};
    const QByteArray utf8 = "čaj;*čaj*;Čaj zelený;Kč 12;;;\r\n";
    // Split into separate literals because a hex escape would otherwise take in the hex letters
    // after it, so "\xe8aj" would not be E8 followed by "aj".
    const QByteArray cp1250 = "\xe8"
                              "aj;*\xe8"
                              "aj*;\xc8"
                              "aj zelen\xfd;K\xe8 12;;;\r\n";
    // UTF-8 is chosen when the bytes are valid UTF-8, with or without the mark, which is dropped.
    // Bytes invalid as UTF-8 are read as Windows-1250, and bytes after a Ctrl-Z are not looked at.
    struct Case {
        const char* name;
        QByteArray bytes;
        Rows rows;
    } cases[] = {
        {"Windows-1250 Czech", cp1250, {czech}},
        {"UTF-8 Czech", utf8, {czech}},
        {"UTF-8 with its mark, which is dropped", "\xef\xbb\xbf" + utf8, {czech}},
        {"mark before pure ASCII",
         "\xef\xbb\xbf"
         "a;b;c;d;e;f;g\r\n",
         {{"a", "b", "c", "d", "e", "f", "g"}}},
        {"pure ASCII", "a;b;c;d;e;f;g\r\n", {{"a", "b", "c", "d", "e", "f", "g"}}},
        // "Čá" in Windows-1250 is C8 E1: not a valid UTF-8 sequence.
        {"Windows-1250 bytes invalid as UTF-8",
         "\xc8\xe1;;;;;;\r\n",
         {{"Čá", "", "", "", "", "", ""}}},
        {"UTF-8 up to Ctrl-Z", utf8 + "\x1a\xff", {czech}},
    };
    for (const Case& c : cases) {
        fill({kOld});
        dir.write("in.csv", c.bytes);
        EXPECT_EQ(printlist::importList(store(), dir.file("in.csv")), ImportResult::Imported)
            << c.name;
        EXPECT_EQ(tableRows(), c.rows) << c.name;
    }
    EXPECT_TRUE(prompts::shownMessages().empty());
}

TEST_P(ListTest, AFifoOrDeviceAsListIsRefusedAtOnceAndKeepsTheList) {
    fill({kOld});
    QString fault;
    EXPECT_FALSE(readBlockedOnFifo(dir.file("fifo.csv"),
                                   [&] { fault = importFault(store(), dir.file("fifo.csv")); }));
    EXPECT_EQ(fault, "Unreadable");
    // /dev/zero never ends, and it too must be refused as Unreadable instead of being read.
    EXPECT_EQ(importFault(store(), "/dev/zero"), "Unreadable");
    EXPECT_EQ(tableRows(), Rows{kOld});
    EXPECT_TRUE(prompts::shownMessages().empty());
}

TEST_P(ListTest, ImportRefusedByTheDatabaseRollsBack) {
    // The file is valid, but the third insert is refused: nothing of it may stay.
    fill({kOld});
    // The store refuses the third row inserted, and the file's three valid lines reach it.
    refuseThirdRow();
    dir.write("in.csv", "a;b;c;d;e;f;g\r\nh;i;j;k;l;m;n\r\no;p;q;r;s;t;u\r\n");
    const QString fault = importFault(store(), dir.file("in.csv"));
    EXPECT_TRUE(fault.startsWith("refused: ")) << fault.toStdString();
    // The store's own refusal.
    EXPECT_TRUE(fault.contains("plno")) << fault.toStdString();
    EXPECT_EQ(tableRows(), Rows{kOld});
    EXPECT_EQ(viewRows(), Rows{kOld});

    // The store is usable afterwards: no transaction was left open.
    printlist::addLabels(store(), {"n", "", "", "", "", ""}, "*", 1);
    // Two rows: kOld and the one just added.
    EXPECT_EQ(tableRows().size(), 2u);
}

TEST_P(ListTest, ImportOfMissingFileDoesNothing) {
    fill({kOld});
    // A missing file returns NoFile instead of throwing, and the list stays as it was.
    EXPECT_EQ(printlist::importList(store(), dir.file("nowhere.csv")), ImportResult::NoFile);
    EXPECT_EQ(tableRows(), Rows{kOld});
    EXPECT_TRUE(prompts::shownMessages().empty());
}

TEST_P(ListTest, ImportOfUnreadableFileIsRefused) {
    fill({kOld});
    EXPECT_EQ(importFault(store(), dir.path()), "Unreadable"); // a folder
    EXPECT_EQ(tableRows(), Rows{kOld});
}
