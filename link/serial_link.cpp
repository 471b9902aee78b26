#include "link/serial_link.h"

#include "core/handler_error.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <cstring>

namespace {
QSerialPort::StopBits toStopBits(const QString &s)
{
    if (s == QLatin1String("2"))
        return QSerialPort::TwoStop;
    if (s == QLatin1String("1.5"))
        return QSerialPort::OneAndHalfStop;
    return QSerialPort::OneStop;
}

QSerialPort::Parity toParity(const QString &s)
{
    if (s == QLatin1String("Odd"))
        return QSerialPort::OddParity;
    if (s == QLatin1String("Even"))
        return QSerialPort::EvenParity;
    if (s == QLatin1String("Mark"))
        return QSerialPort::MarkParity;
    if (s == QLatin1String("Space"))
        return QSerialPort::SpaceParity;
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl toFlow(const QString &s)
{
    if (s == QLatin1String("Hardware"))
        return QSerialPort::HardwareControl;
    if (s == QLatin1String("Software"))
        return QSerialPort::SoftwareControl;
    return QSerialPort::NoFlowControl;
}
} // namespace

SerialLink::SerialLink(QObject *parent) : RadioLink(parent), reader_(port_, BlockCapacity)
{
    connect(&reader_, &ReplyBlockReader::blockReady, this, &SerialLink::blockReady);
    // The serial component of the window, found by its name like the timers.
    port_.setParent(this);
    port_.setObjectName(QStringLiteral("ComPort1"));
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialLink::portError);
}

SerialLink::~SerialLink()
{
    if (port_.isOpen())
        port_.close();
}

QString SerialLink::devicePathFor(const QString &name)
{
#ifdef Q_OS_WIN
    return name;
#else
    const bool path = name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1String("./"))
        || name.startsWith(QLatin1String("../"));
    return path ? name : QStringLiteral("/dev/") + name;
#endif
}

namespace {

// The lock a Qt program (ours among them) takes on a serial port, where
// QSerialPort looks for it: a port refused with a permission error while
// someone holds this lock is busy, not forbidden.
bool FindPortHolder(const QString &device, qint64 *pid, QString *name)
{
#ifdef Q_OS_UNIX
    QString lockName = device;
    if (lockName.startsWith(QLatin1String("/dev/")))
        lockName = lockName.mid(5);
    lockName.replace(QLatin1Char('/'), QLatin1Char('_'));
    lockName.prepend(QLatin1String("LCK.."));
    const QStringList folders{QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"),
                              QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"),
                              QDir::tempPath()};
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(lockName);
        if (!QFileInfo::exists(path))
            continue;
        QLockFile lock(path);
        QString host;
        if (lock.getLockInfo(pid, &host, name) && !lock.tryLock(0))
            return true;
    }
#else
    Q_UNUSED(device);
    Q_UNUSED(pid);
    Q_UNUSED(name);
#endif
    return false;
}

} // namespace

void SerialLink::open(const SerialSettings &s)
{
    if (open_)
        close();
    port_.setPortName(s.port);
    port_.setBaudRate(s.effectiveBaudRate());
    port_.setDataBits(QSerialPort::DataBits(qBound(5, s.dataBits.toInt(), 8)));
    port_.setParity(toParity(s.parity));
    port_.setStopBits(toStopBits(s.stopBits));
    port_.setFlowControl(toFlow(s.flowControl));
    errno = 0;
    openFailure_ = OpenFailure{};
    if (!port_.open(QIODevice::ReadWrite)) {
        const int code = errno;
        OpenFailure &f = openFailure_;
        f.device = devicePath();
        f.systemText = port_.errorString();
        f.errorCode = code;
        QString message = QStringLiteral("Unable to open com port\nError code: %1\n%2")
                              .arg(code)
                              .arg(port_.errorString());
        switch (port_.error()) {
        case QSerialPort::DeviceNotFoundError:
            f.cause = OpenFailure::Cause::NoDevice;
            break;
        case QSerialPort::PermissionError: {
            // Qt reports a port another program holds (its lock, or the
            // device's own "busy") as a permission error too; only a device
            // we may not read and write is one.
            const QFileInfo info(f.device);
            const bool held = FindPortHolder(f.device, &f.holderPid, &f.holderName);
            if (held || code == EBUSY || (info.isReadable() && info.isWritable())) {
                f.cause = OpenFailure::Cause::Busy;
                message += f.holderPid > 0 ? QStringLiteral("\nThe port is in use by another program (%1, process %2).")
                                                 .arg(f.holderName.isEmpty() ? QStringLiteral("?") : f.holderName)
                                                 .arg(f.holderPid)
                                           : QStringLiteral("\nThe port is in use by another program.");
            } else {
                f.cause = OpenFailure::Cause::PermissionDenied;
                message += QStringLiteral("\nJoin the 'dialout' group to use serial ports "
                                          "(sudo usermod -aG dialout $USER), then log in again.");
            }
            break;
        }
        default:
            f.cause = OpenFailure::Cause::Other;
            break;
        }
        port_.clearError();
        throw HandlerError(message);
    }
    // The radios' adapters expect DTR and RTS inactive; a pty or an adapter
    // without modem lines refuses these, which is harmless.
    port_.setDataTerminalReady(false);
    if (port_.flowControl() != QSerialPort::HardwareControl)
        port_.setRequestToSend(false);
    port_.clearError();
    port_.clear();
    open_ = true;
    writeFailureReported_ = false;
    emit opened();
}

void SerialLink::closePort()
{
    if (port_.isOpen()) {
        // Whatever already arrived belongs to the last reply: keep it.
        reader_.takeRest();
        port_.close();
    }
    open_ = false;
}

void SerialLink::close()
{
    const bool wasUp = open_;
    closePort();
    if (wasUp)
        emit closed(LinkEnd{LinkEnd::Cause::Closed, QString()});
}

void SerialLink::write(const QByteArray &bytes)
{
    if (!open_)
        throw HandlerError(QStringLiteral("WriteFile function failed"));
    if (port_.write(bytes) != bytes.size())
        throw HandlerError(QStringLiteral("WriteFile function failed"));
    // Out now, not when the event loop next gets round to the port: the echo
    // and whatever the page does after sending are printed meanwhile.
    port_.flush();
}

void SerialLink::setBaudRate(int baud)
{
    port_.setBaudRate(baud);
}

void SerialLink::portError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError || !open_)
        return;
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
        const QString message = port_.errorString();
        closePort();
        emit closed(LinkEnd{LinkEnd::Cause::Failed, QStringLiteral("Serial port %1: %2").arg(port_.portName(), message)});
    } else if (error == QSerialPort::WriteError && !writeFailureReported_) {
        writeFailureReported_ = true;
        emit errorOccurred(LinkError{LinkError::Kind::WriteFailed,
                                     QStringLiteral("WriteFile function failed\n%1").arg(port_.errorString())});
    }
}
