// Where the switch "kontrola štítků" is kept: section kontrola of dravelin.ini, written only once
// the switch has been on, so the file of a user who never turns it on stays as it was.
#pragma once

#include "platform/profile.h"

namespace settings {

// Key stitky of section kontrola: a number, 0 off and anything else on; missing or unreadable:
// off.
bool readLabelCheck(const platform::Profile& profile);
// Writes the key when the switch is on or the section is already there; otherwise nothing.
void writeLabelCheck(platform::Profile& profile, bool on);

} // namespace settings
