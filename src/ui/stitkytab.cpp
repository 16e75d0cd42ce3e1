/*
 * Builds the labels tab at fixed pixel positions: six entry fields for one label, a copy count,
 * the list-command buttons, a status label, and the list grid with a delete item in its context
 * menu. Every widget is kept as a public member. This file connects no signals; it only places the
 * widgets and sets which of them Tab reaches and in what order. The grid is the one widget that
 * follows the tab's size: resizeEvent keeps it across the full width at the bottom.
 */
#include "ui/stitkytab.h"

#include "ui/designlayout.h"
#include "ui/listgrid.h"
#include "ui/spinfield.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace designlayout;

StitkyTab::StitkyTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stitkyts"));
    label(this, QStringLiteral("Label20"),
          QStringLiteral("Tady vytvoříme seznam k tisku, kolonky které nechceme, necháme "
                         "prázdné."),
          5, 10);
    kodle =
        labelledEdit(this, QStringLiteral("kodle"), QStringLiteral("kód zboží:"), 10, 55, 81, 21);
    // The code field starts with this text filled in; the other five fields start empty.
    kodle->setText(QStringLiteral("123456"));
    nazevle =
        labelledEdit(this, QStringLiteral("nazevle"), QStringLiteral("název:"), 95, 55, 141, 21);
    cenale = labelledEdit(this, QStringLiteral("cenale"), QStringLiteral("cena:"), 240, 55, 71, 21);
    text1le =
        labelledEdit(this, QStringLiteral("text1le"), QStringLiteral("text1"), 325, 55, 121, 21);
    text2le =
        labelledEdit(this, QStringLiteral("text2le"), QStringLiteral("text2"), 455, 55, 121, 21);
    text3le =
        labelledEdit(this, QStringLiteral("text3le"), QStringLiteral("text3"), 585, 55, 121, 21);

    label(this, QStringLiteral("Label7"), QStringLiteral("počet"), 15, 90);
    pocetspin = new SpinField(this);
    pocetspin->setObjectName(QStringLiteral("pocetspin"));
    pocetspin->setGeometry(15, 105, 46, 22);
    // The count cannot go below 1 or above 999, and it starts at the lower bound.
    pocetspin->setBounds(1, 999);
    pocetspin->setValue(1);

    pridatb = button(this, QStringLiteral("pridatb"), QStringLiteral("přidat"), 70, 105, 51, 25);
    vymazatb = button(this, QStringLiteral("vymazatb"), QStringLiteral("vymazat seznam"), 130, 105,
                      90, 25);
    tiskb = button(this, QStringLiteral("tiskb"), QStringLiteral("tisk"), 230, 105, 45, 25);
    ulozitseznamb = button(this, QStringLiteral("ulozitseznamb"), QStringLiteral("uložit seznam"),
                           520, 105, 100, 25);
    nacistseznamb = button(this, QStringLiteral("nacistseznamb"), QStringLiteral("načíst seznam"),
                           635, 105, 100, 25);
    // Below "načíst seznam", inside the tab also when the tab control keeps its designed size.
    nacistcenikb = button(this, QStringLiteral("nacistcenikb"), QStringLiteral("načíst ceník"), 635,
                          140, 100, 25);
    // What the last price-list import, Ctrl+Z or Ctrl+Y did to the list; empty until then.
    stavl = label(this, QStringLiteral("stavl"), QString(), 15, 145);
    stavl->setFixedWidth(480);

    DBGrid1 = new ListGrid(this);
    // The delete-item command is an action in the grid's own popup menu rather than a button, and
    // it is reached through this member.
    vymazatpoloku1 = DBGrid1->popupMenu()->addAction(QStringLiteral("vymazat položku"));
    vymazatpoloku1->setObjectName(QStringLiteral("vymazatpoloku1"));

    // Tab goes through the entry fields, the count and "přidat", then the two list-file
    // buttons; "vymazat seznam", "tisk", "načíst ceník" and the grid are reached by the mouse
    // only.
    for (QWidget* w : {static_cast<QWidget*>(vymazatb), static_cast<QWidget*>(tiskb),
                       static_cast<QWidget*>(nacistcenikb), static_cast<QWidget*>(DBGrid1)}) {
        // With ClickFocus these widgets leave the Tab chain but still take focus from a click; the
        // setTabOrder calls below would not take them out on their own.
        w->setFocusPolicy(Qt::ClickFocus);
    }
    QWidget* order[] = {kodle,   nazevle,   cenale,  text1le,       text2le,
                        text3le, pocetspin, pridatb, nacistseznamb, ulozitseznamb};
    // The loop stops one short so that each widget is paired with the next: 10 entries give 9
    // setTabOrder calls, from kodle→nazevle to nacistseznamb→ulozitseznamb.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
}

void StitkyTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The base handler runs first. The grid's top is then put 253 pixels above the bottom edge,
    // across the full width; for example, a tab 700 pixels high puts the grid at y = 447.
    DBGrid1->setGeometry(0, height() - 253, width(), 253);
}
