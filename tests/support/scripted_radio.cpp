/*
 * Plays a radio on a serial port by cutting the incoming stream into command frames and answering
 * some of them. readyRead drives take, which gathers bytes in buffer_ and handles the whole frames
 * found there, while an unfinished one waits for the next signal. Pings are answered on the spot,
 * and programming frames go to the test's script. take reads the port empty, so a test should not
 * read the same port itself.
 */
#include "tests/support/scripted_radio.h"

#include "protocol/command_frame.h"
#include "protocol/radio_command.h"

#include <QSerialPort>
#include <QTimer>

namespace {

QByteArray Reply(uint16_t source, const QByteArray &request)
{
    return BuildCommandFrame(source, reinterpret_cast<const uint8_t *>(request.constData()), size_t(request.size()),
                             std::nullopt);
}

} // namespace

ScriptedRadio::ScriptedRadio(QSerialPort &port) : port_(port)
{
    connect(&port_, &QSerialPort::readyRead, this, &ScriptedRadio::take);
}

QByteArray ScriptedRadio::Ack(const QByteArray &request, uint8_t status, int address)
{
    // The request holds its address high byte first, unlike a frame's target: 12 34 gives 0x1234.
    // Without an address argument the request needs at least 6 bytes.
    const uint16_t a = address >= 0 ? uint16_t(address) : uint16_t(uint8_t(request[4]) << 8 | uint8_t(request[5]));
    QByteArray payload;
    payload.append(request[0]).append(request[2]).append(char(status)).append(char(a >> 8)).append(char(a & 0xFF));
    return Reply(7, payload);
}

void ScriptedRadio::take()
{
    buffer_ += port_.readAll();
    for (;;) {
        if (buffer_.size() < 3)
            return;
        const uint8_t command = uint8_t(buffer_[2]);
        const bool isProgramming =
            IsCommand(command, RadioCommand::ProgramRecord) || IsCommand(command, RadioCommand::ProgramRecordCoprocessor);
        if (isProgramming && buffer_.size() < 6)
            return;
        // The record length is at index 5, hence the wait for 6 bytes. A 16-byte record makes a
        // 28-byte frame and, below, a 24-byte request.
        const int size = isProgramming ? uint8_t(buffer_[5]) + 12 : 8;
        if (buffer_.size() < size)
            return;
        const QByteArray frame = buffer_.left(size);
        buffer_.remove(0, size);
        frames << frame;
        if (IsCommand(command, RadioCommand::RemoteConfigRead)) {
            ++pings;
            if (answersPing) {
                // The answer comes from the radio pinged; its 23 bytes of
                // configuration are of no interest here.
                const uint16_t source = uint16_t(uint8_t(frame[0]) | uint8_t(frame[1]) << 8);
                port_.write(Reply(source, QByteArray(1, char(command)) + QByteArray(23, '\x01')));
            }
            continue;
        }
        if (!isProgramming)
            continue;
        const QByteArray request = frame.mid(2, size - 4);
        programming << request;
        if (!script)
            continue;
        const Answer answer = script(int(programming.size()) - 1, request);
        if (answer.bytes.isEmpty())
            continue;
        // A delayed answer does not hold up the loop, so a later frame's immediate answer can
        // overtake it. With this as its context, the timer does not fire once the radio is
        // destroyed.
        if (answer.delayMs <= 0)
            port_.write(answer.bytes);
        else
            QTimer::singleShot(answer.delayMs, this, [this, bytes = answer.bytes] { port_.write(bytes); });
    }
}
