/*
 * Tests price list import: reading numbers and prices, computing unit prices, CSV dialects and
 * XLSX/ODS workbooks, refusing crafted files, mapping columns to the seven label values with the
 * mapping's saved text form, and the all-or-nothing import into the list store. Most tests write a
 * file into a TempProgramDir or use the fixtures under DRAVELIN_PRICELISTS. They build a
 * PriceListMapping from option and value pairs and read every label through PriceListRows, whose
 * constructor reads and checks the file. A fault of the file as a whole comes back as
 * PriceListError, and rows that cannot become labels come back as PriceListRowsError. The store
 * tests use the ListTest fixture instantiated by DRAVELIN_BOTH_STORES.
 */
#include "support/listfixture.h"

#include "platform/codepage.h"
#include "pricelist/opentable.h"
#include "pricelist/pricelist.h"
#include "pricelist/savedmappings.h"
#include "pricelist/spreadsheets.h"

#include <QElapsedTimer>
#include <QFile>
#include <cmath>

using pricelist::PriceListError;
using pricelist::PriceListMapping;
using pricelist::RowFault;

namespace {

using Labels = std::vector<QStringList>;

// Applies each option in the given order to a default-constructed mapping. The result is whatever
// applyMappingOption makes of them.
PriceListMapping mapping(const std::vector<std::pair<QString, QString>>& options) {
    PriceListMapping m;
    for (const auto& [option, value] : options) {
        pricelist::applyMappingOption(m, option, value);
    }
    return m;
}

// Every label the file gives, each as its seven values.
Labels labelsOf(const QString& path, const PriceListMapping& m, const QString& specznak = "*") {
    // Constructing PriceListRows reads and checks the whole file, so faults throw here before any
    // label is walked. Fields are numbered 1 to 7.
    pricelist::PriceListRows rows(path, m, specznak);
    Labels out;
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList values;
        for (int i = 1; i <= 7; ++i) {
            values << rows.field(i);
        }
        out.push_back(values);
    }
    // The count reported up front must equal the number of labels walked, including repeated
    // copies.
    EXPECT_EQ(qint64(out.size()), rows.labelCount());
    return out;
}

QString fixture(const char* name) {
    return QStringLiteral(DRAVELIN_PRICELISTS "/") + QLatin1String(name);
}

QString crafted(const char* name) {
    return QStringLiteral(DRAVELIN_PRICELISTS "/crafted/") + QLatin1String(name);
}

// The mapping of the fixture made by make_pricelists.py, by header texts.
PriceListMapping fixtureMapping() {
    // Lines are found by header text. text1 takes its price, quantity and unit from three columns,
    // and copies comes from Počet.
    return mapping({{"map", "kod=Kód"},
                    {"map", "nazev=Název"},
                    {"price", "cena=Cena"},
                    {"unit-price", "text1=Cena,Množství,Jednotka"},
                    {"sale-line", "text2=Akce"},
                    {"map", "text3=Datum"},
                    {"copies", "Počet"}});
}

// Labels are given as their seven values: the code, the code wrapped in the '*' specznak, the
// name, the price, and three text lines formatted as the mapping asks.
const QStringList kButter = {"8594001234567", "*8594001234567*",
                             "Máslo čerstvé", "14,95 Kč",
                             "59,80 Kč/kg",   "Nejnižší cena za 30 dní: 16,90 Kč",
                             "15.03.2026"};
const QStringList kHorse = {
    "A-17", "*A-17*", "Žluťoučký kůň – hračka", "1 299,00 Kč", "1 299,00 Kč/ks", "", "01.12.2026"};
const QStringList kWater = {"42", "*42*", "Minerální voda, \"perlivá\"", "12,90 Kč", "8,60 Kč/l",
                            "",   ""};
// The fixture's four rows give six labels: copies of 2, 1 and 3, and one row with copies 0 that
// gives none.
const Labels kFixtureLabels = {kButter, kButter, kHorse, kWater, kWater, kWater};

} // namespace

// parsePriceNumber returns a Decimal of digits and scale, so 14,95 is {1495, 2}. Either mark can
// be the decimal mark when only one appears. Spaces, no-break spaces, dots or commas group
// thousands only in threes. Kč may stand before or after the number, and ",-" means no decimals.
// Any other currency or stray text gives nullopt.
TEST(PriceNumber, CzechAndEnglishWritingsReadAsOneNumber) {
    struct Case {
        QString text;
        std::optional<pricelist::Decimal> value;
    } cases[] = {
        {"14,95", pricelist::Decimal{1495, 2}},
        {"14.95", pricelist::Decimal{1495, 2}},
        {"1 299,00", pricelist::Decimal{129900, 2}},
        {QString("1") + QChar(0xA0) + "299,00 Kč", pricelist::Decimal{129900, 2}},
        {"1,299.00", pricelist::Decimal{129900, 2}},
        {"1.299,00", pricelist::Decimal{129900, 2}},
        {"Kč 29,90", pricelist::Decimal{2990, 2}},
        {"29,90Kč", pricelist::Decimal{2990, 2}},
        {"29,-", pricelist::Decimal{29, 0}},
        {"1 299 000", pricelist::Decimal{1299000, 0}},
        {"-3,5", pricelist::Decimal{-35, 1}},
        {"", std::nullopt},
        {"Kč", std::nullopt},
        {"abc", std::nullopt},
        {"12 34", std::nullopt},    // not groups of three
        {"1,2,3", std::nullopt},    // repeated marks group thousands in threes
        {"1.299.00", std::nullopt}, // the decimal mark twice
        {"14,95 €", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pricelist::parsePriceNumber(c.text), c.value) << c.text.toStdString();
    }
}

// readPrice is stricter and gives haler, hundredths of a crown. A lone mark followed by exactly
// three digits reads as either thousands or decimals, so it is Ambiguous. A second kind of mark or
// ",-" settles it, so 1.299,- is 129900. More than two decimals, a minus sign and malformed
// grouping each have their own fault, and haler is 0 whenever there is a fault.
TEST(PriceNumber, PricesReadOneWayOrAreRefused) {
    using F = pricelist::PriceReading::Fault;
    struct Case {
        QString text;
        F fault;
        qint64 haler;
    } cases[] = {
        {"1.299,-", F::None, 129900},
        {"1.299,00", F::None, 129900},
        {"1 299,00", F::None, 129900},
        {"1 299,- Kč", F::None, 129900},
        {"1.299.000,-", F::None, 129900000},
        {"29,-", F::None, 2900},
        {"14,95", F::None, 1495},
        {"14.9", F::None, 1490},
        {"1,299.00", F::None, 129900},
        {"0", F::None, 0},
        {"1,299", F::Ambiguous, 0},
        {"1.299", F::Ambiguous, 0},
        {"12,500 Kč", F::Ambiguous, 0},
        {"0,001", F::TooManyDecimals, 0},
        {"1,2999", F::TooManyDecimals, 0},
        {"1 299,500", F::TooManyDecimals, 0},
        {"-5", F::Negative, 0},
        {"-5,00 Kč", F::Negative, 0},
        {"1,29,-", F::NotANumber, 0},
        {"1.299,5,-", F::NotANumber, 0},
        {"abc", F::NotANumber, 0},
    };
    for (const Case& c : cases) {
        const pricelist::PriceReading r = pricelist::readPrice(c.text);
        EXPECT_EQ(r.fault, c.fault) << c.text.toStdString();
        EXPECT_EQ(r.haler, c.haler) << c.text.toStdString();
    }
}

// unitPrice scales the pack to kg, l or the pack's own unit, or with per100 to 100 g or 100 ml,
// and rounds to the haler half away from zero in decimal arithmetic. For example, 14,95 for 250 g
// gives 14,95 / 0,25 = 59,80 per kg, and per 100 g gives 14,95 × 100 / 250 = 5,98. The unit may be
// written in any case, and M2 is shown as m².
TEST(PriceNumber, UnitPricesRoundToTheHalerHalfAwayFromZero) {
    struct Case {
        QString price, quantity, unit;
        bool per100;
        QString text;
    } cases[] = {
        {"14,95", "250", "g", false, "59,80 Kč/kg"},
        {"14,95", "250", "g", true, "5,98 Kč/100 g"},
        {"19,90", "0,33", "l", false, "60,30 Kč/l"},
        {"19,90", "330", "ml", true, "6,03 Kč/100 ml"},
        {"44,90", "1,5", "kg", false, "29,93 Kč/kg"},
        {"44,90", "1,5", "kg", true, "2,99 Kč/100 g"},
        {"59,90", "6", "ks", false, "9,98 Kč/ks"},
        {"129", "2,5", "m", false, "51,60 Kč/m"},
        {"399", "1,2", "M2", false, "332,50 Kč/m²"},
        // Halves: exactly 5,025 and 0,015 and 0,005 go up, as decimals and not binary doubles.
        {"10,05", "2", "ks", false, "5,03 Kč/ks"},
        {"0,03", "2", "ks", false, "0,02 Kč/ks"},
        {"0,01", "2", "ks", false, "0,01 Kč/ks"},
        {"0,01", "3", "ks", false, "0,00 Kč/ks"},
        {"-0,03", "2", "ks", false, "-0,02 Kč/ks"},
        {"1 299", "1", "ks", true, "1 299,00 Kč/ks"}, // per 100 applies to g and ml only
    };
    for (const Case& c : cases) {
        const auto price = pricelist::parsePriceNumber(c.price);
        const auto quantity = pricelist::parsePriceNumber(c.quantity);
        const auto unit = pricelist::parsePackUnit(c.unit);
        ASSERT_TRUE(price && quantity && unit) << c.price.toStdString();
        const auto u = pricelist::unitPrice(*price, *quantity, *unit, c.per100);
        EXPECT_EQ(u.fault, pricelist::UnitPriceFault::None);
        EXPECT_EQ(u.text, c.text) << c.price.toStdString() << " / " << c.quantity.toStdString()
                                  << " " << c.unit.toStdString();
    }
    // A zero quantity is a fault, not a division. bal is no known unit. formatKc rounds 29,905 up
    // to 29,91.
    EXPECT_EQ(pricelist::unitPrice({1495, 2}, {0, 0}, pricelist::PackUnit::Gram, false).fault,
              pricelist::UnitPriceFault::ZeroQuantity);
    EXPECT_FALSE(pricelist::parsePackUnit("bal"));
    EXPECT_EQ(pricelist::formatKc(toHaler(pricelist::Decimal{29905, 3})), "29,91 Kč");
}

// Each case is given as raw file bytes, so the reader itself must settle the encoding, the
// delimiter and whether a header is present. The till case maps cena with map rather than price,
// so the price text stays as written without Kč, while the unit price is still computed from it:
// 45,90 for 200 g gives 22,95 per 100 g. In the tab case, copies of 2 give two labels, an empty
// copies cell gives none, and 1 gives one.
TEST(PriceListCsv, DialectsGiveTheExactLabels) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<std::pair<QString, QString>> options;
        Labels labels;
    } cases[] = {
        {"spreadsheet UTF-8 comma export, quotes and a line break inside a field",
         QByteArray("\xEF\xBB\xBF") +
             QString("Kód,Název,Cena,Poznámka\r\n"
                     "1001,\"Chléb \"\"Sedlácký\"\", 500 g\",\"34,90\",\"První\r\ndruhý\"\r\n"
                     "1002,Rohlík,\"3,50\",\r\n")
                 .toUtf8(),
         {{"map", "kod=Kód"},
          {"map", "nazev=Název"},
          {"price", "cena=Cena"},
          {"map", "text1=Poznámka"}},
         {{"1001", "*1001*", "Chléb \"Sedlácký\", 500 g", "34,90 Kč", "První\ndruhý", "", ""},
          {"1002", "*1002*", "Rohlík", "3,50 Kč", "", "", ""}}},
        {"till export: ; and Windows-1250 without a mark",
         platform::toCp1250("KOD;NAZEV;CENA;MJ;BALENI\r\n"
                            "8590001;Žluťoučký sýr;45,90;g;200\r\n"
                            "8590002;Šťáva pomerančová;1 029,00;l;1\r\n"),
         {{"map", "kod=KOD"},
          {"map", "nazev=NAZEV"},
          {"map", "cena=CENA"},
          {"unit-price", "text1=CENA,BALENI,MJ,per100"}},
         {{"8590001", "*8590001*", "Žluťoučký sýr", "45,90", "22,95 Kč/100 g", "", ""},
          {"8590002", "*8590002*", "Šťáva pomerančová", "1 029,00", "102,90 Kč/100 ml", "", ""}}},
        {"tab-separated, columns by number",
         "code\tname\tprice\tpcs\n"
         "X-1\tHook, brass\t1,299.00\t2\n"
         "X-2\tNail | 50 mm\t0.85\t\n"
         "X-3\tScrew\t2.10\t1\n",
         {{"map", "kod=1"}, {"map", "nazev=2"}, {"price", "cena=3"}, {"copies", "4"}},
         {{"X-1", "*X-1*", "Hook, brass", "1 299,00 Kč", "", "", ""},
          {"X-1", "*X-1*", "Hook, brass", "1 299,00 Kč", "", "", ""},
          {"X-3", "*X-3*", "Screw", "2,10 Kč", "", "", ""}}},
        {"no header: the first row is a label",
         platform::toCp1250("5;Jablka;29,90;1;kg\n"
                            "6;Hrušky;39,90;0,5;kg\n"
                            "\n"),
         {{"map", "kod=1"}, {"map", "nazev=2"}, {"price", "cena=3"}, {"unit-price", "text1=3,4,5"}},
         {{"5", "*5*", "Jablka", "29,90 Kč", "29,90 Kč/kg", "", ""},
          {"6", "*6*", "Hrušky", "39,90 Kč", "79,80 Kč/kg", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramDir dir;
        dir.write("cenik.csv", c.bytes);
        EXPECT_EQ(labelsOf(dir.file("cenik.csv"), mapping(c.options)), c.labels);
    }
}

// The delimiter is judged over every record and outside quotes. Semicolons present in every row
// beat decimal commas, quoted semicolons do not count, and an empty sample falls back to ';'.
TEST(PriceListCsv, TheDelimiterIsWeighedOverEveryRecord) {
    struct Case {
        QString sample;
        QChar delimiter;
    } cases[] = {
        // Rows of different lengths with decimal commas: the commas split prices, not fields.
        {"1;Máslo;14,95\n2;Mouka;19,90;kg\n3;Cukr;22,50;kg;1\n4;Sůl;9,90\n", ';'},
        {"Kód;Cena\n1;14,95\n2;19,90\n", ';'},
        // The semicolons stand inside quotes.
        {"a,\"x;y;z\",1\nb,\"p;q\",2\nc,r,3\n", ','},
        {"Kód\tCena\n1\t14,95\n2\t1 299,00\n", '\t'},
        {"1|Hřebík, 50 mm|2,5\n2|Šroub|3\n", '|'},
        {"", ';'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pricelist::detectDelimiter(c.sample), c.delimiter) << c.sample.toStdString();
    }
    // The first sample is read back as a file. Rows of three to five fields all map, and the third
    // row's decimal comma stays inside its price.
    TempProgramDir dir;
    dir.write("cenik.csv", QString(cases[0].sample).toUtf8());
    EXPECT_EQ(labelsOf(dir.file("cenik.csv"),
                       mapping({{"map", "kod=1"}, {"map", "nazev=2"}, {"price", "cena=3"}}))[2],
              QStringList({"3", "*3*", "Cukr", "22,50 Kč", "", "", ""}));
}

// Without a header option, two rows of plain words both become labels. Forcing header to true
// drops the first row.
TEST(PriceListCsv, TheHeaderChoiceCanBeOverridden) {
    TempProgramDir dir;
    dir.write("cenik.csv", "Mouka;Cukr\nSul;Pepr\n");
    auto m = mapping({{"map", "nazev=1"}});
    EXPECT_EQ(labelsOf(dir.file("cenik.csv"), m).size(), 2u);
    m.header = true;
    EXPECT_EQ(labelsOf(dir.file("cenik.csv"), m), Labels({{"", "", "Sul", "", "", "", ""}}));
}

TEST(PriceListSpreadsheets, XlsxOdsAndTheirCsvExportGiveTheSameLabels) {
    for (const char* name : {"pricelist.csv", "pricelist.xlsx", "pricelist.ods"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(labelsOf(fixture(name), fixtureMapping()), kFixtureLabels);
    }
    // The note column holds a line break in every format.
    for (const char* name : {"pricelist.csv", "pricelist.xlsx", "pricelist.ods"}) {
        const auto p = pricelist::previewPriceList(fixture(name), fixtureMapping(), "*");
        EXPECT_TRUE(p.headerDetected) << name;
        ASSERT_EQ(p.cells.size(), 4u) << name;
        EXPECT_EQ(p.cells[2].value(8), "Vratná\nláhev") << name;
        EXPECT_EQ(p.rows[3].copies, 0) << name;
        EXPECT_EQ(p.rows[1].line, 3) << name;
    }
}

// Sheets are listed in workbook order. The worksheet option picks one by name, and "akce" in lower
// case still selects Akce. A sheet missing from the file fails in the constructor with NoSheet,
// which names the sheet asked for and lists the sheets present.
TEST(PriceListSpreadsheets, ASheetIsChosenByNameAndAMissingOneIsNamed) {
    const auto other = mapping({{"map", "kod=Kód"}, {"map", "nazev=Název"}, {"worksheet", "akce"}});
    for (const char* name : {"pricelist.xlsx", "pricelist.ods"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pricelist::worksheetNames(fixture(name)), QStringList({"Ceník", "Akce"}));
        auto m = other;
        if (QString(name).endsWith("ods")) {
            m.header = false; // the ODS second sheet has no header row
            // On the ODS sheet the code is taken by column number, and the name line is cleared.
            m.fields[0].column = "1";
            m.fields[1] = {};
        }
        const Labels labels = labelsOf(fixture(name), m);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0][0], "X1");
        m.worksheet = "Sklad";
        try {
            pricelist::PriceListRows rows(fixture(name), m, "*");
            ADD_FAILURE() << "a missing sheet was read";
        } catch (const PriceListError& e) {
            EXPECT_EQ(e.fault(), PriceListError::Fault::NoSheet);
            EXPECT_EQ(e.sheet(), "Sklad");
            EXPECT_EQ(e.sheets(), QStringList({"Ceník", "Akce"}));
        }
    }
}

// Half of a real XLSX must be Damaged. A file starting with the eight given bytes must be
// Encrypted, like the locked ODS fixture. A missing path must be Unreadable. Each fault is raised
// by the constructor.
TEST(PriceListSpreadsheets, LockedDamagedAndOldWorkbooksAreTypedFaults) {
    TempProgramDir dir;
    QFile xlsx(fixture("pricelist.xlsx"));
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    dir.write("cut.xlsx", xlsx.read(xlsx.size() / 2));
    dir.write("locked.xlsx",
              QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, 0));
    struct Case {
        QString path;
        PriceListError::Fault fault;
    } cases[] = {
        {fixture("locked.ods"), PriceListError::Fault::Encrypted},
        {dir.file("locked.xlsx"), PriceListError::Fault::Encrypted},
        {dir.file("cut.xlsx"), PriceListError::Fault::Damaged},
        {dir.file("missing.csv"), PriceListError::Fault::Unreadable},
    };
    for (const Case& c : cases) {
        try {
            pricelist::PriceListRows rows(c.path, fixtureMapping(), "*");
            ADD_FAILURE() << c.path.toStdString() << " was read";
        } catch (const PriceListError& e) {
            EXPECT_EQ(e.fault(), c.fault) << c.path.toStdString() << ": " << e.text().toStdString();
        }
    }
}

// Each crafted file must fail with the stated fault and message within the time bound. Limits on
// field length, record size, shared texts, nesting depth, row count and dates must stop the read
// early. A Refused fault must also carry a Czech text. A formula without a stored value in a
// mapped column is a row fault, counted once.
TEST(PriceListCrafted, HostileFilesAreRefusedInBoundsAndUnusualOnesRead) {
    using Fault = PriceListError::Fault;
    TempProgramDir dir;
    // A quote never closed would gather the whole file into one field.
    dir.write("open-quote.csv", "Kód;Cena\n1;\"" + QByteArray(100000, 'x') + "\n");
    // One row of 200 fields of 30000 characters each. Every field is under the 32767 limit, but
    // the record totals 6000000 characters, over the 4194304 limit.
    QByteArray wide = "1";
    for (int i = 0; i < 200; ++i) {
        wide += ";" + QByteArray(30000, 'x');
    }
    dir.write("wide-row.csv", "Kód;Cena\n" + wide + "\n");
    // Columns are taken by number, so the crafted files need no particular header.
    const auto byNumber = mapping({{"map", "kod=1"}, {"price", "cena=2"}});
    struct Case {
        QString path;
        std::optional<Fault> fault; // nullopt: rows that cannot become labels
        QString said;
    } cases[] = {
        {crafted("whitespace-bomb.xlsx"), Fault::Refused,
         "xl/worksheets/sheet1.xml holds a run of over 1 MB of text without markup"},
        {crafted("giant-shared-string.xlsx"), Fault::Refused,
         "shared text 0 is longer than 32767 characters"},
        {crafted("giant-cell.xlsx"), Fault::Refused,
         "row 2: a cell's text is longer than 32767 characters"},
        {crafted("many-shared-strings.xlsx"), Fault::Refused,
         "xl/sharedStrings.xml holds more than 4194304 shared texts"},
        {crafted("deep-nesting.xlsx"), Fault::Refused,
         "xl/worksheets/sheet1.xml, line 1: elements nested deeper than 256"},
        {crafted("repeated-rows.ods"), Fault::Refused,
         "row 1048577: a sheet holds at most 1048576 rows"},
        {crafted("multiplied-spaces.ods"), Fault::Refused,
         "row 2: a cell's text is longer than 32767 characters"},
        {crafted("crc-mismatch.xlsx"), Fault::Damaged,
         "xl/worksheets/sheet1.xml: checksum mismatch"},
        {crafted("dates-out-of-range.xlsx"), Fault::Refused,
         "row 3: the date in column 1 is outside the calendar (day 10000000000)"},
        {crafted("ctrl-z.csv"), Fault::Refused,
         "line 3 holds a Ctrl-Z character (0x1A) with more after it"},
        {dir.file("open-quote.csv"), Fault::Refused,
         "line 2: a field is longer than 32767 characters"},
        {dir.file("wide-row.csv"), Fault::Refused,
         "line 2: the record holds more than 4194304 characters"},
        {crafted("empty.csv"), Fault::Empty, "the price list is empty"},
        {crafted("bom-only.csv"), Fault::Empty, "the price list is empty"},
        {crafted("header-only.csv"), Fault::Empty,
         "the price list is empty (it holds the header row alone)"},
        {crafted("formula-without-value.xlsx"), std::nullopt,
         "row 3: cena: column 2 holds a formula without a stored value"},
        {crafted("formula-without-value.ods"), std::nullopt,
         "row 3: cena: column 2 holds a formula without a stored value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The clock covers both the read and the throw, so a refusal that comes late also fails.
        QElapsedTimer clock;
        clock.start();
        try {
            pricelist::PriceListRows rows(c.path, byNumber, "*");
            ADD_FAILURE() << "read " << rows.labelCount() << " labels";
        } catch (const PriceListError& e) {
            EXPECT_EQ(std::optional<Fault>(e.fault()), c.fault) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(c.said)) << e.text().toStdString();
            EXPECT_FALSE(e.fault() == Fault::Refused && e.czech().isEmpty());
        } catch (const pricelist::PriceListRowsError& e) {
            EXPECT_FALSE(c.fault);
            EXPECT_EQ(e.total(), 1);
            EXPECT_TRUE(e.text().contains(c.said)) << e.text().toStdString();
        }
        // A guard against runs of hours, not a speed target; the sanitized Debug build reads
        // several times slower.
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_LT(clock.elapsed(), 60000);
#else
        EXPECT_LT(clock.elapsed(), 10000);
#endif
    }
    // The good rows of the formula files, and the "Unicode text" a spreadsheet program saves.
    EXPECT_EQ(
        labelsOf(crafted("utf16.csv"),
                 mapping({{"map", "kod=Kód"}, {"map", "nazev=Název"}, {"price", "cena=Cena"}})),
        Labels({{"1", "*1*", "Máslo; čerstvé", "14,95 Kč", "", "", ""},
                {"2", "*2*", "Žluťoučký kůň", "1 299,00 Kč", "", "", ""}}));
    // A Ctrl-Z as the last byte is the end mark of old DOS files, as in a list file.
    dir.write("dos.csv", "K\xF3"
                         "d;Cena\r\n1;10\r\n\x1A");
    // The trailing Ctrl-Z ends the file without a fault, unlike ctrl-z.csv, where more data
    // follows it.
    EXPECT_EQ(labelsOf(dir.file("dos.csv"), byNumber),
              Labels({{"1", "*1*", "", "10,00 Kč", "", "", ""}}));
    // A formula in a column the mapping does not read is no fault.
    EXPECT_EQ(labelsOf(crafted("formula-without-value.xlsx"), mapping({{"map", "kod=1"}})),
              Labels({{"1", "*1*", "", "", "", "", ""}, {"2", "*2*", "", "", "", "", ""}}));
}

// A column number beyond the widest CSV row is NoColumn. sheet() gives the number asked for, and
// the text gives the width. Column 4, the last, still reads. In a workbook, column 9 passes, but
// 100000 is still refused.
TEST(PriceListCrafted, AColumnNumberBeyondTheFileIsRefused) {
    TempProgramDir dir;
    dir.write("c.csv", "1;a;2;3\n2;b;3;4\n");
    try {
        pricelist::PriceListRows rows(dir.file("c.csv"), mapping({{"map", "kod=100000"}}), "*");
        FAIL() << "a column beyond the file was read as empty";
    } catch (const PriceListError& e) {
        EXPECT_EQ(e.fault(), PriceListError::Fault::NoColumn);
        EXPECT_EQ(e.sheet(), "100000");
        EXPECT_TRUE(e.text().contains("at most 4 columns")) << e.text().toStdString();
    }
    EXPECT_EQ(labelsOf(dir.file("c.csv"), mapping({{"map", "kod=4"}})).size(), 2u);
    // A sheet leaves out empty cells at a row's end: a column empty in every row is no fault.
    EXPECT_EQ(labelsOf(crafted("formula-without-value.xlsx"), mapping({{"map", "kod=9"}})).size(),
              2u);
    EXPECT_THROW(pricelist::PriceListRows(crafted("formula-without-value.xlsx"),
                                          mapping({{"map", "kod=100000"}}), "*"),
                 PriceListError);
}

// A serial below zero, past 2958465, NaN or infinite makes a date format fall back to the General
// display. 2958465 is still shown as a day, and 1e10 prints as a plain number.
TEST(PriceListSpreadsheets, DatesOutsideTheCalendarShowNoDay) {
    for (const double serial : {-1.0, 1e10, 2958466.0, std::nan(""), HUGE_VAL}) {
        for (const QString code : {"dddd d. mmmm yyyy", "ddd mmm"}) {
            EXPECT_EQ(pricelist::displayNumber(serial, code),
                      pricelist::displayNumber(serial, "General"));
        }
    }
    EXPECT_EQ(pricelist::displayNumber(2958465, "d. mmmm yyyy"), "31. prosinec 9999");
    EXPECT_EQ(pricelist::displayNumber(1e10, "dd.mm.yyyy"), "10000000000");
}

// displayNumber renders a spreadsheet format code with a Czech decimal comma and space grouping. A
// section after ';' formats negatives. builtinNumberFormat(22) supplies a date-and-time code by
// number. The third argument switches to the date system where 0 is 1 January 1904.
TEST(PriceListSpreadsheets, NumbersAndDatesShowAsTheirFormatsSayInCzech) {
    struct Case {
        double value;
        QString code, text;
    } cases[] = {
        {1299, "#,##0.00", "1 299,00"},
        {29.9, "#,##0.00\\ \"Kč\"", "29,90 Kč"},
        {5, "[$Kč-405]\\ #,##0", "Kč 5"},
        {0.125, "0.0%", "12,5%"},
        {0.1 + 0.2, "", "0,3"},
        {8594001234567, "General", "8594001234567"},
        {-4.5, "0.00;(0.00)", "(4,50)"},
        {46096, "d.m.yyyy", "15.3.2026"},
        {46096.75, pricelist::builtinNumberFormat(22), "15.03.2026 18:00"},
        {0.5, "h:mm:ss", "12:00:00"},
        {59, "dd.mm.yyyy", "28.02.1900"},
        {61, "dd.mm.yyyy", "01.03.1900"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pricelist::displayNumber(c.value, c.code), c.text) << c.code.toStdString();
    }
    EXPECT_EQ(pricelist::displayNumber(0, "dd.mm.yyyy", true), "01.01.1904");
}

TEST(PriceListMapping, RowsThatCannotBeMappedAreListedWithTheirLines) {
    TempProgramDir dir;
    dir.write("cenik.csv", "Kód;Název;Cena;Množství;Jednotka;Počet\n"
                           "1;\"Dvě\nřádky\";12,50;1;kg;1\n"
                           "2;Chyba ceny;dvanáct;1;kg;1\n"
                           "3;Chyba jednotky;12;1;bal;1\n"
                           "4;Nula;12;0;kg;1\n"
                           "5;Půl kusu;12;1;kg;1,5\n"
                           "6;Dobrá;12;1;kg;\n");
    const auto m = mapping({{"map", "nazev=Název"},
                            {"unit-price", "text1=Cena,Množství,Jednotka"},
                            {"copies", "Počet"}});
    try {
        pricelist::PriceListRows rows(dir.file("cenik.csv"), m, "*");
        FAIL() << "bad rows were taken";
    } catch (const pricelist::PriceListRowsError& e) {
        ASSERT_EQ(e.total(), 4);
        QStringList said;
        for (const RowFault& f : e.faults()) {
            said << pricelist::describeFault(f);
        }
        EXPECT_EQ(said, QStringList({
                            "line 4: text1: \"dvanáct\" in column Cena is not a number",
                            "line 5: text1: unknown unit \"bal\" in column Jednotka (g, kg, ml, "
                            "l, m, m², ks)",
                            "line 6: text1: the quantity in column Množství is 0",
                            "line 7: copies \"1,5\" in column Počet is not a whole number from 0 "
                            "to 100000",
                        }));
    }
    // A header name that no column has is NoColumn, with that name returned by sheet().
    try {
        pricelist::PriceListRows rows(dir.file("cenik.csv"), mapping({{"map", "nazev=Jméno"}}),
                                      "*");
        FAIL() << "an unknown column was taken";
    } catch (const PriceListError& e) {
        EXPECT_EQ(e.fault(), PriceListError::Fault::NoColumn);
        EXPECT_EQ(e.sheet(), "Jméno");
    }
}

// Only the doubtful rows are listed. A file holding only clear prices then reads: 1.299,- and
// 1.299,00 both become 1 299,00 Kč, and the sale line prints the lowest-price phrase with the
// formatted price.
TEST(PriceListMapping, DoubtfulPricesAreRefusedWithTheirLineAndReason) {
    TempProgramDir dir;
    dir.write("cenik.csv", "Kód;Cena;Akce\n"
                           "1;1.299,-;\n"
                           "2;1,299;\n"
                           "3;0,001;\n"
                           "4;5;-5\n"
                           "5;1 299,00;1.299,00\n");
    const auto m =
        mapping({{"map", "kod=Kód"}, {"price", "cena=Cena"}, {"sale-line", "text1=Akce"}});
    try {
        pricelist::PriceListRows rows(dir.file("cenik.csv"), m, "*");
        FAIL() << "doubtful prices were taken";
    } catch (const pricelist::PriceListRowsError& e) {
        QStringList said;
        for (const RowFault& f : e.faults()) {
            said << pricelist::describeFault(f);
        }
        EXPECT_EQ(said, QStringList({
                            "line 3: cena: price \"1,299\" in column Cena reads two ways "
                            "(thousands or decimals); write it with two decimals, such as "
                            "1 299,00",
                            "line 4: cena: price \"0,001\" in column Cena has more than two "
                            "decimals",
                            "line 5: text1: price \"-5\" in column Akce is negative",
                        }));
    }
    dir.write("dobry.csv", "Kód;Cena;Akce\n1;1.299,-;\n5;1 299,00;1.299,00\n");
    EXPECT_EQ(
        labelsOf(dir.file("dobry.csv"), m),
        Labels({{"1", "*1*", "", "1 299,00 Kč", "", "", ""},
                {"5", "*5*", "", "1 299,00 Kč", "Nejnižší cena za 30 dní: 1 299,00 Kč", "", ""}}));
}

// A line composed of several columns with text between, by header or by number; an empty
// column leaves no blank at an end.
TEST(PriceListMapping, APatternComposesALineFromSeveralColumns) {
    TempProgramDir dir;
    dir.write("adresy.csv", "Jméno;Ulice;PSČ;Obec;Cena\n"
                            "Jana Nová;Dlouhá 5;110 00;Praha;29,9\n"
                            "Petr Malý;Krátká 1;;Brno;\n");
    // Braces name a column by header in any case ({psč} finds PSČ) or by number, and text outside
    // the braces is kept. An empty cell keeps its neighbours' spacing, so Krátká 1,  Brno has two
    // spaces. Only blanks at the ends are trimmed, as the lone Kč shows.
    const auto m = mapping({{"map", "nazev={Jméno}"},
                            {"map", "text1={Ulice}, {psč} {Obec}"},
                            {"map", "text2={4} ({3})"},
                            {"map", "text3={Cena} Kč"}});
    EXPECT_EQ(
        labelsOf(dir.file("adresy.csv"), m),
        Labels({{"", "", "Jana Nová", "", "Dlouhá 5, 110 00 Praha", "Praha (110 00)", "29,9 Kč"},
                {"", "", "Petr Malý", "", "Krátká 1,  Brno", "Brno ()", "Kč"}}));
    // The saved line gives the pattern back.
    EXPECT_EQ(pricelist::mappingFromText(pricelist::mappingToText(m)), m);
    // An unknown header in braces and an unclosed brace are both refused as PriceListError when
    // the file is read.
    for (const char* bad : {"text1={Ulice} {Okres}", "text1={Ulice"}) {
        EXPECT_THROW(labelsOf(dir.file("adresy.csv"), mapping({{"map", bad}})),
                     pricelist::PriceListError)
            << bad;
    }
}

// The saved text must carry commas, '|' and '%' inside headers, as well as per100, back unchanged.
TEST(PriceListMapping, SavedTextGivesTheSameMappingBack) {
    auto m = mapping({{"map", "kod=Kód, EAN"},
                      {"price", "cena=Cena|s DPH"},
                      {"unit-price", "text1=Cena|s DPH,Obsah 100%,MJ,per100"},
                      {"sale-line", "text2=6"},
                      {"copies", "Počet"},
                      {"header", "no"},
                      {"worksheet", "Ceník"}});
    m.fields[2].column = "Cena|s DPH";
    EXPECT_EQ(pricelist::mappingFromText(pricelist::mappingToText(m)), m);
    EXPECT_EQ(m.fields[3].quantity, "Obsah 100%");
    EXPECT_TRUE(m.fields[3].per100);
    // An unknown line name such as cislo makes mappingFromText throw.
    EXPECT_THROW(pricelist::mappingFromText("map cislo=1"), platform::Error);
}

TEST(PriceListMapping, AHostileHeaderRoundTripsThroughDravelinIni) {
    TempProgramDir dir;
    // The existing entry stores %2C, %7C and %25 for comma, bar and percent, and must still read
    // as those characters.
    const QByteArray before = "[setup]\r\nvlevo=10\r\n\r\n[mapovani]\r\n"
                              "Starý=map kod=Kód%2C EAN|price cena=Cena%7Cs DPH|copies 100%25\r\n";
    dir.write("dravelin.ini", platform::toCp1250(QString::fromUtf8(before)));
    // Alt+Enter in a header cell, and a header made to add a section of its own.
    const QString header = "Cena\n[databaze]\r\nserver=host=x; y|z, 5 % ☺";
    // The new mapping's headers hold line breaks, brackets, '=', ';' and a character outside
    // Windows-1250.
    auto m = mapping({{"map", "kod=Kód"}, {"copies", "Počet=;["}, {"worksheet", "List;1\n"}});
    m.fields[2] = {pricelist::FieldRule::Kind::Price, header, {}, {}, false};
    m.fields[3] = {pricelist::FieldRule::Kind::UnitPrice, header, "Obsah\n[x]", "=MJ;", true};
    {
        platform::Profile ini(dir.file("dravelin.ini"));
        // saveMapping runs in its own scope, so the first Profile is gone before a second one
        // reads the file again.
        pricelist::saveMapping(ini, "Nový", m);
    }
    const platform::Profile ini(dir.file("dravelin.ini"));
    // Saving added no databaze section, and the new mapping reads back equal under a name given in
    // a different case.
    EXPECT_EQ(ini.keys("databaze"), QStringList());
    EXPECT_EQ(pricelist::savedMappingNames(ini), QStringList({"Starý", "Nový"}));
    EXPECT_EQ(pricelist::savedMapping(ini, "nový"), m);
    EXPECT_EQ(ini.readString("setup", "vlevo", ""), "10");
    // What the program saved before means what it did.
    auto old = mapping({{"map", "kod=Kód, EAN"}, {"price", "cena=Cena|s DPH"}, {"copies", "100%"}});
    EXPECT_EQ(pricelist::savedMapping(ini, "Starý"), old);
    // The bytes that were in the file before stay as they were, and the new entry follows them.
    EXPECT_TRUE(dir.read("dravelin.ini").startsWith(platform::toCp1250(QString::fromUtf8(before))));

    // Names that would break the ini line, or that Windows-1250 cannot hold, are refused.
    EXPECT_FALSE(pricelist::isMappingName("a\n[databaze]"));
    EXPECT_FALSE(pricelist::isMappingName("☺"));
    EXPECT_TRUE(pricelist::isMappingName("Ceník Novák"));
}

TEST(PriceListMapping, AMappingTooLongForTheFileIsNotSaved) {
    TempProgramDir dir;
    dir.write("dravelin.ini", "[setup]\r\nvlevo=10\r\n");
    // The mapping's 3000-character header makes the saved text too long. saveMapping throws and
    // leaves the file's bytes unchanged.
    auto m = mapping({{"map", "kod=" + QString(3000, 'x')}});
    platform::Profile ini(dir.file("dravelin.ini"));
    EXPECT_THROW(pricelist::saveMapping(ini, "Dlouhý", m), platform::Error);
    EXPECT_EQ(dir.read("dravelin.ini"), "[setup]\r\nvlevo=10\r\n");
}

class PriceListStore : public ListTest {};

// The import appends after the existing label and uses its own specznak, '#'. It returns 6, and
// the view and the table must agree. A file whose last row has a bad price then throws
// PriceListRowsError, and its first two good rows are not added either.
TEST_P(PriceListStore, AddsAfterTheListAllOrNothing) {
    printlist::addLabels(store(), {"old", "stará", "1", "", "", ""}, "*", 1);
    const Rows before = viewRows();
    EXPECT_EQ(pricelist::importPriceList(store(), fixture("pricelist.xlsx"), fixtureMapping(), "#"),
              6);
    Rows expected = before;
    for (QStringList label : kFixtureLabels) {
        label[1] = "#" + label[0] + "#";
        expected.push_back(label);
    }
    EXPECT_EQ(viewRows(), expected);
    EXPECT_EQ(tableRows(), expected);

    // One bad row at the end: nothing of the file comes in.
    TempProgramDir dir;
    dir.write("bad.csv", "Kód;Název;Cena\n1;a;1\n2;b;2\n3;c;x\n");
    const auto m = mapping({{"map", "kod=Kód"}, {"price", "cena=Cena"}});
    EXPECT_THROW(pricelist::importPriceList(store(), dir.file("bad.csv"), m, "*"),
                 pricelist::PriceListRowsError);
    EXPECT_EQ(tableRows(), expected);
}

// The window's progress may stop an import at any row, while the rows are checked or while
// they are added: nothing of the file comes in.
TEST_P(PriceListStore, AStoppedImportAddsNothing) {
    printlist::addLabels(store(), {"old", "stará", "1", "", "", ""}, "*", 1);
    const Rows before = tableRows();
    TempProgramDir dir;
    QByteArray csv = "Kód;Název\n";
    for (int i = 1; i <= 2000; ++i) {
        csv += QByteArray::number(i) + ";zboží " + QByteArray::number(i) + "\n";
    }
    dir.write("cenik.csv", csv);
    const auto m = mapping({{"map", "kod=Kód"}, {"map", "nazev=Název"}});
    // The progress is asked every 256 rows: 512 while checking, 2560 while adding.
    for (const qint64 stopAt : {512, 2560}) {
        qint64 seen = 0;
        try {
            pricelist::importPriceList(store(), dir.file("cenik.csv"), m, "*", nullptr,
                                       [&](qint64 rows) {
                                           seen = rows;
                                           return rows < stopAt;
                                       });
            ADD_FAILURE() << "not stopped at " << stopAt;
        } catch (const pricelist::PriceListError& e) {
            EXPECT_EQ(e.fault(), pricelist::PriceListError::Fault::Cancelled) << stopAt;
        }
        EXPECT_EQ(seen, stopAt);
        EXPECT_EQ(tableRows(), before) << stopAt;
    }
    // Going on to the end adds them all, and says how many rows the file had.
    qint64 rows = 0;
    qint64 last = 0;
    EXPECT_EQ(pricelist::importPriceList(store(), dir.file("cenik.csv"), m, "*", &rows,
                                         [&](qint64 r) {
                                             last = r;
                                             return true;
                                         }),
              2000);
    EXPECT_EQ(rows, 2000);
    EXPECT_EQ(last, 3840); // the last multiple of 256 of 2 x 2000 rows read
    EXPECT_EQ(tableRows().size(), before.size() + 2000);
}

// Instantiates the parameterised store tests for each store the macro provides.
DRAVELIN_BOTH_STORES(PriceListStore);
