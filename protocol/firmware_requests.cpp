/*
 * Builds the slot, bank-erase and upgrade-control requests as short commands whose first parameter
 * selects the action.
 */
#include "protocol/firmware_requests.h"

#include "protocol/radio_command.h"

namespace FirmwareRequests {

QByteArray SlotRequest(SlotAction action, int32_t crc)
{
    // Going through uint32_t makes a negative value wrap predictably: -2 becomes 0xFFFE and is
    // sent as FF FE.
    const auto crc16 = uint16_t(uint32_t(crc) & 0xFFFF);
    return ShortRequest(RadioCommand::ActivateSlot, uint8_t(action), uint8_t(crc16 >> 8), uint8_t(crc16 & 0xFF));
}

QByteArray EraseBank(bool coprocessor)
{
    return ShortRequest(RadioCommand::EraseBank, coprocessor ? 1 : 0);
}

QByteArray UpgradeControl(UpgradeAction action)
{
    return ShortRequest(RadioCommand::UpgradeControl, uint8_t(action));
}

} // namespace FirmwareRequests
