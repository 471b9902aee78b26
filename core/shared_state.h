#pragma once

#include <QObject>
#include <QString>
#include <array>

// What several pages, the decoder and the echo read and write: the display
// options shown as check boxes, the awaiting flags and the status text.
// Widget-free; the window binds each option two-way to its check box, so the
// decoder can force `Decimal` and a page can tick `Hexa`.
class SharedState : public QObject {
    Q_OBJECT
public:
    enum Option {
        Hexa,           // "Num/Asc-II": replies as numbers, else as text
        Decimal,        // "Hexa/Dec": numbers in decimal, else hexadecimal
        Cabecalho,      // column header and per-command decoding
        Resposta200,    // "Resposta Auto": re-send the test command after a reply
        RepeteResposta, // "Repete apos Resposta": ... and once more
        Alarme,         // "QPLEX": alarm-record mode
        Surgard,        // receiver-record mode
        AckSurgard,     // acknowledge receiver records with 0x06
        M39,            // "Mostra 39"
        OptionCount
    };
    Q_ENUM(Option)

    explicit SharedState(QObject *parent = nullptr) : QObject(parent)
    {
        options_.fill(false);
        options_[Hexa] = true;
        options_[Decimal] = true;
        options_[Cabecalho] = true;
    }

    bool option(Option o) const { return options_[o]; }
    void setOption(Option o, bool on)
    {
        if (options_[o] == on)
            return;
        options_[o] = on;
        emit optionChanged(o, on);
    }

    // A panel read waits for a reply whose contents go into its controls.
    bool panelReplyPending = false;
    // A spectrum reply is expected (set by the first "ESPECTRO", never cleared).
    bool awaitingSpectrum = false;
    // The flash programmer runs and expects acknowledgements.
    bool programmerBusy = false;
    // 0 while the programmer waits; set by its acknowledgement check or time-out.
    int programmerAck = 0;

    // The CONFIG page's status bar text ("Aguardando Resposta" while waiting).
    QString statusText() const { return statusText_; }
    void setStatusText(const QString &text)
    {
        statusText_ = text;
        emit statusTextChanged(text);
    }

    // The main target (`ID` on the CONFIG page): a change is copied into the
    // target lists of the other pages. -1 means no selection.
    int targetId() const { return targetId_; }
    void setTargetId(int index)
    {
        targetId_ = index;
        emit targetIdChanged(index);
    }

    // The TEST page's target `IDDest` chosen from another page (the LOADER
    // page's `IDFLASH`); unlike targetId it propagates no further.
    void setTestTargetId(int index) { emit testTargetIdRequested(index); }

signals:
    void optionChanged(SharedState::Option option, bool on);
    void statusTextChanged(const QString &text);
    void targetIdChanged(int index);
    void testTargetIdRequested(int index);

private:
    std::array<bool, OptionCount> options_{};
    QString statusText_;
    int targetId_ = 0;
};
