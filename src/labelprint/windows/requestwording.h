// A fault of a print request in the window's words: Czech, as every message of the window.
#pragma once

#include "labelprint/printrequest.h"

#include <QString>

namespace labelprint {

QString windowWording(const RequestFault& fault);

} // namespace labelprint
