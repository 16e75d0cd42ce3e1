#include "settings/sheetstore.h"

#include "platform/error.h"
#include "settings/integertext.h"
#include "settings/trailerblock.h"

#include <QLocale>
#include <array>
#include <cstdlib>

namespace settings {
namespace {

const QString kArch = QStringLiteral("arch");
const QString kPrinters = QStringLiteral("tiskarny");

struct IntKey {
    const char* key;
    int Sheet::*field;
};

constexpr std::array<IntKey, 8> kIntKeys = {{
    {"vlevo", &Sheet::left},
    {"nahore", &Sheet::top},
    {"sirka", &Sheet::width},
    {"vyska", &Sheet::height},
    {"roztecx", &Sheet::pitchX},
    {"roztecy", &Sheet::pitchY},
    {"sloupce", &Sheet::columns},
    {"radky", &Sheet::rows},
}};

constexpr char kTag[8] = {'D', 'R', 'V', 'S', 'H', 'E', 'E', 'T'};
// A sheet filled along the rows adds one field, the order; a sheet filled down the columns is
// written without it, exactly as before the fill order existed.
constexpr int kFieldCount = 10;

const QString kOrderKey = QStringLiteral("poradi");
// A roll's label across the roll.
const QString kTurnedKey = QStringLiteral("natoceno");

QString orderName(FillOrder order) {
    return order == FillOrder::Rows ? QStringLiteral("radky") : QStringLiteral("sloupce");
}

} // namespace

Sheet readArch(const platform::Profile& p, const Sheet& base) {
    Sheet s = base;
    if (p.keys(kArch).isEmpty()) {
        s.on = false;
        return s;
    }
    for (const IntKey& k : kIntKeys) {
        const QString key = QString::fromLatin1(k.key);
        if (p.hasKey(kArch, key)) {
            if (const auto v = parseInteger(p.readString(kArch, key, QString()))) {
                s.*k.field = *v;
            }
        }
    }
    if (const auto paper = paperFromName(p.readString(kArch, QStringLiteral("papir"), QString()))) {
        s.paper = *paper;
    }
    const QString order = p.readString(kArch, kOrderKey, QString()).trimmed();
    for (FillOrder o : {FillOrder::Columns, FillOrder::Rows}) {
        if (order.compare(orderName(o), Qt::CaseInsensitive) == 0) {
            s.order = o;
        }
    }
    const auto on = parseInteger(p.readString(kArch, QStringLiteral("zapnuto"), QString()));
    s.on = on && *on != 0;
    if (s.isRoll()) {
        // A roll keeps only its label's size and how it runs; the grid follows from them.
        const auto turned = parseInteger(p.readString(kArch, kTurnedKey, QString()));
        const bool on = s.on;
        s = rollSheet(s.width, s.height, turned && *turned != 0);
        s.on = on;
    }
    return s;
}

void writeArch(platform::Profile& p, const Sheet& s) {
    p.writeString(kArch, QStringLiteral("zapnuto"),
                  s.on ? QStringLiteral("1") : QStringLiteral("0"));
    p.writeString(kArch, QStringLiteral("papir"), paperName(s.paper));
    for (const IntKey& k : kIntKeys) {
        p.writeString(kArch, QString::fromLatin1(k.key), QString::number(s.*k.field));
    }
    // Only a user who once chose an order finds the key.
    if (s.order != FillOrder::Columns || p.hasKey(kArch, kOrderKey)) {
        p.writeString(kArch, kOrderKey, orderName(s.order));
    }
    // Likewise only a user who once chose a roll.
    if (s.isRoll() || p.hasKey(kArch, kTurnedKey)) {
        p.writeString(kArch, kTurnedKey, s.turned ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

namespace {

QString outOfRangeText(const QString& printer, Wording wording) {
    if (wording == Wording::English) {
        return QStringLiteral("[tiskarny] %1: the print offset must be from -%2 to %2 mm")
            .arg(printer)
            .arg(kMaxPrinterOffset / 10.0, 0, 'f', 1);
    }
    return QStringLiteral("Posun tisku na tiskárně %1 musí být od -%2 do %2 mm.")
        .arg(printer, QLocale(QLocale::Czech).toString(kMaxPrinterOffset / 10.0, 'f', 1));
}

} // namespace

std::optional<QString> offsetProblem(const QString& printer, const PrinterOffset& o,
                                     Wording wording) {
    if (std::abs(qint64(o.x)) > kMaxPrinterOffset || std::abs(qint64(o.y)) > kMaxPrinterOffset) {
        return outOfRangeText(printer, wording);
    }
    return std::nullopt;
}

QString OffsetRefusal::text(Wording wording) const {
    if (!unreadable) {
        return outOfRangeText(printer, wording);
    }
    return wording == Wording::English
               ? QStringLiteral("[tiskarny] %1: the print offset \"%2\" is not two whole numbers "
                                "x;y")
                     .arg(printer, value)
               : QStringLiteral("Posun tisku na tiskárně %1 nelze přečíst: „%2“ nejsou dvě celá "
                                "čísla x;y.")
                     .arg(printer, value);
}

PrinterOffsets readPrinterOffsets(const platform::Profile& p, QStringList* refused,
                                  Wording wording) {
    PrinterOffsets offsets;
    const auto refuse = [&](OffsetRefusal r) {
        if (!refused) {
            throw OffsetRefused(std::move(r));
        }
        refused->append(r.text(wording));
    };
    for (const QString& name : p.keys(kPrinters)) {
        const QString value = p.readString(kPrinters, name, QString());
        const QStringList parts = value.split(QLatin1Char(';'));
        const auto x = parts.size() == 2 ? parseInteger(parts[0].trimmed()) : std::nullopt;
        const auto y = parts.size() == 2 ? parseInteger(parts[1].trimmed()) : std::nullopt;
        // Printing without the correction the user set would print off its place in silence.
        if (!x || !y) {
            refuse({name, value, true});
            continue;
        }
        // A correction no field can show would only move the print off the paper, and its
        // sum with the printer's own border could overflow.
        if (offsetProblem(name, {*x, *y})) {
            refuse({name, value, false});
            continue;
        }
        offsets[name] = {*x, *y};
    }
    return offsets;
}

void writePrinterOffsets(platform::Profile& p, const PrinterOffsets& offsets) {
    for (const auto& [name, offset] : offsets) {
        p.writeString(kPrinters, name, QStringLiteral("%1;%2").arg(offset.x).arg(offset.y));
    }
}

namespace {

// A roll is a block of its own after the sheet's, which holds its label as a one-label A4 sheet:
// a reader that knows no rolls skips the block and prints that sheet.
constexpr char kRollTag[8] = {'D', 'R', 'V', 'R', 'O', 'L', 'L', '1'};
constexpr int kRollFieldCount = 1; // turned

} // namespace

QByteArray encodeSheetTrailer(const Sheet& s) {
    TrailerBlockWriter out(QByteArrayView(kTag, sizeof kTag));
    out.append({s.on ? 1 : 0, s.paper == SheetPaper::Letter ? 1 : 0, s.left, s.top, s.width,
                s.height, s.pitchX, s.pitchY, s.columns, s.rows});
    // The fill order only when it is not the one older readers assume.
    if (s.order == FillOrder::Rows) {
        out.append(1);
    }
    if (!s.isRoll()) {
        return out.finish();
    }
    TrailerBlockWriter roll(QByteArrayView(kRollTag, sizeof kRollTag));
    roll.append(s.turned ? 1 : 0);
    return out.finish() + roll.finish();
}

bool decodeRollTrailer(QByteArrayView rest, Sheet& sheet) {
    const QString damagedText = QStringLiteral("damaged roll trailer");
    const auto block = readTrailerBlock(rest, QByteArrayView(kRollTag, sizeof kRollTag),
                                        kRollFieldCount, damagedText);
    if (!block) {
        return false;
    }
    const TrailerFields& field = *block;
    if (field(0) != 0 && field(0) != 1) {
        throw platform::Error(damagedText);
    }
    const bool on = sheet.on;
    sheet = rollSheet(sheet.width, sheet.height, field(0) == 1);
    sheet.on = on;
    return true;
}

std::optional<Sheet> decodeSheetTrailer(QByteArrayView rest) {
    // The tag says a sheet follows: printing without it would print in another layout.
    const QString damagedText = QStringLiteral("damaged sheet trailer");
    const auto damaged = [&] { return platform::Error(damagedText); };
    const auto block =
        readTrailerBlock(rest, QByteArrayView(kTag, sizeof kTag), kFieldCount, damagedText);
    if (!block) {
        return std::nullopt;
    }
    const TrailerFields& field = *block;
    Sheet s;
    s.on = field(0) != 0;
    if (field(1) != 0 && field(1) != 1) {
        throw damaged();
    }
    s.paper = field(1) == 1 ? SheetPaper::Letter : SheetPaper::A4;
    s.left = field(2);
    s.top = field(3);
    s.width = field(4);
    s.height = field(5);
    s.pitchX = field(6);
    s.pitchY = field(7);
    s.columns = field(8);
    s.rows = field(9);
    if (field.count() > kFieldCount) {
        if (field(10) != 0 && field(10) != 1) {
            throw damaged();
        }
        s.order = field(10) == 1 ? FillOrder::Rows : FillOrder::Columns;
    }
    return s;
}

} // namespace settings
