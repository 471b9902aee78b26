// Firmware encryption of any file, under every combination of the options.
// The first two bytes pick the options; the rest is the input file.

#include "core/cipher_keys.h"
#include "core/text_sink.h"
#include "firmware/firmware_encryptor.h"
#include "fuzz/fuzz_support.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t flags = in.byte();
    const uint8_t hardware = in.byte();
    EncryptOptions options;
    options.cpuL0xx = flags & 1;
    options.cript = flags & 2;
    options.decrypt = flags & 4;
    options.mestre = flags & 8;
    options.nBCO = flags & 16;
    options.hardwareCode = HardwareCodeForItem(int(hardware % 40) - 1);
    // Now and then without a key, which must be refused, not used.
    const std::optional<FirmwareCipherKey> key =
        (flags & 32) ? std::nullopt : FirmwareCipherKey::fromKeys(DevelopmentKeys());

    const QString input = WriteScratchFile(in.data(), in.size());
    const QString output = ScratchPath("output.zvx");
    QFile::remove(output);
    StringSink tx;
    const EncryptResult r = EncryptHexFile(output, input, options, key, tx);
    // A failure leaves nothing behind.
    if (r.failed && QFile::exists(output))
        __builtin_trap();
    return 0;
}
