#include "labelprint/windows/tiskunit.h"

#include "labelprint/windows/requestwording.h"

#include "labelprint/papertable.h"
#include "labelprint/preparedpages.h"
#include "labelprint/previewdocument.h"
#include "labelprint/printjob.h"
#include "labelprint/windows/previewwindow.h"
#include "labelprint/windows/printsetupdialog.h"
#include "labelprint/windows/progresswindow.h"
#include "labelprint/windows/sentnotice.h"
#include "platform/error.h"
#include "platform/errorhandler.h"
#include "platform/programdir.h"
#include "platform/prompts.h"
#include "printlist/rowset.h"

#include <QApplication>
#include <QEventLoop>
#include <QPageSize>
#include <QPrinterInfo>
#include <QScreen>

namespace labelprint {
namespace {

// The preview's side of a job: waiting window events are handled before each label, and the
// progress window, when there is one, follows the labels.
class WindowWatcher : public JobWatcher {
  public:
    explicit WindowWatcher(ProgressWindow* window = nullptr) : window_(window) {}
    void beforeLabel() override { QCoreApplication::processEvents(); }
    void labelDone(int percent) override {
        if (window_) {
            window_->showProgress(percent);
        }
    }

  private:
    ProgressWindow* window_;
};

QPrinterInfo selectedPrinter(const PrintTarget& s) {
    if (!s.printer.isEmpty()) {
        return QPrinterInfo::printerInfo(s.printer);
    }
    return QPrinterInfo::defaultPrinter();
}

} // namespace

Ttiskf::Ttiskf(printlist::RowSet& listView, QObject* parent)
    : QObject(parent), listView_(listView) {
    setObjectName(QStringLiteral("tiskf"));
    connect(this, &Ttiskf::printQueued, this, &Ttiskf::print, Qt::QueuedConnection);
}

Ttiskf::~Ttiskf() {
    if (window_) {
        window_->detach();
    }
}

void Ttiskf::takeRequest(const PrintRequest& request) {
    checkRequest(request);
    request_ = request;
}

template <class Work>
auto Ttiskf::withJob(const PrintRequest& request, printlist::RowCursor* rows, JobWatcher* watcher,
                     Work work) {
    PrintJob job(request, rows, watcher);
    struct Running {
        PrintJob*& slot;
        ~Running() { slot = nullptr; }
    } running{job_};
    job_ = &job;
    return work(job);
}

void Ttiskf::preview() {
    QCoreApplication::processEvents();
    if (inRun() || raiseOpenWindow()) {
        return;
    }
    shown_ = request_;
    openWindow(documentOnPrintPaper());
    const RunResult result = recordPreview();
    if (result.status == RunStatus::Aborted || !windowOpen_) {
        releasePreview();
        return;
    }
    reportShortfall();
    waitForClose();
}

bool Ttiskf::raiseOpenWindow() {
    if (!window_ || !windowOpen_) {
        return false;
    }
    window_->raise();
    window_->activateWindow();
    return true;
}

void Ttiskf::reportShortfall() {
    if (!document_->shortfall().isEmpty()) {
        // Not thrown: the pages made so far stay in the window, viewable, printable and savable.
        platform::reportError(platform::Error(document_->shortfall()));
    }
}

RunResult Ttiskf::recordPreview() {
    // The run walks a copy of the list view: list commands may reload the view while the
    // preview's run lets events through, and the pages must follow one list.
    printlist::RowSet rows = listView_;
    WindowWatcher watcher;
    const RunResult result = withJob(shownRequest(), &rows, &watcher,
                                     [this](PrintJob& job) { return job.record(*document_); });
    // The window may have closed while the run let events through.
    if (document_) {
        document_->setProblems(result.problems);
        document_->setFlagged(result.flagged);
        // Saving such pages lays them out again, without the markers, from the same rows.
        markedRows_ = result.problems.any() ? std::optional(std::move(rows)) : std::nullopt;
        if (window_) {
            window_->problemsCounted();
        }
    }
    return result;
}

void Ttiskf::previewFile(const QString& path) {
    QCoreApplication::processEvents();
    if (inRun() || (window_ && windowOpen_)) {
        return;
    }
    shown_ = request_;
    openWindow(documentOnPrintPaper());
    bool loaded = false;
    platform::guard([&] {
        loaded = loadPreparedPages(*document_, path,
                                   offeredPapers(selectedPrinter(shownRequest().target)));
        if (loaded && window_) {
            window_->pagesLoaded();
        }
    });
    // Nothing to show: the message said why, and an empty window would only be in the way.
    if (!loaded || !windowOpen_) {
        releasePreview();
        return;
    }
    waitForClose();
}

std::unique_ptr<PreviewDocument> Ttiskf::documentOnPrintPaper() const {
    // The paper the print will take too.
    try {
        return PrintJob::newDocument(shownRequest(), selectedPrinter(shownRequest().target));
    } catch (const RequestFault& f) {
        throw platform::Error(windowWording(f));
    }
}

void Ttiskf::openWindow(std::unique_ptr<PreviewDocument> document) {
    document_ = std::move(document);
    window_ = std::make_unique<PreviewWindow>(document_.get());
    windowOpen_ = true;
    connectWindow();
    // Maximised; without a window manager to do it, the window takes the screen's free area.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window_->setGeometry(screen->availableGeometry());
    }
    window_->showMaximized();
}

void Ttiskf::connectWindow() {
    connect(window_.get(), &PreviewWindow::closing, this, &Ttiskf::windowClosing);
    connect(window_.get(), &PreviewWindow::printSetupRequested, this, &Ttiskf::printSetup);
    connect(window_.get(), &PreviewWindow::printRequested, this, &Ttiskf::printQueued);
    connect(window_.get(), &PreviewWindow::saveRequested, this, &Ttiskf::save);
    connect(window_.get(), &PreviewWindow::loadRequested, this, &Ttiskf::load);
}

void Ttiskf::waitForClose() {
    QEventLoop loop;
    connect(window_.get(), &PreviewWindow::closing, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loop.exec();
    releasePreview();
}

void Ttiskf::windowClosing() {
    windowOpen_ = false;
    if (job_) {
        // The preview's own run or a print started from this window.
        job_->abort();
    }
}

void Ttiskf::releasePreview() {
    if (window_) {
        window_->detach();
        window_->hide();
        window_.release()->deleteLater();
    }
    windowOpen_ = false;
    document_.reset();
    shown_.reset();
}

void Ttiskf::printSetup() {
    PrintSetupRequest r;
    const PrintTarget& s = shownRequest().target;
    r.printer = s.printer;
    r.copies = s.copies;
    r.orientation = s.orientation;
    r.pdfFile = s.pdfFile;
    if (document_ && document_->status() == PreviewDocument::Status::Finished) {
        r.minPage = 1;
        r.maxPage = document_->pageCount();
        r.fromPage = 1;
        r.toPage = r.maxPage;
    }
    const auto answer = showPrintSetup(r);
    if (!answer) {
        return;
    }
    PrintTarget chosen = s;
    chosen.copies = answer->copies;
    chosen.printer = answer->printer;
    chosen.pdfFile = answer->pdfFile;
    chosen.orientation = answer->orientation;
    chosen.firstPage = answer->pageRange ? answer->fromPage : 0;
    chosen.lastPage = answer->pageRange ? answer->toPage : 0;
    // The choice holds for this preview's print and the ones after it.
    request_.target = chosen;
    if (shown_) {
        shown_->target = chosen;
    }
    layOutAgainOnPrintPaper();
}

void Ttiskf::layOutAgainOnPrintPaper() {
    if (!document_ || document_->isLoaded() || !windowOpen_ || inRun() ||
        document_->status() != PreviewDocument::Status::Finished) {
        return;
    }
    const auto fresh = documentOnPrintPaper();
    if (fresh->paperCode() == document_->paperCode() &&
        fresh->landscape() == document_->landscape() &&
        fresh->paperWidth() == document_->paperWidth() &&
        fresh->paperLength() == document_->paperLength()) {
        return;
    }
    // The preview shows what the print will make: on other paper the labels fall onto other
    // pages, so the list is laid out again before anything can be printed.
    document_->resetForLoad();
    document_->setPaper(fresh->paperCode(), fresh->landscape(), fresh->paperWidth(),
                        fresh->paperLength());
    if (window_) {
        window_->layoutRestarted();
    }
    recordPreview();
    if (!windowOpen_ || !document_) {
        return;
    }
    reportShortfall();
    // A range was picked from the pages of the old paper; it would name other labels now.
    if (request_.target.firstPage != 0 || request_.target.lastPage != 0) {
        for (PrintTarget* t : {&request_.target, &shown_->target}) {
            t->firstPage = 0;
            t->lastPage = 0;
        }
        prompts::message({platform::programTitle(),
                          QStringLiteral("The preview was laid out again on the paper of the new "
                                         "printer setup (%1 pages). The page range now covers all "
                                         "pages; choose it again in Printer setup if needed.")
                              .arg(document_->pageCount()),
                          prompts::Icon::Information, prompts::Buttons::Ok});
    }
}

void Ttiskf::print() {
    if (document_ && document_->isLoaded()) {
        replay();
        return;
    }
    const PrintRequest request = shownRequest();
    const PrintTarget& settings = request.target;
    // A PDF file needs no printer.
    if (inRun() ||
        (settings.pdfFile.isEmpty() && QPrinterInfo::availablePrinterNames().isEmpty())) {
        return;
    }
    if (!printDespiteProblems()) {
        return;
    }
    // A printer or file that fails ends the run with its error, shown once the progress window
    // and the abandoned job are gone.
    platform::guard([&] {
        auto progress = std::make_unique<ProgressWindow>();
        WindowWatcher watcher(progress.get());
        printlist::RowSet rows = listView_;
        const SentJob sent = withJob(request, &rows, &watcher, [&](PrintJob& job) {
            connect(progress.get(), &ProgressWindow::cancelRequested, progress.get(),
                    [&job] { job.stopEarly(); });
            progress->show();
            try {
                return job.print();
            } catch (const RequestFault& f) {
                throw platform::Error(windowWording(f));
            }
        });
        progress.reset();
        announce(sent);
        tellNothingSent(sent, settings);
    });
}

void Ttiskf::tellNothingSent(const SentJob& sent, const PrintTarget& settings) const {
    if (sent.run.status != RunStatus::Finished || sent.sentPages != 0) {
        return;
    }
    // No page in range opens no job at all; the user must not take that for a print.
    const QString why =
        sent.run.pages == 0
            ? QStringLiteral("seznam k tisku je prázdný.")
            : QStringLiteral("zvolené strany %1–%2 nejsou mezi %3 stranami náhledu.")
                  .arg(std::max(1, settings.firstPage))
                  .arg(settings.lastPage > 0 ? QString::number(settings.lastPage)
                                             : QStringLiteral("…"))
                  .arg(sent.run.pages);
    prompts::message({platform::programTitle(), QStringLiteral("Nic nebylo odesláno: ") + why,
                      prompts::Icon::Warning, prompts::Buttons::Ok});
}

bool Ttiskf::printDespiteProblems() const {
    // The preview's run counted them; a run that checks nothing counts nothing and nothing is
    // asked. Bad codes are left out of the print; the rest prints as the preview shows it.
    if (!document_ || !document_->problems().any()) {
        return true;
    }
    QStringList sentences;
    for (int p = 0; p < kLabelProblemKinds; ++p) {
        if (const int n = document_->problems()[LabelProblem(p)].labels) {
            sentences << czechProblemSentence(LabelProblem(p), n) + QLatin1Char('.');
        }
    }
    sentences << QStringLiteral("Tisknout přesto?");
    prompts::Message question{platform::programTitle(), sentences.join(QLatin1Char(' ')),
                              prompts::Icon::Question, prompts::Buttons::YesNo};
    question.defaultAnswer = prompts::Answer::No;
    return prompts::message(question) == prompts::Answer::Yes;
}

void Ttiskf::announce(const SentJob& sent) {
    if (sent.run.status != RunStatus::Finished || sent.sentPages == 0) {
        return;
    }
    notice_ = sent.pdfFile.isEmpty()
                  ? SentNotice::open(SentNotice::printerText(sent.printer, sent.sentPages))
                  : SentNotice::open(SentNotice::fileText(sent.pdfFile, sent.sentPages));
}

void Ttiskf::printAlignmentPage(const QString& printer) {
    if (inRun()) {
        return;
    }
    PrintRequest page = request_;
    PrintTarget& one = page.target;
    // One page, whatever range and copies were chosen for the labels.
    one.firstPage = 0;
    one.lastPage = 0;
    one.copies = 1;
    one.title = QStringLiteral("zkušební arch");
    // The page is there to measure a printer's offset, so it goes to that printer; a PDF file
    // chosen for the labels holds the user's own result and is never written here.
    one.printer = printer;
    one.pdfFile.clear();
    // A printer that fails throws out of the job, with its text.
    withJob(page, nullptr, nullptr, [](PrintJob& job) { return job.print(); });
}

void Ttiskf::replay() {
    const PrintRequest request = shownRequest();
    const PrintTarget& settings = request.target;
    if (inRun() || !document_ || document_->status() != PreviewDocument::Status::Finished ||
        (settings.pdfFile.isEmpty() && QPrinterInfo::availablePrinterNames().isEmpty())) {
        return;
    }
    platform::guard([&] {
        WindowWatcher watcher;
        const SentJob sent = withJob(request, nullptr, &watcher,
                                     [this](PrintJob& job) { return job.replay(*document_); });
        announce(sent);
        tellNothingSent(sent, settings);
    });
}

void Ttiskf::save() {
    if (!document_) {
        return;
    }
    platform::guard([&] {
        if (document_->isLoaded() || !markedRows_) {
            saveReport(*document_);
            return;
        }
        // The preview's pages carry the problem markers; the saved pages are printed later,
        // so they are laid out again without them.
        const auto clean = documentOnPrintPaper();
        clean->setMarksProblems(false);
        printlist::RowSet rows = *markedRows_;
        WindowWatcher watcher;
        if (withJob(shownRequest(), &rows, &watcher, [&clean](PrintJob& job) {
                return job.record(*clean);
            }).status == RunStatus::Finished) {
            saveReport(*clean);
        }
    });
}

void Ttiskf::load() {
    if (!document_) {
        return;
    }
    platform::guard([&] {
        const bool loaded =
            loadReport(*document_, offeredPapers(selectedPrinter(shownRequest().target)));
        if (loaded && window_) {
            window_->pagesLoaded();
        }
    });
}

} // namespace labelprint
