#pragma once

#include "decode/alarm_record_printer.h"
#include "decode/buffered_pane.h"
#include "decode/reply_layout.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class SharedState;
class TextSink;
struct CipherKeys;

// The single entry through which every received block reaches the user:
// holds back tiny fragments while a reply is awaited, lets the programmer see
// its acknowledgements, prints the column header and per-command decoding,
// hands awaited replies to their page, re-sends the test command if asked,
// and prints the raw bytes. It sends nothing else and checks no CRC: what
// arrives is shown.
class ReplyDecoder {
public:
    // The largest block a link delivers (a TCP read), the bytes that may be
    // carried in front of it, and the terminating zero.
    static constexpr int kLargestBlock = 2000;
    static constexpr int kMaxCarry = 2;

    ReplyDecoder(SharedState &state, TextSink &terminal, const CipherKeys &keys);

    // count 1..2000 from the links; a count of 0 (or no bytes) is ignored and
    // leaves any held fragment in place.
    void DecodeReply(const uint8_t *bytes, int count);

    // Hooks filled by the pages and the programmer that own the behaviour.
    // work is the decoder's working copy: carried bytes in front, zero past
    // the block; the acknowledgement check may rewrite byte 2.
    std::function<void(uint8_t *work, int count)> programmerAckCheck;
    std::function<void(const uint8_t *reply, int count)> FillConfigFromReply;
    std::function<void(const uint8_t *reply, int count)> FillLoraFromReply;
    // Called for every 193 reply while a panel waits; it acts only on byte 4 = 1.
    std::function<void(const uint8_t *reply, int count)> FillClassFromReply;
    std::function<void(const uint8_t *reply, int count)> FillGpioFromReply;
    std::function<void()> SendTestCommand;
    // Raw bytes to the serial link (receiver-record acknowledgements), whatever
    // link delivered the block.
    std::function<void(const QByteArray &)> writeSerial;
    // Time of day for receiver records; unset means the platform clock.
    std::function<QString()> timeOfDay;

    int carriedByteCount() const { return carryCount_; }

private:
    bool HoldsFragment(int count) const;
    void PrintHeaderAndLayout(std::vector<uint8_t> &work, int count, bool &stop);
    void FillAwaitingPanel(const uint8_t *work, int count);
    void PrintRaw(uint8_t *work, int count);

    SharedState &state_;
    BufferedPane pane_;
    const CipherKeys &keys_;
    ReplyLayout layout_;
    AlarmRecordPrinter alarms_;

    // ReplyCarry: a 1-2 byte fragment held back from the previous call.
    std::array<uint8_t, kMaxCarry> carry_{};
    int carryCount_ = 0;
};
