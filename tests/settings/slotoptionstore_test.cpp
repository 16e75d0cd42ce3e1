// The slots' options, barcodes and fit rules, in dravelin.ini and in a snapshot's trailer:
// written only once used, read back equal, missing means a plain text slot, and a damaged
// block refuses the snapshot. The behaviours both kinds share are one table over the kind.
#include "platform/profile.h"
#include "settings/slotoptionstore.h"
#include "settings/snapshot.h"
#include "support/tempprogramdir.h"

#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace settings {
namespace {

using Mode = FitRule::Mode;

struct OptionKind {
    const char* name;
    // Puts options of this kind on two slots.
    std::function<void(LayoutSettings&)> use;
    // A line of its section once used.
    const char* iniLine;
    // Its trailer block alone, of a layout that uses it.
    std::function<QByteArray(const LayoutSettings&)> block;
};

const OptionKind kKinds[] = {
    {"barcodes",
     [](LayoutSettings& s) {
         s.lines[Kods].barcode = {BarcodeKind::Ean13, 40, 123, false};
         s.lines[Text3].barcode = {BarcodeKind::Qr, 25, 150, true};
     },
     "[carovekody]\r\nkods=ean13;40;123;0\r\n", encodeBarcodeTrailer},
    {"fit rules",
     [](LayoutSettings& s) {
         s.lines[Nazev].fit = {Mode::Wrap, 55, 3};
         s.lines[Cena].fit = {Mode::Shrink, 80, 2};
     },
     "nazev=zalomit;55;3", [](const LayoutSettings& s) { return encodeFitTrailer(fitRulesOf(s)); }},
};

LayoutSettings usedBy(const OptionKind& k) {
    LayoutSettings s;
    k.use(s);
    return s;
}

TEST(SlotOptionStore, EachKindIsInTheIniOnlyOnceUsedAndFollowsTheSlotsBack) {
    for (const OptionKind& k : kKinds) {
        SCOPED_TRACE(k.name);
        TempProgramDir dir;
        const QByteArray before = "[setup]\r\nvlevo=12\r\n[columns]\r\njedna=80\r\n";
        dir.write("dravelin.ini", before);
        const auto write = [&](const LayoutSettings& s) {
            platform::Profile p(dir.file("dravelin.ini"));
            writeSlotOptions(p, s);
            p.save();
        };
        const auto read = [&](LayoutSettings s) {
            readSlotOptions(platform::Profile(dir.file("dravelin.ini")), s);
            return s;
        };
        write(LayoutSettings{});
        EXPECT_EQ(dir.read("dravelin.ini"), before);

        write(usedBy(k));
        EXPECT_TRUE(dir.read("dravelin.ini").contains(k.iniLine))
            << dir.read("dravelin.ini").data();
        EXPECT_EQ(read(LayoutSettings{}), usedBy(k));
        // Once there, the section follows the slots back to plain text rather than keep them.
        write(LayoutSettings{});
        EXPECT_EQ(read(usedBy(k)), LayoutSettings{});
    }
}

TEST(SlotOptionStore, EachKindRidesAfterTheSnapshotRecordOnlyWhenUsedAndBesideTheSheet) {
    for (const OptionKind& k : kKinds) {
        SCOPED_TRACE(k.name);
        TempProgramDir dir;
        const QString file = dir.file("a.nas");
        saveSnapshotFile(LayoutSettings{}, file);
        EXPECT_EQ(dir.read("a.nas").size(), kSnapshotSize);
        // A snapshot without a trailer turns every slot back to plain text.
        EXPECT_EQ(loadSnapshotFile(file, usedBy(k)), LayoutSettings{});

        LayoutSettings s = usedBy(k);
        saveSnapshotFile(s, file);
        EXPECT_EQ(dir.read("a.nas").size(), kSnapshotSize + k.block(s).size());
        EXPECT_EQ(loadSnapshotFile(file, LayoutSettings{}), s);

        s.sheet.on = true;
        s.sheet.columns = 3;
        s.sheet.rows = 7;
        s.sheet.width = s.sheet.pitchX = 700;
        s.sheet.height = s.sheet.pitchY = 380;
        saveSnapshotFile(s, file);
        EXPECT_EQ(loadSnapshotFile(file, LayoutSettings{}), s);
    }
}

TEST(SlotOptionStore, ADamagedBlockOfEitherKindRefusesTheSnapshot) {
    // Each block: an 8-byte tag, a 32-bit length, then each slot's numbers from byte 12.
    const auto withInt = [](QByteArray b, int at, std::uint32_t v) {
        qToLittleEndian<std::uint32_t>(v, b.data() + at);
        return b;
    };
    const QByteArray codes = kKinds[0].block(usedBy(kKinds[0]));
    const QByteArray fits = kKinds[1].block(usedBy(kKinds[1]));
    const struct {
        const char* what;
        QByteArray block;
        const char* said;
    } cases[] = {
        {"barcodes cut short", codes.left(codes.size() - 1), "damaged barcode trailer"},
        {"barcodes: only the tag", codes.left(8), "damaged barcode trailer"},
        {"an unknown barcode kind", withInt(codes, 12, 9), "damaged barcode trailer"},
        {"no module width", withInt(codes, 16, 0), "damaged barcode trailer"},
        {"digits neither 0 nor 1", withInt(codes, 24, 2), "damaged barcode trailer"},
        {"fit rules cut short in their fields", fits.left(fits.size() - 1), "damaged fit trailer"},
        {"fit rules cut short in their length", fits.left(10), "damaged fit trailer"},
        {"a fit mode no writer gives", withInt(fits, 12, 3), "damaged fit trailer"},
        {"a smallest size of 0", withInt(fits, 16, 0), "damaged fit trailer"},
        {"no lines", withInt(fits, 20, 0), "damaged fit trailer"},
        {"a length of 2^31-1", withInt(fits, 8, 0x7FFFFFFFu), "damaged fit trailer"},
        {"a negative length", withInt(fits, 8, 0x80000000u), "damaged fit trailer"},
    };
    TempProgramDir dir;
    const QByteArray record = encodeSnapshot(LayoutSettings{});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("c.nas", record + c.block);
        try {
            loadSnapshotFile(dir.file("c.nas"), LayoutSettings{});
            ADD_FAILURE() << "loaded";
        } catch (const SnapshotError& e) {
            EXPECT_EQ(e.fault(), SnapshotError::Fault::DamagedTrailer);
            EXPECT_EQ(e.text(), c.said);
        }
    }
}

TEST(SlotOptionStore, HandWrittenBarcodeValuesThatCannotBeReadKeepTheSlot) {
    TempProgramDir dir;
    dir.write("dravelin.ini", "[carovekody]\nkods=ean14;33;150;1\nkod=qr;x;150;1\n"
                              "nazev=code39;33;150\ncena=code128;0;150;1\ntext1=EAN8; 50 ;200;0\n");
    LayoutSettings s;
    readBarcodes(platform::Profile(dir.file("dravelin.ini")), s);
    LayoutSettings expected;
    expected.lines[Text1].barcode = {BarcodeKind::Ean8, 50, 200, false};
    EXPECT_EQ(s, expected);
}

TEST(SlotOptionStore, HandWrittenFitRulesTakeTheCommandLinesWordsAndLimits) {
    TempProgramDir dir;
    dir.write("dravelin.ini", "[PRIZPUSOBENI]\nkods=ZMENSIT\nkod=zalomit;x;4\nnazev=oriznout;50;2\n"
                              "cena=zmensit;0;2\ntext1=zalomit;70;0\ntext2=wrap;1;99\n"
                              "text3=Shrink;10241;100\n");
    const auto r = readFitRules(platform::Profile(dir.file("dravelin.ini")));
    EXPECT_EQ(r[Kods], (FitRule{Mode::Shrink, 60, 2})); // defaults for what is missing
    EXPECT_EQ(r[Kod], (FitRule{Mode::Wrap, 60, 4}));    // a minimum that is no number
    EXPECT_EQ(r[Nazev], FitRule{});                     // no such rule: off
    EXPECT_EQ(r[Cena], (FitRule{Mode::Shrink, 60, 2})); // a minimum of 0 pt
    EXPECT_EQ(r[Text1], (FitRule{Mode::Wrap, 70, 2}));  // 0 lines
    // The command line's words, and the limits it takes: 0.1 pt and 99 lines, not 1024.1 pt or
    // 100 lines.
    EXPECT_EQ(r[Text2], (FitRule{Mode::Wrap, 1, 99}));
    EXPECT_EQ(r[Text3], (FitRule{Mode::Shrink, 60, 2}));
}

} // namespace
} // namespace settings
