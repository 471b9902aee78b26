#pragma once

#include <QByteArray>
#include <cstdint>

// Requests of the LOADER page besides the programming records (those are the
// programmer's): slot activation, bank erase and the upgrade controls, each
// command byte first.
namespace FirmwareRequests {

// What a slot request asks; the code travels as its first parameter.
enum class SlotAction : uint8_t {
    ActivateSlot0 = 0,       // "SLOT 0 ACTIVATE"
    ActivateSlot1 = 1,       // "SLOT 1 ACTIVATE"
    CoprocessorCrcSlot0 = 2, // "SLOT 0 - FW CP CRC"
    CoprocessorCrcSlot1 = 3, // "SLOT 1 - FW CP CRC"
};

// The service codes of the upgrade control command.
enum class UpgradeAction : uint8_t {
    ReadStatus = 0,          // "Le Status UPG FW"
    ForceRadioReread = 1,    // "Força releitura radios"
    DisableAutoUpgrade = 2,  // "Desabilita UPG FW Auto"
    EnableAutoUpgrade = 3,   // "Libera UPG FW Auto"
};

// The image's CRC as the page holds it (a typed value may be negative or
// wider than 16 bits): its low 16 bits go out, high byte first.
QByteArray SlotRequest(SlotAction action, int32_t crc);
// `coprocessor` (`FW_CP`) erases the co-processor's bank instead of the radio's.
QByteArray EraseBank(bool coprocessor);
QByteArray UpgradeControl(UpgradeAction action);

} // namespace FirmwareRequests
