#include "cli/config_document_file.h"

#include "cli/link_options.h"

#include <QFile>

ConfigDocument LoadConfigDocument(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError{QStringLiteral("%1: %2").arg(path, file.errorString()),
                         file.exists() ? QStringLiteral("file_invalid") : QStringLiteral("file_not_found")};
    QString error;
    const auto document = ConfigDocument::parse(file.readAll(), &error);
    if (!document)
        throw UsageError{QStringLiteral("%1: %2").arg(path, error), QStringLiteral("file_invalid")};
    return *document;
}

QString ConfigDocumentLines(const ConfigDocument &document)
{
    QString lines;
    for (ConfigDocument::Field field : ConfigDocument::fields())
        if (document.has(field))
            lines += QStringLiteral("%1: %2\n").arg(ConfigDocument::key(field), document.text(field));
    return lines;
}
