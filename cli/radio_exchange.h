#pragma once

#include "cli/link_options.h"
#include "decode/config_reply.h"
#include "decode/reply_decoder.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class CliSession;

// One question at a time to the radio a CliSession talks to, waiting on the
// event loop for the first reply block, the reply time-out (--timeout), a
// lost link or Ctrl+C, whichever comes first.
class RadioExchange {
public:
    enum Outcome { Replied, NoReply, LinkLost, Interrupted };

    explicit RadioExchange(CliSession &session);

    // Validates `options` (UsageError: exit 2, nothing opened), opens the
    // link (exit 3 when it cannot be had) and runs `body` on it.
    static int run(LinkOptions &options, const std::function<int(RadioExchange &)> &body);

    CliSession &session() { return session_; }
    int target() const;

    // Sends `request` (command byte first) to `target` and waits.
    Outcome ask(int target, const QByteArray &request);
    // LOCAL READ (226) or REMOTE READ (212) of `target`: the typed reply,
    // or nothing when the radio did not answer it (see failure()).
    std::optional<ConfigReply> readConfig(int target, bool remote);

    // The last reply block (valid after Replied).
    const RadioReply &reply() const { return reply_; }
    // What the terminal pane printed for that reply.
    const QString &replyText() const { return replyText_; }
    // Why the last ask or read got no usable answer, for the user.
    const QString &failure() const { return failure_; }
    // The exit status that failure calls for: link error or failed.
    int failureStatus() const;
    // Prints failure() on stderr and returns failureStatus().
    int fail() const;

private:
    CliSession &session_;
    Outcome outcome_ = Replied;
    RadioReply reply_;
    std::optional<ConfigReply> config_;
    QString replyText_;
    QString failure_;
};
