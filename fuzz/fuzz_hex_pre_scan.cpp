// The look at a firmware file taken when it is chosen for programming.

#include "core/text_sink.h"
#include "firmware/hex_pre_scan.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    StringSink tx;
    HexPreScan(WriteScratchFile(data, size), tx);
    return 0;
}
