/*
 * Builds the calibration and DTMF requests and the offset display text. Most requests are four
 * bytes from ShortRequest, with a sub-command in the first parameter and unused parameters left at
 * 0; the DTMF string alone varies in length. CarrierTrim supplies the scaled byte that
 * FlashOffsetRequest sends.
 */
#include "protocol/service_requests.h"

#include "protocol/windows1252.h"
#include "protocol/radio_command.h"

int8_t CarrierTrim(int position, bool scale460MHz)
{
    // C++ integer division truncates toward zero, as the radio expects.
    const int trim = scale460MHz ? position * 127 / 200 : position * 1000 / 1647;
    // Both scales fit a signed byte for positions within -200..200: 200 gives 127 on the 460 MHz
    // scale and 121 on the other.
    return int8_t(trim);
}

QString CarrierOffsetText(int position, bool scale460MHz)
{
    return scale460MHz ? QString::number(position * 200) + QStringLiteral(" Hz")
                       : QString::number(position) + QStringLiteral(" kHz");
}

QByteArray DtmfStringRequest(const QString &digits)
{
    // Encoding comes before the cut, so the limit counts the bytes that are sent, not QString's
    // UTF-16 units.
    QByteArray text = StringToWindows1252(digits);
    if (text.size() > DtmfStringMaxLength)
        text.truncate(DtmfStringMaxLength);
    QByteArray request;
    request.append(char(CommandByte(RadioCommand::DtmfLine)));
    request.append(char(6));
    request.append(char(uint8_t(text.size())));
    request.append(text);
    return request;
}

QByteArray CarrierRequest(CarrierStep step)
{
    return ShortRequest(RadioCommand::Carrier, uint8_t(step));
}

QByteArray CarrierChannelRequest(int channelIndex)
{
    // The mask turns -1 (no selection) into 255.
    return ShortRequest(RadioCommand::Carrier, 6, uint8_t(channelIndex & 0xFF));
}

QByteArray CarrierPowerRequest(int powerIndex)
{
    return ShortRequest(RadioCommand::Carrier, 7, uint8_t(powerIndex & 0xFF));
}

QByteArray FlashOffsetRequest(int position, bool scale460MHz)
{
    // A negative trim wraps to two's complement: position -200 off the 460 MHz scale gives -121,
    // sent as 0x87.
    return ShortRequest(RadioCommand::Carrier, 4, uint8_t(CarrierTrim(position, scale460MHz)));
}

QByteArray ToneRequest(ToneStep step)
{
    switch (step) {
    case ToneStep::Read: return ShortRequest(RadioCommand::Tone, 1, 1, 2);
    case ToneStep::Tone697: return ShortRequest(RadioCommand::Tone, 2, 1);
    case ToneStep::Tone1209: return ShortRequest(RadioCommand::Tone, 3, 1);
    case ToneStep::Tone1633: return ShortRequest(RadioCommand::Tone, 4, 1);
    case ToneStep::Off: return ShortRequest(RadioCommand::Tone, 99);
    }
    // Reached only by a value that is none of the enumerators; the result is then empty.
    return {};
}

QByteArray ToneFrequencyRequest(int frequency)
{
    // 1209 Hz is 0x04B9, so the parameters are 0x04 and 0xB9.
    return ShortRequest(RadioCommand::Tone, 5, uint8_t(frequency >> 8), uint8_t(frequency));
}

QByteArray DtmfLineRequest(DtmfLineAction action)
{
    switch (action) {
    case DtmfLineAction::OffHook: return ShortRequest(RadioCommand::DtmfLine, 1);
    case DtmfLineAction::OnHook: return ShortRequest(RadioCommand::DtmfLine, 2);
    case DtmfLineAction::Silence: return ShortRequest(RadioCommand::DtmfLine, 4);
    // Both tone modes share sub-command 5; the second parameter tells continuous (0) from pulsed
    // (1).
    case DtmfLineAction::ContinuousTone: return ShortRequest(RadioCommand::DtmfLine, 5, 0);
    case DtmfLineAction::PulsedTone: return ShortRequest(RadioCommand::DtmfLine, 5, 1);
    }
    return {};
}

QByteArray DtmfKeyRequest(int keyCode)
{
    return ShortRequest(RadioCommand::DtmfLine, 3, uint8_t(keyCode & 0xFF));
}

QString TrimBlanksLeft(const QString &text)
{
    qsizetype first = 0;
    // The size test must come first: on text made of blanks alone, first reaches the end and the
    // result is empty.
    while (first < text.size() && text[first].unicode() <= 0x20)
        ++first;
    return text.mid(first);
}

QString TrimBlanksRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= 0x20)
        --end;
    return text.left(end);
}
