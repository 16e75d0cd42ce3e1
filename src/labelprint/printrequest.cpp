/*
 * Builds PrintRequest values from a settings folder or from the window's controls, applies the
 * batch tool's overrides, and checks a request by loading it into a LabelReport. Every failure is
 * thrown as a RequestFault made by one of the named factories here; each sets the kind, a plain
 * log text, and only the fields that the kind's accessors report. takeRequest is the shared
 * load-and-check step: the print job runs it on its real report, and checkRequest runs it on a
 * throwaway report to raise the same faults without printing. barcodeWarnings and requestWarnings
 * list barcode modules that come out of range at a resolution, without throwing.
 */
#include "labelprint/printrequest.h"

#include "labelprint/barcode.h"
#include "labelprint/labelreport.h"
#include "platform/fileerror.h"
#include "platform/profile.h"
#include "settings/fontfile.h"
#include "settings/labelcheckstore.h"
#include "settings/settingsfile.h"
#include "settings/sheetcatalogue.h"
#include "settings/slotoptionstore.h"

#include <QDir>
#include <QFileInfo>

namespace labelprint {

// Each factory fills only the fields its kind exposes; the others keep their defaults, e.g.
// fileError 0 or an empty path.
RequestFault RequestFault::noSettingsFolder(const QString& path) {
    RequestFault f(Kind::NoSettingsFolder, QStringLiteral("%1: no such settings folder").arg(path));
    f.path_ = path;
    return f;
}

RequestFault RequestFault::notAFolder(const QString& path) {
    RequestFault f(Kind::NotAFolder, QStringLiteral("%1: not a folder").arg(path));
    f.path_ = path;
    return f;
}

RequestFault RequestFault::fontFile(const QString& path, int fileError) {
    RequestFault f(Kind::FontFile,
                   QStringLiteral("%1: %2").arg(path, platform::fileErrorText(fileError)));
    f.path_ = path;
    f.fileError_ = fileError;
    return f;
}

RequestFault RequestFault::sheetUnprintable(const settings::Sheet& sheet) {
    // Called after sheetProblem has already found a problem; a sheet with none would get an empty
    // reason.
    const QString reason = settings::sheetProblem(sheet).value_or(QString());
    RequestFault f(Kind::SheetUnprintable, reason);
    f.reason_ = reason;
    f.sheet_ = sheet;
    return f;
}

RequestFault RequestFault::startPastSheet(int start, int perPage) {
    // A start of 31 on a 30-position page reads "start position 31 of 30".
    RequestFault f(Kind::StartPastSheet,
                   QStringLiteral("start position %1 of %2").arg(start).arg(perPage));
    f.start_ = start;
    f.perPage_ = perPage;
    return f;
}

RequestFault RequestFault::noFreePosition(int start, const QString& reason) {
    RequestFault f(Kind::NoFreePosition, reason);
    f.start_ = start;
    f.reason_ = reason;
    return f;
}

RequestFault RequestFault::printerOffset(const QString& path,
                                         const settings::OffsetRefusal& refusal) {
    // The log text uses the refusal's Czech wording, while the refusal itself is kept for each
    // front end's own wording.
    RequestFault f(Kind::PrinterOffset, refusal.text(settings::Wording::Czech));
    f.path_ = path;
    f.offset_ = refusal;
    return f;
}

RequestFault RequestFault::unknownSheet(const QString& name, const QStringList& candidates) {
    RequestFault f(Kind::UnknownSheet, QStringLiteral("no one sheet \"%1\"").arg(name));
    f.name_ = name;
    f.candidates_ = candidates;
    return f;
}

RequestFault RequestFault::needsSheet(bool forOrder) {
    // forOrder chooses between the two texts and is kept so front ends can tell which override
    // needed the sheet.
    RequestFault f(Kind::NeedsSheet, forOrder ? QStringLiteral("a fill order needs a sheet")
                                              : QStringLiteral("used positions need a sheet"));
    f.forOrder_ = forOrder;
    return f;
}

RequestFault RequestFault::usedPastSheet(int perPage) {
    RequestFault f(Kind::UsedPastSheet,
                   QStringLiteral("a used position past the sheet's %1").arg(perPage));
    f.perPage_ = perPage;
    return f;
}

RequestFault RequestFault::printerProfile(const QString& path, const QString& reason) {
    RequestFault f(Kind::PrinterProfile, QStringLiteral("%1: %2").arg(path, reason));
    f.path_ = path;
    f.reason_ = reason;
    return f;
}

RequestFault RequestFault::rollNotTaken(const QString& printer, const settings::Sheet& roll) {
    // The roll's sizes are in 0.1 mm: 1000 × 500 reads "100 x 50 mm".
    RequestFault f(Kind::RollNotTaken, QStringLiteral("%1 takes no %2 x %3 mm page")
                                           .arg(printer)
                                           .arg(roll.width / 10.0)
                                           .arg(roll.height / 10.0));
    f.name_ = printer;
    f.sheet_ = roll;
    return f;
}

settings::LayoutSettings readLayoutSettings(const platform::Profile& ini,
                                            const settings::LayoutSettings& base) {
    // Each later read starts from the result of the one before: setup over base, then the arch
    // section over that sheet, then slot options and label checks into the same layout.
    settings::LayoutSettings layout = settings::readSetup(ini, base);
    layout.sheet = settings::readArch(ini, layout.sheet);
    settings::readSlotOptions(ini, layout);
    // The label check settings are replaced outright, not merged with those of base.
    layout.checkLabels = settings::readLabelCheck(ini);
    return layout;
}

void readSlotFonts(const QString& dir, settings::LayoutSettings& layout) {
    const QString path = QDir(dir).filePath(QString::fromLatin1(settings::kFontFileName));
    // A folder without a font file is not a fault; the slot fonts stay as they were.
    if (!QFileInfo::exists(path)) {
        return;
    }
    try {
        // The current slot fonts are the starting point, so the file's records are applied over
        // them.
        settings::putSlotFonts(layout, settings::readFontFile(path, settings::slotFonts(layout)));
    } catch (const platform::FileError& e) {
        // The file error's code is kept, so front ends can word the cause themselves.
        throw RequestFault::fontFile(path, e.code());
    }
}

PrintRequest readSettingsFolder(const QString& dir) {
    const QFileInfo info(dir);
    // Existence is tested before type, so a missing folder and a path naming a file get different
    // kinds.
    if (!info.exists()) {
        throw RequestFault::noSettingsFolder(dir);
    }
    if (!info.isDir()) {
        throw RequestFault::notAFolder(dir);
    }
    const platform::Profile ini(
        QDir(dir).filePath(QString::fromLatin1(settings::kSettingsFileName)));
    PrintRequest request;
    // Read over a default-constructed layout, i.e. the defaults of a first run.
    request.layout = readLayoutSettings(ini, settings::LayoutSettings{});
    readSlotFonts(dir, request.layout);
    // Offsets and profiles are read from the same ini file again; each read can throw its own
    // RequestFault.
    request.offsets = readFolderOffsets(dir);
    request.profiles = readFolderProfiles(dir);
    return request;
}

settings::PrinterProfiles readFolderProfiles(const QString& dir) {
    const QString path = QDir(dir).filePath(QString::fromLatin1(settings::kSettingsFileName));
    QStringList refused;
    // Refusal texts are asked for in English wording; only the first refused line becomes the
    // fault's reason, and the rest are dropped.
    auto profiles = settings::readPrinterProfiles(platform::Profile(path), &refused,
                                                  settings::Wording::English);
    if (!refused.isEmpty()) {
        throw RequestFault::printerProfile(path, refused.first());
    }
    return profiles;
}

settings::PrinterOffsets readFolderOffsets(const QString& dir) {
    const QString path = QDir(dir).filePath(QString::fromLatin1(settings::kSettingsFileName));
    try {
        return settings::readPrinterOffsets(platform::Profile(path));
    } catch (const settings::OffsetRefused& e) {
        // The refusal is carried into the fault rather than its text, so it can be reworded.
        throw RequestFault::printerOffset(path, e.refusal());
    }
}

PrintRequest requestFromControls(const settings::LayoutSettings& layout, int startPosition,
                                 const settings::UsedPositions& used,
                                 const settings::PrinterOffsets& offsets, const PrintTarget& kept) {
    // The problem policy is left at its defaults (Ask, list flagged labels).
    PrintRequest request;
    request.layout = layout;
    request.startPosition = startPosition;
    request.used = used;
    request.offsets = offsets;
    request.target = kept;
    return request;
}

Orientation orientationOf(const PrintRequest& request) {
    const settings::Sheet& sheet = request.layout.sheet;
    // A roll sets its own orientation only while the sheet is on; in every other case the target's
    // orientation holds.
    if (sheet.on && sheet.isRoll()) {
        return sheet.turned ? Orientation::Landscape : Orientation::Portrait;
    }
    return request.target.orientation;
}

PrintSettings printSettingsOf(const PrintRequest& request) {
    const PrintTarget& target = request.target;
    PrintSettings print;
    print.printer = target.printer;
    print.pdfFile = target.pdfFile;
    print.copies = target.copies;
    print.firstPage = target.firstPage;
    print.lastPage = target.lastPage;
    print.title = target.title;
    print.offsets = request.offsets;
    print.profiles = request.profiles;
    print.dpi = target.dpi;
    const settings::Sheet& sheet = request.layout.sheet;
    // The paper is derived from the sheet alone, not from the target.
    print.paper = WantedPaper::of(sheet);
    return print;
}

void takeRequest(LabelReport& report, const PrintRequest& request) {
    // A sheet is validated only while it is on; the default flow has nothing to check.
    if (request.layout.sheet.on) {
        if (settings::sheetProblem(request.layout.sheet)) {
            throw RequestFault::sheetUnprintable(request.layout.sheet);
        }
    }
    report.setOrientation(orientationOf(request));
    report.printSettings() = printSettingsOf(request);
    report.takeSettings(request.layout);
    const int start = request.startPosition;
    // Start 1 always fits, so the page is measured only for another start, after takeSettings has
    // given the report its layout.
    if (start != 1) {
        const int perPage = int(report.pagePositions(report.pageLength()).size());
        if (!settings::startFits(start, perPage)) {
            throw RequestFault::startPastSheet(start, perPage);
        }
    }
    // Start 3 gives skip 2: two positions stay empty on the first page.
    report.setSkip(start - 1);
    // Used positions belong to the sheet description; the default flow has none.
    settings::UsedPositions used;
    // Without a sheet on the report, the request's used positions are dropped and an empty set is
    // stored.
    if (const settings::Sheet* sheet = report.sheet()) {
        used = request.used;
        if (const auto problem = settings::usedProblem(*sheet, start, used)) {
            throw RequestFault::noFreePosition(start, *problem);
        }
    }
    report.setUsed(used);
}

void checkRequest(const PrintRequest& request) {
    // The report is thrown away; only the exceptions matter.
    LabelReport scratch;
    takeRequest(scratch, request);
}

void applyOverrides(PrintRequest& request, const RequestOverrides& o) {
    // All changes go to a copy that replaces the request only at the end, so a throw leaves the
    // caller's request untouched.
    PrintRequest changed = request;
    if (!o.sheet.isEmpty()) {
        // A sheet of the built-in table is found without reading the installed templates.
        QStringList near;
        // The built-in table is searched first; the full catalogue is read only when it has no
        // match, and it also fills the near candidates.
        auto entry = settings::findBuiltInSheet(o.sheet);
        if (!entry) {
            entry = settings::findSheet(settings::fullCatalogue(), o.sheet, &near);
        }
        if (!entry) {
            throw RequestFault::unknownSheet(o.sheet, near);
        }
        changed.layout.sheet = entry->sheet;
    }
    if (o.roll) {
        // A roll replaces any sheet chosen just above in the same call.
        changed.layout.sheet = settings::rollSheet(o.roll->width, o.roll->length);
    }
    settings::Sheet& sheet = changed.layout.sheet;
    if (o.order || !o.used.empty()) {
        // Tested after the sheet and roll overrides, so a sheet chosen in the same call counts.
        if (!sheet.on) {
            throw RequestFault::needsSheet(bool(o.order));
        }
        if (o.order) {
            sheet.order = *o.order;
        }
        const int perSheet = sheet.labelsPerSheet();
        // Any given order or range clears the request's used positions, so an order alone leaves
        // none used.
        changed.used.clear();
        for (const auto& [from, to] : o.used) {
            // Only the upper end is checked. Ranges are 1-based and stored 0-based: (2, 4) inserts
            // 1, 2 and 3.
            if (to > perSheet) {
                throw RequestFault::usedPastSheet(perSheet);
            }
            for (int n = from; n <= to; ++n) {
                changed.used.insert(n - 1);
            }
        }
    }
    // Always set, so skip 0 resets the start to 1 whatever the request had.
    changed.startPosition = o.skip + 1;
    for (const auto& [slot, rule] : o.fits) {
        changed.layout.lines[size_t(slot)].fit = rule;
    }
    for (const RequestOverrides::Barcode& b : o.barcodes) {
        settings::BarcodeOptions& to = changed.layout.lines[size_t(b.slot)].barcode;
        to.kind = b.kind;
        // Options left out keep the slot's existing values; the kind is always replaced.
        to.moduleWidth = b.moduleWidth.value_or(to.moduleWidth);
        to.barHeight = b.barHeight.value_or(to.barHeight);
        to.digits = b.digits.value_or(to.digits);
    }
    request = std::move(changed);
}

std::vector<RequestWarning>
barcodeWarnings(const std::array<settings::BarcodeOptions, settings::SlotCount>& perSlot, int dpi) {
    std::vector<RequestWarning> warnings;
    for (int s = 0; s < int(perSlot.size()); ++s) {
        const settings::BarcodeOptions& o = perSlot[size_t(s)];
        if (eanModuleOutOfRange(o, dpi)) {
            // The module in millimetres comes from whole dots: 4 dots at 300 dpi gives 4 × 25.4 /
            // 300 ≈ 0.339 mm.
            warnings.push_back({RequestWarning::Kind::EanModule, s, dpi,
                                moduleDots(o.moduleWidth, dpi) * 25.4 / dpi});
        }
    }
    return warnings;
}

std::vector<RequestWarning> requestWarnings(const PrintRequest& request, int dpi) {
    // A slot that is switched off prints nothing to warn about.
    std::array<settings::BarcodeOptions, settings::SlotCount> perSlot{};
    for (int s = 0; s < settings::SlotCount; ++s) {
        const settings::SlotSettings& line = request.layout.lines[size_t(s)];
        if (line.on) {
            perSlot[size_t(s)] = line.barcode;
        }
    }
    return barcodeWarnings(perSlot, dpi);
}

} // namespace labelprint
