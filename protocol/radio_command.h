#pragma once

#include <QByteArray>
#include <cstdint>

// Every command byte the tool sends or decodes, named once. A request's
// payload starts with one of these; a reply repeats it at byte 2. Several
// commands carry a sub-command in their first parameter (noted here).
//
// The simulator keeps its own numbers on purpose: it is the peer that
// catches a wrong value here.
enum class RadioCommand : uint8_t {
    AlarmNBytes = 1,          // "ALARME N-BYTES": the counting bytes 1..N, the first being this code
    MeterReading = 2,         // a meter's reply, decoded only
    MeterEnergy = 3,          // a meter's reply, laid out as PimaQuery
    SensorEvent = 10,         // "EVENTO_SENSOR": then 0..N-1
    NBytes50 = 50,            // "N-BYTES CMD 50": then 0..N-1
    DtmfLine = 111,           // DTMF page: line, digit, tone mode and string sub-commands
    ProductionNumber = 130,   // sub-command 1 writes (high, low), 0 reads
    Led = 131,                // LED bits
    ProgramRecordCoprocessor = 135, // one Intel HEX record for the co-processor (`FW_CP`)
    UpgradeControl = 136,     // upgrade status and automatic-upgrade switches, service sub-codes
    Tone = 140,               // CAL tone tests; its reply is the spectrum report
    GenerateEvent = 145,      // "GERA EVENTO": event code, zone
    Echo160 = 160,            // "N-BYTES (ECHO 160)": then 0..N-1
    Rssi10 = 161,             // "10 RSSI (161)"
    ClearRepeatTable = 190,   // "Limpa Tabela Repeticao(190)"
    DeviceClass = 193,        // sub-command 0: LoRa device class; 1: transparent-mode command
    Gpio = 194,               // pin read, write, configure, configuration read
    SyncAnalysis = 195,       // "ANALISE-SINCRONISMO": statistics listing
    Histogram = 196,          // "HISTOGRAMA": turnaround listing
    UniqueIdWrite = 201,      // unique ID (optionally with a 16-bit address)
    ConfigWrite = 202,        // "WRITE CONFIG"
    Infos = 203,              // "INFOS": an information block in text
    PasswordWrite = 205,      // "GRAVA SENHA": in the clear
    PasswordViaRf = 206,      // "SENHA VIA RF": enciphered
    Carrier = 209,            // CAL carrier, channel and power sub-commands; "XTAL CPU"
    Traceroute = 210,         // "TRACEROUTE"
    RemoteConfigRead = 212,   // "REMOTE READ"; also "PING"
    Rssi = 213,               // "RSSI"
    Lora = 214,               // LoRa modulation read (sub-command 0) and write (1)
    RetryRssi = 215,          // "RETRY+RSSI"
    Noise = 216,              // "RUÍDO"
    TimedChannelChange = 218, // "218 Muda Canal Temporizado"
    ChannelChange = 219,      // "Muda Canal 219"
    LocalNoise = 224,         // "RUÍDO LOCAL"
    RemoteRssi = 225,         // "RSSI REMOTO (Produção)"; also inside the generator test frame
    LocalConfigRead = 226,    // "LOCAL READ"
    RepeatTable = 227,        // "Tab_Rep", "Tab Gateway"; the reply is masked
    PanelBridge = 228,        // alarm-panel messages (sub-command 3), "INTELBRAS-228"
    MeshFactor = 229,         // "MESH Factor/Mask": factor, outbound mask, return mask, attenuator
    Temperature = 231,        // "Temperatura"
    Spectrum = 232,           // "ESPECTRO"
    EraseBank = 233,          // "Apaga Banco"
    ActivateSlot = 234,       // slot activation with the image's CRC, high byte first
    ProgramRecord = 235,      // one Intel HEX record; acknowledged per record
    ViralUpdate = 236,        // start, query, cancel, firmware CRC query
    PulseRelay = 238,         // "PULSA RLY"
    MasterChannelChange = 240, // "240 Mudança de canal via MESTRE"
    MemoryRead = 250,         // "le flash": the reply's 64-byte block is enciphered
    MemoryRead251 = 251,      // "le flash 251": printed as received
    PimaQuery = 253,          // "PIMA"
};

constexpr uint8_t CommandByte(RadioCommand command) { return static_cast<uint8_t>(command); }

constexpr bool IsCommand(uint8_t byte, RadioCommand command) { return byte == CommandByte(command); }

// The four-byte request most commands use: command, three parameters.
inline QByteArray ShortRequest(RadioCommand command, uint8_t p1 = 0, uint8_t p2 = 0, uint8_t p3 = 0)
{
    const char bytes[4] = {char(CommandByte(command)), char(p1), char(p2), char(p3)};
    return QByteArray(bytes, 4);
}
