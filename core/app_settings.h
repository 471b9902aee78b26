#pragma once

#include <QString>
#include <optional>

// Serial settings as the settings file spells them (section ComPort1).
struct SerialSettings {
#ifdef Q_OS_WIN
    QString port = QStringLiteral("COM1");
#else
    QString port = QStringLiteral("ttyS0");
#endif
    QString baudRate = QStringLiteral("9600"); // one of baudRateNames(), or "Custom"
    int customBaudRate = 9600;
    QString stopBits = QStringLiteral("1");     // "1", "1.5", "2"
    QString dataBits = QStringLiteral("8");     // "5".."8"
    QString parity = QStringLiteral("None");    // None, Odd, Even, Mark, Space
    QString flowControl = QStringLiteral("None"); // Hardware, Software, None, Custom

    // The rate to program: the named rate, or the custom one.
    int effectiveBaudRate() const;
    static const QStringList &baudRateNames(); // "Custom", "110", ... "256000"
};

// Where gateway discovery broadcasts (section Discovery). Tests and the demo
// point these at loopback. ListenMs: how long the window listens for answers
// after LIST RADIOS or ALTER IP/PORT (1..600000 ms).
struct DiscoverySettings {
    QString broadcastAddress = QStringLiteral("255.255.255.255");
    quint16 port = 1202;
    int listenMs = 3000;
};

// The log of every run (section Log): Enabled is on (true, yes, 1, or
// unset) or off (off, false, no, 0), in any case; the oldest logs go once all
// of them together pass MaxTotalMB, a positive whole number of megabytes.
struct SessionLogSettings {
    static constexpr int DefaultMaxTotalMB = 200;
    bool enabled = true;
    int maxTotalMB = DefaultMaxTotalMB;
    // Enabled held neither word (it is shortened for a message): the log
    // stays on, as an engineer who mistyped the value still wants the log
    // of the day, and the window says so.
    std::optional<QString> unreadableEnabled;
};

// The interface language (section Interface, key Language): "system" (or
// unset, or any other value) follows the system's language, Portuguese when
// it is Portuguese and English otherwise; "pt" and "en" choose.
enum class LanguageChoice { System, Portuguese, English };

// The settings file TKM640_L.ini in <config>/vx204/. Read once at start;
// the serial section is written on every successful open. A missing or
// garbled file keeps the built-in values; a value that cannot be parsed is
// ignored key by key. A file that is no settings file at all is replaced on
// the next store, keeping only the keys that read as plain text.
class SettingsFile {
public:
    static QString path();
    static SerialSettings loadSerial(const SerialSettings &current = {});
    // False when the file could not be written.
    static bool storeSerial(const SerialSettings &settings);
    static DiscoverySettings loadDiscovery();
    // Fast acknowledgement while programming over the serial link (section
    // ComPort1, key FastAck, default on).
    static bool loadFastAck();
    static bool storeFastAck(bool on);
    // How long a page waits for the reply to its read before the status
    // says "Sem resposta" (section Replies, key TimeoutMs, 1..600000 ms).
    static int loadReplyTimeoutMs(int defaultMs);
    // The alarm panel's PC password that the PARADOX page starts with
    // (section Paradox, key PcPassword): one to four digits, otherwise (unset
    // or not such a number) the panels' factory value "9374".
    static QString loadPanelPassword();
    // How many of their newest lines the panes keep (section Terminal, key
    // ScrollbackLines): a positive whole number, otherwise (unset or not
    // such a number) DefaultScrollbackLines.
    static int loadScrollbackLines();
    static constexpr int DefaultScrollbackLines = 100000;
    // Section Log; a value that is not one of the above keeps its default.
    static SessionLogSettings loadSessionLog();
    static LanguageChoice loadLanguage();
    // False when the file could not be written.
    static bool storeLanguage(LanguageChoice choice);
};
