// The arch tab's roll and printer profile: the roll as a kind of paper with its own fields, the
// head resolution and scale correction per printer, their refusals, what a restart keeps, and a
// dravelin.ini that never held them written back byte for byte.
#include "labelprint/windows/tiskunit.h"
#include "platform/prompts.h"
#include "previewrun.h"
#include "settings/sheetcatalogue.h"
#include "support/tempprogramdir.h"
#include "ui/archtab.h"
#include "ui/form1.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Every test starts with an empty prompt history and a database in its own temporary program
// directory, so the message counts checked below begin at zero.
class RollTabTest : public ::testing::Test {
  protected:
    void SetUp() override {
        prompts::clearHistory();
        dir.createDatabase();
    }
    void TearDown() override { prompts::clearHistory(); }
    TempProgramDir dir;
};

TEST_F(RollTabTest, ARollHasItsOwnFieldsAndGoesToThePrintAsOneLabelPerPage) {
    TForm1 form;
    labelprint::Ttiskf tiskf(form.store().listView());
    form.setPrintForm(&tiskf);
    ArchTab* t = form.archts;
    form.show();
    // The built-in entry DK-11209 is a roll, so applying it switches the paper choice to "role"
    // and shows the roll fields in place of the sheet grid.
    t->applyEntry(*settings::findBuiltInSheet(QStringLiteral("DK-11209")));
    EXPECT_EQ(t->paperCombo->currentText(), QStringLiteral("role"));
    // The grid of a sheet means nothing on a roll: its fields give way to how the label runs.
    EXPECT_FALSE(t->columnsSpin->isVisibleTo(t));
    EXPECT_FALSE(t->pitchXSpin->isVisibleTo(t));
    EXPECT_TRUE(t->rollTurnCombo->isVisibleTo(t));
    EXPECT_TRUE(t->widthSpin->isVisibleTo(t));
    EXPECT_FALSE(t->clearUsedButton->isVisibleTo(t)); // no positions to mark on a roll
    // Sizes are kept in tenths of a millimetre: the entry's 62 mm width and the 31 mm height set
    // here give 620 and 310, and turn index 1 gives the third argument, true.
    t->rollTurnCombo->setCurrentIndex(1);
    t->heightSpin->setValue(31);
    EXPECT_EQ(t->sheet(), settings::rollSheet(620, 310, true));
    // printAndLook runs the print command and calls the lambda while the preview is up, so the
    // request checked there is the one actually sent to print.
    EXPECT_TRUE(test::printAndLook(form, tiskf, [&] {
        EXPECT_EQ(tiskf.request().layout.sheet, settings::rollSheet(620, 310, true));
    }));
    EXPECT_TRUE(prompts::shownMessages().empty());
    // Back to A4, the sheet's fields are there again with what they held.
    t->paperCombo->setCurrentIndex(0);
    EXPECT_TRUE(t->columnsSpin->isVisibleTo(t));
    EXPECT_TRUE(t->clearUsedButton->isVisibleTo(t));
    EXPECT_FALSE(t->rollTurnCombo->isVisibleTo(t));
}

TEST_F(RollTabTest, ARollOrAProfileOutOfRangeIsRefusedInTheTabAndByThePrintCommand) {
    TForm1 form;
    labelprint::Ttiskf tiskf(form.store().listView());
    form.setPrintForm(&tiskf);
    ArchTab* t = form.archts;
    t->applyEntry(*settings::findBuiltInSheet(QStringLiteral("DK-11209")));
    // Naming "termo" as the only printer with a profile lets the combo pick it, so the dpi and
    // scale spins below edit termo's profile.
    t->setOffsets({}, {QStringLiteral("termo")});
    t->printerCombo->setCurrentText(QStringLiteral("termo"));
    // Each case spoils one field and then mends it. A mend may set a boundary value (0 dpi, ±5 %)
    // that is still accepted, so the problem label must be empty again before the next case.
    const struct {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> mend;
        const char* reason;
    } cases[] = {
        {"a roll under 5 mm", [&] { t->widthSpin->setValue(4.9); },
         [&] { t->widthSpin->setValue(62); }, "Štítek na roli musí mít obě strany od 5 mm do 1 m"},
        {"a roll of no height", [&] { t->heightSpin->setValue(0); },
         [&] { t->heightSpin->setValue(29); }, "Štítek na roli musí mít obě strany od 5 mm do 1 m"},
        {"a head under 100 dpi", [&] { t->dpiSpin->setValue(99); },
         [&] { t->dpiSpin->setValue(203); }, "termo: Rozlišení hlavy tiskárny musí být od 100"},
        {"a head over 2400 dpi", [&] { t->dpiSpin->setValue(2401); },
         [&] { t->dpiSpin->setValue(0); }, "termo: Rozlišení hlavy tiskárny musí být od 100"},
        {"a scale beyond 5 %", [&] { t->scaleXSpin->setValue(5.01); },
         [&] { t->scaleXSpin->setValue(-5); }, "termo: Oprava měřítka musí být od -5,00 do 5,00 %"},
        {"a scale below -5 %", [&] { t->scaleYSpin->setValue(-5.01); },
         [&] { t->scaleYSpin->setValue(5); }, "termo: Oprava měřítka musí být od -5,00 do 5,00 %"},
    };
    for (const auto& c : cases) {
        c.spoil();
        EXPECT_TRUE(t->problemLabel->text().startsWith(QString::fromUtf8(c.reason)))
            << c.what << ": " << t->problemLabel->text().toStdString();
        // Print must refuse with exactly one message and open no preview. The history is cleared
        // afterwards so the next case also counts one.
        form.tiskbClick();
        ASSERT_EQ(prompts::shownMessages().size(), 1u) << c.what;
        EXPECT_TRUE(prompts::shownMessages()[0].text.startsWith(QString::fromUtf8(c.reason)))
            << c.what << ": " << prompts::shownMessages()[0].text.toStdString();
        EXPECT_EQ(tiskf.previewWindow(), nullptr) << c.what;
        prompts::clearHistory();
        c.mend();
        EXPECT_TRUE(t->problemLabel->text().isEmpty()) << c.what;
    }
    // The mends leave dpi 0, X at -5 % and Y at +5 %. Scale is stored in hundredths of a percent:
    // -5 % is -500 and 5 % is 500.
    EXPECT_EQ(t->profiles().at(QStringLiteral("termo")), (settings::PrinterProfile{0, -500, 500}));
}

TEST_F(RollTabTest, TheRollAndTheProfilesSurviveARestart) {
    {
        TForm1 form;
        ArchTab* t = form.archts;
        t->applyEntry(*settings::findBuiltInSheet(QStringLiteral("99012")));
        t->setOffsets({}, {QStringLiteral("termo")});
        t->printerCombo->setCurrentText(QStringLiteral("termo"));
        t->dpiSpin->setValue(300);
        t->scaleYSpin->setValue(-0.25);
        form.show();
        EXPECT_TRUE(form.close());
    }
    const QString ini = QString::fromUtf8(dir.read("dravelin.ini"));
    // The profile line holds dpi;scale X;scale Y in hundredths of a percent, so -0.25 % on Y
    // becomes -25.
    EXPECT_TRUE(ini.contains("papir=Roll\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("[profily]\ntermo=300;0;-25\n")) << ini.toStdString();
    TForm1 form;
    // The two-argument rollSheet is 36 by 89 mm with no turn, as entry 99012 left it.
    EXPECT_EQ(form.archts->sheet(), settings::rollSheet(360, 890));
    EXPECT_EQ(form.archts->profiles().at(QStringLiteral("termo")),
              (settings::PrinterProfile{300, 0, -25}));
    // Choosing termo in the combo loads its saved dpi into the spin.
    form.archts->printerCombo->setCurrentText(QStringLiteral("termo"));
    EXPECT_EQ(form.archts->dpiSpin->value(), 300);
}

// The first form writes the file with sheet 3651 and a laser offset of 15/-5. The second form only
// views the laser profile, so the bytes must not change, and no profile or turn key appears.
TEST_F(RollTabTest, AFileThatNeverHeldARollOrAProfileIsWrittenBackByteForByte) {
    // As the program itself leaves it, a sheet and an offset included.
    {
        TForm1 form;
        form.archts->applyEntry(*settings::findBuiltInSheet(QStringLiteral("3651")));
        form.archts->setOffsets({{QStringLiteral("laser"), {15, -5}}}, {});
        form.show();
        EXPECT_TRUE(form.close());
    }
    const QByteArray before = dir.read("dravelin.ini");
    ASSERT_TRUE(before.contains("[arch]"));
    {
        TForm1 form;
        // Looking at a printer's profile changes nothing.
        form.archts->printerCombo->setCurrentText(QStringLiteral("laser"));
        form.show();
        EXPECT_TRUE(form.close());
    }
    EXPECT_EQ(dir.read("dravelin.ini"), before);
    EXPECT_FALSE(before.contains("profily"));
    EXPECT_FALSE(before.contains("natoceno"));
}

} // namespace
