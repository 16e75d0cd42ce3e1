/*
 * Copies the slots' fonts between a layout and a SlotFonts array, and reads or writes the font
 * file as one fixed-size record per slot in slot order. readFontFile starts from the fonts it is
 * given, and decodeFontRecord writes into each slot's copy.
 */
#include "settings/fontfile.h"

#include "platform/fileerror.h"
#include "platform/wholefile.h"
#include "settings/fontrecord.h"

namespace settings {

SlotFonts slotFonts(const LayoutSettings& layout) {
    SlotFonts fonts;
    for (int i = 0; i < SlotCount; ++i) {
        fonts[size_t(i)] = layout.lines[size_t(i)].font;
    }
    return fonts;
}

void putSlotFonts(LayoutSettings& layout, const SlotFonts& fonts) {
    for (int i = 0; i < SlotCount; ++i) {
        layout.lines[size_t(i)].font = fonts[size_t(i)];
    }
}

SlotFonts readFontFile(const QString& path, const SlotFonts& current) {
    const QByteArray bytes = platform::readRecordFile(path, kFontFileSize);
    SlotFonts fonts = current;
    for (int i = 0; i < SlotCount; ++i) {
        // Slot i's record starts at i * kFontRecordSize; slot 2's, for example, starts at 2 *
        // kFontRecordSize.
        decodeFontRecord(QByteArrayView(bytes).sliced(i * kFontRecordSize, kFontRecordSize),
                         fonts[size_t(i)]);
    }
    return fonts;
}

void writeFontFile(const QString& path, const SlotFonts& fonts) {
    QByteArray bytes;
    bytes.reserve(kFontFileSize);
    for (const FontDescription& f : fonts) {
        bytes += encodeFontRecord(f);
    }
    // The file is written through writeFileAtomic.
    platform::writeFileAtomic(path, bytes);
}

} // namespace settings
