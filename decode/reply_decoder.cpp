#include "decode/reply_decoder.h"

#include "core/cipher_keys.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "protocol/windows1252.h"
#include "protocol/radio_command.h"

#include <algorithm>
#include <cstring>

namespace {

// Replies whose raw numbers read better in hexadecimal; every other reply is
// shown in decimal when the header is on.
bool ShownInHex(uint8_t code)
{
    for (auto command : {RadioCommand::ViralUpdate, RadioCommand::RepeatTable, RadioCommand::PimaQuery,
                         RadioCommand::MemoryRead, RadioCommand::UpgradeControl})
        if (IsCommand(code, command))
            return true;
    return false;
}

} // namespace

ReplyDecoder::ReplyDecoder(SharedState &state, PendingReply &pending, TextSink &terminal, const CipherKeys &keys,
                           QObject *parent)
    : QObject(parent),
      state_(state),
      pending_(pending),
      pane_(terminal),
      keys_(keys),
      layout_(pane_, keys),
      alarms_(state, pane_)
{
    qRegisterMetaType<RadioReply>();
}

bool ReplyDecoder::holdsFragment(int count) const
{
    // A reply is awaited and arrived split: keep the fragment for the next
    // block. A held fragment always lets the next block through, so at most
    // two bytes are ever held.
    return count <= kMaxCarry && carryCount_ == 0 && pending_.holdsFragments();
}

void ReplyDecoder::decodeReply(const uint8_t *bytes, int count)
{
    if (!bytes || count <= 0)
        return;
    if (holdsFragment(count)) {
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

    if (watcher_)
        watcher_->checkAcknowledgement(work.data(), n);

    if (state_.options().isOn(DisplayOptions::AlarmRecords)) {
        for (int pos = 0; pos < n;)
            pos += alarms_.splitAlarmRecord(work.data() + pos, n - pos);
        pane_.flush();
        return;
    }
    if (state_.options().isOn(DisplayOptions::ReceiverRecords) && AlarmRecordPrinter::isReceiverBlock(work.data(), n)) {
        alarms_.printReceiverRecords(work.data(), n,
                                     fixedTimeOfDay_ ? *fixedTimeOfDay_ : AlarmRecordPrinter::currentTimeOfDay(),
                                     [this](const QByteArray &ack) { emit receiverAcknowledgement(ack); });
        pane_.flush();
        return;
    }

    // Parsed before a layout deciphers the block in place for printing.
    std::optional<MemoryReply> memory;
    if (IsCommand(work[2], RadioCommand::MemoryRead))
        memory = ParseMemoryReply(work.data(), n, keys_.memoryReadKey);

    // Without the header the numbers follow the user's choice.
    NumberBase base = BaseOf(state_.options().isOn(DisplayOptions::DecimalNumbers));
    if (state_.options().isOn(DisplayOptions::ColumnHeaders)) {
        const HeaderPrinted header = printHeaderAndLayout(work, n);
        base = header.base;
        emit numberBaseChosen(base);
        if (header.stop) {
            pane_.flush();
            return;
        }
    }

    const bool awaited = pending_.waiting();
    RadioReply reply{work[2], uint16_t(work[0] | work[1] << 8), {}, awaited, base};
    if (memory)
        emit memoryReplied(*memory);
    if (awaited) {
        publishAwaitedReply(work.data(), n);
        // Ended by whatever block comes first, awaited or not.
        pending_.answered();
    }

    // The re-sent command's echo lands in this pane too: after the header.
    for (auto option : {DisplayOptions::AutoResend, DisplayOptions::ResendOnceMore}) {
        if (state_.options().isOn(option)) {
            pane_.flush();
            emit testCommandResendRequested();
        }
    }

    reply.bytes = QByteArray(reinterpret_cast<const char *>(work.data()), n);
    printRaw(work.data(), n, base);
    pane_.flush();
    emit replyDecoded(reply);
}

ReplyDecoder::HeaderPrinted ReplyDecoder::printHeaderAndLayout(std::vector<uint8_t> &work, int count)
{
    const NumberBase chosen = ShownInHex(work[2]) ? NumberBase::Hexadecimal : NumberBase::Decimal;
    pane_.print(chosen == NumberBase::Decimal ? QLatin1StringView("\nIDL IDM COM ")
                                              : QLatin1StringView("\n-ID-- CM "));
    const ReplyLayout::Printed layout = layout_.printReplyLayout(work.data(), count);
    // A layout may have switched the base since the first line.
    const NumberBase base = layout.base.value_or(chosen);
    if (layout.stop)
        return {base, true};
    pane_.print(base == NumberBase::Decimal ? QLatin1StringView(" CRC CRC\n") : QLatin1StringView(" -CRC-\n"));
    return {base, false};
}

void ReplyDecoder::publishAwaitedReply(const uint8_t *work, int count)
{
    pane_.flush();
    switch (RadioCommand(work[2])) {
    case RadioCommand::RemoteConfigRead:
    case RadioCommand::LocalConfigRead:
        emit configReplied(ParseConfigReply(work, count));
        break;
    case RadioCommand::Lora:
        emit loraReplied(ParseLoraReply(work, count));
        break;
    case RadioCommand::DeviceClass:
        emit classReplied(ParseClassReply(work, count));
        break;
    case RadioCommand::Gpio:
        emit gpioReplied(ParseGpioReply(work, count));
        break;
    default:
        break;
    }
}

void ReplyDecoder::printRaw(uint8_t *work, int count, NumberBase base)
{
    if (!state_.options().isOn(DisplayOptions::NumbersNotText)) {
        const int length = int(std::find(work, work + count, uint8_t(0)) - work);
        pane_.print(Windows1252ToString(work, length));
        return;
    }
    if (IsCommand(work[2], RadioCommand::RepeatTable) && count > 5) {
        if (keys_.tableReplyMask) {
            for (int i = 5; i < count; ++i)
                work[i] = ReplyLayout::unmaskTableByte(i, work[i], *keys_.tableReplyMask);
        } else {
            // The tool's own sentence, in the interface's language; the
            // column titles around it are the radio's and stay as they are.
            pane_.print(QLatin1Char('\n')
                        + tr("TableReplyMask ausente no arquivo de chaves: tabela mostrada como recebida (mascarada)")
                        + QLatin1Char('\n'));
        }
    }
    pane_.print(BytesText(work, count, base));
}
