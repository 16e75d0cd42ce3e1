// A roll's label as the page: what a printer is asked for, what a PDF file and the preview get,
// and the head resolution a print is drawn at.
#include "labelprint/cupsjob.h"
#include "labelprint/papertable.h"
#include "labelprint/previewdocument.h"
#include "labelprint/printersurface.h"
#include "labelprint/printjob.h"
#include "labelprint/printrequest.h"

#include "rows.h"

#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace labelprint {
namespace {

QPageSize points(int w, int h) {
    return QPageSize(QSize(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch);
}

TEST(RollPaper, TheLabelIsThePageOfThePrintersSizeWithinHalfAMillimetreElseACustomSize) {
    WantedPaper roll = WantedPaper::of(settings::rollSheet(620, 290));
    const QPageSize a4(QPageSize::A4);
    const QPageSize near = points(176, 82);   // 62.09 x 28.93 mm
    const QPageSize far = points(176, 84);    // 29.6 mm long
    const QPageSize turned = points(82, 176); // the label across the roll
    const struct Case {
        const char* what;
        std::vector<QPageSize> offered;
        bool custom;
        bool taken;
        QString key; // empty: a custom size of exactly 62 x 29 mm
    } cases[] = {
        {"a size within 0.5 mm", {a4, far, near}, false, true, near.key()},
        {"none near, custom sizes taken", {a4, far, turned}, true, true, QString()},
        {"none near, no custom sizes", {a4, far, turned}, false, false, QString()},
        {"no sizes reported", {}, false, true, QString()},
    };
    for (const Case& c : cases) {
        const SurfacePaper p = choosePaper(c.offered, a4, Orientation::Portrait, roll, c.custom);
        EXPECT_EQ(p.taken, c.taken) << c.what;
        EXPECT_EQ(p.code, 0) << c.what;
        EXPECT_DOUBLE_EQ(p.width, 620) << c.what;
        EXPECT_DOUBLE_EQ(p.length, 290) << c.what;
        if (c.key.isEmpty()) {
            EXPECT_EQ(p.size.size(QPageSize::Millimeter), QSizeF(62, 29)) << c.what;
        } else {
            EXPECT_EQ(p.size.key(), c.key) << c.what;
        }
    }
    // Turned, the printer's page is the label across the roll, drawn landscape on it.
    roll = WantedPaper::of(settings::rollSheet(620, 290, true));
    const SurfacePaper across = choosePaper({turned}, a4, Orientation::Landscape, roll, false);
    EXPECT_TRUE(across.taken);
    EXPECT_EQ(across.size.key(), turned.key());
    EXPECT_DOUBLE_EQ(across.width, 620);
    EXPECT_DOUBLE_EQ(across.length, 290);
}

TEST(RollPaper, ACustomSizeIsAskedAsThePageTheFileHas) {
    EXPECT_EQ(PrinterSurface::mediaOf(QPageSize(QSizeF(62, 29), QPageSize::Millimeter, QString(),
                                                QPageSize::ExactMatch)),
              QStringLiteral("Custom.176x82"));
    EXPECT_EQ(PrinterSurface::mediaOf(QPageSize(QPageSize::A4)), QStringLiteral("A4"));
}

TEST(RollPaper, APdfFileAndThePreviewHaveOneLabelSizedPagePerLabel) {
    PrintRequest request;
    request.layout.sheet = settings::rollSheet(620, 290);
    QTemporaryDir dir;
    request.target.pdfFile = dir.filePath(QStringLiteral("roll.pdf"));
    const auto preview = PrintJob::newDocument(request, QPrinterInfo());
    EXPECT_DOUBLE_EQ(preview->paperWidth(), 620);
    EXPECT_DOUBLE_EQ(preview->paperLength(), 290);

    printlist::RowSet rows = test::numberedRows(3);
    PrintJob job(request, &rows, nullptr);
    const SentJob sent = job.print();
    EXPECT_EQ(sent.run.pages, 3);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {request.target.pdfFile});
    ASSERT_TRUE(info.waitForFinished());
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Pages:           3"))) << out.toStdString();
    // The writer keeps whole points: 62.09 x 28.93 mm.
    EXPECT_TRUE(out.contains(QStringLiteral("Page size:       176 x 82 pts"))) << out.toStdString();
}

TEST(RollPaper, TheHeadResolutionIsThePrintsThenTheProfilesThenForARollTheQueues) {
    PrintSettings print;
    print.profiles[QStringLiteral("zpl")] = {300, 0, 0};
    print.profiles[QStringLiteral("office")] = {0, 100, 0};
    EXPECT_EQ(print.headDpi(QStringLiteral("zpl")), 300);
    // A sheet on a printer without a resolution of its own keeps the printer's.
    EXPECT_EQ(print.headDpi(QStringLiteral("office")), 0);
    EXPECT_EQ(print.headDpi(QStringLiteral("unknown")), 0);
    print.dpi = 600;
    EXPECT_EQ(print.headDpi(QStringLiteral("zpl")), 600);
    EXPECT_EQ(resolutionFromText(QStringLiteral("203dpi")), 203);
    EXPECT_EQ(resolutionFromText(QStringLiteral("300x600dpi")), 300);
    EXPECT_EQ(resolutionFromText(QStringLiteral("fast")), 0);
}

} // namespace
} // namespace labelprint
