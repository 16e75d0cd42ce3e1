// Label rolls and printer profiles as the settings keep them: the roll's limits, [arch] and the
// snapshot trailer for a roll (and nothing new for a sheet), roll entries of the catalogue and of
// template files, and section profily.
#include "settings/printerprofile.h"
#include "settings/sheet.h"
#include "settings/sheetcatalogue.h"
#include "settings/sheetstore.h"
#include "settings/snapshot.h"
#include "settings/trailerblock.h"

#include "platform/error.h"
#include "platform/profile.h"
#include "support/sheets.h"
#include "support/tempprogramdir.h"

#include <gtest/gtest.h>

using settings::Sheet;
using settings::SheetPaper;

TEST(Roll, OneLabelPerPageThePageTheLabel) {
    const Sheet roll = settings::rollSheet(620, 290);
    EXPECT_TRUE(roll.on);
    EXPECT_TRUE(roll.isRoll());
    EXPECT_EQ(roll.labelsPerSheet(), 1);
    EXPECT_EQ(roll.labelLeft(0), 0);
    EXPECT_EQ(roll.labelTop(0), 0);
    EXPECT_EQ(settings::pageOf(roll).width, 620);
    EXPECT_EQ(settings::pageOf(roll).length, 290);
    EXPECT_FALSE(settings::sheetProblem(roll));
    // A sheet's page stays its paper.
    EXPECT_EQ(settings::pageOf(test::sheet3651()).length, 2970);
}

TEST(Roll, SizesFrom5MmTo1MEitherWay) {
    const struct {
        int width, height;
        bool fits;
    } cases[] = {
        {50, 50, true},      {10000, 10000, true}, {49, 290, false}, {620, 49, false},
        {10001, 290, false}, {620, 10001, false},  {620, 0, false},  {-620, 290, false},
    };
    for (const auto& c : cases) {
        const Sheet roll = settings::rollSheet(c.width, c.height);
        const auto czech = settings::sheetProblem(roll);
        const auto english = settings::sheetProblem(roll, settings::Wording::English);
        EXPECT_EQ(!czech, c.fits) << c.width << "x" << c.height;
        if (!c.fits) {
            EXPECT_TRUE(czech->contains(QStringLiteral("od 5 mm do 1 m"))) << czech->toStdString();
            EXPECT_TRUE(english->contains(QStringLiteral("from 5 mm to 1 m")))
                << english->toStdString();
        }
    }
    // A grid or margins are no roll's.
    Sheet grid = settings::rollSheet(620, 290);
    grid.columns = 2;
    EXPECT_TRUE(settings::sheetProblem(grid));
}

TEST(Roll, ArchKeepsTheRollAndItsTurnAndASheetGetsNoNewKey) {
    TempProgramDir dir;
    const QString path = dir.file("dravelin.ini");
    {
        platform::Profile ini(path);
        settings::writeArch(ini, settings::rollSheet(380, 900, true));
        ini.save();
    }
    const QByteArray text = dir.read("dravelin.ini");
    EXPECT_TRUE(text.contains("papir=Roll"));
    EXPECT_TRUE(text.contains("natoceno=1"));
    EXPECT_EQ(settings::readArch(platform::Profile(path), Sheet{}),
              settings::rollSheet(380, 900, true));

    // A sheet written over a file that never held a roll finds no roll key.
    TempProgramDir other;
    {
        platform::Profile ini(other.file("dravelin.ini"));
        settings::writeArch(ini, test::sheet3651());
        ini.save();
    }
    EXPECT_FALSE(other.read("dravelin.ini").contains("natoceno"));

    // A roll's grid comes from its size, whatever the file says of margins or counts.
    dir.write("dravelin.ini", "[arch]\r\nzapnuto=1\r\npapir=Roll\r\nsirka=570\r\nvyska=320\r\n"
                              "vlevo=40\r\nsloupce=3\r\n");
    EXPECT_EQ(settings::readArch(platform::Profile(path), Sheet{}), settings::rollSheet(570, 320));
}

TEST(Roll, SnapshotKeepsTheRollInABlockOfItsOwn) {
    TempProgramDir dir;
    settings::LayoutSettings s;
    s.sheet = settings::rollSheet(620, 290, true);
    settings::saveSnapshotFile(s, dir.file("r.nas"));
    EXPECT_EQ(settings::loadSnapshotFile(dir.file("r.nas"), settings::LayoutSettings{}).sheet,
              s.sheet);

    // A reader that knows no rolls finds the label as a one-label A4 sheet, then a block it
    // skips.
    const QByteArray trailer = settings::encodeSheetTrailer(s.sheet);
    const auto asSheet = settings::decodeSheetTrailer(trailer);
    ASSERT_TRUE(asSheet);
    EXPECT_EQ(asSheet->paper, SheetPaper::A4);
    EXPECT_EQ(asSheet->width, 620);
    EXPECT_EQ(asSheet->labelsPerSheet(), 1);

    // A sheet's trailer is what it was: one block.
    const QByteArray sheetTrailer = settings::encodeSheetTrailer(test::sheet3651());
    EXPECT_EQ(settings::trailerBlockSize(sheetTrailer), sheetTrailer.size());

    // A roll block whose turn is neither 0 nor 1 is damaged.
    const qsizetype rollAt = settings::trailerBlockSize(trailer);
    QByteArray damaged = trailer;
    damaged[rollAt + settings::kTrailerTagSize + 4] = 7;
    Sheet into = *asSheet;
    EXPECT_THROW(settings::decodeRollTrailer(QByteArrayView(damaged).sliced(rollAt), into),
                 platform::Error);
}

TEST(Roll, CatalogueRollsAndTemplatesOfSizeOther) {
    const auto dk = settings::findBuiltInSheet(QStringLiteral("DK-11209"));
    ASSERT_TRUE(dk);
    EXPECT_EQ(dk->sheet, settings::rollSheet(620, 290));
    EXPECT_EQ(dk->description(), QStringLiteral("Brother DK-11209: 62 × 29 mm, role"));
    const auto dymo = settings::findBuiltInSheet(QStringLiteral("99012"));
    ASSERT_TRUE(dymo);
    EXPECT_EQ(dymo->sheet, settings::rollSheet(360, 890));

    TempProgramDir dir;
    dir.write("rolls.xml",
              "<Glabels-templates>"
              // The page is the template's size, whatever the label inside it.
              "<Template brand=\"R\" part=\"1\" size=\"Other\" width=\"176pt\" height=\"283pt\">"
              "<Label-rectangle width=\"170pt\" height=\"280pt\"><Layout nx=\"1\" ny=\"1\" "
              "x0=\"3pt\" y0=\"1pt\" dx=\"0\" dy=\"0\"/></Label-rectangle></Template>"
              // Two labels across a page of size Other are no roll of one label per page.
              "<Template brand=\"R\" part=\"2\" size=\"Other\" width=\"100mm\" height=\"30mm\">"
              "<Label-rectangle width=\"45mm\" height=\"30mm\"><Layout nx=\"2\" ny=\"1\" "
              "x0=\"0\" y0=\"0\" dx=\"50mm\" dy=\"30mm\"/></Label-rectangle></Template>"
              // Beyond a roll's limits.
              "<Template brand=\"R\" part=\"3\" size=\"Other\" width=\"2mm\" height=\"30mm\">"
              "<Label-rectangle width=\"2mm\" height=\"30mm\"><Layout nx=\"1\" ny=\"1\" "
              "x0=\"0\" y0=\"0\" dx=\"2mm\" dy=\"30mm\"/></Label-rectangle></Template>"
              "</Glabels-templates>");
    const auto entries = settings::readTemplateFile(dir.file("rolls.xml"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name(), QStringLiteral("R 1"));
    EXPECT_EQ(entries[0].sheet, settings::rollSheet(621, 998)); // 176 x 283 pt
}

TEST(PrinterProfiles, ReadBackAsWrittenAndRefusedWithTheirReason) {
    TempProgramDir dir;
    const QString path = dir.file("dravelin.ini");
    {
        platform::Profile ini(path);
        settings::writePrinterProfiles(
            ini, {{QStringLiteral("zpl"), {203, 100, -50}}, {QStringLiteral("pdf"), {0, 0, 0}}});
        ini.save();
    }
    EXPECT_TRUE(dir.read("dravelin.ini").contains("zpl=203;100;-50"));
    const settings::PrinterProfiles back = settings::readPrinterProfiles(platform::Profile(path));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.at(QStringLiteral("zpl")), (settings::PrinterProfile{203, 100, -50}));

    dir.write("dravelin.ini", "[profily]\r\nok=300;0;0\r\nlow=99;0;0\r\nhigh=2401;0;0\r\n"
                              "stretch=0;501;0\r\nshrink=0;0;-501\r\nwords=abc\r\n"
                              "two=203;1\r\nedge=2400;-500;500\r\n");
    QStringList refused;
    const auto read = settings::readPrinterProfiles(platform::Profile(path), &refused,
                                                    settings::Wording::English);
    EXPECT_EQ(read.size(), 2u);
    EXPECT_EQ(read.at(QStringLiteral("edge")), (settings::PrinterProfile{2400, -500, 500}));
    ASSERT_EQ(refused.size(), 6);
    EXPECT_TRUE(refused.contains(QStringLiteral("[profily] high: the head's resolution must be "
                                                "from 100 to 2400 dpi, not 2401")))
        << refused.join('\n').toStdString();
    EXPECT_TRUE(refused.join('\n').contains(
        QStringLiteral("the scale correction must be from -5.00 to 5.00 %, not 5.01 %")));
    EXPECT_TRUE(refused.join('\n').contains(QStringLiteral("\"abc\" is not three whole numbers")));
    EXPECT_EQ(settings::scaleProblem(-501), QStringLiteral("Oprava měřítka musí být od -5,00 do "
                                                           "5,00 %, ne -5,01 %."));
}
