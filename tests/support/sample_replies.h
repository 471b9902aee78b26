#pragma once

#include <QByteArray>
#include <initializer_list>
#include <utility>

// `bytes` followed by their frame CRC, low byte first: a request as the tool
// sends it, or a reply as a radio that computes it right would.
QByteArray WithCrc(const QByteArray &bytes);

// A configuration reply (226) from radio 1, 26 bytes, no CRC: network 5
// (option bits VBAT and 36v), unique ID 10.11.12.13, hardware 13, protocol
// 2, revision 7, channel 40, client 9, speed byte 0x83 (SS on, 19k), target
// 131, version 61, slot 1, FWL 4, periodic test 300, sync 3, mesh mask
// 0x1234, crystal trim -100.
QByteArray SampleConfigReply();

// `reply` with the byte at each position replaced.
QByteArray WithBytes(QByteArray reply, std::initializer_list<std::pair<int, int>> changes);
