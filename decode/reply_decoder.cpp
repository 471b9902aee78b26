#include "decode/reply_decoder.h"

#include "core/cipher_keys.h"
#include "core/shared_state.h"
#include "decode/windows1252.h"

#include <algorithm>
#include <cstring>

namespace {

// Replies whose raw numbers read better in hexadecimal; every other reply is
// shown in decimal when the header is on.
bool ShownInHex(uint8_t code)
{
    return code == 236 || code == 227 || code == 253 || code == 250 || code == 136;
}

// "%3.3d " and "%2.2X " for every byte value, built once: a full TCP block is
// 2000 of them per call.
const QString &ByteText(uint8_t b, bool decimal)
{
    static const auto table = [] {
        std::array<std::array<QString, 256>, 2> t;
        for (int i = 0; i < 256; ++i) {
            t[0][i] = QString::asprintf("%2.2X ", i);
            t[1][i] = QString::asprintf("%3.3d ", i);
        }
        return t;
    }();
    return table[decimal][b];
}

} // namespace

ReplyDecoder::ReplyDecoder(SharedState &state, TextSink &terminal, const CipherKeys &keys)
    : state_(state),
      pane_(terminal),
      keys_(keys),
      layout_(state, pane_, keys),
      alarms_(state, pane_, writeSerial, timeOfDay)
{
}

bool ReplyDecoder::HoldsFragment(int count) const
{
    // A reply is awaited and arrived split: keep the fragment for the next
    // block. A held fragment always lets the next block through, so at most
    // two bytes are ever held.
    return count <= kMaxCarry && carryCount_ == 0
        && (state_.panelReplyPending || state_.awaitingSpectrum || state_.programmerBusy);
}

void ReplyDecoder::DecodeReply(const uint8_t *bytes, int count)
{
    if (!bytes || count <= 0)
        return;
    if (HoldsFragment(count)) {
        std::memcpy(carry_.data(), bytes, size_t(count));
        carryCount_ = count;
        return;
    }

    // The working copy is zero past the block and never shorter than what a
    // layout reads, so a short reply shows zeros, never an earlier reply.
    const int n = carryCount_ + count;
    std::vector<uint8_t> work(size_t(std::max(n + 1, int(ReplyLayout::kReach))), 0);
    std::memcpy(work.data(), carry_.data(), size_t(carryCount_));
    std::memcpy(work.data() + carryCount_, bytes, size_t(count));
    carryCount_ = 0;

    if (programmerAckCheck)
        programmerAckCheck(work.data(), n);

    if (state_.option(SharedState::Alarme)) {
        for (int pos = 0; pos < n;)
            pos += alarms_.SplitAlarmRecord(work.data() + pos, n - pos);
        pane_.flush();
        return;
    }
    if (state_.option(SharedState::Surgard) && AlarmRecordPrinter::IsReceiverBlock(work.data(), n)) {
        alarms_.PrintReceiverRecords(work.data(), n);
        pane_.flush();
        return;
    }

    if (state_.option(SharedState::Cabecalho)) {
        bool stop = false;
        PrintHeaderAndLayout(work, n, stop);
        if (stop) {
            pane_.flush();
            return;
        }
    }

    if (state_.panelReplyPending) {
        FillAwaitingPanel(work.data(), n);
        // Cleared by whatever block comes first, awaited or not.
        state_.panelReplyPending = false;
        state_.setStatusText(QString());
    }

    // The re-sent command's echo lands in this pane too: after the header.
    for (auto option : {SharedState::Resposta200, SharedState::RepeteResposta}) {
        if (state_.option(option) && SendTestCommand) {
            pane_.flush();
            SendTestCommand();
        }
    }

    PrintRaw(work.data(), n);
    pane_.flush();
}

void ReplyDecoder::PrintHeaderAndLayout(std::vector<uint8_t> &work, int count, bool &stop)
{
    state_.setOption(SharedState::Decimal, !ShownInHex(work[2]));
    pane_.print(state_.option(SharedState::Decimal) ? QLatin1StringView("\nIDL IDM COM ")
                                                    : QLatin1StringView("\n-ID-- CM "));
    stop = layout_.PrintReplyLayout(work.data(), count);
    if (stop)
        return;
    // A layout may have switched the base since the first line.
    pane_.print(state_.option(SharedState::Decimal) ? QLatin1StringView(" CRC CRC\n")
                                                    : QLatin1StringView(" -CRC-\n"));
}

void ReplyDecoder::FillAwaitingPanel(const uint8_t *work, int count)
{
    const std::function<void(const uint8_t *, int)> *fill = nullptr;
    switch (work[2]) {
    case 212:
    case 226:
        fill = &FillConfigFromReply;
        break;
    case 214:
        fill = &FillLoraFromReply;
        break;
    case 193:
        fill = &FillClassFromReply;
        break;
    case 194:
        fill = &FillGpioFromReply;
        break;
    default:
        break;
    }
    if (fill && *fill) {
        pane_.flush();
        (*fill)(work, count);
    }
}

void ReplyDecoder::PrintRaw(uint8_t *work, int count)
{
    if (!state_.option(SharedState::Hexa)) {
        const int length = int(std::find(work, work + count, uint8_t(0)) - work);
        pane_.print(Windows1252ToString(work, length));
        return;
    }
    if (work[2] == 227 && count > 5) {
        if (keys_.tableReplyMask) {
            for (int i = 5; i < count; ++i)
                work[i] = ReplyLayout::UnmaskTableByte(i, work[i], *keys_.tableReplyMask);
        } else {
            pane_.print(QLatin1StringView(
                "\nTableReplyMask ausente no arquivo de chaves: tabela mostrada como recebida (mascarada)\n"));
        }
    }
    const bool decimal = state_.option(SharedState::Decimal);
    QString text;
    text.reserve(count * 4);
    for (int i = 0; i < count; ++i)
        text += ByteText(work[i], decimal);
    pane_.print(text);
}
