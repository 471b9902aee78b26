/*
 * Builds the five-byte memory-read request; the flag changes only the command byte. Address bits
 * above the low 16 are lost: 0x1234 travels as 34 12.
 */
#include "protocol/memory_requests.h"

#include "protocol/radio_command.h"

QByteArray MemoryReadRequest(int address, int areaIndex, int registerIndex, bool printedAsReceived)
{
    const RadioCommand command = printedAsReceived ? RadioCommand::MemoryRead251 : RadioCommand::MemoryRead;
    const char r[] = {char(CommandByte(command)), char(uint8_t(address)), char(uint8_t(address >> 8)),
                      char(uint8_t(areaIndex)), char(uint8_t(registerIndex))};
    return QByteArray(r, sizeof r);
}
