/*
 * Draws one label of a layout run onto a page surface and reports what is wrong with it. draw()
 * fills the background, then walks the switched-on slots in a fixed order, sending text slots to
 * drawLine (or on to drawFitted when a fit rule is on) and barcode slots to drawSymbol. When the
 * report checks labels, each drawn line leaves its ink bounds in ink_, and checkLabel compares
 * them once all lines are drawn. Problems from drawing and from the check merge into one bit set,
 * with per-problem slot bits in slots_ and the first slot's note in notes_. Each slot's reference
 * font metrics and its last encoded barcode are cached across draws.
 */
#include "labelprint/labelface.h"

#include "labelprint/devicemap.h"
#include "labelprint/labelreport.h"
#include "labelprint/pagesurface.h"
#include "labelprint/units.h"
#include "platform/colour.h"
#include "platform/designdpi.h"
#include "printlist/rowcursor.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace labelprint {

using settings::Slot;

namespace {

// The order slots are drawn in; for a problem found while drawing it also decides whose note is
// kept, since only the first slot to raise it writes one.
constexpr std::array<Slot, settings::SlotCount> kDrawingOrder = {
    Slot::Kods, Slot::Kod, Slot::Nazev, Slot::Cena, Slot::Text1, Slot::Text2, Slot::Text3};

} // namespace

LabelFace::LabelFace(const LabelReport& report, PageSurface& surface,
                     const printlist::RowCursor& rows)
    : report_(report), surface_(surface), rows_(rows), width_(report.drawnWidth()),
      height_(report.drawnHeight()), alwaysDrawn_(report.sheet() != nullptr),
      checks_(report.checksLabels()), countsOverflow_(report.countsOverflow()) {
    // Each slot's field index is found by the slot's name once; every draw reads the current row
    // through these indices.
    for (int s = 0; s < settings::SlotCount; ++s) {
        fields_[s] = rows.fieldIndex(settings::slotNames()[s]);
    }
}

LabelProblemSet LabelFace::draw(double x, double y, bool hasRow) {
    LabelProblemSet problems = 0;
    // slots_ and ink_ hold this label only; notes_ need no clearing because a note is written
    // whenever its problem is first set in this draw.
    slots_.fill(0);
    ink_.clear();
    // Without a sheet, a band height of zero or less on the design grid means nothing is drawn,
    // not even the background, and no problems are reported.
    if (!alwaysDrawn_ && report_.bandHeight() <= 0) {
        return problems;
    }
    const DeviceMap map = DeviceMap::of(surface_);
    // Right and bottom are mapped from the far edges, not from a rounded width, so a label
    // starting at this one's right edge starts at the same device column.
    const int left = map.x(x);
    const int top = map.y(y);
    const int right = map.x(x + width_);
    const int bottom = map.y(y + height_);
    surface_.fillRect(QRect(left, top, right - left, bottom - top),
                      platform::toQColor(report_.background()));
    // Example: Overflow in Nazev, then in Cena gives the note from Nazev and slot bits for both.
    const auto found = [&](LabelProblem p, Slot slot, const QString& reason) {
        if ((problems & problemBit(p)) == 0) {
            notes_[size_t(p)] = {int(slot), reason};
        }
        problems |= problemBit(p);
        slots_[size_t(p)] |= 1u << unsigned(slot);
    };
    for (Slot slot : kDrawingOrder) {
        const LineSlot& line = report_.line(slot);
        if (!line.on) {
            continue;
        }
        if (line.barcode.kind == settings::BarcodeKind::Text) {
            // drawLine draws the text either way; the overflow only counts as a problem when the
            // report counts it.
            if (drawLine(slot, x, y, hasRow) && countsOverflow_) {
                found(LabelProblem::Overflow, slot, QString());
            }
        } else if (hasRow && !drawSymbol(slot, x, y)) {
            // A blank label (an empty list) has no code to get wrong.
            found(LabelProblem::BadBarcode, slot, encoded_[slot].result.reason);
        }
    }
    if (checks_) {
        // The slack is one device dot in 0.1 mm at the coarser resolution: at 203 dpi that is 254
        // / 203, about 1.25.
        const LabelCheck check =
            checkLabel(QRectF(x, y, width_, height_),
                       QRectF(0, 0, surface_.paperWidth(), surface_.paperLength()), ink_,
                       kTenthsPerInch / std::min(surface_.dpiX(), surface_.dpiY()));
        for (int p = 0; p < kLabelProblemKinds; ++p) {
            const unsigned bits = check.slotBits[size_t(p)];
            if ((check.problems & problemBit(LabelProblem(p))) != 0) {
                if ((problems & problemBit(LabelProblem(p))) == 0) {
                    // A problem first found by the check takes as its note the lowest slot in its
                    // bits, with no reason text; bits 0b100 give slot 2.
                    notes_[size_t(p)] = {std::countr_zero(bits), QString()};
                }
                problems |= problemBit(LabelProblem(p));
                slots_[size_t(p)] |= bits;
            }
        }
    }
    // The frame reaches 0.1 mm below the label, so it meets the next label's top bar.
    drawFrame(left, top, right, map.y(y + height_ + 1));
    return problems;
}

// Ink comes from the slot's reference metrics, not the surface; a centred line is shifted by half
// its advance width, as TopCentre drawing does, and an inkless text gives an empty rectangle the
// check skips.
QRectF LabelFace::textInk(Slot slot, const QString& text, int size, double anchorX, double top) {
    const FitFont& metrics = fitFont(slot);
    const QRectF ink = metrics.ink(text, size);
    if (ink.isEmpty()) {
        return {};
    }
    const bool centred = report_.line(slot).centred;
    const double left = centred ? anchorX - metrics.width(text, size) / 2 : anchorX;
    return ink.translated(left, top);
}

bool LabelFace::drawSymbol(Slot slot, double x, double y) {
    const LineSlot& line = report_.line(slot);
    Encoded& encoded = encoded_[slot];
    const QString data = barcodeData(slot, rows_.field(fields_[slot]), report_.specznak());
    // Encoding runs only on the first use or when the data changed, so copies of one label reuse
    // the result.
    if (!encoded.done || encoded.data != data) {
        encoded.result = encodeBarcode(line.barcode, data);
        encoded.data = data;
        encoded.done = true;
    }
    // Placed as a text line is: the top offset, and the left offset or the label's middle.
    const DeviceMap map = DeviceMap::of(surface_);
    const double anchorX = line.centred ? x + width_ / 2 : x + line.left;
    const QPoint at(map.x(anchorX), map.y(y + line.top));
    const TextAnchor anchor = line.centred ? TextAnchor::TopCentre : TextAnchor::TopLeft;
    // A failed code is drawn as a marker only on surfaces that mark problems; other surfaces leave
    // the place empty. It is a problem in either case.
    if (!encoded.result.ok()) {
        if (surface_.marksProblems()) {
            drawBadCodeMarker(slot, at, anchor);
        }
        return false;
    }
    const BarcodeSymbol& symbol = *encoded.result.symbol;
    const QRect area = drawBarcode(surface_, symbol, line.barcode, at, anchor, line.font,
                                   platform::toQColor(line.font.colour));
    if (checks_) {
        // Bars and quiet zones as drawn, and the digits below them.
        InkLine drawn;
        drawn.slot = int(slot);
        drawn.symbol = true;
        // The drawn area is turned back into 0.1 mm from the paper's edge, the units the check
        // compares the label and paper in.
        drawn.box = QRectF(map.lengthX(area.left()), map.lengthY(area.top()),
                           deviceToLength(area.width(), surface_.dpiX()),
                           deviceToLength(area.height(), surface_.dpiY()));
        const BarcodePlacement placed = placeBarcode(symbol, line.barcode, surface_, at, anchor);
        // The digits' size is the font's point size times ten, taken as at least one point.
        const int size = std::max(1, line.font.pointSize()) * 10;
        const FitFont& metrics = fitFont(slot);
        const int dots = moduleDots(line.barcode.moduleWidth, surface_.dpiX());
        for (const BarcodeSymbol::Text& t : symbol.texts) {
            // Each text's centre lies centreX modules from the symbol's left edge, at the module
            // width in device dots; its ink, with its top at the placement's text top, is joined
            // into the box.
            const double centre = map.lengthX(area.left() + int(std::lround(t.centreX * dots)));
            const QRectF digits = metrics.ink(t.text, size);
            if (!digits.isEmpty()) {
                drawn.box |= digits.translated(centre - metrics.width(t.text, size) / 2,
                                               map.lengthY(placed.textTop));
            }
        }
        ink_.push_back(std::move(drawn));
    }
    return true;
}

void LabelFace::drawBadCodeMarker(Slot slot, QPoint at, TextAnchor anchor) {
    const LineSlot& line = report_.line(slot);
    const settings::BarcodeOptions& o = line.barcode;
    // About the room the symbol would take: a typical width in modules for the kind, as high
    // as the bars (or square for a matrix).
    int modules = 90;
    switch (o.kind) {
    case settings::BarcodeKind::Ean13:
        modules = 113;
        break;
    case settings::BarcodeKind::Ean8:
        modules = 81;
        break;
    case settings::BarcodeKind::Qr:
        modules = 29;
        break;
    case settings::BarcodeKind::DataMatrix:
        modules = 14;
        break;
    default:
        break;
    }
    const bool matrix =
        o.kind == settings::BarcodeKind::Qr || o.kind == settings::BarcodeKind::DataMatrix;
    // Width is modules times dots per module: an EAN-13 at 2 dots per module gives 226 dots.
    // Height is square for a matrix, else the bar height in device dots, at least one.
    const int width = modules * moduleDots(o.moduleWidth, surface_.dpiX());
    const int height = matrix
                           ? modules * moduleDots(o.moduleWidth, surface_.dpiY())
                           : std::max(1, nearest(o.barHeight * surface_.dpiY() / kTenthsPerInch));
    const int left = anchor == TextAnchor::TopCentre ? at.x() - width / 2 : at.x();
    const QColor red(255, 0, 0);
    // Lines one point thick at the surface's resolution, at least one dot: 300 dpi gives 4, 96 dpi
    // gives 1.
    const int t = std::max(1, nearest(surface_.dpiX() / 72.0));
    surface_.fillRect(QRect(left, at.y(), width, t), red);
    surface_.fillRect(QRect(left, at.y() + height - t, width, t), red);
    surface_.fillRect(QRect(left, at.y(), t, height), red);
    surface_.fillRect(QRect(left + width - t, at.y(), t, height), red);
    surface_.selectFont(line.font);
    surface_.drawText(QPoint(left + width / 2, at.y() + 2 * t), TextAnchor::TopCentre,
                      QStringLiteral("neplatný kód"), red);
}

const FitFont& LabelFace::fitFont(Slot slot) {
    // Made on first use and kept for the face's life, so the returned reference stays valid across
    // draws.
    if (!fitFonts_[slot]) {
        fitFonts_[slot] = std::make_unique<FitFont>(report_.line(slot).font);
    }
    return *fitFonts_[slot];
}

bool LabelFace::drawLine(Slot slot, double x, double y, bool hasRow) {
    const LineSlot& line = report_.line(slot);
    // Without a row the text is empty, so every text line takes the empty branch.
    const QString text = hasRow ? rows_.field(fields_[slot]) : QString();
    if (text.isEmpty()) {
        // Nothing to draw; the font is selected all the same, as it always was.
        surface_.selectFont(line.font);
        return false;
    }
    // The fit is decided alike for every surface; with the rule off it only tells whether the
    // line fits, and the line is drawn as it always was.
    const FitBox box{width_,    height_,  line.centred,
                     line.left, line.top, deviceToLength(line.height, platform::designDpi())};
    // The fit is computed even with the rule off, since its overflow flag is still returned.
    const TextFit fit = fitText(text, line.font, fitFont(slot), line.fit, box);
    if (line.fit.mode != settings::FitRule::Mode::Off) {
        drawFitted(slot, fit, x, y);
        return fit.overflow;
    }
    surface_.selectFont(line.font);
    // Unfitted lines are spaced by the surface's own cell height for "W", so spacing here depends
    // on the surface.
    const double lineHeight =
        deviceToLength(surface_.textCellHeight(QStringLiteral("W")), surface_.dpiY());
    const double slotHeight = deviceToLength(line.height, platform::designDpi());
    const double y0 = y + line.top;
    const double anchorX = line.centred ? x + width_ / 2 : x + line.left;
    const TextAnchor anchor = line.centred ? TextAnchor::TopCentre : TextAnchor::TopLeft;
    const DeviceMap map = DeviceMap::of(surface_);
    const QColor colour = platform::toQColor(line.font.colour);
    InkLine drawn;
    drawn.slot = int(slot);
    const auto drawAt = [&](int i, const QString& part) {
        // A line is drawn only when its whole cell fits the slot height plus 0.1 mm.
        if (y0 + (i + 1) * lineHeight > y0 + slotHeight + 1) {
            return false;
        }
        if (!part.isEmpty()) {
            surface_.drawText(QPoint(map.x(anchorX), map.y(y0 + i * lineHeight)), anchor, part,
                              colour);
        }
        if (checks_) {
            // An empty line still pushes an empty rectangle, keeping each line's index so the
            // check can tell first lines from further ones.
            drawn.lines.push_back(
                part.isEmpty() ? QRectF()
                               : textInk(slot, part, fit.size, anchorX, y0 + i * lineHeight));
        }
        return true;
    };
    // Most fields are one line: no list of lines to build for them.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        drawAt(0, text);
    } else {
        const QStringList lines = textLines(text);
        for (int i = 0; i < lines.size(); ++i) {
            if (!drawAt(i, lines[i])) {
                break;
            }
        }
    }
    if (checks_) {
        ink_.push_back(std::move(drawn));
    }
    return fit.overflow;
}

void LabelFace::drawFitted(Slot slot, const TextFit& fit, double x, double y) {
    const LineSlot& line = report_.line(slot);
    surface_.selectFontAt(line.font, fit.size);
    const DeviceMap map = DeviceMap::of(surface_);
    const double anchorX = line.centred ? x + width_ / 2 : x + line.left;
    const TextAnchor anchor = line.centred ? TextAnchor::TopCentre : TextAnchor::TopLeft;
    const QColor colour = platform::toQColor(line.font.colour);
    InkLine drawn;
    drawn.slot = int(slot);
    // Line tops follow the reference cell, so every surface breaks and spaces the lines alike.
    for (int i = 0; i < fit.lines.size(); ++i) {
        // Spacing uses the fit's reference line height rather than the surface's cell.
        const double top = y + line.top + i * fit.lineHeight;
        if (!fit.lines[i].isEmpty()) {
            surface_.drawText(QPoint(map.x(anchorX), map.y(top)), anchor, fit.lines[i], colour);
        }
        if (checks_) {
            drawn.lines.push_back(fit.lines[i].isEmpty()
                                      ? QRectF()
                                      : textInk(slot, fit.lines[i], fit.size, anchorX, top));
        }
    }
    if (checks_) {
        ink_.push_back(std::move(drawn));
    }
}

void LabelFace::drawFrame(int left, int top, int right, int bottom) {
    // Thickness is one point per axis, at least one dot; the four bars lie inside the rectangle,
    // so the bottom bar ends at the bottom edge draw() passed.
    const int tx = std::max(1, nearest(surface_.dpiX() / 72.0));
    const int ty = std::max(1, nearest(surface_.dpiY() / 72.0));
    const QColor colour = platform::toQColor(report_.frameColour());
    const int width = right - left;
    const int height = bottom - top;
    surface_.fillRect(QRect(left, top, width, ty), colour);
    surface_.fillRect(QRect(left, bottom - ty, width, ty), colour);
    surface_.fillRect(QRect(left, top, tx, height), colour);
    surface_.fillRect(QRect(right - tx, top, tx, height), colour);
}

} // namespace labelprint
