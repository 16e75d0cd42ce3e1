/*
 * Tests for the label preview window, the progress window, the sent notice and the print form's
 * preview, setup and print flows. PreviewRun runs a LabelReport over numbered rows into a
 * PreviewSurface that fills a PreviewDocument, which an attached PreviewWindow shows. Events are
 * pumped before each label, so the window's state can be read while pages are still being made.
 * The PrintForm tests call Ttiskf::preview() or previewFile(), which return only once the window
 * is closed. Their checks therefore run from QTimer handlers that wait for a Finished document or
 * a visible window, act, and then close it. The prompts history is process-wide, so tests that
 * count messages clear it first.
 */
#include "labelprint/emfwriter.h"
#include "labelprint/labelreport.h"
#include "labelprint/pagestore.h"
#include "labelprint/preparedpages.h"
#include "labelprint/previewdocument.h"
#include "labelprint/previewsurface.h"
#include "labelprint/windows/pageview.h"
#include "labelprint/windows/previewwindow.h"
#include "labelprint/windows/printsetupdialog.h"
#include "labelprint/windows/progresswindow.h"
#include "labelprint/windows/sentnotice.h"
#include "labelprint/windows/tiskunit.h"
#include "platform/error.h"
#include "platform/prompts.h"
#include "rows.h"
#include "support/smalltmpfs.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

namespace labelprint {
namespace {

// A preview run driven the way the preview operation drives it: the window attached, events
// handled before each label, and `eachLabel` called after them.
struct PreviewRun {
    // Members are built in declaration order, which the initializer list follows: the surface is
    // given the already built document, and the window shows that document. The default paper is
    // 2100 × 2970, the A4 size in tenths of a millimetre used by the later mark checks.
    explicit PreviewRun(int rows, double paperWidth = 2100, double paperLength = 2970)
        : list(test::numberedRows(rows)), document(paperWidth, paperLength), surface(document),
          window(&document) {
        // The window is shown at a fixed size so the page view has a real area; fitting the page
        // and grabbing its image both read it.
        window.resize(800, 600);
        window.show();
    }
    // The report calls the lambda once per label. Pending events are handled first, so the window
    // has caught up with the document before `eachLabel` looks at it.
    RunResult run(const std::function<void()>& eachLabel = {}) {
        const RunResult r = report.run(list, surface, [&] {
            QCoreApplication::processEvents();
            if (eachLabel) {
                eachLabel();
            }
        });
        // Events posted as the run ends are delivered here; the progress panel's final empty text
        // only appears after this.
        QCoreApplication::processEvents();
        return r;
    }

    // The declaration order is the build order. Destruction runs in reverse, so the window goes
    // before the surface and the document it shows.
    LabelReport report;
    printlist::RowSet list;
    PreviewDocument document;
    PreviewSurface surface;
    PreviewWindow window;
};

// A prepared-pages file of three pages (400 labels at the default layout).
void saveThreePages(const QString& file) {
    // At the default layout 400 labels fill three pages, the last one partly.
    PreviewRun p(400);
    p.run();
    // An ASSERT failing here ends only this helper; the caller goes on and fails when it loads the
    // file.
    ASSERT_TRUE(savePreparedPages(p.document, file));
}

TEST(PreviewWindow, ProgressPanelShowsEveryFivePercentThenEmpties) {
    // With 100 rows each label adds one percent, yet only every fifth value is shown. A single row
    // shows 0% and then nothing once the run ends.
    for (const auto& [rows, expected] :
         {std::pair{100, QStringList{"0%",  "5%",  "10%", "15%", "20%", "25%", "30%",
                                     "35%", "40%", "45%", "50%", "55%", "60%", "65%",
                                     "70%", "75%", "80%", "85%", "90%", "95%", ""}},
          std::pair{1, QStringList{"0%", ""}}}) {
        PreviewRun p(rows);
        // Only changes are recorded, so the list holds each distinct text in the order it
        // appeared.
        QStringList seen{p.window.progressText()};
        p.run([&] {
            if (seen.last() != p.window.progressText()) {
                seen.append(p.window.progressText());
            }
        });
        // The empty text shows after the last label's callback, so it is sampled once more here.
        if (seen.last() != p.window.progressText()) {
            seen.append(p.window.progressText());
        }
        EXPECT_EQ(seen, expected) << rows;
    }
}

TEST(PreviewWindow, EmptyListShowsPageOneOfOne) {
    PreviewRun p(0);
    // Before the run the document has no pages, so the count reads 0.
    EXPECT_EQ(p.window.statusText(), "Page 1 of 0");
    p.run();
    // An empty list still produces one empty page, which is shown and can be printed or set up.
    EXPECT_EQ(p.window.statusText(), "Page 1 of 1");
    EXPECT_TRUE(p.window.pageShown());
    EXPECT_TRUE(p.window.Print->isEnabled());
    EXPECT_TRUE(p.window.PrintSetup->isEnabled());
}

TEST(PreviewWindow, PagingRulesAndAPageStillBeingProduced) {
    PreviewRun p(400); // 3 pages at the default layout
    bool tried = false;
    bool emptyWhileProduced = false;
    p.run([&] {
        // The condition holds once page 2 has been begun and page 1 is on screen. Print setup
        // stays disabled while the run goes on.
        if (!tried && p.document.pageCount() == 2 && p.window.pageShown()) {
            EXPECT_FALSE(p.window.PrintSetup->isEnabled());
            p.window.ToolButton2->trigger(); // next page: begun, not finished
            tried = true;
            // Moving to an unfinished page selects it but shows no image until the page is
            // complete.
            emptyWhileProduced = !p.window.pageShown() && p.window.currentPage() == 2;
            // This zoom is asked for while no image is shown. The check after the run shows the
            // mode is still PageWidth.
            p.window.setZoom(50);
        }
    });
    EXPECT_TRUE(emptyWhileProduced);
    // Once page 2 is finished, the window shows it without another request.
    EXPECT_TRUE(p.window.pageShown());
    EXPECT_EQ(p.window.zoomMode(), PreviewWindow::ZoomMode::PageWidth);
    EXPECT_EQ(p.window.statusText(), "Page 2 of 3");

    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(&p.window, &end);
    EXPECT_EQ(p.window.statusText(), "Page 3 of 3");
    p.window.ToolButton2->trigger(); // next on the last page: nothing
    EXPECT_EQ(p.window.statusText(), "Page 3 of 3");
    // The table traces from page 3. PageUp goes to 2, and Ctrl+PageUp to the first page.
    // Ctrl+Shift+PageDown counts as plain PageDown, giving 2. Ctrl+PageDown goes to the last page,
    // 3, and Home to 1.
    const std::tuple<Qt::Key, Qt::KeyboardModifiers, int> keys[] = {
        {Qt::Key_PageUp, Qt::NoModifier, 2},
        {Qt::Key_PageUp, Qt::ControlModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier, 2}, // not exactly Ctrl
        {Qt::Key_PageDown, Qt::ControlModifier, 3},
        {Qt::Key_Home, Qt::NoModifier, 1}};
    for (const auto& [key, mods, page] : keys) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(p.window.ExitButton, &e); // the window sees keys first
        EXPECT_EQ(p.window.currentPage(), page);
    }
    p.window.PreviousPage->trigger(); // previous on page 1: nothing
    EXPECT_EQ(p.window.statusText(), "Page 1 of 3");
}

TEST(PreviewWindow, ZoomLimitsAndLayout) {
    PreviewRun p(1);
    p.run();
    p.window.setZoom(100);
    // At 100% the image is the A4 page in 96-dpi device units, 794 × 1123, plus 4 pixels in each
    // direction.
    EXPECT_EQ(p.window.imageSize(), QSize(794 + 4, 1123 + 4));
    // 1 and 2001 lie outside the accepted range and leave the zoom at 100; both ends, 2 and 2000,
    // are accepted.
    p.window.setZoom(1);
    p.window.setZoom(2001);
    EXPECT_EQ(p.window.zoom(), 100);
    p.window.setZoom(2000);
    EXPECT_EQ(p.window.zoom(), 2000);
    p.window.setZoom(2);
    EXPECT_EQ(p.window.zoom(), 2);

    // A sheet so large that fitting it into the view gives a zoom below 2.
    PreviewRun huge(1, 2100 * 200, 2970 * 200);
    // A sheet 200 times the size of A4 needs a fit zoom below the lower limit of 2. Fitting
    // therefore switches the mode to FitPage but keeps the zoom that was set before.
    huge.window.setZoom(77);
    huge.window.zoomToFit();
    EXPECT_EQ(huge.window.zoom(), 77);
    EXPECT_EQ(huge.window.zoomMode(), PreviewWindow::ZoomMode::FitPage);
}

// A sheet with room around every label, so that each of a label's four frame bars stands alone.
settings::Sheet gappedSheet() {
    // The labels are 400 × 300 on pitches of 450 × 340, leaving gaps of 50 and 40 between
    // neighbours. The 4 × 8 grid ends at 100 + 3·450 + 400 = 1850 across and 100 + 7·340 + 300 =
    // 2780 down, inside the A4 sheet.
    settings::Sheet s;
    s.on = true;
    s.left = 100;
    s.top = 100;
    s.width = 400;
    s.height = 300;
    s.pitchX = 450;
    s.pitchY = 340;
    s.columns = 4;
    s.rows = 8;
    return s;
}

// Whether a pixel of the frame's blue lies in the image within `box`.
bool blueIn(const QImage& image, QRect box) {
    // The box is clipped to the image first, so probes near the page edge never read outside it.
    box = box.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as the frame's blue when blue is strong and red and green are both
            // weak, which lets smoothed edge pixels count too.
            if (c.blue() > 150 && c.red() < 100 && c.green() < 100) {
                return true;
            }
        }
    }
    return false;
}

TEST(PreviewWindow, EveryFrameBarShowsAtEveryZoom) {
    const settings::Sheet sheet = gappedSheet();
    PreviewRun p(sheet.labelsPerSheet());
    settings::LayoutSettings layout;
    layout.sheet = sheet;
    layout.bordercolor = 0xFF0000; // blue
    p.report.takeSettings(layout);
    // All 32 labels of the sheet fit on the one page.
    ASSERT_EQ(p.run().pages, 1);
    auto* image = p.window.findChild<PageImage*>();
    ASSERT_TRUE(image);
    // The zooms go down to 30%, where a gap of 40 tenths between labels comes to only about 4.5
    // pixels.
    for (const int zoom : {100, 85, 81, 73, 64, 55, 47, 38, 30}) {
        p.window.setZoom(zoom);
        const QImage shot = image->grab().toImage();
        // The page's 794 × 1123 device units are stretched over the whole image.
        const double sx = shot.width() / 794.0;
        const double sy = shot.height() / 1123.0;
        // Tenths of a millimetre become 96-dpi device units (96/254 per tenth) and then image
        // pixels. For example, a left edge of 100 gives 37.8 units, which is 18 pixels at a scale
        // of 0.5.
        const auto px = [&](int tenths, double s) { return int(tenths * 96 / 254.0 * s); };
        QStringList missing;
        for (int n = 0; n < sheet.labelsPerSheet(); ++n) {
            const int l = px(sheet.labelLeft(n), sx);
            const int r = px(sheet.labelLeft(n) + sheet.width, sx);
            const int t = px(sheet.labelTop(n), sy);
            const int b = px(sheet.labelTop(n) + sheet.height, sy);
            const int midX = (l + r) / 2;
            const int midY = (t + b) / 2;
            const struct {
                const char* side;
                QRect near;
            } bars[] = {
                {"left", QRect(l - 2, midY - 3, 5, 7)},
                {"right", QRect(r - 2, midY - 3, 5, 7)},
                {"top", QRect(midX - 3, t - 2, 7, 5)},
                {"bottom", QRect(midX - 3, b - 2, 7, 5)},
            };
            for (const auto& bar : bars) {
                if (!blueIn(shot, bar.near)) {
                    missing << QStringLiteral("%1 of label %2").arg(bar.side).arg(n + 1);
                }
            }
        }
        // Every missing bar at a zoom is reported together, not just the first.
        EXPECT_TRUE(missing.isEmpty()) << zoom << "%: " << missing.join(", ").toStdString();
    }
}

// Rendered images are kept per page and zoom. Repaints reuse them, and only an unseen page or zoom
// draws the recording again.
TEST(PreviewWindow, APageIsDrawnFromItsRecordingOncePerZoom) {
    PreviewRun p(200);
    p.run();
    auto* image = p.window.findChild<PageImage*>();
    ASSERT_TRUE(image);
    p.window.setZoom(50);
    image->repaint();
    // Earlier paints may already have drawn the page, so the first count is taken after painting
    // at 50%.
    const int first = image->renders();
    EXPECT_GE(first, 1);
    for (int i = 0; i < 5; ++i) {
        image->repaint();
        p.window.repaint();
    }
    EXPECT_EQ(image->renders(), first);
    p.window.setZoom(60);
    image->repaint();
    EXPECT_EQ(image->renders(), first + 1);
    // Back to a zoom shown before: its image is still there.
    p.window.setZoom(50);
    image->repaint();
    EXPECT_EQ(image->renders(), first + 1);
    // Another page is drawn once.
    p.window.goToPage(2);
    image->repaint();
    image->repaint();
    // Page 2 has not been shown at 50% before, so two repaints add exactly one render.
    EXPECT_EQ(image->renders(), first + 2);
}

TEST(PreviewWindow, ACraftedFileOfThousandsOfFontFacesIsReportedDamagedAtOnce) {
    QTemporaryDir dir;
    const QString file = dir.filePath("faces.LPF");
    {
        // Each of the 3000 texts selects a font with its own face name, so the page's recording
        // holds 3000 distinct faces.
        emf::EmfWriter w(QSize(794, 1123), 96);
        for (int i = 0; i < 3000; ++i) {
            emf::LogFont f;
            f.height = -12;
            f.face = QStringLiteral("Face %1").arg(i);
            w.selectFont(f);
            w.drawText(QPoint(10, 10 + i % 1000), emf::Align::TopLeft, "x", {7}, 14, 0);
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The pages are written first and the header last, with its page count of 1 once the page
        // exists. The block closes the file before it is loaded.
        auto store = PageStore::writingTo(f.handle());
        store->addPage(w.finish());
        store->writeHeader(1);
    }
    prompts::clearHistory();
    PreviewRun p(1);
    // A finished run first gives the window a document. The loaded pages then replace it, and
    // pagesLoaded() tells the window.
    p.run();
    ASSERT_TRUE(loadPreparedPages(p.document, file, [](int code) { return code == 9; }));
    QElapsedTimer timer;
    timer.start();
    p.window.pagesLoaded();
    p.window.findChild<PageImage*>()->repaint();
    // Loading and the repaint must finish within five seconds, so the damaged page is rejected
    // without drawing all of its records.
    EXPECT_LT(timer.elapsed(), 5000);
    ASSERT_EQ(prompts::shownMessages().size(), 1u);
    EXPECT_TRUE(prompts::shownMessages()[0].text.startsWith(
        "Page 1: The page drawing is damaged (too many font faces"))
        << prompts::shownMessages()[0].text.toStdString();
    // The damaged page is reported once and then left blank.
    EXPECT_FALSE(p.window.pageShown());
    prompts::clearHistory();
}

TEST(PreviewWindow, AfterLoadingAThreePageFileOnlyPrintIsEnabled) {
    QTemporaryDir dir;
    const QString file = dir.filePath("three.LPF");
    saveThreePages(file);
    PreviewRun p(1);
    p.run();
    ASSERT_TRUE(loadPreparedPages(p.document, file, [](int code) { return code == 9; }));
    p.window.pagesLoaded();
    // Loaded pages show from page 1. Printing is possible, while print setup stays disabled for
    // them.
    EXPECT_EQ(p.window.statusText(), "Page 1 of 3");
    EXPECT_TRUE(p.window.pageShown());
    EXPECT_TRUE(p.window.Print->isEnabled());
    EXPECT_FALSE(p.window.PrintSetup->isEnabled());
}

TEST(PreviewWindow, AFileClaimingTheLargestPageCountStopsAtItsLastPage) {
    QTemporaryDir dir;
    const QString file = dir.filePath("claims.LPF");
    saveThreePages(file);
    {
        // The 32-bit little-endian page count sits at byte offset 8 of the header, the same place
        // the full-temp test reads it back from.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray count(4, '\0');
        qToLittleEndian<qint32>(std::numeric_limits<qint32>::max(), count.data());
        f.seek(8);
        f.write(count);
    }
    prompts::clearHistory();
    PreviewRun p(1);
    p.run();
    ASSERT_TRUE(loadPreparedPages(p.document, file, [](int code) { return code == 9; }));
    p.window.pagesLoaded();
    const int last = std::numeric_limits<int>::max();
    // The claimed count is taken as it stands, so the last page number is INT_MAX.
    ASSERT_EQ(p.document.pageCount(), last);
    // End and PageDown both stop at that last page, and next page does not go beyond it.
    for (const Qt::Key key : {Qt::Key_End, Qt::Key_PageDown}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&p.window, &e);
        EXPECT_EQ(p.window.currentPage(), last);
    }
    p.window.ToolButton2->trigger();
    EXPECT_EQ(p.window.currentPage(), last);
    // Showing the claimed last page reports it as missing; the history is cleared so later tests
    // start empty.
    prompts::clearHistory(); // the missing page was reported, not drawn
}

TEST(ProgressWindow, ShowsMultiplesOfFiveOnly) {
    ProgressWindow w;
    EXPECT_EQ(w.windowTitle(), "Printing progress");
    // The window has a fixed size and stays above the preview.
    EXPECT_EQ(w.size(), QSize(149, 97));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.Info->text().isEmpty());
    w.showProgress(40);
    EXPECT_EQ(w.Info->text(), "40%  Completed");
    EXPECT_EQ(w.Gauge->value(), 40);
    // 43 is not a multiple of five, so both the text and the gauge keep 40.
    w.showProgress(43);
    EXPECT_EQ(w.Info->text(), "40%  Completed");
    EXPECT_EQ(w.Gauge->value(), 40);
}

TEST(SentNotice, SaysWhereThePagesWentAndClosesByItself) {
    // The counts cover each Czech plural form: 1 takes "strana", 2 to 4 take "strany", and 5 and
    // above take "stran", as 12 shows.
    const struct {
        QString text, expected;
    } cases[] = {
        {SentNotice::printerText("Kancelar", 1), "Odesláno na tiskárnu Kancelar: 1 strana"},
        {SentNotice::printerText("Kancelar", 2), "Odesláno na tiskárnu Kancelar: 2 strany"},
        {SentNotice::printerText("Kancelar", 4), "Odesláno na tiskárnu Kancelar: 4 strany"},
        {SentNotice::printerText("Kancelar", 5), "Odesláno na tiskárnu Kancelar: 5 stran"},
        {SentNotice::printerText("Kancelar", 12), "Odesláno na tiskárnu Kancelar: 12 stran"},
        {SentNotice::fileText("/tmp/cenovky.pdf", 3),
         "Uloženo do souboru /tmp/cenovky.pdf: 3 strany"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }

    QElapsedTimer clock;
    clock.start();
    // The QPointer turns null once the notice deletes itself, and the wait below relies on that.
    QPointer<SentNotice> notice = SentNotice::open(SentNotice::printerText("Kancelar", 5));
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->Info->text(), "Odesláno na tiskárnu Kancelar: 5 stran");
    EXPECT_TRUE(notice->windowFlags() & Qt::WindowStaysOnTopHint);
    // Fixed in size, so the window manager adds no resize handle under it, and the text fits.
    EXPECT_EQ(notice->minimumSize(), notice->maximumSize());
    EXPECT_GE(notice->Info->width(), notice->Info->sizeHint().width());
    // Centred where the progress window stood.
    ProgressWindow progress;
    // A fresh progress window stands where the one used during printing did. The notice's centre
    // must lie within 4 pixels of its centre, counting both axes.
    const QPoint offCentre = notice->geometry().center() - progress.geometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 4) << offCentre.x() << "," << offCentre.y();
    // The notice closes and deletes itself within ten seconds, and not before its stated showing
    // time.
    QTRY_VERIFY_WITH_TIMEOUT(notice.isNull(), 10000);
    EXPECT_GE(clock.elapsed(), SentNotice::kShownMs);
}

class PrintForm : public ::testing::Test {
  protected:
    // 500 default labels make three pages. The list is declared first, so it already exists when
    // `tiskf` is built from it.
    printlist::RowSet list = test::numberedRows(500);
    Ttiskf tiskf{list};
};

TEST_F(PrintForm, ClosingDuringTheRunCancelsItAndReleasesEverything) {
    // A zero-interval timer fires each time the event loop inside preview() turns. It closes the
    // window once two pages exist, which is before the run has ended.
    QTimer closer;
    int labelsWhenClosed = 0;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (tiskf.previewDocument() && tiskf.previewDocument()->pageCount() >= 2 &&
            tiskf.previewWindow()) {
            // `labelsWhenClosed` holds the document's progress percent. Values strictly between 0
            // and 100 show the close came mid-run.
            labelsWhenClosed = tiskf.previewDocument()->progressPercent();
            tiskf.previewWindow()->close();
        }
    });
    closer.start(0);
    tiskf.preview();
    EXPECT_GT(labelsWhenClosed, 0);
    EXPECT_LT(labelsWhenClosed, 100);
    // Closing ends preview(), which drops both the document and the window and leaves no run
    // going.
    EXPECT_EQ(tiskf.previewDocument(), nullptr);
    EXPECT_EQ(tiskf.previewWindow(), nullptr);
    EXPECT_FALSE(tiskf.inRun());
}

TEST_F(PrintForm, PreviewReturnsWhenTheWindowIsClosedAndASecondRequestRaisesIt) {
    int opened = 0;
    // The outer shot fires inside the first preview's loop. The inner one waits one more turn so
    // the window exists by then.
    QTimer::singleShot(0, [&] {
        // While the first preview is open, a second request opens no other window.
        QTimer::singleShot(0, [&] {
            PreviewWindow* first = tiskf.previewWindow();
            tiskf.preview();
            // Adding 1 for the same window and 100 for another makes any second window show up in
            // the total.
            opened += tiskf.previewWindow() == first ? 1 : 100;
            // The second preview() must return while the first window is open, because this close
            // is only queued after it returns.
            QTimer::singleShot(0, [&] { tiskf.previewWindow()->close(); });
        });
    });
    tiskf.preview();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(tiskf.previewWindow(), nullptr);
}

TEST_F(PrintForm, PrintSetupStoresTheChoiceAndCancelChangesNothing) {
    prompts::clearHistory();
    bool checked = false;
    // Polling every 10 ms until the document is Finished lets the checks run only after all pages
    // are made.
    QTimer poll; // waits for the finished run, however busy the machine is
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (checked || !tiskf.previewDocument() ||
            tiskf.previewDocument()->status() != PreviewDocument::Status::Finished) {
            return;
        }
        checked = true;
        // A null answer stands for a cancelled dialog: the copy count stays at 1. The recorded
        // request offers pages 1 to 3.
        printSetupAnswers().queue(std::nullopt);
        tiskf.printSetup();
        EXPECT_EQ(tiskf.request().target.copies, 1);
        const PrintSetupRequest& r = printSetupAnswers().asked().back();
        EXPECT_EQ(r.minPage, 1);
        EXPECT_EQ(r.maxPage, 3);
        EXPECT_EQ(r.toPage, 3);
        // The same paper: the range picked from the pages shown is kept.
        printSetupAnswers().queue(PrintSetupAnswer{"queue", 2, Orientation::Portrait, true, 2, 3});
        tiskf.printSetup();
        EXPECT_EQ(tiskf.request().target.firstPage, 2);
        EXPECT_EQ(tiskf.request().target.lastPage, 3);
        EXPECT_TRUE(prompts::shownMessages().empty());
        // Landscape: the preview is laid out again on it before anything can print, and a range
        // picked from the portrait pages would name other labels, so it covers all pages again.
        printSetupAnswers().queue(PrintSetupAnswer{"queue", 2, Orientation::Landscape, true, 2, 3});
        tiskf.printSetup();
        ASSERT_NE(tiskf.previewDocument(), nullptr);
        EXPECT_EQ(tiskf.previewDocument()->status(), PreviewDocument::Status::Finished);
        EXPECT_TRUE(tiskf.previewDocument()->landscape());
        // The paper width becomes 2970, the A4 length, because the pages were laid out again in
        // landscape.
        EXPECT_EQ(tiskf.previewDocument()->paperWidth(), 2970);
        EXPECT_GE(tiskf.previewDocument()->pageCount(), 1);
        EXPECT_EQ(tiskf.previewWindow()->statusText().left(9), "Page 1 of");
        ASSERT_EQ(prompts::shownMessages().size(), 1u);
        EXPECT_TRUE(prompts::shownMessages()[0].text.startsWith(
            "The preview was laid out again on the paper of the new printer setup"));
        tiskf.previewWindow()->close();
    });
    poll.start(10);
    tiskf.preview();
    ASSERT_TRUE(checked);
    const PrintTarget& s = tiskf.request().target;
    EXPECT_EQ(s.printer, "queue");
    EXPECT_EQ(s.copies, 2);
    // After the landscape answer both bounds are 0, the value the run takes as all pages.
    EXPECT_EQ(s.firstPage, 0);
    EXPECT_EQ(s.lastPage, 0);
    EXPECT_EQ(s.orientation, Orientation::Landscape);
}

// A range past the last page sends nothing; the window says so instead of staying silent.
TEST_F(PrintForm, AJobThatSendsNothingSaysSo) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("nic.pdf");
    PrintTarget& s = tiskf.request().target;
    s.pdfFile = pdf;
    // Pages 40 to 41 lie past the three pages that 500 labels make.
    s.firstPage = 40;
    s.lastPage = 41;
    prompts::clearHistory();
    bool printed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (printed || !tiskf.previewDocument() ||
            tiskf.previewDocument()->status() != PreviewDocument::Status::Finished) {
            return;
        }
        printed = true;
        EXPECT_EQ(tiskf.previewDocument()->pageCount(), 3);
        tiskf.print();
        tiskf.previewWindow()->close();
    });
    poll.start(10);
    tiskf.preview();
    ASSERT_TRUE(printed);
    // No PDF file is created and no sent notice opens; the single message gives the range and the
    // page count.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(tiskf.sentNotice(), nullptr);
    ASSERT_EQ(prompts::shownMessages().size(), 1u);
    EXPECT_EQ(prompts::shownMessages()[0].text,
              "Nic nebylo odesláno: zvolené strany 40–41 nejsou mezi 3 stranami náhledu.");
}

TEST_F(PrintForm, PrintDialogOpensOnAllPagesWithTheRunsRangeInItsFields) {
    struct Seen {
        int from = -1, to = -1;
        bool allPages = false;
    } seen;
    bool asked = false;
    // A timer does not fire again while its own handler runs, so the dialog, shown from the
    // handler of `poll`, is answered from a timer of its own.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // Only the modal print dialog is answered. Each tick does nothing until that dialog is
        // open.
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            for (QSpinBox* box : dialog->findChildren<QSpinBox*>()) {
                // The page fields are found by object name, and they hold the run's range of 1 to
                // 3.
                if (box->objectName() == "from") {
                    seen.from = box->value();
                } else if (box->objectName() == "to") {
                    seen.to = box->value();
                }
            }
            for (QRadioButton* choice : dialog->findChildren<QRadioButton*>()) {
                if (choice->objectName() == "printAll") {
                    seen.allPages = choice->isChecked();
                }
            }
            // Rejecting the dialog leaves the print target unchanged, which the last check
            // confirms.
            dialog->reject();
        }
    });
    answer.start(10);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!asked && tiskf.previewDocument() &&
            tiskf.previewDocument()->status() == PreviewDocument::Status::Finished) {
            asked = true;
            // The real print dialog is used for this one setup call only. Afterwards it is reset,
            // so later calls fall back to queued answers.
            printSetupAnswers().setDialog(runPrintDialog);
            tiskf.printSetup();
            printSetupAnswers().setDialog(nullptr);
            tiskf.previewWindow()->close();
        }
    });
    poll.start(10);
    tiskf.preview(); // 500 default labels: 3 pages
    ASSERT_TRUE(asked);
    EXPECT_EQ(seen.from, 1);
    EXPECT_EQ(seen.to, 3);
    EXPECT_TRUE(seen.allPages);
    EXPECT_EQ(tiskf.request().target.firstPage, 0); // cancelled: nothing changed
}

TEST_F(PrintForm, AFileFromTheCommandLineOpensLoadedAndAMissingOneOpensNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath("three.LPF");
    saveThreePages(file);
    QString status;
    // "unread" differs from any text the window shows, so an unchanged value means the handler
    // never ran.
    QString progress = "unread";
    bool printEnabled = false;
    bool setupEnabled = true;
    QTimer poll; // the window opens inside previewFile()
    QObject::connect(&poll, &QTimer::timeout, [&] {
        PreviewWindow* w = tiskf.previewWindow();
        if (!w || !w->isVisible()) {
            return;
        }
        // The timer is stopped before closing, so it cannot act on a second window.
        poll.stop();
        status = w->statusText();
        progress = w->progressText();
        printEnabled = w->Print->isEnabled();
        setupEnabled = w->PrintSetup->isEnabled();
        w->close();
    });
    poll.start(5);
    tiskf.previewFile(file);
    EXPECT_EQ(status, "Page 1 of 3");
    // A window opened from a file has no run, so its progress panel stays empty.
    EXPECT_EQ(progress, ""); // no run is going on
    EXPECT_TRUE(printEnabled);
    EXPECT_FALSE(setupEnabled);
    EXPECT_EQ(tiskf.previewWindow(), nullptr);

    prompts::clearHistory();
    // A missing file gives one message and opens no window, and previewFile() returns at once.
    tiskf.previewFile(dir.filePath("gone.LPF"));
    ASSERT_EQ(prompts::shownMessages().size(), 1u);
    EXPECT_EQ(prompts::shownMessages()[0].text, "File does not exist");
    EXPECT_EQ(tiskf.previewWindow(), nullptr);
}

TEST_F(PrintForm, ALoadedPageThatCannotBeDrawnSendsNothingAndSaysWhy) {
    QTemporaryDir dir;
    const QString file = dir.filePath("three.LPF");
    saveThreePages(file);
    // Page 2 keeps its record but loses its drawing's signature.
    QFile lpf(file);
    ASSERT_TRUE(lpf.open(QIODevice::ReadWrite));
    QByteArray bytes = lpf.readAll();
    // Each page's recording is an EMF, whose header carries the " EMF" signature. The second match
    // belongs to page 2, so changing its first byte damages only that page.
    const qsizetype second = bytes.indexOf(" EMF", bytes.indexOf(" EMF") + 1);
    ASSERT_GT(second, 0);
    bytes[second] = 'X';
    ASSERT_TRUE(lpf.seek(0));
    ASSERT_EQ(lpf.write(bytes), bytes.size());
    lpf.close();

    const QString pdf = dir.filePath("loaded.pdf");
    tiskf.request().target.pdfFile = pdf;
    prompts::clearHistory();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        PreviewWindow* w = tiskf.previewWindow();
        if (!w || !w->isVisible()) {
            return;
        }
        poll.stop();
        // Page 1 is drawn into the PDF before page 2 fails. The checks below require that partial
        // file to be gone afterwards.
        tiskf.print();
        w->close();
    });
    poll.start(5);
    tiskf.previewFile(file);
    // Page 1 was drawn before page 2 failed: none of it may stay as if it were the print.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(tiskf.sentNotice(), nullptr);
    ASSERT_EQ(prompts::shownMessages().size(), 1u);
    EXPECT_TRUE(prompts::shownMessages()[0].text.startsWith("Page 2: The page drawing is damaged"))
        << prompts::shownMessages()[0].text.toStdString();
}

// Two of five codes cannot be encoded: the preview's status says so, and print asks first; No
// prints nothing, Yes prints the labels (the two without their symbols).
TEST(PrintFormBarcodes, TheStatusCountsBadCodesAndPrintAsksFirst) {
    std::vector<QStringList> rows;
    // The codes are wrapped in asterisks. The first is kept as the only three-line field, and the
    // rest of each row is fixed filler.
    for (const char* code : {"*8591234567893*", "*85912345678X*", "*859123456789*",
                             "*8591234567890*", "*4006381333931*"}) {
        rows.push_back({code, "k", "n", "c", "", "", ""});
    }
    printlist::RowSet list(test::fieldNames(), std::move(rows));
    Ttiskf tiskf{list};
    // Labels of three columns, with room for the symbol below the text lines.
    settings::LayoutSettings layout;
    // The layout values push the code's line below the price so the symbol has room. The codes are
    // set to be encoded as EAN-13.
    layout.sloupce = 3;
    layout.vyskabunky = 37;
    layout.lines[settings::Kods].top = 15;
    layout.lines[settings::Cena].top = 2;
    layout.lines[settings::Kods].barcode.kind = settings::BarcodeKind::Ean13;
    tiskf.request().layout = layout;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("codes.pdf");
    tiskf.request().target.pdfFile = pdf;
    prompts::clearHistory();
    QString status;
    bool printedAfterNo = true;
    QByteArray previewPage;
    const QString lpf = dir.filePath("codes.LPF");
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        PreviewDocument* d = tiskf.previewDocument();
        if (!d || d->status() != PreviewDocument::Status::Finished || !tiskf.previewWindow()) {
            return;
        }
        poll.stop();
        status = tiskf.previewWindow()->statusText();
        // The next prompt is answered No, so this print must send nothing. The following Yes lets
        // the second print write the PDF.
        prompts::setNextAnswer(prompts::Answer::No);
        tiskf.print();
        printedAfterNo = QFile::exists(pdf);
        prompts::setNextAnswer(prompts::Answer::Yes);
        tiskf.print();
        // The preview's page marks the bad codes; the saved pages, printed later, must not.
        previewPage = d->store()->page(1);
        prompts::setNextFileName(lpf);
        // The save request is sent as the window would send it, with the file name taken from the
        // queued answer.
        emit tiskf.previewWindow()->saveRequested();
        tiskf.previewWindow()->close();
    });
    poll.start(5);
    tiskf.preview();
    const QString marker = QStringLiteral("neplatn");
    // The drawing holds its text as UTF-16, so the marker is searched as its raw 16-bit units.
    const QByteArray markerUtf16(reinterpret_cast<const char*>(marker.utf16()), marker.size() * 2);
    EXPECT_TRUE(previewPage.contains(markerUtf16));
    QFile saved(lpf);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = saved.readAll();
    // The saved file must have real content, so that the missing marker means it was left out and
    // not that nothing was written.
    EXPECT_GT(savedBytes.size(), 1000);
    EXPECT_FALSE(savedBytes.contains(markerUtf16));
    EXPECT_EQ(status, "Page 1 of 1 - 2 štítky mají neplatný čárový kód");
    EXPECT_FALSE(printedAfterNo);
    EXPECT_TRUE(QFile::exists(pdf));
    const auto& asked = prompts::shownMessages();
    // One question is asked per print call. Both are Yes/No with No as the default.
    ASSERT_EQ(asked.size(), 2u);
    for (const prompts::Message& m : asked) {
        EXPECT_EQ(m.text, "2 štítky mají neplatný čárový kód. Tisknout přesto?");
        EXPECT_EQ(m.buttons, prompts::Buttons::YesNo);
        EXPECT_EQ(m.defaultAnswer, prompts::Answer::No);
    }
    prompts::clearHistory();
}

// Two of three names are wider than their label, with every fit rule off and the label check
// on: the status counts them, the page shows a mark around each outside the recorded page, and
// print asks first.
TEST(PrintFormOverflow, TheStatusCountsLabelsThatDoNotFitAndPrintAsksFirst) {
    const QString longName = QStringLiteral("Jogurt bílý smetanový s příchutí lesního ovoce 150 g");
    std::vector<QStringList> rows;
    for (const QString& name : {longName, QStringLiteral("Mléko"), longName}) {
        rows.push_back({"*1*", "1", name, "9,90", "", "", ""});
    }
    printlist::RowSet list(test::fieldNames(), std::move(rows));
    Ttiskf tiskf{list};
    settings::LayoutSettings checked;
    // Only the label check is turned on here; none of the fit rules are.
    checked.checkLabels = true;
    // The price line away from the name, so only the names' width is a problem.
    checked.lines[settings::Cena].top = 4;
    tiskf.request().layout = checked;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("names.pdf");
    tiskf.request().target.pdfFile = pdf;
    prompts::clearHistory();
    QString status;
    std::vector<QRectF> marks;
    bool printedAfterNo = true;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        PreviewDocument* d = tiskf.previewDocument();
        if (!d || d->status() != PreviewDocument::Status::Finished || !tiskf.previewWindow()) {
            return;
        }
        poll.stop();
        // Events are pumped so the window applies the finished run's status and marks before they
        // are read.
        QCoreApplication::processEvents();
        status = tiskf.previewWindow()->statusText();
        // The marks are fractions of the page, so they are scaled by the A4 size in tenths.
        marks = tiskf.previewWindow()->findChild<PageImage*>()->marks();
        prompts::setNextAnswer(prompts::Answer::No);
        tiskf.print();
        printedAfterNo = QFile::exists(pdf);
        prompts::setNextAnswer(prompts::Answer::Yes);
        tiskf.print();
        tiskf.previewWindow()->close();
    });
    poll.start(5);
    tiskf.preview();
    EXPECT_EQ(status, "Page 1 of 1 - 2 štítky mají text, který se nevejde");
    // Labels 1 and 3 of the first column: 15 mm apart from the 10 mm margin on A4.
    ASSERT_EQ(marks.size(), 2u);
    // With a 100 margin and a 150 pitch, label 1 of the first column starts at 100 and label 3 at
    // 100 + 2·150 = 400.
    EXPECT_NEAR(marks[0].top() * 2970, 100, 0.01);
    EXPECT_NEAR(marks[1].top() * 2970, 400, 0.01);
    EXPECT_NEAR(marks[0].left() * 2100, 100, 0.01);
    EXPECT_FALSE(printedAfterNo);
    EXPECT_TRUE(QFile::exists(pdf));
    const auto& asked = prompts::shownMessages();
    ASSERT_EQ(asked.size(), 2u);
    for (const prompts::Message& m : asked) {
        EXPECT_EQ(m.text, "2 štítky mají text, který se nevejde. Tisknout přesto?");
        EXPECT_EQ(m.buttons, prompts::Buttons::YesNo);
        EXPECT_EQ(m.defaultAnswer, prompts::Answer::No);
    }
    prompts::clearHistory();
}

TEST(PrintFormFullTemp, AFullTemporaryFolderEndsThePreviewWithThePagesMade) {
    // This directory is created before the override, so the saved file lands outside the small
    // folder.
    QTemporaryDir out; // before the temporary folder moves
    prompts::clearHistory();
    // A 64 KiB temporary folder fills up long before 3002 labels' pages are all written.
    SmallTmpfs full(64 * 1024);
    ASSERT_TRUE(full.mounted());
    TempPathOverride tmp(full.path());
    printlist::RowSet list = test::numberedRows(3002);
    Ttiskf tiskf{list};
    bool checked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        PreviewDocument* document = tiskf.previewDocument();
        if (checked || !document || document->status() != PreviewDocument::Status::Finished) {
            return;
        }
        checked = true;
        PreviewWindow* w = tiskf.previewWindow();
        // Events are pumped so the window shows the finished state before it is read.
        QCoreApplication::processEvents();
        const int made = document->pageCount();
        EXPECT_GE(made, 1);
        EXPECT_LT(made, 17);
        EXPECT_EQ(document->shortfall(), "No space left on device");
        // The status uses the singular for one page and the plural otherwise; the count comes from
        // the document.
        EXPECT_EQ(w->statusText(),
                  QStringLiteral("Page 1 of %1 (only %1 %2 made: No space left on device)")
                      .arg(made)
                      .arg(made == 1 ? "page was" : "pages were"));
        EXPECT_TRUE(w->progressText().isEmpty());
        EXPECT_TRUE(w->Print->isEnabled());
        EXPECT_TRUE(w->PrintSetup->isEnabled());
        // Each page counted as made must still have its drawing.
        for (int n = 1; n <= made; ++n) {
            EXPECT_TRUE(document->pageDrawing(n).has_value()) << n;
        }
        // Save keeps what was made, with the header telling the truth.
        ASSERT_TRUE(savePreparedPages(*document, out.filePath("made.lpf")));
        QFile saved(out.filePath("made.lpf"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // The saved header's page count at offset 8 equals the pages actually made, not the pages
        // the rows would need.
        EXPECT_EQ(qFromLittleEndian<qint32>(saved.read(12).constData() + 8), made);
        w->close();
    });
    poll.start(10);
    tiskf.preview();
    ASSERT_TRUE(checked);
    ASSERT_EQ(prompts::shownMessages().size(), 1u);
    // The shortfall is reported once, after the window closes.
    EXPECT_EQ(prompts::shownMessages()[0].text, "No space left on device.");
    EXPECT_EQ(tiskf.previewWindow(), nullptr);
}

} // namespace
} // namespace labelprint
