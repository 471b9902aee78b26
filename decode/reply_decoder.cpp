#include "decode/reply_decoder.h"

#include "core/shared_state.h"
#include "core/text_sink.h"

ReplyDecoder::ReplyDecoder(SharedState &state, TextSink &terminal, const CipherKeys &keys)
    : state_(state), terminal_(terminal), keys_(keys)
{
}

void ReplyDecoder::DecodeReply(const uint8_t *bytes, int count)
{
    // Raw print only; the per-command layouts come with the decoder proper.
    QString out;
    if (state_.option(SharedState::Hexa)) {
        const bool dec = state_.option(SharedState::Decimal);
        for (int i = 0; i < count; ++i)
            out += dec ? QString::asprintf("%3.3d ", bytes[i]) : QString::asprintf("%2.2X ", bytes[i]);
    } else {
        int n = 0;
        while (n < count && bytes[n])
            ++n;
        out = QString::fromLatin1(reinterpret_cast<const char *>(bytes), n);
    }
    terminal_.PaneInsertText(out);
}
