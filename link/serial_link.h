#pragma once

#include "core/app_settings.h"
#include "link/radio_link.h"
#include "link/reply_block_reader.h"

#include <QObject>
#include <QSerialPort>
#include <optional>

// The serial link to a radio or gateway. Incoming bytes are cut into reply
// blocks by 40 ms of silence or 1000 bytes (`blockReady`, ReplyBlockReader);
// a device error (adapter unplugged, far end gone) closes the link and is
// reported once as its end (`closed`, Cause::Failed); a failed write is
// reported once per connection (`errorOccurred`, Kind::WriteFailed) and
// leaves the link open.
class SerialLink : public RadioLink {
    Q_OBJECT
public:
    static constexpr int SilenceMs = ReplyBlockReader::SilenceMs;
    static constexpr int BlockCapacity = 1000;

    explicit SerialLink(QObject *parent = nullptr);
    ~SerialLink() override;

    // Why the last open failed, as a value the command line words itself.
    struct OpenFailure {
        enum class Cause {
            NoDevice,         // no such port
            Busy,             // another program holds it
            PermissionDenied, // the user may not open it
            Other,
        };
        Cause cause = Cause::Other;
        QString device;     // as the system names it: devicePath()
        QString systemText; // the port's own error text
        int errorCode = 0;  // the system's error number, 0 when not known
        qint64 holderPid = 0;    // of the program holding the port, when known
        QString holderName;      // its name, when known
    };

    // Opens with `settings`, DTR and RTS held inactive, buffers cleared, and
    // reports `opened`. A port opens at once or not at all, so this throws
    // HandlerError("Unable to open com port ...") on failure; openFailure()
    // then says why.
    void open(const SerialSettings &settings);
    const OpenFailure &openFailure() const { return openFailure_; }

    Transport transport() const override { return Transport::Serial; }
    // The device path, as the system names it.
    QString name() const override { return devicePath(); }
    // True exactly while the port is open by us.
    bool isUp() const override { return open_; }
    void write(const QByteArray &bytes) override;
    // Closes the port; bytes already received are still handed over.
    void close() override;

    // Applies a new rate at once (also to the open port).
    void setBaudRate(int baud);
    int baudRate() const { return int(port_.baudRate()); }
    QString portName() const { return port_.portName(); }
    // The device as the system names it (/dev/ttyUSB0, a pty's path, COM3).
    QString devicePath() const { return devicePathFor(port_.portName()); }
    // The device a port name opens: QSerialPort takes "ttyUSB0" for
    // /dev/ttyUSB0 and any other path as given.
    static QString devicePathFor(const QString &portName);
    // Bytes received and not yet handed over (waiting for the silence).
    int pendingCount() const override { return reader_.pendingCount(); }

    // While the programmer waits for an acknowledgement of `command`, the
    // block ends as soon as the bytes gathered since the last block are
    // exactly such a frame (see acknowledgement_frame.h), instead of 40 ms
    // later; anything else still waits for the silence. Nothing: the
    // silence rule alone.
    void setAwaitedAcknowledgement(std::optional<uint8_t> command) override
    {
        reader_.setAwaitedAcknowledgement(command);
    }
    // Blocks ended that way since the link was made (diagnostics, tests).
    int acknowledgementsCutShort() const { return reader_.acknowledgementsCutShort(); }
    void setAwaitedReply(std::optional<AwaitedReply> reply) override { reader_.setAwaitedReply(reply); }
    int repliesCutShort() const { return reader_.repliesCutShort(); }

private:
    void portError(QSerialPort::SerialPortError error);
    // Closes the port without a word: the caller says why.
    void closePort();

    QSerialPort port_;
    ReplyBlockReader reader_;
    bool open_ = false;
    OpenFailure openFailure_;
    bool writeFailureReported_ = false;
};
