/*
 * Reads a user's file whole, but never more than one byte past the limit of its kind.
 * RefuseUnboundedFile() judges the path without opening it, and ReadBoundedFile() runs that check
 * first. A refusal is a BoundedFile with `error` set; `missing` is set only when the path does not
 * exist.
 */
#include "core/bounded_file.h"

#include <QFile>
#include <QFileInfo>

qint64 FileSizeLimit(FileKind kind)
{
    switch (kind) {
    case FileKind::Configuration:
    case FileKind::DeviceList:
        return 1 << 20;
    case FileKind::Keys:
        return 64 << 10;
    case FileKind::Firmware:
        return 64 << 20;
    }
    return 0;
}

namespace {

QString Size(qint64 bytes)
{
    // Uses a larger unit only when it divides evenly, so no limit is rounded: 65536 gives "64 KB",
    // 1536 gives "1536 bytes".
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0)
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    if (bytes >= (1 << 10) && bytes % (1 << 10) == 0)
        return QStringLiteral("%1 KB").arg(bytes >> 10);
    return QStringLiteral("%1 bytes").arg(bytes);
}

BoundedFile Refused(const QString &path, const QString &reason, bool missing = false)
{
    BoundedFile f;
    f.error = QStringLiteral("%1: %2").arg(path, reason);
    f.missing = missing;
    return f;
}

} // namespace

std::optional<BoundedFile> RefuseUnboundedFile(const QString &path, FileKind kind)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Refused(path, QStringLiteral("file not found"), true);
    if (!info.isFile())
        return Refused(path, info.isDir() ? QStringLiteral("is a folder, not a file")
                                          : QStringLiteral("not a regular file (a device, a pipe or a socket)"));
    const qint64 limit = FileSizeLimit(kind);
    if (info.size() > limit)
        return Refused(path, QStringLiteral("too large (%1 bytes; at most %2)").arg(info.size()).arg(Size(limit)));
    return std::nullopt;
}

BoundedFile ReadBoundedFile(const QString &path, FileKind kind)
{
    if (auto refused = RefuseUnboundedFile(path, kind))
        return *refused;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Refused(path, file.errorString());
    const qint64 limit = FileSizeLimit(kind);
    BoundedFile f;
    // The size checked earlier may be out of date by now. Asking for one extra byte tells a file
    // exactly at the limit from one that has grown past it.
    f.bytes = file.read(limit + 1);
    if (f.bytes.size() > limit)
        return Refused(path, QStringLiteral("too large (at most %1)").arg(Size(limit)));
    // A read that fails midway can leave part of the content in `bytes`; this keeps it from
    // passing as the whole file.
    if (file.error() != QFileDevice::NoError)
        return Refused(path, file.errorString());
    return f;
}
