/*
 * Reads a bounded file, parses it, and reports a failure of either step as a refusal with its
 * reason.
 */
#include "core/config_file.h"

#include "core/bounded_file.h"

ConfigFile ReadConfigFile(const QString &path)
{
    ConfigFile result;
    const BoundedFile file = ReadBoundedFile(path, FileKind::Configuration);
    if (!file.ok()) {
        result.refusal = file.missing ? ConfigFile::Refusal::Missing : ConfigFile::Refusal::Unreadable;
        result.reason = file.error;
        return result;
    }
    // The reason is set only on failure, so it stays empty otherwise.
    result.document = ConfigDocument::parse(file.bytes, &result.reason);
    if (!result.document)
        result.refusal = ConfigFile::Refusal::Invalid;
    return result;
}
