#include "panels/paradox_page.h"

#include "widgets/error_box.h"
#include "core/app_settings.h"
#include "core/handler_error.h"
#include "core/shared_state.h"
#include "link/frame_sender.h"
#include "protocol/alarm_panel_message.h"
#include "widgets/leave_hook.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ParadoxPage::ParadoxPage(PageContext &context, QWidget *parent)
    : Page(QStringLiteral("TabSheet3"), context, parent),
      // Read at start like every other setting, however late the page is
      // first shown.
      passwordAtStart_(SettingsFile::loadPanelPassword()),
      panelPcPassword_(uint16_t(passwordAtStart_.toInt()))
{
}

void ParadoxPage::buildControls()
{
    auto *grid = new QGridLayout(this);
    panelRadioList_ = makeAddressCombo(QStringLiteral("PID"));
    grid->addWidget(makeLabel(QStringLiteral("LabelPID"), QStringLiteral("ID")), 0, 0);
    grid->addWidget(panelRadioList_, 0, 1);
    // Four optional digits; an emptied field reaches the handler and its
    // error box rather than being taken as a password.
    pcPasswordEdit_ = makeEdit(QStringLiteral("psenha"));
    pcPasswordEdit_->setInputMask(QStringLiteral("0000"));
    pcPasswordEdit_->setText(passwordAtStart_);
    QPushButton *login = makeButton(QStringLiteral("Button67"), QStringLiteral("LOGIN"));
    grid->addWidget(pcPasswordEdit_, 1, 0);
    grid->addWidget(login, 1, 1);
    // The actions are the panel's own, named as its protocol names them, in
    // every language; so are LOGIN and the two status requests.
    actionList_ = makeCombo(QStringLiteral("pAction"), {
        QStringLiteral("0x01 = Stay Arm"), QStringLiteral("0x02 = Stay Arm"), QStringLiteral("0x03 = Sleep Arm"),
        QStringLiteral("0x04 = Full Arm"), QStringLiteral("0x05 = Disarm"),
        QStringLiteral("0x06 = Stay Arm with Stay-D enabling"), QStringLiteral("0x07 = Sleep Arm with Stay-D enabling"),
        QStringLiteral("0x08 = Disarm Both Partition with Stay-D disabling"), QStringLiteral("0x10 = Bypass"),
        QStringLiteral("0x20 = Make the panel generate a beep"), QStringLiteral("0x30 = PGM ON in overwrite mode"),
        QStringLiteral("0x31 = PGM OFF in overwrite mode"), QStringLiteral("0x32 = PGM ON"),
        QStringLiteral("0x33 = PGM OFF"), QStringLiteral("0x80 = Reload panel's RAM with EEPROM value"),
        QStringLiteral("0x85 = Perform a Bus Scan Module"), QStringLiteral("0x90 = Future use for LCD keypad Labeling")});
    grid->addWidget(actionList_, 2, 0, 1, 2);
    argumentList_ = makeCombo(QStringLiteral("p0a32"));
    argumentList_->setEditable(true);
    argumentList_->setInsertPolicy(QComboBox::NoInsert);
    // The argument shows this text until an item "0".."31" is picked.
    fillNumbers(argumentList_, 0, 31);
    argumentList_->setEditText(QStringLiteral("0x01 = Stay Arm"));
    QPushButton *command = makeButton(QStringLiteral("Button68"), QT_TR_NOOP("COMANDO"));
    grid->addWidget(argumentList_, 3, 0);
    grid->addWidget(command, 3, 1);
    QPushButton *systemStatus = makeButton(QStringLiteral("Button69"), QStringLiteral("SYSTEM STATUS"));
    QPushButton *zoneStatus = makeButton(QStringLiteral("Button70"), QStringLiteral("ZONE STATUS"));
    grid->addWidget(systemStatus, 4, 0);
    grid->addWidget(zoneStatus, 4, 1);
    grid->setRowStretch(5, 1);

    // Choosing a radio here re-sends the main target to the other pages'
    // lists; this list keeps the user's choice.
    connect(panelRadioList_, &QComboBox::activated, this, [this] { ctx.state.targets().setTargetId(ctx.state.targets().targetId()); });
    new LeaveHook(pcPasswordEdit_, [this] { commitPassword(); });
    connect(login, &QPushButton::clicked, this, &ParadoxPage::login);
    connect(command, &QPushButton::clicked, this, &ParadoxPage::sendCommand);
    connect(systemStatus, &QPushButton::clicked, this, &ParadoxPage::readSystemStatus);
    connect(zoneStatus, &QPushButton::clicked, this, &ParadoxPage::readZoneStatus);

    showSharedList(panelRadioList_, ctx.addressModel);
    panelRadioList_->setCurrentIndex(1);
    actionList_->setCurrentIndex(1);
    Guarded([&] { loadPassword(); });
}

void ParadoxPage::loadPassword()
{
    const int value = ParseInteger(pcPasswordEdit_->text());
    panelPcPassword_ = uint16_t(value & 0xFFFF);
    pcPasswordEdit_->setText(QString::number(value));
}

void ParadoxPage::commitPassword()
{
    Guarded([&] { loadPassword(); });
}

void ParadoxPage::send(AlarmPanelRequest request)
{
    const int action = actionList_->currentIndex();
    // The action list is a drop-down list that starts at item 1;
    // should it ever lose its selection, no action is better than a guess.
    if (request == AlarmPanelRequest::Command && (action < 0 || action >= PanelActionCount))
        throw HandlerError(tr("'%1' is not a valid integer value").arg(actionList_->currentText()));
    ctx.sender.sendFrame(panelRadioList_->currentIndex(), AlarmPanelMessage(request, panelPcPassword_, PanelActionCode(action),
                                                                  uint8_t(argumentList_->currentIndex())));
    ctx.state.options().set(DisplayOptions::ColumnHeaders, true);
}

void ParadoxPage::login()
{
    Guarded([&] { send(AlarmPanelRequest::Login); });
}

void ParadoxPage::sendCommand()
{
    Guarded([&] { send(AlarmPanelRequest::Command); });
}

void ParadoxPage::readSystemStatus()
{
    Guarded([&] { send(AlarmPanelRequest::SystemStatus); });
}

void ParadoxPage::readZoneStatus()
{
    Guarded([&] { send(AlarmPanelRequest::ZoneStatus); });
}
