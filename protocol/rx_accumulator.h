#pragma once

#include <QByteArray>
#include <functional>

// Cuts a byte stream into reply blocks: a block is handed over as soon as it
// reaches the link's capacity (1000 bytes on the serial link, 2000 on TCP),
// or by flush() when the line has been quiet (the caller's silence timer).
// Order is kept; nothing is dropped or duplicated.
class RxAccumulator {
public:
    RxAccumulator(int capacity, std::function<void(const QByteArray &)> handOver)
        : capacity_(capacity), handOver_(std::move(handOver))
    {
        buffer_.reserve(capacity_);
    }

    void feed(const QByteArray &bytes);
    // Hands over what is waiting, if anything.
    void flush();
    int capacity() const { return capacity_; }
    int count() const { return int(buffer_.size()); }
    // The bytes gathered since the last block was handed over.
    const QByteArray &gathered() const { return buffer_; }

private:
    int capacity_;
    std::function<void(const QByteArray &)> handOver_;
    QByteArray buffer_;
};
