#pragma once

#include "panels/page.h"

#include <cstdint>

class QLineEdit;

// PARADOX: the alarm-panel bridge (tab hidden).
class ParadoxPage : public Page {
    Q_OBJECT
public:
    ParadoxPage(PageContext &context, QWidget *parent = nullptr);

    // Reads `psenha` as a decimal number, keeps its low 16 bits as the
    // panel's PC password and shows the number back. Throws HandlerError
    // when the text is not a number.
    void loadPassword();
    uint16_t PanelPcPassword() const { return panelPcPassword_; }

private:
    QLineEdit *psenha_;
    uint16_t panelPcPassword_ = 0;
};
