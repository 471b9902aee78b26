#pragma once

#include "panels/page.h"

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTimer;

// TEST: the list of ready-made test commands, sent once, on a repeat timer
// or after every reply; LED, mesh factor/mask, production number and event
// commands; the relay prefix (`VIA`, `IDVIA`) of every frame.
class TestPage : public Page {
    Q_OBJECT
public:
    TestPage(PageContext &context, QWidget *parent = nullptr);

public slots:
    void EnviaClick();
    void TRepeteChange();
    void TNumBytesExit();
    void Button4Click();
    void bfmClick();
    void NUMPRODExit();
    void BitBtn2Click();
    void BitBtn3Click();
    void Button31Click();
    void evnExit();
    void zonaExit();
    // Also the decoder's automatic re-send after a reply.
    void SendTestCommand();

private:
    void sendGeneratorTestFrame(int target);
    // Parses `edit` as a decimal integer, clamps it and shows it back.
    static int commitNumber(QLineEdit *edit, int lowest, int highest);

    QComboBox *comando_;
    QComboBox *idDest_;
    QCheckBox *via_;
    QComboBox *idVia_;
    QCheckBox *repete_;
    QComboBox *tRepete_;
    QTimer *timer1_;
    QLineEdit *tNumBytes_;
    QCheckBox *led1_, *led2_, *led3_;
    QComboBox *fm_, *mmi_, *mmv_;
    QCheckBox *atenuador_;
    QLineEdit *numProd_;
    QLineEdit *evn_, *zona_;
    QCheckBox *zseq_;

    int nBytesCount_ = 10;          // NBytesCount, 0..500
    uint8_t generatorTestSeq_ = 0;  // GeneratorTestSeq, wraps
    int productionNumber_ = 0;      // ProductionNumber, 0..65535
    int eventCode_ = 0;             // EventCode, at most 9999
    int eventZone_ = 0;             // EventZone, at most 9999
};
