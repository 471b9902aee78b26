/*
 * Loads a configuration file, turning each refusal into a UsageError, and lists a document's
 * fields as text.
 */
#include "cli/config_document_file.h"

#include "core/config_file.h"

#include "cli/link_options.h"

ConfigDocument LoadConfigDocument(const QString &path)
{
    ConfigFile file = ReadConfigFile(path);
    switch (file.refusal) {
    case ConfigFile::Refusal::None:
        break;
    case ConfigFile::Refusal::Missing:
        throw UsageError{file.reason, QStringLiteral("file_not_found")};
    case ConfigFile::Refusal::Unreadable:
        throw UsageError{file.reason, QStringLiteral("file_invalid")};
    case ConfigFile::Refusal::Invalid:
        // Only this reason gets the path put in front here; the other two are passed on as
        // ReadConfigFile worded them.
        throw UsageError{QStringLiteral("%1: %2").arg(path, file.reason), QStringLiteral("file_invalid")};
    }
    // Reached only without a refusal, which is when the document must be present.
    return std::move(*file.document);
}

QString ConfigDocumentLines(const ConfigDocument &document)
{
    QString lines;
    for (ConfigDocument::Field field : ConfigDocument::fields())
        if (document.has(field))
            lines += QStringLiteral("%1: %2\n").arg(ConfigDocument::key(field), document.text(field));
    return lines;
}
