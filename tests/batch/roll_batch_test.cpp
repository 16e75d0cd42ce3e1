// dravelin-batch on a roll of labels: --roll and the catalogue's rolls give one label-sized page
// per label; a wrong roll, head resolution or profile is one line and writes nothing.
#include "batchprocess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace batchtest;

namespace {

// Adds a page-size reader to the folder, file helpers and batch runner that FolderTest supplies.
class RollBatch : public FolderTest {
  protected:
    // "176 x 82 pts" for every page.
    QStringList pageSizes(const QString& pdf) const {
        QProcess p;
        // The page range -f 1 -l 99 makes pdfinfo print one "Page N size:" line per page rather
        // than a single size for the document, so pages after the 99th would not be listed.
        p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                            QStringLiteral("-l"), QStringLiteral("99"), pdf});
        EXPECT_TRUE(p.waitForFinished());
        QStringList sizes;
        // Only lines that start with "Page" and hold "size:" are kept, each as the text after
        // "size:", so the list has one entry per page seen and its length is the page count.
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
            if (line.startsWith(QStringLiteral("Page")) && line.contains(QStringLiteral("size:"))) {
                sizes << line.section(QStringLiteral("size:"), 1).trimmed();
            }
        }
        return sizes;
    }
};

TEST_F(RollBatch, EachLabelIsAPageOfTheLabelsSize) {
    write("list.csv", exampleList(5));
    write("dravelin.ini", exampleIni());
    const struct {
        QStringList args;
        // Millimetres times 72 / 25.4, rounded: 62 mm gives 175.7, so 176, and 29 mm gives 82.2,
        // so 82; "57.5 x 32" shows that decimals and spaces around the x are taken, giving 163.0
        // and 90.7, so 91.
        const char* size; // the writer keeps whole points
    } cases[] = {
        {{"--roll", "62x29"}, "176 x 82 pts"},
        {{"--roll", "57.5 x 32"}, "163 x 91 pts"},
        {{"--sheet", "DK-11208"}, "108 x 255 pts"},
        {{"--sheet", "Shipping label 100x150"}, "283 x 425 pts"},
    };
    for (const auto& c : cases) {
        // Every case writes out.pdf in the same folder, over the previous case's file.
        const Outcome o = runBatch(
            QStringList{"--list", "list.csv", "--settings", ".", "--pdf", "out.pdf"} + c.args,
            dir.path());
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        const QStringList sizes = pageSizes(path("out.pdf"));
        EXPECT_EQ(sizes.size(), 5) << c.size;
        // Counting exact matches, not reading the first entry, checks that all five pages have the
        // size.
        EXPECT_EQ(sizes.count(QString::fromLatin1(c.size)), 5) << sizes.join(", ").toStdString();
        // Every label on its own page.
        const auto words = pdfWords(path("out.pdf"));
        ASSERT_EQ(words.size(), 5u);
        for (int page = 0; page < 5; ++page) {
            bool found = false;
            // Label N's code word "*70000N*" must be on page N, so the labels keep list order, one
            // per page.
            for (const Word& w : words[size_t(page)]) {
                found = found || w.text == QStringLiteral("*70000%1*").arg(page + 1);
            }
            EXPECT_TRUE(found) << c.size << " page " << page + 1;
        }
    }
}

TEST_F(RollBatch, AWrongRollResolutionOrProfileIsOneLineAndWritesNothing) {
    write("list.csv", exampleList(3));
    write("dravelin.ini", exampleIni());
    const struct {
        QStringList args;
        int exitCode;
        const char* expected;
    } cases[] = {
        {{"--roll", "4.9x29"}, 2, "--roll 4.9x29: a roll's label must be from 5 mm to 1 m"},
        {{"--roll", "62x1000.1"}, 2, "--roll 62x1000.1: a roll's label must be from 5 mm to 1 m"},
        {{"--roll", "62"}, 2, "--roll wants WIDTHxHEIGHT in millimetres, such as 62x29"},
        {{"--roll", "62x29", "--sheet", "3651"}, 2, "--roll and --sheet exclude each other"},
        {{"--dpi", "203"}, 2, "--dpi needs --printer"},
        {{"--roll", "62x29", "--roll", "62x29"}, 2, "--roll is given twice"},
        {{"--roll", "62x29", "--landscape"}, 2, "--landscape does not apply to a roll"},
    };
    for (const auto& c : cases) {
        const Outcome o = runBatch(
            QStringList{"--list", "list.csv", "--settings", ".", "--pdf", "out.pdf"} + c.args,
            dir.path());
        // Option faults exit 2.
        EXPECT_EQ(o.exitCode, c.exitCode) << c.expected;
        EXPECT_TRUE(
            o.err.startsWith(QStringLiteral("dravelin-batch: ") + QString::fromUtf8(c.expected)))
            << o.err.toStdString();
        // Exactly one newline: the message is a single line and nothing else is written to the
        // error stream.
        EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("out.pdf"))) << c.expected;
    }
    // --printer is given so that the "--dpi needs --printer" check passes and the value itself is
    // judged; only the "--dpi" start of the message is checked.
    for (const char* dpi : {"99", "2401", "abc"}) {
        const Outcome o =
            runBatch({"--list", "list.csv", "--printer", "default", "--dpi", dpi}, dir.path());
        EXPECT_EQ(o.exitCode, 2) << dpi;
        EXPECT_TRUE(o.err.startsWith(QStringLiteral("dravelin-batch: --dpi"))) << dpi;
    }
    // A profile out of range in the settings folder names the file and the line.
    write("dravelin.ini", exampleIni() + "[profily]\r\nzpl=0;501;0\r\n");
    const Outcome o =
        runBatch({"--list", "list.csv", "--settings", ".", "--pdf", "out.pdf"}, dir.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.err.contains(QStringLiteral("dravelin.ini: [profily] zpl: the scale correction "
                                              "must be from -5.00 to 5.00 %, not 5.01 %")))
        << o.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("out.pdf")));
}

} // namespace
