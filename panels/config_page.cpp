#include "panels/config_page.h"

#include "app/error_box.h"
#include "core/cipher_keys.h"
#include "core/handler_error.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "link/config_requests.h"
#include "link/frame_sender.h"
#include "panels/leave_hook.h"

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
constexpr int kLastAddress = 2047;

// Model names the radios report in byte 9 of the configuration reply.
QString hardwareSuffix(int code)
{
    switch (code) {
    case 2: return QStringLiteral("-KT510-232 v2");
    case 5: return QStringLiteral("-VX204 CP/CS");
    case 6: return QStringLiteral("-PLM330 PIMA");
    case 7: return QStringLiteral("-BT");
    case 8: return QStringLiteral("-KT510 1/2W");
    case 10: return QStringLiteral("-GW-TQLN");
    case 11: return QStringLiteral("-QSLOT");
    case 12: return QStringLiteral("-PLM220");
    case 13: return QStringLiteral("-SENVIX-v6");
    case 14: return QStringLiteral("-SENVIX-v8");
    case 18: return QStringLiteral("-QSLOT 915M");
    case 19: return QStringLiteral("-PLM220 915M");
    case 20: return QStringLiteral("-SENVIX-v6 915M");
    case 21: return QStringLiteral("-SENVIX-v8 915M");
    default: return {};
    }
}

QString speedText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("72k");
    case 1: return QStringLiteral("50k");
    case 2: return QStringLiteral("38k");
    case 3: return QStringLiteral("19k");
    default: return {};
    }
}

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
} // namespace

ConfigPage::ConfigPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("Rede"), context, parent)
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

    QPushButton *gravaId = makeButton(QStringLiteral("GravaIDUnica"), QStringLiteral("UNIQUE ID WRITE"));
    QPushButton *infos = makeButton(QStringLiteral("bInfos"), QStringLiteral("INFOS"));
    QPushButton *localRead = makeButton(QStringLiteral("Button23"), QStringLiteral("LOCAL READ"));
    QPushButton *remoteRead = makeButton(QStringLiteral("Button25"), QStringLiteral("REMOTE READ"));
    QPushButton *write = makeButton(QStringLiteral("Button14"), QStringLiteral("WRITE CONFIG"));
    grid->addWidget(gravaId, 2, 0, 1, 2);
    grid->addWidget(infos, 2, 2, 1, 2);
    grid->addWidget(localRead, 3, 0, 1, 2);
    grid->addWidget(remoteRead, 3, 2, 1, 2);
    grid->addWidget(write, 4, 0, 1, 4);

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
    grid->addWidget(makeLabel(QStringLiteral("Label6"), QStringLiteral("Protocolo")), 5, 0);
    grid->addWidget(protocolo_, 5, 1);
    grid->addWidget(makeLabel(QStringLiteral("Label33"), QStringLiteral("Velocidade")), 5, 2);
    grid->addWidget(velocidade_, 5, 3);
    grid->addWidget(new QLabel(QStringLiteral("BaudRate"), this), 6, 0);
    grid->addWidget(serialBaud_, 6, 1);

    senha_ = makeEdit(QStringLiteral("TSenha"), QStringLiteral("0"));
    digitsOnly(senha_, 9);
    senha_->setToolTip(QStringLiteral("Senha de no mínimo 4 caracteres"));
    new LeaveHook(senha_, [this] { TSenhaExit(); });
    grid->addWidget(new QLabel(QStringLiteral("SENHA"), this), 7, 0);
    grid->addWidget(senha_, 7, 1);
    QPushButton *gravaSenha = makeButton(QStringLiteral("Button66"), QStringLiteral("GRAVA SENHA"));
    QPushButton *senhaRf = makeButton(QStringLiteral("Button39"), QStringLiteral("SENHA VIA RF"));
    grid->addWidget(gravaSenha, 7, 2);
    grid->addWidget(senhaRf, 7, 3);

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
    grid->addWidget(bin, 8, 0, 1, 4);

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
    int row = 9;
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

    grid->addWidget(makeLabel(QStringLiteral("Label12"), QStringLiteral("Gravar  Flash")), row++, 0, 1, 2);
    grid->setRowStretch(row++, 1);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("Status"));
    status->setSizeGripEnabled(false);
    grid->addWidget(status, row, 0, 1, 4);
    connect(&ctx.state, &SharedState::statusTextChanged, status, [status](const QString &text) {
        if (text.isEmpty())
            status->clearMessage();
        else
            status->showMessage(text);
    });

    // `ID` always mirrors into the shared state; only a user's choice
    // carries over into the other pages' lists.
    connect(id_, &QComboBox::currentIndexChanged, &ctx.state,
            [this](int index) { ctx.state.setTargetId(index, SharedState::MirrorOnly); });
    connect(id_, &QComboBox::activated, this, &ConfigPage::IDChange);
    connect(gravaId, &QPushButton::clicked, this, &ConfigPage::GRAVAIDClick);
    connect(infos, &QPushButton::clicked, this, &ConfigPage::INFOSClick);
    connect(localRead, &QPushButton::clicked, this, &ConfigPage::Button23Click);
    connect(remoteRead, &QPushButton::clicked, this, &ConfigPage::Button25Click);
    connect(write, &QPushButton::clicked, this, &ConfigPage::GravaClick);
    connect(gravaSenha, &QPushButton::clicked, this, &ConfigPage::Button66Click);
    connect(senhaRf, &QPushButton::clicked, this, &ConfigPage::Button39Click);

    ctx.decoder.FillConfigFromReply = [this](const uint8_t *reply, int count) { FillConfigFromReply(reply, count); };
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

void ConfigPage::IDChange()
{
    Guarded([&] { ctx.state.setTargetId(id_->currentIndex(), SharedState::AllTargetLists); });
}

void ConfigPage::INFOSClick()
{
    Guarded([&] {
        ctx.sender.SendShortCommand(ctx.state.testTargetId(), 203, 0, 0, 0);
        // The information block is text.
        ctx.state.setOption(SharedState::Hexa, false);
    });
}

void ConfigPage::GRAVAIDClick()
{
    Guarded([&] {
        ctx.sender.SendFrame(0, UniqueIdWriteRequest(uniqueIdBytes_, ctx.state.option(SharedState::ID16)));
    });
}

void ConfigPage::startRead(uint8_t command)
{
    ctx.sender.SendShortCommand(id_->currentIndex(), command, 0, 0, 0);
    ctx.state.panelReplyPending = true;
    ctx.state.setOption(SharedState::Hexa, true);
    ctx.state.setStatusText(QStringLiteral("Aguardando Resposta"));
    ClearConfigDisplay();
}

void ConfigPage::Button23Click()
{
    Guarded([&] { startRead(226); });
}

void ConfigPage::Button25Click()
{
    Guarded([&] {
        // The radio read remotely becomes the target of the test and panel
        // pages; the loader keeps its own.
        ctx.state.setTargetId(id_->currentIndex(), SharedState::TestList | SharedState::PanelLists);
        startRead(212);
    });
}

void ConfigPage::GravaClick()
{
    Guarded([&] {
        ConfigWriteFields f;
        f.optionBits = uint8_t((vbat_->isChecked() ? 1 : 0) | (suspiro_->isChecked() ? 2 : 0)
                               | (b36v_->isChecked() ? 4 : 0) | (bcmd01_->isChecked() ? 8 : 0));
        f.uniqueId = uniqueIdBytes_;
        f.protocolIndex = protocolo_->currentIndex();
        f.speedIndex = velocidade_->currentIndex();
        f.serialRateIndex = serialBaud_->currentIndex();
        f.bus = barramento_->isChecked();
        ctx.sender.SendFrame(id_->currentIndex(), ConfigWriteRequest(f));
    });
}

uint32_t ConfigPage::commitPassword()
{
    // Nine digits at most, so the value stays below 2^32.
    radioPassword_ = uint32_t(StrToInt(senha_->text()));
    senha_->setText(QString::number(radioPassword_));
    return radioPassword_;
}

void ConfigPage::TSenhaExit()
{
    Guarded([&] { commitPassword(); });
}

void ConfigPage::Button66Click()
{
    Guarded([&] {
        const uint32_t password = commitPassword();
        ctx.state.setOption(SharedState::Cabecalho, true);
        ctx.sender.SendFrame(id_->currentIndex(), PasswordRequest(password));
    });
}

void ConfigPage::Button39Click()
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

void ConfigPage::ClearConfigDisplay()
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

void ConfigPage::FillConfigFromReply(const uint8_t *r, int count)
{
    // A short reply fills only the fields whose bytes it carries.
    const auto has = [count](int lastByte) { return lastByte < count; };
    const auto word = [r](int k) { return r[k] + 256 * r[k + 1]; };
    const auto number = [](int v) { return QString::number(v); };

    if (has(1)) {
        id_->setCurrentIndex(addressIndex(word(0)));
        ctx.state.setTargetId(id_->currentIndex(), SharedState::PanelLists);
    }
    if (has(4))
        net_->setCurrentIndex(addressIndex(word(3)));
    for (int k = 0; k < 4; ++k) {
        if (!has(5 + k))
            break;
        uniqueIdBytes_[k] = r[5 + k];
        uniqueIdEdits_[k]->setText(number(r[5 + k]));
    }
    if (has(9)) {
        const int hw = r[9];
        xHW_->setText(number(hw) + hardwareSuffix(hw));
        if (has(24)) {
            tmm_->setText(QStringLiteral("GW geral"));
            if (hw >= 18) {
                xMMI_->setText(number(word(23)));
            } else {
                xMMI_->setText(QString::asprintf("%2.2X", r[23]));
                xMMV_->setText(QString::asprintf("%2.2X", r[24]));
            }
        }
    }
    if (has(10)) {
        xSquelch_->setText(number(r[10]));
        if (r[10] < 4)
            protocolo_->setCurrentIndex(r[10]);
    }
    if (has(11))
        xRevision_->setText(number(r[11]));
    if (has(12))
        xCanal_->setText(number(r[12]));
    if (has(15)) {
        const QString flag = (r[15] & 0x80) ? QStringLiteral("ON/") : QStringLiteral("OFF/");
        xSS_->setText(flag + speedText(r[15] & 0x7F));
        velocidade_->setCurrentIndex(3 - (r[15] & 3));
    }
    if (has(3)) {
        // Only ticks: the bits that are clear stay unticked from the clearing.
        const std::pair<QCheckBox *, int> bits[] = {{vbat_, 1}, {suspiro_, 2}, {b36v_, 4}, {bcmd01_, 8}};
        for (const auto &[box, bit] : bits)
            if (r[3] & bit)
                box->setChecked(true);
    }
    if (has(14))
        xCliente_->setText(number(r[14]));
    if (has(16))
        xDI_->setText(number(word(15)));
    if (has(17))
        xVersao_->setText(number(r[17]));
    if (has(18))
        bm_->setText(number(r[18]));
    if (has(19))
        fwl_->setText(number(r[19]));
    if (has(22))
        xNivelSync_->setText(number(r[22]));

    if (id_->currentIndex() == 0) {
        if (has(16) && r[16] == 0) {
            xFM_->setText(QStringLiteral("9600"));
            serialBaud_->setCurrentIndex(0);
            if (has(21)) {
                xTimeOutTX_->setText(number(word(20)));
                lgws_->setText(QStringLiteral("Teste Per"));
            }
        } else if (has(16)) {
            // The box shows the rate the text names.
            xFM_->setText(QStringLiteral("115200"));
            serialBaud_->setCurrentIndex(3);
        }
    } else if (has(1)) {
        xFM_->setText(QStringLiteral("9600"));
        serialBaud_->setCurrentIndex(0);
        if (has(24)) {
            xTimeOutTX_->setText(number(word(23)));
            lgws_->setText(QStringLiteral("Gateway"));
        }
    }

    if (has(25)) {
        const int trim = int8_t(r[25]);
        xXtalTune_->setText(number(trim * 1647 / 1000));
        ctx.state.setXtalTunePosition(trim * 200 / 127);
    }
}
