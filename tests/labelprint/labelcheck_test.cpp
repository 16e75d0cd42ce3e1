// The label check over whole labels as the face draws them: a layout, a row's texts, barcode
// kinds and fit rules give the problems of each kind with their slots; lines that merely sit
// close are clean. Also the check's own rules on boxes, and the Czech counts.
#include "labelprint/labelcheck.h"
#include "labelprint/labelreport.h"
#include "labelprint/textfit.h"
#include "labelprint/units.h"
#include "recordingsurface.h"
#include "rows.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace labelprint {

// Kinds by name in failure messages.
inline void PrintTo(LabelProblem p, std::ostream* os) {
    *os << problemKindName(p).toStdString();
}

namespace {

using settings::Slot;
using Kinds = std::map<LabelProblem, unsigned>; // kind -> slot bits

// A slot's bit in the slot masks that Kinds holds and that slotsOf returns; slot value 2 gives 4,
// and two slots are combined with |.
constexpr unsigned bit(Slot s) {
    return 1u << unsigned(s);
}

// Labels of three columns, 63.3 x 37 mm; only the name (2 mm from the top) and the price
// (12 mm) on, both centred in the default 8 pt font.
settings::LayoutSettings twoLines() {
    // Starts from the default layout and switches every line off, so only the two lines set below
    // take part; checkLabels is set so that the report runs the check at all.
    settings::LayoutSettings s;
    for (auto& line : s.lines) {
        line.on = false;
    }
    s.sloupce = 3;
    s.vyskabunky = 37;
    s.lines[Slot::Nazev].on = true;
    s.lines[Slot::Nazev].top = 2;
    s.lines[Slot::Cena].on = true;
    s.lines[Slot::Cena].top = 12;
    s.checkLabels = true;
    return s;
}

// One label through the report onto a surface of 0.1 mm dots whose text cells are the font's.
Kinds kindsOf(const settings::LayoutSettings& layout, const QString& kods, const QString& nazev,
              const QString& cena) {
    // A fresh report per call, so no settings or tallies carry over from one case to the next.
    LabelReport report;
    report.takeSettings(layout);
    RecordingSurface surface(254);
    const FitFont metrics(layout.lines[Slot::Nazev].font);
    // The surface asks in whole points while FitFont takes tenths of a point, so 8 pt becomes
    // cellHeight(80), rounded to whole 0.1 mm dots; the lambda holds metrics by reference, which
    // lives until the function returns.
    surface.cellHeight = [&](int points) { return nearest(metrics.cellHeight(points * 10)); };
    printlist::RowSet rows(test::fieldNames(), {{kods, "", nazev, cena, "", "", ""}});
    const RunResult run = report.run(rows, surface);
    Kinds kinds;
    // One row gives one label, so at most one flagged entry; each kind it carries must also be
    // counted once in the run's tally.
    EXPECT_LE(run.flagged.size(), 1u);
    for (const FlaggedLabel& f : run.flagged) {
        EXPECT_EQ(f.label, 1);
        // Only the kinds set in the label's problem bits enter the map, so a clean label gives an
        // empty map, and any kind that is not expected makes the whole comparison fail.
        for (int p = 0; p < kLabelProblemKinds; ++p) {
            if (f.problems & problemBit(LabelProblem(p))) {
                kinds[LabelProblem(p)] = f.slotsOf(LabelProblem(p));
                EXPECT_EQ(run.problems[LabelProblem(p)].labels, 1);
            }
        }
    }
    return kinds;
}

// Too wide for a centred 8 pt line on a 63.3 mm label, so with rules off it overflows, shrunk it
// fits, and wrapped it takes two lines.
const QString kLongName = QStringLiteral("Jogurt bílý smetanový s příchutí lesního ovoce 150 g");

TEST(LabelCheck, KindsOfWholeLabels) {
    using Kind = settings::BarcodeKind;
    using Mode = settings::FitRule::Mode;
    // change edits a fresh twoLines() layout; expected is compared whole, kinds and slot bits
    // together.
    struct Case {
        const char* what;
        std::function<void(settings::LayoutSettings&)> change;
        QString kods, nazev, cena;
        Kinds expected;
    };
    // Builds a change that turns the code line on at top mm with the given kind and bar height; it
    // captures by value because the returned lambda is kept in the table after this call ends.
    const auto code = [](Kind kind, int top, int barHeight = 150) {
        return [=](settings::LayoutSettings& s) {
            s.lines[Slot::Kods].on = true;
            s.lines[Slot::Kods].top = top;
            s.lines[Slot::Kods].barcode.kind = kind;
            s.lines[Slot::Kods].barcode.barHeight = barHeight;
        };
    };
    // Tops are in mm: the name sits at 2 mm, so a price at 5 mm shares cell space but not ink,
    // while at 3 mm the ink meets; codes at 18 mm clear both lines, at 8 mm they cover the price.
    const Case cases[] = {
        {"clean", [](auto&) {}, "", "Mléko polotučné", "12,90 Kč", {}},
        {"price 3 mm under the name: cells overlap, ink does not",
         [](auto& s) { s.lines[Slot::Cena].top = 5; },
         "",
         "Mléko",
         "12,90",
         {}},
        {"price 1 mm under the name: ink on ink",
         [](auto& s) { s.lines[Slot::Cena].top = 3; },
         "",
         "Mléko",
         "12,90",
         {{LabelProblem::InkOverlap, bit(Slot::Nazev) | bit(Slot::Cena)}}},
        {"name wrapped over the price",
         [](auto& s) {
             s.lines[Slot::Nazev].fit.mode = Mode::Wrap;
             s.lines[Slot::Cena].top = 5;
         },
         "",
         kLongName,
         "12,90",
         {{LabelProblem::TextOverLine, bit(Slot::Nazev) | bit(Slot::Cena)}}},
        {"name wrapped with room for its lines",
         [](auto& s) { s.lines[Slot::Nazev].fit.mode = Mode::Wrap; },
         "",
         kLongName,
         "12,90",
         {}},
        {"name too wide, rules off",
         [](auto&) {},
         "",
         kLongName,
         "12,90",
         {{LabelProblem::Overflow, bit(Slot::Nazev)}}},
        {"name shrunk to fit",
         [](auto& s) { s.lines[Slot::Nazev].fit.mode = Mode::Shrink; },
         "",
         kLongName,
         "12,90",
         {}},
        {"EAN-13 below the lines", code(Kind::Ean13, 18), "*859123456789*", "Mléko", "12,90", {}},
        {"EAN-13 over the price",
         code(Kind::Ean13, 8),
         "*859123456789*",
         "Mléko",
         "12,90",
         {{LabelProblem::SymbolOverLine, bit(Slot::Kods) | bit(Slot::Cena)}}},
        {"Code 128 wider than the label",
         code(Kind::Code128, 18, 100),
         "*REGAL 7/B-42 HORNI POLICE*",
         "Mléko",
         "12,90",
         {{LabelProblem::SymbolOutside, bit(Slot::Kods)}}},
        {"bars taller than the label",
         code(Kind::Ean13, 18, 200),
         "*859123456789*",
         "Mléko",
         "12,90",
         {{LabelProblem::SymbolOutside, bit(Slot::Kods)}}},
        {"bad code: left out, nothing else to say",
         code(Kind::Ean13, 18),
         "*85912345678X*",
         "Mléko",
         "12,90",
         {{LabelProblem::BadBarcode, bit(Slot::Kods)}}},
    };
    // Each case starts again from twoLines(), so no case's change leaks into the next.
    for (const Case& c : cases) {
        settings::LayoutSettings layout = twoLines();
        c.change(layout);
        EXPECT_EQ(kindsOf(layout, c.kods, c.nazev, c.cena), c.expected) << c.what;
    }
}

// The clean case with close lines is clean because of the ink: the text cells do overlap.
TEST(LabelCheck, CloseLinesHaveOverlappingCellsButApartInk) {
    const settings::LayoutSettings layout = twoLines();
    const FitFont metrics(layout.lines[Slot::Nazev].font);
    const double cell = metrics.cellHeight(80);
    // The 2 mm and 5 mm tops of the close-lines case, in 0.1 mm units, passed through snapToGrid
    // with 96.
    const double nameTop = snapToGrid(20, 96);
    const double priceTop = snapToGrid(50, 96);
    // Precondition of the point being made: the name's cell reaches past the price's top, so a
    // check by cells alone would report these lines.
    ASSERT_GT(nameTop + cell, priceTop);
    const QRectF name = metrics.ink(QStringLiteral("Mléko"), 80).translated(0, nameTop);
    const QRectF price = metrics.ink(QStringLiteral("12,90"), 80).translated(0, priceTop);
    EXPECT_LT(name.bottom(), price.top());
    EXPECT_GT(name.height(), 0);
    // Ink lies within the cell: above the baseline for capitals, below it only for descenders.
    EXPECT_GT(name.top(), nameTop);
    EXPECT_LT(name.bottom(), nameTop + cell);
    // Blank text has no ink, so spaces can never overlap anything.
    EXPECT_TRUE(metrics.ink(QStringLiteral("   "), 80).isEmpty());
}

// Without a barcode kind, a fit rule or the switch the face checks nothing, even with lines on
// each other and a name too wide.
TEST(LabelCheck, NothingWithoutTheCheck) {
    settings::LayoutSettings layout = twoLines();
    layout.checkLabels = false;
    // Price 1 mm under the name, as in the ink-on-ink case, yet nothing is reported while no check
    // is asked for.
    layout.lines[Slot::Cena].top = 3;
    EXPECT_EQ(kindsOf(layout, "", kLongName, "12,90"), Kinds{});
    // A fit rule on any slot, even one that is switched off, turns the check on, and both the
    // overflow and the ink overlap then appear.
    layout.lines[Slot::Text3].fit.mode = settings::FitRule::Mode::Shrink; // a line that is off
    EXPECT_EQ(kindsOf(layout, "", kLongName, "12,90"),
              (Kinds{{LabelProblem::Overflow, bit(Slot::Nazev)},
                     {LabelProblem::InkOverlap, bit(Slot::Nazev) | bit(Slot::Cena)}}));
}

// checkLabel called directly with boxes in device dots; the paper is A4 in 0.1 mm, and each label
// defaults to 600 by 370 dots at (100, 100).
TEST(LabelCheck, BoxRules) {
    const QRectF paper(0, 0, 2100, 2970);
    // A text slot gives one ink box per drawn line; a default-constructed QRectF stands for a line
    // with no ink.
    const auto text = [](int slot, std::vector<QRectF> lines) {
        InkLine l;
        l.slot = slot;
        l.lines = std::move(lines);
        return l;
    };
    // A symbol is checked by its one box, flagged as a symbol rather than text.
    const auto symbol = [](int slot, QRectF box) {
        InkLine l;
        l.slot = slot;
        l.symbol = true;
        l.box = box;
        return l;
    };
    struct Case {
        const char* what;
        std::vector<InkLine> lines;
        LabelProblemSet problems;
        QRectF label = QRectF(100, 100, 600, 370);
    };
    // Edges that meet are no overlap: 120 + 30 ends at 150, where the other line begins, while a
    // top of 149 overlaps by one dot. The second-line case gives TextOverLine, not InkOverlap,
    // because the clash comes from a wrapped line. A right edge at 701 against the label's 700
    // passes, while a bottom 10 dots past fails. In the paper case the symbol lies inside its
    // label but past the paper's left edge at 0. The text at 180..210 reaches into the symbol's
    // box from x 200.
    const Case cases[] = {
        {"touching edges", {text(2, {{200, 120, 100, 30}}), text(3, {{200, 150, 100, 30}})}, 0},
        {"first lines overlap",
         {text(2, {{200, 120, 100, 30}}), text(3, {{250, 149, 100, 30}})},
         problemBit(LabelProblem::InkOverlap)},
        {"a second line on the other",
         {text(2, {{200, 120, 100, 30}, {200, 160, 100, 30}}), text(3, {{200, 185, 100, 30}})},
         problemBit(LabelProblem::TextOverLine)},
        {"an empty second line takes no ink",
         {text(2, {{200, 120, 100, 30}, {}}), text(3, {{200, 160, 100, 30}})},
         0},
        {"a symbol one dot past the label's edge", {symbol(0, {100, 300, 601, 170})}, 0},
        {"a symbol past the label",
         {symbol(0, {100, 300, 600, 180})},
         problemBit(LabelProblem::SymbolOutside)},
        {"a symbol past the paper in a label past it",
         {symbol(0, {-20, 300, 300, 100})},
         problemBit(LabelProblem::SymbolOutside),
         QRectF(-50, 100, 600, 370)},
        {"text in a quiet zone",
         {symbol(0, {200, 300, 300, 100}), text(3, {{180, 390, 30, 30}})},
         problemBit(LabelProblem::SymbolOverLine)},
        {"two symbols",
         {symbol(0, {200, 200, 100, 100}), symbol(1, {250, 250, 100, 100})},
         problemBit(LabelProblem::SymbolOverLine)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkLabel(c.label, paper, c.lines, 1.0).problems, c.problems) << c.what;
    }
}

// Plural forms as the code gives them: 1 takes štítek with má, 2 to 4 take štítky with mají, and 5
// and 22 take štítků with má.
TEST(LabelCheck, CzechCounts) {
    const struct {
        int n;
        const char* count;
        const char* sentence;
    } cases[] = {
        {1, "1 štítek", "1 štítek má text, který se nevejde"},
        {2, "2 štítky", "2 štítky mají text, který se nevejde"},
        {4, "4 štítky", "4 štítky mají text, který se nevejde"},
        {5, "5 štítků", "5 štítků má text, který se nevejde"},
        {22, "22 štítků", "22 štítků má text, který se nevejde"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(czechLabelCount(c.n), QString::fromUtf8(c.count));
        EXPECT_EQ(czechProblemSentence(LabelProblem::Overflow, c.n), QString::fromUtf8(c.sentence));
    }
    // The counted noun and verb follow the number while the rest of the sentence depends on the
    // problem kind.
    EXPECT_EQ(czechProblemSentence(LabelProblem::TextOverLine, 3),
              QStringLiteral("3 štítky mají zalomený text přes jiný řádek"));
}

} // namespace
} // namespace labelprint
