/*
 * Opens the serial port or the gateway connection the options name and turns what the link
 * controller reports into one outcome. A serial port is settled inside open(); a TCP attempt is
 * settled later by whichever comes first, the controller's signals or the deadline timer. opening_
 * is true only while a TCP attempt is undecided, so later reports about it are ignored. Once
 * opened_ is set, an end that was not a plain close is told once through lost.
 */
#include "cli/cli_link.h"

#include "cli/cli_failure.h"
#include "cli/cli_language.h"
#include "core/app_settings.h"
#include "core/handler_error.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "session/link_controller.h"
#include "session/radio_session.h"

namespace {

// The serial port's refusal in one line, for a terminal and a batch table.
void describeOpenFailure(const SerialLink::OpenFailure &f, QString *message, QString *code)
{
    using Cause = SerialLink::OpenFailure::Cause;
    // Each case sets both texts: the message is translated for people, the code is a fixed word
    // that stays the same in either language.
    switch (f.cause) {
    case Cause::NoDevice:
        *message = Cli::tr("%1: no such serial port").arg(f.device);
        *code = QStringLiteral("no_such_port");
        return;
    case Cause::Busy:
        *message = f.holderPid > 0
            ? Cli::tr("%1: port busy: held by another program (%2, process %3)")
                  .arg(f.device, f.holderName.isEmpty() ? QStringLiteral("?") : f.holderName)
                  .arg(f.holderPid)
            : Cli::tr("%1: port busy: held by another program").arg(f.device);
        *code = QStringLiteral("port_busy");
        return;
    case Cause::PermissionDenied:
        *message = Cli::tr("%1: permission denied; join the 'dialout' group "
                                  "(sudo usermod -aG dialout $USER) and log in again")
                       .arg(f.device);
        *code = QStringLiteral("permission_denied");
        return;
    case Cause::Other:
        *message = Cli::tr("%1: cannot open: %2").arg(f.device, oneLine(f.systemText));
        *code = QStringLiteral("link_unavailable");
        return;
    }
}

} // namespace

CliLink::CliLink(RadioSession &radio, const LinkOptions &options, QObject *parent)
    : QObject(parent), radio_(radio), options_(options)
{
    deadline_.setSingleShot(true);
    // The empty cause is how connectionFailed() knows to word a time-out.
    connect(&deadline_, &QTimer::timeout, this, [this] { connectionFailed(QString()); });
    LinkController &links = radio_.links();
    connect(&links, &LinkController::linkOpened, this, [this] { connectionUp(); });
    connect(&links, &LinkController::linkError, this, [this](RadioLink *, const LinkError &error) {
        if (error.kind == LinkError::Kind::OpenFailed)
            connectionFailed(error.detail);
    });
    connect(&links, &LinkController::linkClosed, this, [this](RadioLink *, const LinkEnd &why) {
        if (why.cause == LinkEnd::Cause::Closed)
            return;
        // A gateway that accepts and hangs up at once never was open.
        connectionFailed(why.detail);
        // On a first open at most one of these two calls acts: the one above needs opening_, this
        // one needs opened_, and connectionUp() swaps them.
        loseLink(why.detail);
    });
}

CliLink::~CliLink()
{
    close();
}

void CliLink::open()
{
    error_.clear();
    errorCode_.clear();
    try {
        if (!options_.port.empty())
            openSerial();
        else
            openTcp();
    } catch (const HandlerError &e) {
        fail(QStringLiteral("%1: %2").arg(options_.linkName(), oneLine(e.message())),
             QStringLiteral("link_unavailable"));
    }
}

void CliLink::openSerial()
{
    // Only the port and the rate are replaced below; the other settings stay as loaded.
    SerialSettings settings = SettingsFile::loadSerial();
    settings.port = QString::fromStdString(options_.port);
    settings.baudRate = QStringLiteral("Custom");
    settings.customBaudRate = options_.effectiveBaud();
    try {
        radio_.links().openSerial(settings);
    } catch (const HandlerError &) {
        // The exception only says that opening failed; the cause, the device and the holder of the
        // port are read from the serial link's own record.
        QString message;
        QString code;
        describeOpenFailure(radio_.serial().openFailure(), &message, &code);
        fail(message, code);
        return;
    }
    // Set before the signal, so a break during its slots already counts as a lost link. opening_
    // is never set for a serial port, so connectionUp() does not emit opened a second time.
    opened_ = true;
    emit opened();
}

void CliLink::openTcp()
{
    // The flag and the timer come before the connect, so a result reported from within that call
    // is not dropped.
    opening_ = true;
    deadline_.start(options_.timeoutMs);
    radio_.links().connectTcp(options_.tcpHost, options_.tcpPort);
}

void CliLink::connectionUp()
{
    // A connection that comes up after the deadline ends here too; nothing in this class then
    // closes it until close() is called.
    if (!opening_)
        return;
    dropOpeningWatch();
    opened_ = true;
    emit opened();
}

void CliLink::connectionFailed(const QString &cause)
{
    if (!opening_)
        return;
    // Cleared before fail() emits, so a slot that closes the link cannot bring about a second
    // report.
    dropOpeningWatch();
    fail(cause.isEmpty()
             ? Cli::tr("%1: no connection within %2 ms").arg(options_.linkName()).arg(options_.timeoutMs)
             : QStringLiteral("%1: %2").arg(options_.linkName(), oneLine(cause)),
         QStringLiteral("link_unavailable"));
}

void CliLink::dropOpeningWatch()
{
    opening_ = false;
    deadline_.stop();
}

void CliLink::fail(const QString &message, const QString &code)
{
    // Both texts are stored before the signal because its slots read them through error() and
    // errorCode().
    error_ = message;
    errorCode_ = code;
    emit openFailed();
}

void CliLink::close()
{
    // Ending the watch first keeps a pending attempt from being reported as failed when the
    // controller closes it.
    dropOpeningWatch();
    radio_.links().close();
}

void CliLink::loseLink(const QString &message)
{
    if (!opened_ || lost_)
        return;
    lost_ = true;
    error_ = QStringLiteral("%1: %2").arg(options_.linkName(), oneLine(message));
    errorCode_ = QStringLiteral("link_lost");
    emit lost(error_);
}
