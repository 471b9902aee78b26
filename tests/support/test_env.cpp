/*
 * Gives a test its own config and data folders by pointing two environment variables into a
 * temporary folder.
 */
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

QString DevelopmentKeyFile()
{
    return QStringLiteral(VX204_SOURCE_DIR "/dev/keys.ini");
}

QString UseFreshConfigDir(bool withDevelopmentKeys)
{
    // Lives until the test process ends; QTemporaryDir removes it then.
    static QTemporaryDir *dir = nullptr;
    // A further call deletes the previous folder, so paths returned earlier stop being valid.
    delete dir;
    dir = new QTemporaryDir;
    const QString root = dir->path();
    // QFile::copy does not create folders, so this one has to exist first.
    QDir().mkpath(root + QStringLiteral("/vx204"));
    if (withDevelopmentKeys)
        QFile::copy(DevelopmentKeyFile(), root + QStringLiteral("/vx204/keys.ini"));
    qputenv("XDG_CONFIG_HOME", root.toLocal8Bit());
    QDir().mkpath(root + QStringLiteral("/data"));
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
    return root;
}
