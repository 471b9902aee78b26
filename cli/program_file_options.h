#pragma once

#include "cli/program_job.h"

#include <string>

namespace CLI {
class App;
}

// What `program` and `batch program` share: the firmware file and the
// programmer's switches.
struct ProgramFileOptions {
    std::string file;
    bool noFastAck = false;
    bool fwCp = false;
    bool noCheck = false;

    // Adds FILE, --no-fast-ack, --fw-cp and --no-check to `app`.
    void addTo(CLI::App &app);
    // Looks at the file as the window does when it is chosen (the pre-scan)
    // and returns the run's settings. Throws UsageError with the pre-scan's
    // own message when the file fails it: nothing is opened or sent then.
    ProgramJob::Settings prepare(int ackTimeoutMs) const;
};
