#include "ui/form1.h"

#include "labelprint/printrequest.h"
#include "labelprint/windows/requestwording.h"
#include "labelprint/windows/tiskunit.h"
#include "platform/czechcount.h"
#include "platform/errorhandler.h"
#include "platform/fileerror.h"
#include "platform/outputfile.h"
#include "platform/programdir.h"
#include "platform/prompts.h"
#include "platform/qtsettings.h"
#include "pricelist/savedmappings.h"
#include "printlist/listcommands.h"
#include "printlist/listfile.h"
#include "printlist/listundo.h"
#include "printlist/openstore.h"
#include "printlist/pgstore.h"
#include "settings/fontfile.h"
#include "settings/labelcheckstore.h"
#include "settings/sheetstore.h"
#include "settings/slotoptionstore.h"
#include "ui/archtab.h"
#include "ui/colourswatch.h"
#include "ui/dialogseam.h"
#include "ui/filecommands.h"
#include "ui/infotab.h"
#include "ui/listfollower.h"
#include "ui/listgrid.h"
#include "ui/listgridmodel.h"
#include "ui/nastavenitab.h"
#include "ui/pricelistdialog.h"
#include "ui/serverwait.h"
#include "ui/slotfontcontrol.h"
#include "ui/slottab.h"
#include "ui/spinfield.h"
#include "ui/stitkytab.h"
#include "ui/undokeys.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QUrl>

namespace {

QString fatalText(const QString& dir) {
    return QStringLiteral("Není možné se připojit k databázi: ") + dir +
           QStringLiteral("seznam.db, tato chyba může nastat jestliže došlo k poškození nebo "
                          "smazání databáze, nebo se v cestě nacházejí nepřípustné znaky - mezery "
                          "nebo znaky s diakritikou. Program nemůže pokračovat a bude ukončen.");
}

// The same fatal path for a server that cannot be reached, with the server's own message on
// the line below.
QString serverFatalText(const QString& server, const QString& message) {
    return QStringLiteral("Není možné se připojit k databázi na serveru „%1“, program proto nemůže "
                          "pokračovat a bude ukončen.\n%2")
        .arg(printlist::shownServer(server), message.trimmed());
}

// Designed widths of the grid's columns before start-up sets the stored ones; 0 = the grid's
// own default.
constexpr int kDesignedWidths[settings::kGridColumns] = {0, 79, 61, 56, 0, 0, 0};

// Shows the save dialog sd1 or the open dialog OpenDialog1: no title, filter or default
// extension of their own, no question before a file is replaced, the file of the previous
// confirmed use offered. Nothing when cancelled or when the chosen name is empty.
std::optional<QString> chooseFile(prompts::FileRequest::Kind kind,
                                  const TForm1::FileDialogState& dialog) {
    auto chosen = prompts::chooseFile({.kind = kind,
                                       .initialDir = dialog.initialDir,
                                       .fileName = dialog.fileName,
                                       .overwritePrompt = false});
    if (!chosen || chosen->isEmpty()) {
        return std::nullopt;
    }
    return chosen;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Dravelin"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
    setFixedSize(892, 473);

    pc1 = new QTabWidget(this);
    pc1->setObjectName(QStringLiteral("pc1"));
    pc1->setGeometry(5, 10, 851, 461);
    stitkyts = new StitkyTab;
    nastavenits = new NastaveniTab;
    infots = new InfoTab;
    archts = new ArchTab([] { return settings::fullCatalogue(); });
    pc1->addTab(stitkyts, QStringLiteral("štítky"));
    pc1->addTab(nastavenits, QStringLiteral("nastavení"));
    pc1->addTab(infots, QStringLiteral("info"));
    pc1->addTab(archts, QStringLiteral("arch"));
    slotts = new SlotTab([this] { return chosenPrinterDpi(); });
    pc1->addTab(slotts, QStringLiteral("řádky"));
    // The sample draws the digits in the slot's font as the nastavení tab now has it.
    connect(pc1, &QTabWidget::currentChanged, this, [this] {
        if (pc1->currentWidget() == slotts) {
            slotts->putSlots(layoutSettings());
        }
    });
    pc1->setCurrentWidget(stitkyts);

    for (int i = 0; i < settings::SlotCount; ++i) {
        fontdialog[size_t(i)] =
            new SlotFont(settings::slotNames()[size_t(i)] + QStringLiteral("fontdialog"), this);
    }

    gridModel_ = new ListGridModel(this);
    follower_ = new ListFollower([this]() -> printlist::Store& { return *store_; }, this);
    serverWait_ = std::make_unique<ServerWait>(this, [this](bool held) { follower_->hold(held); });
    connect(follower_, &ListFollower::noticeArrived, this, &TForm1::listChangedElsewhere);
    connect(follower_, &ListFollower::reconnected, this, [this] {
        // What others did while the connection was down came with no notice.
        try {
            keepCurrentRowAcross([this] { return store_->catchUp(); });
        } catch (const platform::Error&) {
            // Gone again: the follower tries anew.
        }
        watchChanges();
    });
    // Unconnected until start-up opens the store the settings name.
    store_ = printlist::makeStore(QString(), QString());
    gridModel_->setView(&store_->listView());
    stitkyts->DBGrid1->setModel(gridModel_);
    for (int i = 0; i < settings::kGridColumns; ++i) {
        if (kDesignedWidths[i] > 0) {
            stitkyts->DBGrid1->setColumnWidth(i, kDesignedWidths[i]);
        }
    }
    connect(stitkyts->DBGrid1, &ListGrid::rowPressed, this, &TForm1::gridRowPressed);
    connect(stitkyts->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    store_->listView().moveTo(current.row() + 1);
                    gridModel_->currentRowChanged();
                }
            });
    connect(stitkyts->DBGrid1, &ListGrid::keyDown, this, &TForm1::DBGrid1KeyDown);

    connect(stitkyts->pridatb, &QPushButton::clicked, this, &TForm1::pridatbClick);
    connect(stitkyts->vymazatb, &QPushButton::clicked, this, &TForm1::vymazatbClick);
    connect(stitkyts->vymazatpoloku1, &QAction::triggered, this, &TForm1::vymazatpoloku1Click);
    connect(stitkyts->tiskb, &QPushButton::clicked, this, &TForm1::tiskbClick);
    connect(stitkyts->ulozitseznamb, &QPushButton::clicked, this, &TForm1::ulozitseznambClick);
    connect(stitkyts->nacistseznamb, &QPushButton::clicked, this, &TForm1::nacistseznambClick);
    connect(stitkyts->nacistcenikb, &QPushButton::clicked, this, &TForm1::nacistcenikbClick);
    connect(nastavenits->ulozitb, &QPushButton::clicked, this, &TForm1::ulozitbClick);
    connect(nastavenits->nacistb, &QPushButton::clicked, this, &TForm1::nacistbClick);
    for (int i = 0; i < settings::SlotCount; ++i) {
        connect(nastavenits->fontbutton[size_t(i)], &QPushButton::clicked, this,
                [this, i] { fontButtonClick(i); });
    }
    for (ColourSwatch* shape : {nastavenits->bordershape, nastavenits->pozadishape}) {
        connect(shape, &ColourSwatch::pressed, this, [this, shape] { shapeMouseDown(shape); });
    }
    connect(infots, &InfoTab::contactClicked, this, &TForm1::Label23Click);
    connect(archts, &ArchTab::alignmentPageRequested, this, &TForm1::zkusebnibClick);
    undoKeys_ = new UndoKeys(
        this, [this] { undoListCommand(); }, [this] { redoListCommand(); });

    // Centred on the screen when first shown.
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    platform::keepQtSettingsInMemory();
    startup();
}

TForm1::~TForm1() {
    // The grid outlives the store as a child widget and may still ask for rows while it is
    // hidden on the way out.
    gridModel_->setView(nullptr);
}

void TForm1::startup() {
    try {
        const QString dir = platform::programDirectory();
        // What a killed earlier run was writing when it died; only one program uses this
        // directory at a time, so none of them is still being written.
        platform::removeStaleTemporaries(dir, {QString::fromLatin1(settings::kSettingsFileName),
                                               QString::fromLatin1(settings::kFontFileName)});
        const platform::Profile ini(dir + QString::fromLatin1(settings::kSettingsFileName));
        putLayoutSettings(labelprint::readLayoutSettings(ini, layoutSettings()));
        // A refused offset is left out and said; the file keeps it until the tab sets another.
        QStringList refused;
        archts->setOffsets(settings::readPrinterOffsets(ini, &refused),
                           QPrinterInfo::availablePrinterNames(),
                           QPrinterInfo::defaultPrinterName());
        archts->setProfiles(settings::readPrinterProfiles(ini, &refused));
        if (!refused.isEmpty()) {
            platform::reportError(platform::Error(refused.join(QLatin1Char('\n'))));
        }
        setcolumnwidth(settings::readColumns(ini));
        openStore(printlist::configuredServer(ini));
        readFontFile();
        pc1->setGeometry(rect());
        pc1->setCurrentWidget(stitkyts);
    } catch (const std::exception& e) {
        // An error ends the start-up sequence where it stands; the program goes on.
        platform::reportError(e);
    }
}

void TForm1::openStore(const QString& server) {
    const QString dir = platform::programDirectory();
    store_ = printlist::makeStore(server, dir + QStringLiteral("seznam.db"));
    if (auto* pg = dynamic_cast<printlist::PgStore*>(store_.get())) {
        pg->setStopAsked([this] { return serverWait_->stopAsked(); });
    }
    gridModel_->setView(&store_->listView());
    bool failed = false;
    bool busy = false;
    QString message;
    try {
        store_->open();
    } catch (const printlist::DatabaseError& e) {
        failed = true;
        busy = e.kind() == printlist::DatabaseError::Kind::Busy;
        message = e.text();
    } catch (const std::exception& e) {
        failed = true;
        message = QString::fromUtf8(e.what());
    }
    if (failed) {
        fatal_ = true;
        QString text;
        if (!server.isEmpty()) {
            text = serverFatalText(server, message);
        } else {
            text = fatalText(dir);
            if (busy) {
                // Nothing is damaged: another program holds the list locked.
                text += QStringLiteral("\nDatabázi právě zamyká jiný program, zkuste program "
                                       "spustit znovu, až ji uvolní.");
            } else {
                // Where it was looked for and how to get a new one, for a user who never saw it.
                text += QStringLiteral("\nDatabáze byla hledána v souboru %1; prázdnou databázi "
                                       "vytvoří ./run.sh nebo make install.")
                            .arg(QDir::toNativeSeparators(dir + QStringLiteral("seznam.db")));
            }
        }
        prompts::message(
            {QStringLiteral("Fatal error"), text, prompts::Icon::Critical, prompts::Buttons::Ok});
    }
    gridModel_->reset();
    showFirstRow();
    watchChanges();
}

void TForm1::watchChanges() {
    follower_->follow();
}

void TForm1::listChangedElsewhere() {
    if (store_->takeChanges()) {
        reloadKeepingCurrent();
    }
    watchChanges();
}

void TForm1::reloadKeepingCurrent() {
    try {
        keepCurrentRowAcross([this] {
            store_->reload();
            return true;
        });
    } catch (const platform::Error&) {
        // The next list command reports a lost connection; the grid keeps what it shows.
    }
}

void TForm1::catchUp() {
    try {
        keepCurrentRowAcross([this] { return store_->catchUp(); });
    } catch (const platform::Error&) {
        watchChanges();
        throw;
    }
    // Catching up may have made the connection again.
    watchChanges();
}

void TForm1::keepCurrentRowAcross(const std::function<bool()>& read) {
    printlist::RowSet& view = store_->listView();
    const int oldRow = view.currentRow();
    const QString key = oldRow > 0 ? view.at(oldRow - 1, 0) : QString();
    if (!read()) {
        return;
    }
    int row = 0;
    for (int r = 0; r < view.rowCount() && !key.isEmpty(); ++r) {
        if (view.at(r, 0) == key) {
            row = r + 1;
            break;
        }
    }
    if (row == 0) {
        row = std::min(std::max(oldRow, 1), view.rowCount());
    }
    view.moveTo(row);
    gridModel_->reset();
    if (row > 0) {
        stitkyts->DBGrid1->selectRow(row - 1);
        view.moveTo(row);
    }
}

void TForm1::readFontFile() {
    settings::LayoutSettings layout = layoutSettings();
    try {
        labelprint::readSlotFonts(platform::programDirectory(), layout);
    } catch (const labelprint::RequestFault& f) {
        throw platform::Error(labelprint::windowWording(f));
    }
    for (int i = 0; i < settings::SlotCount; ++i) {
        fontdialog[size_t(i)]->setFont(layout.lines[size_t(i)].font);
    }
}

void TForm1::shutdown() {
    const QString dir = platform::programDirectory();
    platform::Profile ini(dir + QString::fromLatin1(settings::kSettingsFileName));
    const settings::LayoutSettings layout = layoutSettings();
    settings::writeSetup(ini, layout);
    settings::writeColumns(ini, columnWidths());
    // Only a user who turned to the sheet or the offsets finds their sections in the file.
    if (layout.sheet.on || !ini.keys(QStringLiteral("arch")).isEmpty()) {
        settings::writeArch(ini, layout.sheet);
    }
    settings::writeSlotOptions(ini, layout);
    settings::writePrinterOffsets(ini, archts->offsets());
    // A profile typed out of range is not kept: the file would refuse it at the next start.
    settings::PrinterProfiles profiles = archts->profiles();
    std::erase_if(profiles, [](const auto& p) { return settings::profileProblem(p.second); });
    settings::writePrinterProfiles(ini, profiles);
    settings::writeLabelCheck(ini, layout.checkLabels);
    ini.save();
    settings::writeFontFile(dir + QString::fromLatin1(settings::kFontFileName),
                            settings::slotFonts(layout));
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (fatal_) {
        event->accept();
        return;
    }
    // Asked again right after a failed write (a read-only program directory, a full disk): the
    // user may go without the settings rather than be kept for ever.
    if (closeFailed_ &&
        prompts::message({platform::programTitle(), QStringLiteral("Zavřít bez uložení nastavení?"),
                          prompts::Icon::Question, prompts::Buttons::YesNo}) ==
            prompts::Answer::Yes) {
        event->accept();
        return;
    }
    // A failed write is shown and keeps the window open; the next close tries everything again.
    if (platform::guard([this] { shutdown(); })) {
        event->accept();
    } else {
        closeFailed_ = true;
        event->ignore();
    }
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    }
}

void TForm1::FormActivate() {
    stitkyts->kodle->setFocus(Qt::ActiveWindowFocusReason);
}

settings::LayoutSettings TForm1::layoutSettings() const {
    settings::LayoutSettings s;
    const NastaveniTab* t = nastavenits;
    s.vlevo = t->vlevospin->value();
    s.nahore = t->nahorespin->value();
    s.sloupce = t->sloupcespin->value();
    s.vyskabunky = t->vyskabunkyspin->value();
    s.bordercolor = t->bordershape->colour();
    s.pozadi = t->pozadishape->colour();
    s.specznak = t->specznakle->text();
    for (int i = 0; i < settings::SlotCount; ++i) {
        auto& line = s.lines[size_t(i)];
        line.top = t->topspin[size_t(i)]->value();
        line.left = t->leftspin[size_t(i)]->value();
        line.on = t->chb[size_t(i)]->isChecked();
        line.font = fontdialog[size_t(i)]->font();
    }
    s.sheet = archts->sheet();
    slotts->takeSlots(s);
    return s;
}

void TForm1::putLayoutSettings(const settings::LayoutSettings& s) {
    NastaveniTab* t = nastavenits;
    t->vlevospin->setValue(s.vlevo);
    t->nahorespin->setValue(s.nahore);
    t->sloupcespin->setValue(s.sloupce);
    t->vyskabunkyspin->setValue(s.vyskabunky);
    t->bordershape->setColour(s.bordercolor);
    t->pozadishape->setColour(s.pozadi);
    t->specznakle->setText(s.specznak);
    for (int i = 0; i < settings::SlotCount; ++i) {
        const auto& line = s.lines[size_t(i)];
        t->topspin[size_t(i)]->setValue(line.top);
        t->leftspin[size_t(i)]->setValue(line.left);
        t->chb[size_t(i)]->setChecked(line.on);
        fontdialog[size_t(i)]->setFont(line.font);
    }
    archts->setSheet(s.sheet);
    slotts->putSlots(s);
}

int TForm1::chosenPrinterDpi() const {
    if (!tiskf_) {
        return 0;
    }
    const labelprint::PrintTarget& s = tiskf_->request().target;
    if (!s.pdfFile.isEmpty()) {
        return 0;
    }
    const QPrinterInfo info =
        s.printer.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(s.printer);
    if (info.isNull()) {
        return 0;
    }
    // The head's dots when the tab's profile or roll says them, as the print will draw.
    labelprint::PrintSettings print;
    print.profiles = archts->profiles();
    print.paper = labelprint::WantedPaper::of(archts->sheet());
    const int head = print.headDpi(info.printerName());
    return head > 0 ? head : QPrinter(info, QPrinter::HighResolution).resolution();
}

void TForm1::showFirstRow() {
    if (store_->listView().rowCount() > 0) {
        stitkyts->DBGrid1->selectRow(0);
    }
}

std::array<int, settings::kGridColumns> TForm1::columnWidths() const {
    std::array<int, settings::kGridColumns> w{};
    for (int i = 0; i < settings::kGridColumns; ++i) {
        w[size_t(i)] = stitkyts->DBGrid1->columnWidth(i);
    }
    return w;
}

void TForm1::setcolumnwidth(const std::array<int, settings::kGridColumns>& widths) {
    for (int i = 0; i < settings::kGridColumns; ++i) {
        if (widths[size_t(i)] != -1) {
            stitkyts->DBGrid1->setColumnWidth(i, widths[size_t(i)]);
        }
    }
}

void TForm1::gridRowPressed(int row) {
    store_->listView().moveTo(row + 1);
    gridModel_->currentRowChanged();
    stitkyts->DBGrid1->selectRow(row);
}

void TForm1::DBGrid1KeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_F12 && (event->modifiers() & Qt::ControlModifier)) {
        prompts::message({QStringLiteral("informace"), InfoTab::authorshipLine(),
                          prompts::Icon::Information, prompts::Buttons::Ok});
    }
}

void TForm1::listCommand(const std::function<void()>& command) {
    platform::guard([&] {
        // The waiting dialog goes before any message about the command.
        const auto waited = qScopeGuard([this] { serverWait_->finished(); });
        command();
    });
    gridModel_->reset();
    showFirstRow();
    // Changes of other workstations that came in during the command are in the view unless
    // they came after its reload.
    if (store_->takeChanges()) {
        reloadKeepingCurrent();
    }
    watchChanges();
    undoKeys_->listCommandDone();
}

void TForm1::recordedListCommand(const QString& action, bool replaces,
                                 const std::function<bool()>& command) {
    listCommand([&] {
        const auto before = printlist::ListUndo::snapshot(*store_);
        if (command()) {
            listUndo_.commandDone(*store_, before, replaces, action);
        }
    });
}

void TForm1::pridatbClick() {
    // A click takes the focus from the count first, which puts a typed count into 1..999.
    stitkyts->pocetspin->applyBounds();
    const printlist::LabelEntry entry{stitkyts->kodle->text(),   stitkyts->nazevle->text(),
                                      stitkyts->cenale->text(),  stitkyts->text1le->text(),
                                      stitkyts->text2le->text(), stitkyts->text3le->text()};
    const QString specznak = nastavenits->specznakle->text();
    const int copies = stitkyts->pocetspin->value();
    recordedListCommand(QStringLiteral("přidat"), false, [&] {
        printlist::addLabels(*store_, entry, specznak, copies);
        return true;
    });
}

void TForm1::vymazatbClick() {
    recordedListCommand(QStringLiteral("vymazat seznam"), false,
                        [&] { return printlist::askAndClearList(*store_); });
}

void TForm1::vymazatpoloku1Click() {
    recordedListCommand(QStringLiteral("vymazat položku"), false, [&] {
        printlist::deleteCurrentLabel(*store_);
        return true;
    });
}

void TForm1::undoListCommand() {
    std::optional<printlist::UndoOutcome> outcome;
    listCommand([&] { outcome = listUndo_.undo(*store_); });
    tellUndone(outcome, QStringLiteral("Vráceno"));
}

void TForm1::redoListCommand() {
    std::optional<printlist::UndoOutcome> outcome;
    listCommand([&] { outcome = listUndo_.redo(*store_); });
    tellUndone(outcome, QStringLiteral("Znovu provedeno"));
}

void TForm1::tellUndone(const std::optional<printlist::UndoOutcome>& outcome, const QString& what) {
    if (!outcome) {
        return;
    }
    stitkyts->stavl->setText(
        QStringLiteral("%1: %2 (%3)")
            .arg(what, outcome->action, platform::czechCount(outcome->labels)));
    if (outcome->changedElsewhere > 0) {
        prompts::message({QStringLiteral("seznam"),
                          QStringLiteral("Jiná stanice mezitím odebrala %1 z nich; ty zůstaly, "
                                         "jak je nechala.")
                              .arg(platform::czechCount(outcome->changedElsewhere)),
                          prompts::Icon::Information, prompts::Buttons::Ok});
    }
}

void TForm1::ulozitseznambClick() {
    const auto chosen = chooseFile(prompts::FileRequest::Kind::Save, sd1);
    if (!chosen) {
        return;
    }
    const QString name = printlist::completeListFileName(*chosen);
    sd1.fileName = name;
    listCommand([&] { printlist::askAndExportList(store_->listView(), name); });
}

void TForm1::nacistseznambClick() {
    const auto chosen = chooseFile(prompts::FileRequest::Kind::Open, OpenDialog1);
    if (!chosen) {
        return;
    }
    OpenDialog1.fileName = *chosen;
    recordedListCommand(QStringLiteral("načíst seznam"), true, [&] {
        return filecommands::nactiseznam(*store_, *chosen) == printlist::ImportResult::Imported;
    });
}

void TForm1::nacistcenikbClick() {
    auto chosen = prompts::chooseFile(
        {.kind = prompts::FileRequest::Kind::Open,
         .title = QStringLiteral("načíst ceník"),
         .filter = QStringLiteral("Ceníky (CSV, XLSX, ODS)|*.csv;*.txt;*.xlsx;*.ods|Všechny "
                                  "soubory|*"),
         .initialDir = cenikd.initialDir,
         .fileName = cenikd.fileName});
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    cenikd.fileName = *chosen;
    const QString ini =
        platform::programDirectory() + QString::fromLatin1(settings::kSettingsFileName);
    const QString specznak = nastavenits->specznakle->text();
    const auto choice = dialogs::choosePriceListMapping({*chosen, specznak, ini});
    if (!choice) {
        return;
    }
    const auto say = [](const QString& text) {
        prompts::Message box;
        box.title = QStringLiteral("načíst ceník");
        box.text = text;
        box.icon = prompts::Icon::Warning;
        prompts::message(box);
    };
    if (!choice->saveAs.isEmpty()) {
        // The section appears in dravelin.ini only now, when a mapping is saved.
        platform::guard([&] {
            platform::Profile profile(ini);
            pricelist::saveMapping(profile, choice->saveAs, choice->mapping);
        });
    }
    QString added;
    // A large file takes a while: the window keeps answering, shows how far the reading is and
    // can stop it, adding nothing.
    QProgressDialog progress(QStringLiteral("Načítám ceník…"), QStringLiteral("zrušit"), 0, 0,
                             this);
    progress.setWindowTitle(QStringLiteral("načíst ceník"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    const auto tick = [&progress](qint64 rows) {
        progress.setLabelText(QStringLiteral("Načítám ceník: %1 (nejvýše dvakrát tolik, "
                                             "řádky se čtou ke kontrole a pak k přidání)")
                                  .arg(platform::czechCount(rows, platform::kRows)));
        progress.setValue(0);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    recordedListCommand(QStringLiteral("načíst ceník"), false, [&] {
        try {
            qint64 rows = 0;
            const qint64 labels = pricelist::importPriceList(*store_, *chosen, choice->mapping,
                                                             specznak, &rows, tick);
            // The verb agrees with the count: přidán 1 štítek, přidány 2 štítky, přidáno 5.
            const char* verb = labels == 1                    ? "Přidán"
                               : (labels >= 2 && labels <= 4) ? "Přidány"
                                                              : "Přidáno";
            added = QStringLiteral("%1 %2 z %3.")
                        .arg(QString::fromUtf8(verb), platform::czechCount(labels),
                             platform::czechCount(rows, platform::kRowsGenitive));
            return true;
        } catch (const pricelist::PriceListError& e) {
            if (e.fault() == pricelist::PriceListError::Fault::Cancelled) {
                added = dialogs::czechText(e);
            } else {
                say(dialogs::czechText(e));
            }
        } catch (const pricelist::PriceListRowsError& e) {
            say(dialogs::czechText(e));
        }
        return false;
    });
    progress.close();
    if (!added.isEmpty()) {
        stitkyts->stavl->setText(added);
    }
}

void TForm1::ulozitbClick() {
    const auto chosen = chooseFile(prompts::FileRequest::Kind::Save, sd1);
    if (!chosen) {
        return;
    }
    sd1.fileName = *chosen;
    filecommands::uloznastaveni(layoutSettings(), *chosen);
}

void TForm1::nacistbClick() {
    // Until a file has been chosen, the ready designs beside the program are offered first.
    FileDialogState offered = OpenDialog1;
    if (offered.fileName.isEmpty() && offered.initialDir.isEmpty()) {
        const QString designs = platform::programDirectory() + QStringLiteral("vzory");
        if (QFileInfo(designs).isDir()) {
            offered.initialDir = designs;
        }
    }
    const auto chosen = chooseFile(prompts::FileRequest::Kind::Open, offered);
    if (!chosen) {
        return;
    }
    OpenDialog1.fileName = *chosen;
    if (const auto loaded = filecommands::nactinastaveni(*chosen, layoutSettings())) {
        putLayoutSettings(*loaded);
    }
}

void TForm1::fontButtonClick(int slot) {
    SlotFont* dialog = fontdialog[size_t(slot)];
    const auto choice = dialogs::chooseFont(dialog->font());
    if (!choice) {
        return;
    }
    settings::FontDescription f = dialog->font();
    f.setFace(choice->font.face);
    f.height = choice->font.height;
    f.style = choice->font.style;
    if (choice->colourChanged) {
        f.colour = choice->font.colour;
    }
    dialog->setFont(f);
}

void TForm1::ColorDialog1Show() {
    // Opening the colour dialog sends the next save (list or snapshot) to the program
    // directory. Nothing about colours needs it; the window is designed so, and this is the
    // only place that gives sd1 a folder of its own: until a colour dialog has been opened, the
    // save dialog opens where the platform chooses. Nothing else reads this folder.
    sd1.initialDir = platform::programDirectory();
}

void TForm1::shapeMouseDown(ColourSwatch* shape) {
    ColorDialog1Show();
    // Cancel keeps the swatch as it was: the dialog's colour is only a choice once confirmed.
    if (const auto chosen = dialogs::chooseColour(platform::toQColor(colorDialog1Colour))) {
        colorDialog1Colour = platform::fromQColor(*chosen);
        shape->setColour(colorDialog1Colour);
    }
}

void TForm1::Label23Click() {
    // No mail program is no error: the shell's answer is not looked at.
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + InfoTab::contactAddress()));
}

void TForm1::tiskbClick() {
    printWithRequest([this] {
        // A change not yet noticed, or made while the connection was down, is printed too; a
        // list that cannot be brought up to date is not printed.
        catchUp();
        tiskf_->preview();
    });
}

void TForm1::zkusebnibClick() {
    const QString printer = archts->printerCombo->currentText();
    printWithRequest([this, printer] { tiskf_->printAlignmentPage(printer); });
}

void TForm1::printWithRequest(const std::function<void()>& command) {
    // A running layout run keeps the settings it started with.
    if (!tiskf_ || tiskf_->inRun()) {
        return;
    }
    platform::guard([this, &command] {
        takeIntoRequest();
        command();
    });
}

void TForm1::takeIntoRequest() {
    if (const auto problem = archts->profileProblem()) {
        throw platform::Error(*problem);
    }
    try {
        labelprint::PrintRequest request = labelprint::requestFromControls(
            layoutSettings(), archts->startPosition(), archts->usedPositions(), archts->offsets(),
            tiskf_->request().target);
        request.profiles = archts->profiles();
        tiskf_->takeRequest(request);
    } catch (const labelprint::RequestFault& f) {
        throw platform::Error(labelprint::windowWording(f));
    }
}
