/*
 * Holds what the preview shows of one set of pages: the paper and resolution, page counts,
 * progress, problem marks, and a PageStore with each page's drawing. A layout run drives it with
 * beginRecording, then beginPage and addPage for each page, then endRecording or abortRecording,
 * both of which write the store's header. A load goes through resetForLoad and then
 * adoptLoadedStore instead. addPage and setProgress notify the attached observer. Once the store
 * refuses a page, shortfall_ is set, and every later beginPage and addPage returns false.
 */
#include "labelprint/previewdocument.h"

#include "labelprint/pagesurface.h"
#include "labelprint/units.h"
#include "platform/designdpi.h"
#include "platform/error.h"

namespace labelprint {

PreviewDocument::PreviewDocument(double paperWidth, double paperLength)
    : dpi_(platform::designDpi()), paperWidth_(paperWidth), paperLength_(paperLength) {}

PreviewDocument::~PreviewDocument() = default;

QSize PreviewDocument::pageSize() const {
    // For example, a width of 2100 at 300 dpi gives 2100 x 300 / 254 = 2480.3, so 2480 device
    // units.
    return {lengthToDevice(paperWidth_, dpi_), lengthToDevice(paperLength_, dpi_)};
}

void PreviewDocument::setPaper(int code, bool landscape, double width, double length) {
    paperCode_ = code;
    landscape_ = landscape;
    paperWidth_ = width;
    paperLength_ = length;
}

std::optional<QByteArray> PreviewDocument::pageDrawing(int n) {
    // Pages are numbered from 1, and a page the store has not yet taken gives nothing.
    if (!store_ || n < 1 || n > store_->pageCount()) {
        return std::nullopt;
    }
    return store_->page(n);
}

void PreviewDocument::releaseStore() {
    store_.reset();
}

void PreviewDocument::resetForLoad() {
    if (status_ == Status::Busy && recorder_) {
        recorder_->cancel();
    }
    // The page the run has in hand belongs to the pages given up, not to the file loaded.
    recorder_ = nullptr;
    releaseStore();
    flagged_.clear();
    problems_ = {};
    pageCount_ = 0;
    availablePages_ = 0;
    status_ = Status::Ready;
    loaded_ = false;
}

void PreviewDocument::adoptLoadedStore(std::unique_ptr<PageStore> store) {
    store_ = std::move(store);
    dpi_ = platform::designDpi();
    // A failed load passes a null store, which leaves zero pages but still counts as finished and
    // loaded.
    pageCount_ = store_ ? store_->pageCount() : 0;
    availablePages_ = pageCount_;
    status_ = Status::Finished;
    loaded_ = true;
}

void PreviewDocument::beginRecording(PageSurface& recorder) {
    recorder_ = &recorder;
    status_ = Status::Busy;
    pageCount_ = 0;
    availablePages_ = 0;
    progress_ = 0;
    loaded_ = false;
    shortfall_.clear();
    flagged_.clear();
    // A negative pagesFd_ means writePagesTo gave no file, so the pages are kept in a default
    // store.
    store_ = pagesFd_ < 0 ? std::make_unique<PageStore>() : PageStore::writingTo(pagesFd_);
}

bool PreviewDocument::beginPage() {
    if (!shortfall_.isEmpty()) {
        return false; // nothing more can be kept; the run stops before its next label
    }
    ++pageCount_;
    return true;
}

bool PreviewDocument::addPage(const QByteArray& drawing) {
    if (!recorder_ || !store_ || !shortfall_.isEmpty()) {
        // With no recorder or store, the page is dropped and true is returned unless a shortfall
        // is already set.
        return shortfall_.isEmpty();
    }
    bool kept = true;
    try {
        store_->addPage(drawing);
    } catch (const platform::Error& e) {
        // The pages already kept stay whole; the run ends cleanly instead of failing half-way.
        shortfall_ = e.text();
        // The count falls back to the pages actually kept, which leaves out the page begun but
        // refused.
        pageCount_ = store_->pageCount();
        kept = false;
    }
    // This is announced on failure too, so the window learns the final count.
    availablePages_ = store_->pageCount();
    if (observer_) {
        observer_->pageAvailable(availablePages_);
    }
    return kept;
}

void PreviewDocument::setProgress(int percent) {
    progress_ = percent;
    if (observer_) {
        observer_->progressChanged(percent);
    }
}

void PreviewDocument::writeHeader() {
    // With recorder_ cleared, a later load no longer cancels this run.
    recorder_ = nullptr;
    status_ = Status::Finished;
    if (store_) {
        store_->writeHeader(store_->pageCount());
    }
}

void PreviewDocument::endRecording() {
    if (!shortfall_.isEmpty()) {
        pageCount_ = availablePages_;
    }
    writeHeader();
    if (observer_) {
        observer_->pageAvailable(availablePages_);
    }
}

void PreviewDocument::abortRecording() {
    writeHeader();
}

void PreviewDocument::forgetRecorder(const PageSurface& recorder) {
    if (recorder_ == &recorder) {
        recorder_ = nullptr;
    }
}

std::vector<QRectF> PreviewDocument::problemMarks(int page) const {
    std::vector<QRectF> marks;
    for (const FlaggedLabel& o : flagged_) {
        if (o.page == page) {
            // For example, a label at x 1050 on paper 2100 wide starts at 0.5 of the width.
            marks.emplace_back(o.rect.x() / paperWidth_, o.rect.y() / paperLength_,
                               o.rect.width() / paperWidth_, o.rect.height() / paperLength_);
        }
    }
    return marks;
}

} // namespace labelprint
