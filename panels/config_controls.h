#pragma once

#include "core/config_document.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The CONFIG page's controls that show a configuration: the lists and boxes
// WRITE CONFIG reads, and the read-only display of the last reply. The page
// makes them; its reply display fills them.
struct ConfigControls {
    QComboBox *id = nullptr;  // `ID`
    QComboBox *net = nullptr; // `NET`
    std::array<QLineEdit *, 4> uniqueId{}; // `ID0`..`ID3`
    QComboBox *protocol = nullptr;   // `Protocolo`
    QComboBox *speed = nullptr;      // `Velocidade`
    QComboBox *serialRate = nullptr; // `SerialBaud`
    // One per row of kConfigOptionBits, in its order.
    std::array<QCheckBox *, kConfigOptionBits.size()> optionBits{};
    QCheckBox *bus = nullptr; // `CB_Barramento`

    QLineEdit *hardware = nullptr;        // `xHW`
    QLineEdit *protocolCode = nullptr;    // `xSquelch`
    QLineEdit *version = nullptr;         // `xVersao`
    QLineEdit *revision = nullptr;        // `xRevision`
    QLineEdit *channel = nullptr;         // `xCanal`
    QLineEdit *radioSpeed = nullptr;      // `xSS`
    QLineEdit *targetAddress = nullptr;   // `xDI`
    QLineEdit *client = nullptr;          // `xCliente`
    QLineEdit *memorySlot = nullptr;      // `BM`
    QLineEdit *syncLevel = nullptr;       // `xNivelSync`
    QLineEdit *serialRateShown = nullptr; // `xFM`
    QLineEdit *xtalTune = nullptr;        // `xXtalTune`
    QLineEdit *fwl = nullptr;             // `FWL`
    QLineEdit *timeOutTx = nullptr;       // `xTimeOutTX`: periodic test or gateway sync
    QLabel *timeOutTxLabel = nullptr;     // `LGWS`
    QLineEdit *meshMaskLow = nullptr;     // `xMMI`
    QLineEdit *meshMaskHigh = nullptr;    // `xMMV`
    QLabel *meshMaskLabel = nullptr;      // `tMM`
};
