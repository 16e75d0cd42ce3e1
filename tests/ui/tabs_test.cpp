/*
 * Drives the main form through its label-list and settings tabs, checking designed placement and
 * captions, Tab order, the copy-count clamp, context-menu deletion, list undo and redo, list
 * export and import, the colour and font dialogs, settings snapshots and the help text. Each test
 * starts from a fresh temporary program folder with its database and a newly shown form. No dialog
 * is really shown: answers are queued beforehand through the prompts and dialogs seams, and the
 * tests then read back what was asked and shown. The fixture's helpers read the list's codes from
 * the store's row view and add entries the way the add button does.
 */
#include "platform/prompts.h"
#include "printlist/listcommands.h"
#include "settings/sheetstore.h"
#include "settings/snapshot.h"
#include "support/extremesettings.h"
#include "support/sheets.h"
#include "support/tempprogramdir.h"
#include "ui/colourswatch.h"
#include "ui/dialogseam.h"
#include "ui/form1.h"
#include "ui/listgrid.h"
#include "ui/nastavenitab.h"
#include "ui/slotfontcontrol.h"
#include "ui/spinfield.h"
#include "ui/stitkytab.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TabsTest : public ::testing::Test {
  protected:
    // Prompt history and queued font and colour answers are cleared before the form is built, so
    // an answer left over from an earlier test can never be taken by this one; the database is
    // created before the form exists.
    void SetUp() override {
        prompts::clearHistory();
        dialogs::fontAnswers().clear();
        dialogs::colourAnswers().clear();
        dir.createDatabase();
        form = std::make_unique<TForm1>();
        form->show();
    }
    // The form is closed while it is still alive, then destroyed; because dir is declared before
    // form, the temporary folder also outlives the form when members are destroyed.
    void TearDown() override {
        form->close();
        form.reset();
    }

    // Reads the "kod" column of every row of the store's list view in row order; an empty list
    // gives an empty QStringList.
    QStringList codes() {
        QStringList out;
        printlist::RowSet& v = form->store().listView();
        for (int r = 0; r < v.rowCount(); ++r) {
            out.append(v.at(r, v.fieldIndex("kod")));
        }
        return out;
    }

    // Fills the code and count fields and calls the add handler directly, not through a button
    // click, so the focus does not move; the count goes in as raw text, which lets a test pass
    // "abc" or "1500" to the handler.
    void add(const QString& code, const QString& count = "1") {
        form->stitkyts->kodle->setText(code);
        form->stitkyts->pocetspin->setText(count);
        form->pridatbClick();
    }

    TempProgramDir dir;
    std::unique_ptr<TForm1> form;
};

// Where the design puts each control, within its tab, at 96 pixels per inch: left, top, width
// and height, or only the top-left corner where the design gives no size.
void expectPlace(const QWidget* tab, const char* name, const QRect& designed) {
    // ASSERT_NE in a void helper only leaves the helper, so a missing control is reported and the
    // caller's loop goes on; a rect like {5, 10, 0, 0} has a null size, so only its corner (5, 10)
    // is compared.
    const auto* w = tab->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(w, nullptr) << name;
    if (designed.size().isNull()) {
        EXPECT_EQ(w->pos(), designed.topLeft()) << name;
    } else {
        EXPECT_EQ(w->geometry(), designed) << name;
    }
}

TEST_F(TabsTest, ControlsStandAtTheirDesignedPlaces) {
    const std::pair<const char*, QRect> labelsTab[] = {
        {"kodle", {10, 55, 81, 21}},
        {"nazevle", {95, 55, 141, 21}},
        {"cenale", {240, 55, 71, 21}},
        {"text1le", {325, 55, 121, 21}},
        {"text2le", {455, 55, 121, 21}},
        {"text3le", {585, 55, 121, 21}},
        {"Label20", {5, 10, 0, 0}},
        {"Label7", {15, 90, 0, 0}},
        {"pocetspin", {15, 105, 46, 22}},
        {"pridatb", {70, 105, 51, 25}},
        {"vymazatb", {130, 105, 90, 25}},
        {"tiskb", {230, 105, 45, 25}},
        {"ulozitseznamb", {520, 105, 100, 25}},
        {"nacistseznamb", {635, 105, 100, 25}},
    };
    // Label-tab controls are searched for within stitkyts, so a same-named control on another tab
    // cannot satisfy the check.
    for (const auto& [name, designed] : labelsTab) {
        expectPlace(form->stitkyts, name, designed);
    }
    // Every spin field of the settings tab is 50 x 22.
    const std::pair<const char*, QRect> settingsTab[] = {
        {"vlevospin", {10, 45, 50, 22}},     {"nahorespin", {80, 45, 50, 22}},
        {"sloupcespin", {150, 45, 50, 22}},  {"vyskabunkyspin", {260, 45, 50, 22}},
        {"specznakle", {10, 90, 36, 21}},    {"bordershape", {210, 80, 30, 20}},
        {"pozadishape", {210, 115, 30, 20}}, {"ulozitb", {10, 120, 141, 25}},
        {"nacistb", {10, 150, 141, 25}},     {"Label3", {45, 5, 0, 0}},
        {"Label4", {325, 5, 0, 0}},          {"vlevol", {10, 30, 0, 0}},
        {"nahorel", {81, 30, 0, 0}},         {"Label1", {149, 30, 0, 0}},
        {"Label2", {256, 30, 0, 0}},         {"caratopl", {325, 30, 0, 0}},
        {"kodtopl", {395, 30, 0, 0}},        {"nazevtop", {460, 30, 0, 0}},
        {"Label8", {525, 30, 0, 0}},         {"text1", {600, 30, 0, 0}},
        {"Label15", {660, 30, 0, 0}},        {"Label17", {730, 30, 0, 0}},
        {"Label9", {325, 75, 0, 0}},         {"Label10", {395, 75, 0, 0}},
        {"Label11", {460, 75, 0, 0}},        {"Label12", {525, 75, 0, 0}},
        {"Label14", {595, 75, 0, 0}},        {"Label16", {660, 75, 0, 0}},
        {"Label18", {730, 75, 0, 0}},        {"Label5", {240, 85, 0, 0}},
        {"Label19", {240, 115, 0, 0}},       {"Label13", {240, 160, 0, 0}},
    };
    for (const auto& [name, designed] : settingsTab) {
        expectPlace(form->nastavenits, name, designed);
    }
    // One column per line slot: the top field in the row at 45, the left field at 90, the font
    // button (60 x 25) at 120, the check box (21 x 17) at 155.
    const struct {
        const char* slot;
        int top;
        int left;
        const char* fontButton;
        int font;
        int chb;
    } slotColumns[] = {
        {"kods", 325, 325, "fontcarab", 320, 340},   {"kod", 395, 395, "fontkodb", 390, 410},
        {"nazev", 460, 460, "fonttextb", 460, 480},  {"cena", 530, 530, "fontcenab", 530, 550},
        {"text1", 600, 600, "fonttext1b", 600, 620}, {"text2", 665, 665, "fonttext2b", 665, 685},
        {"text3", 735, 735, "fonttext3b", 735, 745},
    };
    // For slot "kods" this expects kodstopspin at (325, 45, 50, 22), kodsleftspin at (325, 90, 50,
    // 22), fontcarab at (320, 120, 60, 25) and kodschb at (340, 155, 21, 17).
    for (const auto& c : slotColumns) {
        const std::string slot = c.slot;
        expectPlace(form->nastavenits, (slot + "topspin").c_str(), {c.top, 45, 50, 22});
        expectPlace(form->nastavenits, (slot + "leftspin").c_str(), {c.left, 90, 50, 22});
        expectPlace(form->nastavenits, c.fontButton, {c.font, 120, 60, 25});
        expectPlace(form->nastavenits, (slot + "chb").c_str(), {c.chb, 155, 21, 17});
    }
    const std::pair<const char*, const char*> captions[] = {{"pridatb", "přidat"},
                                                            {"vymazatb", "vymazat seznam"},
                                                            {"tiskb", "tisk"},
                                                            {"ulozitseznamb", "uložit seznam"},
                                                            {"nacistseznamb", "načíst seznam"},
                                                            {"ulozitb", "uložit nastavení"},
                                                            {"nacistb", "načíst nastavení"},
                                                            {"fontcarab", "font_kód1"},
                                                            {"fonttextb", "font_nazev"}};
    // Each button is looked up in the whole form, and none may be default or auto-default, so no
    // button is singled out to take the Enter key.
    for (const auto& [name, caption] : captions) {
        const auto* b = form->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), QString::fromUtf8(caption));
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << name;
    }
    // Both labels carry the same caption.
    EXPECT_EQ(form->findChild<QLabel*>("Label9")->text(), "kód1_x");
    EXPECT_EQ(form->findChild<QLabel*>("Label10")->text(), "kód1_x");
    EXPECT_EQ(form->pc1->tabText(0), "štítky");
    EXPECT_EQ(form->pc1->tabText(1), "nastavení");
    EXPECT_EQ(form->pc1->tabText(2), "info");
    EXPECT_EQ(form->stitkyts->pocetspin->text(), "1");
    EXPECT_EQ(form->stitkyts->DBGrid1->height(), 253);
    // No edit triggers: the grid shows the list but never opens a cell editor.
    EXPECT_EQ(form->stitkyts->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(TabsTest, EditFieldsTakeTextsLongerThanQtsDefaultLimit) {
    // 40000 characters are more than the 32767 limit, so each field must have had its maximum
    // length raised for the whole text to stay.
    const QString text(40000, 'x'); // a QLineEdit keeps 32767 characters unless told otherwise
    for (QLineEdit* e : {form->stitkyts->kodle, form->stitkyts->nazevle, form->stitkyts->cenale,
                         form->stitkyts->text1le, form->stitkyts->text2le, form->stitkyts->text3le,
                         form->nastavenits->specznakle}) {
        e->setText(text);
        EXPECT_EQ(e->text().size(), text.size()) << e->objectName().toStdString();
    }
}

TEST_F(TabsTest, TabSkipsClearPrintAndTheGrid) {
    StitkyTab* t = form->stitkyts;
    QWidget* w = t->kodle;
    QStringList visited;
    // Ten Tab stops are collected from the code field onward along the tab's focus chain.
    for (int i = 0; i < 10; ++i) {
        w = w->nextInFocusChain();
        // Stops only where Tab would: widgets without Tab focus, hidden within the tab or handing
        // focus to a proxy are passed over; isVisibleTo(t) makes this work whichever tab is
        // current.
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(t) || w->focusProxy()) {
            w = w->nextInFocusChain();
        }
        // An unnamed widget, such as the editor inside a spin field, is reported by its parent's
        // name, so the count field shows up as "pocetspin".
        visited.append(w->objectName().isEmpty() ? w->parentWidget()->objectName()
                                                 : w->objectName());
    }
    const int at = int(visited.indexOf("pridatb"));
    ASSERT_GE(at, 0) << visited.join(',').toStdString();
    // The prefix runs two stops past the add button: nine names, with the load-list button reached
    // before the save-list button.
    EXPECT_EQ(visited.mid(0, at + 3),
              QStringList({"nazevle", "cenale", "text1le", "text2le", "text3le", "pocetspin",
                           "pridatb", "nacistseznamb", "ulozitseznamb"}));
    // None of the ten stops may be the clear button, the print button or the grid.
    EXPECT_FALSE(visited.contains("vymazatb") || visited.contains("tiskb") ||
                 visited.contains("DBGrid1"));
}

TEST_F(TabsTest, TabKeyWalksTheSettingsTabInItsOrder) {
    form->pc1->setCurrentWidget(form->nastavenits);
    form->activateWindow();
    // Real key clicks change the focus only in the active window, so the test waits for activation
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->nastavenits->vlevospin->setFocus();
    // The control that has the focus: the widget itself, or the spin field around its editor.
    const auto focused = [] {
        QWidget* w = QApplication::focusWidget();
        if (w != nullptr && qobject_cast<SpinField*>(w->parentWidget()) != nullptr) {
            w = w->parentWidget();
        }
        return w != nullptr ? w->objectName() : QStringLiteral("(nothing)");
    };
    ASSERT_EQ(focused(), "vlevospin");
    const QStringList expected = {
        "nahorespin",    "sloupcespin", "vyskabunkyspin", "kodstopspin",  "kodtopspin",
        "nazevtopspin",  "fontcarab",   "fontkodb",       "fonttextb",    "Memo1",
        "cenatopspin",   "fontcenab",   "kodsleftspin",   "kodleftspin",  "nazevleftspin",
        "cenaleftspin",  "specznakle",  "text1topspin",   "fonttext1b",   "text1leftspin",
        "text2topspin",  "fonttext2b",  "text2leftspin",  "text3topspin", "fonttext3b",
        "text3leftspin", "kodschb",     "kodchb",         "nazevchb",     "cenachb",
        "text1chb",      "text2chb",    "text3chb",       "ulozitb",      "nacistb"};
    QStringList visited;
    // One Tab per expected name, each sent to whatever widget holds the focus at that moment.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focused();
    }
    // Joined strings make a mismatch show the whole walk in a single readable message.
    EXPECT_EQ(visited.join(' ').toStdString(), expected.join(' ').toStdString());
}

TEST_F(TabsTest, CopyCountIsKeptWithin1To999) {
    // Each case gives the typed count, the rows it adds and what the field shows after: "1500"
    // adds 999 and the field is rewritten to "999", "0" adds 1 and shows "1", "abc" adds 1 but the
    // field keeps "abc".
    const std::tuple<const char*, int, const char*> cases[] = {
        {"3", 3, "3"}, {"1500", 999, "999"}, {"0", 1, "1"}, {"abc", 1, "abc"}};
    int total = 0;
    for (const auto& [typed, added, shown] : cases) {
        add("k", QString::fromLatin1(typed));
        total += added;
        // Rows accumulate across cases: 3, 1002, 1003, then 1004.
        EXPECT_EQ(form->store().listView().rowCount(), total) << typed;
        EXPECT_EQ(form->stitkyts->pocetspin->text(), shown) << typed;
    }
    EXPECT_EQ(form->stitkyts->kodle->text(), "k"); // entry fields keep their texts
    // After all the adds the store reports row 1 as current.
    EXPECT_EQ(form->store().listView().currentRow(), 1);
}

TEST_F(TabsTest, RightClickedRowIsTheOneDeleted) {
    for (const char* c : {"1", "2", "3", "4"}) {
        add(QString::fromLatin1(c));
    }
    ListGrid* grid = form->stitkyts->DBGrid1;
    // At the designed height of 253 the grid leaves empty viewport below its few rows, which the
    // later click below the last row needs.
    grid->resize(grid->width(), 253);
    // Five pixels into column 1 and three into the third row (viewport row index 2), which the
    // store then reports as current row 3.
    const QPoint third(grid->columnViewportPosition(1) + 5, grid->rowViewportPosition(2) + 3);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, third);
    EXPECT_EQ(form->store().listView().currentRow(), 3);
    // The right click opened the popup menu; it is closed before the delete action is triggered
    // directly.
    grid->popupMenu()->close();
    form->stitkyts->vymazatpoloku1->trigger();
    // Deleting the right-clicked row removes "3" and leaves the store's current row at 1.
    EXPECT_EQ(codes(), QStringList({"1", "2", "4"}));
    EXPECT_EQ(form->store().listView().currentRow(), 1);

    // Below the last row: the menu opens, the current row stays.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(third.x(), grid->rowViewportPosition(1) + 3));
    // Three pixels above the viewport's bottom lies below the three rows, so the right click must
    // not move the current row from 2, where the left click on row index 1 put it.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier,
                      QPoint(third.x(), grid->viewport()->height() - 3));
    grid->popupMenu()->close();
    EXPECT_EQ(form->store().listView().currentRow(), 2);
    // On the title row: the menu opens, the current row stays.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::RightButton, Qt::NoModifier,
                      QPoint(third.x(), 3));
    // A right click on the header opens the menu as well, again without changing the current row.
    EXPECT_TRUE(grid->popupMenu()->isVisible());
    grid->popupMenu()->close();
    EXPECT_EQ(form->store().listView().currentRow(), 2);
}

// Ctrl+Z takes the list commands back strictly in reverse order, wherever the focus is; an
// edit field's own undo covers only what was typed into it since; Ctrl+Y does them again.
TEST_F(TabsTest, CtrlZTakesBackListCommandsInReverseOrderWhereverTheFocusIs) {
    StitkyTab* t = form->stitkyts;
    // Sends Ctrl plus the key to the focused widget, or to the form when nothing holds the focus.
    const auto key = [&](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), k,
                        Qt::ControlModifier);
    };
    // A shortcut reaches only the active window.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QStringList list;
    // Codes "1" to "41" fill the list in bulk, so it holds 41 rows before any undoable command.
    for (int i = 1; i <= 41; ++i) {
        list << QString::number(i);
    }
    // The mutable init-capture i walks the list: each call fills v with the next code and six
    // empty fields, and returning false ends the append once all 41 are given.
    form->store().appendAll([&, i = 0](QStringList& v) mutable {
        if (i == list.size()) {
            return false;
        }
        v = QStringList{list[i++], "", "", "", "", "", ""};
        return true;
    });
    // The bulk append goes straight to the store; reload makes the list view show the new rows.
    form->store().reload();
    ASSERT_EQ(codes(), list);

    // Typed by hand into "kód zboží", then added: the typing is no longer the field's to undo.
    t->kodle->clear();
    t->kodle->setFocus();
    QTest::keyClicks(t->kodle, "77");
    // The add makes 42 rows; afterwards the typed "77" is not the field's to undo any more.
    t->pridatb->click();
    ASSERT_EQ(codes(), list + QStringList{"77"});
    // The clear's confirmation hands the focus back to the field.
    prompts::setNextAnswer(prompts::Answer::Yes);
    t->vymazatb->click();
    ASSERT_TRUE(codes().isEmpty());
    t->kodle->setFocus();
    // Ctrl+Z in the code field undoes the clear, bringing back all 42 rows while the field keeps
    // "77".
    key(Qt::Key_Z);
    EXPECT_EQ(codes(), list + QStringList{"77"});
    EXPECT_EQ(t->kodle->text(), "77");
    EXPECT_EQ(t->stavl->text(), "Vráceno: vymazat seznam (42 štítků)");

    // Typing since is the field's own: its Ctrl+Z takes that back first, then the list's.
    QTest::keyClicks(t->kodle, "8");
    // The "8" typed since is the field's own edit, so this first Ctrl+Z takes only it away and
    // leaves the 42 rows.
    key(Qt::Key_Z);
    EXPECT_EQ(t->kodle->text(), "77");
    EXPECT_EQ(codes().size(), 42);
    // With nothing left to undo in the field, Ctrl+Z reaches the list and takes back the add of
    // "77".
    key(Qt::Key_Z);
    EXPECT_EQ(codes(), list);
    EXPECT_EQ(t->stavl->text(), "Vráceno: přidat (1 štítek)");
    // Ctrl+Y redoes that add, and the status line says so.
    key(Qt::Key_Y);
    EXPECT_EQ(codes(), list + QStringList{"77"});
    EXPECT_EQ(t->stavl->text(), "Znovu provedeno: přidat (1 štítek)");

    // An import, then "přidat", "vymazat položku": each Ctrl+Z takes back the latest, in the
    // grid, on a button or in the count, never skipping one to reach an earlier.
    dir.write("jiny.csv", "X;*X*;;;;;\r\nY;*Y*;;;;;\r\n");
    // The file holds two rows, X and Y, with semicolon-separated fields and CRLF line ends.
    prompts::setNextFileName(dir.file("jiny.csv"));
    form->nacistseznambClick();
    // The import leaves only X and Y in the list.
    ASSERT_EQ(codes(), (QStringList{"X", "Y"}));
    add("Z", "3");
    // Moving to row 1 and deleting removes X, the first row, giving Y, Z, Z, Z.
    form->store().listView().moveTo(1);
    form->vymazatpoloku1Click();
    ASSERT_EQ(codes(), (QStringList{"Y", "Z", "Z", "Z"}));
    t->DBGrid1->setFocus();
    // With the focus in the grid, Ctrl+Z undoes the latest command, the delete, and X returns.
    key(Qt::Key_Z);
    EXPECT_EQ(codes(), (QStringList{"X", "Y", "Z", "Z", "Z"}));
    EXPECT_EQ(t->stavl->text(), "Vráceno: vymazat položku (1 štítek)");
    t->nacistseznamb->setFocus();
    // With the focus on a button, the next Ctrl+Z takes back the add of three Z rows.
    key(Qt::Key_Z);
    EXPECT_EQ(codes(), (QStringList{"X", "Y"}));
    EXPECT_EQ(t->stavl->text(), "Vráceno: přidat (3 štítky)");
    t->pocetspin->setFocus();
    // With the focus in the count field, the next Ctrl+Z undoes the import, restoring the 42 rows
    // that were there before it.
    key(Qt::Key_Z);
    EXPECT_EQ(codes(), list + QStringList{"77"});
    EXPECT_EQ(t->stavl->text(), "Vráceno: načíst seznam (2 štítky)");
    // A new command ends what could be redone.
    add("N");
    // The add of "N" dropped what could be redone, so Ctrl+Y changes nothing and N stays last.
    key(Qt::Key_Y);
    EXPECT_EQ(codes(), list + QStringList({"77", "N"}));
    EXPECT_EQ(prompts::shownMessages().size(), 1u); // the clear's question, nothing else
}

// At least twenty steps back, each exactly the one before.
TEST_F(TabsTest, UndoGoesBackTwentyStepsInOrder) {
    // 21 adds give codes "0" to "20".
    for (int i = 0; i < 21; ++i) {
        add(QString::number(i));
    }
    // Each undo removes exactly the latest add: after the first, "0" to "19" remain, and after the
    // twentieth only "0" is left.
    for (int i = 20; i >= 1; --i) {
        form->undoListCommand();
        QStringList left;
        for (int j = 0; j < i; ++j) {
            left << QString::number(j);
        }
        ASSERT_EQ(codes(), left) << i;
    }
}

TEST_F(TabsTest, ClearAsksEvenForAnEmptyList) {
    add("x");
    // Answering No leaves the list as it is.
    prompts::setNextAnswer(prompts::Answer::No);
    form->vymazatbClick();
    EXPECT_EQ(codes(), QStringList({"x"}));
    prompts::setNextAnswer(prompts::Answer::Yes);
    form->vymazatbClick();
    EXPECT_TRUE(codes().isEmpty());
    // The third clear finds an empty list and still asks, so three questions are recorded.
    prompts::setNextAnswer(prompts::Answer::Yes);
    form->vymazatbClick();
    ASSERT_EQ(prompts::shownMessages().size(), 3u);
    EXPECT_EQ(prompts::shownMessages()[2].title, "potvrzení smázání seznamu");
    EXPECT_EQ(prompts::shownMessages()[2].text, "Opravdu vymazat seznam položek k tisku ?");
    EXPECT_EQ(form->stitkyts->DBGrid1->model()->rowCount(), 0);
}

TEST_F(TabsTest, ExportAndImportThroughTheSharedDialogs) {
    // The code mixes a Czech letter, an apostrophe, a double quote and a colon, and the count 2
    // puts two rows in the list.
    add("Kč'\":x", "2");
    const QString base = dir.file("seznam");
    // The name is given without an extension; the save writes seznam.csv and remembers that full
    // name in sd1 for the next save.
    prompts::setNextFileName(base);
    form->ulozitseznambClick();
    EXPECT_TRUE(dir.exists("seznam.csv"));
    EXPECT_EQ(form->sd1.fileName, base + ".csv"); // offered next time
    prompts::setNextAnswer(prompts::Answer::Yes);
    form->vymazatbClick();
    prompts::setNextFileName(base + ".csv");
    // After clearing, importing the saved file brings both rows back unchanged.
    form->nacistseznambClick();
    EXPECT_EQ(codes(), QStringList({"Kč'\":x", "Kč'\":x"}));
    EXPECT_EQ(form->OpenDialog1.fileName, base + ".csv");
    // A file that does not exist does nothing.
    prompts::setNextFileName(dir.file("nothing.csv"));
    form->nacistseznambClick();
    EXPECT_EQ(codes().size(), 2);

    // "☕" is not in Windows-1250: Ano saves the list in UTF-8, and it comes back whole.
    add("☕");
    // The history is cleared so the count below covers only this save's question.
    prompts::clearHistory();
    prompts::setNextFileName(base);
    prompts::setNextAnswer(prompts::Answer::Yes);
    form->ulozitseznambClick();
    ASSERT_EQ(prompts::shownMessages().size(), 1u);
    // Answering Yes writes UTF-8, and the file begins with the UTF-8 byte-order mark.
    EXPECT_TRUE(dir.read("seznam.csv").startsWith("\xef\xbb\xbf"));
    prompts::setNextFileName(base + ".csv");
    form->nacistseznambClick();
    EXPECT_EQ(codes(), QStringList({"Kč'\":x", "Kč'\":x", "☕"}));
}

TEST_F(TabsTest, ColourSwatchesTakeAConfirmedColourAndKeepTheirsOnCancel) {
    NastaveniTab* t = form->nastavenits;
    // The border swatch starts at 0x123456, and sd1 has no start folder yet.
    t->bordershape->setColour(0x123456);
    EXPECT_TRUE(form->sd1.initialDir.isEmpty());
    dialogs::colourAnswers().queue(std::nullopt); // cancelled before any confirmation
    // A middle click still opens the colour dialog and records it as asked; cancelling keeps the
    // swatch's colour.
    QTest::mouseClick(t->bordershape, Qt::MiddleButton);
    EXPECT_EQ(t->bordershape->colour(), 0x123456);
    // Opening the colour dialog sets sd1's start folder to the program folder.
    EXPECT_EQ(form->sd1.initialDir, dir.path());

    dialogs::colourAnswers().queue(QColor(255, 0, 0));
    QTest::mouseClick(t->bordershape, Qt::LeftButton);
    dialogs::colourAnswers().queue(std::nullopt);
    QTest::mouseClick(t->pozadishape, Qt::RightButton);
    // Red confirmed as QColor(255, 0, 0) is stored as 0x0000FF, with red in the low byte; the
    // cancelled background keeps 0xFFFFFF.
    EXPECT_EQ(t->bordershape->colour(), 0x0000FF);
    EXPECT_EQ(t->pozadishape->colour(), 0xFFFFFF);
    ASSERT_EQ(dialogs::colourAnswers().asked().size(), 3u);
    // The third dialog, opened for the background, was offered red, the colour last confirmed in
    // the dialog, not the swatch's white.
    EXPECT_EQ(dialogs::colourAnswers().asked()[2],
              QColor(255, 0, 0)); // the dialog's colour, not the swatch's

    prompts::setNextFileName(std::nullopt);
    // The save dialog is cancelled; only its recorded start folder matters here.
    form->ulozitbClick();
    ASSERT_FALSE(prompts::fileRequests().empty());
    EXPECT_EQ(prompts::fileRequests().back().initialDir, dir.path());
}

// "načíst nastavení" opens on the ready designs beside the program until a file was chosen.
TEST_F(TabsTest, LoadingSettingsStartsInTheReadyDesigns) {
    // The vzory folder exists, so the settings load dialog must start there.
    ASSERT_TRUE(QDir(dir.path()).mkpath("vzory"));
    prompts::setNextFileName(std::nullopt);
    form->nacistbClick();
    ASSERT_EQ(prompts::fileRequests().size(), 1u);
    // cleanPath makes the comparison ignore doubled separators or a trailing slash.
    EXPECT_EQ(QDir::cleanPath(prompts::fileRequests().back().initialDir),
              QDir::cleanPath(dir.path() + "/vzory"));
    // The list files keep their own start.
    prompts::setNextFileName(std::nullopt);
    form->nacistseznambClick();
    ASSERT_EQ(prompts::fileRequests().size(), 2u);
    // The list import dialog has no start folder of its own, even after the settings dialog
    // started in vzory.
    EXPECT_TRUE(prompts::fileRequests().back().initialDir.isEmpty());
}

TEST_F(TabsTest, FontDialogChangesOnlyWhatWasChosen) {
    // d is the font control of the Nazev slot; its colour is set to 0x00AA00 first, so a kept
    // colour can be told apart.
    SlotFont* d = form->fontdialog[settings::Nazev];
    settings::FontDescription before = d->font();
    before.colour = 0x00AA00;
    d->setFont(before);
    // A cancelled dialog leaves the font exactly as it was.
    dialogs::fontAnswers().queue(std::nullopt);
    form->fontButtonClick(settings::Nazev);
    EXPECT_EQ(d->font(), before);

    settings::FontDescription chosen;
    chosen.face = "DejaVu Serif";
    chosen.height = -21;
    chosen.style = settings::Italic;
    chosen.colour = 0x0000FF;
    // The false flag means the colour was not touched in the dialog, so face, height and style are
    // taken while the colour stays 0x00AA00.
    dialogs::fontAnswers().queue(dialogs::FontChoice{chosen, false});
    form->fontButtonClick(settings::Nazev);
    EXPECT_EQ(d->font().face, "DejaVu Serif");
    EXPECT_EQ(d->font().height, -21);
    EXPECT_EQ(d->font().style, settings::Italic);
    EXPECT_EQ(d->font().colour, 0x00AA00); // colour untouched in the dialog: kept
    // With the flag set the chosen colour 0x0000FF is taken too.
    dialogs::fontAnswers().queue(dialogs::FontChoice{chosen, true});
    form->fontButtonClick(settings::Nazev);
    EXPECT_EQ(d->font().colour, 0x0000FF);
    ASSERT_EQ(dialogs::fontAnswers().asked().size(), 3u);
    // The first dialog was offered the font as it stood, green colour included.
    EXPECT_EQ(dialogs::fontAnswers().asked()[0], before);
}

TEST_F(TabsTest, SnapshotButtonsSaveAndLoadEverythingButColumnWidths) {
    NastaveniTab* t = form->nastavenits;
    // Text typed into the spin field reaches the layout settings at once: 250 for vlevo.
    t->vlevospin->setText("250");
    EXPECT_EQ(form->layoutSettings().vlevo, 250);
    t->specznakle->setText("#+");
    const settings::LayoutSettings saved = form->layoutSettings();
    prompts::setNextFileName(dir.file("snap.bin"));
    form->ulozitbClick();
    // A snapshot is exactly 1968 bytes.
    ASSERT_EQ(dir.read("snap.bin").size(), 1968);

    const auto widths = form->columnWidths();
    // setValue(5000) is shown in full as "5000".
    t->vlevospin->setValue(5000);
    EXPECT_EQ(t->vlevospin->text(), "5000");
    t->specznakle->setText("");
    // The first grid column is narrowed to 33 so loading can show it is left alone.
    form->stitkyts->DBGrid1->setColumnWidth(0, 33);
    prompts::setNextFileName(dir.file("snap.bin"));
    form->nacistbClick();
    settings::LayoutSettings expected = saved;
    // Only the first character of "#+" comes back from the snapshot, so the loaded specznak is
    // "#".
    expected.specznak = "#";
    EXPECT_EQ(form->layoutSettings(), expected);
    EXPECT_EQ(form->columnWidths()[0], 33);
    // The original width differs from 33, so the check above proves the load did not touch column
    // widths.
    EXPECT_NE(widths[0], 33);
    // The load writes neither an ini file nor a font file into the program folder.
    EXPECT_FALSE(dir.exists("dravelin.ini"));
    EXPECT_FALSE(dir.exists("font"));

    // One byte short of a snapshot is refused with the format message and changes no setting.
    dir.write("short.bin", QByteArray(1967, '\0'));
    prompts::setNextFileName(dir.file("short.bin"));
    form->nacistbClick();
    EXPECT_EQ(form->layoutSettings(), expected);
    EXPECT_EQ(prompts::shownMessages().back().text, "soubor nemá správný formát nebo je poškozen");
}

TEST_F(TabsTest, ASnapshotWithADamagedSheetTrailerIsRefusedAndChangesNothing) {
    settings::LayoutSettings other;
    other.vlevo = 33;
    other.sheet = test::sheetL7160();
    // A good record followed by the sheet trailer encoded for the L7160 sheet.
    const QByteArray record = settings::encodeSnapshot(other);
    const QByteArray trailer = settings::encodeSheetTrailer(other.sheet);
    const settings::LayoutSettings before = form->layoutSettings();
    // Each damaged variant of the trailer must give exactly one error message and leave every
    // setting as it was before.
    for (const auto& d : test::damagedTrailers(trailer)) {
        prompts::clearHistory();
        dir.write("arch.nas", record + d.bytes);
        prompts::setNextFileName(dir.file("arch.nas"));
        form->nacistbClick();
        ASSERT_EQ(prompts::shownMessages().size(), 1u) << d.what;
        EXPECT_EQ(prompts::shownMessages()[0].title, "error");
        EXPECT_EQ(prompts::shownMessages()[0].text, "soubor nemá správný formát nebo je poškozen");
        EXPECT_EQ(form->layoutSettings(), before) << d.what;
    }
    // The same trailer whole carries the sheet.
    prompts::clearHistory();
    // With the trailer whole, the same record loads without a message and carries both vlevo 33
    // and the sheet.
    dir.write("arch.nas", record + trailer);
    prompts::setNextFileName(dir.file("arch.nas"));
    form->nacistbClick();
    EXPECT_TRUE(prompts::shownMessages().empty());
    EXPECT_EQ(form->layoutSettings().vlevo, 33);
    EXPECT_EQ(form->layoutSettings().sheet, other.sheet);
}

TEST_F(TabsTest, HelpTextIsTheSeventeenLines) {
    const char* const expected[] = {
        "Tady je možné nastavit velikost štítků, okraje stránky a fonty pro tisk, vybrané "
        "nastavení si program pamatuje i po skončení a zvovuspuštění.",
        "",
        "- rozměr štítku je dán parametrem výška štítku a parametrem počet sloupců (šířka "
        "štítku=(šířka stránky-okraje)/počet sloupců), jak jednoduché.",
        "- okraje stránky jsou dané parametry \"levý okraj\" a \"horní okraj\" vše v mm.",
        "- na štítek je možné umístit až 7 řádků textu (kód1, kód2, název, cena, text1, text2, "
        "text3). Kód1 a kód2 jsou vyhrazeny pro kód zboží, dva jsou protože se obvykle jeden z "
        "nich ",
        "použije pro tisk čárového kódu (kód1) a druhý téhož kódu v číselné/textové podobě (kód2). "
        "Kód1 je tedy kód2 automaticky doplněný o zástupný znak, který vyžadují čtečky. ",
        "Řádky text a cena se obvykle použijí pro název zboží a jeho cenu, významem však můžou "
        "obsahovat prakticky cokoli, stejně jako text1...text3. Jestliže např. netiskneme štítky "
        "na ",
        "zboží tak kódy mužeme zneviditelnit pomocí zaškrtávacího pole, stejně tak jakýkoliv jiný "
        "řádek.",
        "- pozice řádků na štítku je daná vzdáleností od horního okraje v mm (osa y), a vzáleností "
        "od levého okraje (osa x). Jestliže za x dosadíme záporné číslo, potom se řádek zarovná ",
        "na střed štítku.",
        "- pro každý řádek se dá vybrat font (včetně barvy), pokud máme true type fonty s čárovým "
        "kódem, můžeme kód zboží tisknout jako čárový kód.",
        "",
        "TIP: chcete-li tisknout štítky s čárovým kódem, nainstalujte si odpovídající true type "
        "fonty, např. ", // followed by a web search address
        "TIP: každý štítek může mít rámeček, pokud ho nechceme, zvolíme u něj stejnou barvu jakou "
        "má pozadí.",
        "UPOZORNĚNÍ: program se v praxi používá pro tisk na samolepící štítky na formátu A4, které "
        "se dají koupit v papírnictví. Tyto štítky bývají v některých rozměrech  nepřesně ",
        "nařezané - na formátu A4 se pak \"rozjíždí\" až o několik mm. V takovém případě je to "
        "třeba při rozmisťování řádků na štítcích uvážit protože program tiskne přesně. Tzn. "
        "zvolíme ",
        "dostatečnou toleranci  v  okrajích štítku (texty umístíme dále od okrajů - blíže ke "
        "středu štítku).",
    };
    // Splitting on '\n' must give exactly 17 lines.
    const QStringList lines = form->nastavenits->Memo1->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 17);
    for (int i = 0; i < 17; ++i) {
        // The thirteenth line's tail holds a web search address, so only its start and the
        // "code+39" in it are checked.
        if (i == 12) {
            EXPECT_TRUE(lines[i].startsWith(QString::fromUtf8(expected[i])));
            EXPECT_TRUE(lines[i].contains("code+39")) << lines[i].toStdString();
        } else {
            // Every other line must match exactly; a failure reports the line counted from 1.
            EXPECT_EQ(lines[i], QString::fromUtf8(expected[i])) << "line " << i + 1;
        }
    }
    // The help text can be read but not edited.
    EXPECT_TRUE(form->nastavenits->Memo1->isReadOnly());
}

} // namespace
