/*
 * Shows a decoded configuration reply in the CONFIG page's controls and blanks them when a new
 * read starts. Values in a reply are optional: show() writes those present and leaves the other
 * controls as they are, so it counts on clear() to remove what an earlier reply left. `ID` is set
 * first because the serial rate and the field labelled by timeOutTxLabel depend on whether its
 * index is 0.
 */
#include "panels/config_reply_display.h"

#include "core/config_document.h"
#include "widgets/translated_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kLastAddress = 2047;
constexpr const char *kContext = "ConfigReplyDisplay";

int addressIndex(int address)
{
    // An address is also its row in the list, up to 2047; 2048 gives -1, which leaves the list
    // with no selection.
    return address <= kLastAddress ? address : -1;
}

} // namespace

void ConfigReplyDisplay::clear()
{
    // `ID` isn't blanked: it names the radio just asked, and show() tests it even when the reply
    // carries no address.
    c_.net->setCurrentIndex(-1);
    c_.protocol->setCurrentIndex(-1);
    c_.speed->setCurrentIndex(-1);
    for (QLineEdit *e : c_.uniqueId)
        e->setText(QStringLiteral("0"));
    for (QLineEdit *e : {c_.revision, c_.channel, c_.hardware, c_.protocolCode, c_.xtalTune, c_.serialRateShown,
                         c_.meshMaskLow, c_.meshMaskHigh, c_.client, c_.targetAddress, c_.memorySlot, c_.version,
                         c_.fwl})
        e->clear();
    for (QLineEdit *e : {c_.syncLevel, c_.timeOutTx, c_.radioSpeed})
        e->setText(QStringLiteral(" "));
    for (QCheckBox *c : c_.optionBits)
        c->setChecked(false);
}

void ConfigReplyDisplay::show(const ConfigReply &reply)
{
    const auto number = [](int v) { return QString::number(v); };

    if (reply.address)
        c_.id->setCurrentIndex(addressIndex(*reply.address));
    if (reply.network)
        c_.net->setCurrentIndex(addressIndex(*reply.network));
    for (int k = 0; k < 4; ++k) {
        const auto byte = reply.uniqueId[size_t(k)];
        if (!byte)
            break;
        c_.uniqueId[size_t(k)]->setText(number(*byte));
    }
    if (reply.hardware) {
        const int hw = *reply.hardware;
        c_.hardware->setText(number(hw) + HardwareSuffix(hw));
        if (reply.meshMask) {
            TranslatedText::setText(c_.meshMaskLabel, kContext, QT_TR_NOOP("GW geral"));
            // From hardware 18 on, the mask is one decimal number in the first field. Below that
            // it is split into hexadecimal bytes: 0x0105 shows 05 in the first field and 01 in the
            // second.
            if (hw >= 18) {
                c_.meshMaskLow->setText(number(*reply.meshMask));
            } else {
                c_.meshMaskLow->setText(QString::asprintf("%2.2X", *reply.meshMask & 0xFF));
                c_.meshMaskHigh->setText(QString::asprintf("%2.2X", *reply.meshMask >> 8));
            }
        }
    }
    if (reply.protocol) {
        c_.protocolCode->setText(number(*reply.protocol));
        // A negative index means the code has no entry in the list: the number still shows and the
        // list stays as it was.
        if (const int index = ProtocolListIndex(*reply.protocol); index >= 0)
            c_.protocol->setCurrentIndex(index);
    }
    if (reply.revision)
        c_.revision->setText(number(*reply.revision));
    if (reply.channel)
        c_.channel->setText(number(*reply.channel));
    if (const auto code = reply.speedCode()) {
        const QString flag = reply.ssFlag() ? QStringLiteral("ON/") : QStringLiteral("OFF/");
        c_.radioSpeed->setText(flag + RadioSpeedText(*code));
        c_.speed->setCurrentIndex(SpeedListIndex(*code));
    }
    if (reply.optionBits) {
        for (size_t i = 0; i < kConfigOptionBits.size(); ++i)
            if (*reply.optionBits & kConfigOptionBits[i].bit)
                c_.optionBits[i]->setChecked(true);
    }
    if (reply.client)
        c_.client->setText(number(*reply.client));
    if (reply.targetAddress)
        c_.targetAddress->setText(number(*reply.targetAddress));
    if (reply.version)
        c_.version->setText(number(*reply.version));
    if (reply.memorySlot)
        c_.memorySlot->setText(number(*reply.memorySlot));
    if (reply.fwl)
        c_.fwl->setText(number(*reply.fwl));
    if (reply.syncLevel)
        c_.syncLevel->setText(number(*reply.syncLevel));

    if (c_.id->currentIndex() == 0) {
        // Comparing an empty optional with 0 gives false, so an absent flag isn't taken for 9600.
        // The else branch tests presence alone, which at that point means a nonzero value.
        if (reply.serialRateFlag == uint8_t(0)) {
            c_.serialRateShown->setText(QStringLiteral("9600"));
            c_.serialRate->setCurrentIndex(SerialRateListIndex(9600));
            if (reply.periodicTestTime) {
                c_.timeOutTx->setText(number(*reply.periodicTestTime));
                TranslatedText::setText(c_.timeOutTxLabel, kContext, QT_TR_NOOP("Teste Per"));
            }
        } else if (reply.serialRateFlag) {
            // The box shows the rate the text names.
            c_.serialRateShown->setText(QStringLiteral("115200"));
            c_.serialRate->setCurrentIndex(SerialRateListIndex(115200));
        }
    } else if (reply.address) {
        // Reached for an index other than 0, -1 included. The rate is a fixed text here, and
        // timeOutTx, which holds the test time for index 0, shows the mask in decimal under
        // another label: 0x0105 reads 261.
        c_.serialRateShown->setText(QStringLiteral("9600"));
        c_.serialRate->setCurrentIndex(SerialRateListIndex(9600));
        if (reply.meshMask) {
            c_.timeOutTx->setText(number(*reply.meshMask));
            // A name, the same in every language.
            TranslatedText::setText(c_.timeOutTxLabel, kContext, QStringLiteral("Gateway"));
        }
    }

    if (reply.xtalTrim)
        c_.xtalTune->setText(number(XtalTrimDisplay(*reply.xtalTrim)));
}
