#include "core/cipher_keys.h"

#include <QStandardPaths>

QString CipherKeys::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/vx204/keys.ini");
}

CipherKeys CipherKeys::load(const QString &)
{
    return {};
}
