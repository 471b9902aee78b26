#include "app/main_window.h"
#include "panels/link_quality_window.h"

#include "session/programming_run.h"

#include "app/terminal_pane.h"
#include "core/app_settings.h"
#include "core/handler_error.h"
#include "core/pending_reply.h"
#include "core/session_log.h"
#include "core/session_log_paths.h"
#include "core/shared_state.h"
#include "decode/reply_decoder.h"
#include "protocol/windows1252_encoder.h"
#include "link/frame_sender.h"
#include "link/gateway_discovery.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"
#include "panels/cal_page.h"
#include "panels/config_page.h"
#include "panels/conn_page.h"
#include "panels/dtmf_page.h"
#include "panels/fw_page.h"
#include "panels/gateway_panel.h"
#include "panels/gpio_page.h"
#include "panels/loader_page.h"
#include "panels/lora_page.h"
#include "panels/message_page.h"
#include "panels/page_context.h"
#include "panels/paradox_page.h"
#include "panels/test_page.h"
#include "panels/transp_page.h"
#include "session/radio_session.h"
#include "widgets/error_box.h"
#include "widgets/translated_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
QStringList numberTexts(int first, int last, bool hex)
{
    QStringList items;
    items.reserve(last - first + 1);
    for (int k = first; k <= last; ++k)
        items << (hex ? QString::asprintf("%03X", k) : QString::number(k));
    return items;
}
} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Dual"));
    setWindowTitle(QStringLiteral("VEXORIAN - v6.12"));
    // The pages are laid out for an 8-point dialog font (417 px wide).
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    tx_ = new TerminalPane(QStringLiteral("Tx"));
    rx_ = new TerminalPane(QStringLiteral("Rx"));
    const int scrollbackLines = SettingsFile::loadScrollbackLines();
    tx_->setScrollbackLines(scrollbackLines);
    rx_->setScrollbackLines(scrollbackLines);
    const CipherKeys keys = CipherKeys::load(CipherKeys::defaultPath());
    // Named at once: otherwise the first sign is a block that deciphers
    // to garbage, or an encryption that says the key is missing.
    for (const QString &problem : keys.problems)
        tx_->addLine(tr("Arquivo de chaves: %1").arg(problem));
    session_ = std::make_unique<RadioSession>(*tx_, *rx_, keys);
    session_->pending().setTimeoutMs(SettingsFile::loadReplyTimeoutMs(PendingReply::kDefaultTimeoutMs));
    discovery_ = std::make_unique<GatewayDiscovery>(SettingsFile::loadDiscovery());
    // Every address list shows one of these two models: filling eleven
    // lists of 2048 items one by one would dominate the start-up.
    addressModel_.setStringList(numberTexts(0, 2047, false));
    hexAddressModel_.setStringList(numberTexts(0, 2047, true));
    RadioSession &s = *session_;
    context_.reset(new PageContext{s, s.state(), s.sender(), *tx_, *rx_, s.serial(), s.decoder(), s.pending(),
                                   s.keys(), &addressModel_, &hexAddressModel_});
    context_->discovery = discovery_.get();

    buildLayout();

    connect(session_.get(), &RadioSession::handlerFailed, this, &ErrorBox::show);
    // A programming run prints several pieces per record into both panes:
    // shown together at a reading pace, so the panes never hold the next
    // record back.
    connect(&s.programmingRun(), &ProgrammingRun::runningChanged, this, [this](bool running) {
        tx_->holdPrints(running);
        rx_->holdPrints(running);
    });
    tx_->keyHook = [this](QKeyEvent *e) { return handleTerminalKey(e); };
    tx_->typedTextHook = [this](const QString &typed) { return sendTypedText(typed); };
    rx_->keyHook = [this](QKeyEvent *e) { return watchEchoPaneKeys(e); };

    greetAndShowFirstPage();
    startSessionLog();

    resize(1124, 560);
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The pages go first: they still use the session and the panes as they are
// torn down. Hidden before that: hiding takes the focus out of the focused
// field, and its leave handler may use the links and the state.
MainWindow::~MainWindow()
{
    hide();
    delete pg_;
    pg_ = nullptr;
}

void MainWindow::changeEvent(QEvent *event)
{
    // Qt sends the event to every window, and each widget passes it on to
    // its children; one walk from here covers the pages and the dialogs
    // they own. A page not made yet takes the language as it is made.
    if (event->type() == QEvent::LanguageChange)
        TranslatedText::retranslate(this);
    QMainWindow::changeEvent(event);
}

SharedState &MainWindow::state() { return session_->state(); }
SerialLink &MainWindow::serial() { return session_->serial(); }
TcpLink &MainWindow::tcp() { return session_->tcp(); }
FrameSender &MainWindow::sender() { return session_->sender(); }
ReplyDecoder &MainWindow::decoder() { return session_->decoder(); }
const CipherKeys &MainWindow::keys() const { return session_->keys(); }

void MainWindow::buildLayout()
{
    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    // Right and bottom margins keep the panes' edges inside the window when
    // it is resized; the page control keeps its size.
    row->setContentsMargins(5, 0, 20, 8);
    row->setSpacing(2);

    // The page control keeps its place and size; it sits in a holder outside
    // the layout's size constraints so the window can still be made smaller
    // (the panes shrink, the pages are clipped).
    auto *pgHolder = new QWidget(central);
    pgHolder->setFixedWidth(417);
    pgHolder->setMinimumHeight(0);
    pg_ = new QTabWidget(pgHolder);
    pg_->setObjectName(QStringLiteral("PG"));
    pg_->setGeometry(0, 0, 417, 514);
    // Narrow tabs so the eight visible pages fit one row of 417 px; scroll
    // buttons remain for wider fonts. The style sheet goes on the tab bar
    // alone: on the page control it would restyle every control of every
    // page as it is added (a popup built for each combo box), a third of the
    // start-up time.
    pg_->setUsesScrollButtons(true);
    pg_->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    PageContext &ctx = *context_;
    // Each page is born inside the page control, so its controls take the
    // 8-point font as they are made: a page made elsewhere and then added
    // would change font under all its controls at once (and every combo box
    // builds its popup list to follow the change). A page makes its
    // controls as it is first shown (Page::ensureBuilt): the first one as
    // it is added, the others when the user turns to them.
    conn_ = new ConnPage(ctx, pg_);
    config_ = new ConfigPage(ctx, pg_);
    cal_ = new CalPage(ctx, pg_);
    test_ = new TestPage(ctx, pg_);
    loader_ = new LoaderPage(ctx, pg_);
    fw_ = new FwPage(ctx, pg_);
    dtmf_ = new DtmfPage(ctx, pg_);
    lora_ = new LoraPage(ctx, pg_);
    paradox_ = new ParadoxPage(ctx, pg_);
    gpio_ = new GpioPage(ctx, pg_);
    transp_ = new TranspPage(ctx, pg_);
    message_ = new MessagePage(ctx, pg_);
    pg_->addTab(conn_, QStringLiteral("CONN"));
    pg_->addTab(config_, QStringLiteral("CONFIG"));
    pg_->addTab(cal_, QStringLiteral("CAL"));
    pg_->addTab(test_, QStringLiteral("TEST"));
    pg_->addTab(loader_, QStringLiteral("LOADER"));
    pg_->addTab(fw_, QStringLiteral("FW"));
    pg_->addTab(dtmf_, QStringLiteral("DTMF"));
    pg_->addTab(lora_, QStringLiteral("LORA"));
    pg_->addTab(paradox_, QStringLiteral("PARADOX"));
    pg_->addTab(gpio_, QStringLiteral("GPIO"));
    pg_->addTab(transp_, QStringLiteral("TRANSP"));
    // The other captions are the pages' names; this one is a word.
    pg_->addTab(message_, QString());
    TranslatedText::setTabText(pg_, pg_->indexOf(message_), "MainWindow", QT_TR_NOOP("Mensagem"));
    row->addWidget(pgHolder);

    auto *panes = new QVBoxLayout;
    panes->setSpacing(7);
    tx_->setParent(central);
    rx_->setParent(central);
    rx_->setFixedHeight(161);
    panes->addWidget(tx_, 1);
    panes->addWidget(rx_, 0);
    row->addLayout(panes, 1);
    setCentralWidget(central);
}

void MainWindow::greetAndShowFirstPage()
{
    // Each page has set up its own lists, defaults and hidden controls as it
    // was built; what is left is the window's own: the greeting, the first
    // page, and the service pages that no control reveals.
    tx_->addLine(tr("Configurador Modbus"));
    tx_->addLine(QString());
    pg_->setCurrentIndex(0);
    for (QWidget *page : std::initializer_list<QWidget *>{cal_, fw_, dtmf_, paradox_})
        pg_->setTabVisible(pg_->indexOf(page), false);
}

void MainWindow::startSessionLog()
{
    const SessionLogSettings settings = SettingsFile::loadSessionLog();
    if (settings.unreadableEnabled)
        tx_->addLine(tr("[Log] Enabled=%1 não é on nem off: log ligado")
                             .arg(*settings.unreadableEnabled));
    if (!settings.enabled)
        return;
    QString error;
    if (auto log = SessionLog::start(SessionLogPaths::folder(), settings.maxTotalMB * SessionLog::kBytesPerMB, &error))
        session_->setSessionLog(std::move(log));
    else
        tx_->addLine(tr("Log da sessão desligado: %1").arg(error));
}

bool MainWindow::handleTerminalKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        Guarded([&] { conn_->focusPortList(); });
        return true;
    }
    return false;
}

bool MainWindow::sendTypedText(const QString &typed)
{
    if (!session_->serial().isUp())
        return false;
    // Typed characters go raw to the radio, unframed, one Windows-1252 byte
    // each. A character the set lacks goes nowhere: a stand-in such as '?'
    // would reach the radio as data. It stays out of the pane, which says
    // why on a line of its own, so that typing goes on below.
    QString missing;
    const std::optional<QByteArray> bytes = TryStringToWindows1252(typed, &missing);
    if (!bytes) {
        tx_->addLine(tr("Caractere '%1' não existe em Windows-1252: nada enviado").arg(missing));
        if (tx_->document()->lastBlock().length() > 1)
            tx_->addLine(QString());
        return true;
    }
    Guarded([&] { session_->writeSerial(*bytes); });
    return false;
}

bool MainWindow::watchEchoPaneKeys(QKeyEvent *event)
{
    for (const QChar c : event->text()) {
        if (c == QLatin1Char('+'))
            config_->setUniqueIdWriteVisible(true);
        else if (c == QLatin1Char('-'))
            config_->setUniqueIdWriteVisible(false);
        if (hiddenKeyHistory_[0] == QLatin1Char('w') && hiddenKeyHistory_[1] == QLatin1Char('q')
            && c == QLatin1Char('4'))
            loader_->showEncryptionGroup();
        if (hiddenKeyHistory_[0] == QLatin1Char('k') && hiddenKeyHistory_[1] == QLatin1Char('q')
            && c == QLatin1Char('k'))
            test_->showMeshControls();
        hiddenKeyHistory_[0] = hiddenKeyHistory_[1];
        hiddenKeyHistory_[1] = c;
    }
    return false;
}

void MainWindow::connectSerial()
{
    conn_->ensureBuilt();
    if (!serial().isUp())
        conn_->toggleSerialLink();
}

LinkQualityWindow &MainWindow::openLinkQuality()
{
    test_->openLinkQuality();
    return *test_->linkQuality();
}
