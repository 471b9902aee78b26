#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

struct CipherKeys;

// Shared by the fuzz targets: the development keys and scratch files.

// The development key file of the source tree (never production keys).
const CipherKeys &DevelopmentKeys();

// Points XDG_CONFIG_HOME at a fresh folder holding the development key file
// and XDG_DATA_HOME at one beside it, for targets that build the window.
void UseScratchConfigDir();

// Writes `size` bytes to a scratch file that lives for the whole run and
// returns its path. `slot` picks one of several files.
QString WriteScratchFile(const uint8_t *data, size_t size, int slot = 0);
QString ScratchPath(const char *name);

// Takes bytes from the front of the input as the fuzzer's choices.
class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    uint8_t byte()
    {
        if (size_ == 0)
            return 0;
        --size_;
        return *data_++;
    }
    const uint8_t *data() const { return data_; }
    size_t size() const { return size_; }
    void skip(size_t n)
    {
        n = n < size_ ? n : size_;
        data_ += n;
        size_ -= n;
    }

private:
    const uint8_t *data_;
    size_t size_;
};
