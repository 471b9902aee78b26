/*
 * Builds the page for one radio's configuration and turns its buttons into frames, reads and file
 * actions. A read blanks the display and lastReply_; the answer comes back through configReplied
 * to showConfigReply, which fills the controls, uniqueIdBytes_ and lastReply_. Writes take their
 * values from the controls and uniqueIdBytes_, whether a reply, a file or the user put them there.
 * The index chosen in `ID` serves as the radio's address. The controls exist only after
 * buildControls, so code that can run earlier checks isBuilt or calls ensureBuilt.
 */
#include "panels/config_page.h"

#include "widgets/error_box.h"
#include "core/cipher_keys.h"
#include "core/config_document.h"
#include "core/handler_error.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "protocol/config_requests.h"
#include "link/frame_sender.h"
#include "panels/config_reply_display.h"
#include "session/radio_session.h"
#include "widgets/leave_hook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>

namespace {
// The masked edits take digits only, up to `digits` of them.
void digitsOnly(QLineEdit *edit, int digits)
{
    // The pattern is built from the count: 3 gives \d{0,3}, which also accepts an empty edit. It
    // limits length and characters, not the value, so 999 still passes and commitUniqueIdByte has
    // to clamp.
    edit->setMaxLength(digits);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), edit));
}

// The option boxes' captions live in the core's table with the bits; the
// ones that are words are marked here, under this page, for the translation.
// VBAT, SUSPIRO(E) and CMD01 (M) are the radio's own names for its options.
[[maybe_unused]] constexpr const char *kOptionCaptionsToTranslate[] = {
    QT_TRANSLATE_NOOP("ConfigPage", "36v (Mestre)"),
};
} // namespace

ConfigPage::ConfigPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("Rede"), context, parent)
{
    // A configuration reply may answer another page's read: it fills this
    // page whether or not it was ever shown.
    connect(&ctx.decoder, &ReplyDecoder::configReplied, this, &ConfigPage::showConfigReply);
    // After the fill: a comparison's dialog opens over the filled page.
    files_ = new ConfigFileActions(ctx, this);
}

// Defaulted here and not in the header: the unique_ptr to ConfigReplyDisplay needs the complete
// type to delete it, and the header only declares the class.
ConfigPage::~ConfigPage() = default;

void ConfigPage::buildControls()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    controls_.id = makeAddressCombo(QStringLiteral("ID"));
    controls_.net = makeAddressCombo(QStringLiteral("NET"));
    grid->addWidget(new QLabel(QStringLiteral("ID"), this), 0, 0);
    grid->addWidget(controls_.id, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("NET"), this), 0, 2);
    grid->addWidget(controls_.net, 0, 3);

    grid->addWidget(new QLabel(QStringLiteral("UNIQUE ID"), this), 1, 0);
    auto *uniqueRow = new QHBoxLayout;
    for (int k = 0; k < 4; ++k) {
        QLineEdit *e = makeEdit(QStringLiteral("ID%1").arg(k), QStringLiteral("0"));
        digitsOnly(e, 3);
        new LeaveHook(e, [this, k] { commitUniqueIdByte(k); });
        controls_.uniqueId[k] = e;
        uniqueRow->addWidget(e);
    }
    grid->addLayout(uniqueRow, 1, 1, 1, 3);

    uniqueIdWriteButton_ = makeButton(QStringLiteral("GravaIDUnica"), QStringLiteral("UNIQUE ID WRITE"));
    QPushButton *infos = makeButton(QStringLiteral("bInfos"), QStringLiteral("INFOS"));
    QPushButton *localRead = makeButton(QStringLiteral("Button23"), QStringLiteral("LOCAL READ"));
    QPushButton *remoteRead = makeButton(QStringLiteral("Button25"), QStringLiteral("REMOTE READ"));
    QPushButton *write = makeButton(QStringLiteral("Button14"), QStringLiteral("WRITE CONFIG"));
    grid->addWidget(uniqueIdWriteButton_, 2, 0, 1, 2);
    grid->addWidget(infos, 2, 2, 1, 2);
    grid->addWidget(localRead, 3, 0, 1, 2);
    grid->addWidget(remoteRead, 3, 2, 1, 2);
    grid->addWidget(write, 4, 0, 1, 4);

    QPushButton *saveFile = makeButton(QStringLiteral("SalvarConfig"), QT_TR_NOOP("Salvar…"));
    QPushButton *openFile = makeButton(QStringLiteral("AbrirConfig"), QT_TR_NOOP("Abrir…"));
    QPushButton *compareFile = makeButton(QStringLiteral("CompararConfig"), QT_TR_NOOP("Comparar…"));
    setTip(saveFile, QT_TR_NOOP("Salva em arquivo a última configuração lida do rádio"));
    setTip(openFile, QT_TR_NOOP("Traz um arquivo para os campos gravados por WRITE CONFIG; nada é enviado"));
    setTip(compareFile, QT_TR_NOOP("Lê o rádio de ID e compara com um arquivo"));
    auto *fileRow = new QHBoxLayout;
    fileRow->setSpacing(4);
    for (QPushButton *b : {saveFile, openFile, compareFile})
        fileRow->addWidget(b);
    grid->addLayout(fileRow, 5, 0, 1, 4);

    // SURGARD and ZENTRAVIS are the receivers' protocols, named as they are;
    // the speeds and rates below are names in every language.
    controls_.protocol = makeCombo(QStringLiteral("Protocolo"),
                           {QT_TR_NOOP("SURGARD com ACK"), QT_TR_NOOP("SURGARD sem ACK"),
                            QT_TR_NOOP("ZENTRAVIS com ACK"), QT_TR_NOOP("ZENTRAVIS sem ACK")});
    // A placeholder shows only while nothing is selected. It is not a selection: the index is -1
    // then, and writeFieldsFromControls passes on that -1, not the entry the text resembles.
    setPlaceholder(controls_.protocol, QT_TR_NOOP("SURGARD com ACK"));
    controls_.speed = makeCombo(QStringLiteral("Velocidade"),
                            {QStringLiteral("19k (4gfsk)"), QStringLiteral("38k (4gfsk)"),
                             QStringLiteral("50k (2gfsk)"), QStringLiteral("72k (4gfsk)")});
    controls_.speed->setCurrentIndex(0);
    controls_.serialRate = makeCombo(QStringLiteral("SerialBaud"),
                            {QStringLiteral("9600 bps"), QStringLiteral("38400 bps"), QStringLiteral("57600 bps"),
                             QStringLiteral("115200 bps")});
    controls_.serialRate->setPlaceholderText(QStringLiteral("9600 bps"));
    QLabel *protocolLabel = makeLabel(QStringLiteral("Label6"), QT_TR_NOOP("Protocolo"));
    QLabel *speedLabel = makeLabel(QStringLiteral("Label33"), QT_TR_NOOP("Velocidade"));
    grid->addWidget(protocolLabel, 6, 0);
    grid->addWidget(controls_.protocol, 6, 1);
    grid->addWidget(speedLabel, 6, 2);
    grid->addWidget(controls_.speed, 6, 3);
    grid->addWidget(new QLabel(QStringLiteral("BaudRate"), this), 7, 0);
    grid->addWidget(controls_.serialRate, 7, 1);

    passwordEdit_ = makeEdit(QStringLiteral("TSenha"), QStringLiteral("0"));
    digitsOnly(passwordEdit_, 9);
    setTip(passwordEdit_, QT_TR_NOOP("Senha de no mínimo 4 caracteres"));
    new LeaveHook(passwordEdit_, [this] { commitPasswordText(); });
    auto *passwordLabel = new QLabel(this);
    setCaption(passwordLabel, QT_TR_NOOP("SENHA"));
    grid->addWidget(passwordLabel, 8, 0);
    grid->addWidget(passwordEdit_, 8, 1);
    QPushButton *gravaSenha = makeButton(QStringLiteral("Button66"), QT_TR_NOOP("GRAVA SENHA"));
    QPushButton *senhaRf = makeButton(QStringLiteral("Button39"), QT_TR_NOOP("SENHA VIA RF"));
    grid->addWidget(gravaSenha, 8, 2);
    grid->addWidget(senhaRf, 8, 3);

    QGroupBox *bin = makeGroup(QStringLiteral("GroupBox8"), QStringLiteral("CONFIG BIN"));
    auto *binGrid = new QGridLayout(bin);
    // Three boxes a row, the bus box after the option bits.
    for (size_t i = 0; i < kConfigOptionBits.size(); ++i) {
        const ConfigOptionBit &option = kConfigOptionBits[i];
        controls_.optionBits[i] =
            makeCheck(QLatin1String(option.control), QString::fromUtf8(option.caption), false, bin);
        binGrid->addWidget(controls_.optionBits[i], int(i) / 3, int(i) % 3);
    }
    controls_.bus = makeCheck(QStringLiteral("CB_Barramento"), QT_TR_NOOP("BARRAMENTO"), false, bin);
    // This cell is where box 4 of the loop would go, so the fixed position fits a table of up to
    // four options; a fifth would land on top of it.
    binGrid->addWidget(controls_.bus, 1, 1);
    grid->addWidget(bin, 9, 0, 1, 4);

    // The read-only display of the last configuration reply, two columns.
    struct Display {
        // A reference to the pointer inside controls_, so that assigning d.field in the loop fills
        // the member itself; a plain pointer would leave it unset.
        QLineEdit *&field;
        const char *name;
        const char *caption;
    };
    // The captions in English already (and the radio's own names) show as
    // written in every language; the Portuguese words are translated.
    const Display displays[] = {
        {controls_.hardware, "xHW", QT_TR_NOOP("Versão HW")},
        {controls_.protocolCode, "xSquelch", QT_TR_NOOP("Protocolo")},
        {controls_.version, "xVersao", "FW VERSION"}, {controls_.revision, "xRevision", "FW Revision"},
        {controls_.channel, "xCanal", "CHANNEL"},     {controls_.radioSpeed, "xSS", "SS"},
        {controls_.targetAddress, "xDI", "TARGET ID"},
        {controls_.client, "xCliente", QT_TR_NOOP("Cod Cliente")},
        {controls_.memorySlot, "BM", "MEM SLOT"},            {controls_.syncLevel, "xNivelSync", "SYNC LEVEL"},
        {controls_.serialRateShown, "xFM", "BaudRate"},          {controls_.xtalTune, "xXtalTune", "XtalTune"},
        {controls_.fwl, "FWL", "FWL"},
    };
    int row = 10;
    int column = 0;
    for (const Display &d : displays) {
        d.field = makeDisplay(QLatin1String(d.name));
        auto *label = new QLabel(this);
        setCaption(label, QString::fromUtf8(d.caption));
        grid->addWidget(label, row, column);
        grid->addWidget(d.field, row, column + 1);
        // The column is switched first, and the row then moves only on a return to column 0.
        // Thirteen entries starting at row 10 end with row 16 half filled and column 2 next, which
        // is where the label and field after the loop go; with an even count they would start a
        // row of their own.
        column = column ? 0 : 2;
        row += column ? 0 : 1;
    }
    controls_.timeOutTx = makeDisplay(QStringLiteral("xTimeOutTX"));
    controls_.timeOutTxLabel = makeLabel(QStringLiteral("LGWS"), QStringLiteral("GW SYNC"));
    grid->addWidget(controls_.timeOutTxLabel, row, column);
    grid->addWidget(controls_.timeOutTx, row, column + 1);
    ++row;
    controls_.meshMaskLow = makeDisplay(QStringLiteral("xMMI"));
    controls_.meshMaskHigh = makeDisplay(QStringLiteral("xMMV"));
    controls_.meshMaskLabel = makeLabel(QStringLiteral("tMM"), QStringLiteral("MESH Mask"));
    grid->addWidget(controls_.meshMaskLabel, row, 0);
    grid->addWidget(controls_.meshMaskLow, row, 1);
    grid->addWidget(controls_.meshMaskHigh, row, 2);
    ++row;

    QLabel *flashLabel = makeLabel(QStringLiteral("Label12"), QT_TR_NOOP("Gravar  Flash"));
    grid->addWidget(flashLabel, row++, 0, 1, 2);
    grid->setRowStretch(row++, 1);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("Status"));
    status->setSizeGripEnabled(false);
    grid->addWidget(status, row, 0, 1, 4);
    const auto showStatus = [status](const QString &text) {
        if (text.isEmpty())
            status->clearMessage();
        else
            status->showMessage(text);
    };
    showStatus(ctx.state.statusText());
    // Passing `status` as the context ends the connection when the status bar is destroyed, so the
    // lambda can't use a dead pointer. The direct call before it shows the text that was set
    // before this connection existed.
    connect(&ctx.state, &SharedState::statusTextChanged, status, showStatus);

    // QComboBox emits activated on a user's choice only, not on setCurrentIndex, so a reply that
    // moves `ID` doesn't run propagateTargetId.
    connect(controls_.id, &QComboBox::activated, this, &ConfigPage::propagateTargetId);
    connect(uniqueIdWriteButton_, &QPushButton::clicked, this, &ConfigPage::writeUniqueId);
    connect(infos, &QPushButton::clicked, this, &ConfigPage::readInfos);
    connect(localRead, &QPushButton::clicked, this, &ConfigPage::readLocalConfig);
    connect(remoteRead, &QPushButton::clicked, this, &ConfigPage::readRemoteConfig);
    connect(write, &QPushButton::clicked, this, &ConfigPage::writeConfig);
    connect(gravaSenha, &QPushButton::clicked, this, &ConfigPage::writePassword);
    connect(senhaRf, &QPushButton::clicked, this, &ConfigPage::writePasswordViaRf);
    connect(saveFile, &QPushButton::clicked, this, &ConfigPage::saveConfigFile);
    connect(openFile, &QPushButton::clicked, this, &ConfigPage::openConfigFile);
    connect(compareFile, &QPushButton::clicked, this, &ConfigPage::compareWithFile);

    // The lists get their rows before an index is set, since setCurrentIndex has nothing to select
    // in an empty list. The mirroring connection comes after both, so this first selection isn't
    // written back.
    showSharedList(controls_.id, ctx.addressModel);
    showSharedList(controls_.net, ctx.addressModel);
    // The shared state has mirrored `ID` since start (radio 0 until then).
    controls_.id->setCurrentIndex(ctx.state.targets().targetId());
    controls_.net->setCurrentIndex(0);
    // `ID` always mirrors into the shared state; only a user's choice
    // carries over into the other pages' lists.
    connect(controls_.id, &QComboBox::currentIndexChanged, &ctx.state,
            [this](int index) { ctx.state.targets().setTargetId(index, TargetSelection::MirrorOnly); });
    // Service controls, and fields the radio no longer takes from here.
    for (QWidget *w : std::initializer_list<QWidget *>{protocolLabel, controls_.protocol, speedLabel,
                                                       controls_.speed, bin, flashLabel, infos})
        w->setVisible(false);
    uniqueIdWriteButton_->setVisible(uniqueIdWriteVisible_);
    // Made last: ConfigReplyDisplay uses the pointers in controls_ without checking them, so they
    // must be set by now.
    display_ = std::make_unique<ConfigReplyDisplay>(controls_);
}

void ConfigPage::setUniqueIdWriteVisible(bool visible)
{
    uniqueIdWriteVisible_ = visible;
    if (isBuilt())
        uniqueIdWriteButton_->setVisible(visible);
}

void ConfigPage::setPathProvider(PathProvider provider)
{
    files_->setPathProvider(std::move(provider));
}

QLineEdit *ConfigPage::makeDisplay(const QString &name)
{
    QLineEdit *e = makeEdit(name);
    e->setReadOnly(true);
    e->setEnabled(false);
    return e;
}

void ConfigPage::commitUniqueIdByte(int k)
{
    Guarded([&] {
        // The clamp keeps the cast to uint8_t from wrapping: 300 becomes 255, where a bare cast
        // would give 44. The edit is then rewritten to show the byte that was stored.
        const int value = std::clamp(ParseInteger(controls_.uniqueId[k]->text()), 0, 255);
        uniqueIdBytes_[k] = uint8_t(value);
        controls_.uniqueId[k]->setText(QString::number(value));
    });
}

void ConfigPage::propagateTargetId()
{
    Guarded([&] { ctx.state.targets().setTargetId(controls_.id->currentIndex(), TargetSelection::AllTargetLists); });
}

void ConfigPage::readInfos()
{
    Guarded([&] {
        ctx.sender.sendFrame(ctx.state.targets().testTargetId(), InfosRequest());
        // The information block is text.
        ctx.state.options().set(DisplayOptions::NumbersNotText, false);
    });
}

void ConfigPage::writeUniqueId()
{
    Guarded([&] {
        // Sent to address 0, the radio on the cable, whatever `ID` says. The bytes come from
        // uniqueIdBytes_ and not from the text of the edits, which reaches them through
        // commitUniqueIdByte.
        ctx.sender.sendFrame(0, UniqueIdWriteRequest(uniqueIdBytes_, ctx.state.options().isOn(DisplayOptions::SixteenBitAddresses)));
    });
}

void ConfigPage::startRead(bool remote)
{
    // Dropped first, so the reply to this read can't complete a comparison meant for an earlier
    // one.
    files_->forgetComparison();
    ctx.session.ask(controls_.id->currentIndex(), ConfigReadRequest(remote));
    ctx.state.options().set(DisplayOptions::NumbersNotText, true);
    // Blanked only after ask() has returned: if it throws, the display and lastReply_ keep the
    // previous configuration, and Salvar… can still save it. lastReply_ goes together with the
    // display, so a save can't pick up values that are no longer on the page.
    clearConfigDisplay();
    lastReply_.reset();
}

// Holds no guard of its own: an exception passes to the caller's Guarded block, so compareWithFile
// skips the steps after this one when the read can't start.
void ConfigPage::readConfig(bool remote)
{
    // The radio read remotely becomes the target of the test and panel
    // pages; the loader keeps its own.
    if (remote)
        ctx.state.targets().setTargetId(controls_.id->currentIndex(), TargetSelection::TestList | TargetSelection::PanelLists);
    startRead(remote);
}

void ConfigPage::readLocalConfig()
{
    Guarded([&] { readConfig(false); });
}

void ConfigPage::readRemoteConfig()
{
    Guarded([&] { readConfig(true); });
}

// Hidden controls count too: the protocol, speed, option and bus values that a reply, a file or
// the start left there go out with the next write. An index is -1 when its list has no selection.
ConfigWriteFields ConfigPage::writeFieldsFromControls() const
{
    ConfigWriteFields f;
    for (size_t i = 0; i < kConfigOptionBits.size(); ++i)
        if (controls_.optionBits[i]->isChecked())
            f.optionBits |= kConfigOptionBits[i].bit;
    f.uniqueId = uniqueIdBytes_;
    f.protocolIndex = controls_.protocol->currentIndex();
    f.speedIndex = controls_.speed->currentIndex();
    f.serialRateIndex = controls_.serialRate->currentIndex();
    f.bus = controls_.bus->isChecked();
    return f;
}

void ConfigPage::showWriteFields(const ConfigWriteFields &f)
{
    // The masked value converts to bool, so a nonzero result ticks the box and zero clears it;
    // unlike ConfigReplyDisplay::show, this also unticks.
    for (size_t i = 0; i < kConfigOptionBits.size(); ++i)
        controls_.optionBits[i]->setChecked(f.optionBits & kConfigOptionBits[i].bit);
    uniqueIdBytes_ = f.uniqueId;
    for (int k = 0; k < 4; ++k)
        controls_.uniqueId[k]->setText(QString::number(uniqueIdBytes_[k]));
    selectOrClear(controls_.protocol, f.protocolIndex);
    selectOrClear(controls_.speed, f.speedIndex);
    selectOrClear(controls_.serialRate, f.serialRateIndex);
    controls_.bus->setChecked(f.bus);
}

void ConfigPage::writeConfig()
{
    Guarded([&] { ctx.sender.sendFrame(controls_.id->currentIndex(), ConfigWriteRequest(writeFieldsFromControls())); });
}

uint32_t ConfigPage::commitPassword()
{
    // Nine digits at most, so the value stays below 2^32.
    radioPassword_ = uint32_t(ParseInteger(passwordEdit_->text()));
    passwordEdit_->setText(QString::number(radioPassword_));
    return radioPassword_;
}

void ConfigPage::commitPasswordText()
{
    Guarded([&] { commitPassword(); });
}

void ConfigPage::writePassword()
{
    Guarded([&] {
        // Commits again here because a click need not move the focus out of the edit, in which
        // case the text has not been parsed yet.
        const uint32_t password = commitPassword();
        ctx.state.options().set(DisplayOptions::ColumnHeaders, true);
        ctx.sender.sendFrame(controls_.id->currentIndex(), PasswordRequest(password));
    });
}

void ConfigPage::writePasswordViaRf()
{
    Guarded([&] {
        const uint32_t password = commitPassword();
        // A missing key is reported in the terminal and ends the handler before the display option
        // is changed or a frame is sent. The dereference further down relies on this check.
        if (!ctx.keys.radioPasswordKey) {
            ctx.terminal.addLine(tr("RadioPasswordKey ausente no arquivo de chaves: senha não enviada"));
            ctx.terminal.scrollToEnd();
            return;
        }
        ctx.state.options().set(DisplayOptions::ColumnHeaders, true);
        ctx.sender.sendFrame(controls_.id->currentIndex(), PasswordViaRfRequest(password, *ctx.keys.radioPasswordKey));
    });
}

void ConfigPage::clearConfigDisplay()
{
    display_->clear();
}

void ConfigPage::showConfigReply(const ConfigReply &reply)
{
    // Creates display_ if the page was not built yet; the next line would otherwise use a null
    // pointer.
    ensureBuilt();
    display_->show(reply);
    // show() has already moved `ID` to the reply's address, so the current index is the radio that
    // answered, or -1 for an address above 2047. Run before show(), this would pass on the old
    // selection. A reply without an address leaves the panel lists alone.
    if (reply.address)
        ctx.state.targets().setTargetId(controls_.id->currentIndex(), TargetSelection::PanelLists);
    for (int k = 0; k < 4; ++k) {
        const auto byte = reply.uniqueId[size_t(k)];
        // Stops at the first missing byte, as show() does: with bytes 0 and 1 present and 2
        // missing, the first two are replaced and the last two keep their old values, even if byte
        // 3 is present.
        if (!byte)
            break;
        uniqueIdBytes_[size_t(k)] = *byte;
    }
    if (reply.xtalTrim)
        ctx.state.setXtalTunePosition(XtalTrimPosition(*reply.xtalTrim));
    lastReply_ = reply;
}

void ConfigPage::saveConfigFile()
{
    Guarded([&] { files_->save(lastReply_); });
}

void ConfigPage::openConfigFile()
{
    Guarded([&] {
        // Starts from the controls as they stand, so fields the file doesn't set keep their
        // current value when shown back. A cancel or a refused file skips showWriteFields and
        // leaves the fields on the page alone.
        ConfigWriteFields fields = writeFieldsFromControls();
        if (files_->open(fields))
            showWriteFields(fields);
    });
}

void ConfigPage::compareWithFile()
{
    Guarded([&] {
        // The file comes first: a cancel or a refused file ends here, before a request goes out or
        // the display is blanked.
        auto comparison = files_->chooseComparison();
        if (!comparison)
            return;
        // Address 0 is the radio on the cable, read as LOCAL READ does; any
        // other is reached over the mesh, as REMOTE READ does.
        readConfig(controls_.id->currentIndex() != 0);
        // Must follow readConfig, whose startRead forgets the comparison in place; set earlier,
        // this one would be dropped. If the read throws, nothing is left waiting.
        files_->awaitComparison(std::move(*comparison));
    });
}
