/*
 * Turns a received memory-read block into a MemoryReply: the source word, then the 8-byte blocks
 * that arrived complete, each deciphered in place when a key is given.
 */
#include "protocol/memory_reply.h"

#include "protocol/reply_reader.h"
#include "protocol/ciphers.h"

#include <algorithm>

MemoryReply ParseMemoryReply(const uint8_t *bytes, int count, const std::optional<std::array<uint32_t, 4>> &key)
{
    const ReplyReader at(bytes, count);
    MemoryReply r;
    r.source = at.word(0);
    const int available = std::clamp(count - MemoryReply::kDataOffset, 0, MemoryReply::kDataBytes);
    // A partial cipher block cannot be deciphered, so its bytes are left out: of 30 received, 27
    // are data and 24 are kept.
    const int whole = available - available % MemoryReply::kCipherBlock;
    r.truncated = available < MemoryReply::kDataBytes;
    if (whole == 0)
        return r;
    r.data = QByteArray(reinterpret_cast<const char *>(bytes + MemoryReply::kDataOffset), whole);
    if (key) {
        auto *data = reinterpret_cast<uint8_t *>(r.data.data());
        for (int offset = 0; offset < whole; offset += MemoryReply::kCipherBlock)
            Xtea64Decipher(data + offset, *key);
        r.deciphered = true;
    }
    return r;
}
