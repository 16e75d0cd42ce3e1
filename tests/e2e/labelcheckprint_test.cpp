// A shop's first price labels on Zweckform 3651, printed by dravelin-batch on the cups-pdf queue:
// names wrapped in two lines, the price and the unit price below them, an EAN-13 at the bottom,
// no frame. The labels --check-fit reports are exactly those where the queue's PDF shows two
// lines on each other or ink past the label's edge, judged from the words pdftotext finds and
// the symbol's bars in a raster of the page.
#include "pdfprobe.h"
#include "platform/codepage.h"

#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QStringList kNames = {
    QStringLiteral("Mléko"),
    QStringLiteral("Jogurt bílý smetanový s příchutí lesního ovoce 150 g"),
    QStringLiteral("Chléb"),
    QStringLiteral("Máslo čerstvé z horských pastvin, chlazené, balení 250 g"),
    QStringLiteral("Rohlík"),
    QStringLiteral("Sýr eidam plátky 30 % tuku"),
    QStringLiteral("Čokoláda hořká 70 % kakaa s kousky pražených lískových oříšků 100 g"),
    QStringLiteral("Superkalifragilistikexpialidociousnízkotučnýjogurtovýnápojsjahodami"),
    QStringLiteral("Voda neperlivá 1,5 l"),
    QStringLiteral("Káva zrnková 250 g"),
};

// 3651: 4 x 10 labels of 52.5 x 29.7 mm from the paper's corner, filled down the first column;
// the ten labels fill it, so nothing lies right of them.
QRectF labelRect(int n) {
    return QRectF(0, 297 * n, 525, 297);
}

// EAN-13: X 0.33 mm, 11 modules of quiet zone left of the bars and 7 right of them.
constexpr double kModule = 3.3;

struct Printed {
    int exitCode = -1;
    QString out;
    QString pdf;
};

Printed printOnQueue(const QTemporaryDir& dir) {
    const QString title = e2e::uniqueTitle("check");
    QString text;
    for (int i = 0; i < kNames.size(); ++i) {
        const QString code =
            QStringLiteral("85900000%1").arg(1000 + 37 * i, 4, 10, QLatin1Char('0'));
        text += QStringLiteral("%1;*%1*;%2;%3,90 Kč;%4,80 Kč/kg;;\r\n")
                    .arg(code, kNames[i])
                    .arg(i + 19)
                    .arg(i + 29);
    }
    QFile list(dir.filePath(title));
    if (!list.open(QIODevice::WriteOnly)) {
        return {};
    }
    list.write(platform::toCp1250(text));
    list.close();
    QProcess batch;
    batch.start(DRAVELIN_BATCH_EXE, {"--list", dir.filePath(title), "--settings", dir.path(),
                                     "--sheet", "3651", "--barcode", "kods=ean13,h=10", "--fit",
                                     "nazev=wrap,lines=2", "--printer", "default", "--check-fit"});
    if (!batch.waitForFinished(120000)) {
        return {};
    }
    Printed p;
    p.exitCode = batch.exitCode();
    p.out = QString::fromLocal8Bit(batch.readAllStandardOutput());
    p.pdf = e2e::waitForPdf(e2e::outDir(), title, 60000);
    return p;
}

QRectF boxOf(const e2e::Word& w) {
    return QRectF(QPointF(w.xMin, w.yMin), QPointF(w.xMax, w.yMax));
}

// Overlap by more than rounding: boxes that touch or meet within 0.05 mm do not count.
bool overlap(const QRectF& a, const QRectF& b) {
    return a.adjusted(0.5, 0.5, -0.5, -0.5).intersects(b.adjusted(0.5, 0.5, -0.5, -0.5));
}

// What the PDF shows of label n (from 0): its text lines (words side by side with one top), and
// its symbol's box with the quiet zones, found from the bars in the raster and the digits below.
struct Seen {
    std::vector<QRectF> lines;
    QRectF symbol;
};

Seen seenOn(int n, const std::vector<e2e::Word>& words, const e2e::Raster& raster) {
    const QRectF label = labelRect(n);
    std::vector<e2e::Word> mine;
    for (const e2e::Word& w : words) {
        if (label.contains(boxOf(w).center())) {
            mine.push_back(w);
        }
    }
    Seen seen;
    // The digits are the lowest words; the bars stand right above them.
    double digitsTop = 0;
    for (const e2e::Word& w : mine) {
        digitsTop = std::max(digitsTop, w.yMin);
    }
    const double barY = digitsTop - 20;
    double left = -1;
    double right = -1;
    for (double x = 0; x < label.right() + 100; x += raster.pixel()) {
        if (raster.inked(x, barY)) {
            left = left < 0 ? x : left;
            right = x + raster.pixel();
        }
    }
    double barsTop = barY;
    while (barsTop > label.top() - 100 && raster.inked(left + raster.pixel() / 2, barsTop)) {
        barsTop -= raster.pixel();
    }
    QRectF digits;
    for (const e2e::Word& w : mine) {
        if (w.yMin >= barsTop) {
            digits |= boxOf(w);
        } else {
            const auto same =
                std::find_if(seen.lines.begin(), seen.lines.end(),
                             [&](const QRectF& l) { return std::abs(l.top() - w.yMin) < 2; });
            if (same == seen.lines.end()) {
                seen.lines.push_back(boxOf(w));
            } else {
                *same |= boxOf(w);
            }
        }
    }
    if (left >= 0) {
        seen.symbol =
            QRectF(QPointF(left - 11 * kModule, barsTop), QPointF(right + 7 * kModule, barY))
                .united(digits);
    }
    return seen;
}

bool printedWrong(int n, const Seen& seen) {
    const QRectF label = labelRect(n).adjusted(-0.5, -0.5, 0.5, 0.5);
    std::vector<QRectF> all = seen.lines;
    all.push_back(seen.symbol);
    for (size_t i = 0; i < all.size(); ++i) {
        if (!label.contains(all[i])) {
            return true;
        }
        for (size_t j = i + 1; j < all.size(); ++j) {
            if (overlap(all[i], all[j])) {
                return true;
            }
        }
    }
    return false;
}

TEST(LabelCheckPrinting, FlaggedLabelsAreThoseThePdfShowsPrintedOverEachOtherOrPastTheEdge) {
    ASSERT_FALSE(e2e::outDir().isEmpty()) << "DRAVELIN_E2E_OUT is not set";
    ASSERT_EQ(QPrinterInfo::defaultPrinterName(), "dravelin-pdf");
    QTemporaryDir dir;
    QFile ini(dir.filePath("dravelin.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The name at 1 mm, the price at 5 mm, right below the name's first line, the unit price
    // at 9 mm and the code at 13 mm; white frames.
    ini.write("[setup]\r\nbordercolor=16777215\r\nkodstop=13\r\nkodchb=0\r\nnazevtop=1\r\n"
              "cenatop=5\r\ntext1top=9\r\ntext1chb=1\r\n");
    ini.close();

    const Printed p = printOnQueue(dir);
    ASSERT_EQ(p.exitCode, 3) << p.out.toStdString();
    ASSERT_FALSE(p.pdf.isEmpty());
    const std::vector<e2e::Word> words = e2e::words(p.pdf, 1);
    ASSERT_GT(words.size(), 60u);
    const e2e::Raster raster(p.pdf, 1, 600);
    ASSERT_FALSE(raster.isNull());

    QSet<int> wrong;
    for (int n = 0; n < kNames.size(); ++n) {
        const Seen seen = seenOn(n, words, raster);
        // Every label carries its lines and its symbol.
        EXPECT_GE(seen.lines.size(), 3u) << n + 1;
        EXPECT_GT(seen.symbol.width(), 370) << n + 1;
        if (printedWrong(n, seen)) {
            wrong.insert(n + 1);
        }
    }
    QSet<int> reported;
    for (const QString& line : p.out.split('\n', Qt::SkipEmptyParts)) {
        reported.insert(line.section(' ', 1, 1).section(':', 0, 0).toInt());
    }
    EXPECT_EQ(reported, wrong) << p.out.toStdString();
    // The names of two lines lie on the price; the word without spaces runs past both edges.
    EXPECT_EQ(wrong, (QSet<int>{2, 4, 7, 8}));
    EXPECT_EQ(p.out, "row 2: text-over-line: nazev, cena\n"
                     "row 4: text-over-line: nazev, cena\n"
                     "row 7: text-over-line: nazev, cena\n"
                     "row 8: overflow: nazev\n");
}

} // namespace
