/*
 * Builds the LoRa, device-class, transparent-mode and GPIO requests from list selections, each
 * starting with its command byte. Selections pass through IndexByte, and pin addressing for reads,
 * writes and configuration through one shared helper. The results still need framing before they
 * are sent.
 */
#include "protocol/lora_gpio_requests.h"

#include <initializer_list>
#include <iterator>

namespace LoraGpioRequests {
namespace {
// QByteArray copies the bytes here, which matters because the list's storage ends with the calling
// expression.
QByteArray Bytes(std::initializer_list<uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char *>(std::data(bytes)), qsizetype(bytes.size()));
}

// One pin: sub-command, pin. All pins: sub-command with bit 7, then 0xFF.
QByteArray PinPair(uint8_t subCommand, int pin)
{
    // AllPins is tested before IndexByte sees it, since it also alters the sub-command: 0 becomes
    // 0x80, followed by 0xFF.
    if (pin == AllPins)
        return Bytes({uint8_t(subCommand | 0x80), 0xFF});
    return Bytes({subCommand, IndexByte(pin)});
}
} // namespace

QByteArray LoraRead() { return Bytes({LoraCommand, 0, 1, 0}); }

QByteArray LoraWrite(int power, int bandwidth, int spreadingFactor, bool fsk, int codingRate)
{
    // FSK overrides the selected spreading factor with 0, the value LoraReply::fsk() looks for.
    const uint8_t sf = fsk ? 0 : IndexByte(spreadingFactor, 7);
    return Bytes({LoraCommand, 1, IndexByte(power), IndexByte(bandwidth), sf, IndexByte(codingRate, 1)});
}

// 0xFF stands where ClassWrite puts the class.
QByteArray ClassRead() { return Bytes({ClassCommand, 0, 0xFF, 0, 0}); }

QByteArray ClassWrite(int deviceClass, int window)
{
    return Bytes({ClassCommand, 0, IndexByte(deviceClass), IndexByte(window), 0});
}

QByteArray TransparentRead() { return Bytes({ClassCommand, 1, 0xFF, 0}); }

QByteArray TransparentWrite(int command) { return Bytes({ClassCommand, 1, IndexByte(command, 15), 0}); }

QByteArray GpioPinRead(int pin) { return Bytes({GpioCommand}) + PinPair(PinRead, pin) + Bytes({0, 0}); }

QByteArray GpioPinWrite(int pin, int level)
{
    return Bytes({GpioCommand}) + PinPair(PinWrite, pin) + Bytes({IndexByte(level), 0});
}

// Pin and sub-command are written directly, so this request has no all-pins form.
QByteArray GpioConfigRead(int pin, int pull, int mode)
{
    return Bytes({GpioCommand, ConfigRead, IndexByte(pin), IndexByte(pull), IndexByte(mode)});
}

QByteArray GpioConfigure(int pin, int pull, int mode, int level)
{
    // The reserved mode yields an empty array, which BuildCommandFrame also turns into an empty
    // frame; callers must check for it.
    if (mode == ReservedPinMode)
        return {};
    // Low only for the first item, "BAIXO (0)"; anything else drives high,
    // no selection included.
    const uint8_t levelByte = level == 0 ? 0x00 : 0xFF;
    return Bytes({GpioCommand}) + PinPair(PinConfigure, pin) + Bytes({IndexByte(pull), IndexByte(mode), levelByte});
}

} // namespace LoraGpioRequests
