#pragma once

#include <QByteArray>
#include <functional>

// Cuts the serial byte stream into reply blocks: a block is handed over as
// soon as it reaches 1000 bytes, or by flush() when the line has been quiet
// (the caller's 40 ms silence timer). Order is kept; nothing is dropped or
// duplicated.
class RxAccumulator {
public:
    static constexpr int Capacity = 1000;

    explicit RxAccumulator(std::function<void(const QByteArray &)> handOver)
        : handOver_(std::move(handOver)) { buffer_.reserve(Capacity); }

    void feed(const QByteArray &bytes);
    // Hands over what is waiting, if anything.
    void flush();
    int count() const { return int(buffer_.size()); }
    // The bytes gathered since the last block was handed over.
    const QByteArray &gathered() const { return buffer_; }

private:
    std::function<void(const QByteArray &)> handOver_;
    QByteArray buffer_;
};
