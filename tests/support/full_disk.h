#pragma once

#include <QString>
#include <sys/resource.h>

// Two real ways to make the system refuse a write, for the tests of what the
// tool says then (a small file system of our own would need mounting, which
// a test cannot count on).

// While it lives, the file this process has open at `path` writes into
// /dev/full: every write fails with ENOSPC ("No space left on device"), as
// on a full disk. The file's own descriptor is put back afterwards.
class FullDiskUnder {
public:
    explicit FullDiskUnder(const QString &path);
    ~FullDiskUnder();
    // False when no descriptor of this process has `path` open.
    bool ok() const { return saved_ >= 0; }

private:
    int fd_ = -1;
    int saved_ = -1;
};

// While it lives, this process (and every program it starts) may not write
// a file past `bytes`: a write is cut short there, and the next fails with
// EFBIG ("File too large"), as a disk that fills up mid-write cuts it and
// then refuses. SIGXFSZ is ignored meanwhile, so the write fails instead of
// ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
    bool ok_ = false;
};
