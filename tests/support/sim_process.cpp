/*
 * Runs the simulator as a child process and lets a test steer it. The constructor starts it and
 * waits for the ready line on standard output, which may also name the TCP port. Commands go in on
 * standard input, and the log comes from standard error. That log is gathered in log_ and not
 * cleared, so a search also finds text from before the call.
 */
#include "tests/support/sim_process.h"

#include "tests/support/test_env.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTest>
#include <QUdpSocket>

QString SimProcess::Program()
{
    return QStringLiteral(VX204_BINARY_DIR "/tools/vx204-sim");
}

quint16 SimProcess::FreeUdpPort()
{
    QUdpSocket probe;
    // Port 0 lets the system pick a free one; the probe closes on return, which frees it for the
    // caller.
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

SimProcess::SimProcess(const QStringList &arguments, bool withSerial)
{
    QStringList args{QStringLiteral("--keys"), DevelopmentKeyFile(), QStringLiteral("--log")};
    if (withSerial) {
        serialLink_ = dir_.filePath(QStringLiteral("ttySIM"));
        args << QStringLiteral("--serial-link") << serialLink_;
    }
    if (!arguments.contains(QStringLiteral("--scenario")) && !arguments.contains(QStringLiteral("--radios")))
        args << QStringLiteral("--scenario") << QStringLiteral("none");
    args << arguments;
    process_.start(Program(), args);
    if (!process_.waitForStarted(10000))
        return;
    QByteArray out;
    QDeadlineTimer deadline(10000);
    while (!out.contains('\n') && !deadline.hasExpired()) {
        if (!process_.waitForReadyRead(100) && process_.state() != QProcess::Running)
            break;
        out += process_.readAllStandardOutput();
    }
    log_ += process_.readAllStandardError();
    const auto match = QRegularExpression(QStringLiteral("^ready .*tcp=(\\d+)")).match(QString::fromLatin1(out));
    // When the ready line has no tcp= part the port stays 0, and ok_ can still be true.
    if (match.hasMatch())
        tcpPort_ = quint16(match.captured(1).toUInt());
    ok_ = out.startsWith("ready ");
}

SimProcess::~SimProcess()
{
    stop();
}

QString SimProcess::log()
{
    log_ += process_.readAllStandardError();
    return QString::fromLatin1(log_);
}

bool SimProcess::waitForLog(const QString &text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!log().contains(text)) {
        // After an exit or a time-out the log is read once more, to pick up lines that came in
        // since the check above.
        if (deadline.hasExpired() || process_.state() != QProcess::Running)
            return log().contains(text);
        // Keep this process's own event loop turning: the window's writes to
        // the simulator leave only from there.
        QTest::qWait(10);
    }
    return true;
}

void SimProcess::command(const QByteArray &line)
{
    process_.write(line + '\n');
    process_.waitForBytesWritten(2000);
}

int SimProcess::stop()
{
    // A simulator that has already ended still reports its exit code, so a test may call stop
    // before the destructor does.
    if (process_.state() == QProcess::NotRunning)
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(3000);
        return -1;
    }
    log_ += process_.readAllStandardError();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

bool SimProcess::moveRadio(int id, double x, double y)
{
    // The simulator's log must repeat the command as formatted here: radio 3 at 10, 20.5 gives
    // "move 3 10 20.5".
    const QByteArray line = QStringLiteral("move %1 %2 %3").arg(id).arg(x).arg(y).toLatin1();
    command(line);
    return waitForLog(QStringLiteral("situation: ") + QString::fromLatin1(line));
}
