// Received blocks through the decoder in any option state, alarm and
// receiver modes included, with the awaiting flags set or not and the
// programmer's acknowledgement check in place. The first two bytes pick the
// state; then each block is a length byte and that many bytes (a zero
// length byte takes a long block of up to 2000 bytes from the next two).

#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "firmware/flash_programmer.h"
#include "fuzz/fuzz_support.h"

#include <cstring>
#include <vector>

namespace {

// Keeps only the amount of text, so that long inputs stay cheap.
class CountingSink : public TextSink {
public:
    void insertText(const QString &t) override { chars += t.size(); }
    void addLine(const QString &t) override { chars += t.size() + 1; }
    void scrollToEnd() override {}
    void clearText() override { chars = 0; }
    qint64 chars = 0;
};

// Reads the whole published block, as a listener would.
void TouchReply(const RadioReply &reply)
{
    if (reply.bytes.isEmpty())
        __builtin_trap();
    uint8_t sum = 0;
    for (char c : reply.bytes)
        sum = uint8_t(sum + uint8_t(c));
    volatile uint8_t sink = sum;
    (void)sink;
}

// The programmer's check as the LOADER page runs it.
class AckCheck : public AcknowledgementWatcher {
public:
    explicit AckCheck(uint16_t expected) : expected_(expected) {}
    void checkAcknowledgement(uint8_t *work, int count) override
    {
        ack = FlashProgrammer::checkAcknowledgement(work, count, ack, expected_);
    }
    AckVerdict ack = AckVerdict::Waiting;

private:
    uint16_t expected_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const uint16_t bits = uint16_t(in.byte() | in.byte() << 8);
    SharedState state;
    for (int o = 0; o < DisplayOptions::OptionCount; ++o)
        state.options().set(DisplayOptions::Option(o), bits & (1u << o));
    PendingReply pending;
    if (bits & (1u << 9))
        pending.expect(0, 0);
    pending.setSpectrumExpected(bits & (1u << 10));
    pending.setProgrammerBusy(bits & (1u << 11));

    CountingSink pane;
    ReplyDecoder decoder(state, pending, pane, DevelopmentKeys());
    decoder.setFixedTimeOfDay(QStringLiteral("12:00:00"));
    QObject::connect(&decoder, &ReplyDecoder::replyDecoded, &TouchReply);
    AckCheck check(uint16_t(bits >> 12) * 0x10);
    if (pending.programmerBusy())
        decoder.setAcknowledgementWatcher(&check);

    std::vector<uint8_t> block; // exactly the block's size, so ASan sees any over-read
    while (in.size() > 0) {
        int length = in.byte();
        if (length == 0)
            length = 1 + (in.byte() | in.byte() << 8) % ReplyDecoder::kLargestBlock;
        length = int(std::min<size_t>(size_t(length), in.size()));
        if (length == 0)
            break;
        block.assign(in.data(), in.data() + length);
        in.skip(size_t(length));
        decoder.decodeReply(block.data(), length);
        if (decoder.carriedByteCount() > ReplyDecoder::kMaxCarry)
            __builtin_trap();
        // The programmer waits again after each acknowledgement.
        if (check.ack != AckVerdict::Waiting && (length & 1))
            check.ack = AckVerdict::Waiting;
    }
    return 0;
}
