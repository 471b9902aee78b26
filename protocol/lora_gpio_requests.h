#pragma once

#include "protocol/radio_command.h"

#include <QByteArray>
#include <cstdint>

// Requests of the LORA, GPIO and TRANSP pages, command byte first. Every
// argument is a list's item index as the page reads it (-1: no selection);
// an index goes out as one byte, so no selection becomes 0xFF, and an index
// sent with an offset is sent as index + offset (modulo 256).
namespace LoraGpioRequests {

constexpr uint8_t LoraCommand = CommandByte(RadioCommand::Lora);
constexpr uint8_t ClassCommand = CommandByte(RadioCommand::DeviceClass); // device class and transparent command
constexpr uint8_t GpioCommand = CommandByte(RadioCommand::Gpio);

// Item "ALL" of the pin list: the sub-command then carries bit 7.
constexpr int AllPins = 8;
// Pin mode "-RSV-": reserved, a configuration in it is never sent.
constexpr int ReservedPinMode = 2;

enum GpioSubCommand : uint8_t { PinRead = 0, PinWrite = 1, PinConfigure = 2, ConfigRead = 3 };

inline uint8_t IndexByte(int index, int offset = 0) { return uint8_t((index + offset) & 0xFF); }

QByteArray LoraRead();
// Spreading factor 0 selects FSK; otherwise the item "7".."12" gives 7..12.
QByteArray LoraWrite(int power, int bandwidth, int spreadingFactor, bool fsk, int codingRate);
QByteArray ClassRead();
QByteArray ClassWrite(int deviceClass, int window);
QByteArray TransparentRead();
QByteArray TransparentWrite(int command); // item "15".."50"

// Pin read (PinRead) and level write (PinWrite).
QByteArray GpioPinRead(int pin);
QByteArray GpioPinWrite(int pin, int level);
QByteArray GpioConfigRead(int pin, int pull, int mode);
// Empty in the reserved mode: that configuration is never sent.
QByteArray GpioConfigure(int pin, int pull, int mode, int level);

} // namespace LoraGpioRequests
