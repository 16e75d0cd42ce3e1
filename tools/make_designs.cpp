// Writes the ready label designs that ship with the program into the folder given, as settings
// snapshots that "načíst nastavení" loads: the first day needs no layout work for the usual
// labels. Each design fits its lines so that the sample price list prints without overlaps.
#include "settings/sheetcatalogue.h"
#include "settings/snapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>

using settings::BarcodeKind;
using settings::FitRule;
using settings::LayoutSettings;
using settings::SlotSettings;

namespace {

constexpr const char* kFace = "Liberation Sans";
constexpr std::uint8_t kBold = 1;

// Font heights are screen pixels at 96 per inch: points x 4 / 3.
int px(double points) {
    return -int(points * 4.0 / 3.0 + 0.5);
}

LayoutSettings blank(const char* sheet) {
    LayoutSettings s;
    for (SlotSettings& line : s.lines) {
        line.on = false;
        line.font.face = QString::fromLatin1(kFace);
        line.font.colour = 0;
    }
    // No frame: the border takes the background's colour.
    s.bordercolor = platform::kWhite;
    s.pozadi = platform::kWhite;
    s.sheet = settings::findSheet(settings::builtInSheets(), QString::fromLatin1(sheet))->sheet;
    s.sheet.on = true;
    return s;
}

SlotSettings& line(LayoutSettings& s, settings::Slot slot, int top, int left, double points,
                   std::uint8_t style = 0) {
    SlotSettings& l = s.lines[size_t(slot)];
    l.on = true;
    l.top = top;
    l.left = left;
    l.font.height = px(points);
    l.font.style = style;
    return l;
}

void ean13(SlotSettings& l, int moduleWidth, int barHeight) {
    l.barcode = {BarcodeKind::Ean13, moduleWidth, barHeight, true};
}

void wrap(SlotSettings& l, int lines, double smallest) {
    l.fit = {FitRule::Mode::Wrap, int(smallest * 10), lines};
}

void shrink(SlotSettings& l, double smallest) {
    l.fit = {FitRule::Mode::Shrink, int(smallest * 10), 1};
}

// A price label on Zweckform 3651 (52.5 x 29.7 mm): the name in two lines, the price in bold,
// the unit price the law asks for, the EAN-13 below.
LayoutSettings priceLabel() {
    LayoutSettings s = blank("3651");
    wrap(line(s, settings::Nazev, 1, -1, 8), 2, 6);
    shrink(line(s, settings::Cena, 8, -1, 15, kBold), 10);
    shrink(line(s, settings::Text1, 14, -1, 6), 5);
    ean13(line(s, settings::Kods, 17, -1, 6), 30, 75);
    return s;
}

// A shelf label, 70 x 37 mm (Zweckform 3474): larger name and price, unit price, EAN-13.
LayoutSettings shelfLabel() {
    LayoutSettings s = blank("3474");
    wrap(line(s, settings::Nazev, 2, -1, 11, kBold), 2, 8);
    shrink(line(s, settings::Cena, 11, -1, 22, kBold), 14);
    shrink(line(s, settings::Text1, 20, -1, 7), 6);
    ean13(line(s, settings::Kods, 24, -1, 7), 33, 75);
    return s;
}

// An address label, 70 x 37 mm (Zweckform 3474): name, street, town and country on the left.
LayoutSettings addressLabel() {
    LayoutSettings s = blank("3474");
    shrink(line(s, settings::Nazev, 5, 5, 11, kBold), 7);
    shrink(line(s, settings::Text1, 12, 5, 11), 8);
    shrink(line(s, settings::Text2, 18, 5, 11), 8);
    shrink(line(s, settings::Text3, 24, 5, 11), 8);
    return s;
}

// A small price label, 38 x 21.2 mm (Zweckform 3666): name, price, EAN-13 at 94 %.
LayoutSettings smallPriceLabel() {
    LayoutSettings s = blank("3666");
    wrap(line(s, settings::Nazev, 1, -1, 6), 2, 5);
    shrink(line(s, settings::Cena, 6, -1, 11, kBold), 8);
    ean13(line(s, settings::Kods, 11, -1, 5), 31, 55);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: make_designs FOLDER\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_designs: cannot create %s\n", argv[1]);
        return 1;
    }
    const std::pair<const char*, LayoutSettings> designs[] = {
        {"cenovka-3651.nas", priceLabel()},
        {"regalovy-stitek-70x37.nas", shelfLabel()},
        {"adresa-70x37.nas", addressLabel()},
        {"mala-cenovka-38x21.nas", smallPriceLabel()},
    };
    for (const auto& [name, design] : designs) {
        try {
            settings::saveSnapshotFile(design, dir.filePath(QString::fromLatin1(name)));
        } catch (const platform::Error& e) {
            std::fprintf(stderr, "make_designs: %s: %s\n", name, qPrintable(e.text()));
            return 1;
        }
    }
    return 0;
}
