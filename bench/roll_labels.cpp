// dravelin-batch printing roll labels, one 62 x 29 mm label per page with kods as an EAN-13 and a
// name: 1,000 and 10,000 of them into a PDF (memory should stay flat between the two), the same
// 10,000 labels on a 3651 sheet (40 to a page) beside them, and 10,000 onto the thermal queue
// dravelin-zpl, timed until its backend has written the whole printer data (tools/test-setup.sh
// makes the queue). The tool runs as a child process, so each run reports its own peak memory.
#include "childrun.h"
#include "platform/codepage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}

// `rows` labels with a different valid EAN-13 each ("859" and nine digits; the encoder adds the
// check digit).
QString listFile(long long rows) {
    const QString path = workDir().filePath(QStringLiteral("list%1.csv").arg(rows));
    if (QFile::exists(path)) {
        return path;
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QString text;
    for (long long i = 0; i < rows; ++i) {
        const QString code = QStringLiteral("859%1").arg(100000000 + i);
        text += code + QLatin1Char(';') + code +
                QStringLiteral(";Rohlík tukový %1;%2,50 Kč;;;\r\n").arg(i % 97).arg(i % 40);
    }
    file.write(platform::toCp1250(text));
    return path;
}

// The name at the top, the code's bars under it: they do not meet on a 62 x 29 mm label.
QString settingsFolder() {
    const QString dir = workDir().filePath(QStringLiteral("settings"));
    QDir().mkpath(dir);
    QFile ini(dir + QStringLiteral("/dravelin.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[setup]\r\nkodchb=0\r\ncenachb=0\r\nnazevtop=1\r\nkodstop=6\r\n");
    return dir;
}

QStringList argsFor(long long rows, const QStringList& stock, const QStringList& output) {
    return QStringList{"--quiet",        "--list",    listFile(rows),          "--settings",
                       settingsFolder(), "--barcode", "kods=ean13,x=0.33,h=15"} +
           stock + output;
}

void report(benchmark::State& state, long long rows, const bench::ChildRun& run, double seconds) {
    state.SetIterationTime(seconds);
    state.counters["labels_per_s"] = double(rows) / seconds;
    state.counters["peak_rss_MB"] = run.peakMb;
}

void toPdf(benchmark::State& state, const QStringList& stock) {
    const long long rows = state.range(0);
    const QString pdf = workDir().filePath(QStringLiteral("labels.pdf"));
    for (auto _ : state) {
        const bench::ChildRun run =
            bench::runChild(DRAVELIN_BATCH_EXE, argsFor(rows, stock, {"--pdf", pdf}));
        if (!run.ok) {
            state.SkipWithError("dravelin-batch failed");
            return;
        }
        report(state, rows, run, run.wallSeconds);
    }
    state.counters["pdf_MB"] = double(QFile(pdf).size()) / 1e6;
}

void BM_RollToPdf(benchmark::State& state) {
    toPdf(state, {"--roll", "62x29"});
}

void BM_Sheet3651ToPdf(benchmark::State& state) {
    toPdf(state, {"--sheet", "3651"});
}

// Until the thermal queue's backend has renamed the job's printer data into place.
void BM_RollToThermalQueue(benchmark::State& state) {
    const long long rows = state.range(0);
    const QDir spool(qEnvironmentVariable("DRAVELIN_ZPL_OUT", "/var/spool/dravelin-zpl"));
    if (!spool.exists()) {
        state.SkipWithError("no thermal queue: run tools/test-setup.sh BUILD_DIR as root");
        return;
    }
    for (auto _ : state) {
        const QStringList before = spool.entryList({"job-*.zpl"}, QDir::Files);
        QElapsedTimer clock;
        clock.start();
        const bench::ChildRun run = bench::runChild(
            DRAVELIN_BATCH_EXE, argsFor(rows, {"--roll", "62x29"}, {"--printer", "dravelin-zpl"}));
        if (!run.ok) {
            state.SkipWithError("dravelin-batch failed");
            return;
        }
        QString job;
        while (job.isEmpty() && clock.elapsed() < 15 * 60 * 1000) {
            for (const QString& f : spool.entryList({"job-*.zpl"}, QDir::Files)) {
                if (!before.contains(f)) {
                    job = f;
                }
            }
            QThread::msleep(50);
        }
        if (job.isEmpty()) {
            state.SkipWithError("the queue wrote no printer data within 15 minutes");
            return;
        }
        report(state, rows, run, clock.elapsed() / 1000.0);
        state.counters["tool_s"] = run.wallSeconds;
        state.counters["zpl_MB"] = double(QFile(spool.filePath(job)).size()) / 1e6;
        QFile::remove(spool.filePath(job));
    }
}

} // namespace

BENCHMARK(BM_RollToPdf)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_Sheet3651ToPdf)->Arg(10000)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_RollToThermalQueue)
    ->Arg(10000)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
