// The label check: what the lines of one label, as drawn, do to each other and to the label's
// edges. It looks at ink (glyph and bar bounds), never at a font's line cell, so lines that
// merely sit close pass. Lengths in 0.1 mm from the paper's edge.
#pragma once

#include "labelprint/labelproblem.h"

#include <QRectF>
#include <array>
#include <vector>

namespace labelprint {

// One visible line of a label as it was drawn.
struct InkLine {
    int slot = -1;
    // A symbol: `box` holds its bars, quiet zones and digits; `lines` is unused.
    bool symbol = false;
    QRectF box;
    // A text: the glyph bounds of each drawn line from the top; a line without ink (empty or
    // only spaces) has an empty box and keeps its place.
    std::vector<QRectF> lines;
};

struct LabelCheck {
    LabelProblemSet problems = 0;
    // The slots of each problem, one bit per slot.
    std::array<unsigned, kLabelProblemKinds> slotBits{};

    void add(LabelProblem p, unsigned bits) {
        problems |= problemBit(p);
        slotBits[size_t(p)] |= bits;
    }
};

// Checks the lines of a label lying in `label` on a paper `paper`. `slack` is what drawing may
// move an edge by (a device dot): a symbol that ends that close past the label's edge still
// fits. Overlaps are of ink with ink, or of a symbol's box with anything.
LabelCheck checkLabel(const QRectF& label, const QRectF& paper, const std::vector<InkLine>& lines,
                      double slack);

} // namespace labelprint
