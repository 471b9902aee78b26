/*
 * Decodes a radio's configuration block by fixed position and turns a few of its codes into
 * display text or scaled numbers. Every read goes through a bounds-aware reader that yields an
 * optional, so a truncated block leaves later fields absent instead of failing. The conversions
 * are independent of the parser and take plain codes.
 */
#include "protocol/config_reply.h"

#include "protocol/reply_reader.h"

ConfigReply ParseConfigReply(const uint8_t *bytes, int count)
{
    const ReplyReader at(bytes, count);
    ConfigReply r;
    r.address = at.word(0);
    r.network = at.word(3);
    // The same byte already went into the network word; only its low four bits count as options,
    // so 0x35 gives 5.
    if (const auto b = at.byte(3))
        r.optionBits = uint8_t(*b & 0x0F);
    for (int k = 0; k < 4; ++k)
        r.uniqueId[size_t(k)] = at.byte(5 + k);
    r.hardware = at.byte(9);
    r.protocol = at.byte(10);
    r.revision = at.byte(11);
    r.channel = at.byte(12);
    r.client = at.byte(14);
    r.speedByte = at.byte(15);
    r.targetAddress = at.word(15);
    r.serialRateFlag = at.byte(16);
    r.version = at.byte(17);
    r.memorySlot = at.byte(18);
    r.fwl = at.byte(19);
    r.periodicTestTime = at.word(20);
    r.syncLevel = at.byte(22);
    r.meshMask = at.word(23);
    // The cast reads the byte as two's complement: 0xFF becomes -1, not 255.
    if (const auto b = at.byte(25))
        r.xtalTrim = int8_t(*b);
    return r;
}

QString HardwareSuffix(int code)
{
    switch (code) {
    case 2: return QStringLiteral("-KT510-232 v2");
    case 5: return QStringLiteral("-VX204 CP/CS");
    case 6: return QStringLiteral("-PLM330 PIMA");
    case 7: return QStringLiteral("-BT");
    case 8: return QStringLiteral("-KT510 1/2W");
    case 10: return QStringLiteral("-GW-TQLN");
    case 11: return QStringLiteral("-QSLOT");
    case 12: return QStringLiteral("-PLM220");
    case 13: return QStringLiteral("-SENVIX-v6");
    case 14: return QStringLiteral("-SENVIX-v8");
    case 18: return QStringLiteral("-QSLOT 915M");
    case 19: return QStringLiteral("-PLM220 915M");
    case 20: return QStringLiteral("-SENVIX-v6 915M");
    case 21: return QStringLiteral("-SENVIX-v8 915M");
    default: return {};
    }
}

QString RadioSpeedText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("72k");
    case 1: return QStringLiteral("50k");
    case 2: return QStringLiteral("38k");
    case 3: return QStringLiteral("19k");
    default: return {};
    }
}

// Integer division drops the fraction toward zero: 10 gives 16470 / 1000 = 16, and -10 gives -16.
int XtalTrimDisplay(int8_t trim) { return trim * 1647 / 1000; }

// Scales so that 127 lands on 200; 10 gives 2000 / 127 = 15. Multiplying before dividing keeps the
// precision.
int XtalTrimPosition(int8_t trim) { return trim * 200 / 127; }
