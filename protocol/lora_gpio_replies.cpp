/*
 * Decodes the replies about LoRa modulation, device class and GPIO pins by fixed position in the
 * whole block, header included. The first two layouts are fixed, while a GPIO reply is interpreted
 * by its sub-command and status.
 */
#include "protocol/lora_gpio_replies.h"

#include "protocol/reply_reader.h"
#include "protocol/lora_gpio_requests.h"

LoraReply ParseLoraReply(const uint8_t *bytes, int count)
{
    const ReplyReader at(bytes, count);
    LoraReply r;
    r.address = at.word(0);
    r.power = at.byte(4);
    r.bandwidth = at.byte(5);
    r.spreadingFactor = at.byte(6);
    r.codingRate = at.byte(7);
    return r;
}

ClassReply ParseClassReply(const uint8_t *bytes, int count)
{
    const ReplyReader at(bytes, count);
    ClassReply r;
    r.item = at.byte(3);
    // An absent byte 4 compares unequal, so a short reply yields false.
    r.carriesValues = at.byte(4) == uint8_t(1);
    r.first = at.byte(5);
    r.second = at.byte(6);
    return r;
}

GpioReply ParseGpioReply(const uint8_t *bytes, int count)
{
    const ReplyReader at(bytes, count);
    GpioReply r;
    r.subCommand = at.byte(3);
    r.status = at.byte(4);
    // An error status leaves pin and value fields absent, so they cannot be taken for a reading.
    if (r.failed())
        return r;
    r.pin = at.byte(5);
    const auto b6 = at.byte(6);
    const auto b7 = at.byte(7);
    if (r.subCommand == LoraGpioRequests::PinRead && b6 && b7) {
        // Bit 7 picks the kind: 80 01 is digital level 1, while 03 FF is analogue 0x03FF, or 1023.
        if (*b6 & 0x80)
            r.level = b7;
        else
            r.analogValue = uint16_t(*b6 << 8 | *b7);
    } else if (r.subCommand == LoraGpioRequests::ConfigRead) {
        r.pull = b6;
        r.mode = b7;
    }
    return r;
}
