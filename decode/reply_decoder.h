#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>

class SharedState;
class TextSink;
struct CipherKeys;

// The single entry through which every received block reaches the user.
class ReplyDecoder {
public:
    ReplyDecoder(SharedState &state, TextSink &terminal, const CipherKeys &keys);

    void DecodeReply(const uint8_t *bytes, int count);

    // Hooks filled by the pages and the programmer that own the behaviour.
    std::function<void(uint8_t *work, int count)> programmerAckCheck;
    std::function<void(const uint8_t *reply, int count)> FillConfigFromReply;
    std::function<void(const uint8_t *reply, int count)> FillLoraFromReply;
    std::function<void(const uint8_t *reply, int count)> FillClassFromReply;
    std::function<void(const uint8_t *reply, int count)> FillGpioFromReply;
    std::function<void()> SendTestCommand;
    // Raw bytes to the serial link (receiver-record acknowledgements).
    std::function<void(const QByteArray &)> writeSerial;

private:
    SharedState &state_;
    TextSink &terminal_;
    const CipherKeys &keys_;
};
