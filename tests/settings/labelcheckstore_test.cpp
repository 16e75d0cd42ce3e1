// The switch "kontrola štítků" in dravelin.ini: a file that never had it is written back byte
// for byte, once on it stays as a section that follows the switch, and hand-written values read
// as numbers.
#include "platform/profile.h"
#include "settings/labelcheckstore.h"
#include "support/tempprogramdir.h"

#include <gtest/gtest.h>

namespace {

void write(const TempProgramDir& dir, bool on) {
    platform::Profile p(dir.file("dravelin.ini"));
    settings::writeLabelCheck(p, on);
    p.save();
}

bool read(const TempProgramDir& dir) {
    return settings::readLabelCheck(platform::Profile(dir.file("dravelin.ini")));
}

TEST(LabelCheckStore, WrittenOnlyOnceOnAndReadBack) {
    TempProgramDir dir;
    const QByteArray before = "[setup]\r\nvlevo=12\r\n[carovekody]\r\nkods=text;33;150;1\r\n";
    dir.write("dravelin.ini", before);
    write(dir, false);
    EXPECT_EQ(dir.read("dravelin.ini"), before);
    EXPECT_FALSE(read(dir));

    write(dir, true);
    EXPECT_TRUE(dir.read("dravelin.ini").startsWith(before));
    EXPECT_TRUE(dir.read("dravelin.ini").contains("[kontrola]\r\nstitky=1"));
    EXPECT_TRUE(read(dir));
    write(dir, false);
    EXPECT_TRUE(dir.read("dravelin.ini").contains("stitky=0"));
    EXPECT_FALSE(read(dir));
}

TEST(LabelCheckStore, HandWrittenValues) {
    const struct {
        const char* text;
        bool on;
    } cases[] = {
        {"[KONTROLA]\nStitky=1\n", true},
        {"[kontrola]\nstitky= 2\n", true},
        {"[kontrola]\nstitky=$1\n", true},
        {"[kontrola]\nstitky=0\n", false},
        {"[kontrola]\nstitky=ano\n", false},
        {"[kontrola]\nstitky=\n", false},
        {"[kontrola]\n", false},
    };
    for (const auto& c : cases) {
        TempProgramDir dir;
        dir.write("dravelin.ini", c.text);
        EXPECT_EQ(read(dir), c.on) << c.text;
    }
}

} // namespace
