/*
 * Sends a prepared file to a CUPS queue as a print job and finds the resolution a queue prints at.
 * submitCupsJob builds an option list from the job, prints the file to the queue and frees the
 * options. queueResolution reads the destination's own options first and falls back to the PPD's
 * default choice; both go through resolutionFromText.
 */
#include "labelprint/cupsjob.h"

#include <QRegularExpression>
#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

namespace labelprint {

int submitCupsJob(const CupsJob& job, QString& error) {
    cups_option_t* options = nullptr;
    int count = 0;
    if (!job.media.isEmpty()) {
        count = cupsAddOption("media", job.media.toUtf8().constData(), count, &options);
        // A driver's queue takes a custom size exactly only as its PageSize; through media the
        // size is rounded again and the page comes out a few dots short.
        if (job.media.startsWith(QLatin1String("Custom."))) {
            count = cupsAddOption("PageSize", job.media.toUtf8().constData(), count, &options);
        }
    }
    if (job.copies > 1) {
        count =
            cupsAddOption("copies", QByteArray::number(job.copies).constData(), count, &options);
    }
    // Each job is one-sided, whatever the queue's default.
    count = cupsAddOption("sides", "one-sided", count, &options);
    if (job.landscape) {
        count = cupsAddOption("landscape", "", count, &options);
    }
    // Only the text before the first '/' names the queue, so "label/inst" prints to "label".
    const QByteArray queue = job.printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const int id = cupsPrintFile(queue.constData(), job.file.toLocal8Bit().constData(),
                                 job.title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    // cupsPrintFile gives 0 on failure and the job id otherwise; the caller gets that id back
    // either way.
    if (id == 0) {
        error = QString::fromUtf8(cupsLastErrorString());
    }
    return id;
}

int resolutionFromText(const QString& text) {
    // Takes "300dpi" or " 300x600dpi " and gives the first number, 300; any other text, such as
    // "300dpc", gives 0.
    static const QRegularExpression dpi(QStringLiteral("^\\s*(\\d{1,5})(?:x\\d{1,5})?dpi\\s*$"));
    const auto m = dpi.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

int queueResolution(const QString& printer) {
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    int dpi = 0;
    if (cups_dest_t* dest = cupsGetDest(queue.constData(), nullptr, count, dests)) {
        // printer-resolution is read only when Resolution is absent or gave no number.
        for (const char* name : {"Resolution", "printer-resolution"}) {
            if (dpi == 0) {
                if (const char* value = cupsGetOption(name, dest->num_options, dest->options)) {
                    dpi = resolutionFromText(QString::fromUtf8(value));
                }
            }
        }
    }
    cupsFreeDests(count, dests);
    if (dpi != 0) {
        return dpi;
    }
    // The driver's default; the PPD interface is the one that still tells it for a queue with a
    // driver of its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (const char* file = cupsGetPPD(queue.constData())) {
        if (ppd_file_t* ppd = ppdOpenFile(file)) {
            ppdMarkDefaults(ppd);
            if (ppd_choice_t* choice = ppdFindMarkedChoice(ppd, "Resolution")) {
                dpi = resolutionFromText(QString::fromUtf8(choice->choice));
            }
            ppdClose(ppd);
        }
        ::unlink(file);
    }
#pragma GCC diagnostic pop
    return dpi;
}

} // namespace labelprint
