#pragma once

#include "decode/config_reply.h"
#include "panels/page.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// CONFIG: reads and writes one radio's configuration (address, network,
// unique ID, protocol, speeds, option bits, password) and owns the main
// target list `ID`, whose user changes the other pages' target lists follow.
class ConfigPage : public Page {
    Q_OBJECT
public:
    ConfigPage(PageContext &context, QWidget *parent = nullptr);

public slots:
    void ID0Exit() { commitUniqueIdByte(0); }
    void ID1Exit() { commitUniqueIdByte(1); }
    void ID2Exit() { commitUniqueIdByte(2); }
    void ID3Exit() { commitUniqueIdByte(3); }
    // Also fired by the PARADOX page's `PID`: always re-propagates `ID`.
    void IDChange();
    void INFOSClick();
    void GRAVAIDClick();
    void Button23Click();
    void Button25Click();
    void GravaClick();
    void TSenhaExit();
    void Button66Click();
    void Button39Click();
    void ClearConfigDisplay();
    // The decoder hands over a 212 or 226 reply while a panel read waits.
    void FillConfigFromReply(const ConfigReply &reply);

private:
    void commitUniqueIdByte(int k);
    uint32_t commitPassword();
    void startRead(bool remote);
    QLineEdit *makeDisplay(const QString &name);

    QComboBox *id_;
    QComboBox *net_;
    std::array<QLineEdit *, 4> uniqueIdEdits_{};
    QComboBox *protocolo_;
    QComboBox *velocidade_;
    QComboBox *serialBaud_;
    QLineEdit *senha_;
    QCheckBox *vbat_, *suspiro_, *b36v_, *bcmd01_, *barramento_;
    QLineEdit *xHW_, *xSquelch_, *xVersao_, *xRevision_, *xCanal_, *xSS_, *xDI_, *xCliente_, *bm_,
        *xNivelSync_, *xTimeOutTX_, *xFM_, *xMMI_, *xMMV_, *xXtalTune_, *fwl_;
    QLabel *lgws_;
    QLabel *tmm_;

    // UniqueIdBytes: what the unique-ID and configuration writes send.
    std::array<uint8_t, 4> uniqueIdBytes_{};
    // RadioPassword: last value parsed from `TSenha`.
    uint32_t radioPassword_ = 0;
};
