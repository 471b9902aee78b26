/*
 * Translates a job's result into what the outside sees: a word for people, an exit status for the
 * shell and a code for JSON reports.
 */
#include "cli/job_result.h"

#include "cli/exit_status.h"

QString jobResultName(JobResult result)
{
    // In the order of the enumeration.
    static const char *const names[] = {"pending", "running", "ok", "failed", "link error", "link lost", "interrupted"};
    // The enumerator's value is the index, so a new one needs its name at the same place in
    // `names`.
    return QString::fromLatin1(names[int(result)]);
}

int jobExitStatus(JobResult result)
{
    switch (result) {
    case JobResult::Succeeded:
        return ExitDone;
    case JobResult::LinkError:
    case JobResult::LinkLost:
        return ExitLinkError;
    // Failed and Interrupted end here, as do the two unfinished states.
    default:
        return ExitFailed;
    }
}

QString jobErrorCode(JobResult result, const QString &linkCode, const QString &failedCode)
{
    switch (result) {
    case JobResult::LinkError:
        return linkCode.isEmpty() ? QStringLiteral("link_unavailable") : linkCode;
    case JobResult::LinkLost:
        return QStringLiteral("link_lost");
    case JobResult::Interrupted:
        return QStringLiteral("interrupted");
    case JobResult::Failed:
        return failedCode;
    default:
        return {};
    }
}
