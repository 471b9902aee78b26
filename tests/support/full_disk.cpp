/*
 * Swaps an open descriptor for /dev/full, or lowers the file size limit, and undoes it in the
 * destructor. If the setup failed, the destructor leaves things alone.
 */
#include "tests/support/full_disk.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

FullDiskUnder::FullDiskUnder(const QString &path)
{
    // Links under /proc/self/fd show resolved paths, so the wanted path is resolved before
    // comparing.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : fds) {
        const QString target = QFileInfo(QStringLiteral("/proc/self/fd/") + name).symLinkTarget();
        if (target != wanted)
            continue;
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (full < 0)
            return;
        fd_ = name.toInt();
        saved_ = ::dup(fd_);
        ::dup2(full, fd_);
        ::close(full);
        return;
    }
}

FullDiskUnder::~FullDiskUnder()
{
    if (saved_ < 0)
        return;
    ::dup2(saved_, fd_);
    ::close(saved_);
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0)
        return;
    rlimit limit = saved_;
    limit.rlim_cur = rlim_t(bytes);
    // Ignored before the limit is lowered, so the signal cannot end the process in between.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!ok_)
        std::signal(SIGXFSZ, savedHandler_);
}

FileSizeLimit::~FileSizeLimit()
{
    if (!ok_)
        return;
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
}
