/*
 * Tests label sheets measured in tenths of a millimetre: where each position lies in column or row
 * order, which sheets, start positions and used positions are refused and with which Czech reason,
 * and how a sheet survives the [arch] section and the snapshot trailer. Printer offsets in
 * [tiskarny] are read, written and refused by range or by form. The catalogue tests search and
 * find built-in sheets, then merge template files after the built-in table with fullCatalogue, and
 * check that the installed templates' figures in millimetres, points and inches convert to the
 * same tenths the table holds.
 */
#include "settings/settingsfile.h"
#include "settings/sheet.h"
#include "settings/sheetcatalogue.h"
#include "settings/sheetstore.h"
#include "settings/snapshot.h"

#include "platform/error.h"
#include "platform/prompts.h"
#include "support/extremesettings.h"
#include "support/sheets.h"
#include "support/tempprogramdir.h"

#include <QDir>
#include <QPoint>
#include <QSet>
#include <array>
#include <gtest/gtest.h>
#include <map>

using settings::CatalogueEntry;
using settings::Sheet;
using settings::SheetPaper;
using test::sheet3651;
using test::sheetL7160;

TEST(Sheet, PositionsRunDownTheColumnsExactlyByThePitch) {
    const Sheet s = sheetL7160();
    // L7160 is 3 columns of 7 rows, hence 21 positions.
    EXPECT_EQ(s.labelsPerSheet(), 21);
    // Label 0 top-left, label 6 at the foot of column 1, label 7 at the top of column 2.
    EXPECT_EQ(QPoint(s.labelLeft(0), s.labelTop(0)), QPoint(72, 151));
    EXPECT_EQ(QPoint(s.labelLeft(6), s.labelTop(6)), QPoint(72, 151 + 6 * 381));
    EXPECT_EQ(QPoint(s.labelLeft(7), s.labelTop(7)), QPoint(732, 151));
    // In column order left = 72 + (n / 7) × 660 and top = 151 + (n % 7) × 381; for n = 20 that is
    // column 2, row 6.
    EXPECT_EQ(QPoint(s.labelLeft(20), s.labelTop(20)), QPoint(72 + 2 * 660, 151 + 6 * 381));
}

TEST(Sheet, AlongTheRowsLabelsRunAcrossEachRowFirst) {
    Sheet s = sheetL7160();
    s.order = settings::FillOrder::Rows;
    // Label 2 ends row 1, label 3 starts row 2, label 20 is still the last position.
    EXPECT_EQ(QPoint(s.labelLeft(2), s.labelTop(2)), QPoint(72 + 2 * 660, 151));
    // In row order left = 72 + (n % 3) × 660 and top = 151 + (n / 3) × 381; label 3 is column 0 of
    // row 1.
    EXPECT_EQ(QPoint(s.labelLeft(3), s.labelTop(3)), QPoint(72, 151 + 381));
    EXPECT_EQ(QPoint(s.labelLeft(20), s.labelTop(20)), QPoint(72 + 2 * 660, 151 + 6 * 381));
    // Every position is numbered once, in either order.
    for (settings::FillOrder order : {settings::FillOrder::Columns, settings::FillOrder::Rows}) {
        s.order = order;
        for (int n = 0; n < s.labelsPerSheet(); ++n) {
            // rowOf and columnOf must invert positionAt for every position in both orders, or
            // labels would be printed twice or skipped.
            EXPECT_EQ(s.positionAt(s.rowOf(n), s.columnOf(n)), n);
        }
    }
}

TEST(Sheet, UsedAndSkippedPositionsMustLeaveOneFree) {
    const Sheet s = sheetL7160(); // 21 positions
    const settings::UsedPositions firstTwenty = [] {
        settings::UsedPositions u;
        for (int n = 0; n < 20; ++n) {
            u.insert(n);
        }
        return u;
    }();
    EXPECT_EQ(settings::freePositions(s, 1, {}), 21);
    // With indexes 0 to 19 used, only index 20 remains free.
    EXPECT_EQ(settings::freePositions(s, 1, firstTwenty), 1);
    // Positions before the start and past the sheet are not counted twice.
    EXPECT_EQ(settings::freePositions(s, 6, {0, 3, 7, 30}), 15);
    EXPECT_FALSE(settings::usedProblem(s, 1, firstTwenty));
    // Starting at 21 leaves only index 20, which is free, so there is no problem.
    EXPECT_FALSE(settings::usedProblem(s, 21, firstTwenty));
    EXPECT_EQ(settings::usedProblem(s, 1,
                                    [&] {
                                        settings::UsedPositions all = firstTwenty;
                                        all.insert(20);
                                        return all;
                                    }())
                  .value_or(""),
              "Na archu nezbývá žádný volný štítek: všechny jsou použité nebo přeskočené.");
    // Start 21 with index 20 used leaves nothing free.
    EXPECT_TRUE(settings::usedProblem(s, 21, {20}));
}

TEST(Sheet, ImpossibleSheetsAreRefusedWithACzechReason) {
    struct Case {
        const char* what;
        void (*change)(Sheet&);
        const char* reasonStart; // empty: accepted
    };
    // The changes act on sheet3651, which the cases show to be 4 columns of 10 rows, 520 wide and
    // 295 high, on A4 of 2100 × 2970.
    const Case cases[] = {
        {"3651 as sold", [](Sheet&) {}, ""},
        {"exactly the paper",
         [](Sheet& s) {
             // 4 × 525 = 2100 and 10 × 297 = 2970: labels that exactly tile the paper are
             // accepted.
             s.left = 0, s.top = 0, s.width = s.pitchX = 525, s.height = s.pitchY = 297;
         },
         ""},
        {"0.1 mm too wide", [](Sheet& s) { s.left = 21; }, "Štítky se nevejdou"},
        {"one row too many", [](Sheet& s) { s.rows = 11; }, "Štítky se nevejdou"},
        {"Letter is shorter than A4", [](Sheet& s) { s.paper = SheetPaper::Letter; },
         "Štítky se nevejdou"},
        {"zero width", [](Sheet& s) { s.width = 0; }, "Rozměry"},
        {"negative height", [](Sheet& s) { s.height = -5; }, "Rozměry"},
        {"no columns", [](Sheet& s) { s.columns = 0; }, "Rozměry"},
        {"3 mm labels",
         [](Sheet& s) {
             // 70 × 30 = 2100 and 99 × 30 = 2970: the smallest accepted label, 3 mm, filling the
             // paper.
             s.left = s.top = 0, s.width = s.height = s.pitchX = s.pitchY = 30;
             s.columns = 70, s.rows = 99;
         },
         ""},
        {"under 3 mm wide", [](Sheet& s) { s.width = s.pitchX = 29; },
         "Štítek musí být alespoň 3 mm"},
        {"under 3 mm high", [](Sheet& s) { s.height = s.pitchY = 29; },
         "Štítek musí být alespoň 3 mm"},
        {"0.1 mm labels filling A4",
         [](Sheet& s) {
             // These tiles fill A4 as well, so only the 3 mm minimum refuses them.
             s.left = s.top = 0, s.width = s.height = s.pitchX = s.pitchY = 1;
             s.columns = 2100, s.rows = 2970;
         },
         "Štítek musí být alespoň 3 mm"},
        {"negative margin", [](Sheet& s) { s.top = -1; }, "Okraje"},
        {"pitch under the width", [](Sheet& s) { s.pitchX = 519; }, "Vodorovná rozteč"},
        {"pitch under the height", [](Sheet& s) { s.pitchY = 294; }, "Svislá rozteč"},
        {"counts that overflow", [](Sheet& s) { s.columns = 2000000000, s.rows = 2000000000; },
         "Štítky se nevejdou"},
    };
    // Left 21 gives 21 + 4 × 520 = 2101, one tenth past the paper; Letter's length of 279.4 mm is
    // less than the 10 × 295 = 2950 the rows need alone.
    for (const Case& c : cases) {
        Sheet s = sheet3651();
        c.change(s);
        const auto problem = settings::sheetProblem(s);
        // An empty reasonStart means the sheet must be accepted; otherwise the reason must begin
        // with the given text.
        if (QByteArray(c.reasonStart).isEmpty()) {
            EXPECT_FALSE(problem) << c.what << ": " << problem.value_or("").toStdString();
        } else {
            ASSERT_TRUE(problem) << c.what;
            EXPECT_TRUE(problem->startsWith(QString::fromUtf8(c.reasonStart)))
                << c.what << ": " << problem->toStdString();
        }
    }
}

TEST(Sheet, StartPositionMustLieOnTheSheet) {
    // A start from 1 up to the label count is accepted; 0 and count + 1 are refused.
    EXPECT_FALSE(settings::startProblem(1, 40));
    EXPECT_FALSE(settings::startProblem(40, 40));
    EXPECT_EQ(settings::startProblem(41, 40).value_or(""),
              "Začít lze od štítku 1 až 40, na archu je 40 štítků.");
    EXPECT_TRUE(settings::startProblem(0, 40));
}

TEST(SheetStore, ArchSectionRoundTripsAndIsOffWhenMissing) {
    TempProgramDir dir;
    const QString path = dir.file("dravelin.ini");
    dir.write("dravelin.ini", "[setup]\nvlevo=12\n[arch]\nsirka=abc\n");
    {
        platform::Profile ini(path);
        // A key that is not a number keeps the base value; no zapnuto key means off.
        const Sheet read = settings::readArch(ini, sheet3651());
        EXPECT_FALSE(read.on);
        EXPECT_EQ(read.width, 520);
        Sheet s = sheetL7160();
        s.paper = SheetPaper::Letter;
        settings::writeArch(ini, s);
        ini.save();
    }
    const platform::Profile again(path);
    // Reading with an empty base still gives L7160 on Letter, so writeArch stores every field the
    // comparison needs.
    EXPECT_EQ(settings::readArch(again, Sheet{}), [] {
        Sheet s = sheetL7160();
        s.paper = SheetPaper::Letter;
        return s;
    }());
    // The Parts' section is left where it was.
    EXPECT_EQ(again.readString("setup", "vlevo", ""), "12");

    dir.write("dravelin.ini", "[setup]\nvlevo=12\n");
    Sheet on = sheetL7160();
    // With no [arch] section at all, the sheet reads as off even from a base that is on.
    EXPECT_FALSE(settings::readArch(platform::Profile(path), on).on);
}

TEST(SheetStore, FillOrderIsWrittenOnlyOnceChosen) {
    TempProgramDir dir;
    const QString path = dir.file("dravelin.ini");
    // Writes the sheet into dravelin.ini and returns the whole file's text, so each check sees
    // exactly what was stored.
    const auto store = [&](const Sheet& s) {
        platform::Profile ini(path);
        settings::writeArch(ini, s);
        ini.save();
        return QString::fromUtf8(dir.read("dravelin.ini"));
    };
    Sheet s = sheetL7160();
    EXPECT_FALSE(store(s).contains("poradi")) << "columns were never chosen";
    s.order = settings::FillOrder::Rows;
    // Choosing rows adds the poradi key after radky as the section's last line.
    EXPECT_TRUE(store(s).endsWith("radky=7\nporadi=radky\n"));
    EXPECT_EQ(settings::readArch(platform::Profile(path), Sheet{}), s);
    // Set back, the key stays and says so.
    s.order = settings::FillOrder::Columns;
    EXPECT_TRUE(store(s).endsWith("poradi=sloupce\n"));
    EXPECT_EQ(settings::readArch(platform::Profile(path), sheetL7160()), s);
    dir.write("dravelin.ini", "[arch]\nzapnuto=1\nporadi=nahodne\n");
    // An unknown order word reads as Columns here, where the base is also Columns.
    EXPECT_EQ(settings::readArch(platform::Profile(path), s).order, settings::FillOrder::Columns);

    // In a snapshot's trailer: down the columns as before the order existed, along the rows
    // with one more field.
    const QByteArray columns = settings::encodeSheetTrailer(sheetL7160());
    // An 8-byte tag, a 4-byte length and 40 bytes of fields when the order is columns.
    EXPECT_EQ(columns.size(), 8 + 4 + 40);
    s.order = settings::FillOrder::Rows;
    QByteArray rows = settings::encodeSheetTrailer(s);
    // Past the tag and length the first 40 bytes are unchanged; the row order only adds a field
    // after them.
    EXPECT_EQ(rows.left(8 + 4 + 40).mid(12), columns.mid(12));
    EXPECT_EQ(settings::decodeSheetTrailer(rows), s);
    // The last 4 bytes hold the order; setting its first byte to 2 makes a value no writer gives.
    rows[rows.size() - 4] = 2; // no such order: as damaged as a wrong paper code
    EXPECT_THROW(settings::decodeSheetTrailer(rows), platform::Error);
}

TEST(SheetStore, PrinterOffsetsByName) {
    TempProgramDir dir;
    dir.write("dravelin.ini", "[tiskarny]\nlaser=15;-5\n");
    const QString path = dir.file("dravelin.ini");
    platform::Profile ini(path);
    // x;y pairs are read per printer name as whole numbers.
    settings::PrinterOffsets offsets = settings::readPrinterOffsets(ini);
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_EQ(offsets["laser"], (settings::PrinterOffset{15, -5}));
    offsets["laser"] = {0, 0};
    offsets["dravelin-pdf"] = {-3, 7};
    // The changed pair and the new name must both be stored and read back.
    settings::writePrinterOffsets(ini, offsets);
    ini.save();
    const auto again = settings::readPrinterOffsets(platform::Profile(path));
    EXPECT_EQ(again.at("laser"), (settings::PrinterOffset{0, 0}));
    EXPECT_EQ(again.at("dravelin-pdf"), (settings::PrinterOffset{-3, 7}));
}

TEST(SheetStore, PrinterOffsetsBeyondTheTabsFieldsAreRefusedWithItsReason) {
    TempProgramDir dir;
    // The limits are -9999 to 9999 tenths, ±999.9 mm; the 32-bit extremes and -10000 are each
    // refused.
    dir.write("dravelin.ini", "[tiskarny]\nlaser=9999;-9999\nmin=-2147483648;0\nmax=0;2147483647\n"
                              "over=-10000;5\n");
    const platform::Profile ini(dir.file("dravelin.ini"));
    QStringList refused;
    const settings::PrinterOffsets offsets = settings::readPrinterOffsets(ini, &refused);
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_EQ(offsets.at("laser"), (settings::PrinterOffset{9999, -9999}));
    // Reasons come in the file's order, one per refused name, and the one offset in range is still
    // returned.
    EXPECT_EQ(refused, (QStringList{"Posun tisku na tiskárně min musí být od -999,9 do 999,9 mm.",
                                    "Posun tisku na tiskárně max musí být od -999,9 do 999,9 mm.",
                                    "Posun tisku na tiskárně over musí být od -999,9 do 999,9 "
                                    "mm."}));
    try {
        // Without a list to take the reasons, the first refusal is thrown as platform::Error with
        // the same text.
        settings::readPrinterOffsets(ini);
        FAIL() << "an offset out of range was taken";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.text(), refused[0]);
    }
}

TEST(SheetStore, PrinterOffsetsThatDoNotParseAreRefusedLikeOutOfRangeOnes) {
    TempProgramDir dir;
    dir.write("dravelin.ini", "[tiskarny]\nlaser=15;-5\none=1\nletters=x;2\nthree=1;2;3\n"
                              "decimal=1,5;2\nempty=\nhuge=1;99999999999\n");
    const platform::Profile ini(dir.file("dravelin.ini"));
    QStringList refused;
    const settings::PrinterOffsets offsets = settings::readPrinterOffsets(ini, &refused);
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_EQ(offsets.at("laser"), (settings::PrinterOffset{15, -5}));
    const QString why = "Posun tisku na tiskárně %1 nelze přečíst: „%2“ nejsou dvě celá čísla x;y.";
    EXPECT_EQ(refused, (QStringList{why.arg("one", "1"), why.arg("letters", "x;2"),
                                    why.arg("three", "1;2;3"), why.arg("decimal", "1,5;2"),
                                    why.arg("empty", ""), why.arg("huge", "1;99999999999")}));
    try {
        settings::readPrinterOffsets(ini);
        FAIL() << "an offset that does not parse was ignored";
    } catch (const platform::Error& e) {
        // As with out-of-range values, the first reason is what is thrown when no list is given.
        EXPECT_EQ(e.text(), refused[0]);
    }
}

class SheetSnapshot : public ::testing::Test {
  protected:
    // History is cleared both before and after each test, so none is carried into or out of these
    // tests.
    void SetUp() override { prompts::clearHistory(); }
    void TearDown() override { prompts::clearHistory(); }
    TempProgramDir dir;
};

TEST_F(SheetSnapshot, TrailerFollowsTheRecordOnlyWhenTheSheetIsOn) {
    settings::LayoutSettings s;
    s.vlevo = 3;
    const QString file = dir.file("a.nas");
    settings::saveSnapshotFile(s, file);
    // A layout without a sheet saves as the bare record.
    EXPECT_EQ(dir.read("a.nas").size(), settings::kSnapshotSize);

    s.sheet = sheetL7160();
    settings::saveSnapshotFile(s, file);
    const QByteArray bytes = dir.read("a.nas");
    ASSERT_GT(bytes.size(), settings::kSnapshotSize);
    // The record itself is the same as without the sheet.
    settings::LayoutSettings off = s;
    off.sheet.on = false;
    // The record bytes do not change with the sheet on; everything about the sheet lives after
    // kSnapshotSize.
    EXPECT_EQ(bytes.left(settings::kSnapshotSize), settings::encodeSnapshot(off));

    EXPECT_EQ(settings::loadSnapshotFile(file, settings::LayoutSettings{}), s);
}

TEST_F(SheetSnapshot, RecordWithoutTrailerSwitchesTheSheetOff) {
    settings::LayoutSettings current;
    current.sheet = sheetL7160();
    struct Case {
        const char* what;
        QByteArray after;
    };
    const QByteArray good = settings::encodeSheetTrailer(sheet3651());
    // None of these begins with the complete tag and a readable block, so each counts as having no
    // trailer, not as damaged.
    const Case cases[] = {
        {"nothing after the record", {}},
        {"foreign bytes", QByteArray(5000 - settings::kSnapshotSize, 'x')},
        {"a wrong tag", QByteArray("DRVSHEEX") + good.mid(8)},
        {"the tag's first letters alone", good.left(5)},
    };
    for (const Case& c : cases) {
        dir.write("b.nas", settings::encodeSnapshot(settings::LayoutSettings{}) + c.after);
        const auto loaded = settings::loadSnapshotFile(dir.file("b.nas"), current);
        EXPECT_FALSE(loaded.sheet.on) << c.what;
        // The values stay for the user to switch on again.
        EXPECT_EQ(loaded.sheet.width, 635) << c.what;
    }
    // A later program's longer trailer still gives its first fields.
    QByteArray longer = good;
    // Raising the length byte from 40 to 44 and adding 4 zero bytes imitates a trailer with one
    // more field; the reader takes the fields it knows and skips the rest.
    longer[8] = char(44);
    longer += QByteArray(4, '\0');
    EXPECT_EQ(settings::decodeSheetTrailer(longer), sheet3651());
}

// A trailer that begins with the tag but cannot be read whole would otherwise print the list
// in another layout: the file is refused as a damaged snapshot.
TEST_F(SheetSnapshot, DamagedTrailerRefusesTheSnapshot) {
    const QByteArray record = settings::encodeSnapshot(settings::LayoutSettings{});
    // Each damaged form of a good trailer is appended to a bare record and must be refused with
    // DamagedTrailer.
    for (const auto& d : test::damagedTrailers(settings::encodeSheetTrailer(sheet3651()))) {
        dir.write("c.nas", record + d.bytes);
        try {
            settings::loadSnapshotFile(dir.file("c.nas"), settings::LayoutSettings{});
            ADD_FAILURE() << d.what << ": loaded";
        } catch (const settings::SnapshotError& e) {
            EXPECT_EQ(e.fault(), settings::SnapshotError::Fault::DamagedTrailer) << d.what;
        }
    }
}

TEST(SheetCatalogue, EveryBuiltInSheetFitsItsPaper) {
    const auto& table = settings::builtInSheets();
    // At least 40 built-in sheets, each on, accepted by sheetProblem and named only once.
    EXPECT_GE(table.size(), 40u);
    QSet<QString> names;
    for (const CatalogueEntry& e : table) {
        EXPECT_TRUE(e.sheet.on) << e.name().toStdString();
        const auto problem = settings::sheetProblem(e.sheet);
        EXPECT_FALSE(problem) << e.name().toStdString() << ": "
                              << problem.value_or("").toStdString();
        EXPECT_FALSE(names.contains(e.name())) << "twice: " << e.name().toStdString();
        names.insert(e.name());
    }
}

// Zweckform 3651 as sold: 4 × 10 labels of 52.5 × 29.7 mm that tile A4 edge to edge.
Sheet real3651() {
    Sheet s = sheet3651();
    s.left = s.top = 0;
    // 4 × 525 = 2100 and 10 × 297 = 2970 tenths: exactly A4.
    s.width = s.pitchX = 525;
    s.height = s.pitchY = 297;
    return s;
}

TEST(SheetCatalogue, SearchByTypingAndFindByName) {
    const auto& table = settings::builtInSheets();
    // Each typed word must match part of an entry; zweck and 3651 together leave one sheet.
    const auto found = settings::searchCatalogue(table, "zweck 3651");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].description(), "Avery Zweckform 3651: 52,5 × 29,7 mm, 4 × 10, A4");
    EXPECT_EQ(found[0].sheet, real3651());
    // Its far corner is the paper's corner, where the sheet is cut.
    const Sheet& s = found[0].sheet;
    // Position 39 is column 3, row 9: 3 × 525 + 525 = 2100 and 9 × 297 + 297 = 2970.
    EXPECT_EQ(QPoint(s.labelLeft(39) + s.width, s.labelTop(39) + s.height), QPoint(2100, 2970));
    // Case does not matter; the size is searchable as shown.
    EXPECT_FALSE(settings::searchCatalogue(table, "l7160").empty());
    QStringList sameSize;
    // The size is written with decimal commas and ×, as the description shows it.
    for (const CatalogueEntry& e : settings::searchCatalogue(table, "63,5 × 38,1")) {
        sameSize.append(e.name());
    }
    EXPECT_EQ(sameSize, (QStringList{"Avery L7160", "Avery J8160", "Herma 4103", "Rayfilm 0410"}));
    // Adding the maker word narrows the four sheets of that size to Avery's two.
    EXPECT_EQ(settings::searchCatalogue(table, "avery 63,5 × 38,1").size(), 2u);
    // An empty query matches every entry.
    EXPECT_EQ(settings::searchCatalogue(table, "").size(), table.size());
    EXPECT_TRUE(settings::searchCatalogue(table, "nic takového").empty());

    EXPECT_EQ(settings::findSheet(table, "L7160")->sheet, sheetL7160());
    EXPECT_EQ(settings::findSheet(table, "avery zweckform 3651")->product, "3651");
    // Not a whole number: nothing is taken, the names that came near are offered.
    QStringList near;
    // A partial number takes nothing; the names containing it are offered, and J8160 is not one of
    // them.
    EXPECT_FALSE(settings::findSheet(table, "L71", &near));
    EXPECT_TRUE(near.contains("Avery L7160"));
    EXPECT_TRUE(near.contains("Avery L7171"));
    EXPECT_FALSE(near.contains("Avery J8160"));
}

TEST(SheetCatalogue, WordsThatFindOneSheetTakeIt) {
    const auto& table = settings::builtInSheets();
    const struct {
        const char* typed;
        const char* taken; // empty: refused
    } cases[] = {
        {"Zweckform 3651", "Avery Zweckform 3651"},
        {"zweckform  3651", "Avery Zweckform 3651"},
        {"Avery 3651", "Avery Zweckform 3651"},
        // Rayfilm 0304 is the same sheet: the first in the table is taken.
        {"52,5 × 29,7", "Avery Zweckform 3651"},
        {"Herma 63,5 × 38,1", "Herma 4103"},
        // L7160 and J8160 differ in nothing but the number.
        {"Avery 63,5 × 38,1", "Avery L7160"},
        {"63,5 × 38,1", ""},  // Herma 4103 has wider gaps
        {"Zweckform 34", ""}, // 3421 to 3490
        {"Avery", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const auto found = settings::findSheet(table, QString::fromUtf8(c.typed));
        // A non-empty taken means the typed words must find exactly that entry; an empty one means
        // the search must refuse.
        if (*c.taken) {
            ASSERT_TRUE(found) << c.typed;
            EXPECT_EQ(found->name(), QString::fromUtf8(c.taken)) << c.typed;
        } else {
            EXPECT_FALSE(found) << c.typed << " took "
                                << found.value_or(CatalogueEntry{}).name().toStdString();
        }
    }
}

TEST(SheetCatalogue, TemplateFileGivesOnlyRectangularA4AndLetterGrids) {
    const auto entries = settings::readTemplateFile(
        QStringLiteral(DRAVELIN_TEST_DATA "/templates/sample-templates.xml"));
    QStringList names;
    for (const CatalogueEntry& e : entries) {
        names.append(e.name());
    }
    EXPECT_EQ(names, (QStringList{"Testmaker T100", "Othermaker O-100", "Testmaker T100J",
                                  "Testmaker L30", "Testmaker P1", "Zweckform 3651"}));
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].sheet, sheetL7160());
    EXPECT_EQ(entries[2].sheet, sheetL7160());
    const Sheet& letter = entries[3].sheet;
    EXPECT_EQ(letter.paper, SheetPaper::Letter);
    EXPECT_EQ((std::array{letter.left, letter.top, letter.width, letter.height, letter.pitchX,
                          letter.pitchY, letter.columns, letter.rows}),
              (std::array{48, 127, 667, 254, 699, 254, 3, 10}));
    const Sheet& points = entries[4].sheet;
    EXPECT_EQ((std::array{points.left, points.top, points.width, points.height, points.pitchX,
                          points.pitchY}),
              (std::array{50, 100, 2000, 500, 2000, 600}));

    // The built-in table comes first; a template file adds what it does not have (not the
    // built-in 3651 under its shorter maker name).
    const auto all = settings::fullCatalogue(QStringLiteral(DRAVELIN_TEST_DATA "/templates"));
    // Six template entries less the 3651 already in the table add five.
    EXPECT_EQ(all.size(), settings::builtInSheets().size() + 5);
    EXPECT_EQ(settings::searchCatalogue(all, "3651").size(), 1u);
    // The template's older figures for it do not stand beside the table's.
    EXPECT_EQ(settings::findSheet(all, "Zweckform 3651")->sheet, real3651());
    // A folder that does not exist leaves only the built-in table.
    EXPECT_TRUE(settings::fullCatalogue("/nonexistent").size() == settings::builtInSheets().size());
}

TEST(SheetCatalogue, ABuiltInNameIsFoundWithoutTheTemplatesAndAsTheWholeCatalogueFindsIt) {
    // The shortcut must give what the whole catalogue with the installed templates gives.
    const auto all = settings::fullCatalogue();
    ASSERT_GT(all.size(), settings::builtInSheets().size());
    for (const CatalogueEntry& e : settings::builtInSheets()) {
        // The product number, the full name and the name in upper case must each find, by the
        // quick path, the same sheet as the full catalogue.
        for (const QString& name : {e.product, e.name(), e.name().toUpper()}) {
            const auto quick = settings::findBuiltInSheet(name);
            const auto whole = settings::findSheet(all, name);
            ASSERT_TRUE(quick.has_value()) << name.toStdString();
            ASSERT_TRUE(whole.has_value()) << name.toStdString();
            EXPECT_EQ(quick->sheet, whole->sheet) << name.toStdString();
        }
    }
    // Only in a template file, or only words: the whole catalogue is needed.
    EXPECT_FALSE(settings::findBuiltInSheet("Zweckform 3651"));
    // The catalogue's last entry comes from an installed template, after the built-in table, so
    // the quick path must not find it.
    EXPECT_FALSE(settings::findBuiltInSheet(all.back().name()));
}

TEST(SheetCatalogue, BrokenTemplateFileKeepsWhatCameBefore) {
    TempProgramDir dir;
    dir.write("broken.xml", "<Glabels-templates><Template brand=\"B\" part=\"1\" size=\"A4\">"
                            "<Label-rectangle width=\"50mm\" height=\"20mm\"><Layout nx=\"2\" "
                            "ny=\"2\" x0=\"1mm\" y0=\"1mm\" dx=\"60mm\" dy=\"30mm\"/>"
                            "</Label-rectangle></Template><Template brand=\"B\" part=\"2\" <<<");
    // The template read before the damaged XML is kept, and a missing file gives no entries.
    const auto entries = settings::readTemplateFile(dir.file("broken.xml"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name(), "B 1");
    EXPECT_TRUE(settings::readTemplateFile(dir.file("missing.xml")).empty());
}

TEST(SheetCatalogue, InstalledTemplatesGiveTheirFigures) {
    // The template files installed with the test packages: thousands of real sheets in several
    // units, with equal-to references across templates and shapes we must leave out.
    const QString folder = settings::systemTemplateFolder();
    ASSERT_TRUE(QDir(folder).exists())
        << folder.toStdString() << " is missing: tools/deps.sh installs it (glabels-data)";
    // More than 500 entries, every one accepted by sheetProblem and indexed by case-folded name.
    const auto entries = settings::readTemplateFolder(folder);
    ASSERT_GT(entries.size(), 500u);
    std::map<QString, Sheet> byName;
    for (const CatalogueEntry& e : entries) {
        EXPECT_FALSE(settings::sheetProblem(e.sheet)) << e.name().toStdString();
        byName.emplace(e.name().toCaseFolded(), e.sheet);
    }
    // Returns the nine figures of a named sheet, or nine zeros after a failed expectation, so the
    // comparison fails rather than crashes.
    const auto figures = [&](const char* name) {
        const auto it = byName.find(QString::fromUtf8(name).toCaseFolded());
        EXPECT_NE(it, byName.end()) << name;
        if (it == byName.end()) {
            return std::array<int, 9>{};
        }
        const Sheet& s = it->second;
        return std::array{int(s.paper), s.left,   s.top,     s.width, s.height,
                          s.pitchX,     s.pitchY, s.columns, s.rows};
    };
    constexpr int a4 = int(SheetPaper::A4);
    constexpr int letter = int(SheetPaper::Letter);
    // Millimetres: 6.75 / 15.5 margins, 63.5 × 38.1, 66.5 across.
    EXPECT_EQ(figures("Herma 4103"), (std::array{a4, 68, 155, 635, 381, 665, 381, 3, 7}));
    // Only "equal to 4103".
    EXPECT_EQ(figures("Herma 4113"), figures("Herma 4103"));
    // Points: 2.834 / 147.4016 × 83.622.
    EXPECT_EQ(figures("Zweckform 3651"), (std::array{a4, 10, 10, 520, 295, 520, 295, 4, 10}));
    // Inches: 0.15625 / 0.5, 2.625 × 1, 2.78125 across.
    EXPECT_EQ(figures("Avery 5160"), (std::array{letter, 40, 127, 667, 254, 706, 254, 3, 10}));
    // Round labels, CD labels, an A5 and an A3 sheet are left out.
    for (const char* absent : {"Hama 50151", "Hama 50475", "Agipa 114036", "Endisch 65420297"}) {
        EXPECT_FALSE(byName.count(QString::fromUtf8(absent).toCaseFolded())) << absent;
    }

    // A product number the installed files repeat for the same sheet still names one sheet,
    // and so does one they give other figures under a shorter maker name: the table's are
    // kept. One that names different sheets is refused with them as candidates.
    const auto all = settings::fullCatalogue(folder);
    // The table's full maker name is returned, and its figures win over the template's.
    EXPECT_EQ(settings::findSheet(all, "3651")->name(), "Avery Zweckform 3651");
    EXPECT_EQ(settings::findSheet(all, "Zweckform 3651")->sheet, real3651());
    for (const char* number : {"3474", "3475", "3490"}) {
        const auto found = settings::findSheet(all, QString::fromLatin1(number));
        ASSERT_TRUE(found) << number;
        EXPECT_EQ(found->maker, "Avery Zweckform") << number;
    }
    EXPECT_EQ(settings::findSheet(all, "L7160")->sheet, sheetL7160());
    QStringList near;
    // The two VM-5040 sheets differ in height, so neither is taken and both names are offered.
    EXPECT_FALSE(settings::findSheet(all, "VM-5040", &near)); // 45 × 55 mm and 45 × 54,5 mm
    EXPECT_EQ(near, (QStringList{"PEARL VM-5040", "Sattleford VM-5040"}));

    // The built-in sheets of these makers were taken from the same files: a slip in copying
    // shows here.
    int compared = 0;
    for (const CatalogueEntry& e : settings::builtInSheets()) {
        if (!QStringList{"Herma", "Rayfilm", "Apli", "Agipa", "Hama"}.contains(e.maker)) {
            continue;
        }
        const auto it = byName.find(e.name().toCaseFolded());
        ASSERT_NE(it, byName.end()) << e.name().toStdString();
        EXPECT_EQ(it->second, e.sheet) << e.name().toStdString();
        ++compared;
    }
    // Exactly 35 built-in entries come from these makers, so none is skipped without the count
    // changing.
    EXPECT_EQ(compared, 35);
}
