#pragma once

#include "panels/page.h"

#include <array>
#include <cstdint>
#include <optional>

class LinkQualityWindow;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

// TEST: the list of ready-made test commands, sent once, on a repeat timer
// or after every reply; LED, mesh factor/mask, production number and event
// commands; the relay prefix (`VIA`, `IDVIA`) of every frame.
class TestPage : public Page {
    Q_OBJECT
public:
    TestPage(PageContext &context, QWidget *parent = nullptr);

    // The service key sequence "kqk" typed into `Rx` shows the mesh factor
    // and mask controls (`bfm`, `FM`, `MMI`, `MMV`), hidden at start (at
    // once, or as the page is first shown).
    void showMeshControls();

public slots:
    // `EnviaComando`, the repeat timer and the decoder's automatic re-send
    // after a reply.
    void sendTestCommand();
    void setRepeatInterval();      // `TRepete` chosen
    void commitByteCount();        // leaving `TNumBytes`
    void sendLeds();               // `Button4`
    void sendMeshFactor();         // `bfm`
    void commitProductionNumber(); // leaving `NUMPROD`
    void writeProductionNumber();  // `BitBtn2`
    void readProductionNumber();   // `BitBtn3`
    void generateEvent();          // `Button31`
    void commitEventCode();        // leaving `evn`
    void commitEventZone();        // leaving `zona`
    // `bEnlace`: the link-quality window, on this page's target and relay.
    void openLinkQuality();

public:
    // The link-quality window once opened, else nullptr.
    LinkQualityWindow *linkQuality() const { return linkQuality_; }

protected:
    void buildControls() override;

private:
    std::array<QWidget *, 4> meshControls() const;
    void sendSelectedCommand();
    void sendGeneratorTestFrame(int target);
    // Parses `edit` as a decimal integer, clamps it and shows it back.
    static int commitNumber(QLineEdit *edit, int lowest, int highest);

    QComboBox *commandList_ = nullptr;
    QComboBox *targetList_ = nullptr;
    QCheckBox *relayCheck_ = nullptr;
    QComboBox *relayList_ = nullptr;
    QCheckBox *repeatCheck_ = nullptr;
    QComboBox *repeatIntervalList_ = nullptr;
    QTimer *repeatTimer_ = nullptr;
    QLineEdit *byteCountEdit_ = nullptr;
    QCheckBox *led1_, *led2_, *led3_;
    QPushButton *meshFactorButton_ = nullptr;
    QComboBox *fm_, *mmi_, *mmv_;
    QCheckBox *attenuatorCheck_ = nullptr;
    QLineEdit *productionNumberEdit_ = nullptr;
    QLineEdit *evn_, *zona_;
    QCheckBox *sequentialCheck_ = nullptr;

    LinkQualityWindow *linkQuality_ = nullptr;
    bool meshControlsShown_ = false;
    int nBytesCount_ = 10;          // NBytesCount, 0..500
    uint8_t generatorTestSeq_ = 0;  // GeneratorTestSeq, wraps
    int productionNumber_ = 0;      // ProductionNumber, 0..65535
    int eventCode_ = 0;             // EventCode, at most 9999
    int eventZone_ = 0;             // EventZone, at most 9999
};
