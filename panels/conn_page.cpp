#include "panels/conn_page.h"

#include "widgets/error_box.h"
#include "core/handler_error.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "link/serial_link.h"
#include "panels/gateway_panel.h"
#include "session/link_controller.h"
#include "session/radio_session.h"
#include "panels/port_list_box.h"
#include "widgets/language_switch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>
#include <algorithm>

ConnPage::ConnPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("Serial"), context, parent)
{
    auto *page = new QVBoxLayout(this);
    // "Comm Port", "Port" and "Baud" are English in either language.
    QGroupBox *comm = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Comm Port"));
    auto *grid = new QGridLayout(comm);
    terminal_ = makeButton(QStringLiteral("Terminal"), QT_TR_NOOP("Conectar"), comm);
    porta_ = new PortListBox(comm);
    porta_->setObjectName(QStringLiteral("Porta"));
    // Besides the listed ports, any device path can be typed (a pty,
    // /dev/serial/by-id/...).
    porta_->setEditable(true);
    porta_->setInsertPolicy(QComboBox::NoInsert);
    porta_->installEventFilter(this);
    baudRate_ = makeCombo(QStringLiteral("BaudRate"), SerialSettings::baudRateNames(), comm);
    QCheckBox *hexa = makeCheck(QStringLiteral("Hexa"), QT_TR_NOOP("Num/Asc-II"), true, comm);
    QCheckBox *decimal = makeCheck(QStringLiteral("Decimal"), QT_TR_NOOP("Hexa/Dec"), true, comm);
    bindOption(hexa, DisplayOptions::NumbersNotText);
    bindOption(decimal, DisplayOptions::DecimalNumbers);
    QCheckBox *id16 = makeCheck(QStringLiteral("ID16"), QT_TR_NOOP("16 bits Adresses"), false, comm);
    bindOption(id16, DisplayOptions::SixteenBitAddresses);
    grid->addWidget(new QLabel(QStringLiteral("Port"), comm), 0, 0);
    grid->addWidget(porta_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Baud"), comm), 1, 0);
    grid->addWidget(baudRate_, 1, 1);
    grid->addWidget(terminal_, 0, 2, 2, 1);
    grid->addWidget(hexa, 2, 0, 1, 2);
    grid->addWidget(decimal, 3, 0, 1, 2);
    grid->addWidget(id16, 4, 0, 1, 2);
    page->addWidget(comm);

    // The language list names each language in its own words, which no
    // translation changes, so a user lost in the other language finds his.
    auto *languageRow = new QHBoxLayout;
    auto *languageLabel = new QLabel(this);
    setCaption(languageLabel, QT_TR_NOOP("Idioma"));
    language_ = new QComboBox(this);
    language_->setObjectName(QStringLiteral("Idioma"));
    language_->addItem(QStringLiteral("Português"), QVariant::fromValue(int(InterfaceLanguage::Portuguese)));
    language_->addItem(QStringLiteral("English"), QVariant::fromValue(int(InterfaceLanguage::English)));
    languageLabel->setBuddy(language_);
    languageRow->addWidget(languageLabel);
    languageRow->addWidget(language_);
    languageRow->addStretch(1);
    page->addLayout(languageRow);
    showLanguage();

    gateways_ = new GatewayPanel(context, this);
    page->addWidget(gateways_);
    page->addStretch(1);

    connect(terminal_, &QPushButton::clicked, this, &ConnPage::toggleSerialLink);
    connect(porta_, &PortListBox::popupAboutToShow, this, [this] { Guarded([&] { fillPortList(); }); });
    connect(porta_, &QComboBox::activated, this, &ConnPage::takeTypedPort);
    connect(porta_->lineEdit(), &QLineEdit::editingFinished, this, &ConnPage::takeTypedPort);
    connect(baudRate_, &QComboBox::activated, this, &ConnPage::changeBaudRate);
    connect(language_, &QComboBox::activated, this, &ConnPage::changeLanguage);
    // A TCP connection has closed the serial link at once.
    connect(gateways_, &GatewayPanel::serialLinkClosed, this,
            [this] { setCaption(terminal_, QT_TR_NOOP("&Terminal")); });
    LinkController &links = ctx.session.links();
    connect(&links, &LinkController::linkClosed, this, [this](RadioLink *link, const LinkEnd &why) {
        if (link->transport() != RadioLink::Transport::Serial || why.cause == LinkEnd::Cause::Closed)
            return;
        setCaption(terminal_, QT_TR_NOOP("Conectar"));
        ErrorBox::show(why.detail);
    });
    connect(&links, &LinkController::linkError, this, [](RadioLink *link, const LinkError &error) {
        if (link->transport() == RadioLink::Transport::Serial)
            ErrorBox::show(error.detail);
    });

    // The stored port and rate; whatever the file holds, the page is built
    // to the end (an unreadable value leaves the built-in one).
    Guarded([&] { loadSettings(SettingsFile::loadSerial(settings_)); });
}

void ConnPage::fillPortList()
{
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    std::sort(ports.begin(), ports.end(), [](const QSerialPortInfo &a, const QSerialPortInfo &b) {
        return a.portName() < b.portName();
    });
    const QString typed = porta_->currentText();
    porta_->blockSignals(true);
    porta_->clear();
    for (const QSerialPortInfo &info : ports) {
        porta_->addItem(info.portName());
        QStringList tip;
        if (!info.description().isEmpty())
            tip << info.description();
        if (!info.manufacturer().isEmpty())
            tip << info.manufacturer();
        tip << info.systemLocation();
        porta_->setItemData(porta_->count() - 1, tip.join(QStringLiteral(" — ")), Qt::ToolTipRole);
    }
    porta_->setCurrentIndex(porta_->findText(typed));
    porta_->setEditText(typed);
    porta_->blockSignals(false);
}

void ConnPage::showSettings()
{
    // The list of present ports is read when the user enters `Porta` or
    // opens its list; at start the port's name is enough.
    porta_->setCurrentIndex(porta_->findText(settings_.port));
    porta_->setEditText(settings_.port);
    baudRate_->setCurrentIndex(baudRate_->findText(settings_.baudRate));
}

void ConnPage::loadSettings(const SerialSettings &settings)
{
    settings_ = settings;
    showSettings();
}

void ConnPage::focusPortList()
{
    // The platform refuses the focus to a control that cannot take it.
    if (!porta_->isVisible() || !porta_->isEnabled())
        throw HandlerError(QStringLiteral("Cannot focus a disabled or invisible window"));
    // The user moves there from the terminal pane by a key (Ctrl+Tab): he
    // enters the list as by Tab.
    porta_->setFocus(Qt::TabFocusReason);
}

void ConnPage::openSerial(TerminalText terminalText)
{
    ctx.session.links().openSerial(settings_);
    window()->setWindowTitle(settings_.port);
    if (terminalText == TerminalText::Clear)
        ctx.terminal.clearText();
    setCaption(terminal_, QT_TR_NOOP("Desconectar"));
    if (!SettingsFile::storeSerial(settings_))
        ErrorBox::show(tr("Failed to store settings"));
}

void ConnPage::toggleSerialLink()
{
    Guarded([&] {
        if (ctx.serial.isUp()) {
            ctx.serial.close();
            setCaption(terminal_, QT_TR_NOOP("Conectar"));
            return;
        }
        // Opening closes the gateway connection first.
        openSerial(TerminalText::Clear);
    });
}

void ConnPage::takeTypedPort()
{
    Guarded([&] {
        if (!ctx.serial.isUp())
            settings_.port = porta_->currentText().trimmed();
    });
}

void ConnPage::changeBaudRate()
{
    Guarded([&] {
        if (baudRate_->currentIndex() < 0)
            return;
        settings_.baudRate = baudRate_->currentText();
        ctx.serial.setBaudRate(settings_.effectiveBaudRate());
    });
}

void ConnPage::enterPortList()
{
    Guarded([&] {
        const QString remembered = porta_->currentText().trimmed();
        fillPortList();
        if (remembered.isEmpty() || remembered == settings_.port)
            return;
        settings_.port = remembered;
        if (ctx.serial.isUp()) {
            // Should the new port fail to open, the link stays closed and
            // the button offers to connect.
            ctx.serial.close();
            setCaption(terminal_, QT_TR_NOOP("Conectar"));
            openSerial(TerminalText::Keep);
        }
    });
}

void ConnPage::showLanguage()
{
    language_->setCurrentIndex(language_->findData(int(LanguageSwitch::current())));
}

void ConnPage::changeLanguage()
{
    Guarded([&] {
        const auto language = InterfaceLanguage(language_->currentData().toInt());
        if (!LanguageSwitch::switchTo(language)) {
            showLanguage();
            throw HandlerError(tr("A tradução para o inglês não pôde ser carregada"));
        }
        if (!SettingsFile::storeLanguage(LanguageSwitch::choiceFor(language)))
            ErrorBox::show(tr("Failed to store settings"));
    });
}

void ConnPage::changeEvent(QEvent *event)
{
    // The language may change from elsewhere too (another window's list).
    if (event->type() == QEvent::LanguageChange)
        showLanguage();
    Page::changeEvent(event);
}

bool ConnPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only the user entering the list counts: Qt also gives it the focus
    // back when its drop-down closes or the window is activated again, and
    // a refill (or a reopen of the port) then would come unasked.
    if (watched == porta_ && event->type() == QEvent::FocusIn) {
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
            enterPortList();
            break;
        default:
            break;
        }
    }
    return Page::eventFilter(watched, event);
}
