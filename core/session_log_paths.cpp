/*
 * Appends the log subfolder to Qt's per-user data location, looked up at each call.
 */
#include "core/session_log_paths.h"

#include <QStandardPaths>

QString SessionLogPaths::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vx204/logs");
}
