#pragma once

#include <QObject>
#include <array>

// How replies are shown: the check boxes that several pages, the decoder
// and the echo read. Widget-free; the window binds each option two-way to
// its check box, so the session can apply the number base the decoder
// chose and a page can tick "Num/Asc-II".
class DisplayOptions : public QObject {
    Q_OBJECT
public:
    enum Option {
        NumbersNotText,       // `Hexa`, "Num/Asc-II": replies as numbers, else as text
        DecimalNumbers,       // `Decimal`, "Hexa/Dec": numbers in decimal, else hexadecimal
        ColumnHeaders,        // `Cabecalho`: column header and per-command decoding
        AutoResend,           // `Resposta200`, "Resposta Auto": re-send the test command after a reply
        ResendOnceMore,       // `RepeteResposta`, "Repete apos Resposta": ... and once more
        AlarmRecords,         // `Alarme`, "QPLEX": alarm-record mode
        ReceiverRecords,      // `Surgard`: receiver-record mode
        AckReceiverRecords,   // `AckSurgard`: acknowledge receiver records with 0x06
        ShowCommand39,        // `M39`, "Mostra 39"
        SixteenBitAddresses,  // `ID16`, "16 bits Adresses": the unique-ID write carries a 16-bit address
        OptionCount
    };
    Q_ENUM(Option)

    explicit DisplayOptions(QObject *parent = nullptr) : QObject(parent)
    {
        options_.fill(false);
        options_[NumbersNotText] = true;
        options_[DecimalNumbers] = true;
        options_[ColumnHeaders] = true;
    }

    bool isOn(Option o) const { return options_[o]; }
    void set(Option o, bool on)
    {
        if (options_[o] == on)
            return;
        options_[o] = on;
        emit changed(o, on);
    }

signals:
    void changed(DisplayOptions::Option option, bool on);

private:
    std::array<bool, OptionCount> options_{};
};
