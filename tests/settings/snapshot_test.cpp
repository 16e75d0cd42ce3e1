/*
 * Tests the layout snapshot: a fixed 1968-byte little-endian record of the page fields, each
 * slot's top and left, its 268-byte font record and its on switch. Each test gets a fresh
 * temporary program directory from the fixture, whose set-up clears the prompt history and whose
 * tear-down expects no shown message, so every failure must arrive as a thrown SnapshotError or
 * FileError. Loading also takes the current settings, which supply a face the record leaves empty.
 * Helpers build a sample, read little-endian integers at an offset and reduce a load to its fault.
 */
#include "platform/fileerror.h"
#include "platform/profile.h"
#include "settings/fontfile.h"
#include "settings/fontrecord.h"
#include "settings/settingsfile.h"
#include "settings/sheetstore.h"
#include "settings/snapshot.h"

#include "platform/prompts.h"
#include "support/extremesettings.h"
#include "support/fifoguard.h"
#include "support/filesizelimit.h"
#include "support/tempprogramdir.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

using settings::LayoutSettings;
using Fault = settings::SnapshotError::Fault;

namespace {

// Every value differs from its default and from the others.
LayoutSettings sample() {
    LayoutSettings s;
    s.vlevo = 11;
    s.nahore = -12;
    s.sloupce = 3;
    s.vyskabunky = 27;
    s.bordercolor = 0x123456;
    s.pozadi = -16777201;
    s.specznak = "#";
    for (int i = 0; i < settings::SlotCount; ++i) {
        settings::SlotSettings& line = s.lines[size_t(i)];
        line.top = 100 + i;
        // Slots 0, 3 and 6 get a negative left (slot 0 gives -2, slot 3 gives -5) and the rest
        // five times the index, so signed values are read back too.
        line.left = i % 3 == 0 ? -(i + 2) : 5 * i;
        line.on = i % 2 == 0;
        line.font.face = QString("Písmo %1 ž").arg(i);
        line.font.height = -10 - i;
        // The style keeps only four bits: slot 1 gives 4, while slot 5 gives 16 & 15 = 0.
        line.font.style = std::uint8_t((3 * i + 1) & 15);
        line.font.colour = 0x010203 * (i + 1);
    }
    return s;
}

// The caller must keep at + 4 within the array; the four bytes are read as a signed value.
std::int32_t intAt(const QByteArray& b, int at) {
    return qFromLittleEndian<std::int32_t>(b.constData() + at);
}

// The fault loading the file throws; nothing when it loads.
std::optional<Fault> loadFault(const QString& path, const LayoutSettings& current = {}) {
    // Only SnapshotError is caught; any other exception leaves the test.
    try {
        settings::loadSnapshotFile(path, current);
        return std::nullopt;
    } catch (const settings::SnapshotError& e) {
        return e.fault();
    }
}

class SnapshotTest : public ::testing::Test {
  protected:
    void SetUp() override { prompts::clearHistory(); }
    // The core reports by throwing; it never shows a box itself.
    void TearDown() override { EXPECT_TRUE(prompts::shownMessages().empty()); }

    TempProgramDir dir;
};

} // namespace

// Seven slots fill the arrays end to end: 28 + 4*7 = 56, 56 + 4*7 = 84, 84 + 268*7 = 1960, and
// 1960 + 7 switch bytes = 1967.
TEST_F(SnapshotTest, RecordHoldsEveryFieldAtItsOffset) {
    const LayoutSettings s = sample();
    const QByteArray r = settings::encodeSnapshot(s);
    ASSERT_EQ(r.size(), 1968);
    EXPECT_EQ(intAt(r, 0), 11);
    EXPECT_EQ(intAt(r, 4), -12);
    EXPECT_EQ(intAt(r, 8), 3);
    EXPECT_EQ(r[12], '#');
    EXPECT_EQ(intAt(r, 16), 0x123456);
    EXPECT_EQ(intAt(r, 20), -16777201);
    EXPECT_EQ(intAt(r, 24), 27);
    for (int i = 0; i < settings::SlotCount; ++i) {
        const settings::SlotSettings& line = s.lines[size_t(i)];
        EXPECT_EQ(intAt(r, 28 + 4 * i), line.top) << i;
        EXPECT_EQ(intAt(r, 56 + 4 * i), line.left) << i;
        EXPECT_EQ(r.mid(84 + 268 * i, 268), settings::encodeFontRecord(line.font)) << i;
        EXPECT_EQ(r[1960 + i], line.on ? 1 : 0) << i;
    }
    // The byte after the last switch is always written as zero.
    EXPECT_EQ(r[1967], 0);
}

TEST_F(SnapshotTest, SaveThenLoadRestoresEverySetting) {
    struct Case {
        QString specznak, loaded;
    } cases[] = {{"#", "#"}, {"#ab", "#"}, {"Ž", "Ž"}, {"", ""}};
    for (const Case& c : cases) {
        LayoutSettings saved = sample();
        saved.specznak = c.specznak;
        settings::saveSnapshotFile(saved, dir.file("snap"));
        EXPECT_EQ(dir.read("snap").size(), 1968);

        const LayoutSettings loaded =
            settings::loadSnapshotFile(dir.file("snap"), LayoutSettings{});
        LayoutSettings expected = saved;
        expected.specznak = c.loaded;
        EXPECT_EQ(loaded, expected) << c.specznak.toStdString();
    }
}

// A save truncates a longer file rather than leave its tail behind.
TEST_F(SnapshotTest, SaveReplacesLongerFileWithExactly1968Bytes) {
    dir.write("snap", QByteArray(5000, '\x7f'));
    settings::saveSnapshotFile(sample(), dir.file("snap"));
    EXPECT_EQ(dir.read("snap"), settings::encodeSnapshot(sample()));
}

TEST_F(SnapshotTest, FailedSaveThrowsAndKeepsPreviousFile) {
    const QByteArray previous(5000, 'p');
    dir.write("snap", previous);

    // A file-size limit below the record makes the write itself fail, even for root.
    bool failed = false;
    // The 1000-byte limit is below the 1968-byte record, so the write must fail partway.
    ASSERT_TRUE(withFileSizeLimit(1000, [&] {
        try {
            settings::saveSnapshotFile(sample(), dir.file("snap"));
        } catch (const platform::FileError&) {
            failed = true;
        }
    }));

    EXPECT_TRUE(failed);
    // A failed save leaves the earlier file byte for byte as it was.
    EXPECT_EQ(dir.read("snap"), previous);

    // A folder that does not exist fails as a FileError too, not as a SnapshotError.
    EXPECT_THROW(settings::saveSnapshotFile(sample(), dir.file("no/such/folder/snap")),
                 platform::FileError);
}

// Bytes after the record change nothing in the loaded settings.
TEST_F(SnapshotTest, LoadTakesFirst1968BytesOfAnyLongEnoughFile) {
    const QByteArray record = settings::encodeSnapshot(sample());
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"1968 bytes", record},
        {"5000 bytes", record + QByteArray(5000 - 1968, '\xff')},
    };
    for (const Case& c : cases) {
        dir.write("snap", c.bytes);
        EXPECT_EQ(settings::loadSnapshotFile(dir.file("snap"), LayoutSettings{}), sample())
            << c.name;
    }
}

// One byte short is Fault::Short; a missing file and a directory are both Fault::Unreadable.
TEST_F(SnapshotTest, FailedLoadThrowsItsFault) {
    dir.write("short", settings::encodeSnapshot(sample()).left(1967));
    EXPECT_EQ(loadFault(dir.file("short")), Fault::Short);
    EXPECT_EQ(loadFault(dir.file("missing")), Fault::Unreadable);
    EXPECT_EQ(loadFault(dir.path()), Fault::Unreadable);
}

TEST_F(SnapshotTest, EmptyFaceNameKeepsTheFaceAndTheRestOfTheFont) {
    QByteArray record = settings::encodeSnapshot(sample());
    // 1960 + Nazev's index 2 is its switch byte.
    record[1962] = 0;             // nazev off
    // Nazev's font record starts at 84 + 268*2 = 620, and the name length sits 8 bytes in.
    record[84 + 268 * 2 + 8] = 0; // nazev font: name length 0
    dir.write("snap", record);

    LayoutSettings current;
    current.lines[settings::Nazev].font.face = "Kept Face";
    const LayoutSettings loaded = settings::loadSnapshotFile(dir.file("snap"), current);
    // The sample turns on the even slots, Kods among them, so the untouched switches still load as
    // written.
    EXPECT_TRUE(loaded.lines[settings::Kods].on);
    EXPECT_FALSE(loaded.lines[settings::Nazev].on);

    const settings::FontDescription& font = loaded.lines[settings::Nazev].font;
    const settings::FontDescription written = sample().lines[settings::Nazev].font;
    EXPECT_EQ(font.face, "Kept Face");
    EXPECT_EQ(font.height, written.height);
    EXPECT_EQ(font.style, written.style);
    EXPECT_EQ(font.colour, written.colour);
    EXPECT_EQ(loaded.lines[settings::Cena].font, sample().lines[settings::Cena].font);
}

TEST_F(SnapshotTest, ExtremeButValidSettingsRoundTrip) {
    LayoutSettings s = sample();
    s.vlevo = std::numeric_limits<std::int32_t>::min();
    s.nahore = std::numeric_limits<std::int32_t>::max();
    s.sloupce = 0;
    s.vyskabunky = -5;
    s.bordercolor = 0xFFFFFF;
    // Sets every extreme the record takes: the lowest and highest 32-bit values, a zero and a
    // negative count, and the largest colour.
    s.pozadi = std::int32_t(0xFF00001Eu); // the last system colour
    const std::int32_t heights[] = {-683, 683, 0, -1, 1, -11, 100};
    for (int i = 0; i < settings::SlotCount; ++i) {
        settings::SlotSettings& line = s.lines[size_t(i)];
        line.top = i % 2 ? std::numeric_limits<std::int32_t>::max() : -1000000;
        line.left = i % 2 ? std::numeric_limits<std::int32_t>::min() : 0;
        line.font.height = heights[i];
        line.font.style = 15;
        // Faces are cut to 31 characters, the longest a font record keeps; the 40-character case
        // below loads 31 of them.
        line.font.face = QString("Žluťoučký kůň %1 úpěl ďábelské ódy").arg(i).left(31);
        line.font.colour = i % 2 ? 0 : platform::kWindowTextColour;
    }
    ASSERT_EQ(s.lines[0].font.face.size(), 31);
    settings::saveSnapshotFile(s, dir.file("snap"));
    EXPECT_EQ(settings::loadSnapshotFile(dir.file("snap"), LayoutSettings{}), s);

    // A record of zeros is what an all-zero setup saves: it loads too.
    dir.write("zeros", QByteArray(1968, '\0'));
    // A record of all zero bytes must load without a fault.
    EXPECT_EQ(loadFault(dir.file("zeros")), std::nullopt);
}

// The settings a start-up reads from the most extreme dravelin.ini and font the readers take
// are saved and loaded back unchanged, sheet trailer included.
TEST_F(SnapshotTest, AnythingTheSettingsAndFontFilesHoldRoundTrips) {
    dir.write("dravelin.ini", test::extremeIni());
    dir.write("font", test::extremeFontFile());
    const platform::Profile ini(dir.file("dravelin.ini"));
    LayoutSettings s = settings::readSetup(ini, LayoutSettings{});
    s.sheet = settings::readArch(ini, s.sheet);
    settings::SlotFonts fonts;
    fonts = settings::readFontFile(dir.file("font"), fonts);
    for (int i = 0; i < settings::SlotCount; ++i) {
        s.lines[size_t(i)].font = fonts[size_t(i)];
    }
    // These checks show the extreme files were really read, so the round trip below covers their
    // values.
    ASSERT_EQ(s.bordercolor, -1);
    ASSERT_EQ(s.lines[settings::Kods].font.height, -800);
    ASSERT_TRUE(s.sheet.on);

    settings::saveSnapshotFile(s, dir.file("snap"));
    // The sample is passed as the current settings, so any field taken from them instead of the
    // file would fail.
    EXPECT_EQ(settings::loadSnapshotFile(dir.file("snap"), sample()), s);
}

// A record the program would not write itself still loads by the reading rules, and its font
// records read exactly as the font file reads the same 1876 bytes.
TEST_F(SnapshotTest, AnyRecordLoadsByTheReadingRulesAsTheFontFileReadsIt) {
    const QByteArray good = settings::encodeSnapshot(sample());
    // Cena is slot 3, so its font record starts at 84 + 268*3 = 888.
    const int cena = 84 + 268 * settings::Cena;
    struct Case {
        const char* name;
        int at;
        QByteArray bytes;
        int slot;           // the slot whose switch or font the case is about
        bool on;            // that slot's switch after loading
        std::uint8_t style; // its font's style
        const char* face;   // its font's face
    } cases[] = {
        {"a switch byte of 2", 1961, "\x02", settings::Kod, true, 4, "Písmo 1 ž"},
        {"a switch byte of 0xff", 1965, "\xff", settings::Text2, true, 0, "Písmo 5 ž"},
        {"a switch byte of 0", 1964, QByteArray(1, '\0'), settings::Text1, false, 13, "Písmo 4 ž"},
        {"style bits 4 to 7 with bold", cena, "\xf1", settings::Cena, false, 1, "Písmo 3 ž"},
        {"a 40-character face name", cena + 8, "\x28" + QByteArray(40, 'A'), settings::Cena, false,
         10, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    };
    for (const Case& c : cases) {
        QByteArray record = good;
        record.replace(c.at, c.bytes.size(), c.bytes);
        dir.write("snap", record);
        LayoutSettings loaded;
        ASSERT_NO_THROW(loaded = settings::loadSnapshotFile(dir.file("snap"), sample())) << c.name;
        const settings::SlotSettings& line = loaded.lines[size_t(c.slot)];
        EXPECT_EQ(line.on, c.on) << c.name;
        EXPECT_EQ(line.font.style, c.style) << c.name;
        EXPECT_EQ(line.font.face, QString::fromUtf8(c.face)) << c.name;

        // The 1876 bytes from offset 84 are the seven font records, read as a font file with the
        // sample's fonts as the fallback.
        dir.write("font", record.mid(84, 1876));
        const settings::SlotFonts fonts =
            settings::readFontFile(dir.file("font"), settings::slotFonts(sample()));
        for (int i = 0; i < settings::SlotCount; ++i) {
            EXPECT_EQ(fonts[size_t(i)], loaded.lines[size_t(i)].font) << c.name << ", slot " << i;
        }
    }
}

TEST_F(SnapshotTest, AFifoOrDeviceIsRefusedAtOnce) {
    std::optional<Fault> fault;
    // Loading from a FIFO must return at once with Fault::Unreadable rather than wait for a
    // writer.
    EXPECT_FALSE(readBlockedOnFifo(dir.file("fifo"), [&] { fault = loadFault(dir.file("fifo")); }));
    EXPECT_EQ(fault, Fault::Unreadable);
    // A device such as /dev/zero is refused in the same way.
    EXPECT_EQ(loadFault("/dev/zero"), Fault::Unreadable);
}
