// A label with a problem, as a layout run found it: for the batch tool's list, the preview's
// outlines and the print command's question.
#pragma once

#include "labelprint/labelproblem.h"

#include <QRectF>
#include <array>

namespace labelprint {

// A label with problems: its number in the run from 1 (the row of the list), its problems with
// the slots each concerns (one bit per slot), and where it lies: its page from 1 and its
// rectangle in 0.1 mm from the paper's edge.
struct FlaggedLabel {
    int label = 0;
    int page = 0;
    QRectF rect;
    LabelProblemSet problems = 0;
    std::array<unsigned, kLabelProblemKinds> slotBits{};

    unsigned slotsOf(LabelProblem p) const { return slotBits[size_t(p)]; }
    bool operator==(const FlaggedLabel&) const = default;
};

} // namespace labelprint
