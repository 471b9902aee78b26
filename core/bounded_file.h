#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The files the tool reads from a user, each with the most it may hold.
// A path that is no regular file (a FIFO would block the reader, a device
// like /dev/zero never ends) or a file past its kind's limit is refused
// before a byte is read, so a wrong path can neither hang nor exhaust the
// window or the command line.
enum class FileKind {
    Configuration, // configuration files (format 1): 1 MB
    DeviceList,    // --ports-file: 1 MB
    Keys,          // keys.ini: 64 KB
    Firmware,      // Intel HEX builds and .zvx files: 64 MB
};

qint64 FileSizeLimit(FileKind kind);

struct BoundedFile {
    QByteArray bytes;
    // Why the file was refused, naming the path: empty when it was read.
    QString error;
    // The path names nothing at all (as opposed to something unreadable).
    bool missing = false;
    bool ok() const { return error.isEmpty(); }
};

// Reads the whole of `path` if it is a regular file (or a link to one)
// within the limit of `kind`; a file that grows past the limit while it
// is read is refused too.
BoundedFile ReadBoundedFile(const QString &path, FileKind kind);

// The refusal of `path` before it is opened, if any: the same checks
// without reading (for a reader that opens the file itself).
std::optional<BoundedFile> RefuseUnboundedFile(const QString &path, FileKind kind);
