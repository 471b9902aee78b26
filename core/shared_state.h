#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <optional>

// What several pages, the decoder and the echo read and write: the display
// options shown as check boxes, the awaiting flags and the status text.
// Widget-free; the window binds each option two-way to its check box, so the
// session can apply the base the decoder chose to `Decimal` and a page can
// tick `Hexa`.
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
        ID16,           // "16 bits Adresses": the unique-ID write carries a 16-bit address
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

    // The CONFIG page's status bar text ("Aguardando Resposta" while waiting).
    QString statusText() const { return statusText_; }
    void setStatusText(const QString &text)
    {
        statusText_ = text;
        emit statusTextChanged(text);
    }

    // Which target lists follow a change of the main target. A user change
    // of `ID` reaches all of them; a remote read leaves the loader's list
    // alone; a configuration reply moves only the panel lists.
    enum TargetReach {
        MirrorOnly = 0,     // `ID` changed, nothing follows
        PanelLists = 1,     // `LORAID`, `TRANSPID`, `IDGPIO`
        TestList = 2,       // `IDDest`
        LoaderList = 4,     // `IDFLASH`
        AllTargetLists = PanelLists | TestList | LoaderList,
    };

    // The main target (`ID` on the CONFIG page), always equal to its index;
    // -1 means no selection. `targetIdChanged` tells the lists of `reach`
    // to take it (none for MirrorOnly); they read targetReach() to see
    // whether they are meant.
    int targetId() const { return targetId_; }
    int targetReach() const { return targetReach_; }
    void setTargetId(int index, int reach = AllTargetLists)
    {
        targetId_ = index;
        targetReach_ = reach;
        if (reach != MirrorOnly)
            emit targetIdChanged(index);
    }

    // `IDDest` on the TEST page, mirrored here on every change: the target of
    // the test commands, of INFOS and of some CAL commands. Setting it from
    // another page (the LOADER page's `IDFLASH`) asks the TEST page to select
    // that index; unlike targetId it propagates no further.
    int testTargetId() const { return testTargetId_; }
    void setTestTargetId(int index)
    {
        if (testTargetId_ == index)
            return;
        testTargetId_ = index;
        emit testTargetIdRequested(index);
    }

    // The relay every frame goes through: the TEST page's `IDVIA` index
    // while `VIA` is ticked, else none.
    std::optional<int> relay() const { return relay_; }
    void setRelay(std::optional<int> relay) { relay_ = relay; }

    // A configuration reply moves the CAL page's crystal-trim track bar.
    void setXtalTunePosition(int position) { emit xtalTunePositionChanged(position); }

signals:
    void optionChanged(SharedState::Option option, bool on);
    void statusTextChanged(const QString &text);
    void targetIdChanged(int index);
    void testTargetIdRequested(int index);
    void xtalTunePositionChanged(int position);

private:
    std::array<bool, OptionCount> options_{};
    QString statusText_;
    int targetId_ = 0;
    int targetReach_ = AllTargetLists;
    int testTargetId_ = -1;
    std::optional<int> relay_;
};
