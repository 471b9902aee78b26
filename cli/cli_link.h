#pragma once

#include "cli/link_options.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

class RadioSession;

// The one link of a CliSession, as the command line names it: opens the
// serial port or connects to the gateway through the session's link
// controller without waiting on the stack, words why it could not, and
// tells once when an open link breaks.
class CliLink : public QObject {
    Q_OBJECT
public:
    CliLink(RadioSession &radio, const LinkOptions &options, QObject *parent = nullptr);
    ~CliLink() override;

    // Opens the link; `opened` or `openFailed` follows, possibly before this
    // returns (a serial port opens at once). A connection to a gateway is
    // given up on after the reply time-out.
    void open();
    // Closes whatever is open; nothing is reported for it. Safe to repeat.
    void close();

    // One line naming the device and the cause (after openFailed or lost).
    QString error() const { return error_; }
    // The kind of failure, as --json reports name it (cli_failure.h).
    QString errorCode() const { return errorCode_; }
    bool isLost() const { return lost_; }

signals:
    void opened();
    void openFailed();
    // The link broke after it was opened (cable pulled, gateway gone);
    // `message` names the device and says why.
    void lost(const QString &message);

private:
    void openSerial();
    void openTcp();
    void connectionUp();
    void connectionFailed(const QString &cause);
    void fail(const QString &message, const QString &code);
    void loseLink(const QString &message);
    void dropOpeningWatch();

    RadioSession &radio_;
    LinkOptions options_;
    QTimer deadline_;
    QString error_;
    QString errorCode_;
    bool opening_ = false;
    bool opened_ = false;
    bool lost_ = false;
};
