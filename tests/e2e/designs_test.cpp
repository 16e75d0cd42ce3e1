// The ready designs beside the program, printed with the sample price list on the real cups-pdf
// queue as a shop's first day would: no label has a problem, and every EAN-13 reads back.
#include "pdfprobe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The designs and the sample price list sit in a "vzory" folder beside the batch program, whose
// path comes from the DRAVELIN_BATCH_EXE macro.
QString designDir() {
    return QFileInfo(QStringLiteral(DRAVELIN_BATCH_EXE)).absolutePath() + QStringLiteral("/vzory");
}

// The codes of the sample price list, from its first column.
QSet<QString> sampleCodes() {
    QFile f(designDir() + QStringLiteral("/ukazkovy-cenik.csv"));
    QSet<QString> codes;
    // An unreadable list gives an empty set, which then fails the test's check for 16 codes
    // instead of stopping here.
    if (!f.open(QIODevice::ReadOnly)) {
        return codes;
    }
    // Rows end in CRLF, so splitting leaves the header at index 0, which is skipped, and an empty
    // last entry after the final CRLF, which the isEmpty check drops; section(';', 0, 0) keeps the
    // text before the first semicolon, so "a;b;c" gives "a".
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].isEmpty()) {
            codes.insert(lines[i].section(';', 0, 0));
        }
    }
    return codes;
}

TEST(ReadyDesigns, EachPrintsTheSamplePriceListCleanAndEveryCodeReads) {
    // The cups-pdf output folder comes from DRAVELIN_E2E_OUT; without it no printed PDF can be
    // found.
    ASSERT_FALSE(e2e::outDir().isEmpty()) << "DRAVELIN_E2E_OUT is not set";
    const QSet<QString> codes = sampleCodes();
    // Sixteen distinct codes are expected; a repeated code would shrink the set and fail here.
    ASSERT_EQ(codes.size(), 16);
    // The flag says whether the design prints barcodes; the address design prints none.
    const std::pair<const char*, bool> designs[] = {{"cenovka-3651.nas", true},
                                                    {"regalovy-stitek-70x37.nas", true},
                                                    {"mala-cenovka-38x21.nas", true},
                                                    {"adresa-70x37.nas", false}};
    for (const auto& [design, barcodes] : designs) {
        SCOPED_TRACE(design);
        QTemporaryDir dir;
        // The job is named after the price list.
        const QString title = e2e::uniqueTitle("vzor");
        // The copy of the list takes the unique title as its file name, and waitForPdf later finds
        // the queue's PDF by that same title.
        ASSERT_TRUE(
            QFile::copy(designDir() + QStringLiteral("/ukazkovy-cenik.csv"), dir.filePath(title)));
        QProcess batch;
        batch.start(DRAVELIN_BATCH_EXE,
                    {"--import", dir.filePath(title), "--map", "kod=EAN", "--map", "nazev=Název",
                     "--price", "cena=Cena", "--unit-price", "text1=Cena,Množství,Jednotka",
                     "--snapshot", designDir() + '/' + QString::fromLatin1(design), "--printer",
                     "dravelin-pdf", "--check-fit", "--quiet"});
        // A run that takes longer than two minutes fails this design.
        ASSERT_TRUE(batch.waitForFinished(120000));
        // On a nonzero exit, both of the program's output streams are shown with the failure.
        EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString()
                                       << batch.readAllStandardOutput().toStdString();
        const QString pdf = e2e::waitForPdf(e2e::outDir(), title, 60000);
        ASSERT_FALSE(pdf.isEmpty());
        // All sixteen labels must fit on a single page.
        EXPECT_EQ(e2e::pageCount(pdf), 1);
        const QStringList read = e2e::barcodes(pdf, 1);
        if (barcodes) {
            // Comparing sets shows that every code was read and no other code was; the size check
            // also catches a code read twice.
            EXPECT_EQ(QSet<QString>(read.begin(), read.end()), codes);
            EXPECT_EQ(read.size(), codes.size());
        } else {
            // Without barcodes, the page must still carry text, so a blank page does not pass.
            EXPECT_TRUE(read.isEmpty());
            EXPECT_FALSE(e2e::words(pdf, 1).empty());
        }
    }
}

} // namespace
