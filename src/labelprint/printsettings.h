// What the label report keeps for printing between print commands: the printer, copies, page
// range and job name, and the page orientation that is part of its page description.
#pragma once

#include "settings/printerprofile.h"
#include "settings/sheetstore.h"

#include <QString>

namespace labelprint {

enum class Orientation { Portrait, Landscape };

// The paper a print asks for: A4, Letter, or a roll's label as its page.
struct WantedPaper {
    settings::SheetPaper paper = settings::SheetPaper::A4;
    // A roll's label in 0.1 mm as fed: width across the head, length along the feed.
    settings::PaperSize roll{0, 0};

    WantedPaper(settings::SheetPaper sheetPaper = settings::SheetPaper::A4) : paper(sheetPaper) {}
    // The paper of `sheet` when it is on, else A4.
    static WantedPaper of(const settings::Sheet& sheet);
    // Whether the kind of paper is `other`, whatever a roll's size.
    bool operator==(settings::SheetPaper other) const { return paper == other; }
};

struct PrintSettings {
    QString printer; // empty: the system's default printer
    int copies = 1;
    int firstPage = 0; // 0: no lower bound
    int lastPage = 0;  // 0: no upper bound
    QString title;     // the print job's document name
    QString pdfFile;   // not empty: the pages go into this PDF file instead of a printer
    // Shifts that printers put on their output, by printer name; only the printer surface
    // applies them, so previews and PDF files stay exact.
    settings::PrinterOffsets offsets;
    // The printers' head resolutions and scale corrections, by printer name; `dpi`, when not 0,
    // is the head's resolution for this print whatever the profile says.
    settings::PrinterProfiles profiles;
    int dpi = 0;
    // The paper the sheet description asks for: A4 unless a Letter sheet or a roll is on.
    WantedPaper paper;

    // The name print queues show for the job: the title, or when it is empty the program's
    // name with the date and time.
    QString jobName() const;

    // The head resolution a print on `printer` is drawn at: this print's `dpi`, else the
    // printer's profile's, else for a roll what its queue says; 0 keeps the printer's own.
    int headDpi(const QString& printer) const;

    bool inRange(int page) const {
        return (firstPage <= 0 || page >= firstPage) && (lastPage <= 0 || page <= lastPage);
    }
};

} // namespace labelprint
