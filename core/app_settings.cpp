/*
 * Loads and stores the user's settings in one INI file. Each call opens the file anew, so callers
 * share no state but the file itself. The load functions begin with built-in or passed-in values
 * and replace only those whose stored text passes its check; a missing file leaves them all as
 * they are. The store functions make the folder, write their own keys and report whether QSettings
 * met an error. Only storeSerial() rebuilds a file that does not parse.
 */
#include "core/app_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>

// The list is also what loadSerial() accepts for BaudRate, so a rate left out here would be
// ignored when read back. "Custom" has to be in it for a custom rate to survive a restart.
const QStringList &SerialSettings::baudRateNames()
{
    static const QStringList names = {
        QStringLiteral("Custom"), QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("600"),
        QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
        QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("56000"),
        QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("128000"), QStringLiteral("256000")};
    return names;
}

int SerialSettings::effectiveBaudRate() const
{
    // "19200" gives 19200, while "Custom" with customBaudRate 12345 gives 12345. Text that is no
    // number would give 0.
    return baudRate == QLatin1String("Custom") ? customBaudRate : baudRate.toInt();
}

QString SettingsFile::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/vx204/TKM640_L.ini");
}

namespace {
// Copies the value only when it matches an allowed word exactly, case included: "none" for Parity
// leaves `target` as it was, just as a missing key does.
void takeIfOneOf(QSettings &ini, const char *key, const QStringList &allowed, QString &target)
{
    const QVariant v = ini.value(QLatin1String(key));
    if (v.isValid() && allowed.contains(v.toString()))
        target = v.toString();
}
} // namespace

SerialSettings SettingsFile::loadSerial(const SerialSettings &current)
{
    SerialSettings s = current;
    if (!QFileInfo::exists(path()))
        return s;
    QSettings ini(path(), QSettings::IniFormat);
    // Here a file that does not parse is ignored as a whole; past this point each key is judged by
    // itself.
    if (ini.status() != QSettings::NoError)
        return s;
    ini.beginGroup(QStringLiteral("ComPort1"));
    const QString port = ini.value(QStringLiteral("Port")).toString().trimmed();
    if (!port.isEmpty())
        s.port = port;
    takeIfOneOf(ini, "BaudRate", SerialSettings::baudRateNames(), s.baudRate);
    bool ok = false;
    // Zero, negative numbers and text that does not parse as an int all leave the current custom
    // rate in place, whatever BaudRate says.
    const int custom = ini.value(QStringLiteral("CustomBaudRate")).toString().toInt(&ok);
    if (ok && custom > 0)
        s.customBaudRate = custom;
    takeIfOneOf(ini, "StopBits", {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")}, s.stopBits);
    takeIfOneOf(ini, "DataBits", {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}, s.dataBits);
    takeIfOneOf(ini, "Parity", {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"),
                                QStringLiteral("Mark"), QStringLiteral("Space")}, s.parity);
    takeIfOneOf(ini, "FlowControl", {QStringLiteral("Hardware"), QStringLiteral("Software"),
                                     QStringLiteral("None"), QStringLiteral("Custom")}, s.flowControl);
    return s;
}

namespace {
// Sets only the keys of the serial settings, so FastAck in the same section is left alone. The
// group is closed again for the caller, and sync() writes to disk at once so that the status read
// afterwards covers the write.
void WriteSerialSection(QSettings &ini, const SerialSettings &s)
{
    ini.beginGroup(QStringLiteral("ComPort1"));
    ini.setValue(QStringLiteral("Port"), s.port);
    ini.setValue(QStringLiteral("BaudRate"), s.baudRate);
    // A custom rate is stored only while it is in use; removing the key keeps an old one from
    // being loaded beside a named rate.
    if (s.baudRate == QLatin1String("Custom"))
        ini.setValue(QStringLiteral("CustomBaudRate"), s.customBaudRate);
    else
        ini.remove(QStringLiteral("CustomBaudRate"));
    ini.setValue(QStringLiteral("StopBits"), s.stopBits);
    ini.setValue(QStringLiteral("DataBits"), s.dataBits);
    ini.setValue(QStringLiteral("Parity"), s.parity);
    ini.setValue(QStringLiteral("FlowControl"), s.flowControl);
    ini.endGroup();
    ini.sync();
}

// A key someone (or this tool) wrote, rather than a fragment of garbage.
bool IsPlainKey(const QString &key)
{
    // Accepts 0x20 to 0x7E, so the slash in a full key such as "Log/Enabled" passes, while a key
    // with a control or non-ASCII character is dropped.
    return !key.isEmpty()
        && std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}
} // namespace

bool SettingsFile::storeSerial(const SerialSettings &s)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QMap<QString, QVariant> kept;
    {
        // The inner block destroys this QSettings before the file is removed, since its destructor
        // would write out unsaved changes.
        QSettings ini(path(), QSettings::IniFormat);
        WriteSerialSection(ini, s);
        // Only a format error goes on to the rebuild. Any other error, such as a refused write,
        // returns false and leaves the old file in place.
        if (ini.status() != QSettings::FormatError)
            return ini.status() == QSettings::NoError;
        // The old file was no settings file (random bytes, a binary saved
        // over it). The section is written all the same, but next to the
        // garbage and with a format error that would report the store as
        // failed. Start the file afresh, keeping only the readable keys.
        const QStringList keys = ini.allKeys();
        for (const QString &key : keys)
            if (IsPlainKey(key))
                kept.insert(key, ini.value(key));
    }
    QFile::remove(path());
    QSettings fresh(path(), QSettings::IniFormat);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        fresh.setValue(it.key(), it.value());
    // `kept` may already hold serial keys from the first attempt; writing the section last makes
    // the values of `s` win, and its sync() is what the status below reports on.
    WriteSerialSection(fresh, s);
    return fresh.status() == QSettings::NoError;
}

bool SettingsFile::loadFastAck()
{
    if (!QFileInfo::exists(path()))
        return true;
    QSettings ini(path(), QSettings::IniFormat);
    // The words that turn it off are "false", "0" and "no", in any case. A missing key reads as
    // empty text and so stays on; storeFastAck(false) is stored as "false" and reads back as off.
    const QString value = ini.value(QStringLiteral("ComPort1/FastAck")).toString().trimmed().toLower();
    // Only a plain "off" turns it off; anything unreadable keeps the default.
    return !(value == QLatin1String("false") || value == QLatin1String("0") || value == QLatin1String("no"));
}

bool SettingsFile::storeFastAck(bool on)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QSettings ini(path(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("ComPort1/FastAck"), on);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

DiscoverySettings SettingsFile::loadDiscovery()
{
    DiscoverySettings d;
    if (!QFileInfo::exists(path()))
        return d;
    QSettings ini(path(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Discovery"));
    const QString address = ini.value(QStringLiteral("BroadcastAddress")).toString().trimmed();
    if (!address.isEmpty())
        d.broadcastAddress = address;
    bool ok = false;
    const uint port = ini.value(QStringLiteral("Port")).toString().toUInt(&ok);
    // The range is checked before the cast, which would otherwise wrap: 70000 would become port
    // 4464.
    if (ok && port > 0 && port <= 65535)
        d.port = quint16(port);
    const int listenMs = ini.value(QStringLiteral("ListenMs")).toString().trimmed().toInt(&ok);
    if (ok && listenMs > 0 && listenMs <= 600000)
        d.listenMs = listenMs;
    return d;
}

int SettingsFile::loadReplyTimeoutMs(int defaultMs)
{
    if (!QFileInfo::exists(path()))
        return defaultMs;
    QSettings ini(path(), QSettings::IniFormat);
    bool ok = false;
    const int ms = ini.value(QStringLiteral("Replies/TimeoutMs")).toString().trimmed().toInt(&ok);
    // A value out of range is not clamped: both 0 and 600001 give defaultMs.
    return ok && ms > 0 && ms <= 600000 ? ms : defaultMs;
}

QString SettingsFile::loadPanelPassword()
{
    const QString factoryValue = QStringLiteral("9374");
    if (!QFileInfo::exists(path()))
        return factoryValue;
    QSettings ini(path(), QSettings::IniFormat);
    // Handled as text, not as a number, so leading zeros survive: "0042" stays four digits.
    const QString value = ini.value(QStringLiteral("Paradox/PcPassword")).toString().trimmed();
    // The panels take one to four digits. Anything else would stop the
    // start-up step that reads the password, and with it every step after it.
    const bool usable = !value.isEmpty() && value.size() <= 4
        && std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return usable ? value : factoryValue;
}

int SettingsFile::loadScrollbackLines()
{
    if (!QFileInfo::exists(path()))
        return DefaultScrollbackLines;
    QSettings ini(path(), QSettings::IniFormat);
    bool ok = false;
    const int lines = ini.value(QStringLiteral("Terminal/ScrollbackLines")).toString().trimmed().toInt(&ok);
    return ok && lines > 0 ? lines : DefaultScrollbackLines;
}

SessionLogSettings SettingsFile::loadSessionLog()
{
    SessionLogSettings log;
    if (!QFileInfo::exists(path()))
        return log;
    QSettings ini(path(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Log"));
    // A value with a comma reads as a list.
    const QString raw = ini.value(QStringLiteral("Enabled")).toStringList().join(QLatin1Char(','));
    // `raw` keeps the spelling for the message, while this lowered and trimmed copy is used for
    // the comparison only.
    const QString enabled = raw.trimmed().toLower();
    static const QStringList offWords{QStringLiteral("off"), QStringLiteral("false"), QStringLiteral("no"),
                                      QStringLiteral("0")};
    static const QStringList onWords{QStringLiteral("on"), QStringLiteral("true"), QStringLiteral("yes"),
                                     QStringLiteral("1")};
    // An empty or missing value matches neither branch and keeps the log on without a message. An
    // unknown word also leaves it on, but is handed back in unreadableEnabled.
    if (offWords.contains(enabled)) {
        log.enabled = false;
    } else if (!enabled.isEmpty() && !onWords.contains(enabled)) {
        // Shown in the pane: short, and control characters as \xNN.
        QString shown;
        for (const QChar c : raw.left(40))
            shown += c.isPrint() ? QString(c) : QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        // Tests the length of `raw`, as escapes make `shown` longer than what it stands for: one
        // line feed becomes the four characters \x0a.
        if (raw.size() > 40)
            shown += QStringLiteral("…");
        log.unreadableEnabled = shown;
    }
    bool ok = false;
    const int megabytes = ini.value(QStringLiteral("MaxTotalMB")).toString().trimmed().toInt(&ok);
    if (ok && megabytes > 0)
        log.maxTotalMB = megabytes;
    return log;
}

LanguageChoice SettingsFile::loadLanguage()
{
    if (!QFileInfo::exists(path()))
        return LanguageChoice::System;
    QSettings ini(path(), QSettings::IniFormat);
    const QString value = ini.value(QStringLiteral("Interface/Language")).toString().trimmed().toLower();
    if (value == QLatin1String("pt"))
        return LanguageChoice::Portuguese;
    if (value == QLatin1String("en"))
        return LanguageChoice::English;
    // "system" has no test of its own: what storeLanguage() writes for it ends up here, together
    // with unset and unknown values.
    return LanguageChoice::System;
}

bool SettingsFile::storeLanguage(LanguageChoice choice)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QSettings ini(path(), QSettings::IniFormat);
    const char *value = choice == LanguageChoice::Portuguese ? "pt" : choice == LanguageChoice::English ? "en" : "system";
    ini.setValue(QStringLiteral("Interface/Language"), QLatin1String(value));
    ini.sync();
    return ini.status() == QSettings::NoError;
}
