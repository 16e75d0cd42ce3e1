// What a printer needs beyond its offset to print exactly: the resolution of its head and a
// scale correction per axis, for printers and feeds that stretch or shrink a page. Kept per
// printer name in section profily of dravelin.ini ("dpi;x;y"), written only for a printer
// whose profile was once set; section tiskarny keeps the offsets as before.
#pragma once

#include "platform/profile.h"
#include "settings/wording.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace settings {

struct PrinterProfile {
    int dpi = 0;    // dots per inch of the head; 0: what the print queue says
    int scaleX = 0; // 0.01 %: positive stretches the print across the page
    int scaleY = 0; // 0.01 %: positive stretches it down the page
    bool operator==(const PrinterProfile&) const = default;
};
using PrinterProfiles = std::map<QString, PrinterProfile>;

// A head's resolution from 100 to 2400 dpi; a correction of at most 5 % either way.
inline constexpr int kMinHeadDpi = 100;
inline constexpr int kMaxHeadDpi = 2400;
inline constexpr int kMaxScaleCorrection = 500;

// Why a head resolution cannot be used (0 can: the queue's own), or nothing.
std::optional<QString> dpiProblem(int dpi, Wording wording = Wording::Czech);
// Why a scale correction (0.01 %) cannot be used, or nothing.
std::optional<QString> scaleProblem(int scale, Wording wording = Wording::Czech);
// The first problem of a profile, or nothing.
std::optional<QString> profileProblem(const PrinterProfile& profile,
                                      Wording wording = Wording::Czech);

// Section profily. A line that is not three whole numbers, or whose values are out of range, is
// left out and its reason added to `refused` (when given) in `wording`: that printer prints as
// its queue says.
PrinterProfiles readPrinterProfiles(const platform::Profile& profile,
                                    QStringList* refused = nullptr,
                                    Wording wording = Wording::Czech);
// Writes every printer of `profiles`, a profile set back to the queue's own included, so that it
// replaces the old one.
void writePrinterProfiles(platform::Profile& profile, const PrinterProfiles& profiles);

} // namespace settings
