/*
 * Describes the papers (A4, Letter and roll), builds a roll sheet, checks a sheet description and
 * counts the free label positions on a sheet, all in 0.1 mm. sheetProblem tests one condition
 * after another and returns the message of the first that fails. The start and used-position
 * checks give Czech messages only.
 */
#include "settings/sheet.h"

#include "settings/paper.h"

#include <algorithm>

namespace settings {
namespace {

// Every paper that is not Letter maps to A4, Roll included; pageOf and paperName handle rolls
// before they reach this table.
const Paper& tablePaper(SheetPaper paper) {
    return paper == SheetPaper::Letter ? kLetter : kA4;
}

} // namespace

PaperSize paperSize(SheetPaper paper) {
    return {tablePaper(paper).width, tablePaper(paper).length};
}

QString paperName(SheetPaper paper) {
    if (paper == SheetPaper::Roll) {
        return QStringLiteral("Roll");
    }
    return QString::fromLatin1(tablePaper(paper).name);
}

int paperCode(SheetPaper paper) {
    return paper == SheetPaper::Roll ? 0 : tablePaper(paper).code;
}

// The whole name must match without case; it is not trimmed, so " A4" gives nothing.
std::optional<SheetPaper> paperFromName(const QString& name) {
    if (name.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0) {
        return SheetPaper::A4;
    }
    if (name.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0) {
        return SheetPaper::Letter;
    }
    if (name.compare(QLatin1String("Roll"), Qt::CaseInsensitive) == 0) {
        return SheetPaper::Roll;
    }
    return std::nullopt;
}

// One label per page with no margins and pitch equal to its size, which is exactly the layout
// rollProblem demands; the width and height are not checked here.
Sheet rollSheet(int width, int height, bool turned) {
    Sheet s;
    s.on = true;
    s.paper = SheetPaper::Roll;
    s.left = 0;
    s.top = 0;
    s.width = width;
    s.height = height;
    s.pitchX = width;
    s.pitchY = height;
    s.columns = 1;
    s.rows = 1;
    s.turned = turned;
    return s;
}

// A roll's page is its label plus its offsets: a rollSheet of 500 × 300 gives a 500 × 300 page.
PaperSize pageOf(const Sheet& sheet) {
    if (sheet.isRoll()) {
        return {sheet.left + sheet.width, sheet.top + sheet.height};
    }
    return paperSize(sheet.paper);
}

namespace {

std::optional<QString> rollProblem(const Sheet& s, bool czech) {
    // Each side must lie from kMinRollSize to kMaxRollSize, both ends included.
    const auto outside = [](int v) { return v < kMinRollSize || v > kMaxRollSize; };
    if (outside(s.width) || outside(s.height)) {
        return (czech ? QStringLiteral("Štítek na roli musí mít obě strany od 5 mm do 1 m, ne "
                                       "%1 × %2 mm.")
                      : QStringLiteral("a roll's label must be from 5 mm to 1 m either way, not "
                                       "%1 x %2 mm"))
            .arg(s.width / 10.0, 0, 'f', 1)
            .arg(s.height / 10.0, 0, 'f', 1);
    }
    if (s.columns != 1 || s.rows != 1 || s.left != 0 || s.top != 0 || s.pitchX != s.width ||
        s.pitchY != s.height) {
        return czech ? QStringLiteral("Na roli je jeden štítek na stránku, bez okrajů a roztečí.")
                     : QStringLiteral("a roll holds one label per page, without margins or "
                                      "pitch");
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> sheetProblem(const Sheet& s, Wording wording) {
    const bool czech = wording == Wording::Czech;
    if (s.isRoll()) {
        return rollProblem(s, czech);
    }
    // Zero and negative values are refused first, so the later checks, and the divisions of the
    // messages, only ever see positive sizes.
    if (s.width <= 0 || s.height <= 0 || s.pitchX <= 0 || s.pitchY <= 0 || s.columns <= 0 ||
        s.rows <= 0) {
        return czech ? QStringLiteral("Rozměry štítku, rozteč a počet sloupců a řádků musí být "
                                      "větší než nula.")
                     : QStringLiteral("the label's size, the pitch and the numbers of columns "
                                      "and rows must be above zero");
    }
    if (s.width < kMinLabelSize || s.height < kMinLabelSize) {
        return czech ? QStringLiteral("Štítek musí být alespoň 3 mm široký i vysoký.")
                     : QStringLiteral("a label must be at least 3 mm wide and high");
    }
    if (s.left < 0 || s.top < 0) {
        return czech ? QStringLiteral("Okraje nesmí být záporné.")
                     : QStringLiteral("the margins must not be negative");
    }
    if (s.pitchX < s.width) {
        return czech ? QStringLiteral("Vodorovná rozteč nesmí být menší než šířka štítku.")
                     : QStringLiteral("the horizontal pitch must not be less than the label's "
                                      "width");
    }
    if (s.pitchY < s.height) {
        return czech ? QStringLiteral("Svislá rozteč nesmí být menší než výška štítku.")
                     : QStringLiteral("the vertical pitch must not be less than the label's "
                                      "height");
    }
    // In 64 bits: absurd counts must not wrap round into a sheet that seems to fit.
    const PaperSize paper = paperSize(s.paper);
    // For example, left 50, 3 columns, pitch 700 and width 650 reach 50 + 2 × 700 + 650 = 2100,
    // which fits only on paper at least 2100 wide.
    const long long right = s.left + (long long)(s.columns - 1) * s.pitchX + s.width;
    const long long bottom = s.top + (long long)(s.rows - 1) * s.pitchY + s.height;
    if (right > paper.width || bottom > paper.length) {
        return (czech ? QStringLiteral("Štítky se nevejdou na papír %1 (%2 × %3 mm): zasahují "
                                       "do %4 × %5 mm.")
                      : QStringLiteral("the labels do not fit on %1 paper (%2 x %3 mm): they "
                                       "reach %4 x %5 mm"))
            .arg(paperName(s.paper))
            .arg(paper.width / 10.0, 0, 'f', 1)
            .arg(paper.length / 10.0, 0, 'f', 1)
            .arg(right / 10.0, 0, 'f', 1)
            .arg(bottom / 10.0, 0, 'f', 1);
    }
    return std::nullopt;
}

bool startFits(int start, int perSheet) {
    // Start 1 always passes, even when perSheet is zero or negative; any other start must lie from
    // 1 to perSheet.
    return start == 1 || (start >= 1 && start <= perSheet);
}

std::optional<QString> startProblem(int start, int perSheet) {
    if (!startFits(start, perSheet)) {
        return QStringLiteral("Začít lze od štítku 1 až %1, na archu je %1 štítků.").arg(perSheet);
    }
    return std::nullopt;
}

// The used positions count from 0 and are compared with start - 1; a used position before the
// start or past the sheet is not counted. With 12 per sheet, start 4 and used {1, 5, 11}, 9
// positions remain from the start, and 5 and 11 take two of them, leaving 7.
int freePositions(const Sheet& sheet, int start, const UsedPositions& used) {
    const int perSheet = sheet.labelsPerSheet();
    const int from = std::max(0, start - 1);
    int free = std::max(0, perSheet - from);
    for (int n : used) {
        if (n >= from && n < perSheet) {
            --free;
        }
    }
    return free;
}

std::optional<QString> usedProblem(const Sheet& sheet, int start, const UsedPositions& used) {
    // Refuses a print when no position is left, including when the start lies past the end of the
    // sheet.
    if (freePositions(sheet, start, used) <= 0) {
        return QStringLiteral("Na archu nezbývá žádný volný štítek: všechny jsou použité nebo "
                              "přeskočené.");
    }
    return std::nullopt;
}

} // namespace settings
