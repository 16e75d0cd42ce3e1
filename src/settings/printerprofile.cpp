/*
 * Checks a printer's head resolution and scale corrections, and reads and writes them in section
 * profily, one "dpi;x;y" value per printer name. Messages come in Czech or English according to
 * Wording. The reader keeps only profiles that parse and pass profileProblem. It lists the others
 * in `refused` when asked to.
 */
#include "settings/printerprofile.h"

#include "settings/integertext.h"

#include <QLocale>

namespace settings {
namespace {

const QString kProfiles = QStringLiteral("profily");

// Turns hundredths of a percent into a percent with two decimals: 500 gives "5.00" in English and
// "5,00" in Czech.
QString percent(int hundredths, Wording wording) {
    return wording == Wording::English
               ? QString::number(hundredths / 100.0, 'f', 2)
               : QLocale(QLocale::Czech).toString(hundredths / 100.0, 'f', 2);
}

} // namespace

std::optional<QString> dpiProblem(int dpi, Wording wording) {
    // 0 passes as the print queue's own resolution; any other value must lie from kMinHeadDpi to
    // kMaxHeadDpi, both ends included.
    if (dpi == 0 || (dpi >= kMinHeadDpi && dpi <= kMaxHeadDpi)) {
        return std::nullopt;
    }
    return wording == Wording::English
               ? QStringLiteral("the head's resolution must be from %1 to %2 dpi, not %3")
                     .arg(kMinHeadDpi)
                     .arg(kMaxHeadDpi)
                     .arg(dpi)
               : QStringLiteral("Rozlišení hlavy tiskárny musí být od %1 do %2 dpi, ne %3.")
                     .arg(kMinHeadDpi)
                     .arg(kMaxHeadDpi)
                     .arg(dpi);
}

std::optional<QString> scaleProblem(int scale, Wording wording) {
    // Both ends are included: with kMaxScaleCorrection 500, any value from -500 to 500, that is ±5
    // %, passes.
    if (scale >= -kMaxScaleCorrection && scale <= kMaxScaleCorrection) {
        return std::nullopt;
    }
    return wording == Wording::English
               ? QStringLiteral("the scale correction must be from -%1 to %1 %, not %2 %")
                     .arg(percent(kMaxScaleCorrection, wording), percent(scale, wording))
               : QStringLiteral("Oprava měřítka musí být od -%1 do %1 %, ne %2 %.")
                     .arg(percent(kMaxScaleCorrection, wording), percent(scale, wording));
}

// Checks the dpi, then scaleX, then scaleY, and reports only the first problem found.
std::optional<QString> profileProblem(const PrinterProfile& p, Wording wording) {
    if (auto problem = dpiProblem(p.dpi, wording)) {
        return problem;
    }
    if (auto problem = scaleProblem(p.scaleX, wording)) {
        return problem;
    }
    return scaleProblem(p.scaleY, wording);
}

PrinterProfiles readPrinterProfiles(const platform::Profile& p, QStringList* refused,
                                    Wording wording) {
    PrinterProfiles profiles;
    for (const QString& name : p.keys(kProfiles)) {
        const QString value = p.readString(kProfiles, name, QString());
        const QStringList parts = value.split(QLatin1Char(';'));
        std::optional<int> numbers[3];
        // The loop runs only when there are exactly three parts; otherwise every number stays
        // empty and the line is refused, so "300;0" fails.
        for (int i = 0; i < 3 && parts.size() == 3; ++i) {
            numbers[i] = parseInteger(parts[i].trimmed());
        }
        if (!numbers[0] || !numbers[1] || !numbers[2]) {
            if (refused) {
                refused->append(
                    wording == Wording::English
                        ? QStringLiteral("[profily] %1: \"%2\" is not three whole numbers "
                                         "dpi;x;y")
                              .arg(name, value)
                        : QStringLiteral("Profil tiskárny %1 nelze přečíst: „%2“ nejsou tři celá "
                                         "čísla dpi;x;y.")
                              .arg(name, value));
            }
            continue;
        }
        const PrinterProfile profile{*numbers[0], *numbers[1], *numbers[2]};
        // Lines that parse but hold values out of range, such as dpi 50, are refused with the
        // reason profileProblem gives.
        if (const auto problem = profileProblem(profile, wording)) {
            if (refused) {
                refused->append(wording == Wording::English
                                    ? QStringLiteral("[profily] %1: %2").arg(name, *problem)
                                    : QStringLiteral("Profil tiskárny %1: %2").arg(name, *problem));
            }
            continue;
        }
        profiles[name] = profile;
    }
    return profiles;
}

void writePrinterProfiles(platform::Profile& p, const PrinterProfiles& profiles) {
    // Only the printers in `profiles` are written; this leaves other keys already in the section
    // alone.
    for (const auto& [name, profile] : profiles) {
        p.writeString(
            kProfiles, name,
            QStringLiteral("%1;%2;%3").arg(profile.dpi).arg(profile.scaleX).arg(profile.scaleY));
    }
}

} // namespace settings
