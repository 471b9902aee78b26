// Awaited replies filling the pages (configuration, LoRa, class, GPIO) of the
// real window, offscreen. The first byte says whether the next block is
// awaited; then blocks as in fuzz_decode_reply: a length byte, that many bytes.
// Every block also goes straight through the typed-reply parsers.

#include "app/main_window.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "decode/reply_decoder.h"
#include "fuzz/fuzz_support.h"
#include "session/radio_session.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <cstdlib>
#include <vector>

namespace {

QApplication *application = nullptr;
MainWindow *window = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    UseScratchConfigDir();
    application = new QApplication(*argc, *argv);
    window = new MainWindow;
    // Both gone at exit, window first, before Qt's own statics: the
    // application object takes the font and style caches with it, so what
    // the leak check sees then is ours alone.
    std::atexit([] {
        delete window;
        window = nullptr;
        delete application;
        application = nullptr;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t flags = in.byte();
    SharedState &state = window->state();
    state.options().set(DisplayOptions::AlarmRecords, false);
    state.options().set(DisplayOptions::ReceiverRecords, false);
    state.options().set(DisplayOptions::ColumnHeaders, flags & 1);
    state.options().set(DisplayOptions::NumbersNotText, flags & 2);
    for (int i = 0; in.size() > 0; ++i) {
        int length = in.byte();
        length = int(std::min<size_t>(size_t(length), in.size()));
        if (length == 0)
            break;
        PendingReply &pending = window->session().pending();
        if ((flags >> 2 >> (i % 6)) & 1 || (flags & 0x80))
            pending.expect(0, 0);
        else
            pending.clear();
        // Exactly the block's size, so ASan sees a parser's over-read.
        const std::vector<uint8_t> block(in.data(), in.data() + length);
        ParseConfigReply(block.data(), length);
        ParseLoraReply(block.data(), length);
        ParseClassReply(block.data(), length);
        ParseGpioReply(block.data(), length);
        ParseMemoryReply(block.data(), length, window->keys().memoryReadKey);
        window->decoder().decodeReply(QByteArray(reinterpret_cast<const char *>(in.data()), length));
        in.skip(size_t(length));
    }
    window->session().pending().clear();
    // The pane is not what is under test; keep it from growing over the run.
    window->findChild<QPlainTextEdit *>(QStringLiteral("Tx"))->clear();
    // What the event loop would do between two replies: the pane's scroll
    // bars and the pages post queued calls, which would otherwise pile up
    // for the whole run (about 2 KB an input) and read as a leak.
    QCoreApplication::sendPostedEvents();
    return 0;
}
