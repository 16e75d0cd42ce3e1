// The language a fault is told in: the window speaks Czech, the batch tool English.
#pragma once

namespace settings {

enum class Wording { Czech, English };

} // namespace settings
