#pragma once

#include <QByteArray>
#include <cstdint>

// The FW page's channel changes and viral updates. Arguments are list item
// indices as the page reads them: -1 (no selection) goes out as 0xFF, or as
// 0xFFFF where the index travels in two bytes.

// "218 Muda Canal Temporizado": destination low, high; channel; return
// channel; time in seconds low, high.
QByteArray TimedChannelChangeRequest(int destination, int channel, int returnChannel, int seconds);
// "240 Mudança de canal via MESTRE": the same six bytes under command 240.
QByteArray MasterChannelChangeRequest(int destination, int channel, int returnChannel, int seconds);
// "Muda Canal 219": the channel, then two constant ones.
QByteArray ChannelChangeRequest(int channel);

enum class ViralUpdateStep : uint8_t { Start = 1, Query = 2, Cancel = 3, FirmwareCrcQuery = 4 };
// 236, the step, destination low, high.
QByteArray ViralUpdateRequest(ViralUpdateStep step, int destination);
