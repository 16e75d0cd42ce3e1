/*
 * Builds the "řádky" tab, a grid with one row of controls per line slot, and keeps it in step with
 * a layout's settings. putSlots writes a layout onto the controls with filling_ set, so their
 * change signals neither select a slot nor refresh half-filled, then refreshes once. takeSlots
 * reads the controls back through optionsOf and fitOf, which turn combo indices into kinds and fit
 * modes and spin values into integer hundredths or tenths. Editing or entering a row selects its
 * slot; refresh then enables only the controls that slot's kind and rule use, redraws the
 * BarcodeSample and rebuilds the module warnings for the printer's resolution.
 */
#include "ui/slottab.h"

#include "labelprint/barcode.h"
#include "labelprint/imagesurface.h"
#include "labelprint/printrequest.h"
#include "ui/designlayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QSpinBox>
#include <cmath>
#include <span>

using namespace designlayout;

namespace {

using settings::BarcodeKind;

// The slot captions of the nastavení tab.
const char* const kSlotCaptions[settings::SlotCount] = {"kód1",  "kód2",  "nazev", "cena",
                                                        "text1", "text2", "text3"};
// The caption order must match kinds(), and kFitCaptions must match fitModes(), because a combo's
// current index is looked up in those arrays.
const char* const kKindCaptions[7] = {"text",    "EAN-13", "EAN-8",     "Code 128",
                                      "Code 39", "QR",     "DataMatrix"};
const char* const kFitCaptions[3] = {"vypnuto", "zmenšit", "zalomit"};

// What the sample shows for each kind.
QString sampleData(BarcodeKind kind) {
    // Text yields an empty string; show() does not encode anything for it.
    switch (kind) {
    case BarcodeKind::Ean13:
        return QStringLiteral("859123456789");
    case BarcodeKind::Ean8:
        return QStringLiteral("9638507");
    case BarcodeKind::Code128:
        return QStringLiteral("Regal 7/B-42");
    case BarcodeKind::Code39:
        return QStringLiteral("REGAL-7");
    case BarcodeKind::Qr:
        return QStringLiteral("https://example.cz/8591234567893");
    case BarcodeKind::DataMatrix:
        return QStringLiteral("8591234567893");
    case BarcodeKind::Text:
        break;
    }
    return {};
}

// The sample is drawn at this resolution and scaled to the screen's.
constexpr int kSampleDpi = 600;

// perOne is the number of steps per millimetre: perOne 100 gives two decimals and a 0.01 mm step,
// any other value one decimal and a step of 1/perOne, e.g. 0.1 mm for 10.
QDoubleSpinBox* mmSpin(QWidget* parent, const QString& name, const settings::OptionLimit& limit) {
    auto* f = new QDoubleSpinBox(parent);
    f->setObjectName(name);
    f->setLocale(QLocale(QLocale::Czech));
    f->setDecimals(limit.perOne == 100 ? 2 : 1);
    f->setSingleStep(1.0 / limit.perOne);
    f->setRange(limit.shownMin(), limit.shownMax());
    f->setSuffix(QStringLiteral(" mm"));
    f->setFixedSize(75, 22);
    return f;
}

// Item indices follow the order of `captions`, which is what optionsOf and fitOf rely on.
QComboBox* captionCombo(QWidget* parent, const QString& name, std::span<const char* const> captions,
                        int width) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    for (const char* caption : captions) {
        c->addItem(QString::fromUtf8(caption));
    }
    c->setFixedSize(width, 22);
    return c;
}

} // namespace

// Built once and returned by reference; the order is the combo order, used both ways by putSlots
// and fitOf.
const std::array<settings::FitRule::Mode, 3>& SlotTab::fitModes() {
    using Mode = settings::FitRule::Mode;
    static const std::array<Mode, 3> m = {Mode::Off, Mode::Shrink, Mode::Wrap};
    return m;
}

const std::array<settings::BarcodeKind, 7>& SlotTab::kinds() {
    static const std::array<BarcodeKind, 7> k = {
        BarcodeKind::Text,   BarcodeKind::Ean13, BarcodeKind::Ean8,      BarcodeKind::Code128,
        BarcodeKind::Code39, BarcodeKind::Qr,    BarcodeKind::DataMatrix};
    return k;
}

SlotTab::SlotTab(ResolutionReader resolution, QWidget* parent)
    : QWidget(parent), resolution_(std::move(resolution)) {
    setObjectName(QStringLiteral("radkyts"));

    QFont heading = font();
    heading.setPixelSize(16);
    // Two headings in the same font: the table's at x 10 and the sample's at x 625, each sized to
    // its text.
    for (auto [name, text, x] :
         {std::tuple{"radkynadpisl", "Řádky štítku", 10}, std::tuple{"ukazkal", "Ukázka", 625}}) {
        QLabel* l = label(this, QString::fromLatin1(name), QString::fromUtf8(text), x, 5);
        l->setFont(heading);
        l->adjustSize();
    }

    auto* table = new QWidget(this);
    table->setObjectName(QStringLiteral("radkytabulka"));
    table->setGeometry(10, 30, 605, 245);
    grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    const char* const headers[] = {"řádek",   "druh",         "modul X",  "výška čar",
                                   "číslice", "přizpůsobení", "nejmenší", "řádků"};
    for (int c = 0; c < int(std::size(headers)); ++c) {
        auto* h = new QLabel(QString::fromUtf8(headers[c]), table);
        h->setObjectName(QStringLiteral("radkyhlavicka%1").arg(c));
        grid->addWidget(h, 0, c);
    }
    const auto& names = settings::slotNames();
    for (int s = 0; s < settings::SlotCount; ++s) {
        const QString name = names[size_t(s)];
        // Each control's object name is the slot's name plus a fixed suffix, so every control in
        // the grid has a name of its own.
        slotCaption[size_t(s)] = new QLabel(QString::fromUtf8(kSlotCaptions[s]), table);
        slotCaption[size_t(s)]->setObjectName(name + QStringLiteral("radekl"));
        auto* combo = captionCombo(table, name + QStringLiteral("druhcb"), kKindCaptions, 100);
        kindCombo[size_t(s)] = combo;
        moduleSpin[size_t(s)] =
            mmSpin(table, name + QStringLiteral("modulspin"), settings::kModuleWidthLimit);
        heightSpin[size_t(s)] =
            mmSpin(table, name + QStringLiteral("vyskaspin"), settings::kBarHeightLimit);
        digitsCheck[size_t(s)] = new QCheckBox(table);
        digitsCheck[size_t(s)]->setObjectName(name + QStringLiteral("cislicechb"));
        auto* fit = captionCombo(table, name + QStringLiteral("prizpusobenicb"), kFitCaptions, 85);
        fitCombo[size_t(s)] = fit;
        // Steps of half a point, as shrinking takes them; any tenth a file holds is kept.
        auto* smallest = new QDoubleSpinBox(table);
        smallest->setObjectName(name + QStringLiteral("nejmensispin"));
        smallest->setLocale(QLocale(QLocale::Czech));
        smallest->setDecimals(1);
        smallest->setSingleStep(0.5);
        smallest->setRange(settings::kMinSizeLimit.shownMin(), settings::kMinSizeLimit.shownMax());
        smallest->setSuffix(QStringLiteral(" pt"));
        smallest->setFixedSize(65, 22);
        minSizeSpin[size_t(s)] = smallest;
        auto* lines = new QSpinBox(table);
        lines->setObjectName(name + QStringLiteral("radkuspin"));
        lines->setRange(settings::kLinesLimit.min, settings::kLinesLimit.max);
        lines->setFixedSize(45, 22);
        linesSpin[size_t(s)] = lines;
        // The order must match `headers`, since control c goes into column c.
        QWidget* row[] = {slotCaption[size_t(s)],
                          combo,
                          moduleSpin[size_t(s)],
                          heightSpin[size_t(s)],
                          digitsCheck[size_t(s)],
                          fit,
                          smallest,
                          lines};
        for (int c = 0; c < int(std::size(row)); ++c) {
            grid->addWidget(row[c], s + 1, c);
            // The "slot" property tells eventFilter which row a focused or clicked control belongs
            // to.
            row[c]->setProperty("slot", s);
            row[c]->installEventFilter(this);
        }
        // An edit selects its slot unless putSlots is filling the controls; refresh is called
        // either way but returns at once while filling_ is set.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, s] {
            if (!filling_) {
                selectSlot(s);
            }
            refresh();
        });
        for (QDoubleSpinBox* f : {moduleSpin[size_t(s)], heightSpin[size_t(s)]}) {
            connect(f, &QDoubleSpinBox::valueChanged, this, [this, s] {
                if (!filling_) {
                    selectSlot(s);
                }
                refresh();
            });
        }
        connect(digitsCheck[size_t(s)], &QCheckBox::toggled, this, [this, s] {
            if (!filling_) {
                selectSlot(s);
            }
            refresh();
        });
        connect(fit, &QComboBox::currentIndexChanged, this, [this, s] {
            if (!filling_) {
                selectSlot(s);
            }
            refresh();
        });
    }
    // Room for the selected slot's bold caption, so the columns do not move when it changes.
    QFont bold = font();
    bold.setBold(true);
    int widest = 0;
    // The widest bold caption sets column 0's minimum, so bolding the selected caption never
    // widens the column.
    for (const char* caption : kSlotCaptions) {
        widest = std::max(widest, QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(caption)));
    }
    grid->setColumnMinimumWidth(0, widest);
    // The stretch column after the last field and the stretch row after the last slot take the
    // spare room, keeping the fields packed at the top left.
    grid->setColumnStretch(int(std::size(headers)), 1);
    grid->setRowStretch(settings::SlotCount + 1, 1);

    sampleCaption = label(this, QStringLiteral("ukazkaradekl"), QString(), 625, 30);
    sample = new BarcodeSample(this);
    sample->setObjectName(QStringLiteral("ukazka"));
    sample->setGeometry(625, 50, 215, 225);

    warningLabel = new QLabel(this);
    warningLabel->setObjectName(QStringLiteral("varovanil"));
    warningLabel->setGeometry(10, 285, 830, 60);
    warningLabel->setWordWrap(true);
    warningLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette red = warningLabel->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    warningLabel->setPalette(red);

    kontrolachb = new QCheckBox(QStringLiteral("kontrola štítků"), this);
    kontrolachb->setObjectName(QStringLiteral("kontrolachb"));
    kontrolachb->setGeometry(10, 355, 400, 20);
    kontrolachb->setToolTip(
        QStringLiteral("Náhled orámuje štítky, jejichž text se nevejde nebo jejichž řádky se "
                       "překrývají, a tisk se na ně nejprve zeptá. S čárovým kódem nebo "
                       "přizpůsobením řádku se štítky kontrolují vždy."));

    // Filling from default settings gives every control a value and draws the first sample from
    // the start.
    putSlots(settings::LayoutSettings{});
}

settings::BarcodeOptions SlotTab::optionsOf(int slot) const {
    settings::BarcodeOptions o;
    const int index = kindCombo[size_t(slot)]->currentIndex();
    // Clamping keeps an index of -1, a combo with nothing chosen, on the first kind, Text.
    o.kind = kinds()[size_t(std::clamp(index, 0, int(kinds().size()) - 1))];
    // Module width is kept as integer hundredths of a millimetre and bar height as tenths: 0.33 mm
    // gives 33, 22.8 mm gives 228; lround stops a value such as 32.999… being cut to 32.
    o.moduleWidth = int(std::lround(moduleSpin[size_t(slot)]->value() * 100));
    o.barHeight = int(std::lround(heightSpin[size_t(slot)]->value() * 10));
    o.digits = digitsCheck[size_t(slot)]->isChecked();
    return o;
}

settings::FitRule SlotTab::fitOf(int slot) const {
    settings::FitRule r;
    const int index = fitCombo[size_t(slot)]->currentIndex();
    r.mode = fitModes()[size_t(std::clamp(index, 0, int(fitModes().size()) - 1))];
    // The smallest size is kept in tenths of a point: 6.5 pt gives 65.
    r.minSize = int(std::lround(minSizeSpin[size_t(slot)]->value() * 10));
    r.lines = linesSpin[size_t(slot)]->value();
    return r;
}

void SlotTab::takeSlots(settings::LayoutSettings& layout) const {
    for (int s = 0; s < settings::SlotCount; ++s) {
        layout.lines[size_t(s)].barcode = optionsOf(s);
        layout.lines[size_t(s)].fit = fitOf(s);
    }
    layout.checkLabels = kontrolachb->isChecked();
}

void SlotTab::putSlots(const settings::LayoutSettings& layout) {
    // While filling_ is set, the change signals fired by the setters below neither select a slot
    // nor refresh.
    filling_ = true;
    for (int s = 0; s < settings::SlotCount; ++s) {
        const settings::SlotSettings& line = layout.lines[size_t(s)];
        const auto at = std::find(kinds().begin(), kinds().end(), line.barcode.kind);
        kindCombo[size_t(s)]->setCurrentIndex(int(at - kinds().begin()));
        // The inverse of optionsOf's scaling: 33 hundredths shows as 0.33 mm.
        moduleSpin[size_t(s)]->setValue(line.barcode.moduleWidth / 100.0);
        heightSpin[size_t(s)]->setValue(line.barcode.barHeight / 10.0);
        digitsCheck[size_t(s)]->setChecked(line.barcode.digits);
        const auto mode = std::find(fitModes().begin(), fitModes().end(), line.fit.mode);
        fitCombo[size_t(s)]->setCurrentIndex(int(mode - fitModes().begin()));
        minSizeSpin[size_t(s)]->setValue(line.fit.minSize / 10.0);
        linesSpin[size_t(s)]->setValue(line.fit.lines);
        // Fonts are only kept for the sample's digits; takeSlots does not write them back, so the
        // layout's fonts stay as they were.
        fonts_[size_t(s)] = line.font;
    }
    kontrolachb->setChecked(layout.checkLabels);
    // Cleared before the one refresh, since refresh returns at once while filling_ is set.
    filling_ = false;
    refresh();
}

void SlotTab::selectSlot(int slot) {
    // Out-of-range slots and the slot already selected are ignored, so repeated focus and click
    // events on one row do not redraw.
    if (slot < 0 || slot >= settings::SlotCount || slot == selected_) {
        return;
    }
    selected_ = slot;
    refresh();
}

int SlotTab::warningDpi() const {
    // Zero or a negative value means no printer, and the warning falls back to 600 dpi.
    return printerDpi_ > 0 ? printerDpi_ : 600;
}

void SlotTab::setPrinterDpi(int dpi) {
    printerDpi_ = dpi;
    refresh();
}

void SlotTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (resolution_) {
        // The resolution is read again each time the tab appears, so a printer chosen meanwhile is
        // taken into account.
        setPrinterDpi(resolution_());
    }
}

bool SlotTab::eventFilter(QObject* watched, QEvent* event) {
    // Focus or a mouse press on any control of a row selects its slot; the event is not swallowed
    // and still reaches the control.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        const QVariant slot = watched->property("slot");
        if (slot.isValid()) {
            selectSlot(slot.toInt());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SlotTab::refresh() {
    if (filling_) {
        return;
    }
    for (int s = 0; s < settings::SlotCount; ++s) {
        // A barcode kind enables the bar controls and disables fitting; a text kind does the
        // opposite.
        const bool code = optionsOf(s).kind != BarcodeKind::Text;
        moduleSpin[size_t(s)]->setEnabled(code);
        heightSpin[size_t(s)]->setEnabled(code);
        digitsCheck[size_t(s)]->setEnabled(code);
        // A barcode is never fitted; a rule's own numbers only where the rule uses them.
        const settings::FitRule::Mode mode = fitOf(s).mode;
        fitCombo[size_t(s)]->setEnabled(!code);
        // The smallest size applies to both shrink and wrap, the line count only to wrap.
        minSizeSpin[size_t(s)]->setEnabled(!code && mode != settings::FitRule::Mode::Off);
        linesSpin[size_t(s)]->setEnabled(!code && mode == settings::FitRule::Mode::Wrap);
        const QFont f = slotCaption[size_t(s)]->font();
        QFont bold = f;
        // Only the selected slot's caption is bold; the others are set back to normal on every
        // refresh.
        bold.setBold(s == selected_);
        slotCaption[size_t(s)]->setFont(bold);
    }
    const settings::BarcodeOptions chosen = optionsOf(selected_);
    sampleCaption->setText(QString::fromUtf8(kSlotCaptions[selected_]) + QStringLiteral(": ") +
                           kindCombo[size_t(selected_)]->currentText());
    sampleCaption->adjustSize();
    sample->show(chosen, fonts_[size_t(selected_)]);

    const int dpi = warningDpi();
    const QLocale czech(QLocale::Czech);
    // Every slot's options are handed over at once; each returned warning names its slot, the
    // resolution and the module width it comes to.
    std::array<settings::BarcodeOptions, settings::SlotCount> perSlot{};
    for (int s = 0; s < settings::SlotCount; ++s) {
        perSlot[size_t(s)] = optionsOf(s);
    }
    QStringList warnings;
    for (const labelprint::RequestWarning& w : labelprint::barcodeWarnings(perSlot, dpi)) {
        warnings << QStringLiteral("%1: modul X vychází při %2 dpi na %3 mm, mimo 80–200 % "
                                   "jmenovitých 0,33 mm; čtečka u pokladny jej nemusí přečíst.")
                        .arg(QString::fromUtf8(kSlotCaptions[w.slot]))
                        .arg(w.dpi)
                        .arg(czech.toString(w.moduleMm, 'f', 3));
    }
    // With no warnings the joined text is empty, which clears the label.
    warningLabel->setText(warnings.join(QLatin1Char('\n')));
}

BarcodeSample::BarcodeSample(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

void BarcodeSample::show(const settings::BarcodeOptions& options,
                         const settings::FontDescription& font) {
    // Everything from the previous symbol is reset first, so a text kind or a refusal leaves no
    // image or size behind.
    image_ = QImage();
    refusal_.clear();
    symbolMm_ = QSizeF(0, 0);
    data_ = sampleData(options.kind);
    if (options.kind != BarcodeKind::Text) {
        const labelprint::BarcodeResult r = labelprint::encodeBarcode(options, data_);
        if (!r.ok()) {
            refusal_ = r.reason;
        } else {
            // Bars and quiet zones, and room below them for the digits.
            const int dots = labelprint::moduleDots(options.moduleWidth, kSampleDpi);
            // The width in modules, rounded up, times the dots one module takes at 600 dpi, plus
            // one pixel.
            const int width = int(std::ceil(r.symbol->width)) * dots + 1;
            // A quarter inch below the bars, 150 dots at 600 dpi, when the symbol has digits to
            // print.
            const int textRoom = r.symbol->texts.empty() ? 0 : kSampleDpi / 4;
            // The height in modules times the module width in millimetres, converted to dots: 60
            // modules at 0.33 mm are 19.8 mm, 19.8 × 600 / 25.4 ≈ 468 dots, plus 150 for digits
            // and one pixel.
            const int height = std::max(1, int(std::lround(r.symbol->height * options.moduleWidth /
                                                           100.0 * kSampleDpi / 25.4))) +
                               textRoom + 1;
            // A symbol far larger than the sample's room is drawn only as far as it shows.
            if (width < 20000 && height < 20000) {
                image_ = QImage(width, height, QImage::Format_RGB32);
                image_.fill(Qt::white);
                // 600 dpi is about 23622 dots per metre; the image carries its resolution with it.
                image_.setDotsPerMeterX(int(kSampleDpi / 0.0254));
                image_.setDotsPerMeterY(int(kSampleDpi / 0.0254));
                labelprint::ImageSurface surface(image_, kSampleDpi);
                labelprint::drawBarcode(surface, *r.symbol, options, QPoint(0, 0),
                                        labelprint::TextAnchor::TopLeft, font, Qt::black);
            }
            // Dots back to millimetres: a width of 1201 dots is about 50.8 mm.
            symbolMm_ = QSizeF(width * 25.4 / kSampleDpi, height * 25.4 / kSampleDpi);
        }
    }
    update();
}

QString BarcodeSample::note() const {
    // The order decides the words: the encoder's refusal first, nothing when an image was drawn,
    // then the size of a symbol too large to draw, and otherwise a text line.
    if (!refusal_.isEmpty()) {
        return refusal_;
    }
    if (!image_.isNull()) {
        return {};
    }
    // A symbol too large to draw here still prints as one.
    if (!symbolMm_.isEmpty()) {
        const QLocale czech(QLocale::Czech);
        return QStringLiteral("čárový kód %1 × %2 mm je na ukázku příliš velký; tiskne se jako "
                              "čárový kód")
            .arg(czech.toString(symbolMm_.width(), 'f', 1),
                 czech.toString(symbolMm_.height(), 'f', 1));
    }
    return QStringLiteral("řádek se tiskne jako text");
}

void BarcodeSample::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (!refusal_.isEmpty()) {
        // A refusal alone is written in red; the other notes keep the default pen.
        p.setPen(QColor(192, 0, 0));
    }
    if (const QString words = note(); !words.isEmpty()) {
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, words);
        return;
    }
    // At its real size on this screen.
    const double scale = logicalDpiX() / double(kSampleDpi);
    const QSizeF size(image_.width() * scale, image_.height() * scale);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(QPointF(0, 0), size), image_);
}
