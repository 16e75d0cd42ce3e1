/*
 * Builds the catalogue of label sheets that users pick from: a built-in table of products turned
 * into Sheet values, plus templates read from XML files. Files go through readRaw and readTemplate
 * into RawTemplate records; entriesOf resolves equiv references and converts them with sheetOf,
 * which drops anything sheetProblem objects to. fullCatalogue puts the built-in table first and
 * appends folder entries that neither repeat a built-in product nor an already listed name or
 * sheet. searchCatalogue, findBuiltInSheet and findSheet match typed text after folding case and
 * diacritics. The template folder is one process-wide string behind templateFolderSetting.
 */
#include "settings/sheetcatalogue.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <map>

namespace settings {
namespace {

// One row of the built-in table; lengths in 0.1 mm.
struct Row {
    const char* maker;
    const char* product;
    SheetPaper paper;
    // The lengths are in the same order as the Sheet fields left, top, width, height, pitchX,
    // pitchY, columns, rows, so builtInSheets copies them one to one.
    int left, top, width, height, pitchX, pitchY, columns, rows;
};

// Shorthand for the paper column of the table rows below.
constexpr SheetPaper A4 = SheetPaper::A4;
constexpr SheetPaper Letter = SheetPaper::Letter;
constexpr SheetPaper Roll = SheetPaper::Roll;
// Maker names shared by many rows; builtInSheets turns each into CatalogueEntry::maker with
// fromUtf8.
constexpr const char* kZweckform = "Avery Zweckform";
constexpr const char* kAvery = "Avery";
constexpr const char* kHerma = "Herma";
constexpr const char* kRayfilm = "Rayfilm";
constexpr const char* kApli = "Apli";
constexpr const char* kAgipa = "Agipa";
constexpr const char* kHama = "Hama";
constexpr const char* kBrother = "Brother";
constexpr const char* kDymo = "Dymo";
constexpr const char* kShipping = "Shipping label";

// Cut edge to edge across the width unless a pitch larger than the label says otherwise.
constexpr Row kRows[] = {
    {kZweckform, "3421", A4, 0, 48, 700, 169, 700, 169, 3, 17},
    {kZweckform, "3422", A4, 0, 85, 700, 350, 700, 350, 3, 8},
    {kZweckform, "3423", A4, 0, 85, 1050, 350, 1050, 350, 2, 8},
    {kZweckform, "3424", A4, 0, 45, 1050, 480, 1050, 480, 2, 6},
    {kZweckform, "3425", A4, 0, 60, 1050, 570, 1050, 570, 2, 5},
    {kZweckform, "3426", A4, 0, 85, 1050, 700, 1050, 700, 2, 4},
    {kZweckform, "3427", A4, 0, 5, 1050, 740, 1050, 740, 2, 4},
    {kZweckform, "3474", A4, 0, 5, 700, 370, 700, 370, 3, 8},
    {kZweckform, "3475", A4, 0, 45, 700, 360, 700, 360, 3, 8},
    {kZweckform, "3478", A4, 0, 0, 2100, 2970, 2100, 2970, 1, 1},
    {kZweckform, "3481", A4, 0, 50, 700, 410, 700, 410, 3, 7},
    {kZweckform, "3483", A4, 0, 5, 1050, 1480, 1050, 1480, 2, 2},
    {kZweckform, "3484", A4, 0, 5, 1050, 370, 1050, 370, 2, 8},
    {kZweckform, "3489", A4, 0, 0, 700, 297, 700, 297, 3, 10},
    {kZweckform, "3490", A4, 0, 45, 700, 360, 700, 360, 3, 8},
    {kZweckform, "3651", A4, 0, 0, 525, 297, 525, 297, 4, 10},
    {kZweckform, "3652", A4, 0, 5, 700, 423, 700, 423, 3, 7},
    {kZweckform, "3653", A4, 0, 5, 1050, 423, 1050, 423, 2, 7},
    {kZweckform, "3657", A4, 80, 215, 485, 254, 485, 254, 4, 10},
    {kZweckform, "3666", A4, 100, 107, 380, 212, 380, 212, 5, 13},
    {kZweckform, "3667", A4, 80, 133, 485, 169, 485, 169, 4, 16},
    {kZweckform, "L4732", A4, 110, 133, 356, 169, 381, 169, 5, 16},
    {kZweckform, "L4736", A4, 97, 216, 457, 212, 483, 212, 4, 12},
    {kZweckform, "L4737", A4, 72, 154, 635, 296, 660, 296, 3, 9},
    {kZweckform, "L4743", A4, 47, 215, 991, 423, 1016, 423, 2, 6},
    {kAvery, "L7159", A4, 72, 129, 635, 339, 660, 339, 3, 8},
    {kAvery, "L7160", A4, 72, 151, 635, 381, 660, 381, 3, 7},
    {kAvery, "L7161", A4, 72, 88, 635, 466, 660, 466, 3, 6},
    {kAvery, "L7162", A4, 47, 129, 991, 339, 1016, 339, 2, 8},
    {kAvery, "L7163", A4, 47, 151, 991, 381, 1016, 381, 2, 7},
    {kAvery, "L7165", A4, 47, 131, 991, 677, 1016, 677, 2, 4},
    {kAvery, "L7166", A4, 47, 88, 991, 931, 1016, 931, 2, 3},
    {kAvery, "L7167", A4, 52, 40, 1996, 2891, 1996, 2891, 1, 1},
    {kAvery, "L7168", A4, 52, 50, 1996, 1435, 1996, 1435, 1, 2},
    {kAvery, "L7169", A4, 47, 95, 991, 1390, 1016, 1390, 2, 2},
    {kAvery, "L7171", A4, 50, 285, 2000, 600, 2000, 600, 1, 4},
    {kAvery, "L7173", A4, 47, 60, 991, 570, 1016, 570, 2, 5},
    {kAvery, "L7651", A4, 47, 107, 381, 212, 406, 212, 5, 13},
    {kAvery, "L7654", A4, 97, 215, 457, 254, 483, 254, 4, 10},
    {kAvery, "J8159", A4, 72, 129, 635, 339, 660, 339, 3, 8},
    {kAvery, "J8160", A4, 72, 151, 635, 381, 660, 381, 3, 7},
    {kAvery, "J8161", A4, 72, 88, 635, 466, 660, 466, 3, 6},
    {kAvery, "J8162", A4, 47, 129, 991, 339, 1016, 339, 2, 8},
    {kAvery, "J8163", A4, 47, 151, 991, 381, 1016, 381, 2, 7},
    {kAvery, "J8165", A4, 47, 131, 991, 677, 1016, 677, 2, 4},
    {kAvery, "5160", Letter, 48, 127, 667, 254, 699, 254, 3, 10},
    {kAvery, "5161", Letter, 40, 127, 1016, 254, 1064, 254, 2, 10},
    {kAvery, "5163", Letter, 40, 127, 1016, 508, 1064, 508, 2, 5},
    {kHama, "50450", A4, 0, 0, 700, 370, 700, 370, 3, 8},
    {kHama, "50455", A4, 0, 0, 1050, 1480, 1050, 1480, 2, 2},
    {kHerma, "4293", A4, 90, 150, 1920, 380, 1920, 380, 1, 7},
    {kHerma, "4606", A4, 95, 105, 380, 212, 380, 212, 5, 13},
    {kHerma, "4607", A4, 85, 140, 483, 169, 483, 169, 4, 16},
    {kHerma, "4102", A4, 85, 85, 483, 254, 483, 254, 4, 11},
    {kHerma, "4614", A4, 57, 130, 660, 338, 660, 338, 3, 8},
    {kHerma, "4625", A4, 0, 0, 1050, 423, 1050, 423, 2, 7},
    {kHerma, "4457", A4, 0, 55, 1050, 480, 1050, 480, 2, 6},
    {kHerma, "10809", A4, 0, 0, 1050, 1480, 1050, 1480, 2, 2},
    {kHerma, "4097", A4, 100, 220, 457, 212, 487, 212, 4, 12},
    {kHerma, "4098", A4, 78, 155, 635, 296, 665, 296, 3, 9},
    {kHerma, "4099", A4, 80, 215, 960, 508, 990, 508, 2, 5},
    {kHerma, "4100", A4, 75, 185, 305, 169, 329, 169, 6, 16},
    {kHerma, "4103", A4, 68, 155, 635, 381, 665, 381, 3, 7},
    {kAgipa, "119488", A4, 152, 236, 900, 501, 900, 501, 2, 5},
    {kApli, "1999", A4, 46, 77, 991, 681, 1020, 684, 2, 4},
    {kApli, "01293", A4, 0, 153, 700, 333, 700, 333, 3, 8},
    {kApli, "1271", A4, 0, 135, 700, 300, 700, 300, 3, 9},
    {kRayfilm, "0102", A4, 100, 107, 380, 212, 380, 212, 5, 13},
    {kRayfilm, "0201", A4, 80, 49, 485, 169, 485, 169, 4, 17},
    {kRayfilm, "0203N", A4, 80, 215, 485, 254, 485, 254, 4, 10},
    {kRayfilm, "0304", A4, 0, 0, 525, 297, 525, 297, 4, 10},
    {kRayfilm, "0401", A4, 73, 133, 635, 169, 660, 169, 3, 16},
    {kRayfilm, "0437", A4, 73, 153, 635, 296, 660, 296, 3, 9},
    {kRayfilm, "0410", A4, 72, 151, 635, 381, 660, 381, 3, 7},
    {kRayfilm, "0501", A4, 0, 49, 700, 169, 700, 169, 3, 17},
    {kRayfilm, "0503", A4, 0, 88, 700, 254, 700, 254, 3, 11},
    {kRayfilm, "0507", A4, 0, 85, 700, 350, 700, 350, 3, 8},
    {kRayfilm, "0508", A4, 0, 10, 700, 370, 700, 370, 3, 8},
    {kRayfilm, "0511", A4, 0, 0, 700, 424, 700, 424, 3, 7},
    {kRayfilm, "0810", A4, 47, 152, 991, 381, 1016, 381, 2, 7},
    {kRayfilm, "0907", A4, 0, 85, 1050, 350, 1050, 350, 2, 8},
    {kRayfilm, "0911", A4, 0, 0, 1050, 424, 1050, 424, 2, 7},
    {kRayfilm, "0922", A4, 0, 0, 1050, 1485, 1050, 1485, 2, 2},
    // Rolls for label printers: the label as fed, width across the head (the makers' data and
    // the template files agree on these).
    {kBrother, "DK-11209", Roll, 0, 0, 620, 290, 620, 290, 1, 1},
    {kBrother, "DK-11208", Roll, 0, 0, 380, 900, 380, 900, 1, 1},
    {kBrother, "DK-11202", Roll, 0, 0, 620, 1000, 620, 1000, 1, 1},
    {kDymo, "11354", Roll, 0, 0, 320, 570, 320, 570, 1, 1},
    {kDymo, "99012", Roll, 0, 0, 360, 890, 360, 890, 1, 1},
    {kDymo, "99014", Roll, 0, 0, 540, 1010, 540, 1010, 1, 1},
    {kShipping, "100x150", Roll, 0, 0, 1000, 1500, 1000, 1500, 1, 1},
};

// Formats tenths of a millimetre with one decimal, e.g. 525 gives "52.5" and then "52,5"; 700
// gives "70.0", which is cut to "70".
QString millimetres(int tenths) {
    // Czech decimal comma, no trailing ",0".
    QString text = QString::number(tenths / 10.0, 'f', 1);
    // The ".0" is cut while the separator is still a dot, before it is replaced.
    if (text.endsWith(QLatin1String(".0"))) {
        text.chop(2);
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// NFD splits an accented letter into its base letter and a combining mark; dropping non-spacing
// marks keeps the base, which is then case folded. Query and searched text both pass through here,
// so they compare alike.
QString folded(const QString& text) {
    // Case and diacritics do not matter when searching: "šíř" finds "sir".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) {
            out.append(c.toCaseFolded());
        }
    }
    return out;
}

// A template length: a number with an optional unit (pt when none), in 0.1 mm.
std::optional<int> templateLength(const QString& text) {
    // Compiled once. Accepts forms such as "12.5mm", ".5 in" or "1e2"; a leading sign does not
    // match, so negative lengths give nothing.
    static const QRegularExpression form(
        QStringLiteral("^\\s*([0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\\s*(pt|in|mm|cm|pc)?\\s*$"));
    const auto m = form.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const double v = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    // With no unit the number is points: 1 pt is 25.4/72 mm, so "72" gives 25.4 mm and then 254
    // tenths.
    double mm = v * 25.4 / 72.0;
    if (unit == QLatin1String("in")) {
        mm = v * 25.4;
    } else if (unit == QLatin1String("mm")) {
        mm = v;
    } else if (unit == QLatin1String("cm")) {
        mm = v * 10;
    } else if (unit == QLatin1String("pc")) {
        // A pica is a sixth of an inch.
        mm = v * 25.4 / 6.0;
    }
    // Lengths over 10000 mm are refused; below that, mm * 10 stays far inside int.
    if (mm > 10000) {
        return std::nullopt;
    }
    return int(std::lround(mm * 10));
}

// What one Template element held, before any checks; each optional length stays empty when its
// attribute is missing or does not parse.
struct RawTemplate {
    QString brand;
    QString part;
    QString equiv;
    std::optional<SheetPaper> paper;
    bool paperKnown = false; // size attribute named a paper we cannot use
    // size="Other": the page is the template's own width x height, a roll's label.
    std::optional<int> pageWidth, pageHeight;
    // Counts every Label-* element; sheetOf takes only a template with exactly one.
    int shapes = 0; // label elements of any kind
    int layouts = 0;
    bool rectangle = false;
    // width and height come from the last Label-rectangle, x0 to dy from the last Layout.
    std::optional<int> width, height, x0, y0, dx, dy;
    // toInt gives 0 when nx or ny is missing or not a whole number.
    int nx = 0, ny = 0;
    // Further brand/part names for the same template; entriesOf lists each as its own entry with
    // the same sheet.
    std::vector<std::pair<QString, QString>> aliases;
};

std::optional<Sheet> sheetOf(const RawTemplate& t) {
    // A roll takes its label from the page width and height of size="Other"; the rectangle's own
    // size and the layout offsets are not used.
    if (t.paper == SheetPaper::Roll) {
        // One label per page, whatever waste the template puts around it.
        if (t.shapes != 1 || !t.rectangle || t.layouts != 1 || t.nx != 1 || t.ny != 1 ||
            !t.pageWidth || !t.pageHeight) {
            return std::nullopt;
        }
        const Sheet roll = rollSheet(*t.pageWidth, *t.pageHeight);
        // Only whether sheetProblem reports something matters here, not its wording.
        return sheetProblem(roll) ? std::nullopt : std::optional<Sheet>(roll);
    }
    // An empty paper means the size attribute named none of the three papers readTemplate knows,
    // so the template is dropped.
    if (!t.paper || t.shapes != 1 || !t.rectangle || t.layouts != 1 || !t.width || !t.height ||
        !t.x0 || !t.y0 || t.nx < 1 || t.ny < 1) {
        return std::nullopt;
    }
    Sheet s;
    s.on = true;
    s.paper = *t.paper;
    s.left = *t.x0;
    s.top = *t.y0;
    s.width = *t.width;
    s.height = *t.height;
    // One column or row needs no step; the label itself is then the pitch.
    s.pitchX = t.nx > 1 && t.dx ? *t.dx : s.width;
    s.pitchY = t.ny > 1 && t.dy ? *t.dy : s.height;
    s.columns = t.nx;
    s.rows = t.ny;
    // Figures that sheetProblem objects to drop the template rather than reach the catalogue.
    if (sheetProblem(s)) {
        return std::nullopt;
    }
    return s;
}

// Expects the reader on a Template start element: reads its attributes, then consumes the children
// up to the matching end element. depth starts at 1 for the Template itself, so nested elements
// cannot end the loop early.
void readTemplate(QXmlStreamReader& xml, RawTemplate& t) {
    const auto a = xml.attributes();
    t.brand = a.value(QLatin1String("brand")).toString().trimmed();
    t.part = a.value(QLatin1String("part")).toString().trimmed();
    t.equiv = a.value(QLatin1String("equiv")).toString().trimmed();
    const QString size = a.value(QLatin1String("size")).toString();
    // Any other size value leaves paper empty, which sheetOf refuses.
    if (size == QLatin1String("A4")) {
        t.paper = SheetPaper::A4;
    } else if (size == QLatin1String("US-Letter")) {
        t.paper = SheetPaper::Letter;
    } else if (size == QLatin1String("Other")) {
        t.paper = SheetPaper::Roll;
        // Page width and height are read only for size="Other"; for A4 and Letter they stay empty.
        t.pageWidth = templateLength(a.value(QLatin1String("width")).toString());
        t.pageHeight = templateLength(a.value(QLatin1String("height")).toString());
    }
    int depth = 1;
    // atEnd also stops the loop on a truncated or broken document, so it cannot spin forever.
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        ++depth;
        const QStringView name = xml.name();
        const auto at = xml.attributes();
        // Every Label- element counts as a shape but only Label-rectangle gives a size: a template
        // with one non-rectangular shape has shapes = 1 and rectangle false, and sheetOf refuses
        // it.
        if (name.startsWith(QLatin1String("Label-"))) {
            ++t.shapes;
            if (name == QLatin1String("Label-rectangle")) {
                t.rectangle = true;
                t.width = templateLength(at.value(QLatin1String("width")).toString());
                t.height = templateLength(at.value(QLatin1String("height")).toString());
            }
        } else if (name == QLatin1String("Layout")) {
            // A second Layout overwrites the figures and makes layouts 2, which sheetOf refuses.
            ++t.layouts;
            t.nx = at.value(QLatin1String("nx")).toInt();
            t.ny = at.value(QLatin1String("ny")).toInt();
            t.x0 = templateLength(at.value(QLatin1String("x0")).toString());
            t.y0 = templateLength(at.value(QLatin1String("y0")).toString());
            t.dx = templateLength(at.value(QLatin1String("dx")).toString());
            t.dy = templateLength(at.value(QLatin1String("dy")).toString());
        } else if (name == QLatin1String("Alias")) {
            t.aliases.emplace_back(at.value(QLatin1String("brand")).toString().trimmed(),
                                   at.value(QLatin1String("part")).toString().trimmed());
        }
    }
}

// Reads every Template element of one file, at any depth; a file that cannot be opened gives an
// empty list.
std::vector<RawTemplate> readRaw(const QString& path) {
    std::vector<RawTemplate> found;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return found;
    }
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("Template")) {
            RawTemplate t;
            readTemplate(xml, t);
            // A template during which the reader hit an XML error is dropped, as its fields may be
            // half read.
            if (!xml.hasError()) {
                found.push_back(std::move(t));
            }
        }
    }
    return found;
}

// Resolves templates that only name another one of the same brand as their equal.
std::vector<CatalogueEntry> entriesOf(const std::vector<RawTemplate>& raw) {
    std::map<QString, const RawTemplate*> byName;
    for (const RawTemplate& t : raw) {
        if (t.equiv.isEmpty()) {
            byName[t.brand.toCaseFolded() + QLatin1Char('\n') + t.part.toCaseFolded()] = &t;
        }
    }
    std::vector<CatalogueEntry> out;
    for (const RawTemplate& t : raw) {
        const RawTemplate* geometry = &t;
        if (!t.equiv.isEmpty()) {
            const auto it =
                byName.find(t.brand.toCaseFolded() + QLatin1Char('\n') + t.equiv.toCaseFolded());
            if (it == byName.end()) {
                // An equiv that names no target drops the template without a message.
                continue;
            }
            geometry = it->second;
        }
        // The figures come from the target, but the brand, part and aliases stay those of the
        // template itself.
        const auto sheet = sheetOf(*geometry);
        if (!sheet || t.brand.isEmpty() || t.part.isEmpty()) {
            continue;
        }
        out.push_back({t.brand, t.part, *sheet});
        for (const auto& [brand, part] : t.aliases) {
            if (!brand.isEmpty() && !part.isEmpty()) {
                out.push_back({brand, part, *sheet});
            }
        }
    }
    return out;
}

// The product number with the figures: equal keys are one sheet under one number.
QString sameSheetKey(const CatalogueEntry& e) {
    const Sheet& s = e.sheet;
    return e.product.toCaseFolded() + QStringLiteral("\n%1 %2 %3 %4 %5 %6 %7 %8 %9")
                                          .arg(int(s.paper))
                                          .arg(s.left)
                                          .arg(s.top)
                                          .arg(s.width)
                                          .arg(s.height)
                                          .arg(s.pitchX)
                                          .arg(s.pitchY)
                                          .arg(s.columns)
                                          .arg(s.rows);
}

} // namespace

// Maker and product with one space between; folded, it is the name used for duplicate checks and
// lookups.
QString CatalogueEntry::name() const {
    return maker + QLatin1Char(' ') + product;
}

// searchCatalogue matches typed words against this text, so sizes are found in the comma form
// millimetres gives, e.g. "X: 70 × 37 mm, 3 × 8, A4" for a 700 × 370 label in 3 columns and 8
// rows.
QString CatalogueEntry::description() const {
    if (sheet.isRoll()) {
        return QStringLiteral("%1: %2 × %3 mm, role")
            .arg(name(), millimetres(sheet.width), millimetres(sheet.height));
    }
    return QStringLiteral("%1: %2 × %3 mm, %4 × %5, %6")
        .arg(name(), millimetres(sheet.width), millimetres(sheet.height))
        .arg(sheet.columns)
        .arg(sheet.rows)
        .arg(paperName(sheet.paper));
}

// Built on the first call and kept for the rest of the program, so the pointers fullCatalogue and
// findBuiltInSheet take into it stay valid.
const std::vector<CatalogueEntry>& builtInSheets() {
    static const std::vector<CatalogueEntry> table = [] {
        std::vector<CatalogueEntry> t;
        for (const Row& r : kRows) {
            Sheet s;
            s.on = true;
            s.paper = r.paper;
            s.left = r.left;
            s.top = r.top;
            s.width = r.width;
            s.height = r.height;
            s.pitchX = r.pitchX;
            s.pitchY = r.pitchY;
            s.columns = r.columns;
            s.rows = r.rows;
            // Roll rows are replaced whole by rollSheet, so only their width and height are used.
            if (r.paper == Roll) {
                s = rollSheet(r.width, r.height);
            }
            t.push_back({QString::fromUtf8(r.maker), QString::fromUtf8(r.product), s});
        }
        return t;
    }();
    return table;
}

// equiv references resolve only among templates of this one file.
std::vector<CatalogueEntry> readTemplateFile(const QString& path) {
    return entriesOf(readRaw(path));
}

// Files are read in name order, so entry order, and which of two equal keys wins in entriesOf, do
// not depend on the file system.
std::vector<CatalogueEntry> readTemplateFolder(const QString& folder) {
    // Equal templates may name a template of another file of the same folder.
    std::vector<RawTemplate> raw;
    const QDir dir(folder);
    for (const QString& file :
         dir.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable, QDir::Name)) {
        auto more = readRaw(dir.filePath(file));
        std::move(more.begin(), more.end(), std::back_inserter(raw));
    }
    return entriesOf(raw);
}

// One string for the whole process: setSystemTemplateFolder changes what later calls of
// systemTemplateFolder return.
QString& templateFolderSetting() {
    static QString folder = QStringLiteral("/usr/share/libglabels-3.0/templates");
    return folder;
}

QString systemTemplateFolder() {
    return templateFolderSetting();
}

void setSystemTemplateFolder(const QString& folder) {
    templateFolderSetting() = folder;
}

// Built-in entries first, then each folder entry passes three checks in turn: not a built-in
// product, not a product with the same figures already listed, not a name already listed.
std::vector<CatalogueEntry> fullCatalogue(const QString& templateFolder) {
    std::vector<CatalogueEntry> all = builtInSheets();
    // Hashed, so that a folder of a hundred thousand templates is read in a moment.
    QSet<QString> names;
    QSet<QString> listed;
    QHash<QString, std::vector<const CatalogueEntry*>> builtInByProduct;
    // Pointers go into the static table, not into the copy in all, which grows and may move.
    for (const CatalogueEntry& e : builtInSheets()) {
        names.insert(e.name().toCaseFolded());
        listed.insert(sameSheetKey(e));
        builtInByProduct[e.product.toCaseFolded()].push_back(&e);
    }
    // A template file may name a product of the built-in table with its maker spelt shorter
    // ("Zweckform" for "Avery Zweckform"). The table's figures, checked against the makers'
    // own, are kept; the same number with the same figures from elsewhere would only list one
    // sheet twice.
    const auto builtInProduct = [&builtInByProduct](const CatalogueEntry& e) {
        const auto it = builtInByProduct.constFind(e.product.toCaseFolded());
        if (it == builtInByProduct.constEnd()) {
            return false;
        }
        const QStringList words =
            e.maker.toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return std::any_of(it->begin(), it->end(), [&](const CatalogueEntry* table) {
            const QStringList tableWords =
                table->maker.toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // An empty or all-space maker never matches.
            return table->sheet.paper == e.sheet.paper && !words.isEmpty() &&
                   std::all_of(words.begin(), words.end(),
                               [&](const QString& w) { return tableWords.contains(w); });
        });
    };
    for (CatalogueEntry& e : readTemplateFolder(templateFolder)) {
        if (builtInProduct(e)) {
            continue;
        }
        const QString key = sameSheetKey(e);
        // Same product number and figures under a different maker are still one sheet.
        if (listed.contains(key)) {
            continue;
        }
        const QString name = e.name().toCaseFolded();
        // The same name with different figures keeps whichever came first, built-in or the earlier
        // file.
        if (names.contains(name)) {
            continue;
        }
        // Recorded so that later folder entries are checked against this one too.
        names.insert(name);
        listed.insert(key);
        all.push_back(std::move(e));
    }
    return all;
}

std::vector<CatalogueEntry> searchCatalogue(const std::vector<CatalogueEntry>& entries,
                                            const QString& typed) {
    // Every word must occur in the folded description; empty text gives no words, so every entry
    // is returned, in catalogue order.
    const QStringList words = folded(typed).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<CatalogueEntry> found;
    for (const CatalogueEntry& e : entries) {
        const QString haystack = folded(e.description());
        bool all = true;
        for (const QString& w : words) {
            if (!haystack.contains(w)) {
                all = false;
                break;
            }
        }
        if (all) {
            found.push_back(e);
        }
    }
    return found;
}

// Matches the full name or the product number alone. Several matches with equal sheets give the
// first; two that differ give nothing, e.g. one number used by two makers for different sheets.
std::optional<CatalogueEntry> findBuiltInSheet(const QString& name) {
    const QString wanted = folded(name.simplified());
    const CatalogueEntry* found = nullptr;
    for (const CatalogueEntry& e : builtInSheets()) {
        if (folded(e.name()) != wanted && folded(e.product) != wanted) {
            continue;
        }
        // As soon as a differing sheet turns up the answer is nothing, whatever follows.
        if (found && !(found->sheet == e.sheet)) {
            return std::nullopt;
        }
        if (!found) {
            found = &e;
        }
    }
    return found ? std::optional<CatalogueEntry>(*found) : std::nullopt;
}

std::optional<CatalogueEntry> findSheet(const std::vector<CatalogueEntry>& entries,
                                        const QString& name, QStringList* candidates) {
    // simplified collapses runs of spaces, so "A  B" matches the name "A B".
    const QString wanted = folded(name.simplified());
    std::vector<const CatalogueEntry*> exact;
    for (const CatalogueEntry& e : entries) {
        if (folded(e.name()) == wanted || folded(e.product) == wanted) {
            exact.push_back(&e);
        }
    }
    // The same sheet under two names (a maker sold under two brands, or the built-in table and
    // an installed template) is still one sheet: the first, in catalogue order, is taken.
    const auto oneSheet = [](const std::vector<const CatalogueEntry*>& found) {
        return !found.empty() &&
               std::all_of(found.begin(), found.end(), [&](const CatalogueEntry* e) {
                   return e->sheet == found.front()->sheet;
               });
    };
    if (oneSheet(exact)) {
        return *exact.front();
    }
    // No full name: the words as a maker prints them ("Zweckform 3651") are enough when every
    // entry they find describes one and the same sheet.
    std::vector<CatalogueEntry> matching;
    std::vector<const CatalogueEntry*> byWords;
    // Word search runs only without an exact match; exact matches naming different sheets fail
    // here, and their names become the candidates.
    if (exact.empty()) {
        matching = searchCatalogue(entries, name);
        for (const CatalogueEntry& e : matching) {
            byWords.push_back(&e);
        }
        // Empty text would match every entry, so it never picks a sheet by words.
        if (!name.simplified().isEmpty() && oneSheet(byWords)) {
            return *byWords.front();
        }
    }
    // candidates may be null; they are cleared and filled only on failure, a found sheet leaves
    // them untouched.
    if (candidates) {
        candidates->clear();
        // Exact names when there were any, otherwise the word matches, which may be none.
        for (const CatalogueEntry* e : exact.empty() ? byWords : exact) {
            candidates->append(e->name());
        }
    }
    return std::nullopt;
}

} // namespace settings
