#include "cli/config_document_file.h"

#include "core/bounded_file.h"

#include "cli/link_options.h"

#include <QFile>

ConfigDocument LoadConfigDocument(const QString &path)
{
    const BoundedFile file = ReadBoundedFile(path, FileKind::Configuration);
    if (!file.ok())
        throw UsageError{file.error, file.missing ? QStringLiteral("file_not_found") : QStringLiteral("file_invalid")};
    QString error;
    const auto document = ConfigDocument::parse(file.bytes, &error);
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
