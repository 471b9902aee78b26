#include "cli/cli_session.h"

#include "cli/cli_failure.h"
#include "core/app_settings.h"
#include "core/cipher_keys.h"
#include "core/handler_error.h"
#include "core/shared_state.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "session/link_controller.h"

#include <QEventLoop>
#include <QTimer>

CliSession::CliSession(const LinkOptions &options, QObject *parent)
    : QObject(parent), options_(options)
{
    radio_ = std::make_unique<RadioSession>(terminal_, echo_, CipherKeys::load(options_.keyFile()));
    if (options_.via)
        radio_->state().setRelay(*options_.via);
    connect(&radio_->links(), &LinkController::linkClosed, this, [this](RadioLink *, const LinkEnd &why) {
        if (why.cause != LinkEnd::Cause::Closed)
            loseLink(why.detail);
    });
}

CliSession::~CliSession()
{
    // Close while the session is whole, so nothing it owns reports into a
    // half-destroyed object.
    radio_->links().close();
}

namespace {

// The serial port's refusal in one line, for a terminal and a batch table.
void DescribeOpenFailure(const SerialLink::OpenFailure &f, QString *message, QString *code)
{
    using Cause = SerialLink::OpenFailure::Cause;
    switch (f.cause) {
    case Cause::NoDevice:
        *message = QStringLiteral("%1: no such serial port").arg(f.device);
        *code = QStringLiteral("no_such_port");
        return;
    case Cause::Busy:
        *message = f.holderPid > 0
            ? QStringLiteral("%1: port busy: held by another program (%2, process %3)")
                  .arg(f.device, f.holderName.isEmpty() ? QStringLiteral("?") : f.holderName)
                  .arg(f.holderPid)
            : QStringLiteral("%1: port busy: held by another program").arg(f.device);
        *code = QStringLiteral("port_busy");
        return;
    case Cause::PermissionDenied:
        *message = QStringLiteral("%1: permission denied; join the 'dialout' group "
                                  "(sudo usermod -aG dialout $USER) and log in again")
                       .arg(f.device);
        *code = QStringLiteral("permission_denied");
        return;
    case Cause::Other:
        *message = QStringLiteral("%1: cannot open: %2").arg(f.device, OneLine(f.systemText));
        *code = QStringLiteral("link_unavailable");
        return;
    }
}

} // namespace

bool CliSession::open()
{
    error_.clear();
    errorCode_.clear();
    try {
        if (!options_.port.empty()) {
            SerialSettings settings = SettingsFile::loadSerial();
            settings.port = QString::fromStdString(options_.port);
            settings.baudRate = QStringLiteral("Custom");
            settings.customBaudRate = options_.effectiveBaud();
            try {
                radio_->links().openSerial(settings);
            } catch (const HandlerError &) {
                DescribeOpenFailure(radio_->serial().openFailure(), &error_, &errorCode_);
                return false;
            }
            opened_ = true;
            return true;
        }
        TcpLink &tcp = radio_->tcp();
        LinkController &links = radio_->links();
        QEventLoop wait;
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
        QString failure;
        const auto failed = connect(&links, &LinkController::linkError, &wait,
                                    [&](RadioLink *, const LinkError &error) {
                                        if (error.kind != LinkError::Kind::OpenFailed)
                                            return;
                                        failure = error.detail;
                                        wait.quit();
                                    });
        // A gateway that accepts and hangs up at once.
        const auto hungUp = connect(&links, &LinkController::linkClosed, &wait,
                                    [&](RadioLink *, const LinkEnd &why) {
                                        failure = why.detail;
                                        wait.quit();
                                    });
        const auto up = connect(&links, &LinkController::linkOpened, &wait, &QEventLoop::quit);
        links.connectTcp(options_.tcpHost, options_.tcpPort);
        deadline.start(options_.timeoutMs);
        if (!tcp.isUp())
            wait.exec();
        disconnect(failed);
        disconnect(hungUp);
        disconnect(up);
        if (tcp.isUp()) {
            opened_ = true;
            return true;
        }
        error_ = failure.isEmpty()
            ? QStringLiteral("%1: no connection within %2 ms").arg(options_.linkName()).arg(options_.timeoutMs)
            : QStringLiteral("%1: %2").arg(options_.linkName(), OneLine(failure));
        errorCode_ = QStringLiteral("link_unavailable");
        return false;
    } catch (const HandlerError &e) {
        error_ = QStringLiteral("%1: %2").arg(options_.linkName(), OneLine(e.message()));
        errorCode_ = QStringLiteral("link_unavailable");
        return false;
    }
}

void CliSession::loseLink(const QString &message)
{
    if (!opened_ || lost_)
        return;
    lost_ = true;
    error_ = QStringLiteral("%1: %2").arg(options_.linkName(), OneLine(message));
    errorCode_ = QStringLiteral("link_lost");
    emit linkLost(error_);
}
