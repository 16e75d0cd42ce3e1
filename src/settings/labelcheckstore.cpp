/*
 * Reads and writes the label-check switch as key stitky of section kontrola.
 */
#include "settings/labelcheckstore.h"

#include "settings/integertext.h"

namespace settings {
namespace {

const QString kSection = QStringLiteral("kontrola");
const QString kKey = QStringLiteral("stitky");

} // namespace

bool readLabelCheck(const platform::Profile& p) {
    // A missing key reads as an empty string, which does not parse, so the switch is off; "2"
    // counts as on.
    const auto v = parseInteger(p.readString(kSection, kKey, QString()).trimmed());
    return v && *v != 0;
}

void writeLabelCheck(platform::Profile& p, bool on) {
    // While the switch is off and the section is absent, nothing is written; once the section
    // exists, "0" is written.
    if (!on && p.keys(kSection).isEmpty()) {
        return;
    }
    p.writeString(kSection, kKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace settings
