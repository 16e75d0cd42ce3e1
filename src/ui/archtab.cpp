/*
 * Builds the sheet tab's widgets at fixed positions, connects every sheet field to refresh(), and
 * keeps the sheet, the printers' offsets and profiles and the marked cells between calls. sheet()
 * reads the fields into a Sheet in tenths of a millimetre, and setSheet() writes one back while
 * filling_ is set, so refresh() runs once on complete fields instead of once per changed field.
 * refresh() redraws the problem text, the drawing and the catalogue highlight from sheet(). The
 * catalogue is read once, on the first show or search, on a QThread whose result is moved in when
 * the thread finishes. The printer combo drives showOffset(), and edits go back into offsets_ and
 * profiles_ under the current printer's name.
 */
#include "ui/archtab.h"

#include "labelprint/cupsjob.h"
#include "ui/designlayout.h"
#include "ui/sheetdrawing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <cmath>
#include <memory>

using namespace designlayout;

namespace {

// A number with `decimals` places and a unit, in the Czech way (decimal comma), from -`bound` to
// `bound`. Wide bounds: a wrong value is refused with a reason, not silently clipped.
QDoubleSpinBox* decimalField(QWidget* parent, const QString& name, const QString& caption, int x,
                             int y, int decimals, double bound, const QString& unit, int width) {
    // The caption is named after the field plus "l" and sits 15 pixels above it; showPaperKind()
    // finds captions by that name to hide them with their field.
    label(parent, name + QStringLiteral("l"), caption, x, y - 15);
    auto* f = new QDoubleSpinBox(parent);
    f->setObjectName(name);
    f->setLocale(QLocale(QLocale::Czech));
    f->setDecimals(decimals);
    // One step is one unit of the last decimal place: 1 decimal gives 0.1, 2 decimals give 0.01.
    f->setSingleStep(std::pow(10.0, -decimals));
    f->setRange(-bound, bound);
    f->setSuffix(QLatin1Char(' ') + unit);
    f->setGeometry(x, y, width, 22);
    return f;
}

// Millimetres with one decimal: the sheet's tenths, shown as the packaging gives them.
QDoubleSpinBox* mmField(QWidget* parent, const QString& name, const QString& caption, int x,
                        int y) {
    // With one decimal and a bound of 999.9, the field holds -9999 to 9999 tenths of a millimetre.
    return decimalField(parent, name, caption, x, y, 1, 999.9, QStringLiteral("mm"), 75);
}

// A whole-number field 60 pixels wide, with its caption named the same way as decimalField's.
QSpinBox* countField(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                     int min, int max) {
    label(parent, name + QStringLiteral("l"), caption, x, y - 15);
    auto* f = new QSpinBox(parent);
    f->setObjectName(name);
    f->setRange(min, max);
    f->setGeometry(x, y, 60, 22);
    return f;
}

// A scale correction in per cent with two decimals: the profile's hundredths of a per cent.
QDoubleSpinBox* percentField(QWidget* parent, const QString& name, const QString& caption, int x,
                             int y) {
    // A bound of 99.99 with two decimals holds -9999 to 9999 hundredths of a per cent.
    return decimalField(parent, name, caption, x, y, 2, 99.99, QStringLiteral("%"), 62);
}

int hundredths(const QDoubleSpinBox* f) {
    // lround absorbs floating error: 1.25 can come out as 124.99999 after the multiplication and
    // still rounds to 125.
    return int(std::lround(f->value() * 100));
}

int tenths(const QDoubleSpinBox* f) {
    // For example, 37.1 mm gives 371 and 70.0 mm gives 700.
    return int(std::lround(f->value() * 10));
}

// The same labels on the same paper, whatever the switch and the fill order.
bool sameGeometry(settings::Sheet a, settings::Sheet b) {
    // Copying b's switch and order into the copy a makes the comparison below ignore those two
    // fields.
    a.on = b.on;
    a.order = b.order;
    return a == b;
}

} // namespace

ArchTab::ArchTab(CatalogueReader reader, QWidget* parent)
    : QWidget(parent), readCatalogue_(std::move(reader)) {
    setObjectName(QStringLiteral("archts"));

    QFont heading = font();
    heading.setPixelSize(16);
    // The "Tisk" heading goes lower, at y 210, above the print fields; the other headings go at y
    // 5.
    for (auto [name, text, x] :
         {std::tuple{"archnadpisl", "Arch štítků", 10},
          std::tuple{"rozmeryl", "Rozměry archu", 325}, std::tuple{"tiskl", "Tisk", 325}}) {
        QLabel* l = label(this, QString::fromLatin1(name), QString::fromUtf8(text), x,
                          QByteArray(name) == "tiskl" ? 210 : 5);
        l->setFont(heading);
        l->adjustSize();
    }

    sheetCheck = new QCheckBox(QStringLiteral("tisknout na arch podle tohoto popisu"), this);
    sheetCheck->setObjectName(QStringLiteral("archchb"));
    sheetCheck->setGeometry(10, 30, 300, 17);

    label(this, QStringLiteral("hledatl"),
          QStringLiteral("katalog archů (výrobce, číslo, rozměr):"), 10, 55);
    searchEdit = new QLineEdit(this);
    searchEdit->setObjectName(QStringLiteral("hledatle"));
    searchEdit->setGeometry(10, 70, 300, 21);
    searchEdit->setPlaceholderText(QStringLiteral("např. 3651 nebo 70 × 37"));
    catalogueList = new QListWidget(this);
    catalogueList->setObjectName(QStringLiteral("katalog"));
    catalogueList->setGeometry(10, 95, 300, 200);

    paperCombo = new QComboBox(this);
    paperCombo->setObjectName(QStringLiteral("papircb"));
    label(this, QStringLiteral("papircbl"), QStringLiteral("papír"), 325, 30);
    paperCombo->addItems({QStringLiteral("A4"), QStringLiteral("Letter"), QStringLiteral("role")});
    paperCombo->setGeometry(325, 45, 75, 22);
    label(this, QStringLiteral("rolecbl"), QStringLiteral("štítek na roli"), 410, 30);
    rollTurnCombo = new QComboBox(this);
    rollTurnCombo->setObjectName(QStringLiteral("rolecb"));
    rollTurnCombo->addItems(
        {QStringLiteral("šířkou napříč rolí"), QStringLiteral("otočený o čtvrt otáčky")});
    rollTurnCombo->setGeometry(410, 45, 170, 22);
    leftSpin = mmField(this, QStringLiteral("archvlevo"), QStringLiteral("levý okraj"), 410, 45);
    topSpin = mmField(this, QStringLiteral("archnahore"), QStringLiteral("horní okraj"), 495, 45);
    // The counts accept negatives, so a wrong value reaches problem() and is explained there
    // instead of being clipped.
    columnsSpin = countField(this, QStringLiteral("archsloupce"), QStringLiteral("sloupce"), 580,
                             45, -99, 999);
    columnsSpin->setFixedWidth(55);
    rowsSpin =
        countField(this, QStringLiteral("archradky"), QStringLiteral("řádky"), 640, 45, -99, 999);
    rowsSpin->setFixedWidth(55);
    widthSpin =
        mmField(this, QStringLiteral("archsirka"), QStringLiteral("šířka štítku"), 325, 100);
    heightSpin =
        mmField(this, QStringLiteral("archvyska"), QStringLiteral("výška štítku"), 410, 100);
    pitchXSpin =
        mmField(this, QStringLiteral("archroztecx"), QStringLiteral("rozteč vodorovně"), 495, 100);
    pitchYSpin =
        mmField(this, QStringLiteral("archroztecy"), QStringLiteral("rozteč svisle"), 600, 100);

    problemLabel = new QLabel(this);
    problemLabel->setObjectName(QStringLiteral("chybal"));
    problemLabel->setGeometry(325, 135, 330, 60);
    problemLabel->setWordWrap(true);
    problemLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette red = problemLabel->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    problemLabel->setPalette(red);

    startSpin = countField(this, QStringLiteral("zacatekspin"), QStringLiteral("začít od štítku"),
                           325, 250, -99, 99999);
    // 1 means a fresh sheet, starting at its first label.
    startSpin->setValue(1);
    label(this, QStringLiteral("tiskarnal"), QStringLiteral("posun tisku na tiskárně"), 410, 235);
    printerCombo = new QComboBox(this);
    printerCombo->setObjectName(QStringLiteral("tiskarnacb"));
    printerCombo->setGeometry(410, 250, 160, 22);
    offsetXSpin = mmField(this, QStringLiteral("posunx"), QStringLiteral("vpravo"), 410, 295);
    offsetYSpin = mmField(this, QStringLiteral("posuny"), QStringLiteral("dolů"), 495, 295);
    dpiSpin = countField(this, QStringLiteral("hlavadpi"), QStringLiteral("rozlišení hlavy"), 580,
                         250, 0, 99999);
    // Widens the field beyond countField's 60 pixels so the suffix and the queue text fit.
    dpiSpin->setGeometry(580, 250, 129, 22);
    dpiSpin->setSuffix(QStringLiteral(" dpi"));
    scaleXSpin =
        percentField(this, QStringLiteral("meritkox"), QStringLiteral("měřítko x"), 580, 295);
    scaleYSpin =
        percentField(this, QStringLiteral("meritkoy"), QStringLiteral("měřítko y"), 647, 295);
    alignmentButton = button(this, QStringLiteral("zkusebnib"), QStringLiteral("zkušební arch"),
                             325, 330, 141, 25);

    drawing = new SheetDrawing(this);
    drawing->setGeometry(715, 30, 160, 226);
    label(this, QStringLiteral("poradicbl"), QStringLiteral("pořadí štítků"), 715, 265);
    orderCombo = new QComboBox(this);
    orderCombo->setObjectName(QStringLiteral("poradicb"));
    orderCombo->addItems({QStringLiteral("po sloupcích"), QStringLiteral("po řádcích")});
    orderCombo->setGeometry(715, 280, 160, 22);
    QLabel* hint =
        label(this, QStringLiteral("pouzitel"),
              QStringLiteral("Použité štítky archu označíte klepnutím do kresby."), 715, 310);
    hint->setGeometry(715, 310, 160, 45);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    clearUsedButton = button(this, QStringLiteral("zrusitoznacenib"),
                             QStringLiteral("zrušit označení"), 715, 358, 160, 25);

    // Only the sheet fields refresh; the printer fields are connected to the store functions
    // further down.
    for (QDoubleSpinBox* f : {leftSpin, topSpin, widthSpin, heightSpin, pitchXSpin, pitchYSpin}) {
        connect(f, &QDoubleSpinBox::valueChanged, this, &ArchTab::refresh);
    }
    for (QSpinBox* f : {columnsSpin, rowsSpin, startSpin}) {
        connect(f, &QSpinBox::valueChanged, this, &ArchTab::refresh);
    }
    connect(paperCombo, &QComboBox::currentIndexChanged, this, &ArchTab::refresh);
    connect(orderCombo, &QComboBox::currentIndexChanged, this, &ArchTab::refresh);
    connect(drawing, &SheetDrawing::positionClicked, this, &ArchTab::toggleUsed);
    connect(sheetCheck, &QCheckBox::toggled, this, &ArchTab::refresh);
    connect(searchEdit, &QLineEdit::textChanged, this, &ArchTab::search);
    // Only a click or Enter on an entry chooses it. The list's current row also moves when the
    // list takes the focus or is filled again, and that must never change the sheet in force.
    const auto choose = [this](QListWidgetItem* item) {
        const int row = catalogueList->row(item);
        if (row >= 0 && size_t(row) < shown_.size()) {
            applyEntry(shown_[size_t(row)]);
        }
    };
    connect(catalogueList, &QListWidget::itemClicked, this, choose);
    connect(catalogueList, &QListWidget::itemActivated, this, choose);
    // Choosing another printer loads that printer's offset and profile into the fields.
    connect(printerCombo, &QComboBox::currentIndexChanged, this, &ArchTab::showOffset);
    connect(offsetXSpin, &QDoubleSpinBox::valueChanged, this, &ArchTab::storeOffset);
    connect(offsetYSpin, &QDoubleSpinBox::valueChanged, this, &ArchTab::storeOffset);
    connect(dpiSpin, &QSpinBox::valueChanged, this, &ArchTab::storeProfile);
    connect(scaleXSpin, &QDoubleSpinBox::valueChanged, this, &ArchTab::storeProfile);
    connect(scaleYSpin, &QDoubleSpinBox::valueChanged, this, &ArchTab::storeProfile);
    connect(rollTurnCombo, &QComboBox::currentIndexChanged, this, &ArchTab::refresh);
    connect(alignmentButton, &QPushButton::clicked, this, &ArchTab::alignmentPageRequested);
    connect(clearUsedButton, &QPushButton::clicked, this, &ArchTab::clearUsed);

    // Fills the fields with a default sheet and runs the first refresh(), which also hides
    // whichever of the roll and grid fields does not apply.
    setSheet(settings::Sheet{});
}

void ArchTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // readCatalogue() returns at once after its first call, so later shows cost nothing.
    readCatalogue();
}

void ArchTab::readCatalogue() {
    if (catalogueRead_) {
        return;
    }
    catalogueRead_ = true;
    // The built-in sheets are listed before any reading starts.
    catalogue_ = settings::builtInSheets();
    search(searchEdit->text());
    // Without a reader the built-in sheets are the whole catalogue.
    if (!readCatalogue_) {
        catalogueComplete_ = true;
        return;
    }
    // The result vector is shared by the thread's lambda and the finished handler, so it lives
    // until both have let go of it.
    auto read = std::make_shared<std::vector<settings::CatalogueEntry>>();
    reading_ = QThread::create([read, reader = readCatalogue_] { *read = reader(); });
    connect(reading_, &QThread::finished, this, [this, read] {
        // The thread is deleted later rather than here, because this handler runs inside that
        // thread's own finished signal.
        reading_->deleteLater();
        reading_ = nullptr;
        // The reader's result replaces the list outright; it does not join the built-in entries.
        catalogue_ = std::move(*read);
        catalogueComplete_ = true;
        // Re-runs the search with the text typed meanwhile, so the new entries appear in the list.
        search(searchEdit->text());
        emit catalogueCompleted();
    });
    reading_->start(QThread::LowPriority);
}

ArchTab::~ArchTab() {
    if (reading_) {
        // Disconnecting first stops the finished handler from running on a tab being destroyed;
        // wait() then blocks until the reader returns.
        reading_->disconnect(this);
        reading_->wait();
        delete reading_;
    }
}

settings::Sheet ArchTab::sheet() const {
    // Index 2 is "role" in the paper combo's item order.
    if (paperCombo->currentIndex() == 2) {
        // A roll is built from the label's width and height and the turn alone; the grid fields
        // are ignored.
        settings::Sheet roll = settings::rollSheet(tenths(widthSpin), tenths(heightSpin),
                                                   rollTurnCombo->currentIndex() == 1);
        roll.on = sheetCheck->isChecked();
        return roll;
    }
    settings::Sheet s;
    s.on = sheetCheck->isChecked();
    // Any index other than 1 (Letter) means A4.
    s.paper =
        paperCombo->currentIndex() == 1 ? settings::SheetPaper::Letter : settings::SheetPaper::A4;
    s.left = tenths(leftSpin);
    s.top = tenths(topSpin);
    s.width = tenths(widthSpin);
    s.height = tenths(heightSpin);
    s.pitchX = tenths(pitchXSpin);
    s.pitchY = tenths(pitchYSpin);
    s.columns = columnsSpin->value();
    s.rows = rowsSpin->value();
    s.order =
        orderCombo->currentIndex() == 1 ? settings::FillOrder::Rows : settings::FillOrder::Columns;
    return s;
}

void ArchTab::setSheet(const settings::Sheet& s) {
    // The marks are cells of the sheet they were clicked on; another sheet starts unmarked.
    if (!sameGeometry(s, sheet())) {
        usedCells_.clear();
    }
    // Each setValue below emits a change signal; with filling_ set, refresh() returns at once
    // instead of drawing from half-filled fields.
    filling_ = true;
    sheetCheck->setChecked(s.on);
    // Maps a roll to index 2, Letter to 1 and anything else to A4 at 0.
    paperCombo->setCurrentIndex(s.isRoll() ? 2 : s.paper == settings::SheetPaper::Letter ? 1 : 0);
    rollTurnCombo->setCurrentIndex(s.turned ? 1 : 0);
    leftSpin->setValue(s.left / 10.0);
    topSpin->setValue(s.top / 10.0);
    widthSpin->setValue(s.width / 10.0);
    heightSpin->setValue(s.height / 10.0);
    pitchXSpin->setValue(s.pitchX / 10.0);
    pitchYSpin->setValue(s.pitchY / 10.0);
    columnsSpin->setValue(s.columns);
    rowsSpin->setValue(s.rows);
    orderCombo->setCurrentIndex(s.order == settings::FillOrder::Rows ? 1 : 0);
    filling_ = false;
    // A single refresh, now that every field holds the new sheet.
    refresh();
}

int ArchTab::startPosition() const {
    return startSpin->value();
}

void ArchTab::setStartPosition(int n) {
    startSpin->setValue(n);
}

settings::UsedPositions ArchTab::usedPositions() const {
    const settings::Sheet s = sheet();
    settings::UsedPositions used;
    // Marks are kept as row and column, and positionAt numbers them in the current fill order, so
    // a marked cell stays in place when the order flips.
    for (const auto& [row, column] : usedCells_) {
        // Cells of a larger sheet typed in before are kept, but are no positions of this one.
        if (row < s.rows && column < s.columns) {
            used.insert(s.positionAt(row, column));
        }
    }
    return used;
}

void ArchTab::toggleUsed(int n) {
    const settings::Sheet s = sheet();
    // Ignores a click outside the sheet's labels, such as negative or too-high positions.
    if (n < 0 || n >= s.labelsPerSheet()) {
        return;
    }
    const std::pair cell{s.rowOf(n), s.columnOf(n)};
    // erase returns 0 when the cell was not marked; in that case it is marked, so each click flips
    // it.
    if (!usedCells_.erase(cell)) {
        usedCells_.insert(cell);
    }
    refresh();
}

void ArchTab::clearUsed() {
    usedCells_.clear();
    refresh();
}

void ArchTab::setOffsets(const settings::PrinterOffsets& offsets, const QStringList& printers,
                         const QString& defaultPrinter) {
    // The installed printers come first, then any printer that only has a stored offset, so its
    // offset can still be edited.
    offsets_ = offsets;
    QStringList names = printers;
    for (const auto& [name, offset] : offsets_) {
        if (!names.contains(name)) {
            names.append(name);
        }
    }
    filling_ = true;
    printerCombo->clear();
    printerCombo->addItems(names);
    // The printer a print goes to unless told otherwise is the one whose offset matters first.
    if (const int at = printerCombo->findText(defaultPrinter); at >= 0) {
        printerCombo->setCurrentIndex(at);
    }
    filling_ = false;
    // Loads the fields for whichever printer is now current.
    showOffset();
}

void ArchTab::setProfiles(const settings::PrinterProfiles& profiles) {
    profiles_ = profiles;
    // A printer not installed now keeps its profile, as it keeps its offset.
    filling_ = true;
    for (const auto& [name, profile] : profiles_) {
        // A profiled printer missing from the combo is added so its profile can be seen and
        // edited.
        if (printerCombo->findText(name) < 0) {
            printerCombo->addItem(name);
        }
    }
    filling_ = false;
    showOffset();
}

std::optional<QString> ArchTab::profileProblem() const {
    // Returns the first profile problem the loop reaches, prefixed with the printer's name.
    for (const auto& [name, profile] : profiles_) {
        if (auto p = settings::profileProblem(profile)) {
            return QStringLiteral("%1: %2").arg(name, *p);
        }
    }
    return std::nullopt;
}

std::optional<QString> ArchTab::problem() const {
    // Profile problems are reported even when the sheet is off.
    if (auto p = profileProblem()) {
        return p;
    }
    const settings::Sheet s = sheet();
    if (!s.on) {
        return std::nullopt;
    }
    if (auto p = settings::sheetProblem(s)) {
        return p;
    }
    // The start is checked against the sheet's label count before the used positions are checked
    // against that start.
    if (auto p = settings::startProblem(startPosition(), s.labelsPerSheet())) {
        return p;
    }
    return settings::usedProblem(s, startPosition(), usedPositions());
}

void ArchTab::applyEntry(const settings::CatalogueEntry& entry) {
    settings::Sheet s = entry.sheet;
    // Choosing an entry always switches the sheet on, whatever the entry stored.
    s.on = true;
    setSheet(s);
}

void ArchTab::search(const QString& typed) {
    if (!catalogueRead_) {
        // readCatalogue() sets catalogueRead_ before it calls search(), so this branch runs only
        // once.
        readCatalogue(); // searches for what is typed
        return;
    }
    shown_ = settings::searchCatalogue(catalogue_, typed);
    // Blocks the list's signals while it is cleared and refilled.
    const QSignalBlocker quiet(catalogueList);
    catalogueList->clear();
    for (const settings::CatalogueEntry& e : shown_) {
        catalogueList->addItem(e.description());
    }
    // Clearing dropped the current row, so the sheet's entry is highlighted again.
    highlightCatalogue();
}

void ArchTab::highlightCatalogue() {
    const settings::Sheet s = sheet();
    // An entry matches only when the sheet is on and has the same geometry as the entry.
    const auto matches = [&](int row) {
        return s.on && row >= 0 && size_t(row) < shown_.size() &&
               sameGeometry(shown_[size_t(row)].sheet, s);
    };
    // The current row is kept while it still matches, so of two entries with the same geometry the
    // chosen one stays highlighted; otherwise the first match is taken.
    int row = catalogueList->currentRow();
    if (!matches(row)) {
        row = -1;
        for (int r = 0; r < int(shown_.size()) && row < 0; ++r) {
            if (matches(r)) {
                row = r;
            }
        }
    }
    // Choosing an entry applies it; here the list only follows the sheet.
    const QSignalBlocker quiet(catalogueList);
    if (row < 0) {
        catalogueList->setCurrentRow(-1);
        catalogueList->clearSelection();
    } else if (row != catalogueList->currentRow()) {
        catalogueList->setCurrentRow(row);
        catalogueList->scrollToItem(catalogueList->item(row));
    }
}

void ArchTab::showPaperKind() {
    const bool roll = paperCombo->currentIndex() == 2;
    // Each grid field is hidden for a roll together with its caption, found by the field's name
    // plus "l".
    for (QWidget* f : std::initializer_list<QWidget*>{leftSpin, topSpin, columnsSpin, rowsSpin,
                                                      pitchXSpin, pitchYSpin, orderCombo}) {
        f->setVisible(!roll);
        if (auto* caption = findChild<QLabel*>(f->objectName() + QStringLiteral("l"))) {
            caption->setVisible(!roll);
        }
    }
    // A roll has no positions to mark used.
    clearUsedButton->setVisible(!roll);
    findChild<QLabel*>(QStringLiteral("pouzitel"))->setVisible(!roll);
    rollTurnCombo->setVisible(roll);
    findChild<QLabel*>(QStringLiteral("rolecbl"))->setVisible(roll);
}

void ArchTab::refresh() {
    // Returns while fields are being filled; the filler calls refresh() itself at the end.
    if (filling_) {
        return;
    }
    showPaperKind();
    const settings::Sheet s = sheet();
    const auto why = problem();
    problemLabel->setText(why.value_or(QString()));
    // The start field counts from 1 and the drawing from 0; max keeps a start of 0 or below at the
    // first label.
    drawing->show(s, std::max(0, startPosition() - 1), usedPositions());
    highlightCatalogue();
}

void ArchTab::showOffset() {
    const auto it = offsets_.find(printerCombo->currentText());
    // A printer with no stored offset shows a zero offset.
    const settings::PrinterOffset o = it == offsets_.end() ? settings::PrinterOffset{} : it->second;
    const QString printer = printerCombo->currentText();
    const auto at = profiles_.find(printer);
    const settings::PrinterProfile p =
        at == profiles_.end() ? settings::PrinterProfile{} : at->second;
    // What the queue says stands in for a resolution that was never set.
    const int queue = printer.isEmpty() ? 0 : labelprint::queueResolution(printer);
    filling_ = true;
    offsetXSpin->setValue(o.x / 10.0);
    offsetYSpin->setValue(o.y / 10.0);
    // The special text shows while the field is at its minimum of 0, meaning the queue's
    // resolution is used.
    dpiSpin->setSpecialValueText(queue > 0 ? QStringLiteral("fronta: %1 dpi").arg(queue)
                                           : QStringLiteral("podle fronty"));
    dpiSpin->setValue(p.dpi);
    scaleXSpin->setValue(p.scaleX / 100.0);
    scaleYSpin->setValue(p.scaleY / 100.0);
    filling_ = false;
    // Without a printer there is no name to store under, so the fields are disabled.
    for (QWidget* f : std::initializer_list<QWidget*>{offsetXSpin, offsetYSpin, dpiSpin, scaleXSpin,
                                                      scaleYSpin}) {
        f->setEnabled(!printer.isEmpty());
    }
}

void ArchTab::storeProfile() {
    // Ignores the changes made while fields are being filled, and any change made while no printer
    // is named.
    if (filling_ || printerCombo->currentText().isEmpty()) {
        return;
    }
    // The whole profile is replaced from the three fields: resolution, then both scale corrections
    // in hundredths.
    profiles_[printerCombo->currentText()] = {dpiSpin->value(), hundredths(scaleXSpin),
                                              hundredths(scaleYSpin)};
    // Refreshes because profile problems are shown in the problem label.
    refresh();
}

void ArchTab::storeOffset() {
    if (filling_ || printerCombo->currentText().isEmpty()) {
        return;
    }
    // Offsets are not part of problem(), so nothing needs a refresh here.
    offsets_[printerCombo->currentText()] = {tenths(offsetXSpin), tenths(offsetYSpin)};
}
