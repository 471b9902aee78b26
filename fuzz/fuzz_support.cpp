#include "fuzz/fuzz_support.h"

#include "core/cipher_keys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// In memory where the system offers it: the file readers take a path, and a
// disk round trip per input would dominate the run.
QTemporaryDir &Scratch()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/vx204-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/vx204-fuzz-XXXXXX"));
    return dir;
}

} // namespace

const CipherKeys &DevelopmentKeys()
{
    static const CipherKeys keys = CipherKeys::load(QStringLiteral(VX204_SOURCE_DIR "/dev/keys.ini"));
    return keys;
}

void UseScratchConfigDir()
{
    const QString root = Scratch().filePath(QStringLiteral("config"));
    QDir().mkpath(root + QStringLiteral("/vx204"));
    QFile::copy(QStringLiteral(VX204_SOURCE_DIR "/dev/keys.ini"), root + QStringLiteral("/vx204/keys.ini"));
    qputenv("XDG_CONFIG_HOME", root.toLocal8Bit());
    // The window's session logs stay in the scratch folder too.
    qputenv("XDG_DATA_HOME", Scratch().filePath(QStringLiteral("data")).toLocal8Bit());
}

QString ScratchPath(const char *name)
{
    return Scratch().filePath(QString::fromLatin1(name));
}

QString WriteScratchFile(const uint8_t *data, size_t size, int slot)
{
    const QString path = Scratch().filePath(QStringLiteral("input%1").arg(slot));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && size > 0)
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}
