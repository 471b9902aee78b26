#pragma once

#include "cli/link_options.h"
#include "core/text_sink.h"
#include "session/radio_session.h"

#include <QObject>
#include <memory>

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
    const LinkOptions &options() const { return options_; }
    // What the window would have printed into `Tx` (decoded replies, status
    // lines, the programmer's messages) and `Rx` (the echo of each frame).
    StringSink &terminal() { return terminal_; }
    StringSink &echo() { return echo_; }

    // Opens the serial port, or connects to the gateway (waiting for the
    // connection up to the reply time-out). False: `error()` says why and
    // the exit status is ExitLinkError.
    bool open();
    // One line naming the device opened and the cause.
    QString error() const { return error_; }
    // The kind of the failure, as --json reports name it (cli_failure.h).
    QString errorCode() const { return errorCode_; }
    // The link broke after it was opened (cable pulled, gateway gone).
    bool lost() const { return lost_; }

signals:
    // The link broke after it was opened; `message` is the port's or the
    // socket's own text.
    void linkLost(const QString &message);

private:
    void loseLink(const QString &message);

    LinkOptions options_;
    StringSink terminal_;
    StringSink echo_;
    std::unique_ptr<RadioSession> radio_;
    QString error_;
    QString errorCode_;
    bool opened_ = false;
    bool lost_ = false;
};
