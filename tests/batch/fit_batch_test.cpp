// Text fitted to its label: the preview, a PDF from the printer surface and the batch tool choose
// the same sizes and line breaks for the same labels; the batch tool's --fit and --check-fit.
#include "batchprocess.h"

#include "labelprint/pagesurface.h"
#include "labelprint/previewdocument.h"
#include "labelprint/previewsurface.h"
#include "labelprint/printersurface.h"
#include "labelprint/printjob.h"
#include "labelprint/printrequest.h"
#include "platform/codepage.h"
#include "printlist/rowset.h"
#include "settings/fontfile.h"
#include "support/tempprogramdir.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace batchtest;

namespace {

// Only the third name, Mléko, fits the label; the other three are wider, which is why the fit
// check reports rows 1, 2 and 4.
const QStringList kNames = {
    QStringLiteral("Jogurt bílý smetanový s příchutí lesního ovoce 150 g"),
    QStringLiteral("Máslo čerstvé z horských pastvin, chlazené, balení 250 g"),
    QStringLiteral("Mléko"),
    QStringLiteral("Sýr eidam plátky 30 % tuku v sušině, balení po 100 g"),
};

// Three columns of 37 mm labels; the name line 12 pt bold, text1 in 8 pt below it; the long
// names in both, wider than the label. The code lines 4 mm apart, or with `kodTop` 3 only 2 mm,
// so that their digits print on each other.
void setUpProgram(const TempProgramDir& program, const QByteArray& extraIni = {}, int kodTop = 5) {
    // The ini is rewritten whole on each call, so a later call with another kodTop replaces the
    // earlier settings; extraIni goes after the setup section.
    program.write("dravelin.ini",
                  "[setup]\r\nvlevo=10\r\nnahore=10\r\nsloupce=3\r\nvyskabunky=37\r\n"
                  "kodtop=" +
                      QByteArray::number(kodTop) +
                      "\r\nnazevtop=9\r\ncenatop=30\r\ntext1top=16\r\ntext1chb=1\r\n" + extraIni);
    // The name slot gets height -16 and bold; the preview test below expects its short name drawn
    // at 120, twelve points in TeeSurface's record.
    settings::SlotFonts fonts;
    fonts[settings::Nazev].height = -16;
    fonts[settings::Nazev].style = settings::Bold;
    settings::writeFontFile(program.file("font"), fonts);
    QString text;
    for (int i = 0; i < kNames.size(); ++i) {
        // Codes run from 800001, prices from "9,90", and text1 repeats the name, so text1
        // overflows wherever the name does.
        text +=
            QStringLiteral("%1;*%1*;%2;%3,90;%2;;\r\n").arg(800001 + i).arg(kNames[i]).arg(i + 9);
    }
    program.write("list.csv", platform::toCp1250(text));
}

// The same four rows as list.csv, built in memory for PrintJob in the column order of
// settings::slotNames(), so the in-process jobs print what the batch tool reads from the file.
printlist::RowSet fitRows() {
    QStringList names;
    for (const QString& n : settings::slotNames()) {
        names << n;
    }
    std::vector<QStringList> rows;
    for (int i = 0; i < kNames.size(); ++i) {
        const QString code = QString::number(800001 + i);
        rows.push_back(
            {"*" + code + "*", code, kNames[i], QString::number(i + 9) + ",90", kNames[i], "", ""});
    }
    return printlist::RowSet(names, std::move(rows));
}

// Passes every call on to a real surface and keeps the fitted choices: each text drawn with
// the size it was selected at.
class TeeSurface : public labelprint::PageSurface {
  public:
    explicit TeeSurface(labelprint::PageSurface& to) : to_(to) {}
    int dpiX() const override { return to_.dpiX(); }
    int dpiY() const override { return to_.dpiY(); }
    double originLeft() const override { return to_.originLeft(); }
    double originTop() const override { return to_.originTop(); }
    double paperWidth() const override { return to_.paperWidth(); }
    double paperLength() const override { return to_.paperLength(); }
    bool beginDocument() override { return to_.beginDocument(); }
    void beginPage() override { to_.beginPage(); }
    void finishPage() override { to_.finishPage(); }
    void endDocument() override { to_.endDocument(); }
    void abortDocument() override { to_.abortDocument(); }
    void fillRect(const QRect& r, const QColor& c) override { to_.fillRect(r, c); }
    void selectFont(const settings::FontDescription& font) override {
        // Recorded times ten, so a 12 pt font shows as 120 in drawn.
        size_ = font.pointSize() * 10;
        to_.selectFont(font);
    }
    void selectFontAt(const settings::FontDescription& font, int size) override {
        size_ = size;
        to_.selectFontAt(font, size);
    }
    int textCellHeight(const QString& text) override { return to_.textCellHeight(text); }
    void drawText(QPoint at, labelprint::TextAnchor anchor, const QString& text,
                  const QColor& colour) override {
        // Each text is recorded with the size from the latest selectFont or selectFontAt call,
        // such as "120 Mléko"; a text drawn before any selection shows 0.
        drawn.push_back(QStringLiteral("%1 %2").arg(size_).arg(text));
        to_.drawText(at, anchor, text, colour);
    }
    QStringList drawn;

  private:
    labelprint::PageSurface& to_;
    int size_ = 0;
};

TEST(FitSameChoice, PreviewPdfAndBatchToolChooseTheSameSizesAndBreaks) {
    TempProgramDir program;
    setUpProgram(program, "[prizpusobeni]\r\nnazev=zmensit;60;2\r\n");
    const Outcome o = runBatch({"--list", program.file("list.csv"), "--settings", program.path(),
                                "--fit", "text1=wrap,lines=2", "--pdf", program.file("batch.pdf")});
    // The batch PDF is written first; its words are compared with own.pdf at the end.
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();

    labelprint::PrintRequest request = labelprint::readSettingsFolder(program.path());
    // The ini's [prizpusobeni] entry reaches the layout as Shrink for the name line, the same rule
    // the batch tool read.
    ASSERT_EQ(request.layout.lines[settings::Nazev].fit.mode, settings::FitRule::Mode::Shrink);
    // Set by hand to match the tool's --fit text1=wrap, which exists only on its command line.
    request.layout.lines[settings::Text1].fit.mode = settings::FitRule::Mode::Wrap;

    labelprint::PreviewDocument document;
    labelprint::PreviewSurface preview(document);
    TeeSurface previewTee(preview);
    printlist::RowSet rows = fitRows();
    ASSERT_EQ(labelprint::PrintJob(request, &rows).run(previewTee).status,
              labelprint::RunStatus::Finished);

    // A PDF from the printer surface at its own resolution, with default print settings and the
    // request's orientation.
    labelprint::PrinterSurface pdf(labelprint::PrinterSurface::PdfFile{program.file("own.pdf")},
                                   labelprint::PrintSettings{}, request.target.orientation);
    TeeSurface pdfTee(pdf);
    printlist::RowSet again = fitRows();
    ASSERT_EQ(labelprint::PrintJob(request, &again).run(pdfTee).status,
              labelprint::RunStatus::Finished);

    // 96 and 1200 dots per inch, one choice.
    EXPECT_EQ(previewTee.drawn, pdfTee.drawn);
    // The rules did act: the long names were drawn smaller, and text1 in two lines.
    EXPECT_TRUE(pdfTee.drawn.contains("120 Mléko")) << pdfTee.drawn.join('\n').toStdString();
    // A long name at full 12 pt would mean the shrink rule never acted.
    EXPECT_FALSE(pdfTee.drawn.contains("120 " + kNames[0]));
    // Nor may the long name be drawn whole at 8 pt as text1: wrapping splits it.
    EXPECT_FALSE(pdfTee.drawn.contains("80 " + kNames[0]));
    // Exactly one drawn line starts with the name's first words; the rest of it went to a
    // following line.
    EXPECT_EQ(pdfTee.drawn.filter(QRegularExpression("^80 Jogurt bílý")).size(), 1);

    const auto batch = pdfWords(program.file("batch.pdf"));
    const auto own = pdfWords(program.file("own.pdf"));
    // Four labels in three columns fit on one page in both files.
    ASSERT_EQ(batch.size(), 1u);
    ASSERT_EQ(own.size(), 1u);
    ASSERT_EQ(batch[0].size(), own[0].size());
    // The same words in the same order, each within 0.01 pt, means the batch tool and the printer
    // surface placed every line alike.
    for (size_t i = 0; i < own[0].size(); ++i) {
        const Word& a = batch[0][i];
        const Word& b = own[0][i];
        EXPECT_EQ(a.text, b.text);
        EXPECT_NEAR(a.xMin, b.xMin, 0.01) << b.text.toStdString();
        EXPECT_NEAR(a.yMin, b.yMin, 0.01) << b.text.toStdString();
        EXPECT_NEAR(a.xMax, b.xMax, 0.01) << b.text.toStdString();
        EXPECT_NEAR(a.yMax, b.yMax, 0.01) << b.text.toStdString();
    }
}

TEST(FitBatch, CheckFitListsTheRowsAfterWritingTheOutput) {
    TempProgramDir program;
    setUpProgram(program);
    const QString pdf = program.file("out.pdf");
    // Only the last three cases set kodTop, to 3; the others keep 5.
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        QString out;
        QString err;
        int kodTop = 5;
    };
    // Exit 3 comes only with --check-fit and something not fitting; without it the tool exits 0
    // and only notes the count on standard error. Row 3, the short name, never overflows, while
    // the overlapping code lines hit all four rows since they do not depend on the name. Overlap
    // is told only once a fit rule or --check-fit is given.
    const Case cases[] = {
        {"rules off, checked",
         {"--check-fit"},
         3,
         "row 1: overflow: nazev, text1\nrow 2: overflow: nazev, text1\n"
         "row 4: overflow: nazev, text1\n",
         "dravelin-batch: 3 labels have text that does not fit\n"},
        {"rules off, not checked",
         {},
         0,
         "",
         "dravelin-batch: 3 labels have text that does not fit (--check-fit lists them)\n"},
        {"name shrunk, text1 still too long",
         {"--check-fit", "--fit", "nazev=shrink,min=5"},
         3,
         "row 1: overflow: text1\nrow 2: overflow: text1\nrow 4: overflow: text1\n",
         "dravelin-batch: 3 labels have text that does not fit\n"},
        {"everything fitted",
         {"--check-fit", "--fit=nazev=shrink,min=5", "--fit", "text1=wrap"},
         0,
         "",
         ""},
        {"fitted, but the code lines print on each other",
         {"--check-fit", "--fit=nazev=shrink,min=5", "--fit", "text1=wrap"},
         3,
         "row 1: ink-overlap: kods, kod\nrow 2: ink-overlap: kods, kod\n"
         "row 3: ink-overlap: kods, kod\nrow 4: ink-overlap: kods, kod\n",
         "dravelin-batch: 4 labels have lines whose ink overlaps\n",
         3},
        {"the same unchecked: only a fit rule turns the check on",
         {"--fit=nazev=shrink,min=5", "--fit", "text1=wrap"},
         0,
         "",
         "dravelin-batch: 4 labels have lines whose ink overlaps (--check-fit lists them)\n",
         3},
        {"no rule, unchecked: only text that does not fit is told",
         {},
         0,
         "",
         "dravelin-batch: 3 labels have text that does not fit (--check-fit lists them)\n",
         3},
    };
    for (const Case& c : cases) {
        // Setup is rewritten per case because kodTop changes, and the old PDF removed so pdfPages
        // below proves this run wrote one.
        setUpProgram(program, {}, c.kodTop);
        QFile::remove(pdf);
        const Outcome o = runBatch(QStringList{"--list", program.file("list.csv"), "--settings",
                                               program.path(), "--pdf", pdf} +
                                   c.args);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.what << ": " << o.err.toStdString();
        EXPECT_EQ(o.out, c.out) << c.what;
        EXPECT_EQ(o.err, c.err) << c.what;
        // The PDF is written even when the check exits 3.
        EXPECT_EQ(pdfPages(pdf), 1) << c.what;
    }
}

TEST(FitBatch, MalformedFitIsAUsageFailure) {
    TempProgramDir program;
    setUpProgram(program);
    // Each bad rule is refused with exit 2 before any PDF exists. The limits are tried just
    // outside 0.1 and 1024 points; a decimal comma in min= gets the same message as lines= with
    // shrink, and lines=0 is refused.
    const struct {
        QString fit;
        const char* said;
    } cases[] = {
        {"nazev", "say SLOT=shrink"},
        {"jmeno=shrink", "say SLOT=shrink"},
        {"nazev=squeeze", "the rule is shrink, wrap or off"},
        {"nazev=shrink,min=0.05", "min wants a size in points from 0.1 to 1024"},
        {"nazev=shrink,min=1024.1", "min wants a size in points from 0.1 to 1024"},
        {"nazev=shrink,min=6,5", "does not go with shrink"},
        {"nazev=shrink,lines=2", "does not go with shrink"},
        {"text1=wrap,lines=0", "lines wants a whole number"},
        {"cena=off,min=6", "does not go with off"},
    };
    for (const auto& c : cases) {
        const Outcome o = runBatch(
            {"--list", program.file("list.csv"), "--fit", c.fit, "--pdf", program.file("x.pdf")});
        EXPECT_EQ(o.exitCode, 2) << c.fit.toStdString();
        EXPECT_TRUE(o.err.contains(c.said)) << o.err.toStdString();
        EXPECT_FALSE(QFile::exists(program.file("x.pdf")));
    }
    // The limits of the tab and of dravelin.ini: 0.1 pt, as a file may hold, is taken here too.
    for (const char* fit : {"nazev=shrink,min=0.1", "nazev=shrink,min=0.5", "nazev=wrap,min=1024",
                            "text1=wrap,lines=99"}) {
        const Outcome o = runBatch(
            {"--list", program.file("list.csv"), "--fit", fit, "--pdf", program.file("x.pdf")});
        EXPECT_EQ(o.exitCode, 0) << fit << o.err.toStdString();
    }
    // Two rules for one slot are a usage fault, exit 2, even though each alone would pass.
    const Outcome twice = runBatch({"--list", program.file("list.csv"), "--fit", "nazev=shrink",
                                    "--fit", "nazev=wrap", "--pdf", program.file("x.pdf")});
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_TRUE(twice.err.contains("--fit is given twice for nazev")) << twice.err.toStdString();
}

} // namespace
