// Hands a finished print file to the CUPS scheduler as one job, with the options the printer
// surface chose: paper, copies, one-sided, orientation.
#pragma once

#include <QString>

namespace labelprint {

struct CupsJob {
    QString printer; // queue name, an instance suffix ("/name") is dropped
    QString file;
    QString title;
    QString media; // paper key, such as "A4"
    int copies = 1;
    bool landscape = false;
};

// The job number, or 0 with `error` filled when the scheduler refused the job.
int submitCupsJob(const CupsJob& job, QString& error);

// The resolution the queue prints at by default, in dots per inch across: its Resolution option
// as the user's or the system's printer options set it, else its driver's default. 0 when the
// queue says none (or is unknown).
int queueResolution(const QString& printer);
// "203dpi", "300x300dpi", "600x300dpi": the first figure; 0 for anything else.
int resolutionFromText(const QString& text);

} // namespace labelprint
