// The print request: read from a real settings folder, taken by a label report, and its faults
// as typed errors with the values each front end words them from.
#include "labelprint/labelreport.h"
#include "labelprint/printrequest.h"
#include "platform/fileerror.h"
#include "settings/fontfile.h"
#include "settings/sheetcatalogue.h"
#include "support/sheets.h"
#include "support/tempprogramdir.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace labelprint {
namespace {

TEST(PrintRequest, SettingsFolderGivesLayoutAndFontsAndTheReportTakesTheWholeRequest) {
    TempProgramDir dir;
    // The ini gives vlevo, sloupce and one printer offset, and leaves nahore out so the default
    // can be checked; "laser=15;-5" is read as the pair {15, -5} under the name laser.
    dir.write("dravelin.ini", "[setup]\nvlevo=5\nsloupce=3\n[tiskarny]\nlaser=15;-5\n");
    // Value-initialised, so every slot but Cena keeps its default font; only Cena's face and
    // height are written to the font file.
    settings::SlotFonts fonts{};
    fonts[settings::Cena].setFace("DejaVu Serif");
    fonts[settings::Cena].height = -20;
    settings::writeFontFile(dir.file("font"), fonts);

    // Reads the ini and the font file from the folder into one request, with layout, line fonts
    // and printer offsets together.
    PrintRequest request = readSettingsFolder(dir.path());
    EXPECT_EQ(request.layout.vlevo, 5);
    EXPECT_EQ(request.layout.sloupce, 3);
    // nahore is absent from the ini, so it must equal a default-constructed LayoutSettings value
    // rather than zero or garbage.
    EXPECT_EQ(request.layout.nahore, settings::LayoutSettings{}.nahore);
    // The font written to the font file ends up on the Cena line of the layout, not in a separate
    // table.
    EXPECT_EQ(request.layout.lines[settings::Cena].font, fonts[settings::Cena]);
    // The workstation's printer offsets come with the folder.
    EXPECT_EQ(request.offsets, (settings::PrinterOffsets{{"laser", {15, -5}}}));

    // Target fields that are not in the folder are set by hand so the report can be checked to
    // take each of them.
    request.target.orientation = Orientation::Landscape;
    request.target.copies = 2;
    request.target.firstPage = 2;
    request.target.lastPage = 3;
    request.target.title = "ceny";
    request.target.pdfFile = "/tmp/ceny.pdf";
    // A real sheet is needed for skip to mean anything; without one the report's sheet stays null,
    // as the last test shows.
    request.layout.sheet = ::test::sheet3651();
    request.startPosition = 7;
    LabelReport report;
    // takeRequest copies layout, target and offsets into the report in one call.
    takeRequest(report, request);
    EXPECT_EQ(report.orientation(), Orientation::Landscape);
    EXPECT_EQ(report.printSettings().copies, 2);
    EXPECT_EQ(report.printSettings().firstPage, 2);
    EXPECT_EQ(report.printSettings().lastPage, 3);
    EXPECT_EQ(report.printSettings().title, "ceny");
    EXPECT_EQ(report.printSettings().pdfFile, "/tmp/ceny.pdf");
    EXPECT_EQ(report.printSettings().offsets, request.offsets);
    // The report holds the margin at ten times the layout value: vlevo 5 becomes 50, and 7 becomes
    // 70 in the last test.
    EXPECT_EQ(report.leftMargin(), 50);
    EXPECT_EQ(report.columns(), 3);
    EXPECT_EQ(report.line(settings::Cena).font, fonts[settings::Cena]);
    ASSERT_NE(report.sheet(), nullptr);
    // startPosition counts labels from 1, so starting at position 7 skips the 6 positions before
    // it.
    EXPECT_EQ(report.skip(), 6);

    // What the window's controls give goes through the same path, with the target that print
    // setup keeps between commands.
    const PrintRequest again =
        requestFromControls(request.layout, 7, {}, request.offsets, request.target);
    // The target fields come back unchanged, so the controls path keeps what print setup set
    // between commands.
    EXPECT_EQ(again.target.orientation, Orientation::Landscape);
    EXPECT_EQ(again.target.copies, 2);
    EXPECT_EQ(again.target.firstPage, 2);
    EXPECT_EQ(again.target.title, "ceny");
    EXPECT_EQ(again.startPosition, 7);
}

// One request gets every kind of override at once, then only the named parts must differ from what
// was read.
TEST(PrintRequest, OverridesChangeWhatTheyNameAndNothingElseOrNothingAtAll) {
    PrintRequest read;
    // Values the overrides should partly keep: the barcode's last two fields and the whole Nazev
    // fit rule.
    read.layout.lines[settings::Kod].barcode = {settings::BarcodeKind::Ean13, 40, 120, false};
    read.layout.lines[settings::Nazev].fit = {settings::FitRule::Mode::Shrink, 80, 2};
    RequestOverrides o;
    // A sheet name that resolves to the same built-in sheet as the short name "3651" used below.
    o.sheet = "avery zweckform 3651";
    o.order = settings::FillOrder::Rows;
    // Used positions are one-based inclusive ranges; {1,3} and {40,40} become the zero-based set
    // {0,1,2,39}.
    o.used = {{1, 3}, {40, 40}};
    // skip 4 becomes start position 5, matching the start-equals-skip-plus-one rule seen in the
    // report.
    o.skip = 4;
    o.fits = {{settings::Cena, {settings::FitRule::Mode::Wrap, 60, 3}}};
    // Each nullopt leaves that barcode field as the request had it, so 120 and false stay while
    // kind and 25 change.
    o.barcodes = {{settings::Kod, settings::BarcodeKind::Code128, 25, std::nullopt, std::nullopt}};
    PrintRequest r = read;
    applyOverrides(r, o);
    // The expected sheet is the built-in one with only its fill order replaced, so the override
    // touches nothing else on the sheet.
    settings::Sheet sheet = settings::findBuiltInSheet("3651")->sheet;
    sheet.order = settings::FillOrder::Rows;
    EXPECT_EQ(r.layout.sheet, sheet);
    EXPECT_EQ(r.used, (settings::UsedPositions{0, 1, 2, 39}));
    EXPECT_EQ(r.startPosition, 5);
    EXPECT_EQ(r.layout.lines[settings::Cena].fit,
              (settings::FitRule{settings::FitRule::Mode::Wrap, 60, 3}));
    EXPECT_EQ(r.layout.lines[settings::Nazev].fit, read.layout.lines[settings::Nazev].fit);
    // What the barcode choice leaves out stays the request's.
    EXPECT_EQ(r.layout.lines[settings::Kod].barcode,
              (settings::BarcodeOptions{settings::BarcodeKind::Code128, 25, 120, false}));

    // A fault leaves the request as it was, the parts before it included.
    PrintRequest kept = read;
    // Position 41 is past the 40 labels of sheet 3651, so this override set fails even though the
    // sheet name before it is valid.
    o.used = {{41, 41}};
    EXPECT_THROW(applyOverrides(kept, o), RequestFault);
    // Even the sheet, which comes before the bad used range, is left as it was: the overrides
    // apply all or nothing.
    EXPECT_EQ(kept.layout.sheet, read.layout.sheet);
    EXPECT_EQ(kept.startPosition, read.startPosition);
    EXPECT_EQ(kept.layout.lines[settings::Kod].barcode, read.layout.lines[settings::Kod].barcode);
}

TEST(PrintRequest, EachFaultIsTypedWithItsValues) {
    TempProgramDir dir;
    // Fixtures for the cases: a plain file where a folder is expected, a font file one byte short,
    // an ini with one unreadable offset after a good one, and a sheet of zero width.
    dir.write("plain", "x");
    ASSERT_TRUE(QDir().mkpath(dir.file("short")));
    dir.write("short/font", QByteArray(settings::kFontFileSize - 1, '\x01'));
    ASSERT_TRUE(QDir().mkpath(dir.file("offset")));
    dir.write("offset/dravelin.ini", "[tiskarny]\nlaser=15;-5\ninkjet=1;x\n");
    settings::Sheet zero = ::test::sheet3651();
    zero.width = 0;

    struct Case {
        const char* what;
        std::function<void()> run;
        RequestFault::Kind kind;
        std::function<void(const RequestFault&)> check;
    };
    // Puts the sheet, start and used positions into an empty request and runs only checkRequest,
    // so the sheet and start faults are raised without any folder or overrides.
    const auto take = [](const settings::Sheet& sheet, int start,
                         const settings::UsedPositions& used = {}) {
        PrintRequest r;
        r.layout.sheet = sheet;
        r.startPosition = start;
        r.used = used;
        checkRequest(r);
    };
    // Applies only the overrides the lambda sets to an empty request, so a fault comes from that
    // one override alone.
    const auto overridden = [](const std::function<void(RequestOverrides&)>& set) {
        RequestOverrides o;
        set(o);
        PrintRequest r;
        applyOverrides(r, o);
    };
    const Case cases[] = {
        {"missing folder", [&] { readSettingsFolder(dir.file("nic")); },
         RequestFault::Kind::NoSettingsFolder,
         [&](const RequestFault& f) { EXPECT_EQ(f.path(), dir.file("nic")); }},
        {"a file for a folder", [&] { readSettingsFolder(dir.file("plain")); },
         RequestFault::Kind::NotAFolder, [](const RequestFault&) {}},
        {"short font file", [&] { readSettingsFolder(dir.file("short")); },
         RequestFault::Kind::FontFile,
         [&](const RequestFault& f) {
             // One byte short of kFontFileSize reads past the end, and the fault carries the file
             // error code as well as the path.
             EXPECT_EQ(f.fileError(), platform::ReadBeyondEnd);
             // Paths are compared after cleanPath, since the fault's path may be joined
             // differently from dir.file.
             EXPECT_EQ(QDir::cleanPath(f.path()), QDir::cleanPath(dir.file("short/font")));
         }},
        {"printer offset that does not parse", [&] { readSettingsFolder(dir.file("offset")); },
         RequestFault::Kind::PrinterOffset,
         [&](const RequestFault& f) {
             // The good laser line is read first; the fault names the inkjet entry and keeps its
             // raw value for the message.
             EXPECT_EQ(QDir::cleanPath(f.path()), QDir::cleanPath(dir.file("offset/dravelin.ini")));
             EXPECT_EQ(f.offset().printer, "inkjet");
             EXPECT_EQ(f.offset().value, "1;x");
             EXPECT_TRUE(f.offset().unreadable);
         }},
        {"no such sheet",
         [&] { overridden([](RequestOverrides& o) { o.sheet = "nic takového"; }); },
         RequestFault::Kind::UnknownSheet,
         [](const RequestFault& f) {
             // No sheet name matches at all, so there is nothing to offer.
             EXPECT_EQ(f.name(), "nic takového");
             EXPECT_TRUE(f.candidates().isEmpty());
         }},
        {"not one sheet", [&] { overridden([](RequestOverrides& o) { o.sheet = "L71"; }); },
         RequestFault::Kind::UnknownSheet,
         [](const RequestFault& f) { EXPECT_TRUE(f.candidates().contains("Avery L7160")); }},
        {"an order without a sheet",
         [&] { overridden([](RequestOverrides& o) { o.order = settings::FillOrder::Rows; }); },
         RequestFault::Kind::NeedsSheet, [](const RequestFault& f) { EXPECT_TRUE(f.forOrder()); }},
        {"used positions without a sheet",
         [&] { overridden([](RequestOverrides& o) {
                   // Without a sheet, forOrder tells the two NeedsSheet causes apart: false for
                   // used positions, true for a fill order.
                   o.used = {{1, 2}};
               }); },
         RequestFault::Kind::NeedsSheet, [](const RequestFault& f) { EXPECT_FALSE(f.forOrder()); }},
        {"used positions past the sheet",
         [&] {
             overridden([](RequestOverrides& o) {
                 // The range 39..41 runs past position 40, and the fault gives the 40 per page to
                 // word the message from.
                 o.sheet = "3651";
                 o.used = {{39, 41}};
             });
         },
         RequestFault::Kind::UsedPastSheet,
         [](const RequestFault& f) { EXPECT_EQ(f.perPage(), 40); }},
        {"sheet that cannot be printed", [&] { take(zero, 1); },
         RequestFault::Kind::SheetUnprintable,
         [&](const RequestFault& f) { EXPECT_EQ(f.reason(), settings::sheetProblem(zero)); }},
        {"start past the sheet", [&] { take(::test::sheet3651(), 41); },
         RequestFault::Kind::StartPastSheet,
         [](const RequestFault& f) {
             // Start 41 on a 40-label sheet and start 0 are both StartPastSheet; the fault keeps
             // the start as given.
             EXPECT_EQ(f.start(), 41);
             EXPECT_EQ(f.perPage(), 40);
         }},
        {"start before the first label", [&] { take(::test::sheet3651(), 0); },
         RequestFault::Kind::StartPastSheet,
         [](const RequestFault& f) { EXPECT_EQ(f.start(), 0); }},
        {"no free position left", [&] { take(::test::sheet3651(), 40, {39}); },
         RequestFault::Kind::NoFreePosition,
         [](const RequestFault& f) {
             // Starting at 40 leaves only position 40, which is zero-based 39 and used, so no
             // label can go anywhere.
             EXPECT_EQ(f.reason(), settings::usedProblem(::test::sheet3651(), 40, {39}));
         }},
    };
    // Each fault is copied out of the catch so its checks run after it; a case that throws nothing
    // stops the test, named by its what.
    for (const Case& c : cases) {
        std::optional<RequestFault> caught;
        try {
            c.run();
        } catch (const RequestFault& f) {
            caught = f;
        }
        ASSERT_TRUE(caught) << c.what;
        EXPECT_EQ(caught->kind(), c.kind) << c.what;
        c.check(*caught);
    }
    // The last position of the sheet is no fault; without a sheet the flow's own count holds.
    EXPECT_NO_THROW(take(::test::sheet3651(), 40));
    // A default Sheet means no sheet, so start 1 needs no sheet count to check against.
    EXPECT_NO_THROW(take(settings::Sheet{}, 1));
}

// A request that fails takeRequest must not leave any of its values half applied to the report.
TEST(PrintRequest, AnUnprintableSheetLeavesTheReportAsItWas) {
    LabelReport report;
    PrintRequest good;
    good.layout.vlevo = 7;
    takeRequest(report, good);
    PrintRequest bad;
    bad.layout.vlevo = 20;
    bad.layout.sheet = ::test::sheet3651();
    bad.layout.sheet.rows = 0;
    bad.target.orientation = Orientation::Landscape;
    EXPECT_THROW(takeRequest(report, bad), RequestFault);
    // Still 70 from the good request's vlevo 7; the bad request's 20, its landscape orientation
    // and its sheet are all dropped.
    EXPECT_EQ(report.leftMargin(), 70);
    EXPECT_EQ(report.orientation(), Orientation::Portrait);
    EXPECT_EQ(report.sheet(), nullptr);
}

} // namespace
} // namespace labelprint
