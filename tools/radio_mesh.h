#pragma once

#include "core/cipher_keys.h"
#include "tools/flash_image.h"
#include "tools/radio_geography.h"
#include "tools/sim_radio.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// Faults a test can ask the programming acknowledgements to show.
struct AckFaults {
    int dropEvery = 0;          // swallow every Nth acknowledgement
    int dropPercent = 0;        // swallow this share of them, at random
    int wrongAddressEvery = 0;  // every Nth names another address
    int statusEvery = 0;        // every Nth carries `status` instead of success
    int badCrcEvery = 0;        // every Nth carries a CRC that does not verify
    int trailingBytes = 0;      // every one is followed by this many extra bytes
    uint8_t status = FlashImage::StatusWriteFailed;
};

// One request frame as it came off the link, CRC checked.
struct ParsedRequest {
    std::optional<uint16_t> relay; // the radio named in front of 0xEF
    uint16_t target = 0;
    QByteArray request;            // command byte first
};

// The simulated mesh: a gateway (radio 0) and radios 1..N behind it, each
// with its own configuration, LoRa, class and GPIO state. It turns a request
// frame into the reply blocks the addressed radio sends back (source id,
// command, payload, CRC), in the layouts the tool's decoder and page fills
// read. No timing and no I/O here: the server decides when bytes leave.
//
// Without a geography every radio answers and the link replies are fixed
// formulas of the address. With one, a frame to a radio other than the
// gateway travels its route: it may be lost on the way there or back, a
// radio beyond reach answers nothing at all, and the link replies (signal,
// retries, noise, neighbours, route) report what the geography derives.
class RadioMesh {
public:
    RadioMesh(int radioCount, const CipherKeys &keys, FlashImage::Encoding encoding,
              quint32 seed = 1);

    static std::optional<ParsedRequest> parse(const QByteArray &frame);
    // Reply block from `source`: id, command, payload, FrameCrc16.
    static QByteArray replyFrame(uint16_t source, uint8_t command, const QByteArray &payload);

    // Replies to one frame (none for a frame that is garbled, for a radio that
    // does not exist, or for a command the radios ignore). `log` gets one
    // line per event worth telling.
    QList<QByteArray> handleFrame(const QByteArray &frame, QStringList &log);

    int radioCount() const { return int(radios_.size()); }
    SimRadio *radio(int id);
    FlashImage &image() { return image_; }
    AckFaults &ackFaults() { return faults_; }
    const CipherKeys &keys() const { return keys_; }
    // Places the radios: the mesh then holds exactly the scenario's radios.
    void useGeography(std::unique_ptr<RadioGeography> geography);
    RadioGeography *geography() { return geography_.get(); }
    const RadioGeography *geography() const { return geography_.get(); }
    // Uptime the statistics report, in seconds.
    void setUptime(uint32_t seconds) { uptime_ = seconds; }

private:
    QList<QByteArray> answer(SimRadio &radio, const QByteArray &request, QStringList &log);
    QByteArray configReply(const SimRadio &radio, uint8_t command) const;
    QByteArray programmingAck(SimRadio &radio, const QByteArray &request, QStringList &log);
    QByteArray gpioReply(SimRadio &radio, const QByteArray &request);
    QByteArray memoryBlock(const SimRadio &radio, uint16_t address, QStringList &log);
    uint8_t rssi(int base, int spread);
    // The geography's answers to the link commands; empty for the others.
    std::optional<QByteArray> geographyPayload(const SimRadio &radio, uint8_t command);

    std::vector<SimRadio> radios_;
    CipherKeys keys_;
    FlashImage image_;
    AckFaults faults_;
    QRandomGenerator random_;
    int ackCount_ = 0;
    uint32_t uptime_ = 0;
    uint16_t gatewayTableSeq_ = 0;
    std::unique_ptr<RadioGeography> geography_;
    std::optional<LinkExchange> exchange_; // the frame being answered, with a geography
};
