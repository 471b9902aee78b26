#pragma once

#include <QByteArray>
#include <cstdint>

// Requests tunnelled through a radio to the PARADOX alarm panel behind it.
enum class AlarmPanelRequest { Login, Command, SystemStatus, ZoneStatus };

// Number of actions the panel offers (the PARADOX page's `pAction` list).
constexpr int PanelActionCount = 17;

// The panel's action code for an item of the action list; 0 outside it.
uint8_t PanelActionCode(int index);

// Payload for sendFrame, command byte (228, sub-command 3) first: 11 bytes
// for a login, 14 for the others, ending in the panel's 8-bit checksum.
// The login carries the PC password as two numbers 0..99: its last two
// decimal digits, then its first two. `actionCode` and `argument` are used
// by Command only.
QByteArray AlarmPanelMessage(AlarmPanelRequest request, uint16_t pcPassword, uint8_t actionCode = 0,
                              uint8_t argument = 0);
