#include "labelprint/labelcheck.h"

namespace labelprint {
namespace {

bool inside(const QRectF& box, const QRectF& area, double slack) {
    return box.left() >= area.left() - slack && box.top() >= area.top() - slack &&
           box.right() <= area.right() + slack && box.bottom() <= area.bottom() + slack;
}

// Boxes that only touch do not overlap.
bool overlap(const QRectF& a, const QRectF& b) {
    return !a.isEmpty() && !b.isEmpty() && a.intersects(b);
}

unsigned bitOf(const InkLine& line) {
    return line.slot >= 0 ? 1u << unsigned(line.slot) : 0u;
}

} // namespace

LabelCheck checkLabel(const QRectF& label, const QRectF& paper, const std::vector<InkLine>& lines,
                      double slack) {
    LabelCheck out;
    for (const InkLine& line : lines) {
        if (line.symbol && !line.box.isEmpty() &&
            (!inside(line.box, label, slack) || !inside(line.box, paper, slack))) {
            out.add(LabelProblem::SymbolOutside, bitOf(line));
        }
    }
    for (size_t a = 0; a < lines.size(); ++a) {
        for (size_t b = a + 1; b < lines.size(); ++b) {
            const InkLine& one = lines[a];
            const InkLine& other = lines[b];
            const unsigned both = bitOf(one) | bitOf(other);
            if (one.symbol || other.symbol) {
                // The quiet zones count: ink there keeps a scanner from finding the symbol.
                const InkLine& symbol = one.symbol ? one : other;
                const InkLine& rest = one.symbol ? other : one;
                bool hit = rest.symbol && overlap(symbol.box, rest.box);
                for (const QRectF& r : rest.lines) {
                    hit = hit || (!rest.symbol && overlap(symbol.box, r));
                }
                if (hit) {
                    out.add(LabelProblem::SymbolOverLine, both);
                }
                continue;
            }
            // Two texts: a further line of either one on the other is what wrapping (or a
            // value of several lines) did; first lines on each other were placed so.
            bool further = false;
            bool first = false;
            for (size_t i = 0; i < one.lines.size(); ++i) {
                for (size_t j = 0; j < other.lines.size(); ++j) {
                    if (overlap(one.lines[i], other.lines[j])) {
                        (i > 0 || j > 0 ? further : first) = true;
                    }
                }
            }
            if (further) {
                out.add(LabelProblem::TextOverLine, both);
            }
            if (first) {
                out.add(LabelProblem::InkOverlap, both);
            }
        }
    }
    return out;
}

} // namespace labelprint
