/*
 * Shared helpers for the batch tests: running the built batch tool as a child process and
 * collecting its exit code and output, building the worked example's list file and settings, and
 * reading a PDF back through the poppler tools pdftotext and pdfinfo. The process helpers each
 * start their own QProcess and wait on it, so a call blocks until the child ends or its timeout
 * passes. FolderTest::write fills the test's own temporary folder, whose path() the runs can be
 * pointed at.
 */
#include "batchprocess.h"

#include "platform/codepage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace batchtest {

Outcome runBatch(const QStringList& args, const QString& workDir) {
    QProcess p;
    if (!workDir.isEmpty()) {
        p.setWorkingDirectory(workDir);
    }
    p.start(QStringLiteral(DRAVELIN_BATCH_EXE), args);
    Outcome o;
    // Waits up to two minutes; a hung run is killed and reaped, so the test fails with "(did not
    // finish)" and exit code -1 rather than blocking.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        o.err = QStringLiteral("(did not finish)");
        return o;
    }
    // A crash yields -1, the same as the default, so it cannot pass for any exit code a test
    // expects.
    o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    o.err = QString::fromLocal8Bit(p.readAllStandardError());
    return o;
}

QByteArray exampleList(int rows) {
    QString text;
    for (int i = 1; i <= rows; ++i) {
        // Row 1 gives code 700001, name "Žluťoučký1 kůň", price "7,50" and text "řádek1"; row 3
        // gives 700003 and "21,50".
        const QString code = QString::number(700000 + i);
        text += QStringLiteral("%1;*%1*;Žluťoučký%2 kůň;%3,50;řádek%2;;\r\n")
                    .arg(code)
                    .arg(i)
                    .arg(i * 7);
    }
    // Encoded to Windows-1250 only at the end, once the whole text is built.
    return platform::toCp1250(text);
}

QByteArray exampleIni() {
    return "[setup]\r\nvlevo=10\r\nnahore=10\r\nsloupce=3\r\nvyskabunky=37\r\n"
           "kodtop=3\r\nnazevtop=11\r\ncenatop=19\r\ntext1top=27\r\ntext1chb=1\r\n";
}

std::vector<std::vector<Word>> pdfWords(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<std::vector<Word>> pages;
    // A timeout or a failing pdftotext yields no pages, which the callers' page-count assertions
    // catch.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return pages;
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // One pattern matches both a page start and a word, so matches come in document order;
    // captures 1 to 4 are xMin, yMin, xMax, yMax and capture 5 the word's text.
    static const QRegularExpression token(
        QStringLiteral("<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == QLatin1String("<page ")) {
            pages.emplace_back();
        } else if (!pages.empty()) {
            pages.back().push_back({m.captured(5), m.captured(1).toDouble(),
                                    m.captured(2).toDouble(), m.captured(3).toDouble(),
                                    m.captured(4).toDouble()});
        }
    }
    return pages;
}

int pdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return -1;
    }
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = pages.match(QString::fromUtf8(p.readAllStandardOutput()));
    // Also -1 when pdfinfo prints no Pages line.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList entries(const QString& dir) {
    QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Sorted so comparisons do not depend on the order the file system lists entries in.
    names.sort();
    return names;
}

void FolderTest::write(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    // Truncate, so writing a name again replaces its old content instead of leaving a longer tail
    // of it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace batchtest
