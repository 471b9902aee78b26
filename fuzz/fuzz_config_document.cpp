// A configuration file as a user may hand it over: whatever the bytes, the
// reader refuses them with a message or gives a document that writes back
// to a file it reads again the same, and compares against a reply.

#include "core/config_document.h"
#include "protocol/config_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<ConfigDocument> document = ConfigDocument::parse(json, &error);
    if (!document) {
        // A refusal is one bounded message, never the input echoed whole.
        if (error.isEmpty() || error.size() > 2000)
            __builtin_trap();
        return 0;
    }
    const QByteArray written = document->toJsonText();
    const std::optional<ConfigDocument> again = ConfigDocument::parse(written, &error);
    if (!again || again->toJsonText() != written)
        __builtin_trap();
    // Against a reply made of the same bytes: any length, any content.
    const ConfigReply reply = ParseConfigReply(reinterpret_cast<const uint8_t *>(data), int(std::min<size_t>(size, 64)));
    for (const ConfigDocument::Comparison &row : document->compare(reply))
        if (row.fileText.isEmpty())
            __builtin_trap();
    return 0;
}
