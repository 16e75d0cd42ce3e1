/*
 * Turns a print request into output: the constructor builds the label report once, then print,
 * record and run lay the list or alignment page out through runOn, while replay draws already
 * recorded pages itself. Printer and preview surfaces are wrapped in Watched, so the surface's
 * progress and page-finish calls also reach the JobWatcher. Running stores the active surface in
 * running_ for the length of a run, which is what lets stopEarly cancel it from inside a watcher
 * callback. print and replay report what went out through sentBy, which reads the page count and
 * job number from the surface after it has finished.
 */
#include "labelprint/printjob.h"

#include "labelprint/alignmentpage.h"
#include "labelprint/labelreport.h"
#include "labelprint/papertable.h"
#include "labelprint/previewdocument.h"
#include "labelprint/previewsurface.h"
#include "labelprint/printersurface.h"
#include "platform/error.h"

#include <QPrinterInfo>
#include <utility>

namespace labelprint {
namespace {

// A surface of the core whose label and page announcements also reach the job's watcher.
template <class Surface> class Watched : public Surface {
  public:
    // The remaining arguments go straight to Surface, so one wrapper serves a PrinterSurface
    // (settings, orientation, optional PdfFile) and a PreviewSurface (document).
    template <class... Args>
    explicit Watched(JobWatcher* watcher, Args&&... args)
        : Surface(std::forward<Args>(args)...), watcher_(watcher) {}
    void progress(int percent) override {
        // The base surface handles the call first; the watcher hears of the label only after that.
        Surface::progress(percent);
        // A null watcher is allowed; the wrapper then acts as the plain surface.
        if (watcher_) {
            watcher_->labelDone(percent);
        }
    }
    void finishPage() override {
        Surface::finishPage();
        if (watcher_) {
            watcher_->pageDone();
        }
    }

  private:
    // Not owned; the job's caller keeps the watcher alive.
    JobWatcher* watcher_;
};

using WatchedPrinter = Watched<PrinterSurface>;

std::unique_ptr<WatchedPrinter> printerSurface(JobWatcher* watcher, const PrintSettings& where,
                                               Orientation orientation) {
    // A non-empty pdfFile chooses the PdfFile constructor; otherwise the surface opens the printer
    // named in the settings.
    if (!where.pdfFile.isEmpty()) {
        return std::make_unique<WatchedPrinter>(watcher, PrinterSurface::PdfFile{where.pdfFile},
                                                where, orientation);
    }
    return std::make_unique<WatchedPrinter>(watcher, where, orientation);
}

// Built only after the run, so printedPages and jobId hold what the surface actually sent; PDF
// output leaves printer empty, and a surface without a printer leaves both names empty.
SentJob sentBy(const RunResult& run, const PrinterSurface& surface, const PrintSettings& where) {
    SentJob sent;
    sent.run = run;
    sent.sentPages = surface.printedPages();
    sent.jobId = surface.jobId();
    if (!where.pdfFile.isEmpty()) {
        sent.pdfFile = where.pdfFile;
    } else if (surface.printer()) {
        sent.printer = surface.printer()->printerName();
    }
    return sent;
}

// Clears the running surface when the run leaves, by return or by exception.
struct Running {
    PageSurface*& running;
    Running(PageSurface*& slot, PageSurface& surface) : running(slot) { running = &surface; }
    // Runs on return and on exception alike, so stopEarly never reaches a surface that has gone
    // out of scope.
    ~Running() { running = nullptr; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

// A roll goes to a printer only when the printer can take its label as the page; the fault is
// the request's, before anything is sent. A missing printer is the surface's to tell.
void requireRollTaken(const PrintRequest& request, const PrintSettings& where) {
    // Only a roll going to a printer is checked; sheets and PDF output pass straight through.
    if (where.paper.paper != settings::SheetPaper::Roll || !where.pdfFile.isEmpty()) {
        return;
    }
    const QString name =
        where.printer.isEmpty() ? QPrinterInfo::defaultPrinterName() : where.printer;
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // A printer that cannot be found is not a fault here; the surface reports it when it opens.
    if (!info.isNull() && !paperOfPrinter(info, orientationOf(request), where.paper).taken) {
        throw RequestFault::rollNotTaken(name, request.layout.sheet);
    }
}

// The report a request prints with, its problem policy included.
std::unique_ptr<LabelReport> reportOf(const PrintRequest& request) {
    auto report = std::make_unique<LabelReport>();
    // takeRequest throws RequestFault for an unprintable request, so the job's constructor fails
    // before any surface exists.
    takeRequest(*report, request);
    const ProblemPolicy& p = request.problems;
    // Ask and KeepGoing set no stop bit; only StopAtBadCode stops the run, at a BadBarcode
    // problem.
    if (p.onProblem == ProblemPolicy::OnProblem::StopAtBadCode) {
        report->setStopAt(problemBit(LabelProblem::BadBarcode));
    }
    // Checking every label also lays out the whole list, so labels past the last printed page are
    // checked as well.
    if (p.checkEveryLabel) {
        report->setChecksLabels(true);
        report->setLaysOutWholeList(true);
    }
    report->setKeepFlagged(p.listFlagged);
    report->setCountsOverflow(p.countOverflow);
    return report;
}

} // namespace

PrintJob::PrintJob(const PrintRequest& request, printlist::RowCursor* rows, JobWatcher* watcher)
    : request_(request), report_(reportOf(request)), rows_(rows), watcher_(watcher) {}

PrintJob::~PrintJob() = default;

std::unique_ptr<PreviewDocument> PrintJob::newDocument(const PrintRequest& request,
                                                       const QPrinterInfo& printer) {
    const Orientation orientation = orientationOf(request);
    const settings::Sheet& sheet = request.layout.sheet;
    // The paper depends on whether a PDF file is the target; a paper the output cannot take throws
    // instead of giving an empty document.
    const SurfacePaper paper = paperOfOutput(printer, !request.target.pdfFile.isEmpty(),
                                             orientation, WantedPaper::of(sheet));
    if (!paper.taken) {
        throw RequestFault::rollNotTaken(printer.printerName(), sheet);
    }
    auto document = std::make_unique<PreviewDocument>(paper.width, paper.length);
    // The paper code and landscape flag are stored with the document, which is where replay reads
    // them back.
    document->setPaper(paper.code, orientation == Orientation::Landscape, paper.width,
                       paper.length);
    return document;
}

RunResult PrintJob::runOn(PageSurface& surface) {
    // Set before either branch, so stopEarly can also cancel an alignment page.
    const Running running(running_, surface);
    if (!rows_) {
        return printAlignmentPage(*report_, surface);
    }
    return report_->run(*rows_, surface, [this] {
        if (watcher_) {
            watcher_->beforeLabel();
        }
    });
}

SentJob PrintJob::print() {
    const PrintSettings& where = report_->printSettings();
    // Checked before the surface is created, so a roll fault is thrown without opening the
    // printer.
    requireRollTaken(request_, where);
    // The orientation comes from the report, which took it from orientationOf in takeRequest.
    const auto surface = printerSurface(watcher_, where, report_->orientation());
    const RunResult run = runOn(*surface);
    return sentBy(run, *surface, where);
}

RunResult PrintJob::record(PreviewDocument& document) {
    // The surface lives only for this call; runOn's Running clears the slot before the surface is
    // destroyed.
    Watched<PreviewSurface> surface(watcher_, document);
    return runOn(surface);
}

RunResult PrintJob::run(PageSurface& surface) {
    return runOn(surface);
}

SentJob PrintJob::replay(PreviewDocument& pages) {
    const PrintSettings& where = report_->printSettings();
    // The orientation is the document's own, not the request's.
    const Orientation orientation =
        pages.landscape() ? Orientation::Landscape : Orientation::Portrait;
    const auto surface = printerSurface(watcher_, where, orientation);
    // The paper found when the pages were loaded; an unknown one leaves the printer's own.
    std::optional<QPageSize> paper;
    if (const auto loaded = paperByCode(pages.paperCode())) {
        paper =
            QPageSize(QSizeF(loaded->width / 10.0, loaded->length / 10.0), QPageSize::Millimeter);
    }
    surface->usePaper(paper);
    const Running running(running_, *surface);
    // Returned unchanged, with no pages, when the document cannot begin.
    RunResult run{RunStatus::NoOutput, 0, 0, {}, {}};
    if (!surface->beginDocument()) {
        return sentBy(run, *surface, where);
    }
    const int count = pages.pageCount();
    // lastPage 5 with 3 loaded pages stops at 3; lastPage 0 means every page. The lower bound is
    // left to the surface's pageInRange.
    const int last = where.lastPage > 0 ? std::min(where.lastPage, count) : count;
    // Cancellation is tested before each page, so stopEarly ends the loop after the page being
    // drawn.
    for (int n = 1; n <= last && !surface->cancelled(); ++n) {
        if (watcher_) {
            watcher_->beforeLabel();
        }
        surface->beginPage();
        // Pages outside the range are still begun, finished and counted in run.pages, but not
        // drawn.
        if (surface->pageInRange()) {
            if (const auto drawing = pages.pageDrawing(n)) {
                try {
                    surface->drawRecordedPage(*drawing);
                } catch (const platform::Error& e) {
                    // The page number is put in front of the surface's message, e.g. "Page 3: …".
                    throw platform::Error(QStringLiteral("Page %1: %2").arg(n).arg(e.text()));
                }
            }
        }
        surface->finishPage();
        ++run.pages;
    }
    surface->endDocument();
    run.status = RunStatus::Finished;
    return sentBy(run, *surface, where);
}

void PrintJob::stopEarly() {
    if (running_) {
        running_->cancel();
    }
}

void PrintJob::abort() {
    // This reaches the report's run only; replay draws without the report, so it does not stop a
    // replay.
    report_->cancelRun();
}

} // namespace labelprint
