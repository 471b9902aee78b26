/*
 * Sends one request and ends with the result of its single wait: firstRequest() sets how the reply
 * is to be shown and asks, and answered() turns the outcome into the job's result.
 */
#include "cli/send_job.h"

#include "cli/cli_session.h"
#include "core/shared_state.h"

SendJob::SendJob(const LinkOptions &link, const QByteArray &request, const Display &display, QObject *parent)
    : RadioJob(link, parent), request_(request), display_(display)
{
}

void SendJob::firstRequest()
{
    // These options belong to the session's shared state and have to be set before asking, since
    // the reply is written to the pane as it is decoded.
    SharedState &state = session().radio().state();
    state.options().set(DisplayOptions::NumbersNotText, display_.numbers);
    state.options().set(DisplayOptions::DecimalNumbers, display_.decimal);
    state.options().set(DisplayOptions::ColumnHeaders, display_.header);
    ask(request_);
}

void SendJob::answered(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Replied:
        end(Result::Succeeded, QString());
        return;
    case Outcome::NoReply:
        // For a time-out RadioJob::failedCode() gives no_reply, as waitEnded() noted the outcome
        // before calling here.
        end(Result::Failed, waitFailure());
        return;
    case Outcome::LinkLost:
        end(Result::LinkLost, waitFailure());
        return;
    }
}
