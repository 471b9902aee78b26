/*
 * Turns requests into command frames and puts them on the current link. The short-command and
 * byte-array forms both end in the pointer form of sendFrame, which builds, records, writes,
 * announces and echoes in that order; writeRaw shares only the link check, the write and the
 * signal.
 */
#include "link/frame_sender.h"

#include "core/shared_state.h"
#include "link/radio_link.h"
#include "protocol/command_frame.h"
#include "link/transmit_echo.h"

FrameSender::FrameSender(SharedState &state, TextSink &echoPane, TextSink &terminalPane, QObject *parent)
    : QObject(parent),
      state_(state), echoPane_(echoPane), terminalPane_(terminalPane)
{
}

RadioLink *FrameSender::activeLink() const
{
    return link_ && link_->isUp() ? link_ : nullptr;
}

void FrameSender::sendFrame(int target, const uint8_t *request, unsigned count)
{
    const QByteArray frame = BuildCommandFrame(target, request, count, state_.targets().relay());
    if (frame.isEmpty())
        return;
    // Recorded before the write, so both members hold the last frame built even with no link up or
    // when the write throws; a refused request leaves them as they were.
    frameBuffer_ = frame;
    lastFrameLength_ = int(frame.size());
    if (RadioLink *link = activeLink()) {
        link->write(frame);
        emit wrote(link, uint16_t(target & 0xFFFF), frame);
    }
    if (echoShown_)
        EchoFrame(frame, state_.options().isOn(DisplayOptions::DecimalNumbers), echoPane_, terminalPane_);
}

void FrameSender::sendFrame(int target, const QByteArray &request)
{
    sendFrame(target, reinterpret_cast<const uint8_t *>(request.constData()), unsigned(request.size()));
}

void FrameSender::sendShortCommand(int target, uint8_t command, uint8_t p1, uint8_t p2, uint8_t p3)
{
    const uint8_t request[4] = {command, p1, p2, p3};
    sendFrame(target, request, 4);
}

bool FrameSender::writeRaw(const QByteArray &bytes)
{
    RadioLink *link = activeLink();
    if (!link)
        return false;
    link->write(bytes);
    emit wrote(link, std::nullopt, bytes);
    return true;
}
