/*
 * Packs channel-change and viral-update arguments into request payloads, lowest byte first where a
 * value takes two bytes. The timed and master changes share one seven-byte layout and differ only
 * in the command byte.
 */
#include "protocol/channel_requests.h"

#include "protocol/radio_command.h"

namespace {
QByteArray channelChange(RadioCommand command, int destination, int channel, int returnChannel, int seconds)
{
    // The casts keep the low bits: destination 300 (0x012C) becomes 2C 01, and -1 becomes FF FF.
    const char r[] = {char(CommandByte(command)),  char(uint8_t(destination)), char(uint8_t(destination >> 8)),
                      char(uint8_t(channel)),      char(uint8_t(returnChannel)), char(uint8_t(seconds)),
                      char(uint8_t(seconds >> 8))};
    // The explicit size keeps zero bytes, which would otherwise end the string early.
    return QByteArray(r, sizeof r);
}
} // namespace

QByteArray TimedChannelChangeRequest(int destination, int channel, int returnChannel, int seconds)
{
    return channelChange(RadioCommand::TimedChannelChange, destination, channel, returnChannel, seconds);
}

QByteArray MasterChannelChangeRequest(int destination, int channel, int returnChannel, int seconds)
{
    return channelChange(RadioCommand::MasterChannelChange, destination, channel, returnChannel, seconds);
}

QByteArray ChannelChangeRequest(int channel)
{
    return ShortRequest(RadioCommand::ChannelChange, uint8_t(channel), 1, 1);
}

QByteArray ViralUpdateRequest(ViralUpdateStep step, int destination)
{
    return ShortRequest(RadioCommand::ViralUpdate, uint8_t(step), uint8_t(destination), uint8_t(destination >> 8));
}
