/*
 * Turns a print request's fault into the window's message: the switch picks a file-error text, the
 * fault's reason, a sheet-start problem, the printer offset in Czech wording or a roll-size
 * sentence, and every other kind falls back to the fault's own text.
 */
#include "labelprint/windows/requestwording.h"

#include "platform/fileerror.h"
#include "settings/sheet.h"

#include <QLocale>

namespace labelprint {

QString windowWording(const RequestFault& f) {
    switch (f.kind()) {
    case RequestFault::Kind::FontFile:
        return platform::fileErrorText(f.fileError());
    case RequestFault::Kind::SheetUnprintable:
    case RequestFault::Kind::NoFreePosition:
        return f.reason();
    case RequestFault::Kind::StartPastSheet:
        // When startProblem gives no text, the fault's own text stands.
        return settings::startProblem(f.start(), f.perPage()).value_or(f.text());
    case RequestFault::Kind::PrinterOffset:
        return f.offset().text(settings::Wording::Czech);
    case RequestFault::Kind::RollNotTaken:
        // Sizes are divided by ten and written in Czech notation, so a width of 1005 reads
        // "100,5".
        return QStringLiteral("Tiskárna %1 nemá médium %2 × %3 mm a nepřijímá vlastní velikost "
                              "papíru. Nic nebylo odesláno.")
            .arg(f.name(), QLocale(QLocale::Czech).toString(f.sheet().width / 10.0),
                 QLocale(QLocale::Czech).toString(f.sheet().height / 10.0));
    case RequestFault::Kind::PrinterProfile:
        break; // the window reads its profiles itself
    case RequestFault::Kind::NoSettingsFolder:
    case RequestFault::Kind::NotAFolder:
        break; // the window reads only its own program directory
    case RequestFault::Kind::UnknownSheet:
    case RequestFault::Kind::NeedsSheet:
    case RequestFault::Kind::UsedPastSheet:
        break; // overrides are the batch tool's
    }
    // Kinds that break out of the switch also end here.
    return f.text();
}

} // namespace labelprint
