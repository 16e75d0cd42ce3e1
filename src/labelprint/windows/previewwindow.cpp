/*
 * Runs the print preview window: a toolbar for zoom, page moves, print, setup, save, load and
 * close, a page view, and a status bar with progress and page text. A PreviewDocument attaches to
 * the window and calls it back as pages arrive, progress moves, runs restart, pages load or
 * problems are counted. Page and progress calls are posted to the window's event loop before they
 * act. Zoom is kept as a percent in zoom_ with a mode in mode_. layOut() turns the paper size, dpi
 * and zoom into the image size. Keys are caught by an application-wide event filter, and closing
 * or destroying the window detaches the document.
 */
#include "labelprint/windows/previewwindow.h"

#include "labelprint/units.h"
#include "labelprint/windows/pageview.h"
#include "platform/designdpi.h"
#include "platform/errorhandler.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace labelprint {
namespace {

enum class Glyph { Fit, Hundred, Width, Printer, Setup };

// Small drawn icons for the buttons that have no standard picture.
QIcon drawnIcon(Glyph g) {
    // A transparent 20-pixel pixmap, so only the drawn strokes show on the toolbar.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    switch (g) {
    case Glyph::Fit:
        p.setBrush(Qt::white);
        p.drawRect(5, 2, 10, 15);
        p.drawLine(7, 6, 13, 6);
        p.drawLine(7, 9, 13, 9);
        break;
    case Glyph::Hundred:
        p.setFont(QFont(QStringLiteral("Sans"), 7, QFont::Bold));
        p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    case Glyph::Width:
        p.drawLine(2, 10, 18, 10);
        p.drawPolyline(QPolygon({QPoint(6, 6), QPoint(2, 10), QPoint(6, 14)}));
        p.drawPolyline(QPolygon({QPoint(14, 6), QPoint(18, 10), QPoint(14, 14)}));
        break;
    case Glyph::Printer:
        p.setBrush(Qt::white);
        p.drawRect(5, 2, 10, 6);
        p.setBrush(QColor(160, 160, 160));
        p.drawRect(2, 8, 16, 7);
        p.setBrush(Qt::white);
        p.drawRect(5, 13, 10, 5);
        break;
    case Glyph::Setup:
        p.setBrush(QColor(160, 160, 160));
        p.drawRect(2, 8, 16, 7);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(12, 2, 18, 8);
        break;
    }
    return QIcon(pm);
}

} // namespace

// Builds the toolbar, page view and status bar, wires the actions, then attaches to the document
// and lays out the first, empty page.
PreviewWindow::PreviewWindow(PreviewDocument* document, QWidget* parent)
    : QWidget(parent, Qt::Window), document_(document) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Print Preview"));
    resize(652, 579);

    toolbar_ = new QToolBar(this);
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar_->setContentsMargins(2, 2, 2, 2);
    QStyle* st = style();
    // Each action carries its name as object name and its hint as both text and tool tip.
    auto action = [this](const char* name, const QString& hint, const QIcon& icon) {
        auto* a = new QAction(icon, hint, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        return a;
    };
    ZoomFit = action("ZoomFit", QStringLiteral("Zoom to fit"), drawnIcon(Glyph::Fit));
    Zoom100 = action("Zoom100", QStringLiteral("100%"), drawnIcon(Glyph::Hundred));
    ZoomToWidth = action("ZoomToWidth", QStringLiteral("Zoom to width"), drawnIcon(Glyph::Width));
    // A QActionGroup is exclusive by default, so checking one zoom action unchecks the others.
    // Page width starts checked.
    auto* zoomGroup = new QActionGroup(this);
    for (QAction* a : {ZoomFit, Zoom100, ZoomToWidth}) {
        a->setCheckable(true);
        zoomGroup->addAction(a);
    }
    ZoomToWidth->setChecked(true);
    FirstPage = action("FirstPage", QStringLiteral("First page"),
                       st->standardIcon(QStyle::SP_MediaSkipBackward));
    PreviousPage = action("PreviousPage", QStringLiteral("Previous page"),
                          st->standardIcon(QStyle::SP_MediaSeekBackward));
    ToolButton2 = action("ToolButton2", QStringLiteral("Next page"),
                         st->standardIcon(QStyle::SP_MediaSeekForward));
    LastPage = action("LastPage", QStringLiteral("Last page"),
                      st->standardIcon(QStyle::SP_MediaSkipForward));
    PrintSetup = action("PrintSetup", QStringLiteral("Printer setup"), drawnIcon(Glyph::Setup));
    Print = action("Print", QStringLiteral("Print"), drawnIcon(Glyph::Printer));
    SaveReport = action("SaveReport", QStringLiteral("Save Report"),
                        st->standardIcon(QStyle::SP_DialogSaveButton));
    LoadReport = action("LoadReport", QStringLiteral("Load Report"),
                        st->standardIcon(QStyle::SP_DialogOpenButton));
    // These stay off until a run has finished (updateButtons) or pages are loaded (pagesLoaded).
    PrintSetup->setEnabled(false);
    Print->setEnabled(false);

    toolbar_->addSeparator();
    toolbar_->addActions({ZoomFit, Zoom100, ZoomToWidth});
    toolbar_->addSeparator();
    toolbar_->addActions({FirstPage, PreviousPage, ToolButton2, LastPage});
    toolbar_->addSeparator();
    toolbar_->addActions({PrintSetup, Print});
    toolbar_->addSeparator();
    toolbar_->addActions({SaveReport, LoadReport});
    toolbar_->addSeparator();
    // Close goes through close(), so closeEvent still emits closing() and detaches.
    ExitButton = new QPushButton(QStringLiteral("&Close"), this);
    ExitButton->setObjectName(QStringLiteral("ExitButton"));
    ExitButton->setFixedSize(40, 22);
    ExitButton->setFlat(true);
    toolbar_->addWidget(ExitButton);

    view_ = new PageView(this);
    auto* status = new QStatusBar(this);
    status->setFixedHeight(19);
    status->setSizeGripEnabled(false);
    progressPanel_ = new QLabel(QStringLiteral("0%"), status);
    progressPanel_->setObjectName(QStringLiteral("ProgressPanel"));
    progressPanel_->setFixedWidth(40);
    progressPanel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusPanel_ = new QLabel(QStringLiteral("Page"), status);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel"));
    status->addWidget(progressPanel_);
    status->addWidget(statusPanel_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(view_, 1);
    layout->addWidget(status);

    connect(ZoomFit, &QAction::triggered, this, &PreviewWindow::zoomToFit);
    connect(Zoom100, &QAction::triggered, this, &PreviewWindow::zoomTo100);
    connect(ZoomToWidth, &QAction::triggered, this, &PreviewWindow::zoomToWidth);
    // goToPage rejects pages out of range. Previous from page 1 asks for 0, and Last with no
    // document asks for 0, so both do nothing.
    connect(FirstPage, &QAction::triggered, this, [this] { goToPage(1); });
    connect(PreviousPage, &QAction::triggered, this, [this] { goToPage(page_ - 1); });
    connect(ToolButton2, &QAction::triggered, this, [this] { goToNextPage(); });
    connect(LastPage, &QAction::triggered, this,
            [this] { goToPage(document_ ? document_->pageCount() : 0); });
    connect(PrintSetup, &QAction::triggered, this, &PreviewWindow::printSetupRequested);
    connect(Print, &QAction::triggered, this, &PreviewWindow::printRequested);
    connect(SaveReport, &QAction::triggered, this, &PreviewWindow::saveRequested);
    connect(LoadReport, &QAction::triggered, this, &PreviewWindow::loadRequested);
    connect(ExitButton, &QPushButton::clicked, this, &QWidget::close);
    // After a resize, fit and width modes are worked out again from the new view size. layOut()
    // then centres the image again at whatever zoom holds.
    connect(view_, &PageView::resized, this, [this] {
        if (mode_ == ZoomMode::FitPage) {
            zoomToFit();
        } else if (mode_ == ZoomMode::PageWidth) {
            zoomToWidth();
        }
        layOut();
    });

    if (document_) {
        document_->attach(this);
    }
    // Filtering the whole application lets the window see key presses aimed at its own controls,
    // see eventFilter().
    qApp->installEventFilter(this);
    layOut();
    updateStatus();
}

// Removes the filter first, so no key reaches handleKey while the window is being torn down.
PreviewWindow::~PreviewWindow() {
    qApp->removeEventFilter(this);
    detach();
}

// The document gets a null window, so it stops calling back. With document_ null, updateButtons
// turns Print and setup off.
void PreviewWindow::detach() {
    if (document_) {
        document_->attach(nullptr);
        document_ = nullptr;
    }
    view_->image()->setDrawing({}, false);
    updateButtons();
}

// The page at 100% in device pixels: the document's paper at its dpi, or A4 at the design dpi when
// none is attached. The zoom commands divide the view by this.
int PreviewWindow::pageWidthPx() const {
    return lengthToDevice(document_ ? document_->paperWidth() : kA4Width,
                          document_ ? document_->dpi() : platform::designDpi());
}

int PreviewWindow::pageLengthPx() const {
    return lengthToDevice(document_ ? document_->paperLength() : kA4Length,
                          document_ ? document_->dpi() : platform::designDpi());
}

QString PreviewWindow::statusText() const {
    return statusPanel_->text();
}
QString PreviewWindow::progressText() const {
    return progressPanel_->text();
}
bool PreviewWindow::pageShown() const {
    return view_->image()->shown();
}
QSize PreviewWindow::imageSize() const {
    return view_->image()->size();
}

// Marks are only fetched once a page number is set. page_ is 0 between a load and its first page.
void PreviewWindow::problemsCounted() {
    if (document_ && page_ >= 1) {
        view_->image()->setMarks(document_->problemMarks(page_));
    }
    updateStatus();
}

// Builds for example "Page 2 of 5", followed by one sentence for each problem kind that has any
// labels.
void PreviewWindow::updateStatus() {
    const int count = document_ ? document_->pageCount() : 0;
    QString text = QStringLiteral("Page %1 of %2").arg(page_).arg(count);
    // The labels with each problem, as the print question names them. A run that checks
    // nothing counts nothing, and the text stays the page line alone.
    for (int p = 0; document_ && p < kLabelProblemKinds; ++p) {
        // Kinds with 0 labels add nothing, so a run that checked nothing leaves the page line
        // alone.
        if (const int n = document_->problems()[LabelProblem(p)].labels) {
            text += QStringLiteral(" - ") + czechProblemSentence(LabelProblem(p), n);
        }
    }
    // A shortfall text only counts once the run has finished. The progress panel is then cleared,
    // because no further progress will come.
    if (document_ && document_->status() == PreviewDocument::Status::Finished &&
        !document_->shortfall().isEmpty()) {
        // The run ended early: say what there is and why the rest is missing.
        text += QStringLiteral(" (only %1 %2 made: %3)")
                    .arg(count)
                    .arg(count == 1 ? QStringLiteral("page was") : QStringLiteral("pages were"))
                    .arg(document_->shortfall());
        progressPanel_->clear();
    }
    statusPanel_->setText(text);
}

// Setup also stays off for good after pages were loaded from a file.
void PreviewWindow::updateButtons() {
    const bool finished = document_ && document_->status() == PreviewDocument::Status::Finished;
    PrintSetup->setEnabled(finished && !setupDisabledForGood_);
    Print->setEnabled(finished);
}

// page_ is set first, so the status names the page even when no drawing comes back. Without a
// drawing, the page area is shown empty.
void PreviewWindow::showPage(int n) {
    page_ = n;
    std::optional<QByteArray> drawing;
    platform::guard([&] { drawing = document_ ? document_->pageDrawing(n) : std::nullopt; });
    view_->image()->setDrawing(drawing.value_or(QByteArray()), drawing.has_value(), n);
    if (document_) {
        view_->image()->setMarks(document_->problemMarks(n));
    }
    layOut();
    updateStatus();
}

void PreviewWindow::goToPage(int n) {
    // The current page is drawn again only when it is not shown yet, as when its drawing arrived
    // after it was chosen.
    if ((n == page_ && pageShown()) || n < 1 || !document_ || n > document_->pageCount()) {
        return;
    }
    showPage(n);
}

void PreviewWindow::goToNextPage() {
    // A file may claim 2^31 - 1 pages: there is no page after the last one int can count.
    if (page_ < std::numeric_limits<int>::max()) {
        goToPage(page_ + 1);
    }
}

// Accepts 2 to 2000 percent. Any other value leaves the zoom, the mode and the layout as they
// were. Because an accepted value switches the mode to Other, the fit and width commands set their
// mode after calling this.
void PreviewWindow::setZoom(int z) {
    if (z < 2 || z > 2000) {
        return;
    }
    zoom_ = z;
    mode_ = ZoomMode::Other;
    layOut();
}

// Each zoom command first lets pending events through, so that it starts from the size a queued
// maximise or window-manager resize gives the view. Belt and braces: a size change that comes
// later re-fits anyway, through the view's resized signal.
void PreviewWindow::zoomTo100() {
    QCoreApplication::processEvents();
    setZoom(100);
    Zoom100->setChecked(true);
}

void PreviewWindow::zoomToFit() {
    QCoreApplication::processEvents();
    const QSize view = view_->size();
    // This leaves a 5% margin. For example, a 600-pixel view and an 800-pixel page give 600 / 800
    // × 95 = 71.25, which rounds to 71%. The smaller of the width and length results wins, so the
    // whole page fits.
    const int byWidth = int(std::lround(double(view.width()) / pageWidthPx() * 95));
    const int byLength = int(std::lround(double(view.height()) / pageLengthPx() * 95));
    setZoom(std::min(byWidth, byLength));
    mode_ = ZoomMode::FitPage;
    ZoomFit->setChecked(true);
}

void PreviewWindow::zoomToWidth() {
    QCoreApplication::processEvents();
    // This aims at 90% of the view width: an 800-pixel view and an 800-pixel page give 90%. The
    // layOut() call after it runs even when setZoom rejects the value.
    setZoom(int(std::lround(double(view_->width()) / pageWidthPx() * 90)));
    layOut();
    mode_ = ZoomMode::PageWidth;
    ZoomToWidth->setChecked(true);
}

// The paper scaled by zoom_ percent and turned into device pixels, plus 4 pixels for PageImage's
// one-pixel frame and its two-pixel shadow. For example, 2100 tenths of a millimetre at zoom 50
// are laid out as 1050, then converted, then widened by 4.
void PreviewWindow::layOut() {
    const double width = document_ ? document_->paperWidth() : kA4Width;
    const double length = document_ ? document_->paperLength() : kA4Length;
    const int dpi = document_ ? document_->dpi() : platform::designDpi();
    const QSize image(lengthToDevice(width / 100.0 * zoom_, dpi) + 4,
                      lengthToDevice(length / 100.0 * zoom_, dpi) + 4);
    view_->layOutImage(image);
}

// Page 1 is set as the page waited for, so handlePageAvailable shows it once the first page
// arrives. lastProgress_ goes back to 0, so the new run's progress shows again from its first
// step.
void PreviewWindow::layoutRestarted() {
    progressPanel_->clear();
    lastProgress_ = 0;
    view_->image()->setDrawing({}, false);
    view_->image()->setMarks({});
    page_ = 1;
    layOut();
    updateStatus();
    updateButtons();
}

// Loaded pages cannot be set up again, so setup stays off even after updateButtons. With no pages,
// the status reads page 1 of 0. Print is on whenever a document is attached.
void PreviewWindow::pagesLoaded() {
    setupDisabledForGood_ = true;
    // Loaded pages come with no run, so there is no progress to show.
    progressPanel_->clear();
    view_->image()->setDrawing({}, false);
    page_ = 0;
    if (document_ && document_->pageCount() >= 1) {
        showPage(1);
    } else {
        page_ = 1;
        updateStatus();
    }
    PrintSetup->setEnabled(false);
    Print->setEnabled(document_ != nullptr);
}

// The call is posted to the window's event loop, so it acts later on the window's thread and not
// inside the caller.
void PreviewWindow::pageAvailable(int availablePages) {
    QMetaObject::invokeMethod(
        this, [this, availablePages] { handlePageAvailable(availablePages); },
        Qt::QueuedConnection);
}

void PreviewWindow::progressChanged(int percent) {
    QMetaObject::invokeMethod(
        this, [this, percent] { handleProgress(percent); }, Qt::QueuedConnection);
}

// Only the page the window waits for is drawn, once the count of pages available reaches it. It is
// fitted to the width first. Later pages only update the status and buttons.
void PreviewWindow::handlePageAvailable(int count) {
    if (!document_) {
        return;
    }
    if (count == page_ && !pageShown() && document_->availablePages() >= page_) {
        zoomToWidth();
        showPage(page_);
    }
    updateStatus();
    updateButtons();
}

// The text only moves in steps of at least 5 points. For example, after 5 shown, 8 is skipped and
// 10 is shown. At 0 and 100 the panel is cleared.
void PreviewWindow::handleProgress(int percent) {
    if (percent >= lastProgress_ + 5) {
        progressPanel_->setText(QString::number(percent) + '%');
        lastProgress_ = percent;
    }
    if (percent == 0 || percent == 100) {
        progressPanel_->clear();
    }
}

// closing() is emitted before detaching, so its receivers run while the window still holds its
// document.
void PreviewWindow::closeEvent(QCloseEvent* event) {
    Q_EMIT closing();
    detach();
    event->accept();
}

// Ctrl with PageUp or PageDown jumps to the first or last page only when Ctrl is the sole
// modifier. Any other key is returned as not handled.
bool PreviewWindow::handleKey(QKeyEvent* event) {
    const bool exactlyCtrl = event->modifiers() == Qt::ControlModifier;
    const int count = document_ ? document_->pageCount() : 0;
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_PageUp:
        goToPage(exactlyCtrl ? 1 : page_ - 1);
        return true;
    case Qt::Key_PageDown:
        if (exactlyCtrl) {
            goToPage(count);
        } else {
            goToNextPage();
        }
        return true;
    case Qt::Key_Home:
        goToPage(1);
        return true;
    case Qt::Key_End:
        goToPage(count);
        return true;
    default:
        return false;
    }
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event)) {
        QWidget::keyPressEvent(event);
    }
}

// Key presses aimed at any control in this window are handled here, and the ones handled never
// reach the control. The window's own presses are left to keyPressEvent, so none is handled twice.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    // The window sees keys before its controls do.
    if (event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        return handleKey(static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace labelprint
