/*
 * Keeps writing from where the last write stopped, and treats a write of zero bytes as failure.
 */
#include "core/whole_write.h"

#include <QFileDevice>

bool WriteWhole(QFileDevice &file, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}
