// A print request: everything one print needs besides the list and where the pages go, built by
// the same functions for the window and the batch tool, and checked once before the label report
// takes it. Each fault is a typed RequestFault that every front end words in its own language.
#pragma once

#include "labelprint/printsettings.h"
#include "platform/error.h"
#include "settings/layoutsettings.h"
#include "settings/printerprofile.h"
#include "settings/sheetstore.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
class Profile;
}

namespace labelprint {

// Where and how the pages go: kept by the window between print commands (print setup changes
// it), given by the batch tool's options.
struct PrintTarget {
    QString printer; // empty: the system's default printer
    QString pdfFile; // not empty: the pages go into this PDF file instead of a printer
    int copies = 1;
    int firstPage = 0; // 0: no lower bound
    int lastPage = 0;  // 0: no upper bound
    Orientation orientation = Orientation::Portrait;
    // The print job's document name; empty: the program's name with the date and time.
    QString title;
    // The head's resolution for this print alone (dravelin-batch --dpi); 0: the printer's
    // profile, else the queue's.
    int dpi = 0;
};

// What a print does about labels with a problem.
struct ProblemPolicy {
    enum class OnProblem {
        Ask,           // the window: the preview counts them and Print asks before printing
        StopAtBadCode, // the run stops at the first code that cannot be encoded; nothing is sent
        KeepGoing,     // printed as they come, bad codes left out
    };
    OnProblem onProblem = OnProblem::Ask;
    // Every label is checked, whatever the settings ask, and laid out even past the last page
    // printed (dravelin-batch --check-fit).
    bool checkEveryLabel = false;
    // Each label with a problem is listed (the preview outlines them); off, only their number
    // is kept, so that a long run does not grow with them.
    bool listFlagged = true;
    // Text that does not fit is counted even when the labels are not checked.
    bool countOverflow = false;
};

struct PrintRequest {
    // Margins, columns, label height, colours, the seven slots (each with its barcode and fit
    // options) and the sheet (`layout.sheet`).
    settings::LayoutSettings layout;
    // "začít od štítku N": the first label goes to position N of the first page.
    int startPosition = 1;
    // Positions of the first sheet already used, which labels skip; only with a sheet that is on.
    settings::UsedPositions used;
    // The workstation's printer profile: the shifts each printer puts on its output, and each
    // printer's head resolution and scale correction.
    settings::PrinterOffsets offsets;
    settings::PrinterProfiles profiles;
    PrintTarget target;
    ProblemPolicy problems;
};

// One fault of a request or of the files it is read from. text() is a plain description for a
// log; the window and the batch tool each show their own wording of kind() and its values.
class RequestFault : public platform::Error {
  public:
    enum class Kind {
        NoSettingsFolder, // path(): the settings folder does not exist
        NotAFolder,       // path(): names something other than a folder
        FontFile,         // path(): the font file cannot be read; fileError() says why
        SheetUnprintable, // reason(): the arch tab's text about sheet()
        StartPastSheet,   // start() lies outside 1..perPage()
        NoFreePosition,   // start() and the used positions leave the first sheet no position;
                          // reason() is the arch tab's text
        PrinterOffset,    // path(): dravelin.ini holds a [tiskarny] line offset() refuses
        UnknownSheet,     // name() is no one sheet of the catalogue; candidates() came near
        NeedsSheet,       // an order (forOrder()) or used positions without a sheet that is on
        UsedPastSheet,    // a used position past the perPage() positions of the sheet
        PrinterProfile,   // path(): dravelin.ini holds a [profily] line that reason() refuses
        RollNotTaken,     // name(): the printer neither offers sheet()'s roll nor takes a custom
                          // size
    };

    static RequestFault noSettingsFolder(const QString& path);
    static RequestFault notAFolder(const QString& path);
    static RequestFault fontFile(const QString& path, int fileError);
    static RequestFault sheetUnprintable(const settings::Sheet& sheet);
    static RequestFault startPastSheet(int start, int perPage);
    static RequestFault noFreePosition(int start, const QString& reason);
    static RequestFault printerOffset(const QString& path, const settings::OffsetRefusal& refusal);
    static RequestFault unknownSheet(const QString& name, const QStringList& candidates);
    static RequestFault needsSheet(bool forOrder);
    static RequestFault usedPastSheet(int perPage);
    static RequestFault printerProfile(const QString& path, const QString& reason);
    static RequestFault rollNotTaken(const QString& printer, const settings::Sheet& roll);

    Kind kind() const { return kind_; }
    const QString& path() const { return path_; }
    int fileError() const { return fileError_; }
    const QString& reason() const { return reason_; }
    int start() const { return start_; }
    int perPage() const { return perPage_; }
    const settings::Sheet& sheet() const { return sheet_; }
    const settings::OffsetRefusal& offset() const { return offset_; }
    const QString& name() const { return name_; }
    const QStringList& candidates() const { return candidates_; }
    bool forOrder() const { return forOrder_; }

  private:
    RequestFault(Kind kind, const QString& text) : platform::Error(text), kind_(kind) {}

    Kind kind_;
    QString path_;
    int fileError_ = 0;
    QString reason_;
    int start_ = 0;
    int perPage_ = 0;
    settings::Sheet sheet_;
    settings::OffsetRefusal offset_;
    QString name_;
    QStringList candidates_;
    bool forOrder_ = false;
};

// What one run changes of a request read from files (the batch tool's options).
struct RequestOverrides {
    // A sheet of the catalogue by product number or name; empty: the request's own.
    QString sheet;
    std::optional<settings::FillOrder> order;
    // Ranges of used positions of the first sheet, from 1 in the fill order.
    std::vector<std::pair<int, int>> used;
    // Positions left empty at the start of the first page.
    int skip = 0;
    // Fit rules by slot (settings::Slot), over the request's.
    std::vector<std::pair<int, settings::FitRule>> fits;
    struct Barcode {
        int slot = 0; // settings::Slot
        settings::BarcodeKind kind = settings::BarcodeKind::Text;
        std::optional<int> moduleWidth; // 0.01 mm
        std::optional<int> barHeight;   // 0.1 mm
        std::optional<bool> digits;
    };
    // Barcodes by slot; what a choice leaves out stays the request's.
    std::vector<Barcode> barcodes;
    // A roll of labels this size (0.1 mm, width x height) instead of the request's sheet.
    std::optional<settings::PaperSize> roll;
};

// Something in a request that prints, but not as it should at the printer's resolution.
struct RequestWarning {
    enum class Kind {
        EanModule, // slot's EAN module X comes to `moduleMm` at `dpi`, outside 80-200 % of 0.33
    };
    Kind kind = Kind::EanModule;
    int slot = 0; // settings::Slot
    int dpi = 0;
    double moduleMm = 0;
};
// The warnings of slots with these barcode options at `dpi`, in slot order.
std::vector<RequestWarning>
barcodeWarnings(const std::array<settings::BarcodeOptions, settings::SlotCount>& perSlot, int dpi);
// The warnings of `request` printed at `dpi`: of its visible slots.
std::vector<RequestWarning> requestWarnings(const PrintRequest& request, int dpi);

// Puts `overrides` on `request`: the sheet, then its order and used positions (which want a
// sheet that is on), the start position, the fit rules and the barcodes. Throws RequestFault
// (UnknownSheet, NeedsSheet, UsedPastSheet) and leaves the request as it was.
void applyOverrides(PrintRequest& request, const RequestOverrides& overrides);

// dravelin.ini's layout settings (sections setup, arch, carovekody, prizpusobeni and kontrola)
// over `base`.
settings::LayoutSettings readLayoutSettings(const platform::Profile& ini,
                                            const settings::LayoutSettings& base);
// The font file of the folder `dir` (ending in a separator or not), when there is one, onto the
// slot fonts of `layout`; all seven records are read before any font changes. Throws
// RequestFault::FontFile.
void readSlotFonts(const QString& dir, settings::LayoutSettings& layout);
// The printers' offsets of the settings folder `dir` (section tiskarny of its dravelin.ini):
// they belong to the workstation, whichever settings are printed. Throws
// RequestFault::PrinterOffset for a line that cannot be used.
settings::PrinterOffsets readFolderOffsets(const QString& dir);
// The printers' profiles of the settings folder `dir` (section profily). Throws
// RequestFault::PrinterProfile for a line that cannot be used.
settings::PrinterProfiles readFolderProfiles(const QString& dir);
// A settings folder as the program keeps it: dravelin.ini over the defaults of a first run, the
// font file when present and the printers' offsets. Throws RequestFault.
PrintRequest readSettingsFolder(const QString& dir);
// The window's request: `layout`, start position, used positions and offsets from its controls,
// with the target that print setup keeps between print commands.
PrintRequest requestFromControls(const settings::LayoutSettings& layout, int startPosition,
                                 const settings::UsedPositions& used,
                                 const settings::PrinterOffsets& offsets, const PrintTarget& kept);

// The page orientation `request` prints in: a roll's own (turned: landscape), else the target's.
Orientation orientationOf(const PrintRequest& request);

// What the printer surface takes of `request`: the target, the printers' offsets and the paper
// the sheet asks for (A4 unless a Letter sheet is on).
PrintSettings printSettingsOf(const PrintRequest& request);

// Whether `request` can be printed as it stands: throws the RequestFault that a print of it
// would (a sheet that cannot be printed, a start position past the page, no free position).
void checkRequest(const PrintRequest& request);

} // namespace labelprint
