// The programmer reading a firmware file record by record, each record
// acknowledged at once, and the record reader under every policy. The first
// byte picks the options.

#include "core/text_sink.h"
#include "firmware/flash_programmer.h"
#include "session/programming_pane_text.h"
#include "firmware/hex_record_reader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t choice = in.byte();
    const QByteArray text(reinterpret_cast<const char *>(in.data()), qsizetype(in.size()));

    for (const HexReadPolicy policy : {HexReadPolicy::preScan(), HexReadPolicy::programmer(true),
                                       HexReadPolicy::programmer(false), HexReadPolicy::encryptor()}) {
        HexRecordReader reader(text, policy);
        HexRecord r;
        for (auto o = reader.next(r); o == HexRecordReader::Outcome::Record || o == HexRecordReader::Outcome::Skipped;
             o = reader.next(r)) {
            if (o == HexRecordReader::Outcome::Record && r.data.size() != r.length)
                __builtin_trap(); // a record in spec carries exactly its length
        }
    }

    StringSink tx;
    ProgrammingPaneText paneText(tx);
    FlashProgrammer programmer(paneText);
    FlashProgrammer::Options options;
    options.fwCp = choice & 1;
    options.cpuL0xx = choice & 2;
    options.programTotalBytes = (choice & 4) ? 0u : uint32_t(1 + in.size() / 3);
    // Acknowledged at once, now and then lost or refused.
    int attempt = 0;
    for (auto step = programmer.startText(text, options); step == FlashProgrammer::Step::Send;) {
        const QByteArray &frame = programmer.frame();
        if (frame.size() < 8)
            __builtin_trap();
        programmer.frameSent(int(frame.size()) + 3);
        ++attempt;
        AckVerdict ack = AckVerdict::Acknowledged;
        if ((choice & 8) && attempt % 7 == 0)
            ack = AckVerdict::TimedOut;
        if ((choice & 16) && attempt % 11 == 0)
            ack = AckVerdict(uint8_t(AckVerdict::OtherAddress) + attempt % 6);
        step = programmer.attemptEnded(ack);
        if (attempt > 200000)
            break;
    }
    return 0;
}
