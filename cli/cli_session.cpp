#include "cli/cli_session.h"

#include "core/app_settings.h"
#include "core/cipher_keys.h"
#include "core/handler_error.h"
#include "core/shared_state.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"

#include <QEventLoop>
#include <QTimer>

CliSession::CliSession(const LinkOptions &options, QObject *parent)
    : QObject(parent), options_(options)
{
    radio_ = std::make_unique<RadioSession>(terminal_, echo_, CipherKeys::load(options_.keyFile()));
    if (options_.via)
        radio_->state().setRelay(*options_.via);
    connect(&radio_->serial(), &SerialLink::deviceError, this, &CliSession::loseLink);
    connect(&radio_->tcp(), &TcpLink::failed, this, &CliSession::loseLink);
}

CliSession::~CliSession()
{
    // Close while the session is whole, so nothing it owns reports into a
    // half-destroyed object.
    if (radio_->serial().isUp())
        radio_->serial().CloseSerialPort();
    if (radio_->tcp().isUp())
        radio_->tcp().close();
}

bool CliSession::open()
{
    error_.clear();
    try {
        if (!options_.port.empty()) {
            SerialSettings settings = SettingsFile::loadSerial();
            settings.port = QString::fromStdString(options_.port);
            settings.baudRate = QStringLiteral("Custom");
            settings.customBaudRate = options_.effectiveBaud();
            radio_->serial().open(settings);
            opened_ = true;
            return true;
        }
        TcpLink &tcp = radio_->tcp();
        tcp.setHost(options_.tcpHost);
        tcp.setPort(options_.tcpPort);
        QEventLoop wait;
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
        QString failure;
        const auto failed = connect(&tcp, &TcpLink::failed, &wait, [&](const QString &message) {
            failure = message;
            wait.quit();
        });
        const auto up = connect(&tcp, &TcpLink::connected, &wait, &QEventLoop::quit);
        tcp.open();
        deadline.start(options_.timeoutMs);
        if (!tcp.isUp())
            wait.exec();
        disconnect(failed);
        disconnect(up);
        if (tcp.isUp()) {
            opened_ = true;
            return true;
        }
        error_ = failure.isEmpty()
            ? QStringLiteral("%1: no connection within %2 ms").arg(options_.linkName()).arg(options_.timeoutMs)
            : QStringLiteral("%1: %2").arg(options_.linkName(), failure);
        return false;
    } catch (const HandlerError &e) {
        error_ = e.message();
        return false;
    }
}

void CliSession::loseLink(const QString &message)
{
    if (!opened_ || lost_)
        return;
    lost_ = true;
    error_ = QStringLiteral("%1: %2").arg(options_.linkName(), message);
    emit linkLost(error_);
}
