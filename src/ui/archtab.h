// The sheet tab "arch": the switch for the exact sheet description, the catalogue search, the
// sheet's fields with a drawing to scale, the fill order, the start position and the used
// positions of a partly used sheet, the printers' offsets and profiles (head resolution, scale
// correction) and the alignment page button. A roll is a kind of paper here, with the label's
// size and how it runs on the roll. It holds its values; the main window reads them at the print
// command and at shutdown.
#pragma once

#include "settings/printerprofile.h"
#include "settings/sheetcatalogue.h"
#include "settings/sheetstore.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class SheetDrawing;
class QThread;

class ArchTab : public QWidget {
    Q_OBJECT
  public:
    using CatalogueReader = std::function<std::vector<settings::CatalogueEntry>()>;
    // The catalogue is read when the tab is first shown or searched, never before, and in the
    // background: the built-in sheets are listed at once and the installed templates join them
    // when read, so a large folder of template files keeps neither the window nor the tab
    // waiting.
    explicit ArchTab(CatalogueReader reader, QWidget* parent = nullptr);
    ~ArchTab() override;

    settings::Sheet sheet() const;
    void setSheet(const settings::Sheet& sheet);
    // "začít od štítku N", 1 for a fresh sheet.
    int startPosition() const;
    void setStartPosition(int n);
    // The positions marked used by clicks in the drawing, as label numbers from 0 in the
    // sheet's fill order. They stay where they were clicked when the order changes, and until
    // another sheet is chosen or the program ends; they are never stored.
    settings::UsedPositions usedPositions() const;
    // Marks label `n` of the sheet as it now stands used, or free again when it was used.
    void toggleUsed(int n);
    // "zrušit označení": every position free again.
    void clearUsed();
    settings::PrinterOffsets offsets() const { return offsets_; }
    void setOffsets(const settings::PrinterOffsets& offsets, const QStringList& printers,
                    const QString& defaultPrinter = QString());

    // The printers' profiles set on the tab, by printer name; a printer never set has none.
    settings::PrinterProfiles profiles() const { return profiles_; }
    void setProfiles(const settings::PrinterProfiles& profiles);
    // What is wrong with a printer's profile as typed, or nothing; a print is refused for it.
    std::optional<QString> profileProblem() const;

    // What is wrong with a printer's profile, the sheet (when it is on) or the start position;
    // shown in the tab.
    std::optional<QString> problem() const;
    // Applies a catalogue entry: its fields, and the switch on. Called for a click or Enter on
    // an entry of the list.
    void applyEntry(const settings::CatalogueEntry& entry);

    QCheckBox* sheetCheck;
    QLineEdit* searchEdit;
    QListWidget* catalogueList;
    QComboBox* paperCombo;
    QDoubleSpinBox* leftSpin;
    QDoubleSpinBox* topSpin;
    QDoubleSpinBox* widthSpin;
    QDoubleSpinBox* heightSpin;
    QDoubleSpinBox* pitchXSpin;
    QDoubleSpinBox* pitchYSpin;
    QSpinBox* columnsSpin;
    QSpinBox* rowsSpin;
    QSpinBox* startSpin;
    QComboBox* printerCombo;
    QDoubleSpinBox* offsetXSpin;
    QDoubleSpinBox* offsetYSpin;
    QSpinBox* dpiSpin;          // the head's resolution; 0: the queue's
    QDoubleSpinBox* scaleXSpin; // %, two decimals
    QDoubleSpinBox* scaleYSpin;
    QComboBox* rollTurnCombo; // a roll's label: width across, or turned a quarter
    QPushButton* alignmentButton;
    QPushButton* clearUsedButton;
    QLabel* problemLabel;
    SheetDrawing* drawing;
    QComboBox* orderCombo;

    bool catalogueRead() const { return catalogueRead_; }
    // Whether the whole catalogue, templates included, is listed.
    bool catalogueComplete() const { return catalogueComplete_; }

  Q_SIGNALS:
    void alignmentPageRequested();
    void catalogueCompleted();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void readCatalogue();
    void search(const QString& typed);
    void refresh();
    // Highlights the catalogue entry of the sheet in force, or none.
    void highlightCatalogue();
    void showOffset();
    void storeOffset();
    void storeProfile();
    // The sheet's grid fields for sheets, the turn for a roll.
    void showPaperKind();

    CatalogueReader readCatalogue_;
    bool catalogueRead_ = false;
    bool catalogueComplete_ = false;
    // Reads the whole catalogue away from the window; waited for when the tab goes.
    QThread* reading_ = nullptr;
    std::vector<settings::CatalogueEntry> catalogue_;
    std::vector<settings::CatalogueEntry> shown_;
    settings::PrinterOffsets offsets_;
    settings::PrinterProfiles profiles_;
    std::set<std::pair<int, int>> usedCells_; // (row, column)
    bool filling_ = false;
};
