/*
 * Parses the batch tool's command line into an Options value and builds its --help text from the
 * same table. Each kTable row gives an option's names, argument, help group and text, and a take
 * function. readArguments finds each argument's row and calls that function, which parses the
 * value into a shared Parse and throws a usage BatchError on any fault. parseOptions then checks
 * combinations in a fixed order. With --help or --version it returns at once. Otherwise
 * checkImport settles the price-list options, a run that only adds to a list returns after it, and
 * checkPrint checks the rest against the chosen output.
 */
#include "batch/options.h"

#include "settings/slotoptionstore.h"

#include "batch/batcherror.h"
#include "labelprint/barcode.h"
#include "pricelist/pricelist.h"
#include "settings/layoutsettings.h"
#include "settings/printerprofile.h"
#include "settings/sheet.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace batch {
namespace {

// Every command-line fault passes through here, so each message ends with the pointer to --help
// and carries UsageFailure.
BatchError usage(const QString& text) {
    return BatchError(text + QStringLiteral(" (see dravelin-batch --help)"), UsageFailure);
}

int positiveNumber(const QString& option, const QString& text) {
    bool ok = false;
    // toInt fails on an empty text, on "1.5" and on a number past the int range, and each gets the
    // same message; "0" converts but is refused by the check below.
    const int n = text.toInt(&ok);
    if (!ok || n < 1) {
        throw usage(
            QStringLiteral("%1 wants a whole number of 1 or more, not \"%2\"").arg(option, text));
    }
    return n;
}

// `again`: the value is already set by this option; only the exclusion is checked.
void setOnce(QString& field, const QString& option, const QString& value, const QString& other,
             const QString& otherValue, bool again = false) {
    // The checks run in this order: a repeat first, then the excluding option, then an empty
    // value. The field is written only after all three pass.
    if (!field.isEmpty() && !again) {
        throw usage(QStringLiteral("%1 is given twice").arg(option));
    }
    if (!otherValue.isEmpty()) {
        throw usage(QStringLiteral("%1 and %2 exclude each other").arg(other, option));
    }
    if (value.isEmpty()) {
        throw usage(QStringLiteral("%1 wants a non-empty value").arg(option));
    }
    field = value;
}

void parsePages(Options& o, const QString& text) {
    // "3" gives pages 3 to 3 and "2-5" gives 2 to 5. "0-3" passes the pattern but positiveNumber
    // refuses the 0, and "5-2" is refused below.
    static const QRegularExpression range(QStringLiteral("^(\\d+)(?:-(\\d+))?$"));
    const auto m = range.match(text);
    if (!m.hasMatch()) {
        throw usage(
            QStringLiteral("--pages wants FROM-TO or one page number, not \"%1\"").arg(text));
    }
    o.firstPage = positiveNumber(QStringLiteral("--pages"), m.captured(1));
    o.lastPage =
        m.hasCaptured(2) ? positiveNumber(QStringLiteral("--pages"), m.captured(2)) : o.firstPage;
    if (o.lastPage < o.firstPage) {
        throw usage(QStringLiteral("--pages %1: the last page comes before the first").arg(text));
    }
}

// "1-12,17": positions and ranges of positions, from 1, separated by commas.
std::vector<std::pair<int, int>> parseUsed(const QString& text) {
    // Spaces are allowed around each number and around the dash. Each comma-separated part is
    // matched on its own, and ranges are kept as given, neither sorted nor merged.
    static const QRegularExpression item(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
    std::vector<std::pair<int, int>> ranges;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const auto m = item.match(part);
        bool okFrom = false;
        bool okTo = true;
        // A part that does not match, such as the empty part of "1,,3" or of a trailing comma,
        // leaves okFrom false and is refused.
        const int from = m.hasMatch() ? m.captured(1).toInt(&okFrom) : 0;
        // Without a second number the range is one position: "17" becomes 17 to 17, and okTo keeps
        // its true.
        const int to = m.hasCaptured(2) ? m.captured(2).toInt(&okTo) : from;
        if (!okFrom || !okTo || from < 1) {
            throw usage(QStringLiteral("--used wants label positions from 1, such as 1-12,17, "
                                       "not \"%1\"")
                            .arg(text));
        }
        if (to < from) {
            throw usage(
                QStringLiteral("--used %1: the range %2 runs backwards").arg(text, part.trimmed()));
        }
        ranges.emplace_back(from, to);
    }
    return ranges;
}

// "nazev=shrink,min=6.5" or "text1=wrap,lines=3,min=5" or "cena=off".
std::pair<int, settings::FitRule> parseFit(const QString& text) {
    const auto wrong = [&](const QString& why) {
        return usage(QStringLiteral("--fit %1: %2").arg(text, why));
    };
    // With no '=' the index is -1 and left(-1) returns the whole text. The eq < 0 test below
    // therefore refuses a bare "nazev" even though it is a slot name.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    const QString slotName = text.left(eq).trimmed();
    const auto& names = settings::slotNames();
    const auto found = std::find(names.begin(), names.end(), slotName);
    if (eq < 0 || found == names.end()) {
        throw wrong(QStringLiteral("say SLOT=shrink[,min=PT] or SLOT=wrap[,lines=N], SLOT one of "
                                   "kods, kod, nazev, cena, text1, text2, text3"));
    }
    // split always returns at least one part, so parts[0] is the rule word even for "nazev=".
    const QStringList parts = text.mid(eq + 1).split(QLatin1Char(','));
    settings::FitRule rule;
    const QString mode = parts[0].trimmed();
    // The words of dravelin.ini are taken too.
    const auto chosen = settings::fitModeFromName(mode);
    if (!chosen) {
        throw wrong(QStringLiteral("the rule is shrink, wrap or off, not \"%1\"").arg(mode));
    }
    rule.mode = *chosen;
    for (const QString& part : parts.mid(1)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        bool ok = false;
        // min goes only with shrink or wrap and lines only with wrap. Any other key, min after
        // off, or lines after shrink falls to the last branch and is refused.
        if (key == QLatin1String("min") && rule.mode != settings::FitRule::Mode::Off) {
            // Points with one decimal at most, as the tab takes them; a comma would split.
            static const QRegularExpression points(QStringLiteral("^\\d{1,5}(\\.\\d)?$"));
            constexpr settings::OptionLimit limit = settings::kMinSizeLimit;
            const double pt = value.toDouble(&ok);
            // The size is held as a whole number of the limit's units, perOne per point. Rounding
            // keeps binary fractions from failing: if perOne is 10, "6.5" becomes 65.
            const long long tenths = std::llround(pt * limit.perOne);
            if (!ok || !points.match(value).hasMatch() || !limit.holds(tenths)) {
                throw wrong(QStringLiteral("min wants a size in points from %1 to %2, such as 6 "
                                           "or 6.5, not \"%3\"")
                                .arg(limit.shownMin())
                                .arg(limit.shownMax())
                                .arg(value));
            }
            rule.minSize = int(tenths);
        } else if (key == QLatin1String("lines") && rule.mode == settings::FitRule::Mode::Wrap) {
            // toInt leaves ok false for text such as "2.5" or "", and kLinesLimit bounds the
            // count.
            rule.lines = value.toInt(&ok);
            if (!ok || !settings::kLinesLimit.holds(rule.lines)) {
                throw wrong(QStringLiteral("lines wants a whole number from %1 to %2, not \"%3\"")
                                .arg(settings::kLinesLimit.min)
                                .arg(settings::kLinesLimit.max)
                                .arg(value));
            }
        } else {
            throw wrong(QStringLiteral("\"%1\" does not go with %2").arg(part.trimmed(), mode));
        }
    }
    // The slot is its index in slotNames(). takeFit compares that index to refuse a second --fit
    // for the same slot.
    return {int(found - names.begin()), rule};
}

// A length in mm as a whole number of `unit` mm (0.01 or 0.1), from `min` to `max` units.
int lengthIn(const QString& option, const QString& key, const QString& text,
             const settings::OptionLimit& limit) {
    const int perMm = limit.perOne;
    const int min = limit.min;
    const int max = limit.max;
    static const QRegularExpression number(QStringLiteral("^\\d+(?:\\.\\d+)?$"));
    bool ok = number.match(text).hasMatch();
    const double mm = ok ? text.toDouble(&ok) : 0;
    const double units = mm * perMm;
    const long long whole = std::llround(units);
    // The length must be a whole number of units to within 1e-6. If perOne is 100, "0.33" gives 33
    // and is taken, while "0.335" gives 33.5 and is refused.
    if (!ok || std::abs(units - double(whole)) > 1e-6 || whole < min || whole > max) {
        throw usage(QStringLiteral("%1: %2 wants millimetres from %3 to %4 in steps of %5, not "
                                   "\"%6\"")
                        .arg(option, key, QString::number(double(min) / perMm),
                             QString::number(double(max) / perMm), QString::number(1.0 / perMm),
                             text));
    }
    return int(whole);
}

// "kods=ean13,x=0.33,h=15,digits=0"
BarcodeChoice parseBarcode(const QString& text, const std::vector<BarcodeChoice>& earlier) {
    const QString option = QStringLiteral("--barcode %1").arg(text);
    const QStringList parts = text.split(QLatin1Char(','));
    // The first comma part must be SLOT=KIND. The slot name is lowercased, unlike --fit's, so
    // "Kods=ean13" is taken.
    const QString head = parts.front();
    const QString slotName = head.section(QLatin1Char('='), 0, 0).trimmed().toLower();
    const QString kindName = head.section(QLatin1Char('='), 1).trimmed();
    BarcodeChoice choice;
    const auto& names = settings::slotNames();
    const auto slot = std::find(names.begin(), names.end(), slotName);
    // A head without '=' is refused even when it is a slot name, since the kind would be empty.
    if (!head.contains(QLatin1Char('=')) || slot == names.end()) {
        throw usage(QStringLiteral("--barcode wants SLOT=KIND first, SLOT one of kod, kods, "
                                   "nazev, cena, text1, text2, text3, not \"%1\"")
                        .arg(text));
    }
    choice.slot = int(slot - names.begin());
    const auto kind = labelprint::barcodeKindFromName(kindName);
    if (!kind) {
        throw usage(QStringLiteral("%1: the kind is one of ean13, ean8, code128, code39, qr, "
                                   "datamatrix and text, not \"%2\"")
                        .arg(option, kindName));
    }
    choice.kind = *kind;
    // A slot's second --barcode is found only against choices already parsed. A wrong kind in the
    // repeat is reported before the repeat itself.
    for (const BarcodeChoice& e : earlier) {
        if (e.slot == choice.slot) {
            throw usage(QStringLiteral("--barcode: %1 is given twice").arg(slotName));
        }
    }
    for (const QString& part : parts.mid(1)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        // key and value are read before this test, but they are used only after it.
        if (!part.contains(QLatin1Char('='))) {
            throw usage(QStringLiteral("%1: \"%2\" wants KEY=VALUE").arg(option, part));
        }
        // Each of x, h and digits is taken only while its field still tests false. A second copy
        // after a set value falls through to the last branch and is refused.
        if (key == QLatin1String("x") && !choice.moduleWidth) {
            choice.moduleWidth = lengthIn(option, key, value, settings::kModuleWidthLimit);
        } else if (key == QLatin1String("h") && !choice.barHeight) {
            choice.barHeight = lengthIn(option, key, value, settings::kBarHeightLimit);
        } else if (key == QLatin1String("digits") && !choice.digits) {
            if (value != QLatin1String("0") && value != QLatin1String("1")) {
                throw usage(
                    QStringLiteral("%1: digits wants 0 or 1, not \"%2\"").arg(option, value));
            }
            // Only "1" turns the digits on; "0" leaves them false.
            choice.digits = value == QLatin1String("1");
        } else {
            throw usage(QStringLiteral("%1: \"%2\" is not x=, h= or digits=, or is given twice")
                            .arg(option, part));
        }
    }
    return choice;
}

} // namespace

// What parsing has seen so far besides the options themselves.
struct Parse {
    // The Options being filled, returned by value once all checks pass.
    Options o;
    // The page fields alone cannot show whether --pages was given. checkImport and checkPrint use
    // this flag to refuse --pages when adding to a list or writing --lpf.
    bool pagesGiven = false;
    // --copies names a column of the price list with --import, else the printer's copies; the
    // choice is made once every option is read.
    std::optional<QString> copiesText;
};

namespace {

// One of the options that choose where the list comes from: each excludes the others.
void takeListSource(Parse& p, QString Options::*field, const QString& option,
                    const QString& value) {
    // All four options that choose the list source; each is checked against the three that differ
    // from `field`.
    const std::pair<const char*, QString Options::*> sources[] = {
        {"--list", &Options::list},
        {"--db", &Options::db},
        {"--db-server", &Options::dbServer},
        {"--import", &Options::import},
    };
    bool first = true;
    for (const auto& [name, other] : sources) {
        if (other != field) {
            // The first call passes the new value with again false, so the same option given twice
            // is refused. Later calls pass the field's own value with again true, so only the
            // exclusion is checked. On "--list a --db b", the first check for --db meets "a" and
            // throws "--list and --db exclude each other".
            setOnce(p.o.*field, option, first ? value : p.o.*field, QString::fromLatin1(name),
                    p.o.*other, !first);
            first = false;
        }
    }
}

void takeOutput(Parse& p, Options::Output kind, const QString& option, const QString& value) {
    // A second output option is refused whatever its value, before the value is looked at.
    if (p.o.output != Options::Output::None) {
        throw usage(QStringLiteral("give only one of --pdf, --lpf and --printer"));
    }
    p.o.output = kind;
    p.o.target = value;
    // The target is written before this test, but the throw ends parsing, so no empty target is
    // used.
    if (value.isEmpty()) {
        throw usage(QStringLiteral("%1 wants a non-empty value").arg(option));
    }
}

void takeSkip(Parse& p, const QString& text) {
    bool ok = false;
    // "0" is taken and leaves no position empty; a negative or unreadable number is refused.
    p.o.skip = text.toInt(&ok);
    if (!ok || p.o.skip < 0) {
        throw usage(
            QStringLiteral("--skip wants a whole number of 0 or more, not \"%1\"").arg(text));
    }
}

// "62x29" or "57.5x32": millimetres with one decimal at most, each way within a roll's limits.
void takeRoll(Parse& p, const QString& text) {
    if (p.o.roll) {
        throw usage(QStringLiteral("--roll is given twice"));
    }
    // The two sizes may be split by x, X or ×, with spaces around it. Each has up to five whole
    // digits and one decimal at most.
    static const QRegularExpression size(
        QStringLiteral("^(\\d{1,5}(?:\\.\\d)?)\\s*[xX×]\\s*(\\d{1,5}(?:\\.\\d)?)$"));
    const auto m = size.match(text.trimmed());
    if (!m.hasMatch()) {
        throw usage(QStringLiteral("--roll wants WIDTHxHEIGHT in millimetres, such as 62x29, not "
                                   "\"%1\"")
                        .arg(text));
    }
    // Millimetres become whole tenths: "57.5" gives 575 and "62" gives 620. The pattern allows one
    // decimal at most, so rounding only removes binary-fraction noise.
    const auto tenths = [](const QString& mm) { return int(std::lround(mm.toDouble() * 10)); };
    const settings::Sheet roll = settings::rollSheet(tenths(m.captured(1)), tenths(m.captured(2)));
    // rollSheet builds the roll and sheetProblem judges its size; its English wording becomes the
    // usage message.
    if (const auto problem = settings::sheetProblem(roll, settings::Wording::English)) {
        throw usage(QStringLiteral("--roll %1: %2").arg(text, *problem));
    }
    p.o.roll = settings::PaperSize{roll.width, roll.height};
}

void takeDpi(Parse& p, const QString& text) {
    bool ok = false;
    const int dpi = text.trimmed().toInt(&ok);
    // 0 and unreadable text get the example message here. Every other number, negative ones too,
    // is left to dpiProblem. o.dpi stays 0 when --dpi is not given, and checkPrint and checkImport
    // read 0 as absent.
    if (!ok || dpi == 0) {
        throw usage(QStringLiteral("--dpi wants a whole number of dots per inch, such as 203, not "
                                   "\"%1\"")
                        .arg(text));
    }
    if (const auto problem = settings::dpiProblem(dpi, settings::Wording::English)) {
        throw usage(QStringLiteral("--dpi: %1").arg(*problem));
    }
    p.o.dpi = dpi;
}

void takeOrder(Parse& p, const QString& text) {
    if (p.o.order) {
        throw usage(QStringLiteral("--order is given twice"));
    }
    // Only the exact lowercase words are taken.
    if (text == QLatin1String("rows")) {
        p.o.order = settings::FillOrder::Rows;
    } else if (text == QLatin1String("columns")) {
        p.o.order = settings::FillOrder::Columns;
    } else {
        throw usage(QStringLiteral("--order wants rows or columns, not \"%1\"").arg(text));
    }
}

void takeFit(Parse& p, const QString& text) {
    const auto fit = parseFit(text);
    // A second --fit for a slot is refused even when its rule differs, as in "nazev=shrink" then
    // "nazev=off".
    for (const auto& given : p.o.fits) {
        if (given.first == fit.first) {
            throw usage(QStringLiteral("--fit is given twice for %1")
                            .arg(settings::slotNames()[size_t(fit.first)]));
        }
    }
    p.o.fits.push_back(fit);
}

void takeMapItem(Parse& p, const QString& option, const QString& value) {
    // mid(2) strips the leading "--". readArguments always passes the row's long name, so the item
    // keys are "map", "price", "unit-price", "sale-line", "worksheet", "header" and "delimiter".
    // checkImport adds "copies" in the same form. Items keep their command-line order.
    p.o.mapItems.emplace_back(option.mid(2), value);
}

// The --help groups.
const char kListGroup[] = "Print list (one of):";
// optionsHelp prints a heading each time the group changes between neighbouring rows, so the rows
// of one group must stay together in kTable.
const char kLayoutGroup[] = "Layout settings (one of):";
const char kOutputGroup[] = "Output (exactly one):";
const char kSetupGroup[] = "Print setup:";
const char kSheetGroup[] = "Label sheet:";
const char kFitGroup[] = "Text that does not fit its label:";
const char kBarcodeGroup[] = "Barcodes:";
const char kOtherGroup[] = "Other:";

using O = Options;

// The options, in the order --help lists them.
const OptionRow kTable[] = {
    {"--list", "", "FILE", kListGroup,
     "a list file as \"uložit seznam\" writes it: Windows-1250, one label per line, seven "
     "values separated by \";\" (kod;kods;nazev;cena;text1;text2;text3)",
     [](Parse& p, const QString& option, const QString& v) {
         takeListSource(p, &O::list, option, v);
     }},
    {"--db", "", "FILE", kListGroup,
     "a print-list database (default: seznam.db in the program directory, or the server its "
     "dravelin.ini names under [databaze] server=)",
     [](Parse& p, const QString& option, const QString& v) {
         takeListSource(p, &O::db, option, v);
     }},
    {"--db-server", "", "CONNINFO", kListGroup,
     "a print list shared on a PostgreSQL server, as a libpq connection string (\"host=sklad "
     "dbname=stitky\"); passwords come from ~/.pgpass or PGPASSWORD",
     [](Parse& p, const QString& option, const QString& v) {
         takeListSource(p, &O::dbServer, option, v);
     }},
    {"--import", "", "FILE", kListGroup,
     "a shop's price list: CSV (delimiter ; , tab or |, UTF-8 or Windows-1250), XLSX or "
     "ODS, read through a column mapping:",
     [](Parse& p, const QString& option, const QString& v) {
         takeListSource(p, &O::import, option, v);
     }},
    {"--mapping", "", "NAME", kListGroup, "a mapping saved by \"načíst ceník\" in dravelin.ini",
     [](Parse& p, const QString& option, const QString& v) {
         // No excluding option is passed, so only a repeat and an empty name are refused.
         setOnce(p.o.mapping, option, v, QString(), QString());
     }},
    {"--map", "", "FIELD=COLUMN", kListGroup,
     "the column's text on line FIELD (kod, nazev, cena, text1, text2, text3); a column is "
     "its header text or its number from 1; repeat for each line; these also change a saved "
     "mapping line by line; several columns with text between make one line: --map "
     "text2=\"{PSČ} {Obec}\"",
     takeMapItem},
    {"--price", "", "FIELD=COLUMN", kListGroup, "the column's number as a price: 29,90 Kč",
     takeMapItem},
    {"--unit-price", "", "FIELD=PRICE,QUANTITY,UNIT[,per100]", kListGroup,
     "the unit price from the price, the pack quantity and its unit (g, kg, ml, l, m, m², "
     "ks): 59,80 Kč/kg, or per 100 g or 100 ml with per100",
     takeMapItem},
    {"--sale-line", "", "FIELD=COLUMN", kListGroup,
     "Nejnižší cena za 30 dní: 34,90 Kč where the column is filled", takeMapItem},
    {"--worksheet", "", "NAME", kListGroup, "the sheet of a workbook (default: the first)",
     takeMapItem},
    {"--header", "", "yes|no", kListGroup,
     "whether the first row names the columns (default: detected; a detected header row is "
     "said on standard error)",
     takeMapItem},
    {"--delimiter", "", "CHAR", kListGroup,
     "the delimiter of a CSV file: ; , | or tab (default: found by itself)", takeMapItem},
    {"--add-to-db", "", "FILE", kListGroup,
     "add the imported labels to this print-list database instead of printing them (all or "
     "none)",
     [](Parse& p, const QString& option, const QString& v) {
         // --add-to-db and --add-to-server each name the other, so whichever comes second is
         // refused.
         setOnce(p.o.addToDb, option, v, QStringLiteral("--add-to-server"), p.o.addToServer);
     }},
    {"--add-to-server", "", "CONNINFO", kListGroup,
     "add them to the print list on this server, in one transaction",
     [](Parse& p, const QString& option, const QString& v) {
         setOnce(p.o.addToServer, option, v, QStringLiteral("--add-to-db"), p.o.addToDb);
     }},
    {"--snapshot", "", "FILE", kLayoutGroup,
     "a settings snapshot saved by \"uložit nastavení\" (1968 bytes)",
     [](Parse& p, const QString& option, const QString& v) {
         // --snapshot and --settings exclude each other in the same paired way.
         setOnce(p.o.snapshot, option, v, QStringLiteral("--settings"), p.o.settings);
     }},
    {"--settings", "", "DIR", kLayoutGroup,
     "a folder holding dravelin.ini and font, read as the program reads them (default: the "
     "program directory)",
     [](Parse& p, const QString& option, const QString& v) {
         setOnce(p.o.settings, option, v, QStringLiteral("--snapshot"), p.o.snapshot);
     }},
    {"--pdf", "", "FILE", kOutputGroup, "a PDF file",
     [](Parse& p, const QString& option, const QString& v) {
         takeOutput(p, O::Output::Pdf, option, v);
     }},
    {"--lpf", "", "FILE", kOutputGroup, "a prepared-pages file, for the preview's Load Report",
     [](Parse& p, const QString& option, const QString& v) {
         takeOutput(p, O::Output::Lpf, option, v);
     }},
    {"--printer", "", "NAME", kOutputGroup,
     "a print job on the printer NAME; --printer default prints on the system's default "
     "printer",
     [](Parse& p, const QString& option, const QString& v) {
         takeOutput(p, O::Output::Printer, option, v);
     }},
    {"--pages", "", "FROM-TO", kSetupGroup,
     "only pages FROM to TO (or one page: --pages 3); PDF and printer",
     [](Parse& p, const QString&, const QString& v) {
         // The page numbers are checked as they are read. Whether they suit the output is left to
         // checkPrint, which sees pagesGiven.
         parsePages(p.o, v);
         p.pagesGiven = true;
     }},
    {"--copies", "", "N", kSetupGroup,
     "N copies of every page; printer only. With --import: --copies COLUMN takes the labels "
     "per row from this column; empty or 0 adds none",
     [](Parse& p, const QString&, const QString& v) { p.copiesText = v; }},
    {"--landscape", "", "", kSetupGroup, "A4 landscape instead of portrait",
     [](Parse& p, const QString&, const QString&) { p.o.landscape = true; }},
    {"--dpi", "", "N", kSetupGroup,
     "the printer head's resolution for this run (100 to 2400): barcodes are drawn in its whole "
     "dots; without it the printer's profile in dravelin.ini says, and for a roll the print "
     "queue; printer only",
     [](Parse& p, const QString&, const QString& v) { takeDpi(p, v); }},
    {"--sheet", "", "NAME", kSheetGroup,
     "the sheet of the catalogue by product number or name (--sheet 3651, --sheet \"Avery "
     "L7160\"), a roll of the catalogue too (--sheet DK-11209); without it the sheet of the "
     "settings is used, when it is switched on there",
     [](Parse& p, const QString& option, const QString& v) {
         // The name is trimmed before setOnce, so a name of only spaces is refused as empty.
         setOnce(p.o.sheet, option, v.trimmed(), QString(), QString());
     }},
    {"--roll", "", "WIDTHxHEIGHT", kSheetGroup,
     "a roll of labels instead of a sheet, in millimetres (--roll 62x29): one label per page, "
     "each page the label's size; for continuous tape, the tape's width and the length of one "
     "label; from 5 mm to 1 m either way",
     [](Parse& p, const QString&, const QString& v) { takeRoll(p, v); }},
    {"--skip", "", "N", kSheetGroup,
     "leave the first N positions of the first page empty, for a sheet that is partly used "
     "(\"začít od štítku N+1\")",
     [](Parse& p, const QString&, const QString& v) { takeSkip(p, v); }},
    {"--order", "", "rows|columns", kSheetGroup,
     "fill the sheet along the rows or down the columns (default: the order of the sheet in "
     "the settings, else columns)",
     [](Parse& p, const QString&, const QString& v) { takeOrder(p, v); }},
    {"--used", "", "LIST", kSheetGroup,
     "positions of the first sheet that are already used, such as 1-12,17, counted from 1 "
     "in the fill order; labels leave them out",
     [](Parse& p, const QString& option, const QString& v) {
         // usedText is null until the first --used. An empty value is not taken either, since
         // parseUsed refuses it.
         if (!p.o.usedText.isNull()) {
             throw usage(QStringLiteral("%1 is given twice").arg(option));
         }
         // The text is kept as given so that a fault of the print request can quote it.
         p.o.usedText = v;
         p.o.used = parseUsed(v);
     }},
    {"--outline", "", "", kSheetGroup,
     "print the alignment page instead of the list: the outline of every label position and "
     "a cross at each top-left corner",
     [](Parse& p, const QString&, const QString&) { p.o.outline = true; }},
    {"--fit", "", "SLOT=RULE", kFitGroup,
     "SLOT=shrink[,min=PT] shrinks the slot's font in 0.5 pt steps, down to PT points (0.1 "
     "to 1024, default 6), until its line fits the label's width; SLOT=wrap[,lines=N]"
     "[,min=PT] breaks the slot's text at spaces into at most N lines (1 to 99, default 2), "
     "shrinking when it must; SLOT=off turns the settings' rule off. The words of "
     "dravelin.ini (zmensit, zalomit, vypnuto) are taken too. SLOT is a list file's column "
     "name: kods, kod, nazev, cena, text1, text2 or text3. Only for this run; give --fit "
     "once per slot",
     [](Parse& p, const QString&, const QString& v) { takeFit(p, v); }},
    {"--check-fit", "", "", kFitGroup,
     "list the rows of labels with a problem on standard output, one line per row and kind "
     "(\"row 4: overflow: nazev\"): overflow (text that does not fit), text-over-line (a "
     "wrapped line on another line), symbol-outside (a barcode with its quiet zones past the "
     "label or the paper), symbol-over-line, ink-overlap (the ink of two lines); exit with 3 "
     "when there is any, after the output is written; without it their count goes to "
     "standard error. A warning of the settings (an EAN module outside 80-200 % of 0.33 mm "
     "at the output's resolution) goes to standard error always and counts as a problem here",
     [](Parse& p, const QString&, const QString&) { p.o.checkFit = true; }},
    {"--barcode", "", "SLOT=KIND[,x=MM][,h=MM][,digits=0|1]", kBarcodeGroup,
     "draw the line SLOT (kod, kods, nazev, cena, text1, text2, text3) as a barcode for this "
     "run: KIND is ean13, ean8, code128, code39, qr, datamatrix or text; x the module width "
     "(0.33), h the bar height, digits the text under the bars; x from 0.01 to 10 mm, h from "
     "0.1 to 300 mm; once per slot. A label whose code cannot be encoded stops the run: "
     "nothing is written",
     [](Parse& p, const QString&, const QString& v) {
         // The earlier choices go in so parseBarcode can refuse a second choice for the same slot.
         p.o.barcodes.push_back(parseBarcode(v, p.o.barcodes));
     }},
    {"--quiet", "-q", "", kOtherGroup,
     "no progress bar (it is shown only when standard error is a terminal)",
     [](Parse& p, const QString&, const QString&) { p.o.quiet = true; }},
    {"--help", "-h", "", kOtherGroup, "this text",
     [](Parse& p, const QString&, const QString&) { p.o.help = true; }},
    {"--version", "", "", kOtherGroup, "the version of dravelin-batch",
     [](Parse& p, const QString&, const QString&) { p.o.version = true; }},
};

const OptionRow* findOption(const QString& name) {
    for (const OptionRow& row : optionTable()) {
        // The scan is linear over the table, and a short name matches only in rows that have one,
        // so "-q" finds --quiet.
        if (name == row.name || (!row.shortName.isEmpty() && name == row.shortName)) {
            return &row;
        }
    }
    return nullptr;
}

// The options read one by one, each by its row of the table.
void readArguments(Parse& p, const QStringList& args) {
    for (int i = 0; i < args.size(); ++i) {
        QString name = args[i];
        std::optional<QString> inlineValue;
        // Only long options take an inline value, split at the first '=': "--map=text2=a" gives
        // "--map" and "text2=a". "-q=1" keeps its '=' and is unknown.
        if (name.startsWith(QLatin1String("--")) && name.contains(QLatin1Char('='))) {
            inlineValue = name.mid(name.indexOf(QLatin1Char('=')) + 1);
            name = name.left(name.indexOf(QLatin1Char('=')));
        }
        const OptionRow* row = findOption(name);
        if (!row) {
            throw usage(QStringLiteral("unknown option \"%1\"").arg(args[i]));
        }
        QString value;
        // A flag refuses an inline value but leaves the next argument alone, so that argument is
        // read as the next option.
        if (row->argument.isEmpty()) {
            if (inlineValue) {
                throw usage(QStringLiteral("%1 takes no value").arg(name));
            }
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it is. "--pdf --quiet" writes to a file named
            // "--quiet".
            value = args[++i];
        } else {
            throw usage(QStringLiteral("%1 wants a value").arg(name));
        }
        // The take function gets the row's long name, not the spelling used, so messages and
        // mapping keys are the same for -q and --quiet.
        row->take(p, row->name, value);
    }
}

// The price list's options: they need --import, and --import needs a mapping, whose items are
// checked before anything is read.
void checkImport(Parse& p) {
    Options& o = p.o;
    // Only with --import does --copies become the "copies" mapping item. Resetting it stops
    // checkPrint from reading the same text as a count of copies. Without --import the text waits
    // for checkPrint.
    if (p.copiesText && !o.import.isEmpty()) {
        o.mapItems.emplace_back(QStringLiteral("copies"), *p.copiesText);
        p.copiesText.reset();
    }
    const bool adding = !o.addToDb.isEmpty() || !o.addToServer.isEmpty();
    // The "copies" item is added only when --import is given, so it never trips this test.
    if (o.import.isEmpty() && (!o.mapping.isEmpty() || !o.mapItems.empty() || adding)) {
        throw usage(QStringLiteral("--mapping, --map, --price, --sale-line, --unit-price, "
                                   "--worksheet, --header, --delimiter, --add-to-db and "
                                   "--add-to-server need --import FILE"));
    }
    if (!o.import.isEmpty() && o.mapping.isEmpty() && o.mapItems.empty()) {
        throw usage(QStringLiteral("--import needs a mapping: --mapping NAME or --map "
                                   "FIELD=COLUMN"));
    }
    // The items are applied to an empty mapping only to catch a badly written item before any file
    // is read. The mapping built here is thrown away.
    pricelist::PriceListMapping scratch;
    for (const auto& [option, value] : o.mapItems) {
        try {
            pricelist::applyMappingOption(scratch, option, value);
        } catch (const platform::Error& e) {
            // The mapping code's error becomes a usage error, so a bad --map item is a wrong
            // command line rather than bad input.
            throw usage(e.text());
        }
    }
    // Adding to a list writes no pages, so any output or layout option is refused. --skip 0
    // passes, since only skip > 0 counts.
    if (adding &&
        (o.output != Options::Output::None || o.outline || p.pagesGiven || o.landscape ||
         !o.sheet.isEmpty() || o.roll || o.dpi != 0 || o.skip > 0 || !o.used.empty() || o.order)) {
        throw usage(QStringLiteral("%1 adds the labels to a list and prints nothing: leave out "
                                   "the output and print options")
                        .arg(o.addToDb.isEmpty() ? QStringLiteral("--add-to-server")
                                                 : QStringLiteral("--add-to-db")));
    }
}

// The print's options against the output they go to.
void checkPrint(Parse& p) {
    Options& o = p.o;
    if (o.output == Options::Output::None) {
        throw usage(
            QStringLiteral("say where the pages go: --pdf FILE, --lpf FILE or --printer NAME"));
    }
    if (p.copiesText) {
        // The text is read as a count only here, after checkImport has taken it for an import.
        // positiveNumber refuses 0.
        o.copies = positiveNumber(QStringLiteral("--copies"), *p.copiesText);
        // A file holds each page once; copies are the printer's business.
        if (o.copies > 1 && o.output != Options::Output::Printer) {
            throw usage(QStringLiteral("--copies needs --printer: a file holds each page once"));
        }
    }
    // Prepared pages are the whole run, as the preview holds them.
    if (p.pagesGiven && o.output == Options::Output::Lpf) {
        throw usage(QStringLiteral("--pages does not apply to --lpf: it always holds every page"));
    }
    // The alignment page replaces the list, so a list source, --skip above 0 or --used is refused.
    // --import gets its own message below.
    if (o.outline && (!o.list.isEmpty() || !o.db.isEmpty() || !o.dbServer.isEmpty() || o.skip > 0 ||
                      !o.used.empty())) {
        throw usage(QStringLiteral(
            "--outline prints no list: leave out --list, --db, --db-server, --skip and --used"));
    }
    if (o.outline && !o.import.isEmpty()) {
        throw usage(QStringLiteral("--outline prints no list: leave out --import"));
    }
    // A roll and a catalogue sheet both set the label's size, so only one may be given.
    if (o.roll && !o.sheet.isEmpty()) {
        throw usage(QStringLiteral("--roll and --sheet exclude each other"));
    }
    // dpi 0 means --dpi was not given.
    if (o.dpi != 0 && o.output != Options::Output::Printer) {
        throw usage(QStringLiteral("--dpi needs --printer: it is the printer head's resolution"));
    }
}

// `text` broken at spaces into lines of at most `width` characters.
QStringList wrapped(const QString& text, int width) {
    QStringList lines;
    QString line;
    // SkipEmptyParts merges runs of spaces. The wrapping is greedy: at width 10, "one two three"
    // gives "one two" (7), since adding " three" would make 13. A word longer than the width stays
    // whole on its own line, and an empty text gives no lines.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty()) {
        lines << line;
    }
    return lines;
}

// The options' part of --help: each group's heading, then each option with its text beside it,
// or under it when the option with its argument is too long.
QString optionsHelp() {
    // The help text starts at column 20 and lines end at 80, so each option's text is wrapped to
    // 60 characters.
    constexpr int kTextColumn = 20;
    constexpr int kLineWidth = 80;
    QString out;
    QString group;
    for (const OptionRow& row : optionTable()) {
        // A heading is written before the first row and again whenever the group changes.
        if (row.group != group) {
            group = row.group;
            out += group + QLatin1Char('\n');
        }
        QString head = QStringLiteral("  ") + row.name;
        if (!row.argument.isEmpty()) {
            head += QLatin1Char(' ') + row.argument;
        }
        const QStringList text = wrapped(row.help, kLineWidth - kTextColumn);
        const QString indent(kTextColumn, QLatin1Char(' '));
        // leftJustified pads to 20. A head of at most 18 characters keeps at least one space
        // before the text, as in "  --pdf FILE". Longer heads such as --unit-price's get a line of
        // their own, and the text starts on the next line at the indent.
        if (head.size() < kTextColumn - 1) {
            out += head.leftJustified(kTextColumn) + text.value(0) + QLatin1Char('\n');
        } else {
            out += head + QLatin1Char('\n') + indent + text.value(0) + QLatin1Char('\n');
        }
        for (const QString& line : text.mid(1)) {
            out += indent + line + QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace

const std::vector<OptionRow>& optionTable() {
    // The table is copied from kTable on the first call and kept in the same order. Lookup and
    // --help both walk it, so help lists options in table order.
    static const std::vector<OptionRow> table(std::begin(kTable), std::end(kTable));
    return table;
}

Options parseOptions(const QStringList& args) {
    Parse p;
    readArguments(p, args);
    // --help and --version skip every combination check, so "--help --pdf" still shows the help.
    // An unknown option or a bad value still throws first, since readArguments has already run.
    if (p.o.help || p.o.version) {
        return p.o;
    }
    checkImport(p);
    // A run that only adds imported labels needs no output, so checkPrint, which insists on one,
    // is skipped.
    if (!p.o.addToDb.isEmpty() || !p.o.addToServer.isEmpty()) {
        return p.o;
    }
    checkPrint(p);
    return p.o;
}

QString helpText(const QString& programDir) {
    // .arg binds to the last literal only. %1 is filled in the closing part before the pieces are
    // joined, and the usage text and the options' help are never scanned for placeholders.
    return QStringLiteral(
               "Usage: dravelin-batch [--list FILE | --db FILE | --db-server CONNINFO |\n"
               "                       --import FILE (--mapping NAME | --map FIELD=COLUMN ...)]\n"
               "                      [--snapshot FILE | --settings DIR]\n"
               "                      (--pdf FILE | --lpf FILE | --printer NAME|default)\n"
               "                      [--pages FROM-TO] [--copies N] [--landscape] [--quiet]\n"
               "                      [--dpi N] [--sheet NAME | --roll WIDTHxHEIGHT]\n"
               "                      [--skip N] [--order rows|columns]\n"
               "                      [--used LIST] [--outline]\n"
               "                      [--fit SLOT=RULE]... [--check-fit]\n"
               "                      [--barcode SLOT=KIND,...]\n"
               "\n"
               "Lays a print list out on A4 label sheets exactly as dravelin's \"tisk\" does and\n"
               "writes the pages to a PDF file, a prepared-pages file or a printer.\n"
               "\n") +
           optionsHelp() +
           QStringLiteral(
               "\n"
               "Files are replaced only when the whole output was written. On bad input one line\n"
               "on standard error names the file and what is wrong, and the exit code is 1\n"
               "(2 for a wrong command line, 3 for a label problem with --check-fit).\n"
               "Exit code 4: the connection to the server was lost while --add-to-server\n"
               "committed the labels, so they may or may not have been added; look at the\n"
               "list before adding them again. Ctrl+C stops any phase, adds and writes\n"
               "nothing, and exits with 130.\n"
               "\n"
               "Program directory: %1\n"
               "\n"
               "Example:\n"
               "  dravelin-batch --list zbozi.csv --snapshot cenovky.nas --pdf cenovky.pdf\n"
               "  dravelin-batch --printer default --pages 1-2 --copies 2\n")
               .arg(programDir);
}

} // namespace batch
