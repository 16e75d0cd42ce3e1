// What a layout run ends with: how it ended, what it laid out and the labels with a problem.
#pragma once

#include "labelprint/flaggedlabel.h"
#include "labelprint/labelproblem.h"

#include <vector>

namespace labelprint {

enum class RunStatus {
    Finished, // the last page was finished and the document ended (also after a cancel flag)
    Aborted,  // the cancelled mark was set: the document was aborted
    Refused,  // the report was already in a layout run
    NoOutput, // the surface could not begin a document (no printer, output not writable)
};

struct RunResult {
    RunStatus status = RunStatus::Refused;
    int pages = 0;
    int labels = 0;
    // Labels laid out with a problem, by kind.
    ProblemTallies problems{};
    // The labels laid out so far with a problem, in run order; empty when the report keeps
    // none (their numbers are in `problems`).
    std::vector<FlaggedLabel> flagged;
};

} // namespace labelprint
