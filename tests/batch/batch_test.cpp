/*
 * End-to-end tests of the dravelin-batch tool. Each test writes list files, a database, settings
 * or a snapshot into a temporary folder. It then runs the tool through runBatch, or directly with
 * QProcess, and checks the exit code, standard error and the files left behind. PDFs are read back
 * as words per page (pdfWords) or as a page count (pdfPages). BatchDir supplies the worked
 * example, 50 labels at 21 a page, that most cases start from. The tests also compare the tool's
 * prepared pages with the in-process preview path and the --help options with the manual page.
 * Other tests check that bad, interrupted or killed runs leave the output path and its folder as
 * they were.
 */
#include "batchprocess.h"

#include "labelprint/pagestore.h"
#include "labelprint/preparedpages.h"
#include "labelprint/previewdocument.h"
#include "labelprint/previewsurface.h"
#include "labelprint/printjob.h"
#include "printlist/database.h"
#include "settings/fontfile.h"
#include "settings/snapshot.h"
#include "support/smalltmpfs.h"
#include "support/tempprogramdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

using namespace batchtest;

namespace {

// A folder with the worked example's list file and settings, as a user would have it.
class BatchDir {
  public:
    // Every BatchDir starts with a 50-label list.csv and the example dravelin.ini, so a fresh
    // folder's entries are exactly these two files.
    BatchDir() {
        write("list.csv", exampleList(50));
        write("dravelin.ini", exampleIni());
    }
    QString path(const QString& name = {}) const { return dir_.path() + "/" + name; }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        // A fatal assertion here returns only from write(), so the calling test goes on after a
        // failed open.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        // A file that is missing or cannot be opened reads as "(missing)", so a comparison that
        // fails shows a visible value instead of an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

  private:
    // The folder and everything written into it are removed when the BatchDir goes out of scope.
    QTemporaryDir dir_;
};

// The worked example's layout set in code. It gives 3 columns and a cell height of 37, which is
// the 21-a-page grid that the page counts in these tests rely on.
settings::LayoutSettings workedExample() {
    settings::LayoutSettings s;
    s.sloupce = 3;
    s.vyskabunky = 37;
    return s;
}

// Only a word whose whole text matches counts; a word that merely contains the text does not.
bool containsWord(const std::vector<Word>& words, const QString& text) {
    return std::any_of(words.begin(), words.end(), [&](const Word& w) { return w.text == text; });
}

TEST(BatchRun, ListFileAndSettingsFolderGiveThePdfOfTheWorkedExample) {
    BatchDir dir;
    // Relative paths resolve against dir.path(), the working directory given to runBatch, and
    // "--settings ." reads the dravelin.ini placed there.
    const Outcome o =
        runBatch({"--list", "list.csv", "--settings", ".", "--pdf", "out.pdf"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(o.err, "") << "silent when standard error is not a terminal";
    EXPECT_EQ(o.out, "");
    // The sorted entries must be exactly the two inputs plus the output, with no temporary or
    // leftover file beside them.
    EXPECT_EQ(entries(dir.path()), QStringList({"dravelin.ini", "list.csv", "out.pdf"}));
    // The finished PDF must carry the read-for-others bit.
    EXPECT_EQ(QFile(dir.path("out.pdf")).permissions() & QFile::ReadOther, QFile::ReadOther);

    const auto pages = pdfWords(dir.path("out.pdf"));
    ASSERT_EQ(pages.size(), 3u); // 21, 21 and 8 labels
    // Windows-1250 texts arrive as the letters they are; the line slots follow the ini.
    EXPECT_TRUE(containsWord(pages[0], "Žluťoučký1"));
    EXPECT_TRUE(containsWord(pages[0], "řádek21"));
    // Labels 22 to 42 fill page 2. Label 50 must therefore be on page 3, and label 42, the last of
    // page 2, must not spill onto it.
    EXPECT_TRUE(containsWord(pages[2], "*700050*"));
    EXPECT_FALSE(containsWord(pages[2], "*700042*"));
    // Label 50 is the only one in column 2 of page 3: its top at 10 mm, its left at 73.2 mm.
    for (const Word& w : pages[2]) {
        if (w.text == "*700050*") {
            // The x bound is 632.35 / 254 * 72 ≈ 179.2 pt (63.2 mm) plus 28.35 pt (10 mm), about
            // 207.6 pt in all. The y bound, 47 mm, comes to about 133.2 pt.
            EXPECT_GT(w.xMin, 632.35 / 254 * 72 + 28.35);
            EXPECT_LT(w.yMin, 47 / 25.4 * 72);
        }
    }
}

TEST(BatchRun, DatabaseAndSnapshotGiveThePreviewsPreparedPages) {
    TempProgramDir program;
    program.createDatabase();
    {
        printlist::SqliteStore store;
        store.open(program.file("seznam.db"));
        // Fifty labels whose codes run from 1 to 50, with kods "*n*"; at 21 a page they fill 3
        // pages, as the list file does.
        for (int i = 1; i <= 50; ++i) {
            const QString code = QString::number(i);
            store.prikaz("insert into seznam (kod,kods,nazev,cena,text1,text2,text3) "
                         "values(?,?,?,?,?,?,?)",
                         {code, "*" + code + "*", "název " + code, "9,90", "", "", ""});
        }
    }
    // The snapshot holds the same layout as the in-process request below, so any page difference
    // comes from the two print paths and not from the settings.
    program.write("cenovky.nas", settings::encodeSnapshot(workedExample()));
    const Outcome o = runBatch({"--db", program.file("seznam.db"), "--snapshot",
                                program.file("cenovky.nas"), "--lpf", program.file("out.LPF")});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();

    // The same run inside this process, onto the preview's surface, saved as the preview saves.
    printlist::SqliteStore store;
    store.open(program.file("seznam.db"));
    labelprint::PrintRequest request;
    request.layout = workedExample();
    labelprint::PreviewDocument document;
    // The in-process job records into a preview document from the store's list view, and it must
    // reach Finished before its pages are saved.
    ASSERT_EQ(labelprint::PrintJob(request, &store.listView()).record(document).status,
              labelprint::RunStatus::Finished);
    ASSERT_TRUE(labelprint::savePreparedPages(document, program.file("own.LPF")));
    // The header carries the time of the run; the pages themselves are the preview's.
    const auto batchStore = labelprint::PageStore::open(program.file("out.LPF"));
    const auto ownStore = labelprint::PageStore::open(program.file("own.LPF"));
    ASSERT_EQ(batchStore->pageCount(), 3);
    ASSERT_EQ(ownStore->pageCount(), 3);
    for (int n = 1; n <= 3; ++n) {
        // Pages are compared one at a time and the headers are not compared at all, so only the
        // run time stamped into the header may differ.
        EXPECT_EQ(batchStore->page(n), ownStore->page(n)) << "page " << n;
    }

    // And the preview's Load Report opens it.
    labelprint::PreviewDocument loaded;
    ASSERT_TRUE(labelprint::loadPreparedPages(loaded, program.file("out.LPF"),
                                              [](int code) { return code == 9; }));
    EXPECT_EQ(loaded.pageCount(), 3);
    // Page 3, the last and only partly filled page, must load with a drawing too.
    EXPECT_TRUE(loaded.pageDrawing(3).has_value());
}

TEST(BatchRun, PrintSetupOptionsShapeTheDocument) {
    struct Case {
        QStringList args;
        int pages;
        bool landscape;
    };
    // Ranges past the end are cut to the real pages, so 1-9 gives 3. In landscape, 50 labels at 15
    // a page give 15 + 15 + 15 + 5, which is 4 pages. 4-4 keeps just the last of these, and
    // --quiet leaves the document unchanged.
    const Case cases[] = {
        {{"--pages", "2-3"}, 2, false},
        {{"--pages", "3"}, 1, false},
        {{"--pages=1-9"}, 3, false},
        // 5 labels a column, 15 a page on A4 landscape.
        {{"--landscape"}, 4, true},
        {{"--landscape", "--pages", "4-4", "--quiet"}, 1, true},
    };
    for (const Case& c : cases) {
        BatchDir dir;
        const Outcome o = runBatch(
            QStringList{"--list", "list.csv", "--settings", ".", "--pdf", "out.pdf"} + c.args,
            dir.path());
        SCOPED_TRACE(c.args.join(' ').toStdString());
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        EXPECT_EQ(pdfPages(dir.path("out.pdf")), c.pages);
        QProcess info;
        info.start("pdfinfo", {dir.path("out.pdf")});
        info.waitForFinished();
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        // pdfinfo gives the page size in points; A4 is 595 x 842, swapped for landscape.
        EXPECT_TRUE(text.contains(c.landscape ? "842 x 595" : "595 x 842")) << text.toStdString();
    }
}

TEST(BatchRun, AnEanModuleOutsideTheScannersRangeIsWarnedAndCheckFitCountsIt) {
    // 0.15 mm is 7 dots at the PDF's 1200 dpi: 0.148 mm, below 80 % of 0.33 mm.
    const QString warning = "dravelin-batch: warning: kods: the EAN module X comes to 0.148 mm at "
                            "1200 dpi, outside 80-200 % of the nominal 0.33 mm; a till's scanner "
                            "may not read it\n";
    struct Case {
        QStringList args;
        int exitCode;
        bool warned;
    };
    // The warning is printed whenever the module falls outside the range, but only --check-fit
    // turns it into exit code 3. A 0.33 mm EAN module and any Code 128 module pass without a
    // warning.
    const Case cases[] = {
        {{"--barcode", "kods=ean13,x=0.15"}, 0, true},
        {{"--barcode", "kods=ean13,x=0.15", "--check-fit"}, 3, true},
        {{"--barcode", "kods=ean13,x=0.33", "--check-fit"}, 0, false},
        // Code 128 has no nominal module to keep to.
        {{"--barcode", "kods=code128,x=0.15", "--check-fit"}, 0, false},
    };
    for (const Case& c : cases) {
        BatchDir dir;
        dir.write("codes.csv", "1;*8591234567893*;a;1;;;\r\n");
        // The code alone on a tall label, so the check finds nothing else to count.
        dir.write("dravelin.ini", "[setup]\r\nvyskabunky=60\r\nsloupce=2\r\nkodschb=1\r\n"
                                  "kodstop=5\r\nkodchb=0\r\n"
                                  "nazevchb=0\r\ncenachb=0\r\ntext1chb=0\r\ntext2chb=0\r\n"
                                  "text3chb=0\r\n");
        const Outcome o = runBatch(
            QStringList{"--list", "codes.csv", "--settings", ".", "--pdf", "out.pdf"} + c.args,
            dir.path());
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err.toStdString();
        EXPECT_EQ(o.err.contains(warning), c.warned) << o.err.toStdString();
        // In every case the PDF is still written: a warning, and even a check-fit failure with
        // exit 3, does not stop the output.
        EXPECT_EQ(pdfPages(dir.path("out.pdf")), 1);
    }
}

TEST(BatchRun, DefaultsComeFromTheProgramDirectory) {
    // A copy of the tool in a folder of its own finds seznam.db and dravelin.ini beside itself,
    // whatever the working directory.
    TempProgramDir program;
    program.createDatabase();
    {
        printlist::SqliteStore store;
        store.open(program.file("seznam.db"));
        // 22 rows are one more than a page holds, so exactly 2 pages show that the database beside
        // the tool was read.
        for (int i = 0; i < 22; ++i) {
            store.prikaz("insert into seznam (kod,kods,nazev,cena,text1,text2,text3) "
                         "values('1','*1*','a','b','','','')");
        }
    }
    program.write("dravelin.ini", exampleIni());
    // The tool is copied into the program folder and given owner execute permission, so that its
    // own folder is the one holding seznam.db and dravelin.ini.
    ASSERT_TRUE(QFile::copy(DRAVELIN_BATCH_EXE, program.file("dravelin-batch")));
    QFile::setPermissions(program.file("dravelin-batch"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QTemporaryDir elsewhere;
    QProcess p;
    // The working directory holds neither default file, so success means the tool looked beside
    // its executable. The relative out.pdf lands here.
    p.setWorkingDirectory(elsewhere.path());
    p.start(program.file("dravelin-batch"), {"--pdf", "out.pdf"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(pdfPages(elsewhere.path() + "/out.pdf"), 2); // 22 labels, 21 a page (3 x 7)
}

TEST(BatchRun, HelpListsEveryOptionWithAnExample) {
    const Outcome o = runBatch({"--help"});
    EXPECT_EQ(o.exitCode, 0);
    // Each option is checked together with its argument placeholder, and the usage example is
    // checked by its opening words.
    for (const char* option :
         {"--list FILE", "--db FILE", "--db-server CONNINFO", "--snapshot FILE", "--settings DIR",
          "--pdf FILE", "--lpf FILE", "--printer NAME", "default", "--pages FROM-TO", "--copies N",
          "--landscape", "--quiet", "--help", "Example:\n  dravelin-batch --list"}) {
        EXPECT_TRUE(o.out.contains(option)) << option;
    }
}

// --help lists the options from the parser's own table; the manual page is written by hand, so
// both are read here: an option missing from either (or one left over) is named.
TEST(BatchRun, TheManualPageDescribesExactlyTheOptionsOfHelp) {
    const Outcome o = runBatch({"--help"});
    ASSERT_EQ(o.exitCode, 0);
    QSet<QString> inHelp;
    // A help row is two spaces and an option name. The capture stops at the first character
    // outside a-z and '-', so a row such as "  --pages FROM-TO" yields "--pages".
    static const QRegularExpression helpRow(QStringLiteral("^  (--[a-z-]+)"));
    for (const QString& line : QString(o.out).split('\n')) {
        if (const auto m = helpRow.match(line); m.hasMatch()) {
            inHelp << m.captured(1);
        }
    }
    QFile man(QStringLiteral(DRAVELIN_TEST_DATA "/../../packaging/dravelin-batch.1"));
    ASSERT_TRUE(man.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(man.readAll()).split('\n');
    // An option's entry is the tag line after .TP in the OPTIONS section.
    QSet<QString> inManual;
    // A manual tag is .B, .BI or .BR followed by one or more "\-" escapes and then letters or
    // further escapes. The replacement below turns "\-\-list" into "--list".
    static const QRegularExpression tag(QStringLiteral("^\\.B[IR]? ((?:\\\\-)+[a-z\\\\-]+)"));
    bool options = false;
    // The loop starts at 1 because each step looks at the line before. An ".SH" line switches the
    // flag on or off, so a ".TP" counts only inside OPTIONS.
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].startsWith(".SH")) {
            options = lines[i] == ".SH OPTIONS";
        } else if (options && lines[i - 1] == ".TP") {
            const auto m = tag.match(lines[i]);
            // Any entry in OPTIONS whose tag line does not match stops the test and shows that
            // line.
            ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
            inManual << m.captured(1).replace("\\-", "-");
        }
    }
    // The lower bound stops an empty or misparsed help text from passing the two-way comparison
    // below trivially.
    EXPECT_GE(inHelp.size(), 30);
    for (const QString& option : inHelp) {
        EXPECT_TRUE(inManual.contains(option))
            << "not in the manual page: " << option.toStdString();
    }
    for (const QString& option : inManual) {
        EXPECT_TRUE(inHelp.contains(option)) << "not in --help: " << option.toStdString();
    }
}

// Each bad input: exit code, one line on standard error naming the file and the fault, and the
// output path as it was before (absent, or the earlier file untouched), with no stray files.
TEST(BatchRun, BadInputIsOneLineAndLeavesTheOutputAlone) {
    // One byte short of a font file's size; the "short font file" case writes it as "font" into
    // the settings folder.
    QByteArray shortFont(settings::kFontFileSize - 1, '\0');
    struct Case {
        const char* name;
        QStringList args;
        std::vector<std::pair<QString, QByteArray>> files; // written into the folder first
        int exitCode;
        QString expected; // the whole line after "dravelin-batch: ", or its start
    };
    const QByteArray sixValues = exampleList(2) + "1;*1*;a;b;c;d\r\n";
    const QByteArray eightValues = exampleList(1) + "1;*1*;a;b;c;d;e;f\r\n";
    // Of these four rows, the expected line must begin with row 3.
    const QByteArray badCode = "1;*8591234567893*;a;1;;;\r\n2;*859123456789*;b;2;;;\r\n"
                               "3;*8591234567890*;c;3;;;\r\n4;*85912X*;d;4;;;\r\n";
    const Case cases[] = {
        {"a code that cannot be encoded, into a PDF",
         {"--list", "codes.csv", "--barcode", "kods=ean13", "--pdf", "out.pdf"},
         {{"codes.csv", badCode}},
         1,
         "row 3: kods: the barcode cannot be encoded: "},
        {"a code that cannot be encoded, into prepared pages",
         {"--list", "codes.csv", "--barcode", "kods=ean13,x=0.5,h=20", "--lpf", "out.pdf"},
         {{"codes.csv", badCode}},
         1,
         "row 3: kods: the barcode cannot be encoded: "},
        {"unknown barcode kind",
         {"--list", "list.csv", "--barcode", "kods=ean14", "--pdf", "out.pdf"},
         {},
         2,
         "--barcode kods=ean14: the kind is one of ean13, ean8, code128, code39, qr, datamatrix "
         "and text, not \"ean14\""},
        {"unknown barcode slot",
         {"--list", "list.csv", "--barcode", "kody=ean13", "--pdf", "out.pdf"},
         {},
         2,
         "--barcode wants SLOT=KIND first"},
        {"module width finer than 0.01 mm",
         {"--list", "list.csv", "--barcode", "kods=ean13,x=0.333", "--pdf", "out.pdf"},
         {},
         2,
         "--barcode kods=ean13,x=0.333: x wants millimetres from 0.01 to 10 in steps of 0.01"},
        {"barcode slot twice",
         {"--list", "list.csv", "--barcode", "kods=ean13", "--barcode", "kods=qr", "--pdf",
          "out.pdf"},
         {},
         2,
         "--barcode: kods is given twice"},
        {"missing list",
         {"--list", "nic.csv", "--pdf", "out.pdf"},
         {},
         1,
         "nic.csv: no such list file"},
        {"six values",
         {"--list", "bad.csv", "--pdf", "out.pdf"},
         {{"bad.csv", sixValues}},
         1,
         "bad.csv: line 3 has 6 values, a label needs 7 separated by \";\""},
        {"eight values",
         {"--list", "bad.csv", "--pdf", "out.pdf"},
         {{"bad.csv", eightValues}},
         1,
         "bad.csv: line 2 has 8 values"},
        {"empty list",
         {"--list", "empty.csv", "--pdf", "out.pdf"},
         {{"empty.csv", ""}},
         1,
         "empty.csv: the list file is empty"},
        {"missing snapshot",
         {"--list", "list.csv", "--snapshot", "x.nas", "--pdf", "out.pdf"},
         {},
         1,
         "x.nas: no such snapshot"},
        {"short snapshot",
         {"--list", "list.csv", "--snapshot", "x.nas", "--pdf", "out.pdf"},
         {{"x.nas", QByteArray(settings::kSnapshotSize - 1, '\0')}},
         1,
         "x.nas: short snapshot (1967 bytes, a snapshot has 1968)"},
        {"a device as the list",
         {"--list", "/dev/zero", "--pdf", "out.pdf"},
         {},
         1,
         "/dev/zero: cannot be read: not a regular file"},
        {"a device as the snapshot",
         {"--list", "list.csv", "--snapshot", "/dev/null", "--pdf", "out.pdf"},
         {},
         1,
         "/dev/null: not a regular file"},
        {"missing database",
         {"--db", "seznam.db", "--pdf", "out.pdf"},
         {},
         1,
         "seznam.db: no such database"},
        {"not a database",
         {"--db", "seznam.db", "--pdf", "out.pdf"},
         {{"seznam.db", "this is text"}},
         1,
         "seznam.db: not a usable print-list database"},
        {"missing settings folder",
         {"--list", "list.csv", "--settings", "nic", "--pdf", "out.pdf"},
         {},
         1,
         "nic: no such settings folder"},
        {"short font file",
         {"--list", "list.csv", "--settings", ".", "--pdf", "out.pdf"},
         {{"font", shortFont}},
         1,
         "./font: short font file (1875 bytes, it needs 1876)"},
        {"unknown printer",
         {"--list", "list.csv", "--printer", "zadna-takova-tiskarna"},
         {},
         1,
         "printer \"zadna-takova-tiskarna\": no "},
        {"no such output folder",
         {"--list", "list.csv", "--pdf", "nic/out.pdf"},
         {},
         1,
         "nic/out.pdf: cannot write the output: no such folder"},
        {"output is a folder",
         {"--list", "list.csv", "--lpf", "sub"},
         {{"sub/keep", "x"}},
         1,
         "sub: cannot write the output: it is a folder"},
        {"no page in range",
         {"--list", "list.csv", "--settings", ".", "--pdf", "out.pdf", "--pages", "4-5"},
         {},
         1,
         "out.pdf: no page to print: --pages 4-5, but the list fills 3 pages"},
        {"unknown option",
         {"--list", "list.csv", "--pdf", "out.pdf", "--colour"},
         {},
         2,
         "unknown option \"--colour\""},
        {"copies into a file",
         {"--list", "list.csv", "--pdf", "out.pdf", "--copies", "2"},
         {},
         2,
         "--copies needs --printer"},
        {"no output", {"--list", "list.csv"}, {}, 2, "say where the pages go"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs twice: once with no out.pdf, and once with an earlier out.pdf whose
        // contents must survive the failed run.
        for (const bool earlierOutput : {false, true}) {
            BatchDir dir;
            for (const auto& [name, bytes] : c.files) {
                // A name containing '/' has its first folder made first, so "sub/keep" creates
                // sub, which the "output is a folder" case then names as its output.
                if (name.contains('/')) {
                    QDir(dir.path()).mkpath(name.section('/', 0, 0));
                }
                dir.write(name, bytes);
            }
            if (earlierOutput) {
                dir.write("out.pdf", "earlier");
            }
            // Taken after the earlier output is written, so equality afterwards shows that the run
            // added or removed nothing.
            const QStringList before = entries(dir.path());
            const Outcome o = runBatch(c.args, dir.path());
            EXPECT_EQ(o.exitCode, c.exitCode);
            // Exactly one newline, so the message is a single line.
            EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
            // Only the start is compared, so an expected value can be the opening part of a
            // message whose rest varies, as in the printer case.
            EXPECT_TRUE(o.err.startsWith("dravelin-batch: " + c.expected)) << o.err.toStdString();
            EXPECT_EQ(entries(dir.path()), before);
            if (earlierOutput) {
                EXPECT_EQ(dir.read("out.pdf"), "earlier");
            }
        }
    }
}

TEST(BatchRun, Utf8ListFilesWithOrWithoutAMarkAndTheirBlankLines) {
    const QByteArray mark = "\xEF\xBB\xBF";
    const QByteArray one = "1;*1*;Ml\xC3\xA9ko;25,90;;;";
    // The literal is split because "\xA9b" would otherwise be read as a single hex escape taking
    // in the 'b'.
    const QByteArray two = "2;*2*;Chl\xC3\xA9"
                           "b;3;;;";
    struct Case {
        const char* name;
        QByteArray bytes;
        QString error; // the whole line after "dravelin-batch: "; empty: the two labels print
    };
    const Case cases[] = {
        {"mark, CR LF, blank lines at the end", mark + one + "\r\n" + two + "\r\n\r\n\r\n", {}},
        {"no mark, LF, one blank line at the end", one + "\n" + two + "\n\n", {}},
        {"no mark, no line end at all", one + "\n" + two, {}},
        {"blank line in the middle", one + "\n\n" + two + "\n",
         "utf8.csv: line 2 has 1 value, a label needs 7 separated by \";\""},
        {"mark, blank line after the second label", mark + one + "\r\n" + two + "\r\n\r\n" + one,
         "utf8.csv: line 3 has 1 value, a label needs 7 separated by \";\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchDir dir;
        dir.write("utf8.csv", c.bytes);
        const Outcome o =
            runBatch({"--list", "utf8.csv", "--settings", ".", "--pdf", "out.pdf"}, dir.path());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(o.exitCode, 1);
            EXPECT_EQ(o.err, "dravelin-batch: " + c.error + "\n");
            // A run that fails on its list creates no out.pdf.
            EXPECT_FALSE(QFileInfo::exists(dir.path("out.pdf")));
            continue;
        }
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        const auto pages = pdfWords(dir.path("out.pdf"));
        ASSERT_EQ(pages.size(), 1u);
        // Every text as written: no mark before the first code, no accent read as two letters.
        QStringList texts;
        for (const Word& w : pages[0]) {
            texts << w.text;
        }
        texts.sort();
        // Sorting makes the comparison independent of where each text sits on the label.
        EXPECT_EQ(texts, (QStringList{"*1*", "*2*", "1", "2", "25,90", "3", "Chléb", "Mléko"}))
            << texts.join(' ').toStdString();
    }
}

// True once the running tool holds a new, still unnamed file open in `dir`.
bool writingInto(qint64 pid, const QString& dir) {
    // /proc/<pid>/fd holds one symbolic link per open descriptor. A file with no name in the
    // folder shows as a target under that folder ending in " (deleted)".
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd :
         fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget();
        // Both paths are compared in their resolved form, because /proc gives resolved targets
        // while the temporary folder's path may run through a link.
        if (target.startsWith(QFileInfo(dir).canonicalFilePath() + "/") &&
            target.endsWith(" (deleted)")) {
            return true;
        }
    }
    return false;
}

// Ctrl+C and kill -9 in the middle of writing: nothing appears at the output path, and no
// temporary file is left beside it.
TEST(BatchRun, AnInterruptedOrKilledRunLeavesNothingAtTheOutputPath) {
    // A 100000-label list keeps the run writing long enough to be stopped in the middle.
    for (const int sig : {SIGINT, SIGKILL}) {
        SCOPED_TRACE(sig);
        BatchDir dir;
        dir.write("big.csv", exampleList(100000));
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(DRAVELIN_BATCH_EXE, {"--list", "big.csv", "--settings", ".", "--pdf", "out.pdf"});
        ASSERT_TRUE(p.waitForStarted());
        bool writing = false;
        // The loop polls for up to 3000 × 10 ms, about 30 s, until the tool holds its unnamed
        // output file open.
        for (int i = 0; i < 3000 && !writing; ++i) {
            writing = writingInto(p.processId(), dir.path());
            if (!writing) {
                QThread::msleep(10);
            }
        }
        ASSERT_TRUE(writing) << "the run ended before it was stopped";
        QThread::msleep(200); // well into the file
        ::kill(pid_t(p.processId()), sig);
        ASSERT_TRUE(p.waitForFinished(60000));
        if (sig == SIGINT) {
            // Ctrl+C stops the run before its next label and ends it the normal way.
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            // 130 is 128 plus SIGINT's number 2, the usual exit code for a run ended by Ctrl+C.
            EXPECT_EQ(p.exitCode(), 130);
        } else {
            EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        }
        // In both cases only the three inputs remain: no out.pdf and no temporary file.
        EXPECT_EQ(entries(dir.path()), QStringList({"big.csv", "dravelin.ini", "list.csv"}));
    }
}

TEST(BatchRun, OutputsGoThroughLinksAndNeverOntoDevicesFifosOrInputs) {
    BatchDir dir;
    dir.write("real.pdf", "old");
    // A relative link target resolves in the link's own folder.
    ASSERT_TRUE(QFile::link("real.pdf", dir.path("link.pdf")));
    Outcome o =
        runBatch({"--list", "list.csv", "--settings", ".", "--pdf", "link.pdf"}, dir.path());
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(QFileInfo(dir.path("link.pdf")).isSymLink());
    // Writing through the link keeps the link itself and replaces the content of the file it
    // points to.
    EXPECT_TRUE(dir.read("real.pdf").startsWith("%PDF"));

    // A FIFO, a link to a device, a link to the input list and a link to itself, which makes
    // opening fail with too many levels of links.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path("pipe.pdf")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/null", dir.path("null.pdf")));
    ASSERT_TRUE(QFile::link("list.csv", dir.path("list-link.lpf")));
    ASSERT_TRUE(QFile::link("loop.pdf", dir.path("loop.pdf")));
    dir.write("seznam.db", "the print list");
    const QByteArray list = dir.read("list.csv");
    struct Case {
        QStringList args;
        QString expected;
    } cases[] = {
        {{"--list", "list.csv", "--pdf", "pipe.pdf"},
         "pipe.pdf: cannot write the output: it is not a regular file"},
        {{"--list", "list.csv", "--lpf", "null.pdf"},
         "null.pdf: cannot write the output: it is not a regular file"},
        {{"--list", "list.csv", "--pdf", "loop.pdf"},
         "loop.pdf: cannot write the output: Too many levels of symbolic links"},
        {{"--list", "list.csv", "--lpf", "list.csv"},
         "list.csv: cannot write the output: it is the input list.csv"},
        {{"--list", "list.csv", "--pdf", "list-link.lpf"},
         "list-link.lpf: cannot write the output: it is the input list.csv"},
        {{"--db", "seznam.db", "--pdf", "./seznam.db"},
         "./seznam.db: cannot write the output: it is the input seznam.db"},
        {{"--list", "list.csv", "--settings", ".", "--pdf", "dravelin.ini"},
         "dravelin.ini: cannot write the output: it is the input ./dravelin.ini"},
    };
    const QStringList before = entries(dir.path());
    for (const Case& c : cases) {
        o = runBatch(c.args, dir.path());
        EXPECT_EQ(o.exitCode, 1) << c.expected.toStdString();
        EXPECT_EQ(o.err, "dravelin-batch: " + c.expected + "\n");
    }
    // Nothing was created or removed, and both input files keep their contents.
    EXPECT_EQ(entries(dir.path()), before);
    EXPECT_EQ(dir.read("list.csv"), list);
    EXPECT_EQ(dir.read("seznam.db"), "the print list");
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    // /dev/null is still a character device, so no run replaced it with a file.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// Prepared pages go straight into the output, so a full temporary folder costs nothing; a full
// disk at the output is a failure that leaves nothing there.
TEST(BatchRun, PreparedPagesNeedNoTemporaryFolderAndAFullDiskLeavesNothing) {
    // What the tool leaves in a folder, without the runtime folder of the platform plugin.
    const auto left = [](const QString& folder) {
        QStringList names = entries(folder);
        // The tool's platform plugin may leave a "runtime-" folder, which is not counted as
        // output.
        names.removeIf([](const QString& n) { return n.startsWith("runtime-"); });
        return names;
    };
    BatchDir dir;
    dir.write("big.csv", exampleList(3002));
    // A 64 KiB filesystem, far too small for the output written below.
    SmallTmpfs full(64 * 1024);
    ASSERT_TRUE(full.mounted());
    {
        TempPathOverride tmp(full.path());
        const Outcome o =
            runBatch({"--list", "big.csv", "--settings", ".", "--lpf", "out.lpf"}, dir.path());
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        // 3002 labels at 21 a page give 142 full pages plus 20 labels, 143 pages in all.
        EXPECT_EQ(labelprint::PageStore::open(dir.path("out.lpf"))->pageCount(), 143);
        // The small folder stays empty even while it is the temporary path.
        EXPECT_EQ(left(full.path()), QStringList());
    }
    const Outcome o = runBatch(
        {"--list", "big.csv", "--settings", ".", "--lpf", full.path() + "/out.lpf"}, dir.path());
    // Written directly into the 64 KiB filesystem, the output runs out of space. The run fails
    // with exit 1, its message ends with the system's error text, and no partial file remains.
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(
        o.err.startsWith("dravelin-batch: " + full.path() + "/out.lpf: cannot write the output: "))
        << o.err.toStdString();
    EXPECT_TRUE(o.err.endsWith("No space left on device\n")) << o.err.toStdString();
    EXPECT_EQ(left(full.path()), QStringList());

    // A PDF says the same, under its own name.
    const Outcome pdf = runBatch(
        {"--list", "big.csv", "--settings", ".", "--pdf", full.path() + "/out.pdf"}, dir.path());
    EXPECT_EQ(pdf.exitCode, 1);
    // The PDF case compares the whole line, which must name the PDF's own path.
    EXPECT_EQ(pdf.err.toStdString(), "dravelin-batch: " + full.path().toStdString() +
                                         "/out.pdf: cannot write the output: No space left on "
                                         "device\n");
    EXPECT_EQ(left(full.path()), QStringList());
}

} // namespace
