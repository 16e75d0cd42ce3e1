/*
 * Reads and writes each line slot's barcode options and fit rule in two places: the dravelin.ini
 * sections carovekody and prizpusobeni, and tagged trailer blocks after a snapshot record. The
 * combined functions at the top split the work. Reading puts the fit rules on first and then the
 * barcodes. Writing does the barcodes first. The trailer puts the fit block before the barcode
 * block. Each ini writer touches its section only when a slot uses the option or the section
 * already exists, and each encoder returns an empty array when nothing differs from the defaults.
 * Decoders give false or nothing for a foreign tag and throw platform::Error when their own tag
 * heads a block with values outside the shared limits.
 */
#include "settings/slotoptionstore.h"

#include "platform/error.h"
#include "settings/integertext.h"
#include "settings/trailerblock.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace settings {

void readSlotOptions(const platform::Profile& profile, LayoutSettings& layout) {
    // putFitRules replaces every slot's rule, so a slot missing from the section ends up Off,
    // while readBarcodes changes only the slots whose key reads.
    putFitRules(layout, readFitRules(profile));
    readBarcodes(profile, layout);
}

void writeSlotOptions(platform::Profile& profile, const LayoutSettings& layout) {
    writeBarcodes(profile, layout);
    writeFitRules(profile, fitRulesOf(layout));
}

QByteArray encodeSlotOptionsTrailer(const LayoutSettings& layout) {
    // Either part may be empty, so the result is empty only when no rule is on and every slot's
    // barcode options equal the defaults.
    return encodeFitTrailer(fitRulesOf(layout)) + encodeBarcodeTrailer(layout);
}

bool decodeSlotOptionsBlock(QByteArrayView rest, LayoutSettings& layout) {
    // Decodes only the single block at the start of `rest`: when that block carries the barcode
    // tag, decodeFitTrailer gives nothing and the same bytes go to the barcode decoder.
    if (const auto fit = decodeFitTrailer(rest)) {
        putFitRules(layout, *fit);
        return true;
    }
    return decodeBarcodeTrailer(rest, layout);
}

// --- barcodes ---

namespace {

const QString kBarcodeSection = QStringLiteral("carovekody");

struct KindName {
    BarcodeKind kind;
    const char* name;
};

// The table covers all seven enumerators, one name each; both lookups scan it in order.
constexpr std::array<KindName, 7> kKindNames = {{{BarcodeKind::Text, "text"},
                                                 {BarcodeKind::Ean13, "ean13"},
                                                 {BarcodeKind::Ean8, "ean8"},
                                                 {BarcodeKind::Code128, "code128"},
                                                 {BarcodeKind::Code39, "code39"},
                                                 {BarcodeKind::Qr, "qr"},
                                                 {BarcodeKind::DataMatrix, "datamatrix"}}};

// Eight bytes with no terminating zero, which is why every view of it takes sizeof kBarcodeTag
// rather than a string length.
constexpr char kBarcodeTag[8] = {'D', 'R', 'V', 'C', 'O', 'D', 'E', 'S'};
// Per slot: kind, module width, bar height, digits; the block holds kBarcodeFields * SlotCount
// numbers.
constexpr int kBarcodeFields = 4;

// Only the two measures are checked here; the callers check the kind and the digits flag
// themselves.
bool plausible(const BarcodeOptions& o) {
    return kModuleWidthLimit.holds(o.moduleWidth) && kBarHeightLimit.holds(o.barHeight);
}

} // namespace

QString barcodeKindName(BarcodeKind kind) {
    for (const KindName& k : kKindNames) {
        if (k.kind == kind) {
            return QString::fromLatin1(k.name);
        }
    }
    // Reached only for a value outside the seven enumerators.
    return {};
}

std::optional<BarcodeKind> barcodeKindFromName(const QString& name) {
    for (const KindName& k : kKindNames) {
        if (name.trimmed().compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            return k.kind;
        }
    }
    return std::nullopt;
}

bool usesBarcodes(const LayoutSettings& layout) {
    return std::any_of(layout.lines.begin(), layout.lines.end(),
                       [](const SlotSettings& s) { return s.barcode.kind != BarcodeKind::Text; });
}

void readBarcodes(const platform::Profile& p, LayoutSettings& layout) {
    for (int i = 0; i < SlotCount; ++i) {
        const QString key = slotNames()[size_t(i)];
        if (!p.hasKey(kBarcodeSection, key)) {
            continue;
        }
        const QStringList parts =
            p.readString(kBarcodeSection, key, QString()).split(QLatin1Char(';'));
        // A value such as "ean13;33;150" has three parts and is skipped, so the slot keeps the
        // barcode it had.
        if (parts.size() != 4) {
            continue;
        }
        const auto kind = barcodeKindFromName(parts[0]);
        const auto x = parseInteger(parts[1].trimmed());
        const auto h = parseInteger(parts[2].trimmed());
        // Any nonzero integer turns the digits on, whereas the trailer accepts only 0 or 1.
        const auto digits = parseInteger(parts[3].trimmed());
        if (!kind || !x || !h || !digits) {
            continue;
        }
        const BarcodeOptions o{*kind, *x, *h, *digits != 0};
        // Example: "ean13;0;150;1" parses, but module width 0 is below kModuleWidthLimit.min of 1,
        // so the slot stays as it was.
        if (plausible(o)) {
            layout.lines[size_t(i)].barcode = o;
        }
    }
}

void writeBarcodes(platform::Profile& p, const LayoutSettings& layout) {
    // Once the section exists, every slot is rewritten, so a slot set back to text writes "text;…"
    // with its current numbers and does not leave the old barcode behind.
    if (!usesBarcodes(layout) && p.keys(kBarcodeSection).isEmpty()) {
        return;
    }
    for (int i = 0; i < SlotCount; ++i) {
        const BarcodeOptions& o = layout.lines[size_t(i)].barcode;
        p.writeString(kBarcodeSection, slotNames()[size_t(i)],
                      QStringLiteral("%1;%2;%3;%4")
                          .arg(barcodeKindName(o.kind))
                          .arg(o.moduleWidth)
                          .arg(o.barHeight)
                          .arg(o.digits ? 1 : 0));
    }
}

QByteArray encodeBarcodeTrailer(const LayoutSettings& layout) {
    // Compares the whole options, not just the kind, so a text slot with changed numbers still
    // writes the block and keeps those numbers across a snapshot.
    const bool any =
        std::any_of(layout.lines.begin(), layout.lines.end(),
                    [](const SlotSettings& s) { return s.barcode != BarcodeOptions{}; });
    if (!any) {
        return {};
    }
    TrailerBlockWriter out(QByteArrayView(kBarcodeTag, sizeof kBarcodeTag));
    for (const SlotSettings& s : layout.lines) {
        // The kind is stored as its enumerator value, so the enum's order (Text 0 up to DataMatrix
        // 6) is part of the format.
        out.append({std::int32_t(s.barcode.kind), s.barcode.moduleWidth, s.barcode.barHeight,
                    s.barcode.digits ? 1 : 0});
    }
    return out.finish();
}

bool decodeBarcodeTrailer(QByteArrayView rest, LayoutSettings& layout) {
    // The tag says codes follow: printing them as text would print other labels.
    const QString damagedText = QStringLiteral("damaged barcode trailer");
    const auto damaged = [&] { return platform::Error(damagedText); };
    const auto block = readTrailerBlock(rest, QByteArrayView(kBarcodeTag, sizeof kBarcodeTag),
                                        kBarcodeFields * SlotCount, damagedText);
    if (!block) {
        return false;
    }
    // Decodes into a separate array and copies it over only after every slot passes, so a damaged
    // block throws without changing `layout`.
    std::array<BarcodeOptions, SlotCount> read{};
    for (int i = 0; i < SlotCount; ++i) {
        // Slot i's fields start at 4 * i; for example, slot 2's bar height is field 10.
        const auto field = [&](int f) { return (*block)(kBarcodeFields * i + f); };
        const std::int32_t kind = field(0);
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

// --- fit rules ---

namespace {

const QString kFitSection = QStringLiteral("prizpusobeni");

constexpr char kFitTag[8] = {'D', 'R', 'V', 'F', 'I', 'T', 'T', 'X'};
constexpr int kFitFields = 3;
// Ties the shrink minimum's upper limit to the largest font size, counted in 0.1 pt.
static_assert(kMinSizeLimit.max == FontDescription::kMaxPointSize * 10);

// Modes 0 to 2 are Off, Shrink and Wrap in enumerator order. readFitRules calls this with fixed
// valid values for two of the arguments, so it can test one number at a time.
bool sane(int mode, int minSize, int lines) {
    return mode >= 0 && mode <= 2 && kMinSizeLimit.holds(minSize) && kLinesLimit.holds(lines);
}

} // namespace

FitRules fitRulesOf(const LayoutSettings& layout) {
    FitRules rules;
    for (int s = 0; s < SlotCount; ++s) {
        rules[size_t(s)] = layout.lines[size_t(s)].fit;
    }
    return rules;
}

void putFitRules(LayoutSettings& layout, const FitRules& rules) {
    for (int s = 0; s < SlotCount; ++s) {
        layout.lines[size_t(s)].fit = rules[size_t(s)];
    }
}

bool anyFitRule(const FitRules& rules) {
    for (const FitRule& r : rules) {
        if (r.mode != FitRule::Mode::Off) {
            return true;
        }
    }
    return false;
}

namespace {

// Each rule's words: dravelin.ini's, then the command line's. Both readers take either.
struct ModeWords {
    FitRule::Mode mode;
    const char* file;
    const char* command;
};
constexpr ModeWords kModeWords[] = {{FitRule::Mode::Off, "vypnuto", "off"},
                                    {FitRule::Mode::Shrink, "zmensit", "shrink"},
                                    {FitRule::Mode::Wrap, "zalomit", "wrap"}};

} // namespace

QString fitModeName(FitRule::Mode mode) {
    for (const ModeWords& w : kModeWords) {
        if (w.mode == mode) {
            return QString::fromLatin1(w.file);
        }
    }
    // A mode outside the table is named "vypnuto", the Off word.
    return QString::fromLatin1(kModeWords[0].file);
}

std::optional<FitRule::Mode> fitModeFromName(const QString& name) {
    const QString word = name.trimmed();
    for (const ModeWords& w : kModeWords) {
        if (word.compare(QLatin1String(w.file), Qt::CaseInsensitive) == 0 ||
            word.compare(QLatin1String(w.command), Qt::CaseInsensitive) == 0) {
            return w.mode;
        }
    }
    return std::nullopt;
}

FitRules readFitRules(const platform::Profile& p) {
    FitRules rules;
    // A section with no keys gives the default rules, all Off.
    if (p.keys(kFitSection).isEmpty()) {
        return rules;
    }
    for (int s = 0; s < SlotCount; ++s) {
        const QString key = slotNames()[size_t(s)];
        if (!p.hasKey(kFitSection, key)) {
            continue;
        }
        // split returns at least one element even for an empty value, so parts[0] exists; an empty
        // value matches no word and the slot stays Off.
        const QStringList parts = p.readString(kFitSection, key, QString()).split(QLatin1Char(';'));
        const auto mode = fitModeFromName(parts[0]);
        if (!mode) {
            continue;
        }
        FitRule r;
        r.mode = *mode;
        // A missing or unreadable number keeps its default instead of dropping the rule; for
        // example, "zmensit;5000" gives Shrink with a minimum of 500 pt and 2 lines.
        if (parts.size() > 1) {
            const auto v = parseInteger(parts[1].trimmed());
            if (v && sane(0, *v, 1)) {
                r.minSize = *v;
            }
        }
        if (parts.size() > 2) {
            const auto v = parseInteger(parts[2].trimmed());
            // With mode 0 and size 60 fixed, only the line count is tested against 1 to 99.
            if (v && sane(0, 60, *v)) {
                r.lines = *v;
            }
        }
        rules[size_t(s)] = r;
    }
    return rules;
}

void writeFitRules(platform::Profile& p, const FitRules& rules) {
    // As with the barcodes, an existing section is rewritten in full, so a rule switched back off
    // is stored as "vypnuto".
    if (!anyFitRule(rules) && p.keys(kFitSection).isEmpty()) {
        return;
    }
    for (int s = 0; s < SlotCount; ++s) {
        const FitRule& r = rules[size_t(s)];
        p.writeString(
            kFitSection, slotNames()[size_t(s)],
            QStringLiteral("%1;%2;%3").arg(fitModeName(r.mode)).arg(r.minSize).arg(r.lines));
    }
}

QByteArray encodeFitTrailer(const FitRules& rules) {
    if (!anyFitRule(rules)) {
        return {};
    }
    TrailerBlockWriter out(QByteArrayView(kFitTag, sizeof kFitTag));
    for (const FitRule& r : rules) {
        // The mode is stored as its enumerator value, three numbers per slot.
        out.append({std::int32_t(r.mode), r.minSize, r.lines});
    }
    return out.finish();
}

std::optional<FitRules> decodeFitTrailer(QByteArrayView rest) {
    // The tag says rules follow: printing without them would print other sizes and breaks.
    const QString damagedText = QStringLiteral("damaged fit trailer");
    const auto block = readTrailerBlock(rest, QByteArrayView(kFitTag, sizeof kFitTag),
                                        kFitFields * SlotCount, damagedText);
    if (!block) {
        return std::nullopt;
    }
    const TrailerFields& field = *block;
    FitRules rules;
    for (int s = 0; s < SlotCount; ++s) {
        const int at = kFitFields * s;
        // All three numbers are checked together; any value out of range rejects the whole block.
        if (!sane(field(at), field(at + 1), field(at + 2))) {
            throw platform::Error(damagedText);
        }
        rules[size_t(s)] = {FitRule::Mode(field(at)), field(at + 1), field(at + 2)};
    }
    return rules;
}

} // namespace settings
