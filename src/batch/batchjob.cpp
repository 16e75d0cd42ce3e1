#include "batch/batchjob.h"

#include "batch/batcherror.h"
#include "batch/inputs.h"
#include "batch/interrupt.h"
#include "batch/options.h"
#include "batch/progressbar.h"
#include "batch/tempoutput.h"
#include "labelprint/preparedpages.h"
#include "labelprint/previewdocument.h"
#include "labelprint/printjob.h"
#include "labelprint/printrequest.h"
#include "platform/profile.h"
#include "platform/programdir.h"
#include "pricelist/pricelist.h"
#include "printlist/openstore.h"
#include "printlist/pgstore.h"
#include "settings/fontfile.h"
#include "settings/settingsfile.h"
#include "settings/sheetcatalogue.h"
#include "settings/sheetstore.h"
#include "startup/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace batch {
namespace {

using labelprint::Orientation;
using labelprint::PreviewDocument;
using labelprint::RunResult;
using labelprint::RunStatus;

// What a run that a signal stopped says: before its output or list is touched, or once it has
// been set back.
constexpr char kNothingWritten[] = "dravelin-batch: interrupted; nothing was written\n";
constexpr char kNothingAdded[] = "dravelin-batch: interrupted; nothing was added\n";

// Thrown when a signal stopped the run; everything written so far has been removed.
struct Interrupted {
    const char* line = kNothingWritten;
};

// Reading and checking the inputs writes nothing, so a signal then ends the run at once instead
// of after the whole check.
class CheckPass {
  public:
    explicit CheckPass(const char* line) : line_(line) { interrupt::exitAtOnce(line); }
    ~CheckPass() { interrupt::clearExitAtOnce(); }
    CheckPass(const CheckPass&) = delete;
    CheckPass& operator=(const CheckPass&) = delete;
    // A signal that came before the pass began.
    void stopIfInterrupted() const {
        if (interrupt::received() != 0) {
            throw Interrupted{line_};
        }
    }

  private:
    const char* line_;
};

struct Job : labelprint::JobWatcher {
    Options options;
    labelprint::PrintRequest request;
    std::unique_ptr<printlist::RowCursor> rows;
    ProgressBar bar;
    long long labels = 0;
    int pages = 0;
    // The labels of the finished run with a problem of the label check: their number by kind,
    // and with --check-fit each of them.
    labelprint::ProblemTallies problems;
    std::vector<labelprint::FlaggedLabel> flagged;
    // What the request prints, but not as it should, at the output's resolution.
    std::vector<labelprint::RequestWarning> warnings;

    explicit Job(Options o) : options(std::move(o)), bar(!options.quiet) {}
    void takeFlagged(RunResult& result) {
        problems = result.problems;
        flagged = std::move(result.flagged);
    }

    // A signal stops the run before its next label and aborts its document (a print job is
    // then never sent).
    void beforeLabel() override {
        if (interrupt::received() != 0 && running != nullptr) {
            running->abort();
        }
    }
    void labelDone(int /*percent*/) override { bar.setLabels(++labels); }
    void pageDone() override { bar.setPages(++pages); }

    // Runs `what` on the core print job of the rows (the alignment page prints no list), with
    // the progress bar.
    template <class What> auto run(What what) {
        if (!options.outline) {
            bar.start(rows->rowCount());
        }
        labelprint::PrintJob job(request, options.outline ? nullptr : rows.get(), this);
        struct Running {
            labelprint::PrintJob*& slot;
            ~Running() { slot = nullptr; }
        } runningJob{running};
        running = &job;
        const auto result = what(job);
        bar.finish();
        if (status(result) == RunStatus::Aborted && interrupt::received() != 0) {
            throw Interrupted{};
        }
        return result;
    }

    // A signal that came after the last label still keeps a file from taking its place.
    static void stopIfInterrupted(const char* line = kNothingWritten) {
        if (interrupt::received() != 0) {
            throw Interrupted{line};
        }
    }

  private:
    labelprint::PrintJob* running = nullptr;
    static RunStatus status(const RunResult& r) { return r.status; }
    static RunStatus status(const labelprint::SentJob& s) { return s.run.status; }
};

void fail(const QString& text) {
    std::fprintf(stderr, "dravelin-batch: %s\n", text.toLocal8Bit().constData());
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString pagesWord(int n) {
    return n == 1 ? QStringLiteral("page") : QStringLiteral("pages");
}

BatchError noPageInRange(const QString& target, const Options& o, int pages) {
    return BatchError(QStringLiteral("%1: no page to print: --pages %2-%3, but the list fills "
                                     "%4 %5")
                          .arg(target)
                          .arg(o.firstPage)
                          .arg(o.lastPage)
                          .arg(pages)
                          .arg(pagesWord(pages)));
}

// The run stopped at a label whose code cannot be encoded; its document was dropped.
void refuseBadCodes(const RunResult& run) {
    const labelprint::ProblemTally& bad = run.problems[labelprint::LabelProblem::BadBarcode];
    if (bad.labels == 0) {
        return;
    }
    const int slot = bad.first.slot;
    throw BatchError(
        QStringLiteral("row %1: %2: the barcode cannot be encoded: %3; nothing was "
                       "written")
            .arg(bad.firstLabel)
            .arg(slot >= 0 && slot < settings::SlotCount ? settings::slotNames()[slot] : QString(),
                 bad.first.reason));
}

void tell(const Job& job, const QString& text) {
    // Only a terminal hears how it went; a script gets the exit code and the file.
    if (job.bar.active()) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
}

// The PDF writer only says that it failed, under the unnamed file's name; the file itself says
// why (a full disk, a quota), so one more write to it is asked.
QString pdfWriteFailure(const TempOutput& out, const QString& said) {
    static const char probe[4096] = {};
    if (::lseek(out.fd(), 0, SEEK_END) >= 0 &&
        (::write(out.fd(), probe, sizeof probe) < 0 || ::fsync(out.fd()) != 0)) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    QString text = said;
    return text.replace(out.path(), native(out.target()));
}

void writePdf(Job& job) {
    const QString target = job.options.target;
    TempOutput out(target);
    job.request.target.pdfFile = out.path();
    const auto cannotWrite = [&](const QString& why) {
        return BatchError(
            QStringLiteral("%1: cannot write the output: %2").arg(native(target), why));
    };
    labelprint::SentJob sent;
    try {
        sent = job.run([](labelprint::PrintJob& j) { return j.print(); });
    } catch (const labelprint::RequestFault& f) {
        throw describe(f, job.options.usedText);
    } catch (const platform::Error& e) {
        throw cannotWrite(pdfWriteFailure(out, e.text()));
    }
    refuseBadCodes(sent.run);
    if (sent.run.status != RunStatus::Finished) {
        throw cannotWrite(pdfWriteFailure(out, QString()));
    }
    if (sent.sentPages == 0) {
        throw noPageInRange(native(target), job.options, sent.run.pages);
    }
    Job::stopIfInterrupted();
    out.commit();
    job.takeFlagged(sent.run);
    tell(job, QStringLiteral("%1 labels, %2 %3 -> %4")
                  .arg(sent.run.labels)
                  .arg(sent.sentPages)
                  .arg(pagesWord(sent.sentPages), native(target)));
}

void writeLpf(Job& job) {
    const QString target = job.options.target;
    TempOutput out(target);
    // A4, or the Letter of a Letter sheet: the paper the pages are replayed on.
    const auto document = labelprint::PrintJob::newDocument(job.request, QPrinterInfo());
    // The pages go straight into the new file as they are finished, never all held at once.
    document->writePagesTo(out.fd());
    try {
        RunResult result = job.run([&](labelprint::PrintJob& j) { return j.record(*document); });
        refuseBadCodes(result);
        if (!document->shortfall().isEmpty()) {
            // Part of the pages would be missing: no file rather than a short one.
            throw BatchError(QStringLiteral("%1: cannot write the output: %2")
                                 .arg(native(target), document->shortfall()));
        }
        const bool complete = result.status == RunStatus::Finished && document->store() &&
                              document->status() == PreviewDocument::Status::Finished;
        document->releaseStore(); // every page and the header are written to the file by now
        if (!complete) {
            throw BatchError(
                QStringLiteral("%1: cannot write the output: the run did not finish").arg(target));
        }
        Job::stopIfInterrupted();
        out.commit();
        job.takeFlagged(result);
        tell(job, QStringLiteral("%1 labels, %2 %3 -> %4")
                      .arg(result.labels)
                      .arg(result.pages)
                      .arg(pagesWord(result.pages), native(target)));
    } catch (const BatchError&) {
        throw;
    } catch (const platform::Error& e) {
        throw BatchError(
            QStringLiteral("%1: cannot write the output: %2").arg(native(target), e.text()));
    }
}

void printOnPrinter(Job& job) {
    const QString wanted = job.options.target;
    const bool useDefault = wanted == QLatin1String("default");
    const QString label = useDefault ? QStringLiteral("default printer")
                                     : QStringLiteral("printer \"%1\"").arg(wanted);
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    if (installed.isEmpty()) {
        throw BatchError(QStringLiteral("%1: no printer is installed").arg(label));
    }
    if (!useDefault && !installed.contains(wanted)) {
        throw BatchError(QStringLiteral("%1: no such printer (installed: %2)")
                             .arg(label, installed.join(QStringLiteral(", "))));
    }
    job.request.target.printer = useDefault ? QString() : wanted;
    labelprint::SentJob sent;
    try {
        sent = job.run([](labelprint::PrintJob& j) { return j.print(); });
    } catch (const labelprint::RequestFault& f) {
        throw describe(f, job.options.usedText);
    } catch (const platform::Error& e) {
        throw BatchError(QStringLiteral("%1: %2").arg(label, e.text()));
    }
    refuseBadCodes(sent.run);
    if (sent.run.status != RunStatus::Finished) {
        throw BatchError(QStringLiteral("%1: ").arg(label));
    }
    if (sent.sentPages == 0) {
        throw noPageInRange(label, job.options, sent.run.pages);
    }
    job.takeFlagged(sent.run);
    tell(job, QStringLiteral("%1 labels, %2 %3 -> %4, job %5")
                  .arg(sent.run.labels)
                  .arg(sent.sentPages)
                  .arg(pagesWord(sent.sentPages), label)
                  .arg(sent.jobId));
}

// The file a path names in the end (links followed), for telling whether two paths are one file.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return std::nullopt;
    }
    return std::make_pair(st.st_dev, st.st_ino);
}

// An output that is one of the run's inputs would replace what the run reads (the print list
// turned into a PDF): refused before anything is read or written.
void refuseOutputOverInput(const Options& o, const QString& dir) {
    if (o.output != Options::Output::Pdf && o.output != Options::Output::Lpf) {
        return;
    }
    const auto output = fileIdentity(o.target);
    if (!output) {
        return;
    }
    QStringList inputs;
    inputs << (!o.import.isEmpty() ? o.import
               : !o.list.isEmpty() ? o.list
                                   : (o.db.isEmpty() ? dir + QStringLiteral("seznam.db") : o.db));
    if (!o.snapshot.isEmpty()) {
        inputs << o.snapshot;
    } else {
        const QDir folder(o.settings.isEmpty() ? dir : o.settings);
        inputs << folder.filePath(QString::fromLatin1(settings::kSettingsFileName))
               << folder.filePath(QString::fromLatin1(settings::kFontFileName));
    }
    for (const QString& input : inputs) {
        if (fileIdentity(input) == output) {
            throw BatchError(QStringLiteral("%1: cannot write the output: it is the input %2")
                                 .arg(native(o.target), native(input)));
        }
    }
}

// The resolution the run prints at: the printer's own, or what the PDF writer draws at (the
// prepared pages are replayed the same way).
// The resolution the labels are drawn at: a printer's head as the print sets it, else what the
// printer or PDF file is painted at.
int outputDpi(const Options& o, const labelprint::PrintRequest& request) {
    if (o.output == Options::Output::Printer) {
        const QPrinterInfo info = o.target == QLatin1String("default")
                                      ? QPrinterInfo::defaultPrinter()
                                      : QPrinterInfo::printerInfo(o.target);
        if (!info.isNull()) {
            const int head = labelprint::printSettingsOf(request).headDpi(info.printerName());
            return head > 0 ? head : QPrinter(info, QPrinter::HighResolution).resolution();
        }
    }
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    return pdf.resolution();
}

QString warningText(const labelprint::RequestWarning& w) {
    switch (w.kind) {
    case labelprint::RequestWarning::Kind::EanModule:
        break;
    }
    return QStringLiteral("warning: %1: the EAN module X comes to %2 mm at %3 dpi, outside "
                          "80-200 % of the nominal 0.33 mm; a till's scanner may not read it")
        .arg(settings::slotNames()[size_t(w.slot)])
        .arg(w.moduleMm, 0, 'f', 3)
        .arg(w.dpi);
}

// The folder whose dravelin.ini holds the settings, the printers' corrections and the saved
// mappings.
QString iniPath(const Options& o, const QString& dir) {
    const QString iniDir = o.settings.isEmpty() ? dir : QDir(o.settings).path() + QLatin1Char('/');
    return iniDir + QString::fromLatin1(settings::kSettingsFileName);
}

// Appends the price list's rows to the list of --add-to-db or --add-to-server (`target` is its
// name in messages), all or none; returns how many were added.
qint64 appendImported(const Options& o, pricelist::PriceListRows& rows, const QString& target) {
    auto store = printlist::makeStore(o.addToServer, o.addToDb);
    qint64 added = 0;
    if (auto* server = dynamic_cast<printlist::PgStore*>(store.get())) {
        // A stalled server does not keep a signal waiting: the connection is dropped, and the
        // server rolls back what was not committed.
        server->setStopAsked([] { return interrupt::received() != 0; });
    }
    try {
        store->connect();
        // A signal stops the transaction before the next row and it rolls back; only the
        // commit itself is not stopped.
        added =
            pricelist::appendPriceList(*store, rows, [] { Job::stopIfInterrupted(kNothingAdded); });
    } catch (const printlist::DatabaseOutcomeUnknown&) {
        // "nothing was added" could be false, and a script that adds them again would double
        // them.
        throw BatchError(QStringLiteral("%1: the connection was lost while the labels were "
                                        "committed; cannot tell whether they were added (look "
                                        "at the list before adding them again)")
                             .arg(target),
                         UnknownOutcome);
    } catch (const pricelist::PriceListError& e) {
        throw BatchError(e.text());
    } catch (const pricelist::PriceListRowsError& e) {
        if (!e.faults().empty() &&
            e.faults().front().kind == pricelist::RowFault::Kind::StoreRefused) {
            throw BatchError(QStringLiteral("%1: nothing was added: %2: %3")
                                 .arg(target, native(o.import), e.text()));
        }
        throw BatchError(
            QStringLiteral("%1: changed while it was read: %2").arg(native(o.import), e.text()));
    } catch (const printlist::DatabaseError& e) {
        Job::stopIfInterrupted(kNothingAdded);
        throw BatchError(QStringLiteral("%1: nothing was added: %2").arg(target, e.english()));
    } catch (const platform::Error& e) {
        Job::stopIfInterrupted(kNothingAdded);
        throw BatchError(QStringLiteral("%1: nothing was added: %2").arg(target, e.text()));
    }
    return added;
}

// --import with --add-to-db or --add-to-server: the labels go into that list, all or none.
void addImported(Job& job, const QString& dir) {
    const Options& o = job.options;
    const QString ini = iniPath(o, dir);
    // kods is composed with the settings' specznak, as "přidat" composes it.
    const QString specznak =
        o.snapshot.isEmpty()
            ? settings::readSetup(platform::Profile(ini), settings::LayoutSettings{}).specznak
            : readSnapshot(o.snapshot).specznak;
    std::unique_ptr<pricelist::PriceListRows> rows;
    {
        const CheckPass pass(kNothingAdded);
        pass.stopIfInterrupted();
        rows = readPriceList(o, importMapping(o, ini), specznak);
    }
    Job::stopIfInterrupted(kNothingAdded);
    const QString target =
        !o.addToDb.isEmpty()
            ? native(o.addToDb)
            : QStringLiteral("print-list server \"%1\"").arg(printlist::shownServer(o.addToServer));
    if (!o.addToDb.isEmpty() && !QFileInfo(o.addToDb).isFile()) {
        throw BatchError(QStringLiteral("%1: no such database").arg(target));
    }
    const qint64 added = appendImported(o, *rows, target);
    if (interrupt::received() != 0) {
        fail(QStringLiteral("interrupted while the labels were committed: %1 labels added -> %2")
                 .arg(added)
                 .arg(target));
        return;
    }
    tell(job, QStringLiteral("%1 labels added -> %2").arg(added).arg(target));
}

// The settings folder's request (or the snapshot's, with the folder's printer offsets: they
// belong to the workstation, whichever settings are used), with the run's overrides on it.
labelprint::PrintRequest readRequest(const Options& o, const QString& dir) {
    try {
        const QString settingsDir = o.settings.isEmpty() ? dir : o.settings;
        labelprint::PrintRequest request;
        if (o.snapshot.isEmpty()) {
            request = labelprint::readSettingsFolder(settingsDir);
        } else {
            request.layout = readSnapshot(o.snapshot);
            request.offsets = labelprint::readFolderOffsets(settingsDir);
            request.profiles = labelprint::readFolderProfiles(settingsDir);
        }
        labelprint::applyOverrides(request,
                                   {o.sheet, o.order, o.used, o.skip, o.fits, o.barcodes, o.roll});
        // A roll's page is its label, turned or not as the roll is set up; A4 landscape would
        // be silently ignored.
        const settings::Sheet& sheet = request.layout.sheet;
        if (o.landscape && sheet.on && sheet.isRoll()) {
            throw BatchError(QStringLiteral("--landscape does not apply to a roll: its page is the "
                                            "label, turned as [arch] natoceno= says"),
                             UsageFailure);
        }
        return request;
    } catch (const labelprint::RequestFault& f) {
        throw describe(f, o.usedText);
    }
}

// The print-list server the run reads: --db-server, or without a list option the one the
// program's own dravelin.ini names (seznam.db beside it when none); empty: no server.
QString listServer(const Options& o, const QString& dir) {
    if (o.list.isEmpty() && o.db.isEmpty() && o.dbServer.isEmpty() && o.import.isEmpty()) {
        return printlist::configuredServer(
            platform::Profile(dir + QString::fromLatin1(settings::kSettingsFileName)));
    }
    return o.dbServer;
}

// The rows the run prints: a price list, a list file, the server's list or a database. The
// alignment page prints no list, so none is read.
void readRows(Job& job, const QString& server, const QString& dir) {
    const Options& o = job.options;
    const CheckPass pass(kNothingWritten);
    pass.stopIfInterrupted();
    if (!o.import.isEmpty()) {
        job.rows = readPriceList(o, importMapping(o, iniPath(o, dir)), job.request.layout.specznak);
    } else if (!o.outline) {
        job.rows = !o.list.isEmpty() ? readListFile(o.list)
                   : !server.isEmpty()
                       ? readServer(server)
                       : readDatabase(o.db.isEmpty() ? dir + QStringLiteral("seznam.db") : o.db);
    }
}

// Orientation, copies, range and the job's name, after the list it prints; the printer or file
// is chosen by the output.
labelprint::PrintTarget targetOf(const Options& o, const QString& server) {
    labelprint::PrintTarget target;
    target.orientation = o.landscape ? Orientation::Landscape : Orientation::Portrait;
    target.dpi = o.dpi;
    target.copies = o.copies;
    target.firstPage = o.firstPage;
    target.lastPage = o.lastPage;
    target.title =
        !o.import.isEmpty() ? QFileInfo(o.import).fileName()
        : !server.isEmpty() && o.list.isEmpty()
            ? QStringLiteral("seznam")
            : QFileInfo(o.list.isEmpty() ? (o.db.isEmpty() ? QStringLiteral("seznam.db") : o.db)
                                         : o.list)
                  .fileName();
    return target;
}

// A code that cannot be encoded is never printed: the run stops at its label. --check-fit checks
// every label; otherwise the settings decide, as in the window. Text that does not fit is always
// counted: nobody watches a preview of what the tool prints. Only --check-fit names the rows:
// otherwise a long list would be held label by label.
labelprint::ProblemPolicy policyOf(const Options& o) {
    labelprint::ProblemPolicy policy;
    policy.onProblem = labelprint::ProblemPolicy::OnProblem::StopAtBadCode;
    policy.checkEveryLabel = o.checkFit;
    policy.listFlagged = o.checkFit;
    policy.countOverflow = true;
    return policy;
}

void runJob(Job& job) {
    const Options& o = job.options;
    const QString dir = platform::programDirectory();
    if (!o.addToDb.isEmpty() || !o.addToServer.isEmpty()) {
        addImported(job, dir);
        return;
    }
    refuseOutputOverInput(o, dir);
    job.request = readRequest(o, dir);
    const QString server = listServer(o, dir);
    readRows(job, server, dir);
    Job::stopIfInterrupted();

    job.request.target = targetOf(o, server);
    job.request.problems = policyOf(o);
    try {
        labelprint::checkRequest(job.request);
    } catch (const labelprint::RequestFault& f) {
        throw describe(f, o.usedText);
    }
    job.warnings = labelprint::requestWarnings(job.request, outputDpi(o, job.request));
    for (const labelprint::RequestWarning& w : job.warnings) {
        fail(warningText(w));
    }
    switch (o.output) {
    case Options::Output::Pdf:
        writePdf(job);
        break;
    case Options::Output::Lpf:
        writeLpf(job);
        break;
    case Options::Output::Printer:
        printOnPrinter(job);
        break;
    case Options::Output::None:
        break;
    }
}

// Text that does not fit, and what the label check found when it ran, never pass in silence:
// the count of each kind on standard error, and with --check-fit each row with its kind and
// slots on standard output and exit code 3. Bad codes stopped the run before.
int reportFlagged(const Job& job) {
    using labelprint::LabelProblem;
    static const std::array<QString, labelprint::kLabelProblemKinds> kWhat = [] {
        std::array<QString, labelprint::kLabelProblemKinds> w;
        w[size_t(LabelProblem::BadBarcode)] = QStringLiteral("a bad barcode");
        w[size_t(LabelProblem::Overflow)] = QStringLiteral("text that does not fit");
        w[size_t(LabelProblem::TextOverLine)] = QStringLiteral("wrapped text over another line");
        w[size_t(LabelProblem::SymbolOutside)] =
            QStringLiteral("a barcode past the label's or the paper's edge");
        w[size_t(LabelProblem::SymbolOverLine)] = QStringLiteral("a barcode over another line");
        w[size_t(LabelProblem::InkOverlap)] = QStringLiteral("lines whose ink overlaps");
        return w;
    }();
    if (!job.problems.any()) {
        // The request's warnings were said when the run began; --check-fit counts them.
        return job.options.checkFit && !job.warnings.empty() ? FitFailure : Success;
    }
    if (job.options.checkFit) {
        QString list;
        for (const labelprint::FlaggedLabel& f : job.flagged) {
            for (int p = 0; p < labelprint::kLabelProblemKinds; ++p) {
                if ((f.problems & labelprint::problemBit(LabelProblem(p))) == 0) {
                    continue;
                }
                QStringList names;
                for (int s = 0; s < settings::SlotCount; ++s) {
                    if (f.slotsOf(LabelProblem(p)) & (1u << unsigned(s))) {
                        names << settings::slotNames()[size_t(s)];
                    }
                }
                list += QStringLiteral("row %1: %2: %3\n")
                            .arg(f.label)
                            .arg(labelprint::problemKindName(LabelProblem(p)),
                                 names.join(QStringLiteral(", ")));
            }
        }
        std::fputs(list.toLocal8Bit().constData(), stdout);
    }
    QStringList counts;
    for (int p = 0; p < labelprint::kLabelProblemKinds; ++p) {
        if (const int n = job.problems[LabelProblem(p)].labels) {
            counts << QStringLiteral("%1 %2 %3")
                          .arg(n)
                          .arg(n == 1 ? QStringLiteral("label has") : QStringLiteral("labels have"),
                               kWhat[size_t(p)]);
        }
    }
    fail(counts.join(QStringLiteral(", ")) +
         (job.options.checkFit ? QString() : QStringLiteral(" (--check-fit lists them)")));
    return job.options.checkFit ? FitFailure : Success;
}

} // namespace

int runBatch(const QStringList& args) {
    try {
        Options options = parseOptions(args);
        if (options.help) {
            std::fputs(helpText(native(platform::programDirectory())).toLocal8Bit().constData(),
                       stdout);
            return Success;
        }
        if (options.version) {
            std::fputs((startup::versionLine(QStringLiteral("dravelin-batch")) + '\n')
                           .toLocal8Bit()
                           .constData(),
                       stdout);
            return Success;
        }
        interrupt::install();
        Job job(std::move(options));
        runJob(job);
        return reportFlagged(job);
    } catch (const Interrupted& i) {
        std::fputs(i.line, stderr);
        return interrupt::exitCode();
    } catch (const BatchError& e) {
        fail(e.text());
        return e.code();
    } catch (const printlist::DatabaseError& e) {
        // The list failed while the run read it (a server that went away).
        fail(e.english());
        return Failure;
    } catch (const platform::Error& e) {
        fail(e.text());
        return Failure;
    } catch (const std::exception& e) {
        fail(QString::fromLocal8Bit(e.what()));
        return Failure;
    }
}

} // namespace batch
