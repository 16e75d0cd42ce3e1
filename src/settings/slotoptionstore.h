// Where the slots' options are kept, one unit for both kinds: the barcode options (section
// carovekody of dravelin.ini) and the fit rules (section prizpusobeni), each written only once
// used, and their tagged blocks of a settings snapshot's trailer, each written only when a
// slot differs from a plain text slot. Files of a user who never uses them stay exactly as
// they were. The limits of the numbers are slotoptions.h's, the same for the tab, the command
// line and the files; the words of the kinds and rules are this unit's.
#pragma once

#include "platform/profile.h"
#include "settings/layoutsettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>

namespace settings {

// Both sections over `layout`: what cannot be read keeps a slot's barcode as it is and turns
// its fit rule off.
void readSlotOptions(const platform::Profile& profile, LayoutSettings& layout);
// Both sections, each when it is used or already there.
void writeSlotOptions(platform::Profile& profile, const LayoutSettings& layout);
// The trailer blocks after a snapshot's record: the fit rules' when a rule is on, then the
// barcodes' when a slot is no plain text slot; empty when neither.
QByteArray encodeSlotOptionsTrailer(const LayoutSettings& layout);
// `rest` begins with a trailer block: true when it is one of these two, put onto `layout`;
// false for another tag. Throws platform::Error for a block of theirs that is cut short or
// holds values no writer gives.
bool decodeSlotOptionsBlock(QByteArrayView rest, LayoutSettings& layout);

// --- barcodes ---

// The kind's name in files and on the command line ("text", "ean13", "ean8", "code128",
// "code39", "qr", "datamatrix"), and the kind of a name (any case).
QString barcodeKindName(BarcodeKind kind);
std::optional<BarcodeKind> barcodeKindFromName(const QString& name);

// True when some slot is drawn as a barcode.
bool usesBarcodes(const LayoutSettings& layout);

// Section carovekody over `layout`: one key per slot name, "KIND;X;HEIGHT;DIGITS" (X in
// 0.01 mm, height in 0.1 mm, digits 0 or 1). A key that cannot be read keeps the slot as it is.
void readBarcodes(const platform::Profile& profile, LayoutSettings& layout);
// Writes the section when a slot is a barcode or the section is already there, so a slot set
// back to text is kept as text; otherwise writes nothing.
void writeBarcodes(platform::Profile& profile, const LayoutSettings& layout);

// The snapshot trailer's block of the seven slots' options; empty when every slot has a text
// slot's defaults.
QByteArray encodeBarcodeTrailer(const LayoutSettings& layout);
// `rest` begins with a trailer block. False when it is not this block's tag; throws
// platform::Error when the tag is there but the block is cut short or holds values no writer
// gives. On success the options are put onto `layout`.
bool decodeBarcodeTrailer(QByteArrayView rest, LayoutSettings& layout);

// --- fit rules ---

using FitRules = std::array<FitRule, SlotCount>;

FitRules fitRulesOf(const LayoutSettings& layout);
void putFitRules(LayoutSettings& layout, const FitRules& rules);
// Whether any slot fits its text.
bool anyFitRule(const FitRules& rules);

// The rule's words in dravelin.ini ("vypnuto", "zmensit", "zalomit") and on the command line
// ("off", "shrink", "wrap"); either word of a rule, in any case, is that rule.
QString fitModeName(FitRule::Mode mode);
std::optional<FitRule::Mode> fitModeFromName(const QString& name);

// Section prizpusobeni: one key per slot name, "mode;minimum in 0.1 pt;lines". A missing
// section turns every rule off; a missing or unreadable key turns that slot's rule off.
FitRules readFitRules(const platform::Profile& profile);
// Writes every slot, when a rule is on or the section is already there.
void writeFitRules(platform::Profile& profile, const FitRules& rules);

// The trailer block written after the snapshot record when a rule is on: a tag, a length and
// three numbers per slot. No rule on writes nothing.
QByteArray encodeFitTrailer(const FitRules& rules);
// `rest` starts a trailer block. Nothing when it is not this block's tag; throws
// platform::Error when it is but the block is cut short or holds a rule no writer gives.
std::optional<FitRules> decodeFitTrailer(QByteArrayView rest);

} // namespace settings
