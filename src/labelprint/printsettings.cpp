/*
 * Derives what a print needs from the stored settings: the queue's job name, the head resolution
 * to draw at, and the paper a sheet asks for. The resolution comes from this print's own dpi, then
 * the printer's profile, and only for a roll from its queue.
 */
#include "labelprint/printsettings.h"

#include "labelprint/cupsjob.h"

#include <QDateTime>

namespace labelprint {

QString PrintSettings::jobName() const {
    if (!title.isEmpty()) {
        return title;
    }
    return QStringLiteral("Dravelin %1")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

int PrintSettings::headDpi(const QString& printer) const {
    if (dpi > 0) {
        return dpi;
    }
    const auto it = profiles.find(printer);
    if (it != profiles.end() && it->second.dpi > 0) {
        return it->second.dpi;
    }
    return paper.paper == settings::SheetPaper::Roll ? queueResolution(printer) : 0;
}

WantedPaper WantedPaper::of(const settings::Sheet& sheet) {
    if (!sheet.on) {
        return {};
    }
    WantedPaper wanted(sheet.paper);
    if (sheet.isRoll()) {
        const settings::PaperSize page = settings::pageOf(sheet);
        // A turned label swaps the page's two sides, so the roll's width stays the side across the
        // head.
        wanted.roll = sheet.turned ? settings::PaperSize{page.length, page.width} : page;
    }
    return wanted;
}

} // namespace labelprint
