/*
 * Builds the byte strings that a radio passes on to the alarm panel, and maps an action list index
 * to the code that a Command request carries. Every message starts with the same two bytes, then a
 * length, then the panel's own bytes from index 4 on. The checksum is appended last because it is
 * computed from bytes already in the buffer.
 */
#include "protocol/alarm_panel_message.h"

#include "protocol/radio_command.h"

#include <array>

uint8_t PanelActionCode(int index)
{
    static constexpr std::array<uint8_t, PanelActionCount> codes = {
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x10, 0x20, 0x30, 0x31, 0x32, 0x33, 0x80, 0x85, 0x90};
    return index >= 0 && index < PanelActionCount ? codes[size_t(index)] : 0;
}

QByteArray AlarmPanelMessage(AlarmPanelRequest request, uint16_t pcPassword, uint8_t actionCode,
                              uint8_t argument)
{
    QByteArray m;
    const auto put = [&m](int byte) { m.append(char(uint8_t(byte))); };
    const auto sum = [&m](int first, int last) {
        int s = 0;
        for (int k = first; k <= last; ++k)
            s += uint8_t(m[k]);
        return s;
    };
    put(CommandByte(RadioCommand::PanelBridge));
    put(0x03);
    if (request == AlarmPanelRequest::Login) {
        // The panel wants the password as two numbers, not as BCD or text.
        const int password = pcPassword % 10000;
        // Counts the bytes from index 4 through the checksum: 7 here, 10 in the longer form.
        put(7);
        put(0x00);
        put(0x5F);
        put(0x20);
        // Password 1234 goes out as 34 then 12, and the sum below gives 0x5F + 0x20 + 0x22 + 0x0C
        // = 0xAD.
        put(password % 100);
        put(password / 100);
        put(0xFF);
        put(0x20);
        put(sum(4, 7));
        return m;
    }
    put(10);
    put(0x00);
    switch (request) {
    case AlarmPanelRequest::Command:
        put(0x40);
        put(0x00);
        put(actionCode);
        put(argument);
        break;
    case AlarmPanelRequest::SystemStatus:
    case AlarmPanelRequest::ZoneStatus:
        put(0x50);
        put(0x00);
        put(0x80);
        put(request == AlarmPanelRequest::SystemStatus ? 0x01 : 0x02);
        break;
    case AlarmPanelRequest::Login:
        break;
    }
    put(0xFF);
    put(0x1D);
    put(0x06);
    put(0x00);
    put(0x02);
    // Bytes 8 and 9 are framing for the panel's bus and stay out of the sum.
    put(sum(4, 7) + sum(10, 12));
    return m;
}
