#include "panels/config_page.h"

#include "widgets/error_box.h"
#include "core/cipher_keys.h"
#include "core/config_document.h"
#include "core/handler_error.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "protocol/config_requests.h"
#include "link/frame_sender.h"
#include "panels/config_diff_dialog.h"
#include "panels/encryption_panel.h"
#include "session/radio_session.h"
#include "widgets/leave_hook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include "core/bounded_file.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStatusBar>

namespace {
constexpr int kLastAddress = 2047;

// The masked edits take digits only, up to `digits` of them.
void digitsOnly(QLineEdit *edit, int digits)
{
    edit->setMaxLength(digits);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), edit));
}

int addressIndex(int address)
{
    return address <= kLastAddress ? address : -1;
}

// The real dialogs. A save goes through the encryption group's dialog, whose
// overwrite question is asked about the path that will be written; an open
// starts in `folder`.
QString ShowConfigFileDialog(QWidget *parent, const FileDialogRequest &request, const QString &folder)
{
    if (!request.mustExist)
        return EncryptionPanel::ShowFileDialog(parent, request);
    QFileDialog dialog(parent, request.title, folder);
    dialog.setObjectName(request.name);
    dialog.setNameFilter(request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString StartFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}
} // namespace

ConfigPage::ConfigPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("Rede"), context, parent)
{
    // A configuration reply may answer another page's read: it fills this
    // page whether or not it was ever shown.
    connect(&ctx.decoder, &ReplyDecoder::configReplied, this, &ConfigPage::showConfigReply);
    connect(&ctx.decoder, &ReplyDecoder::configReplied, this, &ConfigPage::finishComparison);
    // A comparison lasts for its own read only: a wait that ends in another
    // reply or in silence leaves no comparison behind for a later read.
    connect(&ctx.decoder, &ReplyDecoder::replyDecoded, this, [this](const RadioReply &reply) {
        if (reply.awaited)
            comparison_.reset();
    });
    connect(&ctx.pending, &PendingReply::timedOut, this, [this] { comparison_.reset(); });

    fileFolder_ = StartFolder();
    pathProvider_ = [this](const FileDialogRequest &request) {
        return ShowConfigFileDialog(window(), request, fileFolder_);
    };
}

void ConfigPage::buildControls()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    id_ = makeAddressCombo(QStringLiteral("ID"));
    net_ = makeAddressCombo(QStringLiteral("NET"));
    grid->addWidget(new QLabel(QStringLiteral("ID"), this), 0, 0);
    grid->addWidget(id_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("NET"), this), 0, 2);
    grid->addWidget(net_, 0, 3);

    grid->addWidget(new QLabel(QStringLiteral("UNIQUE ID"), this), 1, 0);
    auto *uniqueRow = new QHBoxLayout;
    for (int k = 0; k < 4; ++k) {
        QLineEdit *e = makeEdit(QStringLiteral("ID%1").arg(k), QStringLiteral("0"));
        digitsOnly(e, 3);
        new LeaveHook(e, [this, k] { commitUniqueIdByte(k); });
        uniqueIdEdits_[k] = e;
        uniqueRow->addWidget(e);
    }
    grid->addLayout(uniqueRow, 1, 1, 1, 3);

    gravaId_ = makeButton(QStringLiteral("GravaIDUnica"), QStringLiteral("UNIQUE ID WRITE"));
    QPushButton *infos = makeButton(QStringLiteral("bInfos"), QStringLiteral("INFOS"));
    QPushButton *localRead = makeButton(QStringLiteral("Button23"), QStringLiteral("LOCAL READ"));
    QPushButton *remoteRead = makeButton(QStringLiteral("Button25"), QStringLiteral("REMOTE READ"));
    QPushButton *write = makeButton(QStringLiteral("Button14"), QStringLiteral("WRITE CONFIG"));
    grid->addWidget(gravaId_, 2, 0, 1, 2);
    grid->addWidget(infos, 2, 2, 1, 2);
    grid->addWidget(localRead, 3, 0, 1, 2);
    grid->addWidget(remoteRead, 3, 2, 1, 2);
    grid->addWidget(write, 4, 0, 1, 4);

    QPushButton *saveFile = makeButton(QStringLiteral("SalvarConfig"), QStringLiteral("Salvar…"));
    QPushButton *openFile = makeButton(QStringLiteral("AbrirConfig"), QStringLiteral("Abrir…"));
    QPushButton *compareFile = makeButton(QStringLiteral("CompararConfig"), QStringLiteral("Comparar…"));
    saveFile->setToolTip(QStringLiteral("Salva em arquivo a última configuração lida do rádio"));
    openFile->setToolTip(QStringLiteral("Traz um arquivo para os campos gravados por WRITE CONFIG; nada é enviado"));
    compareFile->setToolTip(QStringLiteral("Lê o rádio de ID e compara com um arquivo"));
    auto *fileRow = new QHBoxLayout;
    fileRow->setSpacing(4);
    for (QPushButton *b : {saveFile, openFile, compareFile})
        fileRow->addWidget(b);
    grid->addLayout(fileRow, 5, 0, 1, 4);

    protocolo_ = makeCombo(QStringLiteral("Protocolo"),
                           {QStringLiteral("SURGARD com ACK"), QStringLiteral("SURGARD sem ACK"),
                            QStringLiteral("ZENTRAVIS com ACK"), QStringLiteral("ZENTRAVIS sem ACK")});
    protocolo_->setPlaceholderText(QStringLiteral("SURGARD com ACK"));
    velocidade_ = makeCombo(QStringLiteral("Velocidade"),
                            {QStringLiteral("19k (4gfsk)"), QStringLiteral("38k (4gfsk)"),
                             QStringLiteral("50k (2gfsk)"), QStringLiteral("72k (4gfsk)")});
    velocidade_->setCurrentIndex(0);
    serialBaud_ = makeCombo(QStringLiteral("SerialBaud"),
                            {QStringLiteral("9600 bps"), QStringLiteral("38400 bps"), QStringLiteral("57600 bps"),
                             QStringLiteral("115200 bps")});
    serialBaud_->setPlaceholderText(QStringLiteral("9600 bps"));
    QLabel *protocolLabel = makeLabel(QStringLiteral("Label6"), QStringLiteral("Protocolo"));
    QLabel *speedLabel = makeLabel(QStringLiteral("Label33"), QStringLiteral("Velocidade"));
    grid->addWidget(protocolLabel, 6, 0);
    grid->addWidget(protocolo_, 6, 1);
    grid->addWidget(speedLabel, 6, 2);
    grid->addWidget(velocidade_, 6, 3);
    grid->addWidget(new QLabel(QStringLiteral("BaudRate"), this), 7, 0);
    grid->addWidget(serialBaud_, 7, 1);

    senha_ = makeEdit(QStringLiteral("TSenha"), QStringLiteral("0"));
    digitsOnly(senha_, 9);
    senha_->setToolTip(QStringLiteral("Senha de no mínimo 4 caracteres"));
    new LeaveHook(senha_, [this] { commitPasswordText(); });
    grid->addWidget(new QLabel(QStringLiteral("SENHA"), this), 8, 0);
    grid->addWidget(senha_, 8, 1);
    QPushButton *gravaSenha = makeButton(QStringLiteral("Button66"), QStringLiteral("GRAVA SENHA"));
    QPushButton *senhaRf = makeButton(QStringLiteral("Button39"), QStringLiteral("SENHA VIA RF"));
    grid->addWidget(gravaSenha, 8, 2);
    grid->addWidget(senhaRf, 8, 3);

    QGroupBox *bin = makeGroup(QStringLiteral("GroupBox8"), QStringLiteral("CONFIG BIN"));
    auto *binGrid = new QGridLayout(bin);
    vbat_ = makeCheck(QStringLiteral("VBAT"), QStringLiteral("VBAT"), false, bin);
    suspiro_ = makeCheck(QStringLiteral("SUSPIRO"), QStringLiteral("SUSPIRO(E)"), false, bin);
    b36v_ = makeCheck(QStringLiteral("B36v"), QStringLiteral("36v (Mestre)"), false, bin);
    bcmd01_ = makeCheck(QStringLiteral("BCMD01"), QStringLiteral("CMD01 (M)"), false, bin);
    barramento_ = makeCheck(QStringLiteral("CB_Barramento"), QStringLiteral("BARRAMENTO"), false, bin);
    binGrid->addWidget(vbat_, 0, 0);
    binGrid->addWidget(suspiro_, 0, 1);
    binGrid->addWidget(b36v_, 0, 2);
    binGrid->addWidget(bcmd01_, 1, 0);
    binGrid->addWidget(barramento_, 1, 1);
    grid->addWidget(bin, 9, 0, 1, 4);

    // The read-only display of the last configuration reply, two columns.
    struct Display {
        QLineEdit *&field;
        const char *name;
        const char *caption;
    };
    const Display displays[] = {
        {xHW_, "xHW", "Versão HW"},        {xSquelch_, "xSquelch", "Protocolo"},
        {xVersao_, "xVersao", "FW VERSION"}, {xRevision_, "xRevision", "FW Revision"},
        {xCanal_, "xCanal", "CHANNEL"},     {xSS_, "xSS", "SS"},
        {xDI_, "xDI", "TARGET ID"},         {xCliente_, "xCliente", "Cod Cliente"},
        {bm_, "BM", "MEM SLOT"},            {xNivelSync_, "xNivelSync", "SYNC LEVEL"},
        {xFM_, "xFM", "BaudRate"},          {xXtalTune_, "xXtalTune", "XtalTune"},
        {fwl_, "FWL", "FWL"},
    };
    int row = 10;
    int column = 0;
    for (const Display &d : displays) {
        d.field = makeDisplay(QLatin1String(d.name));
        grid->addWidget(new QLabel(QString::fromUtf8(d.caption), this), row, column);
        grid->addWidget(d.field, row, column + 1);
        column = column ? 0 : 2;
        row += column ? 0 : 1;
    }
    xTimeOutTX_ = makeDisplay(QStringLiteral("xTimeOutTX"));
    lgws_ = makeLabel(QStringLiteral("LGWS"), QStringLiteral("GW SYNC"));
    grid->addWidget(lgws_, row, column);
    grid->addWidget(xTimeOutTX_, row, column + 1);
    ++row;
    xMMI_ = makeDisplay(QStringLiteral("xMMI"));
    xMMV_ = makeDisplay(QStringLiteral("xMMV"));
    tmm_ = makeLabel(QStringLiteral("tMM"), QStringLiteral("MESH Mask"));
    grid->addWidget(tmm_, row, 0);
    grid->addWidget(xMMI_, row, 1);
    grid->addWidget(xMMV_, row, 2);
    ++row;

    QLabel *flashLabel = makeLabel(QStringLiteral("Label12"), QStringLiteral("Gravar  Flash"));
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
    connect(&ctx.state, &SharedState::statusTextChanged, status, showStatus);

    connect(id_, &QComboBox::activated, this, &ConfigPage::propagateTargetId);
    connect(gravaId_, &QPushButton::clicked, this, &ConfigPage::writeUniqueId);
    connect(infos, &QPushButton::clicked, this, &ConfigPage::readInfos);
    connect(localRead, &QPushButton::clicked, this, &ConfigPage::readLocalConfig);
    connect(remoteRead, &QPushButton::clicked, this, &ConfigPage::readRemoteConfig);
    connect(write, &QPushButton::clicked, this, &ConfigPage::writeConfig);
    connect(gravaSenha, &QPushButton::clicked, this, &ConfigPage::writePassword);
    connect(senhaRf, &QPushButton::clicked, this, &ConfigPage::writePasswordViaRf);
    connect(saveFile, &QPushButton::clicked, this, &ConfigPage::saveConfigFile);
    connect(openFile, &QPushButton::clicked, this, &ConfigPage::openConfigFile);
    connect(compareFile, &QPushButton::clicked, this, &ConfigPage::compareWithFile);

    showSharedList(id_, ctx.addressModel);
    showSharedList(net_, ctx.addressModel);
    // The shared state has mirrored `ID` since start (radio 0 until then).
    id_->setCurrentIndex(ctx.state.targetId());
    net_->setCurrentIndex(0);
    // `ID` always mirrors into the shared state; only a user's choice
    // carries over into the other pages' lists.
    connect(id_, &QComboBox::currentIndexChanged, &ctx.state,
            [this](int index) { ctx.state.setTargetId(index, SharedState::MirrorOnly); });
    // Service controls, and fields the radio no longer takes from here.
    for (QWidget *w : std::initializer_list<QWidget *>{protocolLabel, protocolo_, speedLabel, velocidade_, bin,
                                                       flashLabel, infos})
        w->setVisible(false);
    gravaId_->setVisible(uniqueIdWriteVisible_);
}

void ConfigPage::setUniqueIdWriteVisible(bool visible)
{
    uniqueIdWriteVisible_ = visible;
    if (isBuilt())
        gravaId_->setVisible(visible);
}

void ConfigPage::setPathProvider(PathProvider provider)
{
    pathProvider_ = std::move(provider);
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
        const int value = std::clamp(StrToInt(uniqueIdEdits_[k]->text()), 0, 255);
        uniqueIdBytes_[k] = uint8_t(value);
        uniqueIdEdits_[k]->setText(QString::number(value));
    });
}

void ConfigPage::propagateTargetId()
{
    Guarded([&] { ctx.state.setTargetId(id_->currentIndex(), SharedState::AllTargetLists); });
}

void ConfigPage::readInfos()
{
    Guarded([&] {
        ctx.sender.SendFrame(ctx.state.testTargetId(), InfosRequest());
        // The information block is text.
        ctx.state.setOption(SharedState::Hexa, false);
    });
}

void ConfigPage::writeUniqueId()
{
    Guarded([&] {
        ctx.sender.SendFrame(0, UniqueIdWriteRequest(uniqueIdBytes_, ctx.state.option(SharedState::ID16)));
    });
}

void ConfigPage::startRead(bool remote)
{
    comparison_.reset();
    ctx.session.ask(id_->currentIndex(), ConfigReadRequest(remote));
    ctx.state.setOption(SharedState::Hexa, true);
    clearConfigDisplay();
    lastReply_.reset();
}

void ConfigPage::readConfig(bool remote)
{
    // The radio read remotely becomes the target of the test and panel
    // pages; the loader keeps its own.
    if (remote)
        ctx.state.setTargetId(id_->currentIndex(), SharedState::TestList | SharedState::PanelLists);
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

ConfigWriteFields ConfigPage::writeFieldsFromControls() const
{
    ConfigWriteFields f;
    const std::pair<QCheckBox *, uint8_t> bits[] = {{vbat_, ConfigReply::Vbat},
                                                    {suspiro_, ConfigReply::Suspiro},
                                                    {b36v_, ConfigReply::Supply36V},
                                                    {bcmd01_, ConfigReply::Cmd01}};
    for (const auto &[box, bit] : bits)
        if (box->isChecked())
            f.optionBits |= bit;
    f.uniqueId = uniqueIdBytes_;
    f.protocolIndex = protocolo_->currentIndex();
    f.speedIndex = velocidade_->currentIndex();
    f.serialRateIndex = serialBaud_->currentIndex();
    f.bus = barramento_->isChecked();
    return f;
}

void ConfigPage::showWriteFields(const ConfigWriteFields &f)
{
    vbat_->setChecked(f.optionBits & ConfigReply::Vbat);
    suspiro_->setChecked(f.optionBits & ConfigReply::Suspiro);
    b36v_->setChecked(f.optionBits & ConfigReply::Supply36V);
    bcmd01_->setChecked(f.optionBits & ConfigReply::Cmd01);
    uniqueIdBytes_ = f.uniqueId;
    for (int k = 0; k < 4; ++k)
        uniqueIdEdits_[k]->setText(QString::number(uniqueIdBytes_[k]));
    SelectOrClear(protocolo_, f.protocolIndex);
    SelectOrClear(velocidade_, f.speedIndex);
    SelectOrClear(serialBaud_, f.serialRateIndex);
    barramento_->setChecked(f.bus);
}

void ConfigPage::writeConfig()
{
    Guarded([&] { ctx.sender.SendFrame(id_->currentIndex(), ConfigWriteRequest(writeFieldsFromControls())); });
}

uint32_t ConfigPage::commitPassword()
{
    // Nine digits at most, so the value stays below 2^32.
    radioPassword_ = uint32_t(StrToInt(senha_->text()));
    senha_->setText(QString::number(radioPassword_));
    return radioPassword_;
}

void ConfigPage::commitPasswordText()
{
    Guarded([&] { commitPassword(); });
}

void ConfigPage::writePassword()
{
    Guarded([&] {
        const uint32_t password = commitPassword();
        ctx.state.setOption(SharedState::Cabecalho, true);
        ctx.sender.SendFrame(id_->currentIndex(), PasswordRequest(password));
    });
}

void ConfigPage::writePasswordViaRf()
{
    Guarded([&] {
        const uint32_t password = commitPassword();
        if (!ctx.keys.radioPasswordKey) {
            ctx.terminal.PaneAddLine(
                QStringLiteral("RadioPasswordKey ausente no arquivo de chaves: senha não enviada"));
            ctx.terminal.PaneScrollToEnd();
            return;
        }
        ctx.state.setOption(SharedState::Cabecalho, true);
        ctx.sender.SendFrame(id_->currentIndex(), PasswordViaRfRequest(password, *ctx.keys.radioPasswordKey));
    });
}

void ConfigPage::clearConfigDisplay()
{
    net_->setCurrentIndex(-1);
    protocolo_->setCurrentIndex(-1);
    velocidade_->setCurrentIndex(-1);
    for (QLineEdit *e : uniqueIdEdits_)
        e->setText(QStringLiteral("0"));
    for (QLineEdit *e : {xRevision_, xCanal_, xHW_, xSquelch_, xXtalTune_, xFM_, xMMI_, xMMV_, xCliente_, xDI_, bm_,
                         xVersao_, fwl_})
        e->clear();
    for (QLineEdit *e : {xNivelSync_, xTimeOutTX_, xSS_})
        e->setText(QStringLiteral(" "));
    for (QCheckBox *c : {vbat_, suspiro_, b36v_, bcmd01_})
        c->setChecked(false);
}

void ConfigPage::showConfigReply(const ConfigReply &reply)
{
    ensureBuilt();
    // A short reply fills only the fields whose bytes it carries.
    const auto number = [](int v) { return QString::number(v); };

    if (reply.address) {
        id_->setCurrentIndex(addressIndex(*reply.address));
        ctx.state.setTargetId(id_->currentIndex(), SharedState::PanelLists);
    }
    if (reply.network)
        net_->setCurrentIndex(addressIndex(*reply.network));
    for (int k = 0; k < 4; ++k) {
        const auto byte = reply.uniqueId[size_t(k)];
        if (!byte)
            break;
        uniqueIdBytes_[k] = *byte;
        uniqueIdEdits_[k]->setText(number(*byte));
    }
    if (reply.hardware) {
        const int hw = *reply.hardware;
        xHW_->setText(number(hw) + HardwareSuffix(hw));
        if (reply.meshMask) {
            tmm_->setText(QStringLiteral("GW geral"));
            if (hw >= 18) {
                xMMI_->setText(number(*reply.meshMask));
            } else {
                xMMI_->setText(QString::asprintf("%2.2X", *reply.meshMask & 0xFF));
                xMMV_->setText(QString::asprintf("%2.2X", *reply.meshMask >> 8));
            }
        }
    }
    if (reply.protocol) {
        xSquelch_->setText(number(*reply.protocol));
        if (const int index = ProtocolListIndex(*reply.protocol); index >= 0)
            protocolo_->setCurrentIndex(index);
    }
    if (reply.revision)
        xRevision_->setText(number(*reply.revision));
    if (reply.channel)
        xCanal_->setText(number(*reply.channel));
    if (const auto code = reply.speedCode()) {
        const QString flag = reply.ssFlag() ? QStringLiteral("ON/") : QStringLiteral("OFF/");
        xSS_->setText(flag + RadioSpeedText(*code));
        velocidade_->setCurrentIndex(SpeedListIndex(*code));
    }
    if (reply.optionBits) {
        // Only ticks: the bits that are clear stay unticked from the clearing.
        const std::pair<QCheckBox *, int> bits[] = {{vbat_, ConfigReply::Vbat},
                                                    {suspiro_, ConfigReply::Suspiro},
                                                    {b36v_, ConfigReply::Supply36V},
                                                    {bcmd01_, ConfigReply::Cmd01}};
        for (const auto &[box, bit] : bits)
            if (*reply.optionBits & bit)
                box->setChecked(true);
    }
    if (reply.client)
        xCliente_->setText(number(*reply.client));
    if (reply.targetAddress)
        xDI_->setText(number(*reply.targetAddress));
    if (reply.version)
        xVersao_->setText(number(*reply.version));
    if (reply.memorySlot)
        bm_->setText(number(*reply.memorySlot));
    if (reply.fwl)
        fwl_->setText(number(*reply.fwl));
    if (reply.syncLevel)
        xNivelSync_->setText(number(*reply.syncLevel));

    if (id_->currentIndex() == 0) {
        if (reply.serialRateFlag == uint8_t(0)) {
            xFM_->setText(QStringLiteral("9600"));
            serialBaud_->setCurrentIndex(SerialRateListIndex(9600));
            if (reply.periodicTestTime) {
                xTimeOutTX_->setText(number(*reply.periodicTestTime));
                lgws_->setText(QStringLiteral("Teste Per"));
            }
        } else if (reply.serialRateFlag) {
            // The box shows the rate the text names.
            xFM_->setText(QStringLiteral("115200"));
            serialBaud_->setCurrentIndex(SerialRateListIndex(115200));
        }
    } else if (reply.address) {
        xFM_->setText(QStringLiteral("9600"));
        serialBaud_->setCurrentIndex(SerialRateListIndex(9600));
        if (reply.meshMask) {
            xTimeOutTX_->setText(number(*reply.meshMask));
            lgws_->setText(QStringLiteral("Gateway"));
        }
    }

    if (reply.xtalTrim) {
        xXtalTune_->setText(number(XtalTrimDisplay(*reply.xtalTrim)));
        ctx.state.setXtalTunePosition(XtalTrimPosition(*reply.xtalTrim));
    }
    lastReply_ = reply;
}

QString ConfigPage::askForFile(FileDialogRequest request)
{
    request.filter = QStringLiteral("Configuração (*.json);;Todos (*)");
    request.defaultSuffix = QStringLiteral("json");
    const QString path = pathProvider_ ? pathProvider_(request) : QString();
    if (!path.isEmpty())
        fileFolder_ = QFileInfo(path).absolutePath();
    return path;
}

ConfigDocument ConfigPage::readConfigFile(const QString &path) const
{
    const QString name = QFileInfo(path).fileName();
    // A pipe or a device chosen by mistake would freeze the window.
    const BoundedFile file = ReadBoundedFile(path, FileKind::Configuration);
    if (!file.ok())
        throw HandlerError(QStringLiteral("Arquivo não pôde ser lido: %1").arg(file.error));
    QString error;
    const auto document = ConfigDocument::parse(file.bytes, &error);
    if (!document)
        throw HandlerError(QStringLiteral("Arquivo %1 recusado: %2").arg(name, error));
    return *document;
}

void ConfigPage::saveConfigFile()
{
    Guarded([&] {
        if (!lastReply_)
            throw HandlerError(QStringLiteral("Nenhuma configuração lida do rádio: "
                                              "leia-a com LOCAL READ ou REMOTE READ antes de salvar"));
        const ConfigReply reply = *lastReply_;
        const QString radio = reply.address ? QStringLiteral("radio%1").arg(*reply.address) : QStringLiteral("radio");
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        const QString proposed = QDir(fileFolder_).filePath(QStringLiteral("%1-%2.json").arg(radio, stamp));
        const QString path = askForFile(
            {QStringLiteral("SalvaConfigArq"), QStringLiteral("Salvar configuração"), {}, {}, proposed, false});
        if (path.isEmpty())
            return;
        // A file is either the old one or the whole new one, never half.
        QSaveFile file(path);
        const QByteArray text = ConfigDocument::fromReply(reply).toJsonText();
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            throw HandlerError(QStringLiteral("Arquivo %1 não pôde ser gravado: %2")
                                   .arg(QFileInfo(path).fileName(), file.errorString()));
        ctx.terminal.PaneAddLine(QStringLiteral("Configuração salva em ") + QDir::toNativeSeparators(path));
        ctx.terminal.PaneScrollToEnd();
    });
}

void ConfigPage::openConfigFile()
{
    Guarded([&] {
        const QString path = askForFile(
            {QStringLiteral("AbreConfigArq"), QStringLiteral("Abrir configuração"), {}, {}, {}, true});
        if (path.isEmpty())
            return;
        const ConfigDocument document = readConfigFile(path);
        ConfigWriteFields fields = writeFieldsFromControls();
        document.applyTo(fields);
        showWriteFields(fields);

        const QString name = QFileInfo(path).fileName();
        QStringList kept;
        for (ConfigDocument::Field field : ConfigDocument::fields())
            if (document.has(field) && ConfigDocument::writable(field) && !document.canWrite(field))
                kept << QStringLiteral("%1 %2").arg(ConfigDocument::key(field), document.text(field));
        ctx.terminal.PaneAddLine(
            QStringLiteral("Arquivo %1 carregado nos campos, nada enviado: WRITE CONFIG grava no rádio").arg(name));
        if (!kept.isEmpty())
            ctx.terminal.PaneAddLine(QStringLiteral("Sem item na página, campos mantidos: ")
                                     + kept.join(QStringLiteral(", ")));
        ctx.terminal.PaneScrollToEnd();
    });
}

void ConfigPage::compareWithFile()
{
    Guarded([&] {
        const QString path = askForFile(
            {QStringLiteral("ComparaConfigArq"), QStringLiteral("Comparar com arquivo"), {}, {}, {}, true});
        if (path.isEmpty())
            return;
        PendingComparison comparison{readConfigFile(path), path};
        // Address 0 is the radio on the cable, read as LOCAL READ does; any
        // other is reached over the mesh, as REMOTE READ does.
        readConfig(id_->currentIndex() != 0);
        comparison_ = std::move(comparison);
    });
}

void ConfigPage::finishComparison(const ConfigReply &reply)
{
    if (!comparison_)
        return;
    const PendingComparison comparison = std::move(*comparison_);
    comparison_.reset();
    if (diffDialog_)
        diffDialog_->close();
    const QString radio = reply.address ? QStringLiteral("rádio %1").arg(*reply.address) : QStringLiteral("rádio");
    diffDialog_ =
        new ConfigDiffDialog(comparison.file.compare(reply), QFileInfo(comparison.path).fileName(), radio, this);
    diffDialog_->show();
}
