/*
 * Keeps the slots' fit rules in section prizpusobeni, one "mode;minimum;lines" value per slot, and
 * in a tagged trailer block of three numbers per slot. It also translates each mode to and from
 * its file word and its command-line word. The writers write nothing until a rule is on or the
 * section already exists. The profile reader forgives each field on its own, while the trailer
 * decoder throws on any value that fails sane().
 */
#include "settings/fitstore.h"

#include "platform/error.h"
#include "settings/integertext.h"
#include "settings/trailerblock.h"

#include <QStringList>

namespace settings {
namespace {

const QString kSection = QStringLiteral("prizpusobeni");

constexpr char kTag[8] = {'D', 'R', 'V', 'F', 'I', 'T', 'T', 'X'};
constexpr int kFieldsPerSlot = 3;
// Ties the minimum-size limit, in 0.1 pt, to the font's largest point size: changing one without
// the other stops the build.
static_assert(kMinSizeLimit.max == FontDescription::kMaxPointSize * 10);

// The mode must be 0 to 2, the numbers the decoder casts to FitRule::Mode; the other two values
// must lie within their limits.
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

// Only the mode counts: a slot that is off but has changed limits is not a rule that is on.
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
// The first entry is the fallback that both name functions return for a mode not listed here.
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
    return QString::fromLatin1(kModeWords[0].file);
}

QString fitModeCommandName(FitRule::Mode mode) {
    for (const ModeWords& w : kModeWords) {
        if (w.mode == mode) {
            return QString::fromLatin1(w.command);
        }
    }
    return QString::fromLatin1(kModeWords[0].command);
}

// Either word matches, trimmed and without case: "SHRINK" and "zmensit" both give Shrink.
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
    // A missing section gives every slot the default rule.
    if (p.keys(kSection).isEmpty()) {
        return rules;
    }
    for (int s = 0; s < SlotCount; ++s) {
        const QString key = slotNames()[size_t(s)];
        if (!p.hasKey(kSection, key)) {
            continue;
        }
        const QStringList parts = p.readString(kSection, key, QString()).split(QLatin1Char(';'));
        // split always yields at least one part, so parts[0] exists; a bad mode skips the slot and
        // leaves its default rule.
        const auto mode = fitModeFromName(parts[0]);
        if (!mode) {
            continue;
        }
        FitRule r;
        r.mode = *mode;
        // A missing or bad limit keeps FitRule's default while the mode is still taken:
        // "zalomit;abc;2" gives Wrap with the default minimum and 2 lines.
        if (parts.size() > 1) {
            const auto v = parseInteger(parts[1].trimmed());
            // Only *v varies in this check; the mode and line count passed are fixed at 0 and 1.
            if (v && sane(0, *v, 1)) {
                r.minSize = *v;
            }
        }
        if (parts.size() > 2) {
            const auto v = parseInteger(parts[2].trimmed());
            if (v && sane(0, 60, *v)) {
                r.lines = *v;
            }
        }
        rules[size_t(s)] = r;
    }
    return rules;
}

void writeFitRules(platform::Profile& p, const FitRules& rules) {
    // Same rule as the other settings sections: once the section exists, every slot is rewritten,
    // including slots turned off.
    if (!anyFitRule(rules) && p.keys(kSection).isEmpty()) {
        return;
    }
    for (int s = 0; s < SlotCount; ++s) {
        const FitRule& r = rules[size_t(s)];
        p.writeString(
            kSection, slotNames()[size_t(s)],
            QStringLiteral("%1;%2;%3").arg(fitModeName(r.mode)).arg(r.minSize).arg(r.lines));
    }
}

QByteArray encodeFitTrailer(const FitRules& rules) {
    if (!anyFitRule(rules)) {
        return {};
    }
    TrailerBlockWriter out(QByteArrayView(kTag, sizeof kTag));
    for (const FitRule& r : rules) {
        out.append({std::int32_t(r.mode), r.minSize, r.lines});
    }
    return out.finish();
}

// A wrong tag gives nothing. Once the tag matches, any slot that fails sane() throws, and no rules
// are returned at all.
std::optional<FitRules> decodeFitTrailer(QByteArrayView rest) {
    // The tag says rules follow: printing without them would print other sizes and breaks.
    const QString damagedText = QStringLiteral("damaged fit trailer");
    const auto block = readTrailerBlock(rest, QByteArrayView(kTag, sizeof kTag),
                                        kFieldsPerSlot * SlotCount, damagedText);
    if (!block) {
        return std::nullopt;
    }
    const TrailerFields& field = *block;
    FitRules rules;
    for (int s = 0; s < SlotCount; ++s) {
        const int at = kFieldsPerSlot * s;
        if (!sane(field(at), field(at + 1), field(at + 2))) {
            throw platform::Error(damagedText);
        }
        rules[size_t(s)] = {FitRule::Mode(field(at)), field(at + 1), field(at + 2)};
    }
    return rules;
}

} // namespace settings
