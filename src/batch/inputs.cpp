/*
 * Opens and checks the batch run's inputs: list files, print-list databases and servers, price
 * lists with their column mapping, and settings snapshots. It also turns the core's faults about
 * them into one English BatchError each, led by the path in native separators. Paths are first
 * checked only for existence and for being a folder; the core readers find everything else. Faults
 * that come from an option are thrown with UsageFailure, the rest with the default code.
 * WordedListFileRows wraps the core list-file reader so that faults met mid-run read the same as
 * faults met on opening. importMapping builds the mapping that readPriceList then reads with.
 */
#include "batch/inputs.h"

#include "batch/batcherror.h"
#include "platform/fileerror.h"
#include "platform/profile.h"
#include "pricelist/opentable.h"
#include "pricelist/savedmappings.h"
#include "printlist/listfilerows.h"
#include "printlist/openstore.h"
#include "printlist/storerows.h"
#include "settings/fontfile.h"
#include "settings/settingsfile.h"
#include "settings/sheetstore.h"
#include "settings/snapshot.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace batch {
namespace {

// Every file fault is worded the same way, "path: what", with the path in native separators.
BatchError fileError(const QString& path, const QString& what) {
    return BatchError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), what));
}

// Only existence and folders are checked here, so a missing input gets "no such list file" (or
// database, snapshot, price list) rather than the reader's generic text. Readability is left to
// the reader that opens it.
void requireFile(const QString& path, const QString& kind) {
    const QFileInfo info(path);
    if (!info.exists()) {
        throw fileError(path, QStringLiteral("no such %1").arg(kind));
    }
    if (info.isDir()) {
        throw fileError(path, QStringLiteral("is a folder, not a %1").arg(kind));
    }
}

// Lowercases just the first character so a library sentence reads on after a colon: "Invalid
// filename" becomes "invalid filename". An empty text stays empty.
QString lower(const QString& fileErrorText) {
    return fileErrorText.left(1).toLower() + fileErrorText.mid(1);
}

// What a refused input is, in words: "Invalid filename" alone would not say why.
QString notRegular(const QString& path, int fileError, const QString& text) {
    // An existing path refused as InvalidFilename is worded as not a regular file. A missing path
    // keeps the library's own text.
    if (fileError == platform::InvalidFilename && QFileInfo::exists(path)) {
        return QStringLiteral("not a regular file");
    }
    return lower(text);
}

// The English line for a list file the core's reader refused.
BatchError listFileFault(const QString& path, const printlist::ListFileError& e) {
    using Fault = printlist::ListFileError::Fault;
    switch (e.fault()) {
    case Fault::Unreadable:
        return fileError(
            path,
            QStringLiteral("cannot be read: %1")
                .arg(e.fileError() != 0 ? notRegular(path, e.fileError(), e.text()) : e.text()));
    case Fault::Empty:
        return fileError(path, QStringLiteral("the list file is empty"));
    // ValueCount leaves the switch for the value-count line below.
    case Fault::ValueCount:
        break;
    }
    return fileError(path, QStringLiteral("line %1 has %2 value%3, a label needs 7 "
                                          "separated by \";\"")
                               .arg(e.line())
                               .arg(e.values())
                               .arg(e.values() == 1 ? QString() : QStringLiteral("s")));
}

// The list file's rows, with a fault met later in the run (the file changed under it) worded
// as the check's.
class WordedListFileRows : public printlist::RowCursor {
  public:
    // path_ is declared before rows_ and is set first. If open throws, construction fails and
    // readListFile never hands out a cursor.
    explicit WordedListFileRows(const QString& path) : path_(path), rows_(open(path)) {}

    int rowCount() const override { return rows_.rowCount(); }
    int fieldIndex(const QString& name) const override { return rows_.fieldIndex(name); }
    // first and next can meet a file that changed after it was opened. worded rethrows that as the
    // same BatchError the opening check would give. rowCount, eof and field pass straight through.
    void first() override {
        worded([this] { rows_.first(); });
    }
    void next() override {
        worded([this] { rows_.next(); });
    }
    bool eof() const override { return rows_.eof(); }
    QString field(int i) const override { return rows_.field(i); }

  private:
    // Turns an opening fault into the worded BatchError before the member is built.
    static printlist::ListFileRows open(const QString& path) {
        try {
            return printlist::ListFileRows(path);
        } catch (const printlist::ListFileError& e) {
            throw listFileFault(path, e);
        }
    }
    template <typename Step> void worded(Step step) {
        try {
            step();
        } catch (const printlist::ListFileError& e) {
            throw listFileFault(path_, e);
        }
    }

    QString path_;
    printlist::ListFileRows rows_;
};

} // namespace

// A missing path or a folder is refused here, before the core reader sees it.
std::unique_ptr<printlist::RowCursor> readListFile(const QString& path) {
    requireFile(path, QStringLiteral("list file"));
    return std::make_unique<WordedListFileRows>(path);
}

// The store is made with no server and this path. A connect failure, or a DatabaseError while the
// rows are set up, becomes "not a usable print-list database". StoreRows takes ownership of the
// connected store.
std::unique_ptr<printlist::RowCursor> readDatabase(const QString& path) {
    requireFile(path, QStringLiteral("database"));
    auto store = printlist::makeStore(QString(), path);
    try {
        store->connect();
        return std::make_unique<printlist::StoreRows>(std::move(store));
    } catch (const printlist::DatabaseError& e) {
        throw fileError(path,
                        QStringLiteral("not a usable print-list database: %1").arg(e.english()));
    }
}

// No file check applies here. Messages name the server through shownServer rather than the raw
// connection string.
std::unique_ptr<printlist::RowCursor> readServer(const QString& conninfo) {
    auto store = printlist::makeStore(conninfo, QString());
    try {
        store->connect();
        return std::make_unique<printlist::StoreRows>(std::move(store));
    } catch (const printlist::DatabaseError& e) {
        throw BatchError(QStringLiteral("print-list server \"%1\": %2")
                             .arg(printlist::shownServer(conninfo), e.english()));
    }
}

// Starts from a default mapping, or from the saved one that --mapping names in the ini. Each
// mapping option is then applied on top, in the order given.
pricelist::PriceListMapping importMapping(const Options& o, const QString& ini) {
    pricelist::PriceListMapping mapping;
    if (!o.mapping.isEmpty()) {
        std::optional<pricelist::PriceListMapping> saved;
        try {
            saved = pricelist::savedMapping(platform::Profile(ini), o.mapping);
        } catch (const platform::Error& e) {
            throw fileError(
                ini,
                QStringLiteral("the mapping \"%1\" cannot be read: %2").arg(o.mapping, e.text()));
        }
        // An unknown name lists the saved names, or "none", and exits as a usage failure.
        if (!saved) {
            const QStringList names = pricelist::savedMappingNames(platform::Profile(ini));
            throw BatchError(QStringLiteral("--mapping %1: no such mapping in %2 (saved: %3)")
                                 .arg(o.mapping, QDir::toNativeSeparators(ini),
                                      names.isEmpty() ? QStringLiteral("none")
                                                      : names.join(QStringLiteral(", "))),
                             UsageFailure);
        }
        mapping = *saved;
    }
    for (const auto& [option, value] : o.mapItems) {
        try {
            pricelist::applyMappingOption(mapping, option, value);
        } catch (const platform::Error& e) {
            // A bad mapping option is a usage error, so it points to --help.
            throw BatchError(e.text() + QStringLiteral(" (see dravelin-batch --help)"),
                             UsageFailure);
        }
    }
    return mapping;
}

std::unique_ptr<pricelist::PriceListRows> readPriceList(const Options& o,
                                                        const pricelist::PriceListMapping& mapping,
                                                        const QString& specznak) {
    const QString& path = o.import;
    requireFile(path, QStringLiteral("price list"));
    try {
        // Only an explicit worksheet option is refused for a CSV file; a worksheet carried by the
        // saved mapping is not checked here.
        const bool worksheetGiven =
            std::any_of(o.mapItems.begin(), o.mapItems.end(),
                        [](const auto& item) { return item.first == QLatin1String("worksheet"); });
        if (worksheetGiven && pricelist::tableFormat(path) == pricelist::TableFormat::Csv) {
            throw BatchError(QStringLiteral("--worksheet %1: %2 is a CSV file, which has no sheets")
                                 .arg(mapping.worksheet, QDir::toNativeSeparators(path)),
                             UsageFailure);
        }
        // Building the rows can throw PriceListRowsError, which lists the rows that cannot become
        // labels. Then nothing is taken.
        auto rows = std::make_unique<pricelist::PriceListRows>(path, mapping, specznak);
        // The first product is never dropped in silence: a script's log shows the choice.
        if (rows->headerDetected()) {
            std::fprintf(stderr,
                         "dravelin-batch: %s: line %lld is taken as the header row (%s); "
                         "--header no reads it as labels\n",
                         QDir::toNativeSeparators(path).toLocal8Bit().constData(),
                         static_cast<long long>(rows->headerLine()),
                         rows->header().join(QStringLiteral(", ")).toLocal8Bit().constData());
        }
        return rows;
    } catch (const pricelist::PriceListError& e) {
        using Fault = pricelist::PriceListError::Fault;
        // A missing column is a fault of this file, so the path leads the message. Other
        // price-list faults carry their own text.
        if (e.fault() == Fault::NoColumn) {
            throw fileError(path, e.text());
        }
        throw BatchError(e.text());
    } catch (const pricelist::PriceListRowsError& e) {
        QStringList lines;
        lines << fileError(path, QStringLiteral("%1 %2 cannot become labels; nothing was taken")
                                     .arg(e.total())
                                     .arg(e.total() == 1 ? QStringLiteral("row")
                                                         : QStringLiteral("rows")))
                     .text();
        // Each listed fault is indented two spaces under the count. A total of 40 with 10 listed
        // adds "and 30 more".
        for (const pricelist::RowFault& f : e.faults()) {
            lines << QStringLiteral("  ") + pricelist::describeFault(f);
        }
        if (e.total() > qint64(e.faults().size())) {
            lines << QStringLiteral("  and %1 more").arg(e.total() - qint64(e.faults().size()));
        }
        throw BatchError(lines.join(QLatin1Char('\n')));
    }
}

// Maps each request fault to one English line. Faults caused by --sheet, --used, --order, --skip
// or a roll size exit as usage failures; file faults name their path. Any kind not matched falls
// back to the fault's own text.
BatchError describe(const labelprint::RequestFault& f, const QString& usedText) {
    using Kind = labelprint::RequestFault::Kind;
    switch (f.kind()) {
    case Kind::NoSettingsFolder:
        return fileError(f.path(), QStringLiteral("no such settings folder"));
    case Kind::NotAFolder:
        return fileError(f.path(), QStringLiteral("is not a folder (--settings wants the folder "
                                                  "that holds dravelin.ini and font)"));
    case Kind::FontFile:
        // A font file read past its end is reported with its real size against kFontFileSize.
        if (f.fileError() == platform::ReadBeyondEnd) {
            return fileError(f.path(), QStringLiteral("short font file (%1 bytes, it needs %2)")
                                           .arg(QFileInfo(f.path()).size())
                                           .arg(settings::kFontFileSize));
        }
        return fileError(
            f.path(), notRegular(f.path(), f.fileError(), platform::fileErrorText(f.fileError())));
    case Kind::SheetUnprintable:
        // Uses the catalogue's English wording of the sheet problem when it has one, else the
        // fault's reason.
        return BatchError(QStringLiteral("the label sheet cannot be printed: %1")
                              .arg(settings::sheetProblem(f.sheet(), settings::Wording::English)
                                       .value_or(f.reason())));
    case Kind::NoFreePosition:
        return BatchError(
            QStringLiteral("--used %1: no position of the first sheet is left free").arg(usedText),
            UsageFailure);
    case Kind::PrinterOffset:
        return fileError(f.path(), f.offset().text(settings::Wording::English));
    case Kind::UnknownSheet:
        // At most 12 candidate sheet names are listed.
        return BatchError(
            f.candidates().isEmpty()
                ? QStringLiteral("--sheet %1: no such sheet in the catalogue").arg(f.name())
                : QStringLiteral("--sheet %1: not one sheet; did you mean: %2")
                      .arg(f.name(), f.candidates().mid(0, 12).join(QStringLiteral(", "))),
            UsageFailure);
    case Kind::NeedsSheet:
        return BatchError(
            QStringLiteral("%1 needs a label sheet: --sheet NAME, or a sheet "
                           "switched on in the settings")
                .arg(f.forOrder() ? QStringLiteral("--order") : QStringLiteral("--used")),
            UsageFailure);
    case Kind::UsedPastSheet:
        return BatchError(QStringLiteral("--used %1: the sheet has only %2 positions")
                              .arg(usedText)
                              .arg(f.perPage()),
                          UsageFailure);
    case Kind::PrinterProfile:
        return fileError(f.path(), f.reason());
    case Kind::RollNotTaken:
        // Sheet sizes are divided by 10 for the message, so a width of 500 is shown as 50 mm.
        return BatchError(QStringLiteral("printer \"%1\" takes no %2 x %3 mm page: the size is "
                                         "not among its media and it takes no custom size")
                              .arg(f.name())
                              .arg(f.sheet().width / 10.0)
                              .arg(f.sheet().height / 10.0),
                          UsageFailure);
    case Kind::StartPastSheet:
        // The fault's start is one past the skipped labels, so a start of 4 is shown as --skip 3.
        return BatchError(QStringLiteral("--skip %1: a page holds only %2 labels")
                              .arg(f.start() - 1)
                              .arg(f.perPage()),
                          UsageFailure);
    }
    return BatchError(f.text());
}

// Loads the snapshot over default layout settings. Each snapshot fault becomes a line that names
// the file.
settings::LayoutSettings readSnapshot(const QString& path) {
    requireFile(path, QStringLiteral("snapshot"));
    try {
        return settings::loadSnapshotFile(path, settings::LayoutSettings{});
    } catch (const settings::SnapshotError& e) {
        using Fault = settings::SnapshotError::Fault;
        switch (e.fault()) {
        case Fault::Short:
            throw fileError(path, QStringLiteral("short snapshot (%1 bytes, a snapshot has %2)")
                                      .arg(QFileInfo(path).size())
                                      .arg(settings::kSnapshotSize));
        case Fault::DamagedTrailer:
            throw fileError(path, QStringLiteral("not a settings snapshot (the sheet description "
                                                 "after the settings is damaged)"));
        case Fault::Unreadable:
            break;
        }
        // A denied file is explained because the snapshot is opened for writing too, so a
        // read-only file is refused.
        if (e.fileError() == platform::FileAccessDenied) {
            throw fileError(path, QStringLiteral("file access denied (a snapshot is opened for "
                                                 "reading and writing, as the program does)"));
        }
        if (e.fileError() == platform::InvalidFilename) {
            throw fileError(path, notRegular(path, e.fileError(), e.text()));
        }
        // Any other read fault keeps the library text, lowercased to follow the path.
        throw fileError(path, lower(e.text()));
    }
}

} // namespace batch
