// The core print job: it takes a print request, builds the label report of it, and lays the
// print list (or the sheet's alignment page) out onto the request's printer or PDF file, or into
// a prepared-pages document; loaded pages go onto a printer or a PDF file through the same
// printer surface. Spooling, abort, the printers' offsets and what the sent notice tells are thus
// handled once, for the window and the batch tool alike.
#pragma once

#include "labelprint/printrequest.h"
#include "labelprint/runresult.h"

#include <QPrinterInfo>
#include <QString>
#include <memory>

namespace printlist {
class RowCursor;
}

namespace labelprint {

class PageSurface;
class PreviewDocument;

// Who follows a job as it goes: the preview's progress window, the batch tool's progress bar.
class JobWatcher {
  public:
    virtual ~JobWatcher() = default;
    // Before each label (or loaded page): the window lets waiting events through here, the
    // batch tool looks for a signal.
    virtual void beforeLabel() {}
    // After each label, with the share of the list laid out.
    virtual void labelDone(int /*percent*/) {}
    // Once for each finished page.
    virtual void pageDone() {}
};

// What a job sent, for the notice or the line that tells the user.
struct SentJob {
    RunResult run;     // the run's status, pages laid out and labels
    int sentPages = 0; // pages that went to the printer or file (the page range's)
    int jobId = 0;     // the scheduler's job number; 0 for a PDF file
    QString printer;   // the printer's name; empty for a PDF file
    QString pdfFile;   // the PDF file; empty for a printer
};

class LabelReport;

class PrintJob {
  public:
    // `rows` null: the alignment page of the request's sheet instead of the list. `rows` and
    // `watcher` outlive the job. Throws RequestFault when the request cannot be printed.
    PrintJob(const PrintRequest& request, printlist::RowCursor* rows,
             JobWatcher* watcher = nullptr);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // An empty document on the paper that `request` takes on `printer` (null: no printer): A4,
    // or Letter for a Letter sheet, unless the printer lacks it; a PDF file is written on it
    // whatever the printer.
    static std::unique_ptr<PreviewDocument> newDocument(const PrintRequest& request,
                                                        const QPrinterInfo& printer);

    const PrintRequest& request() const { return request_; }

    // Onto the target's PDF file when it is set, else onto its printer (empty: the default).
    // Throws platform::Error when the printer or file fails; nothing is then sent.
    SentJob print();
    // Into `document`, page by page as they are finished.
    RunResult record(PreviewDocument& document);
    // Onto a surface of the caller's.
    RunResult run(PageSurface& surface);
    // The pages of `pages` in the target's page range, each stretched over the printable area,
    // on the paper and in the orientation they were loaded with.
    SentJob replay(PreviewDocument& pages);

    // Whether a layout run or a replay is going on.
    bool running() const { return running_ != nullptr; }
    // Ends the running job after the current label or page; what was laid out is still sent.
    void stopEarly();
    // Stops the running layout run before its next label and abandons its document: nothing
    // of it is sent. Does nothing outside a layout run.
    void abort();

  private:
    RunResult runOn(PageSurface& surface);

    PrintRequest request_;
    std::unique_ptr<LabelReport> report_;
    printlist::RowCursor* rows_;
    JobWatcher* watcher_;
    PageSurface* running_ = nullptr;
};

} // namespace labelprint
