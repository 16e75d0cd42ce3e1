// Label rolls printed end to end. 62 x 29 mm labels carrying an EAN-13 and a name go to the
// thermal queue (dravelin-zpl) at its 203 and 300 dpi, from dravelin-batch and from the main
// window, and are read back from the printer data the queue's backend keeps: the labels' size in
// dots, every code as zbarimg reads it, and the bars' widths in whole modules of the head's dots.
// A printer profile's scale correction is measured in the PDF cups-pdf writes, and rolls and
// profiles that cannot be printed are refused before anything reaches a queue.
#include "labelprint/previewdocument.h"
#include "labelprint/windows/previewwindow.h"
#include "labelprint/windows/sentnotice.h"
#include "labelprint/windows/tiskunit.h"
#include "pdfprobe.h"
#include "platform/codepage.h"
#include "platform/programdir.h"
#include "platform/prompts.h"
#include "seznam_schema.h"
#include "ui/form1.h"
#include "zpldecode.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <set>

namespace {

constexpr const char* kThermal = "dravelin-zpl";
constexpr double kWidthMm = 62;
constexpr double kHeightMm = 29;
constexpr int kLabels = 20;

// The check digit of a 12-digit EAN-13, worked out here and not by the encoder under test.
QString withCheckDigit(const QString& twelve) {
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        sum += twelve[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    }
    return twelve + QString::number((10 - sum % 10) % 10);
}

QStringList eanCodes() {
    QStringList codes;
    for (int i = 0; i < kLabels; ++i) {
        codes << withCheckDigit(
            QStringLiteral("859123%1").arg(104729 + 7919 * i, 6, 10, QChar('0')));
    }
    return codes;
}

QString nameOf(int i) {
    return QStringLiteral("Rohlík %1").arg(i + 1);
}

// The name 1 mm from the top in the default 8 pt font, the code's bars (15 mm) from 6 mm with
// the digits under them, down to about 25 mm: nothing else on the label, so they do not meet.
// The roll is the settings' own; the batch tool gets it again as --roll.
const QByteArray kRollSettings = "[setup]\r\nkodchb=0\r\ncenachb=0\r\nnazevtop=1\r\nkodstop=6\r\n"
                                 "[arch]\r\nzapnuto=1\r\npapir=Roll\r\nsirka=620\r\nvyska=290\r\n"
                                 "[carovekody]\r\nkods=ean13;33;150;1\r\n";

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

struct Batch {
    int exitCode = -1;
    QString out;
    QString err;
};

Batch runBatch(const QStringList& args) {
    QProcess p;
    p.start(DRAVELIN_BATCH_EXE, args);
    Batch b;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        b.err = QStringLiteral("did not finish within 120 s");
        return b;
    }
    b.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    b.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    b.err = QString::fromLocal8Bit(p.readAllStandardError());
    return b;
}

// What the thermal printer got for a CUPS job; empty after 60 s without it. The backend
// renames a finished file into place: once the name is there, it is whole.
QByteArray printerData(int job) {
    const QString path = QDir(qEnvironmentVariable("DRAVELIN_ZPL_OUT"))
                             .filePath(QStringLiteral("job-%1.zpl").arg(job));
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(path) && timer.elapsed() < 60000) {
        QThread::msleep(50);
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray data = f.readAll();
    if (!qEnvironmentVariableIsSet("DRAVELIN_E2E_KEEP")) {
        f.remove();
    }
    return data;
}

// The thermal queue's default resolution for one test, and 203 dpi again however it ends.
class QueueResolution {
  public:
    explicit QueueResolution(int dpi) : ok_(set(dpi)) {}
    ~QueueResolution() { set(203); }
    QueueResolution(const QueueResolution&) = delete;
    QueueResolution& operator=(const QueueResolution&) = delete;
    bool ok() const { return ok_; }

  private:
    static bool set(int dpi) {
        return e2e::run("lpadmin",
                        {"-p", kThermal, "-o", QStringLiteral("Resolution=%1dpi").arg(dpi)})
            .has_value();
    }
    bool ok_;
};

// The default the queue offers now ("*203dpi" in lpoptions' list).
QString queueDefaultResolution() {
    const QString options = e2e::run("lpoptions", {"-p", kThermal, "-l"}).value_or(QString());
    const auto m =
        QRegularExpression(R"(^Resolution/.*\*(\d+dpi))", QRegularExpression::MultilineOption)
            .match(options);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The codes zbarimg reads from the labels, one PNG each, in the labels' order.
QStringList scanned(const std::vector<zpl::Label>& labels) {
    QTemporaryDir dir;
    QStringList files;
    for (size_t i = 0; i < labels.size(); ++i) {
        const QString file =
            dir.filePath(QStringLiteral("label%1.png").arg(i + 1, 2, 10, QChar('0')));
        if (!labels[i].image.save(file, "PNG")) {
            return {};
        }
        files << file;
    }
    QProcess zbar;
    zbar.start("zbarimg", QStringList{"-q", "--raw"} + files);
    if (!zbar.waitForFinished(120000)) {
        return {};
    }
    // zbarimg exits with 4 when an image held no symbol; what it read is still on its output.
    return QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

struct Run {
    int length;
    bool printed;
};

std::string dots(const std::vector<int>& runs) {
    std::string text;
    for (const int r : runs) {
        text += (text.empty() ? "" : " ") + std::to_string(r);
    }
    return text;
}

std::vector<Run> rowRuns(const QImage& image, int y) {
    std::vector<Run> runs;
    for (int x = 0; x < image.width(); ++x) {
        const bool p = zpl::printed(image, x, y);
        if (runs.empty() || runs.back().printed != p) {
            runs.push_back({0, p});
        }
        ++runs.back().length;
    }
    return runs;
}

// The bars and spaces of an EAN-13 crossing row y, from its first guard bar to its last: 30
// bars with 29 spaces between them, cut off from other ink by blanks wider than any space
// inside the symbol (4 modules; its quiet zones are 7 and 11). Empty when the row crosses none.
std::vector<int> symbolRuns(const QImage& image, int y, int module) {
    const std::vector<Run> row = rowRuns(image, y);
    std::vector<int> group;
    const auto isSymbol = [&] { return group.size() == 59; };
    for (const Run& r : row) {
        if (!r.printed && r.length > 5 * module) {
            if (isSymbol()) {
                return group;
            }
            group.clear();
            continue;
        }
        if (group.empty() && !r.printed) {
            continue;
        }
        group.push_back(r.length);
    }
    if (!group.empty() && group.size() % 2 == 0) {
        group.pop_back(); // a blank run up to the image's edge
    }
    return isSymbol() ? group : std::vector<int>{};
}

// Checks a thermal job of the roll at `dpi`: kLabels labels of 62 x 29 mm, each with its own
// code read back, each symbol's bars and spaces whole modules of `module` dots.
void expectRollOfCodes(const QByteArray& data, int dpi, int module) {
    std::vector<zpl::Label> labels;
    try {
        labels = zpl::decode(data);
    } catch (const zpl::Error& e) {
        FAIL() << "the printer data does not decode: " << e.what();
    }
    ASSERT_EQ(labels.size(), size_t(kLabels));
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE("label " + std::to_string(i + 1));
        const zpl::Label& l = labels[i];
        EXPECT_EQ(l.quantity, 1);
        EXPECT_NEAR(l.image.width(), kWidthMm * dpi / 25.4, 1);
        EXPECT_NEAR(l.image.height(), kHeightMm * dpi / 25.4, 1);

        // Every row through the bars crosses the same bars: the rows where one is found, their
        // middle one read in modules.
        std::vector<int> rows;
        for (int y = 0; y < l.image.height(); ++y) {
            if (!symbolRuns(l.image, y, module).empty()) {
                rows.push_back(y);
            }
        }
        ASSERT_GT(double(rows.size()), 12 * dpi / 25.4) << "the bars are 15 mm high";
        const std::vector<int> middle = symbolRuns(l.image, rows[rows.size() / 2], module);
        // An EAN's bars and spaces are 1 to 4 modules wide, 95 modules in all; its three guards
        // are bar, space, bar (and space, bar, space, bar, space in the middle) of one module.
        const std::set<int> found(middle.begin(), middle.end());
        const std::set<int> whole{module, 2 * module, 3 * module, 4 * module};
        EXPECT_TRUE(std::includes(whole.begin(), whole.end(), found.begin(), found.end()))
            << "runs of " << dots(middle) << " dots";
        EXPECT_EQ(std::accumulate(middle.begin(), middle.end(), 0), 95 * module) << dots(middle);
        for (const size_t guard : {0, 1, 2, 27, 28, 29, 30, 31, 56, 57, 58}) {
            EXPECT_EQ(middle[guard], module) << "guard run " << guard << " of " << dots(middle);
        }
        int ragged = 0;
        for (const int y : rows) {
            ragged += symbolRuns(l.image, y, module) != middle ? 1 : 0;
        }
        EXPECT_EQ(ragged, 0) << "rows whose bars differ from the middle row's";
        // The name stands above the bars, apart from them.
        bool nameInked = false;
        for (int y = int(2 * dpi / 25.4); y < rows.front() - 2 && !nameInked; ++y) {
            for (int x = int(5 * dpi / 25.4); x < int(57 * dpi / 25.4) && !nameInked; ++x) {
                nameInked = zpl::printed(l.image, x, y);
            }
        }
        EXPECT_TRUE(nameInked) << "no ink of the name above the bars";
    }
    EXPECT_EQ(scanned(labels).join(' ').toStdString(), eanCodes().join(' ').toStdString());
}

// A program directory as the window finds it: the settings and a print list of the codes.
class ProgramDir {
  public:
    ProgramDir() : previous_(platform::programDirectory()) {
        platform::setProgramDirectory(dir_.path() + QLatin1Char('/'));
    }
    ~ProgramDir() { platform::setProgramDirectory(previous_); }
    ProgramDir(const ProgramDir&) = delete;
    ProgramDir& operator=(const ProgramDir&) = delete;
    QString file(const QString& name) const { return dir_.filePath(name); }

    // seznam.db holding one label per code, as "přidat" stores it.
    bool writeList(const QStringList& codes) const {
        sqlite3* db = nullptr;
        const QByteArray path = QFile::encodeName(file("seznam.db"));
        bool ok = sqlite3_open(path.constData(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, kSeznamTableSql, nullptr, nullptr, nullptr) == SQLITE_OK;
        for (int i = 0; ok && i < codes.size(); ++i) {
            const QByteArray sql =
                QStringLiteral("INSERT INTO seznam (kod, kods, nazev, cena, text1, text2, text3) "
                               "VALUES ('%1', '*%1*', '%2', '', '', '', '')")
                    .arg(codes[i], nameOf(i))
                    .toUtf8();
            ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        sqlite3_close(db);
        return ok;
    }

  private:
    QTemporaryDir dir_;
    QString previous_;
};

// The window's print command ("tisk") on `printer`, as print setup chose it: once the preview
// has laid the list out, its Print, then the preview closes. The print's notice, or empty.
QString printFromTheWindow(TForm1& form, labelprint::Ttiskf& tiskf, const QString& printer,
                           const QString& title) {
    tiskf.request().target.printer = printer;
    tiskf.request().target.title = title;
    QString notice;
    bool printed = false;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        labelprint::PreviewDocument* d = tiskf.previewDocument();
        // A preview that never finishes its run is closed unprinted, and the test fails.
        if (!printed && waited.elapsed() > 60000 && tiskf.previewWindow()) {
            printed = true;
            tiskf.previewWindow()->close();
        }
        if (printed || !d || d->status() != labelprint::PreviewDocument::Status::Finished) {
            return;
        }
        printed = true;
        tiskf.print();
        if (tiskf.sentNotice()) {
            notice = tiskf.sentNotice()->Info->text();
        }
        tiskf.previewWindow()->close();
    });
    poll.start(5);
    form.tiskbClick();
    return notice;
}

class ThermalRoll : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DRAVELIN_ZPL_OUT"))
            << "DRAVELIN_ZPL_OUT is not set";
        ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(kThermal))
            << "tools/test-setup.sh must have made the thermal queue";
        prompts::clearHistory();
    }
    void TearDown() override {
        EXPECT_EQ(queueDefaultResolution(), "203dpi") << "the queue's resolution was not put back";
    }
    int module() const { return GetParam() == 203 ? 3 : 4; }
};

TEST_P(ThermalRoll, TwentyEanLabelsFromTheBatchToolScanAndKeepWholeModules) {
    const QueueResolution resolution(GetParam());
    ASSERT_TRUE(resolution.ok());
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("dravelin.ini"), kRollSettings));
    const QStringList codes = eanCodes();
    QString list;
    for (int i = 0; i < kLabels; ++i) {
        list += QStringLiteral("%1;*%1*;%2;;;;\r\n").arg(codes[i], nameOf(i));
    }
    // The tool names the job after the list file.
    const QString title = e2e::uniqueTitle("roll");
    ASSERT_TRUE(writeFile(dir.filePath(title), platform::toCp1250(list)));
    // --check-fit: the name and the symbol with its quiet zones neither meet nor leave the label.
    const Batch b =
        runBatch({"--list", dir.filePath(title), "--settings", dir.path(), "--printer", kThermal,
                  "--roll", "62x29", "--barcode", "kods=ean13,x=0.33", "--check-fit"});
    ASSERT_EQ(b.exitCode, 0) << b.err.toStdString() << b.out.toStdString();
    EXPECT_EQ(b.out, "");
    const int job = e2e::jobIdByTitle(title);
    ASSERT_GT(job, 0) << "no job reached the scheduler";
    const QByteArray data = printerData(job);
    ASSERT_FALSE(data.isEmpty()) << "job " << job << " left no printer data";
    expectRollOfCodes(data, GetParam(), module());
}

TEST_P(ThermalRoll, TwentyEanLabelsFromTheWindowScanAndKeepWholeModules) {
    const QueueResolution resolution(GetParam());
    ASSERT_TRUE(resolution.ok());
    ProgramDir dir;
    ASSERT_TRUE(writeFile(dir.file("dravelin.ini"), kRollSettings));
    ASSERT_TRUE(dir.writeList(eanCodes()));
    TForm1 form;
    ASSERT_FALSE(form.fatalError());
    ASSERT_TRUE(prompts::shownMessages().empty()) << prompts::shownMessages()[0].text.toStdString();
    ASSERT_EQ(form.layoutSettings().sheet, settings::rollSheet(620, 290));
    labelprint::Ttiskf tiskf(form.store().listView());
    form.setPrintForm(&tiskf);
    const QString title = e2e::uniqueTitle("rollwin");
    const QString notice = printFromTheWindow(form, tiskf, kThermal, title);
    for (const prompts::Message& m : prompts::shownMessages()) {
        ADD_FAILURE() << "the window said: " << m.text.toStdString();
    }
    EXPECT_EQ(notice, QStringLiteral("Odesláno na tiskárnu dravelin-zpl: 20 stran"));
    const int job = e2e::jobIdByTitle(title);
    ASSERT_GT(job, 0) << "no job reached the scheduler";
    const QByteArray data = printerData(job);
    ASSERT_FALSE(data.isEmpty()) << "job " << job << " left no printer data";
    expectRollOfCodes(data, GetParam(), module());
}

INSTANTIATE_TEST_SUITE_P(Head, ThermalRoll, ::testing::Values(203, 300),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

// A rectangle of the page in points, from pdftocairo -svg: the bounds of a filled path drawn
// with straight lines only.
struct Box {
    double left, top, right, bottom;
};

std::optional<std::vector<Box>> filledBoxes(const QString& pdf) {
    QTemporaryDir dir;
    const QString svg = dir.filePath("page.svg");
    if (!e2e::run("pdftocairo", {"-svg", "-f", "1", "-l", "1", pdf, svg})) {
        return std::nullopt;
    }
    QFile f(svg);
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(f.readAll());
    // Coordinates under a transform or along curves would need more than this reader.
    if (text.contains("transform=")) {
        return std::nullopt;
    }
    static const QRegularExpression path(R"re(<path [^>]*\bd="([^"]*)")re");
    static const QRegularExpression point(R"(([-\d.]+) ([-\d.]+))");
    std::vector<Box> boxes;
    for (auto it = path.globalMatch(text); it.hasNext();) {
        const QString d = it.next().captured(1);
        if (d.contains(QRegularExpression("[^MLZ\\d .-]"))) {
            return std::nullopt;
        }
        Box b{1e9, 1e9, -1e9, -1e9};
        for (auto p = point.globalMatch(d); p.hasNext();) {
            const auto m = p.next();
            const double x = m.captured(1).toDouble();
            const double y = m.captured(2).toDouble();
            b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x),
                 std::max(b.bottom, y)};
        }
        boxes.push_back(b);
    }
    return boxes;
}

// The alignment page's outline of the one 100 x 40 mm label, in mm: the outer edges of its two
// upright sides (the corner cross's upright arm is only 6 mm long).
std::optional<std::pair<double, double>> outlineSize(const QString& pdf) {
    const auto boxes = filledBoxes(pdf);
    if (!boxes) {
        return std::nullopt;
    }
    constexpr double mmPerPoint = 25.4 / 72;
    Box outline{1e9, 1e9, -1e9, -1e9};
    int sides = 0;
    for (const Box& b : *boxes) {
        if ((b.bottom - b.top) * mmPerPoint > 20) {
            ++sides;
            outline = {std::min(outline.left, b.left), std::min(outline.top, b.top),
                       std::max(outline.right, b.right), std::max(outline.bottom, b.bottom)};
        }
    }
    if (sides != 2) {
        return std::nullopt;
    }
    return std::pair{(outline.right - outline.left) * mmPerPoint,
                     (outline.bottom - outline.top) * mmPerPoint};
}

TEST(PrinterProfile, ScaleCorrectionStretchesA100MmOutlineTo101MmAcrossOnly) {
    ASSERT_FALSE(e2e::outDir().isEmpty()) << "DRAVELIN_E2E_OUT is not set";
    const QByteArray sheet = "[arch]\r\nzapnuto=1\r\npapir=A4\r\nvlevo=200\r\nnahore=300\r\n"
                             "sirka=1000\r\nvyska=400\r\nroztecx=1000\r\nroztecy=400\r\n"
                             "sloupce=1\r\nradky=1\r\n";
    const struct {
        const char* what;
        QByteArray profile;
        double width;
    } cases[] = {
        {"without a profile", "", 100.0},
        {"with +1 % across", "[profily]\r\ndravelin-pdf=0;100;0\r\n", 101.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(writeFile(dir.filePath("dravelin.ini"), sheet + c.profile));
        // The alignment page prints no list, so its job is named after the default list.
        const int before = e2e::jobIdByTitle("seznam.db");
        const Batch b =
            runBatch({"--settings", dir.path(), "--printer", "dravelin-pdf", "--outline"});
        ASSERT_EQ(b.exitCode, 0) << b.err.toStdString();
        const int job = e2e::jobIdByTitle("seznam.db");
        ASSERT_GT(job, before) << "no job reached the scheduler";
        const QString pdf =
            e2e::waitForPdf(e2e::outDir(), QStringLiteral("seznam.db*-job_%1").arg(job), 30000);
        ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no PDF for job " << job;
        const auto size = outlineSize(pdf);
        ASSERT_TRUE(size) << "no outline of straight sides in " << pdf.toStdString();
        EXPECT_NEAR(size->first, c.width, 0.05);
        EXPECT_NEAR(size->second, 40.0, 0.05);
        if (!qEnvironmentVariableIsSet("DRAVELIN_E2E_KEEP")) {
            QFile::remove(pdf);
        }
    }
}

// The lines of standard error; a refusal is one line, in English.
void expectOneEnglishLine(const Batch& b, const char* what) {
    const QStringList lines = b.err.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 1) << what << ": " << b.err.toStdString();
    for (const QChar c : b.err) {
        if (c.unicode() > 127) {
            ADD_FAILURE() << what << ": not English: " << b.err.toStdString();
            break;
        }
    }
    EXPECT_EQ(b.out, "") << what;
}

class RollRefusal : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(e2e::outDir().isEmpty()) << "DRAVELIN_E2E_OUT is not set";
        ASSERT_TRUE(writeFile(dir.filePath("dravelin.ini"), kRollSettings));
    }
    // A list of two labels named `title`, which names the job too.
    QString listFile(const QString& title) {
        const QStringList codes = eanCodes();
        const QString path = dir.filePath(title);
        EXPECT_TRUE(writeFile(path, QStringLiteral("%1;*%1*;A;;;;\r\n%2;*%2*;B;;;;\r\n")
                                        .arg(codes[0], codes[1])
                                        .toLatin1()));
        return path;
    }
    // No job named `title` reached the scheduler. Both front ends hand a job over before they
    // return, so none can come later.
    static void expectNothingSent(const QString& title, const char* what) {
        EXPECT_EQ(e2e::jobIdByTitle(title), 0) << what;
    }
    QTemporaryDir dir;
};

TEST_F(RollRefusal, ALetterOnlyQueueTakesNoRollAndNoJobIsQueued) {
    const QString title = e2e::uniqueTitle("rolletter");
    const Batch b = runBatch({"--list", listFile(title), "--settings", dir.path(), "--roll",
                              "62x29", "--printer", "dravelin-letter"});
    EXPECT_EQ(b.exitCode, 2) << b.err.toStdString();
    expectOneEnglishLine(b, "dravelin-letter");
    EXPECT_TRUE(b.err.contains("dravelin-letter") && b.err.contains("62 x 29 mm"))
        << b.err.toStdString();
    expectNothingSent(title, "dravelin-letter");
}

TEST_F(RollRefusal, SizesAndResolutionsOutOfRangeAreUsageFaults) {
    const struct {
        QStringList args;
        const char* named; // what the line must name
    } cases[] = {
        {{"--roll", "2x29"}, "--roll"},
        {{"--roll", "62x1001"}, "--roll"},
        {{"--roll", "4.9x29"}, "--roll"},
        {{"--dpi", "99"}, "--dpi"},
        {{"--dpi", "2401"}, "--dpi"},
        {{"--dpi", "0"}, "--dpi"},
        {{"--roll", "62x29", "--dpi", "-203"}, "--dpi"},
    };
    for (const auto& c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        const QString title = e2e::uniqueTitle("rollrange");
        const Batch b = runBatch(QStringList{"--list", listFile(title), "--settings", dir.path(),
                                             "--printer", kThermal} +
                                 c.args);
        EXPECT_EQ(b.exitCode, 2) << what << ": " << b.err.toStdString();
        expectOneEnglishLine(b, what.c_str());
        EXPECT_TRUE(b.err.contains(QString::fromLatin1(c.named)))
            << what << ": " << b.err.toStdString();
        expectNothingSent(title, what.c_str());
    }
    // The limits themselves are taken: the smallest and largest roll (into a PDF file, whose
    // page is the label), the lowest and highest head resolution.
    for (const auto& [width, length] : {std::pair{5, 1000}, std::pair{1000, 5}}) {
        const QString roll = QStringLiteral("%1x%2").arg(width).arg(length);
        const QString pdf = dir.filePath(roll + ".pdf");
        const Batch b = runBatch(
            {"--list", listFile("edge"), "--settings", dir.path(), "--roll", roll, "--pdf", pdf});
        EXPECT_EQ(b.exitCode, 0) << roll.toStdString() << ": " << b.err.toStdString();
        const auto size = e2e::pageSize(pdf, 1);
        ASSERT_TRUE(size) << roll.toStdString();
        EXPECT_NEAR(size->first, width * 10, 2) << roll.toStdString();
        EXPECT_NEAR(size->second, length * 10, 2) << roll.toStdString();
    }
    for (const char* dpi : {"100", "2400"}) {
        const QString title = e2e::uniqueTitle("rolldpi");
        const Batch b = runBatch({"--list", listFile(title), "--settings", dir.path(), "--roll",
                                  "62x29", "--dpi", dpi, "--printer", "dravelin-pdf"});
        EXPECT_EQ(b.exitCode, 0) << dpi << " dpi: " << b.err.toStdString();
        EXPECT_GT(e2e::jobIdByTitle(title), 0) << dpi << " dpi";
    }
}

TEST_F(RollRefusal, AProfileBeyondFivePercentIsRefusedNamingTheFile) {
    const QString ini = dir.filePath("dravelin.ini");
    ASSERT_TRUE(writeFile(ini, kRollSettings + "[profily]\r\ndravelin-pdf=0;501;0\r\n"));
    const QString title = e2e::uniqueTitle("rollprof");
    const Batch b = runBatch(
        {"--list", listFile(title), "--settings", dir.path(), "--printer", "dravelin-pdf"});
    // A fault of a settings file, not of the command line.
    EXPECT_EQ(b.exitCode, 1) << b.err.toStdString();
    expectOneEnglishLine(b, "scale 501");
    EXPECT_TRUE(b.err.contains(QDir::toNativeSeparators(ini))) << b.err.toStdString();
    EXPECT_TRUE(b.err.contains("5.01 %")) << b.err.toStdString();
    expectNothingSent(title, "scale 501");
}

// The window: print setup chose the Letter queue, and the print command of a roll says in Czech
// why nothing was sent, without opening a preview.
TEST_F(RollRefusal, TheWindowSaysInCzechThatTheLetterQueueTakesNoRoll) {
    prompts::clearHistory();
    ProgramDir program;
    ASSERT_TRUE(writeFile(program.file("dravelin.ini"), kRollSettings));
    ASSERT_TRUE(program.writeList(eanCodes()));
    TForm1 form;
    ASSERT_FALSE(form.fatalError());
    labelprint::Ttiskf tiskf(form.store().listView());
    form.setPrintForm(&tiskf);
    const QString title = e2e::uniqueTitle("rollwinlet");
    tiskf.request().target.printer = "dravelin-letter";
    tiskf.request().target.title = title;
    bool previewShown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (tiskf.previewWindow()) {
            previewShown = true;
            tiskf.previewWindow()->close();
        }
    });
    poll.start(5);
    form.tiskbClick();
    EXPECT_FALSE(previewShown);
    ASSERT_EQ(prompts::shownMessages().size(), 1u);
    EXPECT_EQ(prompts::shownMessages()[0].text.toStdString(),
              "Tiskárna dravelin-letter nemá médium 62 × 29 mm a nepřijímá vlastní velikost "
              "papíru. Nic nebylo odesláno.");
    expectNothingSent(title, "window");
}

} // namespace
