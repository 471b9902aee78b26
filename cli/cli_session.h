#pragma once

#include "cli/link_options.h"
#include "core/text_sink.h"
#include "session/radio_session.h"

#include <QObject>
#include <memory>

class CliLink;

// One radio session on the link the command line names: the window's
// protocol core (session, sender, decoder, pending reply, programmer) with
// string sinks in place of the panes. A batch makes one per device; they all
// share the one event loop.
class CliSession : public QObject {
    Q_OBJECT
public:
    explicit CliSession(const LinkOptions &options, QObject *parent = nullptr);
    ~CliSession() override;

    RadioSession &radio() { return *radio_; }
    const RadioSession &radio() const { return *radio_; }
    const LinkOptions &options() const { return options_; }
    // The link --port or --tcp names: open(), and its signals.
    CliLink &link() { return *link_; }
    // What the window would have printed into `Tx` (decoded replies, status
    // lines, the programmer's messages) and `Rx` (the echo of each frame).
    StringSink &terminal() { return terminal_; }
    StringSink &echo() { return echo_; }

private:
    LinkOptions options_;
    StringSink terminal_;
    StringSink echo_;
    std::unique_ptr<RadioSession> radio_;
    std::unique_ptr<CliLink> link_;
};
