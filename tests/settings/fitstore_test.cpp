// The fit rules in dravelin.ini and in the snapshot trailer: written only once used, read back
// equal, missing means off, and a damaged trailer block refuses the snapshot.
#include "platform/profile.h"
#include "settings/fitstore.h"
#include "settings/settingsfile.h"
#include "settings/snapshot.h"
#include "support/tempprogramdir.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using settings::FitRule;
using Mode = settings::FitRule::Mode;

// Two rules that differ in mode and in both numbers, so a round trip that lost or swapped any
// field would not compare equal; every other column keeps FitRule{}.
settings::FitRules someRules() {
    settings::FitRules r;
    r[settings::Nazev] = {Mode::Wrap, 55, 3};
    r[settings::Cena] = {Mode::Shrink, 80, 2};
    return r;
}

TEST(FitStore, IniSectionOnlyOnceUsedAndReadBack) {
    TempProgramDir dir;
    // CRLF endings and two unrelated sections make the byte-for-byte check below catch any
    // rewrite, added section or changed line ending caused by writing an empty rule set.
    const QByteArray before = "[setup]\r\nvlevo=12\r\n[columns]\r\njedna=80\r\n";
    dir.write("dravelin.ini", before);
    {
        platform::Profile p(dir.file("dravelin.ini"));
        settings::writeFitRules(p, settings::FitRules{});
        p.save();
    }
    EXPECT_EQ(dir.read("dravelin.ini"), before);
    EXPECT_EQ(settings::readFitRules(platform::Profile(dir.file("dravelin.ini"))),
              settings::FitRules{});

    {
        platform::Profile p(dir.file("dravelin.ini"));
        settings::writeFitRules(p, someRules());
        p.save();
    }
    // The Wrap rule of Nazev with 55 and 3 is stored under the key nazev as zalomit;55;3, its
    // fields split by semicolons.
    EXPECT_TRUE(dir.read("dravelin.ini").contains("nazev=zalomit;55;3"));
    EXPECT_EQ(settings::readFitRules(platform::Profile(dir.file("dravelin.ini"))), someRules());
    // Once there, the section follows the rules back to off rather than keep old ones.
    {
        // Writing the empty set into a file that now holds the section must change what is stored,
        // so that nothing reads back as on.
        platform::Profile p(dir.file("dravelin.ini"));
        settings::writeFitRules(p, settings::FitRules{});
        p.save();
    }
    EXPECT_EQ(settings::readFitRules(platform::Profile(dir.file("dravelin.ini"))),
              settings::FitRules{});
}

TEST(FitStore, HandWrittenValues) {
    TempProgramDir dir;
    // An upper-case section name and mode word still read, and each bad or missing field falls
    // back on its own default instead of voiding the whole rule.
    dir.write("dravelin.ini", "[PRIZPUSOBENI]\nkods=ZMENSIT\nkod=zalomit;x;4\nnazev=oriznout;50;2\n"
                              "cena=zmensit;0;2\ntext1=zalomit;70;0\ntext2=wrap;1;99\n"
                              "text3=Shrink;10241;100\n");
    const auto r = settings::readFitRules(platform::Profile(dir.file("dravelin.ini")));
    EXPECT_EQ(r[settings::Kods], (FitRule{Mode::Shrink, 60, 2})); // defaults for what is missing
    EXPECT_EQ(r[settings::Kod], (FitRule{Mode::Wrap, 60, 4}));    // a minimum that is no number
    EXPECT_EQ(r[settings::Nazev], FitRule{});                     // no such rule: off
    EXPECT_EQ(r[settings::Cena], (FitRule{Mode::Shrink, 60, 2})); // a minimum of 0 pt
    EXPECT_EQ(r[settings::Text1], (FitRule{Mode::Wrap, 70, 2}));  // 0 lines
    // The command line's words, and the limits it takes: 0.1 pt and 99 lines, not 1024.1 pt or
    // 100 lines.
    EXPECT_EQ(r[settings::Text2], (FitRule{Mode::Wrap, 1, 99}));
    // Both 10241 and 100 lie past their limits, so each is replaced by its default, 60 and 2,
    // while the mode Shrink is kept.
    EXPECT_EQ(r[settings::Text3], (FitRule{Mode::Shrink, 60, 2}));
}

class FitSnapshot : public ::testing::Test {
  protected:
    TempProgramDir dir;
};

TEST_F(FitSnapshot, TrailerOnlyWhenARuleIsOnAndBesideTheSheet) {
    settings::LayoutSettings s;
    const QString file = dir.file("a.nas");
    // With no rule on, the file is the bare record of exactly kSnapshotSize bytes; turning a rule
    // on appends a trailer.
    settings::saveSnapshotFile(s, file);
    EXPECT_EQ(dir.read("a.nas").size(), settings::kSnapshotSize);

    settings::putFitRules(s, someRules());
    settings::saveSnapshotFile(s, file);
    EXPECT_GT(dir.read("a.nas").size(), settings::kSnapshotSize);
    // Loading against an empty current layout shows that the rules come from the file's trailer,
    // not from the layout passed in.
    EXPECT_EQ(settings::loadSnapshotFile(file, settings::LayoutSettings{}), s);

    // With a sheet on too, both blocks come back.
    s.sheet.on = true;
    // Width equal to pitch in both directions makes the 3 × 7 labels touch, so the fit trailer
    // must come back beside the sheet's trailer.
    s.sheet.columns = 3;
    s.sheet.rows = 7;
    s.sheet.width = s.sheet.pitchX = 700;
    s.sheet.height = s.sheet.pitchY = 380;
    settings::saveSnapshotFile(s, file);
    EXPECT_EQ(settings::loadSnapshotFile(file, settings::LayoutSettings{}), s);
}

TEST_F(FitSnapshot, OldSnapshotTurnsEveryRuleOff) {
    dir.write("old.nas", settings::encodeSnapshot(settings::LayoutSettings{}));
    settings::LayoutSettings current;
    settings::putFitRules(current, someRules());
    // The record alone carries no fit trailer, and the rules set on current must not survive the
    // load.
    const auto loaded = settings::loadSnapshotFile(dir.file("old.nas"), current);
    EXPECT_EQ(settings::fitRulesOf(loaded), settings::FitRules{});
}

TEST_F(FitSnapshot, DamagedBlockRefusesTheSnapshot) {
    const QByteArray good = settings::encodeFitTrailer(someRules());
    // Returns a copy of the good trailer with one 32-bit field overwritten in little-endian at
    // byte offset at; the case names place the length at 8 and the mode, minimum and lines at 12,
    // 16 and 20.
    auto withInt = [&](int at, std::uint32_t v) {
        QByteArray b = good;
        qToLittleEndian<std::uint32_t>(v, b.data() + at);
        return b;
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"cut short in its fields", good.left(good.size() - 1)},
        {"cut short in its length", good.left(10)},
        {"a mode no writer gives", withInt(12, 3)},
        {"a minimum of 0", withInt(16, 0)},
        {"no lines", withInt(20, 0)},
        {"a length of 2^31-1", withInt(8, 0x7FFFFFFFu)},
        {"a negative length", withInt(8, 0x80000000u)},
    };
    // The bare record, to which each damaged trailer is appended in turn.
    const QByteArray record = settings::encodeSnapshot(settings::LayoutSettings{});
    for (const auto& c : cases) {
        dir.write("c.nas", record + c.bytes);
        try {
            settings::loadSnapshotFile(dir.file("c.nas"), settings::LayoutSettings{});
            // ADD_FAILURE rather than FAIL, so a case that loads still lets the loop try the
            // remaining cases.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const settings::SnapshotError& e) {
            EXPECT_EQ(e.fault(), settings::SnapshotError::Fault::DamagedTrailer) << c.what;
        }
    }
}

} // namespace
