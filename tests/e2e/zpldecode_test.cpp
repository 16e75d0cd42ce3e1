// The reader of ZPL printer data, first on graphics built by hand, then on what the real
// thermal queue (dravelin-zpl, made by tools/test-setup.sh) sends to its printer for a PDF
// label: the label's size in dots, where its ink lies and whether dot-aligned bars keep their
// widths.
#include "zpldecode.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Rows of a decoded image as text, '#' for a printed dot: failures show the picture.
std::vector<std::string> picture(const QImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            row += zpl::printed(image, x, y) ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// The rows a graphic must decode to, written as plain hex (uncompressed) rows.
std::vector<std::string> pictureOfHex(const std::vector<QByteArray>& hexRows) {
    std::vector<std::string> rows;
    for (const QByteArray& hex : hexRows) {
        std::string row;
        for (const char c : hex) {
            const int v = QByteArray(1, c).toInt(nullptr, 16);
            for (int bit = 3; bit >= 0; --bit) {
                row += (v >> bit) & 1 ? '#' : '.';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(ZplGraphic, DotsRunMostSignificantBitFirstAndBlackIsPrinted) {
    const QImage image = zpl::decodeGraphic("A5", 1, 1);
    ASSERT_EQ(image.size(), QSize(8, 1));
    EXPECT_EQ(picture(image), std::vector<std::string>{"#.#..#.#"});
}

TEST(ZplGraphic, CompressedRowsDecodeToTheirPlainHex) {
    const struct {
        const char* what;
        QByteArray data;
        int total, perRow;
        std::vector<QByteArray> rows;
    } cases[] = {
        {"plain digits run on into the next row", "F00F0FF0", 4, 2, {"F00F", "0FF0"}},
        {"lower-case digits and line breaks", "ff00\r\nA5a5\n", 4, 2, {"FF00", "A5A5"}},
        {"G-Y count 1 to 19", "GAI0JFH8", 5, 5, {"A000FFFF88"}},
        {"Y counts 19", "YFG0", 10, 10, {QByteArray(19, 'F') + "0"}},
        {"g-z count in twenties", "gFlC", 70, 70, {QByteArray(20, 'F') + QByteArray(120, 'C')}},
        {"z counts 400, counts add up", "zgJ7", 212, 212, {QByteArray(424, '7')}},
        {"',' ends a row with blank dots", "F,", 3, 3, {"F00000"}},
        {"',' alone is a blank row", "FFFFFF,", 6, 3, {"FFFFFF", "000000"}},
        {"'!' ends a row with printed dots", "0!", 3, 3, {"0FFFFF"}},
        {"'!' alone is a full row", ",!", 6, 3, {"000000", "FFFFFF"}},
        {"':' repeats the row before", "K0F:::", 12, 3, {"00000F", "00000F", "00000F", "00000F"}},
        {"':' repeats a row made by ','", "HA,:!", 9, 3, {"AA0000", "AA0000", "FFFFFF"}},
        {"runs, then ',' for the rest", "IFH0,", 4, 4, {"FFF00000"}},
        {"the driver's own row ends",
         "lJF:FlG01F",
         186,
         62,
         {QByteArray(124, 'F'), QByteArray(124, 'F'), "F" + QByteArray(121, '0') + "1F"}},
    };
    for (const auto& c : cases) {
        QImage image;
        try {
            image = zpl::decodeGraphic(c.data, c.total, c.perRow);
        } catch (const zpl::Error& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
            continue;
        }
        EXPECT_EQ(image.size(), QSize(c.perRow * 8, c.total / c.perRow)) << c.what;
        EXPECT_EQ(picture(image), pictureOfHex(c.rows)) << c.what;
    }
}

TEST(ZplGraphic, BrokenDataIsAnErrorNotAPicture) {
    const struct {
        const char* what;
        QByteArray data;
        int total, perRow;
    } cases[] = {
        {"a count before ','", "FFG,", 3, 3},
        {"a count before ':'", "FFFFFFG:", 6, 3},
        {"a count at the end", "FFFFFG", 3, 3},
        {"':' with no row before it", ":", 3, 3},
        {"':' in the middle of a row", "FF:", 6, 3},
        {"a run past the row's end", "FFMF", 3, 3},
        {"a run of 400 in a short row", "zF", 3, 3},
        {"fewer rows than declared", "FFFFFF", 6, 3},
        {"more rows than declared", "FFFFFF,,", 6, 3},
        {"half a row at the end", "FFFFFFFFF", 6, 3},
        {"a byte that is neither digit nor count", "FF.FFF", 3, 3},
        {"a command inside the data", "FF^FFF", 3, 3},
        {"a total that is no whole number of rows", "FFFFFFFFFF", 5, 3},
        {"no bytes", "", 0, 3},
        {"rows of no bytes", ",", 3, 0},
        {"negative sizes", ",", -3, -3},
        {"a row far too wide", ",", 8000, 8000},
        {"a graphic far too big", ",", 1 << 30, 4},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(zpl::decodeGraphic(c.data, c.total, c.perRow), zpl::Error) << c.what;
    }
}

// What the label driver sends for one page: the page downloaded as a graphic before the
// format, recalled at 0,0, then deleted again in a format of its own.
const QByteArray driverJob = "~SD15\n"
                             "~DGR:CUPS.GRF,6,2,\nFFFF,:\n"
                             "^XA\n^POI\n^PW14\n^LH0,0\n^MNY\n^PQ3, 0, 0, N\n"
                             "^FO0,0^XGR:CUPS.GRF,1,1^FS\n^XZ\n"
                             "^XA\n^IDR:CUPS.GRF^FS\n^XZ\n";

TEST(ZplJob, TheDriversFormatIsOneLabelCutToItsPrintWidth) {
    const auto labels = zpl::decode(driverJob);
    ASSERT_EQ(labels.size(), 1u) << "the format that only deletes the graphic is no label";
    const zpl::Label& l = labels[0];
    EXPECT_EQ(l.printWidth, 14);
    EXPECT_EQ(l.labelLength, -1);
    EXPECT_EQ(l.quantity, 3);
    EXPECT_TRUE(l.inverted);
    EXPECT_EQ(picture(l.image),
              (std::vector<std::string>{"##############", "..............", ".............."}));
}

TEST(ZplJob, FieldsStandAtHomePlusOriginMagnifiedInsideTheLabel) {
    // One dot, recalled at ^LH2,1 + ^FO3,1 twice as wide and three times as tall; again
    // without ^FO after ^FS, so at the label home; and an inline ^GFA graphic at 8,6 that ^PW
    // and ^LL cut after two dots and a row.
    const QByteArray job = "~DGDOT,1,1,80\n"
                           "^XA^PW10^LL7^LH2,1^FO3,1^XGR:DOT.GRF,2,3^FS"
                           "^XGDOT^FS^FO6,5^GFA,2,2,1,C0F0^FS^XZ";
    const auto labels = zpl::decode(job);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].printWidth, 10);
    EXPECT_EQ(labels[0].labelLength, 7);
    EXPECT_FALSE(labels[0].inverted);
    EXPECT_EQ(picture(labels[0].image), (std::vector<std::string>{
                                            "..........",
                                            "..#.......",
                                            ".....##...",
                                            ".....##...",
                                            ".....##...",
                                            "..........",
                                            "........##",
                                        }));
}

TEST(ZplJob, EveryFormatWithAGraphicIsALabelInOrder) {
    // Without ^PW and ^LL a label is as big as its graphic reaches.
    const QByteArray job = "~DGA,1,1,80~DGB,2,1,FF:"
                           "^XA^FO1,0^XGA^FS^XZ^XA^XGB,1,2^FS^XZ^XA^XZ^XA^FO0,1^XGA^FS^XZ";
    const auto labels = zpl::decode(job);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(picture(labels[0].image), std::vector<std::string>{".#......."});
    EXPECT_EQ(picture(labels[1].image), std::vector<std::string>(4, "########"));
    EXPECT_EQ(picture(labels[2].image), (std::vector<std::string>{"........", "#......."}));
}

TEST(ZplJob, BrokenOrUndrawableDataIsAnError) {
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"a graphic recalled before its download", "^XA^XGR:CUPS.GRF^FS^XZ"},
        {"a graphic recalled after ^ID deleted it", "~DGG,1,1,F0^XA^IDR:G.GRF^XZ^XA^XGG^FS^XZ"},
        {"^ID with a wildcard deletes too", "~DGG,1,1,F0^XA^IDR:*.GRF^XZ^XA^XGG^FS^XZ"},
        {"^XZ without ^XA", "^XZ"},
        {"^XA inside a format", "^XA^XA^XZ"},
        {"a format never ended", "~DGG,1,1,F0^XA^XGG^FS"},
        {"^XG outside a format", "~DGG,1,1,F0^XGG"},
        {"text the printer would draw", "^XA^FO10,10^A0N,30^FDMleko^FS^XZ"},
        {"a barcode the printer would draw", "^XA^FO10,10^BCN,50^FD123^FS^XZ"},
        {"a box", "^XA^FO0,0^GB10,10,2^FS^XZ"},
        {"a binary ^GF", "^XA^GFB,1,1,1,x^FS^XZ"},
        {"broken data in a ~DG", "~DGG,2,1,F:"},
        {"a ~DG without its sizes", "~DGG,12"},
        {"a magnification of 11", "~DGG,1,1,F0^XA^XGG,11,1^FS^XZ"},
        {"a print width that is no number", "~DGG,1,1,F0^XA^PWwide^XGG^FS^XZ"},
        {"a label far too wide", "~DGG,1,1,F0^XA^PW99999^XGG^FS^XZ"},
        {"a field far outside any label", "~DGG,1,1,F0^XA^FO31999,31999^XGG^FS^XZ"},
        {"bytes between commands", "^XA junk ^XZ"},
        {"a command cut short", "^XA^XZ^X"},
        {"a change of the command prefix", "^CC+"},
        {"an orientation ^PO does not have", "^XA^POR^XZ"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(zpl::decode(c.data), zpl::Error) << c.what;
    }
    EXPECT_TRUE(zpl::decode("").empty());
}

TEST(ZplJob, CutOrGarbledDataNeverCrashesTheReader) {
    // Every cut of a real-looking job, and every byte of it replaced by one that matters to
    // the reader: each either decodes or is a zpl::Error, never anything else.
    const QByteArray job =
        "~DGR:G.GRF,48,12,gFIA0\nJF,:\n!\n^XA^PW12^LL4^FO1,1^XGR:G.GRF,2,1^FS^XZ";
    const QByteArray specials = "^~,:!0Fgz9\n";
    std::vector<QByteArray> variants;
    for (qsizetype n = 0; n < job.size(); ++n) {
        variants.push_back(job.left(n));
        for (const char s : specials) {
            QByteArray v = job;
            v[n] = s;
            variants.push_back(v);
        }
    }
    int decoded = 0;
    for (const QByteArray& v : variants) {
        try {
            decoded += zpl::decode(v).empty() ? 0 : 1;
        } catch (const zpl::Error&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << v.toStdString() << ": " << e.what();
        }
    }
    EXPECT_GT(decoded, 0) << "the job itself must decode";
    EXPECT_EQ(zpl::decode(job).size(), 1u);
}

TEST(ZplRuns, RunsAlternateFromTheFirstToTheLastPrintedDot) {
    const struct {
        const char* row;
        int from, to;
        std::vector<int> runs;
    } cases[] = {
        {"..##.###..#..", 0, -1, {2, 1, 3, 2, 1}},
        {"#############", 0, -1, {13}},
        {".............", 0, -1, {}},
        {"#...........#", 0, -1, {1, 11, 1}},
        {"##..##..##..#", 3, 11, {2, 2, 2}},
        {"##..##..##..#", 3, 5, {1}},
        {"##..##..##..#", 11, 99, {1}},
        {"##..##..##..#", 2, 4, {}},
    };
    for (const auto& c : cases) {
        const QByteArray row(c.row);
        QImage image(int(row.size()), 2, QImage::Format_Grayscale8);
        image.fill(255);
        for (int x = 0; x < row.size(); ++x) {
            if (row[x] == '#') {
                image.scanLine(1)[x] = 0;
            }
        }
        EXPECT_EQ(zpl::runs(image, 1, c.from, c.to), c.runs) << c.row << " " << c.from;
        EXPECT_TRUE(zpl::runs(image, 0).empty());
    }
    QImage one(4, 1, QImage::Format_Grayscale8);
    one.fill(0);
    EXPECT_THROW(zpl::runs(one, 1), std::out_of_range);
}

// The thermal queue: a label PDF goes through CUPS and the label driver, and the backend
// keeps what the printer would get.
constexpr const char* kQueue = "dravelin-zpl";
constexpr double kWidthMm = 62;
constexpr double kHeightMm = 29;

// A PDF of 62 x 29 mm pages, each with black rectangles given in dots of a printer at `dpi`
// from the page's top-left corner. Written by hand because its page must be 62 x 29 mm to the
// last digit: QPdfWriter rounds a page to whole points (176 x 82), and the queue then scales
// it onto the label, which moves every edge off the printer's dots.
bool writeLabelPdf(const QString& path, int dpi, const std::vector<std::vector<QRect>>& pages) {
    const double pt = 72.0 / dpi;
    const double width = kWidthMm * 72 / 25.4;
    const double height = kHeightMm * 72 / 25.4;
    const auto num = [](double v) { return QByteArray::number(v, 'f', 6); };
    std::vector<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", {}};
    QByteArray kids;
    for (const std::vector<QRect>& rects : pages) {
        QByteArray content = "0 g\n";
        for (const QRect& r : rects) {
            content += num(r.x() * pt) + ' ' + num(height - (r.y() + r.height()) * pt) + ' ' +
                       num(r.width() * pt) + ' ' + num(r.height() * pt) + " re f\n";
        }
        const int page = int(objects.size()) + 1;
        kids += QByteArray::number(page) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(width) + ' ' +
                          num(height) + "] /Contents " + QByteArray::number(page + 1) + " 0 R >>");
        objects.push_back("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" +
                          content + "endstream");
    }
    objects[1] =
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    QByteArray pdf = "%PDF-1.4\n";
    QByteArray xref =
        "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t i = 0; i < objects.size(); ++i) {
        xref += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xrefAt = pdf.size();
    pdf += xref + "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.flush();
}

class ZplQueue : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        out = qEnvironmentVariable("DRAVELIN_ZPL_OUT");
        ASSERT_FALSE(out.isEmpty()) << "DRAVELIN_ZPL_OUT is not set";
        ASSERT_TRUE(QDir(out).exists()) << out.toStdString() << " is missing";
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, kQueue, nullptr);
        ASSERT_NE(dest, nullptr) << "no queue " << kQueue
                                 << ": tools/test-setup.sh must have made it";
        cupsFreeDests(1, dest);
        ASSERT_TRUE(dir.isValid());
    }
    // DRAVELIN_E2E_KEEP=1 leaves the printer data for a look at it.
    void TearDown() override {
        if (!qEnvironmentVariableIsSet("DRAVELIN_E2E_KEEP")) {
            for (const QString& f : produced) {
                QFile::remove(f);
            }
        }
    }

    // Prints a PDF of `pages` on the thermal queue at `dpi` as 62 x 29 mm labels and returns
    // what the printer got; empty with a failure when the job made nothing within 60 s.
    QByteArray print(int dpi, const std::vector<std::vector<QRect>>& pages) {
        const QString pdf = dir.filePath(QStringLiteral("label-%1.pdf").arg(++jobs));
        if (!writeLabelPdf(pdf, dpi, pages)) {
            ADD_FAILURE() << "could not write " << pdf.toStdString();
            return {};
        }
        const QByteArray resolution = QByteArray::number(dpi) + "dpi";
        cups_option_t* options = nullptr;
        int n = cupsAddOption("PageSize", "Custom.62x29mm", 0, &options);
        n = cupsAddOption("Resolution", resolution.constData(), n, &options);
        const int job =
            cupsPrintFile2(CUPS_HTTP_DEFAULT, kQueue, QFile::encodeName(pdf).constData(),
                           "dravelin zpl", n, options);
        cupsFreeOptions(n, options);
        if (job <= 0) {
            ADD_FAILURE() << "CUPS refused the job: " << cupsLastErrorString();
            return {};
        }
        // The backend renames a finished file into place: once the name is there, it is whole.
        const QString path = QDir(out).filePath(QStringLiteral("job-%1.zpl").arg(job));
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(path) && timer.elapsed() < 60000) {
            QThread::msleep(50);
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "job " << job << " left no " << path.toStdString();
            return {};
        }
        produced << path;
        return file.readAll();
    }

    QString out;
    QTemporaryDir dir;
    QStringList produced;
    int jobs = 0;
};

TEST_P(ZplQueue, ALabelPageBecomesOneLabelOfItsSizeInDots) {
    const int dpi = GetParam();
    const auto dots = [dpi](double mm) { return int(std::lround(mm * dpi / 25.4)); };
    // A block in the top-left corner shows the label is neither turned nor mirrored; bars
    // on whole dots, 2-4-6-2 wide with gaps of 2-4-2, show whether widths survive.
    const QRect block(dots(4), dots(3), dots(10), dots(6));
    const int barsX = dots(30);
    const int barsY = dots(15);
    std::vector<QRect> rects = {block};
    for (int x = barsX; const auto& [bar, gap] : {std::pair{2, 2}, {4, 4}, {6, 2}, {2, 0}}) {
        rects.push_back(QRect(x, barsY, bar, dots(8)));
        x += bar + gap;
    }
    const QByteArray data = print(dpi, {rects});
    ASSERT_FALSE(data.isEmpty());
    std::vector<zpl::Label> labels;
    ASSERT_NO_THROW(labels = zpl::decode(data));
    ASSERT_EQ(labels.size(), 1u);
    const zpl::Label& label = labels[0];

    EXPECT_NEAR(label.image.width(), kWidthMm * dpi / 25.4, 1);
    EXPECT_NEAR(label.image.height(), kHeightMm * dpi / 25.4, 1);
    EXPECT_EQ(label.printWidth, label.image.width());
    EXPECT_EQ(label.quantity, 1);

    const int midY = block.center().y();
    EXPECT_EQ(zpl::runs(label.image, midY, 0, barsX - 10), std::vector<int>{block.width()});
    EXPECT_TRUE(zpl::printed(label.image, block.left(), midY));
    EXPECT_FALSE(zpl::printed(label.image, block.left() - 1, midY));
    int top = 0;
    while (top < label.image.height() && !zpl::printed(label.image, block.center().x(), top)) {
        ++top;
    }
    EXPECT_NEAR(top, block.top(), 1);
    // Where the block would be if the label came out turned round.
    EXPECT_FALSE(zpl::printed(label.image, label.image.width() - block.center().x(),
                              label.image.height() - midY));

    const int barRow = barsY + dots(4);
    EXPECT_EQ(zpl::runs(label.image, barRow, barsX - 10, barsX + 40),
              (std::vector<int>{2, 2, 4, 4, 6, 2, 2}));
    EXPECT_TRUE(zpl::printed(label.image, barsX, barRow));
}

TEST_P(ZplQueue, EveryPageIsOneLabelInOrder) {
    // Page n carries n bars of 4 dots, 4 apart.
    std::vector<std::vector<QRect>> pages(3);
    for (int page = 0; page < 3; ++page) {
        for (int i = 0; i <= page; ++i) {
            pages[page].push_back(QRect(40 + 8 * i, 40, 4, 80));
        }
    }
    const QByteArray data = print(GetParam(), pages);
    ASSERT_FALSE(data.isEmpty());
    std::vector<zpl::Label> labels;
    ASSERT_NO_THROW(labels = zpl::decode(data));
    ASSERT_EQ(labels.size(), 3u);
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(zpl::runs(labels[page - 1].image, 80), std::vector<int>(2 * page - 1, 4))
            << "page " << page;
    }
}

INSTANTIATE_TEST_SUITE_P(Zpl, ZplQueue, ::testing::Values(203, 300),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

} // namespace
