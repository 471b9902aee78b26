/*
 * Creates a pseudo-terminal pair, publishes its slave side under a symbolic link and moves bytes
 * over the master side. open() starts with close(), so a second call replaces the pair instead of
 * leaking it. A master_ of -1 marks the port as closed for isOpen(), write() and close() alike.
 * Incoming bytes come through the event loop: the notifier calls readable(), which emits
 * received() until the master is drained.
 */
#include "tools/pty_port.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPort::PtyPort(QString linkPath, QObject *parent) : QObject(parent), linkPath_(std::move(linkPath)) {}

PtyPort::~PtyPort()
{
    close();
}

bool PtyPort::open(QString *error)
{
    close();
    char name[256] = {};
    struct termios raw;
    std::memset(&raw, 0, sizeof raw);
    // Raw mode turns off echo, line editing and newline translation, so binary frames pass
    // unchanged.
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        if (error)
            *error = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        master_ = slave_ = -1;
        return false;
    }
    // readable() loops until EAGAIN and write() bounds its wait with poll(); both depend on a
    // master that never blocks.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    slavePath_ = QString::fromLocal8Bit(name);

    // Replace the link atomically: a tool that reconnects never sees it missing
    // for longer than it takes to rename. The new link is made under a hidden
    // name, so a program watching the folder for devices never takes it for one.
    const QByteArray link = QFile::encodeName(linkPath_);
    const QFileInfo linkInfo(linkPath_);
    const QByteArray temp = QFile::encodeName(linkInfo.dir().filePath(QStringLiteral(".%1.new").arg(linkInfo.fileName())));
    ::unlink(temp.constData());
    if (::symlink(name, temp.constData()) != 0 || ::rename(temp.constData(), link.constData()) != 0) {
        if (error)
            *error = QStringLiteral("cannot link %1: %2").arg(linkPath_, QString::fromLocal8Bit(std::strerror(errno)));
        close();
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &PtyPort::readable);
    return true;
}

void PtyPort::close()
{
    // The notifier goes before its descriptor is closed, or it would watch a dead or reused
    // number.
    notifier_.reset();
    if (master_ >= 0) {
        ::unlink(QFile::encodeName(linkPath_).constData());
        ::close(master_);
    }
    if (slave_ >= 0)
        ::close(slave_);
    master_ = slave_ = -1;
}

bool PtyPort::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (master_ >= 0 && done < bytes.size()) {
        // The kernel may take only part of the buffer, so done marks where the next call resumes.
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            struct pollfd p{master_, POLLOUT, 0};
            // Waits up to one second for room each time the buffer is full. After a false return,
            // a first part of the bytes may already have been sent.
            if (::poll(&p, 1, 1000) <= 0)
                return false;
            continue;
        }
        return false;
    }
    return done == bytes.size();
}

void PtyPort::readable()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            emit received(QByteArray(buffer, qsizetype(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: drained; EIO cannot happen while our slave is open
    }
}
