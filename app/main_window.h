#pragma once

#include "core/cipher_keys.h"

#include <QMainWindow>
#include <QStringListModel>
#include <memory>

class QTabWidget;
class QKeyEvent;
class SharedState;
class TerminalPane;
class SerialLink;
class TcpLink;
class GatewayDiscovery;
class FrameSender;
class ReplyDecoder;
class RadioSession;
struct PageContext;
class ConnPage;
class ConfigPage;
class CalPage;
class TestPage;
class LoaderPage;
class FwPage;
class DtmfPage;
class LoraPage;
class ParadoxPage;
class GpioPage;
class TranspPage;
class MessagePage;
class LinkQualityWindow;

// The main window: the page control `PG` on the left, the terminal pane `Tx`
// above the echo pane `Rx` on the right. It owns the pages, the panes, the
// links, the decoder and the shared state, and wires them; the behaviour of
// each page lives in its own class.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    RadioSession &session() { return *session_; }
    SharedState &state();
    SerialLink &serial();
    TcpLink &tcp();
    // Where LIST RADIOS broadcasts; start-up may override the settings file.
    GatewayDiscovery &discovery() { return *discovery_; }
    FrameSender &sender();
    ReplyDecoder &decoder();
    TerminalPane &tx() { return *tx_; }
    TerminalPane &rx() { return *rx_; }
    const CipherKeys &keys() const;

    // As CONN's `Terminal` does: opens the serial port of the settings
    // (errors go to the standard error box). Nothing when it is open.
    void connectSerial();
    // As TEST's `bEnlace` does: the link-quality window, shown.
    LinkQualityWindow &openLinkQuality();

protected:
    // A change of language (LanguageSwitch) shows every recorded text of the
    // window, its pages and its dialogs again in the new language.
    void changeEvent(QEvent *event) override;

private:
    void buildLayout();
    void greetAndShowFirstPage();
    // The log of this run, as the settings file asks.
    void startSessionLog();
    bool handleTerminalKey(QKeyEvent *event);
    bool sendTypedText(const QString &typed);
    bool watchEchoPaneKeys(QKeyEvent *event);

    TerminalPane *tx_ = nullptr;
    TerminalPane *rx_ = nullptr;
    std::unique_ptr<RadioSession> session_;
    std::unique_ptr<GatewayDiscovery> discovery_;
    QStringListModel addressModel_;
    QStringListModel hexAddressModel_;
    std::unique_ptr<PageContext> context_;

    QTabWidget *pg_ = nullptr;
    ConnPage *conn_ = nullptr;
    ConfigPage *config_ = nullptr;
    CalPage *cal_ = nullptr;
    TestPage *test_ = nullptr;
    LoaderPage *loader_ = nullptr;
    FwPage *fw_ = nullptr;
    DtmfPage *dtmf_ = nullptr;
    LoraPage *lora_ = nullptr;
    ParadoxPage *paradox_ = nullptr;
    GpioPage *gpio_ = nullptr;
    TranspPage *transp_ = nullptr;
    MessagePage *message_ = nullptr;

    // The two characters typed last into `Rx` (service key sequences).
    QChar hiddenKeyHistory_[2] = {QChar(0), QChar(0)};
};
