#pragma once

#include "decode/alarm_record_printer.h"
#include "decode/buffered_pane.h"
#include "protocol/byte_text.h"
#include "protocol/config_reply.h"
#include "protocol/memory_reply.h"
#include "protocol/lora_gpio_replies.h"
#include "decode/reply_layout.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class PendingReply;
class SharedState;
class TextSink;
struct CipherKeys;

// One decoded block as the router publishes it.
struct RadioReply {
    uint8_t command = 0;
    uint16_t source = 0;
    // The block as decoded (carried fragment in front, CRC at the end), as
    // the pane printed it: a layout may have deciphered or rewritten bytes
    // of it (the raw print's unmasking of a table reply is not kept).
    QByteArray bytes;
    // A page was waiting for a reply when this block came.
    bool awaited = false;
    // The base the raw numbers were printed in.
    NumberBase base = NumberBase::Decimal;
};
Q_DECLARE_METATYPE(RadioReply)

// Sees every block before anything is printed, so the programmer can take
// its acknowledgements. `work` is the decoder's working copy (carried bytes
// in front, zero past `count`); the check may rewrite byte 2.
class AcknowledgementWatcher {
public:
    virtual ~AcknowledgementWatcher() = default;
    virtual void checkAcknowledgement(uint8_t *work, int count) = 0;
};

// The single entry through which every received block reaches the user:
// holds back tiny fragments while a reply is awaited, lets the programmer see
// its acknowledgements, prints the column header and per-command decoding,
// publishes the reply (typed where a page or a caller uses its fields), asks
// for the test command to be sent again if the user wants that, and prints
// the raw bytes. It sends nothing itself and checks no CRC: what arrives is
// shown.
class ReplyDecoder : public QObject {
    Q_OBJECT
public:
    // The largest block a link delivers (a TCP read), the bytes that may be
    // carried in front of it, and the terminating zero.
    static constexpr int kLargestBlock = 2000;
    static constexpr int kMaxCarry = 2;

    ReplyDecoder(SharedState &state, PendingReply &pending, TextSink &terminal, const CipherKeys &keys,
                 QObject *parent = nullptr);

    // count 1..2000 from the links; a count of 0 (or no bytes) is ignored and
    // leaves any held fragment in place.
    void decodeReply(const uint8_t *bytes, int count);
    void decodeReply(const QByteArray &block)
    {
        decodeReply(reinterpret_cast<const uint8_t *>(block.constData()), int(block.size()));
    }

    void setAcknowledgementWatcher(AcknowledgementWatcher *watcher) { watcher_ = watcher; }
    // Receiver lines carry this instead of the clock's time (tests).
    void setFixedTimeOfDay(std::optional<QString> time) { fixedTimeOfDay_ = std::move(time); }

    int carriedByteCount() const { return carryCount_; }

signals:
    // The header chose the base of a reply's numbers (a few commands read
    // better in hexadecimal, the rest in decimal). The decoder prints in it
    // and leaves the `Decimal` option to its owner, who applies it so that
    // the echoes and the replies printed without a header follow it.
    void numberBaseChosen(NumberBase base);
    // Every block that went through the ordinary path (not the alarm-record
    // modes, not the spectrum report), once all of it has been printed.
    void replyDecoded(const RadioReply &reply);
    // The replies a page waits for: emitted only while a page's read is
    // pending (the reply ends that wait), whatever page asked.
    void configReplied(const ConfigReply &reply);
    void loraReplied(const LoraReply &reply);
    void classReplied(const ClassReply &reply);
    void gpioReplied(const GpioReply &reply);
    // Every memory-read reply, deciphered when the key file has the key.
    void memoryReplied(const MemoryReply &reply);
    // "Resposta Auto" / "Repete apos Resposta": a reply asks for the test
    // command to go out again (once for each ticked option).
    void testCommandResendRequested();
    // Receiver records to acknowledge with these bytes on the serial link,
    // whatever link delivered the block.
    void receiverAcknowledgement(const QByteArray &bytes);

private:
    bool holdsFragment(int count) const;
    // The header, the command's layout and the trailer, in the base they
    // chose; `stop` when nothing more of the block is printed.
    struct HeaderPrinted {
        NumberBase base;
        bool stop;
    };
    HeaderPrinted printHeaderAndLayout(std::vector<uint8_t> &work, int count);
    void publishAwaitedReply(const uint8_t *work, int count);
    void printRaw(uint8_t *work, int count, NumberBase base);

    SharedState &state_;
    PendingReply &pending_;
    BufferedPane pane_;
    const CipherKeys &keys_;
    ReplyLayout layout_;
    AlarmRecordPrinter alarms_;
    AcknowledgementWatcher *watcher_ = nullptr;
    std::optional<QString> fixedTimeOfDay_;

    // ReplyCarry: a 1-2 byte fragment held back from the previous call.
    std::array<uint8_t, kMaxCarry> carry_{};
    int carryCount_ = 0;
};
