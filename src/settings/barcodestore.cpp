/*
 * Keeps each slot's barcode options in two places: section carovekody of the profile, one
 * "kind;width;height;digits" value per slot name, and a tagged trailer block of four numbers per
 * slot. Both writers write nothing until a slot needs it, but they judge that differently: the
 * profile writer looks only for a non-text kind, while the trailer writer looks for any option
 * that differs from the default. The readers differ too. The profile reader skips a bad key and
 * leaves that slot as it was. The trailer decoder throws and changes no slot unless every slot in
 * the block is valid.
 */
#include "settings/barcodestore.h"

#include "platform/error.h"
#include "settings/integertext.h"
#include "settings/trailerblock.h"

#include <algorithm>
#include <array>

namespace settings {
namespace {

const QString kSection = QStringLiteral("carovekody");

struct KindName {
    BarcodeKind kind;
    const char* name;
};

// The one table both directions use: a kind missing here is written as an empty name and can never
// be read back.
constexpr std::array<KindName, 7> kKindNames = {{{BarcodeKind::Text, "text"},
                                                 {BarcodeKind::Ean13, "ean13"},
                                                 {BarcodeKind::Ean8, "ean8"},
                                                 {BarcodeKind::Code128, "code128"},
                                                 {BarcodeKind::Code39, "code39"},
                                                 {BarcodeKind::Qr, "qr"},
                                                 {BarcodeKind::DataMatrix, "datamatrix"}}};

// The tag that readTrailerBlock compares to tell this block from other trailer blocks, such as the
// fit rules' block.
constexpr char kTag[8] = {'D', 'R', 'V', 'C', 'O', 'D', 'E', 'S'};
constexpr int kFieldsPerSlot = 4;

// Only the module width and the bar height are range-checked here; the callers check the kind and
// the digits flag themselves.
bool plausible(const BarcodeOptions& o) {
    return kModuleWidthLimit.holds(o.moduleWidth) && kBarHeightLimit.holds(o.barHeight);
}

} // namespace

// A linear search of kKindNames; a kind not in the table gives an empty string.
QString barcodeKindName(BarcodeKind kind) {
    for (const KindName& k : kKindNames) {
        if (k.kind == kind) {
            return QString::fromLatin1(k.name);
        }
    }
    return {};
}

std::optional<BarcodeKind> barcodeKindFromName(const QString& name) {
    for (const KindName& k : kKindNames) {
        // The name is trimmed and compared without case, so " EAN13 " reads as Ean13; an unknown
        // name gives nothing.
        if (name.trimmed().compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            return k.kind;
        }
    }
    return std::nullopt;
}

bool usesBarcodes(const LayoutSettings& layout) {
    // A slot counts as using a barcode only when its kind is not Text, whatever its width, height
    // or digits are.
    return std::any_of(layout.lines.begin(), layout.lines.end(),
                       [](const SlotSettings& s) { return s.barcode.kind != BarcodeKind::Text; });
}

// A slot is left untouched when its key is missing, does not have four fields, has a field that
// does not parse, or fails plausible(), so the layout must already hold defaults or earlier
// values.
void readBarcodes(const platform::Profile& p, LayoutSettings& layout) {
    for (int i = 0; i < SlotCount; ++i) {
        const QString key = slotNames()[size_t(i)];
        if (!p.hasKey(kSection, key)) {
            continue;
        }
        const QStringList parts = p.readString(kSection, key, QString()).split(QLatin1Char(';'));
        // Exactly four fields are needed: "qr;3;20" is skipped.
        if (parts.size() != 4) {
            continue;
        }
        const auto kind = barcodeKindFromName(parts[0]);
        const auto x = parseInteger(parts[1].trimmed());
        const auto h = parseInteger(parts[2].trimmed());
        const auto digits = parseInteger(parts[3].trimmed());
        if (!kind || !x || !h || !digits) {
            continue;
        }
        // Any non-zero digits number counts as on, so "2" reads like "1".
        const BarcodeOptions o{*kind, *x, *h, *digits != 0};
        if (plausible(o)) {
            layout.lines[size_t(i)].barcode = o;
        }
    }
}

void writeBarcodes(platform::Profile& p, const LayoutSettings& layout) {
    // Once the section exists, every slot is rewritten, so a slot turned back to text overwrites
    // its old value with "text;…" instead of leaving the stale barcode behind.
    if (!usesBarcodes(layout) && p.keys(kSection).isEmpty()) {
        return;
    }
    for (int i = 0; i < SlotCount; ++i) {
        const BarcodeOptions& o = layout.lines[size_t(i)].barcode;
        p.writeString(kSection, slotNames()[size_t(i)],
                      QStringLiteral("%1;%2;%3;%4")
                          .arg(barcodeKindName(o.kind))
                          .arg(o.moduleWidth)
                          .arg(o.barHeight)
                          .arg(o.digits ? 1 : 0));
    }
}

QByteArray encodeBarcodeTrailer(const LayoutSettings& layout) {
    // Any option that differs from the default counts here, so a text slot with a changed width
    // still makes the block be written.
    const bool any =
        std::any_of(layout.lines.begin(), layout.lines.end(),
                    [](const SlotSettings& s) { return s.barcode != BarcodeOptions{}; });
    if (!any) {
        return {};
    }
    TrailerBlockWriter out(QByteArrayView(kTag, sizeof kTag));
    for (const SlotSettings& s : layout.lines) {
        // Four int32 values per slot, in slot order, which is the layout decodeBarcodeTrailer
        // reads with kFieldsPerSlot.
        out.append({std::int32_t(s.barcode.kind), s.barcode.moduleWidth, s.barcode.barHeight,
                    s.barcode.digits ? 1 : 0});
    }
    return out.finish();
}

// Returns false, changing nothing, when readTrailerBlock finds no block; a found but invalid block
// throws instead.
bool decodeBarcodeTrailer(QByteArrayView rest, LayoutSettings& layout) {
    // The tag says codes follow: printing them as text would print other labels.
    const QString damagedText = QStringLiteral("damaged barcode trailer");
    const auto damaged = [&] { return platform::Error(damagedText); };
    const auto block = readTrailerBlock(rest, QByteArrayView(kTag, sizeof kTag),
                                        kFieldsPerSlot * SlotCount, damagedText);
    if (!block) {
        return false;
    }
    // The slots are decoded into a local array first, so a bad value in the last slot still leaves
    // the layout untouched.
    std::array<BarcodeOptions, SlotCount> read{};
    for (int i = 0; i < SlotCount; ++i) {
        const auto field = [&](int f) { return (*block)(kFieldsPerSlot * i + f); };
        const std::int32_t kind = field(0);
        // The kind must lie between Text and DataMatrix as plain numbers, and the digits flag must
        // be exactly 0 or 1.
        if (kind < int(BarcodeKind::Text) || kind > int(BarcodeKind::DataMatrix) ||
            (field(3) != 0 && field(3) != 1)) {
            throw damaged();
        }
        read[size_t(i)] = {BarcodeKind(kind), field(1), field(2), field(3) == 1};
        if (!plausible(read[size_t(i)])) {
            throw damaged();
        }
    }
    for (int i = 0; i < SlotCount; ++i) {
        layout.lines[size_t(i)].barcode = read[size_t(i)];
    }
    return true;
}

} // namespace settings
