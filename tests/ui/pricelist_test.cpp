// "načíst ceník" in the window: the dialog maps and previews a price list, the window adds its
// labels to the print list, in seznam.db or on the shared server.
#include "platform/codepage.h"
#include "platform/prompts.h"
#include "printlist/pgstore.h"
#include "support/pgtest.h"
#include "support/tempprogramdir.h"
#include "support/viewrows.h"
#include "ui/form1.h"
#include "ui/nastavenitab.h"
#include "ui/pricelistdialog.h"
#include "ui/stitkytab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// 21 addresses of four lines: a name, a street, a town with its post code, a country.
QStringList address(int i) {
    return {QStringLiteral("Ing. Jana Dvořáková %1").arg(i),
            QStringLiteral("Na Příkopě %1/12").arg(i), QStringLiteral("110 00 Praha 1"),
            i % 2 ? QStringLiteral("Česká republika") : QStringLiteral("Slovensko")};
}

QByteArray addressFile() {
    QString text = QStringLiteral("Jméno;Ulice;Obec;Země\r\n");
    for (int i = 1; i <= 21; ++i) {
        text += address(i).join(';') + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

// The dialog as a user leaves it: name, street, town and country on the four lines.
dialogs::PriceListChoice mapAddresses(const QString& path, const QString& ini) {
    PriceListDialog dialog({path, QStringLiteral("*"), ini});
    EXPECT_TRUE(dialog.header->isChecked()); // the header row was recognised
    const int lines[] = {1, 3, 4, 5};        // nazev, text1, text2, text3
    for (int i = 0; i < 4; ++i) {
        dialog.fields[size_t(lines[i])].kind->setCurrentIndex(1);
        dialog.fields[size_t(lines[i])].column->setCurrentIndex(i);
    }
    dialog.saveAs->setText(QStringLiteral("Adresy"));

    // The first 20 rows exactly as they will become labels, and no more.
    EXPECT_EQ(dialog.preview->rowCount(), 20);
    for (int r = 0; r < dialog.preview->rowCount(); ++r) {
        const QStringList a = address(r + 1);
        QStringList shown;
        for (int c = 1; c <= 8; ++c) {
            shown << (dialog.preview->item(r, c) ? dialog.preview->item(r, c)->text() : QString());
        }
        EXPECT_EQ(shown, QStringList({"", "", a[0], "", a[1], a[2], a[3], "1"})) << r;
        EXPECT_EQ(dialog.preview->item(r, 0)->text(), QString::number(r + 2));
    }
    EXPECT_EQ(dialog.status->text(), "");
    EXPECT_TRUE(dialog.addButton->isEnabled());
    return dialog.choice();
}

class PriceListWindow : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        prompts::clearHistory();
        dialogs::priceListAnswers().clear();
        if (GetParam()) {
            db_ = std::make_unique<PgTestDatabase>();
            dir.write("dravelin.ini", "[databaze]\nserver=" + db_->conninfo().toUtf8() + "\n");
        } else {
            dir.createDatabase();
            dir.write("dravelin.ini", "; the user's own line\n[setup]\nspecznak=*\n");
        }
        dir.write("adresy.csv", addressFile());
    }
    void TearDown() override {
        dialogs::priceListAnswers().clear();
        prompts::clearHistory();
    }

    TempProgramDir dir;
    std::unique_ptr<PgTestDatabase> db_;
};

std::vector<QStringList> listOf(const printlist::Store& store) {
    return test::viewRows(store.listView());
}

TEST_P(PriceListWindow, MapsPreviewsAndAddsTwentyOneAddresses) {
    const QByteArray iniBefore = dir.read("dravelin.ini");
    TForm1 form;
    ASSERT_FALSE(form.fatalError());
    const auto choice = mapAddresses(dir.file("adresy.csv"), dir.file("dravelin.ini"));
    // Only showing the dialog leaves dravelin.ini as it was.
    EXPECT_EQ(dir.read("dravelin.ini"), iniBefore);

    prompts::setNextFileName(dir.file("adresy.csv"));
    dialogs::priceListAnswers().queue(choice);
    form.nacistcenikbClick();
    ASSERT_EQ(dialogs::priceListAnswers().asked().size(), 1u);
    EXPECT_EQ(dialogs::priceListAnswers().asked()[0].path, dir.file("adresy.csv"));
    EXPECT_TRUE(prompts::shownMessages().empty());

    std::vector<QStringList> expected;
    for (int i = 1; i <= 21; ++i) {
        const QStringList a = address(i);
        expected.push_back({"", "", a[0], "", a[1], a[2], a[3]});
    }
    EXPECT_EQ(listOf(form.store()), expected);
    EXPECT_EQ(form.stitkyts->stavl->text(), "Přidáno 21 štítků z 21 řádků.");
    if (db_) {
        printlist::PgStore other(db_->conninfo());
        other.open();
        EXPECT_EQ(listOf(other), expected);
    }
    // An import, then "přidat": Ctrl+Z takes back the label, then the import, in that order.
    form.stitkyts->kodle->setText("P1");
    form.pridatbClick();
    ASSERT_EQ(listOf(form.store()).size(), 22u);
    form.undoListCommand();
    EXPECT_EQ(listOf(form.store()), expected);
    form.undoListCommand();
    EXPECT_TRUE(listOf(form.store()).empty());
    EXPECT_EQ(form.stitkyts->stavl->text(), "Vráceno: načíst ceník (21 štítků)");
    form.redoListCommand();
    EXPECT_EQ(listOf(form.store()), expected);
    // The saved mapping is offered the next time.
    const QByteArray ini = dir.read("dravelin.ini");
    EXPECT_TRUE(ini.startsWith(iniBefore));
    EXPECT_TRUE(ini.contains("[mapovani]")) << ini.toStdString();
    EXPECT_TRUE(ini.contains(platform::toCp1250("Adresy=map nazev=Jméno|map text1=Ulice|")))
        << ini.toStdString();
    PriceListDialog again({dir.file("adresy.csv"), "*", dir.file("dravelin.ini")});
    ASSERT_EQ(again.saved->count(), 2);
    again.saved->setCurrentIndex(1);
    EXPECT_EQ(again.mapping(), choice.mapping);
    EXPECT_EQ(again.preview->rowCount(), 20);
}

TEST_P(PriceListWindow, ABadRowIsSaidInCzechAndAddsNothing) {
    TForm1 form;
    ASSERT_FALSE(form.fatalError());
    dir.write("cenik.csv", "Název;Cena\nMáslo;14,90\nChléb;zdarma\n");
    dialogs::PriceListChoice choice;
    pricelist::applyMappingOption(choice.mapping, "map", "nazev=Název");
    pricelist::applyMappingOption(choice.mapping, "price", "cena=Cena");
    prompts::setNextFileName(dir.file("cenik.csv"));
    dialogs::priceListAnswers().queue(choice);
    form.nacistcenikbClick();
    ASSERT_EQ(prompts::shownMessages().size(), 1u);
    EXPECT_EQ(prompts::shownMessages()[0].text,
              "Ceník nelze načíst: řádků, ze kterých nejdou udělat štítky: 1. Do seznamu nebylo "
              "přidáno nic.\nřádek 3, cena: „zdarma“ ve sloupci Cena není číslo");
    EXPECT_TRUE(listOf(form.store()).empty());

    // A workbook locked by a password.
    dir.write("zamceny.xlsx",
              QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 0));
    prompts::setNextFileName(dir.file("zamceny.xlsx"));
    dialogs::priceListAnswers().queue(choice);
    form.nacistcenikbClick();
    ASSERT_EQ(prompts::shownMessages().size(), 2u);
    EXPECT_TRUE(prompts::shownMessages()[1].text.startsWith("Tabulka je chráněná heslem."));
    EXPECT_TRUE(listOf(form.store()).empty());

    // Files no price list is like are refused in Czech too.
    dir.write("prazdny.csv", "Název;Cena\n");
    dir.write("ctrlz.csv", "Název;Cena\nMáslo;1\x1A"
                           "4,90\nChléb;20\n");
    for (const char* name : {"prazdny.csv", "ctrlz.csv"}) {
        prompts::setNextFileName(dir.file(name));
        dialogs::priceListAnswers().queue(choice);
        form.nacistcenikbClick();
    }
    ASSERT_EQ(prompts::shownMessages().size(), 4u);
    EXPECT_EQ(prompts::shownMessages()[2].text,
              "Ceník je prázdný: obsahuje jen řádek s názvy sloupců.");
    EXPECT_EQ(prompts::shownMessages()[3].text,
              "Ceník nelze načíst: řádek 2 obsahuje znak Ctrl-Z (0x1A), za kterým soubor "
              "pokračuje. Takový soubor není ceník; nic nebylo přidáno.");
    EXPECT_TRUE(listOf(form.store()).empty());
}

// A supplier's usual header maps itself; a code the spreadsheet showed as "8,594E+12" is flagged
// on its row; with no line mapped there is nothing to add.
TEST(PriceListDialogGuess, AUsualHeaderMapsItselfAndAScientificCodeIsFlagged) {
    TempProgramDir dir;
    dir.write("cenik.csv", "EAN;Název;Cena;Množství;Jednotka;Počet\r\n"
                           "8594001234567;Máslo;59,90;250;g;2\r\n"
                           "8,594E+12;Chléb;34,90;1;kg;1\r\n");
    PriceListDialog dialog({dir.file("cenik.csv"), QStringLiteral("*"), dir.file("dravelin.ini")});
    ASSERT_EQ(dialog.preview->rowCount(), 2);
    QStringList first;
    for (int c = 1; c <= 8; ++c) {
        first << dialog.preview->item(0, c)->text();
    }
    EXPECT_EQ(first, QStringList({"8594001234567", "*8594001234567*", "Máslo", "59,90 Kč",
                                  "239,60 Kč/kg", "", "", "2"}));
    EXPECT_TRUE(dialog.addButton->isEnabled());
    EXPECT_EQ(dialog.status->text(),
              "řádek 3: kód „8,594E+12“ je číslo ve vědeckém zápisu, číslice za ním se ztratily; "
              "v tabulce nastavte sloupci formát text");
    EXPECT_EQ(dialog.preview->item(1, 1)->toolTip(), dialog.status->text());

    // A line composed of columns: "vzor ze sloupců".
    auto& text2 = dialog.fields[4];
    text2.kind->setCurrentIndex(5);
    EXPECT_EQ(text2.kind->currentText(), "vzor ze sloupců");
    EXPECT_FALSE(text2.column->isVisibleTo(&dialog));
    text2.pattern->setText("{Název} ({Množství} {Jednotka})");
    EXPECT_EQ(dialog.preview->item(0, 6)->text(), "Máslo (250 g)");
    EXPECT_EQ(dialog.mapping().fields[4].kind, pricelist::FieldRule::Kind::Column);
    EXPECT_EQ(dialog.mapping().fields[4].column, "{Název} ({Množství} {Jednotka})");

    for (auto& f : dialog.fields) {
        f.kind->setCurrentIndex(0);
    }
    EXPECT_FALSE(dialog.addButton->isEnabled());
    EXPECT_EQ(dialog.status->text(),
              "Vyberte, ze kterého sloupce se plní aspoň jeden řádek štítku.");
}

// A ";" file whose decimal commas a detection could take for fields: the delimiter chosen in
// the dialog splits it, and the choice goes into the mapping.
TEST(PriceListDialogGuess, TheDelimiterCanBeChosen) {
    TempProgramDir dir;
    dir.write("cenik.csv", "Název;Cena\r\nMáslo;59,90\r\nChléb;34,90\r\n");
    PriceListDialog dialog({dir.file("cenik.csv"), QStringLiteral("*"), dir.file("dravelin.ini")});
    ASSERT_TRUE(dialog.delimiter->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.delimiter->currentText(), "automaticky");
    dialog.delimiter->setCurrentIndex(dialog.delimiter->findText("čárka ,"));
    EXPECT_EQ(dialog.mapping().delimiter, QChar(','));
    // Split at the commas, the header row is one column and the prices two.
    EXPECT_EQ(dialog.fields[0].column->itemText(0), "1: Název;Cena");
    dialog.delimiter->setCurrentIndex(dialog.delimiter->findText("středník ;"));
    EXPECT_EQ(dialog.mapping().delimiter, QChar(';'));
    EXPECT_EQ(dialog.fields[0].column->count(), 2);
    EXPECT_EQ(dialog.fields[0].column->itemText(1), "2: Cena");
}

INSTANTIATE_TEST_SUITE_P(Stores, PriceListWindow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "server" : "seznam_db"; });

} // namespace
