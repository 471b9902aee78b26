#pragma once

#include "protocol/ciphers.h"
#include "firmware/hex_image_check.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

class TextSink;
struct CipherKeys;

// The encryption group's choices, as plain values (the panel reads its check
// boxes into this; tests fill it directly).
struct EncryptOptions {
    bool cpuL0xx = false;  // `CPUL0xx`: header type 2F, fill 0x00, keep data below 0x08001000
    bool cript = true;     // `cript`: encipher each data block
    bool decrypt = false;  // `decrypt`: then decipher it (a test switch; both → plain)
    bool mestre = false;   // `Mestre`: header flag byte 00 instead of FF
    bool nBCO = false;     // `nBCO` (bank B): header type 1F, end record type 11
    int hardwareCode = 9;  // HardwareCodeForItem(`Ver_HW` index)
};

// The Tea16 key of firmware files: fixed words k0, k1, k3 and k2.
struct FirmwareCipherKey {
    Tea16FixedWords fixed;
    uint32_t keyWord;
    // Both parts from the key file, or nothing when either is missing.
    static std::optional<FirmwareCipherKey> fromKeys(const CipherKeys &keys);
};

struct EncryptResult {
    bool failed = true;
    uint16_t flashChecksum = 0; // of the kept plain data, as in the end record
    // Data bytes below 0x08001000 left out (CPU STM32L0xx unticked).
    uint32_t lowBytesLeftOut = 0;
    // Failed because every data byte lay below 0x08001000.
    bool nothingKept = false;
    // Failed on the input's text.
    std::optional<HexFault> fault;
    // Failed because the output could not be written.
    bool outputFailed = false;
};

// The pane's lines for data left out below 0x08001000: a warning on a
// conversion that kept some, the refusal when it would keep none.
QString LowBytesLeftOutMessage(uint32_t bytes);
QString NothingKeptMessage(uint32_t lowBytes);

// Index of the `Ver_HW` item → hardware code: -1 (no item) → 9, 0 → 5, i → i + 10.
int HardwareCodeForItem(int itemIndex);

// The output name offered for an input file: its name without directory and
// last extension, plus ".ZVX" (C:/fw/app.final.hex → app.final.ZVX).
QString ProposedOutputName(const QString &inputPath);

// Converts a plain Intel HEX build into an encrypted firmware file: header
// record, data regrouped into blocks of at most 80 bytes filled to a multiple
// of 8 and enciphered with Tea16, address records in plain, end record with
// the flash checksum. Messages go to `tx` ("[0000]" and the "Checksum Flash"
// line on success, after a warning when data below 0x08001000 was left
// out). Input text that HexImageJudge finds at fault fails the conversion
// with its message, and so do an input whose every data byte is left out
// and an output path that names the input file itself. The output is
// replaced only by a complete conversion:
// on any failure no file is left behind and an existing one is untouched.
// `key` is needed only when options.cript or options.decrypt is set.
EncryptResult EncryptHexFile(const QString &outputPath, const QString &inputPath,
                             const EncryptOptions &options,
                             const std::optional<FirmwareCipherKey> &key, TextSink &tx);

// Appends one body record (CR LF first) to `out`: a type 00 block is filled to
// a multiple of 8, its checksum taken over the plain filled bytes, then each
// 8-byte group enciphered (and deciphered when options.decrypt). `key` must be
// present when a data block is to be transformed.
void WriteFirmwareBlock(QByteArray &out, QByteArray bytes, uint16_t address, uint8_t type,
                        const EncryptOptions &options, const std::optional<FirmwareCipherKey> &key);
