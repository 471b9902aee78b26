#pragma once

#include <QString>

// Where one device's job stands, or how it ended: the same words for a
// programming run and a configuration exchange, in batch tables and reports.
enum class JobResult {
    Pending,     // not started
    Running,
    Succeeded,   // done as asked
    Failed,      // no reply, refused, the programmer gave up, a read-back that does not hold
    LinkError,   // the link could not be opened
    LinkLost,    // the link broke mid-run
    Interrupted, // Ctrl+C
};

// "ok", "failed", "link error", ...
QString jobResultName(JobResult result);
// What a command for one device returns for `result` (an ExitStatus).
int jobExitStatus(JobResult result);
// The --json code of a job that did not succeed (cli_failure.h): the
// link's own code for a link error (`linkCode`, link_unavailable when it
// has none), `failedCode` for Failed; empty on success.
QString jobErrorCode(JobResult result, const QString &linkCode, const QString &failedCode);
