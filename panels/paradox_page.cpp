#include "panels/paradox_page.h"

#include "core/handler_error.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

ParadoxPage::ParadoxPage(PageContext &context, QWidget *parent)
    : Page(QStringLiteral("TabSheet3"), context, parent)
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(makeAddressCombo(QStringLiteral("PID")), 0, 0);
    psenha_ = makeEdit(QStringLiteral("psenha"), QStringLiteral("9374"));
    psenha_->setInputMask(QStringLiteral("9999;0"));
    grid->addWidget(psenha_, 0, 1);
    QComboBox *action = makeCombo(QStringLiteral("pAction"), {
        QStringLiteral("0x01 = Stay Arm"), QStringLiteral("0x02 = Stay Arm"), QStringLiteral("0x03 = Sleep Arm"),
        QStringLiteral("0x04 = Full Arm"), QStringLiteral("0x05 = Disarm"),
        QStringLiteral("0x06 = Stay Arm with Stay-D enabling"), QStringLiteral("0x07 = Sleep Arm with Stay-D enabling"),
        QStringLiteral("0x08 = Disarm Both Partition with Stay-D disabling"), QStringLiteral("0x10 = Bypass"),
        QStringLiteral("0x20 = Make the panel generate a beep"), QStringLiteral("0x30 = PGM ON in overwrite mode"),
        QStringLiteral("0x31 = PGM OFF in overwrite mode"), QStringLiteral("0x32 = PGM ON"),
        QStringLiteral("0x33 = PGM OFF"), QStringLiteral("0x80 = Reload panel's RAM with EEPROM value"),
        QStringLiteral("0x85 = Perform a Bus Scan Module"), QStringLiteral("0x90 = Future use for LCD keypad Labeling")});
    grid->addWidget(action, 1, 0, 1, 2);
    QComboBox *argument = makeCombo(QStringLiteral("p0a32"));
    argument->setEditable(true);
    argument->setEditText(QStringLiteral("0x01 = Stay Arm"));
    grid->addWidget(argument, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
}

void ParadoxPage::loadPassword()
{
    const int value = StrToInt(psenha_->text());
    panelPcPassword_ = uint16_t(value & 0xFFFF);
    psenha_->setText(QString::number(value));
}
