/*
 * Wires a reply decoder to its own state, pending reply and text sink, and records the signals it
 * emits. All constructors end in the one that takes only keys, and those given words apply them
 * afterwards through setOptions(). Tests then feed blocks and look at the sink and the counters.
 */
#include "tests/support/decoder_rig.h"

#include "session/shared_state_updates.h"
#include "tests/support/test_env.h"

#include <utility>

DecoderRig::DecoderRig() : DecoderRig(CipherKeys::load(DevelopmentKeyFile())) {}

DecoderRig::DecoderRig(const QString &words) : DecoderRig(words, CipherKeys::load(DevelopmentKeyFile())) {}

DecoderRig::DecoderRig(const QString &words, CipherKeys keys) : DecoderRig(std::move(keys))
{
    setOptions(words);
}

// Members are initialised in the order they are declared, so the decoder has to stay declared
// after the four it is given here.
DecoderRig::DecoderRig(CipherKeys k) : keys(std::move(k)), decoder(state, pending, sink, keys)
{
    KeepSharedStateUpdated(decoder, pending, state);
    QObject::connect(&decoder, &ReplyDecoder::configReplied, [this] { fills << QStringLiteral("config"); });
    QObject::connect(&decoder, &ReplyDecoder::loraReplied, [this] { fills << QStringLiteral("lora"); });
    QObject::connect(&decoder, &ReplyDecoder::classReplied, [this] { fills << QStringLiteral("class"); });
    QObject::connect(&decoder, &ReplyDecoder::gpioReplied, [this] { fills << QStringLiteral("gpio"); });
    QObject::connect(&decoder, &ReplyDecoder::testCommandResendRequested, [this] { ++sends; });
    QObject::connect(&decoder, &ReplyDecoder::receiverAcknowledgement,
                     [this](const QByteArray &bytes) { acknowledgements += bytes; });
}

void DecoderRig::setOptions(const QString &words)
{
    const QStringList w = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const std::pair<const char *, DisplayOptions::Option> options[] = {
        {"hexa", DisplayOptions::NumbersNotText},       {"dec", DisplayOptions::DecimalNumbers},
        {"cab", DisplayOptions::ColumnHeaders},   {"r200", DisplayOptions::AutoResend},
        {"rep", DisplayOptions::ResendOnceMore}, {"qplex", DisplayOptions::AlarmRecords},
        {"m39", DisplayOptions::ShowCommand39},         {"surgard", DisplayOptions::ReceiverRecords},
        {"ack", DisplayOptions::AckReceiverRecords},  {"id16", DisplayOptions::SixteenBitAddresses},
    };
    // Options whose word is absent are switched off, so a second call does not add to the first.
    // Words are compared whole: "r200" does not also turn on "rep".
    for (const auto &[word, option] : options)
        state.options().set(option, w.contains(QLatin1String(word)));
    if (w.contains(QLatin1String("pending")))
        pending.expect(0, 0);
    pending.setSpectrumExpected(w.contains(QLatin1String("spectrum")));
    pending.setProgrammerBusy(w.contains(QLatin1String("busy")));
}

void DecoderRig::feed(const QByteArray &block)
{
    decoder.decodeReply(block);
}

void DecoderRig::feed(const QList<QByteArray> &blocks)
{
    // Each block is a decodeReply() call of its own, in order, so a test can split a reply across
    // blocks.
    for (const QByteArray &block : blocks)
        feed(block);
}
