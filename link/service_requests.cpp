/*
 * Stateless conversions for the service pages: track-bar positions become a trim byte or display
 * text, and digits become a request whose length byte matches the text sent.
 */
#include "link/service_requests.h"

#include "decode/windows1252.h"

int8_t CarrierTrim(int position, bool scale460MHz)
{
    // C++ integer division truncates toward zero, as the radio expects.
    const int trim = scale460MHz ? position * 127 / 200 : position * 1000 / 1647;
    // The cast does not clamp: position 200 gives 127 on the 460 MHz scale and 200000 / 1647 = 121
    // otherwise, so both fit.
    return int8_t(trim);
}

QString CarrierOffsetText(int position, bool scale460MHz)
{
    return scale460MHz ? QString::number(position * 200) + QStringLiteral(" Hz")
                       : QString::number(position) + QStringLiteral(" kHz");
}

QByteArray DtmfStringRequest(const QString &digits)
{
    QByteArray text = StringToWindows1252(digits);
    if (text.size() > DtmfStringMaxLength)
        text.truncate(DtmfStringMaxLength);
    QByteArray request;
    request.append(char(111));
    request.append(char(6));
    // Counted after the cut, so "12" gives 111, 6, 2, 0x31, 0x32.
    request.append(char(uint8_t(text.size())));
    request.append(text);
    return request;
}

QString TrimBlanksLeft(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && text[first].unicode() <= 0x20)
        ++first;
    // For all-blank text first equals the size, leaving an empty string.
    return text.mid(first);
}

QString TrimBlanksRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= 0x20)
        --end;
    return text.left(end);
}
