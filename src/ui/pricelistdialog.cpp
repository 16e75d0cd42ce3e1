/*
 * Runs a modal dialog that maps the columns of a price-list table, either a workbook sheet or
 * delimited text, onto the label lines and the copies count, with a preview of the first 20 rows
 * as labels. It also turns price-list errors and row faults into Czech messages. The constructor
 * builds the controls and reads the file once to find sheets, header and columns, then guesses a
 * mapping from the header names. A change of sheet, header or delimiter re-reads the columns
 * through reloadColumns(). Every other control runs refresh(), which rebuilds the mapping from the
 * controls, previews it and enables adding only when nothing is wrong. filling_ silences both
 * handlers while the code itself fills the controls.
 */
#include "ui/pricelistdialog.h"

#include "platform/profile.h"
#include "pricelist/mappingguess.h"
#include "pricelist/opentable.h"
#include "pricelist/savedmappings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using pricelist::FieldRule;
using pricelist::PriceListError;
using pricelist::PriceListMapping;
using pricelist::RowFault;

namespace dialogs {

std::optional<PriceListChoice> choosePriceListMapping(const PriceListRequest& request) {
    // The request goes to one function-local static queue shared by the whole program.
    return priceListAnswers().ask(request);
}

platform::AnswerQueue<PriceListRequest, std::optional<PriceListChoice>>& priceListAnswers() {
    static platform::AnswerQueue<PriceListRequest, std::optional<PriceListChoice>> queue;
    return queue;
}

std::optional<PriceListChoice> runPriceListDialog(const PriceListRequest& request) {
    PriceListDialog dialog(request);
    // A cancelled or closed dialog gives nullopt.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.choice();
}

// A Czech text carried by the error wins; otherwise one is built from the fault kind. Empty and
// Refused fall back to e.text(). For NoSheet and NoColumn, sheet() holds the missing name and
// sheets() the names the file has.
QString czechText(const PriceListError& e) {
    using Fault = PriceListError::Fault;
    if (!e.czech().isEmpty()) {
        return e.czech();
    }
    switch (e.fault()) {
    case Fault::Unreadable:
        return QStringLiteral("Soubor nelze přečíst: %1").arg(e.detail());
    case Fault::Damaged:
        return QStringLiteral("Soubor je poškozený nebo to není tabulka (%1).").arg(e.detail());
    case Fault::Encrypted:
        return QStringLiteral("Tabulka je chráněná heslem. Uložte ji bez hesla (nebo jako CSV) "
                              "a načtěte ji znovu.");
    case Fault::NoSheet:
        return QStringLiteral("V sešitu není list „%1“. Listy: %2.")
            .arg(e.sheet(), e.sheets().join(QStringLiteral(", ")));
    case Fault::NoColumn:
        // NoColumn with no names to list means the table has no header row, so the message asks
        // for columns by number from 1.
        return e.sheets().isEmpty()
                   ? QStringLiteral("V tabulce není sloupec „%1“; bez řádku s názvy sloupců je "
                                    "zadejte čísly od 1.")
                         .arg(e.sheet())
                   : QStringLiteral("V tabulce není sloupec „%1“. Sloupce: %2.")
                         .arg(e.sheet(), e.sheets().join(QStringLiteral(", ")));
    case Fault::Cancelled:
        return QStringLiteral("Načítání ceníku bylo zrušeno, do seznamu nebylo přidáno nic.");
    case Fault::Empty:
    case Fault::Refused:
        break;
    }
    return e.text();
}

QString czechText(const RowFault& f) {
    QString what;
    switch (f.kind) {
    case RowFault::Kind::NotANumber:
        what = QStringLiteral("„%1“ ve sloupci %2 není číslo").arg(f.value, f.column);
        break;
    case RowFault::Kind::UnknownUnit:
        what = QStringLiteral("neznámá jednotka „%1“ ve sloupci %2 (g, kg, ml, l, m, m², ks)")
                   .arg(f.value, f.column);
        break;
    case RowFault::Kind::ZeroQuantity:
        what = QStringLiteral("množství ve sloupci %1 je 0").arg(f.column);
        break;
    case RowFault::Kind::BadCopies:
        // The first arg fills %1 and %2; the second arg then fills the remaining %3 with the
        // per-row limit.
        what = QStringLiteral("počet „%1“ ve sloupci %2 není celé číslo od 0 do %3")
                   .arg(f.value, f.column)
                   .arg(pricelist::kMaxCopiesPerRow);
        break;
    case RowFault::Kind::TooLarge:
        what = QStringLiteral("cena ze sloupce %1 je příliš velká").arg(f.column);
        break;
    case RowFault::Kind::TooManyDecimals:
        what = QStringLiteral("cena „%1“ ve sloupci %2 má víc než dvě desetinná místa")
                   .arg(f.value, f.column);
        break;
    case RowFault::Kind::Negative:
        what = QStringLiteral("cena „%1“ ve sloupci %2 je záporná").arg(f.value, f.column);
        break;
    case RowFault::Kind::FormulaWithoutValue:
        what = QStringLiteral("vzorec bez uložené hodnoty ve sloupci %1 (otevřete soubor v "
                              "tabulkovém programu a uložte ho znovu)")
                   .arg(f.column);
        break;
    case RowFault::Kind::Ambiguous:
        what = QStringLiteral("cenu „%1“ ve sloupci %2 lze číst dvojím způsobem (tisíce, nebo "
                              "desetinná místa); zapište ji se dvěma desetinnými místy, "
                              "např. 1 299,00")
                   .arg(f.value, f.column);
        break;
    case RowFault::Kind::StoreRefused:
        // An empty value is reported as the NUL-character case.
        what = f.value.isEmpty() ? QStringLiteral("seznam hodnotu nemůže uložit: obsahuje znak NUL")
                                 : QStringLiteral("seznam hodnotu nemůže uložit: %1").arg(f.value);
        break;
    }
    return f.field.isEmpty() ? QStringLiteral("řádek %1: %2").arg(f.line).arg(what)
                             : QStringLiteral("řádek %1, %2: %3").arg(f.line).arg(f.field, what);
}

QString czechText(const pricelist::PriceListRowsError& e) {
    QStringList lines;
    lines << QStringLiteral("Ceník nelze načíst: řádků, ze kterých nejdou udělat štítky: %1. "
                            "Do seznamu nebylo přidáno nic.")
                 .arg(e.total());
    // At most 15 faults are listed. With a total of 40 and 40 faults recorded, the text is the
    // heading, 15 lines and "… a další."; with a total of 40 but only 10 recorded, it is 10 lines
    // and the tail, since the total still exceeds 10.
    constexpr size_t kShown = 15;
    for (size_t i = 0; i < e.faults().size() && i < kShown; ++i) {
        lines << czechText(e.faults()[i]);
    }
    if (e.total() > qint64(std::min(e.faults().size(), kShown))) {
        lines << QStringLiteral("… a další.");
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace dialogs

namespace {

// The captions go by the order of the mapped fields. kindOf casts an index of kKinds straight to a
// FieldRule::Kind, except the last entry.
const char* const kFieldCaptions[] = {"kód", "název", "cena", "text1", "text2", "text3"};
const char* const kKinds[] = {"nic",
                              "sloupec",
                              "cena z čísla",
                              "jednotková cena",
                              "nejnižší cena za 30 dní",
                              "vzor ze sloupců"};
// The last choice of the list: a column line composed of several columns.
constexpr int kPatternChoice = 5;

// The choice of the kind list that shows a rule.
int choiceOf(const FieldRule& r) {
    // A Column rule whose column text holds '{' is a pattern and shows as the last choice; any
    // other rule shows at the index of its kind.
    if (r.kind == FieldRule::Kind::Column && r.column.contains(QLatin1Char('{'))) {
        return kPatternChoice;
    }
    return int(r.kind);
}

FieldRule::Kind kindOf(int choice) {
    // The reverse of choiceOf: the pattern choice is stored as a Column rule whose column holds
    // the pattern text.
    return choice == kPatternChoice ? FieldRule::Kind::Column : FieldRule::Kind(choice);
}

QComboBox* columnCombo(QWidget* parent) {
    auto* c = new QComboBox(parent);
    // Column lists stay at least 12 characters wide even when empty or holding short numbers.
    c->setMinimumContentsLength(12);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

// The item of a column choice that a mapping's column names: by its header text or number.
int findColumn(const QComboBox* c, const QString& ref) {
    // Matches an item's data (the header name, or the number text without a header) against the
    // trimmed reference, ignoring case, or matches the item's position counted from 1. Example:
    // items with data "Kód" and "Cena" and the reference "2" pick index 1. Items with empty data
    // never match by position.
    for (int i = 0; i < c->count(); ++i) {
        const QString data = c->itemData(i).toString();
        if (data.compare(ref.trimmed(), Qt::CaseInsensitive) == 0 ||
            (!data.isEmpty() && QString::number(i + 1) == ref.trimmed())) {
            return i;
        }
    }
    // With no match the first item is chosen; -1 only for an empty list.
    return c->count() > 0 ? 0 : -1;
}

} // namespace

PriceListDialog::PriceListDialog(const dialogs::PriceListRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
    setObjectName(QStringLiteral("cenikdialog"));
    setWindowTitle(QStringLiteral("načíst ceník – %1").arg(QFileInfo(request.path).fileName()));
    auto* top = new QVBoxLayout(this);

    auto* source = new QHBoxLayout;
    source->addWidget(new QLabel(QStringLiteral("list:"), this));
    sheet = new QComboBox(this);
    sheet->setObjectName(QStringLiteral("listcb"));
    source->addWidget(sheet);
    delimiterLabel_ = new QLabel(QStringLiteral("oddělovač:"), this);
    source->addWidget(delimiterLabel_);
    delimiter = new QComboBox(this);
    delimiter->setObjectName(QStringLiteral("oddelovaccb"));
    // "automaticky" carries a null QChar. mapping() passes that null character on as the delimiter
    // of a text file.
    for (const auto& [caption, c] : {std::pair{"automaticky", QChar()},
                                     {"středník ;", QChar(';')},
                                     {"čárka ,", QChar(',')},
                                     {"tabulátor", QChar('\t')},
                                     {"svislá čára |", QChar('|')}}) {
        delimiter->addItem(QString::fromUtf8(caption), c);
    }
    source->addWidget(delimiter);
    header = new QCheckBox(QStringLiteral("první řádek jsou názvy sloupců"), this);
    header->setObjectName(QStringLiteral("hlavickachb"));
    source->addWidget(header);
    source->addStretch();
    source->addWidget(new QLabel(QStringLiteral("uložené mapování:"), this));
    saved = new QComboBox(this);
    saved->setObjectName(QStringLiteral("ulozenecb"));
    // The blank first item means no saved mapping; loadSaved() ignores it.
    saved->addItem(QString());
    saved->addItems(pricelist::savedMappingNames(platform::Profile(request.iniPath)));
    source->addWidget(saved);
    top->addLayout(source);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("řádek štítku"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("plní se z"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("sloupec (cena)"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("množství"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("jednotka"), this), 0, 4);
    // One grid row per mapped field: kind, column or pattern, quantity, unit and the per-100 box.
    for (int f = 0; f < pricelist::kMappedFields; ++f) {
        FieldControls& c = fields[size_t(f)];
        grid->addWidget(new QLabel(QString::fromUtf8(kFieldCaptions[f]), this), f + 1, 0);
        c.kind = new QComboBox(this);
        c.kind->setObjectName(pricelist::mappedFieldNames()[f] + QStringLiteral("druh"));
        for (const char* k : kKinds) {
            c.kind->addItem(QString::fromUtf8(k));
        }
        c.column = columnCombo(this);
        c.column->setObjectName(pricelist::mappedFieldNames()[f] + QStringLiteral("sloupec"));
        c.quantity = columnCombo(this);
        c.unit = columnCombo(this);
        c.per100 = new QCheckBox(QStringLiteral("za 100 g / 100 ml"), this);
        c.pattern = new QLineEdit(this);
        c.pattern->setObjectName(pricelist::mappedFieldNames()[f] + QStringLiteral("vzor"));
        c.pattern->setPlaceholderText(QStringLiteral("např. {PSČ} {Obec} nebo {Cena} Kč"));
        grid->addWidget(c.kind, f + 1, 1);
        grid->addWidget(c.column, f + 1, 2);
        // The pattern edit lies over the column cell and spans to the per-100 cell; showKind()
        // shows only one of them.
        grid->addWidget(c.pattern, f + 1, 2, 1, 4);
        grid->addWidget(c.quantity, f + 1, 3);
        grid->addWidget(c.unit, f + 1, 4);
        grid->addWidget(c.per100, f + 1, 5);
        // Visibility follows the kind before the preview is redone.
        connect(c.kind, &QComboBox::currentIndexChanged, this, [this, f] {
            showKind(f);
            refresh();
        });
        for (QComboBox* box : {c.column, c.quantity, c.unit}) {
            connect(box, &QComboBox::currentIndexChanged, this, &PriceListDialog::refresh);
        }
        connect(c.per100, &QCheckBox::toggled, this, &PriceListDialog::refresh);
        connect(c.pattern, &QLineEdit::textChanged, this, [this] { refresh(); });
        showKind(f);
    }
    // The copies row sits under the last field row.
    grid->addWidget(new QLabel(QStringLiteral("počet štítků"), this), pricelist::kMappedFields + 1,
                    0);
    copies = columnCombo(this);
    copies->setObjectName(QStringLiteral("pocetcb"));
    grid->addWidget(copies, pricelist::kMappedFields + 1, 1, 1, 2);
    top->addLayout(grid);

    top->addWidget(
        new QLabel(QStringLiteral("Prvních 20 řádků tak, jak budou na štítcích:"), this));
    preview = new QTableWidget(this);
    preview->setObjectName(QStringLiteral("nahled"));
    preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 0 is the source line; columns 1 to 7 take the row's values in order; column 8 takes
    // the copies.
    preview->setColumnCount(9);
    preview->setHorizontalHeaderLabels(
        {QStringLiteral("řádek"), QStringLiteral("kód"), QStringLiteral("kód se znaky"),
         QStringLiteral("název"), QStringLiteral("cena"), QStringLiteral("text1"),
         QStringLiteral("text2"), QStringLiteral("text3"), QStringLiteral("počet")});
    preview->verticalHeader()->hide();
    preview->setWordWrap(true);
    top->addWidget(preview, 1);
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("stav"));
    status->setWordWrap(true);
    // Problems and warnings are shown in the same red.
    status->setStyleSheet(QStringLiteral("color: #b00000"));
    top->addWidget(status);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("uložit mapování jako:"), this));
    saveAs = new QLineEdit(this);
    saveAs->setObjectName(QStringLiteral("ulozitjakole"));
    bottom->addWidget(saveAs);
    auto* buttons = new QDialogButtonBox(this);
    addButton =
        buttons->addButton(QStringLiteral("přidat do seznamu"), QDialogButtonBox::AcceptRole);
    addButton->setObjectName(QStringLiteral("pridatcenikb"));
    buttons->addButton(QStringLiteral("zrušit"), QDialogButtonBox::RejectRole);
    // Accepting is only reachable while refresh() leaves addButton enabled.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(buttons);
    top->addLayout(bottom);
    resize(960, 640);

    // The sheets and the header as the file has them, then a first guess of the mapping from
    // the header's names.
    filling_ = true;
    // filling_ is already set, so the field signals connected above stay silent while the guess
    // fills the controls. The sheet, header, delimiter, copies, saved-mapping and save-name
    // signals are connected only after this block.
    try {
        const QStringList sheets = pricelist::worksheetNames(request.path);
        sheet->addItems(sheets);
        // An empty mapping with one preview row is enough to learn whether the first row holds
        // names, and to get the column list.
        const auto first = pricelist::previewPriceList(request.path, {}, request.specznak, 1);
        header->setChecked(first.hasHeader);
        fillColumns(first.columns, first.hasHeader);
        const PriceListMapping guess =
            first.hasHeader ? pricelist::guessMapping(first.columns) : PriceListMapping{};
        for (int f = 0; f < pricelist::kMappedFields; ++f) {
            FieldControls& c = fields[size_t(f)];
            const FieldRule& r = guess.fields[size_t(f)];
            c.kind->setCurrentIndex(choiceOf(r));
            // max(0, …) keeps the first item when the list is empty.
            c.column->setCurrentIndex(std::max(0, findColumn(c.column, r.column)));
            c.quantity->setCurrentIndex(std::max(0, findColumn(c.quantity, r.quantity)));
            c.unit->setCurrentIndex(std::max(0, findColumn(c.unit, r.unit)));
            showKind(f);
        }
        // No copies column selects the first item, "1 štítek na řádek".
        copies->setCurrentIndex(
            guess.copies.isEmpty() ? 0 : std::max(0, findColumn(copies, guess.copies)));
    } catch (const PriceListError& e) {
        // On a read error the status shows it; the sheet and column lists may stay empty.
        status->setText(dialogs::czechText(e));
    }
    // Sheets found means a workbook: the sheet list shows and the delimiter hides. Otherwise, as
    // for a text file or a failed read, the reverse.
    sheet->setVisible(sheet->count() > 0);
    // A workbook has no delimiter.
    delimiter->setVisible(sheet->count() == 0);
    delimiterLabel_->setVisible(sheet->count() == 0);
    filling_ = false;
    connect(sheet, &QComboBox::currentIndexChanged, this, &PriceListDialog::reloadColumns);
    connect(header, &QCheckBox::toggled, this, &PriceListDialog::reloadColumns);
    connect(delimiter, &QComboBox::currentIndexChanged, this, &PriceListDialog::reloadColumns);
    connect(copies, &QComboBox::currentIndexChanged, this, &PriceListDialog::refresh);
    connect(saved, &QComboBox::currentTextChanged, this, &PriceListDialog::loadSaved);
    connect(saveAs, &QLineEdit::textChanged, this, [this] { refresh(); });
    // The first preview, now with filling_ cleared.
    refresh();
}

void PriceListDialog::showKind(int f) {
    FieldControls& c = fields[size_t(f)];
    // The pattern choice shows only the pattern edit. A None kind hides the column list. Only a
    // UnitPrice kind shows quantity, unit and the per-100 box.
    const bool pattern = c.kind->currentIndex() == kPatternChoice;
    const auto kind = kindOf(c.kind->currentIndex());
    c.pattern->setVisible(pattern);
    c.column->setVisible(kind != FieldRule::Kind::None && !pattern);
    const bool unit = kind == FieldRule::Kind::UnitPrice;
    c.quantity->setVisible(unit);
    c.unit->setVisible(unit);
    c.per100->setVisible(unit);
}

void PriceListDialog::fillColumns(const QStringList& columns, bool hasHeader) {
    // Saves and restores the caller's filling_, so a call from setMapping() leaves it set for the
    // rest of that call.
    const bool was = filling_;
    filling_ = true;
    auto fill = [&](QComboBox* box, bool none) {
        const int at = box->currentIndex();
        box->clear();
        if (none) {
            // The copies list gets an extra first item with empty data, meaning one label per row.
            box->addItem(QStringLiteral("1 štítek na řádek"), QString());
        }
        for (int i = 0; i < columns.size(); ++i) {
            // Data is the header name with a header, else the column number; e.g. column 3 headed
            // "Cena" shows "3: Cena" with data "Cena".
            const QString ref = hasHeader ? columns[i] : QString::number(i + 1);
            box->addItem(hasHeader ? QStringLiteral("%1: %2").arg(i + 1).arg(columns[i])
                                   : QString::number(i + 1),
                         ref);
        }
        // The previous index is kept within the new list: index 5 after a refill with 3 columns
        // becomes 2; an empty list gives 0.
        box->setCurrentIndex(std::clamp(at, 0, std::max(0, int(box->count()) - 1)));
    };
    for (FieldControls& c : fields) {
        for (QComboBox* box : {c.column, c.quantity, c.unit}) {
            fill(box, false);
        }
    }
    fill(copies, true);
    filling_ = was;
}

PriceListMapping PriceListDialog::mapping() const {
    PriceListMapping m;
    for (int f = 0; f < pricelist::kMappedFields; ++f) {
        const FieldControls& c = fields[size_t(f)];
        FieldRule& r = m.fields[size_t(f)];
        r.kind = kindOf(c.kind->currentIndex());
        // A None field is left at its default values.
        if (r.kind == FieldRule::Kind::None) {
            continue;
        }
        if (c.kind->currentIndex() == kPatternChoice) {
            // The pattern text is stored as the column, unparsed.
            r.column = c.pattern->text();
            continue;
        }
        r.column = c.column->currentData().toString();
        // A header that holds a brace would read as a pattern: such a column goes by number.
        if (r.column.contains(QLatin1Char('{'))) {
            // Example: a header "{x}" at index 2 is stored as "3", which findColumn matches back
            // by position.
            r.column = QString::number(c.column->currentIndex() + 1);
        }
        if (r.kind == FieldRule::Kind::UnitPrice) {
            r.quantity = c.quantity->currentData().toString();
            r.unit = c.unit->currentData().toString();
            r.per100 = c.per100->isChecked();
        }
    }
    m.copies = copies->currentData().toString();
    m.header = header->isChecked();
    // A workbook keeps the sheet name and no delimiter; a text file keeps no sheet and the chosen
    // delimiter, null for automatic.
    m.worksheet = sheet->count() > 0 ? sheet->currentText() : QString();
    m.delimiter = sheet->count() > 0 ? QChar() : delimiter->currentData().toChar();
    return m;
}

void PriceListDialog::setMapping(const PriceListMapping& m) {
    filling_ = true;
    // An unknown delimiter falls back to the first item, automatic.
    delimiter->setCurrentIndex(std::max(0, delimiter->findData(m.delimiter)));
    if (!m.worksheet.isEmpty()) {
        // A sheet name not in the file leaves the current sheet selected.
        const int at = sheet->findText(m.worksheet, Qt::MatchFixedString);
        if (at >= 0) {
            sheet->setCurrentIndex(at);
        }
    }
    try {
        PriceListMapping bare;
        bare.worksheet = sheet->count() > 0 ? sheet->currentText() : QString();
        bare.header = m.header;
        bare.delimiter = m.delimiter;
        const auto p = pricelist::previewPriceList(request_.path, bare, request_.specznak, 1);
        // The columns are re-read for the mapping's sheet, header and delimiter before fields are
        // matched to them. The header box takes what the preview detected rather than m.header.
        header->setChecked(p.hasHeader);
        fillColumns(p.columns, p.hasHeader);
    } catch (const PriceListError&) {
        // refresh() says it.
    }
    for (int f = 0; f < pricelist::kMappedFields; ++f) {
        FieldControls& c = fields[size_t(f)];
        const FieldRule& r = m.fields[size_t(f)];
        c.kind->setCurrentIndex(choiceOf(r));
        c.pattern->setText(choiceOf(r) == kPatternChoice ? r.column : QString());
        // Unlike in the constructor, these indices are not clamped; -1 can only come from an empty
        // list.
        c.column->setCurrentIndex(findColumn(c.column, r.column));
        c.quantity->setCurrentIndex(findColumn(c.quantity, r.quantity));
        c.unit->setCurrentIndex(findColumn(c.unit, r.unit));
        c.per100->setChecked(r.per100);
        showKind(f);
    }
    copies->setCurrentIndex(m.copies.isEmpty() ? 0 : std::max(0, findColumn(copies, m.copies)));
    // filling_ is cleared outright rather than restored, then one preview covers all the changes.
    filling_ = false;
    refresh();
}

dialogs::PriceListChoice PriceListDialog::choice() const {
    // The save name is trimmed, as refresh() trims it when checking it.
    return {mapping(), saveAs->text().trimmed()};
}

void PriceListDialog::loadSaved(const QString& name) {
    // The blank first item loads nothing.
    if (name.isEmpty()) {
        return;
    }
    try {
        // An unknown name loads nothing; a found one fills the controls and puts its name in the
        // save-as edit.
        if (const auto m = pricelist::savedMapping(platform::Profile(request_.iniPath), name)) {
            setMapping(*m);
            saveAs->setText(name);
        }
    } catch (const platform::Error& e) {
        // This message stays only until the next refresh() writes the status.
        status->setText(
            QStringLiteral("Uložené mapování „%1“ nelze přečíst: %2").arg(name, e.text()));
    }
}

void PriceListDialog::reloadColumns() {
    // Ignored while the code fills the controls, since sheet, header and delimiter then change
    // together.
    if (filling_) {
        return;
    }
    try {
        PriceListMapping bare;
        bare.worksheet = sheet->count() > 0 ? sheet->currentText() : QString();
        bare.header = header->isChecked();
        // Unlike mapping(), the delimiter is taken even for a workbook.
        bare.delimiter = delimiter->currentData().toChar();
        const auto p = pricelist::previewPriceList(request_.path, bare, request_.specznak, 1);
        fillColumns(p.columns, p.hasHeader);
    } catch (const PriceListError&) {
        // refresh() says it.
    }
    // refresh() previews again and reports any error of the new columns.
    refresh();
}

void PriceListDialog::refresh() {
    // Ignored while filling; the caller runs one refresh afterwards.
    if (filling_) {
        return;
    }
    preview->setRowCount(0);
    QString problem;
    QString warning; // said, but the labels can still be added
    bool rowFaults = false;
    try {
        // Up to 20 rows under the mapping the controls now hold.
        const auto p = pricelist::previewPriceList(request_.path, mapping(), request_.specznak, 20);
        preview->setRowCount(int(p.rows.size()));
        for (int r = 0; r < int(p.rows.size()); ++r) {
            const auto& row = p.rows[size_t(r)];
            preview->setItem(r, 0, new QTableWidgetItem(QString::number(row.line)));
            if (row.fault) {
                rowFaults = true;
                auto* item = new QTableWidgetItem(dialogs::czechText(*row.fault));
                item->setForeground(QColor(0xb0, 0, 0));
                preview->setItem(r, 1, item);
                // A faulty row shows its message across columns 1 to 8.
                preview->setSpan(r, 1, 1, 8);
                continue;
            }
            for (int v = 0; v < row.values.size(); ++v) {
                preview->setItem(r, v + 1, new QTableWidgetItem(row.values[v]));
            }
            preview->setItem(r, 8, new QTableWidgetItem(QString::number(row.copies)));
            // A spreadsheet that showed the code as "8,594E+12" kept only those digits.
            if (!row.values.isEmpty() && pricelist::isScientificNotation(row.values[0])) {
                // Each such row gets the tooltip; only the first row's text becomes the warning.
                const QString why =
                    QStringLiteral("řádek %1: kód „%2“ je číslo ve vědeckém zápisu, číslice za "
                                   "ním se ztratily; v tabulce nastavte sloupci formát text")
                        .arg(row.line)
                        .arg(row.values[0]);
                for (int col : {0, 1}) {
                    // Items 0 and 1 exist, because the line number and the first value were set
                    // above.
                    preview->item(r, col)->setForeground(QColor(0xb0, 0, 0));
                    preview->item(r, col)->setToolTip(why);
                }
                if (warning.isEmpty()) {
                    warning = why;
                }
            }
        }
        // Any faulty row blocks adding, even though the other rows preview fine.
        if (rowFaults) {
            problem = QStringLiteral("Některé řádky nejdou převést na štítky; opravte mapování "
                                     "nebo soubor.");
        }
    } catch (const PriceListError& e) {
        problem = dialogs::czechText(e);
    }
    // A non-blank name that isMappingName() rejects replaces any earlier problem; a blank name
    // means nothing is checked.
    if (!saveAs->text().trimmed().isEmpty() && !pricelist::isMappingName(saveAs->text())) {
        problem = QStringLiteral("Název mapování nesmí být prázdný, obsahovat „=“, „[“ ani „]“ "
                                 "a začínat „;“.");
    }
    const PriceListMapping m = mapping();
    const bool mapped = std::any_of(m.fields.begin(), m.fields.end(), [](const FieldRule& r) {
        return r.kind != FieldRule::Kind::None;
    });
    // The no-field message appears only when nothing else is wrong.
    if (problem.isEmpty() && !mapped) {
        problem = QStringLiteral("Vyberte, ze kterého sloupce se plní aspoň jeden řádek štítku.");
    }
    preview->resizeRowsToContents();
    // A problem hides the warning; the warning alone still allows adding.
    status->setText(problem.isEmpty() ? warning : problem);
    addButton->setEnabled(problem.isEmpty());
}
