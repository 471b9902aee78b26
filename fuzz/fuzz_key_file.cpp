// A key file as a workstation may hold it: whatever the bytes, every key is
// either taken whole or left empty and named, and no problem line carries
// more than the key's name and what it must be.

#include "core/cipher_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const CipherKeys keys = CipherKeys::parse(text);
    for (const QString &problem : keys.problems) {
        // "Name: what it must be" and nothing of the value: bounded by the
        // longest description, whatever the line held.
        if (problem.size() > 200 || problem.contains(QLatin1Char('=')))
            __builtin_trap();
    }
    return 0;
}
