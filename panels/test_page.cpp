#include "panels/test_page.h"

#include "core/shared_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TestPage::TestPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("Comandos"), context, parent)
{
    auto *grid = new QGridLayout(this);
    QComboBox *comando = makeCombo(QStringLiteral("Comando"), {
        QStringLiteral("PING"),
        QStringLiteral("RSSI"),
        QStringLiteral("RETRY+RSSI"),
        QStringLiteral("RUÍDO"),
        QStringLiteral("RUÍDO LOCAL"),
        QStringLiteral("RSSI REMOTO (Produção)"),
        QStringLiteral("ESPECTRO"),
        QStringLiteral("TRACEROUTE"),
        QStringLiteral("N-BYTES (ECHO 160)"),
        QStringLiteral("Teste Gerador (PRODUÇÃO)"),
        QStringLiteral("Temperatura"),
        QStringLiteral("Tab_Rep"),
        QStringLiteral("Limpa Tabela Repeticao(190)"),
        QStringLiteral("PIMA"),
        QStringLiteral("ALARME N-BYTES (01)"),
        QStringLiteral("ANALISE-SINCRONISMO"),
        QStringLiteral("HISTOGRAMA"),
        QStringLiteral("PULSA RLY"),
        QStringLiteral("N-BYTES CMD 50"),
        QStringLiteral("DESLIGA SS   [136-2]"),
        QStringLiteral("LIGA SS          [136-3]"),
        QStringLiteral("RESET            [136-4]"),
        QStringLiteral("PERDE SYNC [136-5]"),
        QStringLiteral("LIGA PTO-PTO [136-6]"),
        QStringLiteral("DES PTO-PTO [136-7]"),
        QStringLiteral("XTAL CPU       [209-8]"),
        QStringLiteral("INTELBRAS-228"),
        QStringLiteral("Tab Gateway"),
        QStringLiteral("LIGA REP TLI [136-10]"),
        QStringLiteral("DES REP TLI  [136-11]"),
        QStringLiteral("50 CANAIS      [136-12]"),
        QStringLiteral("35 CANAIS      [136-13]"),
        QStringLiteral("EVENTO_SENSOR [10]"),
        QStringLiteral("10 RSSI (161)"),
        QStringLiteral("RÁDIO_BARRAMENTO")});
    grid->addWidget(comando, 0, 0, 1, 2);
    grid->addWidget(makeButton(QStringLiteral("EnviaComando"), QStringLiteral("SEND")), 0, 2);
    QComboBox *idDest = makeAddressCombo(QStringLiteral("IDDest"));
    grid->addWidget(idDest, 1, 0);
    connect(&ctx.state, &SharedState::testTargetIdRequested, idDest, &QComboBox::setCurrentIndex);
    via_ = makeCheck(QStringLiteral("VIA"), QStringLiteral("VIA"));
    idVia_ = makeAddressCombo(QStringLiteral("IDVIA"));
    idVia_->setPlaceholderText(QStringLiteral("IDVIA"));
    grid->addWidget(via_, 1, 1);
    grid->addWidget(idVia_, 1, 2);

    QCheckBox *cabecalho = makeCheck(QStringLiteral("Cabecalho"), QStringLiteral("Cabecalho"));
    QCheckBox *resposta = makeCheck(QStringLiteral("Resposta200"), QStringLiteral("Resposta Auto"));
    QCheckBox *repete = makeCheck(QStringLiteral("RepeteResposta"), QStringLiteral("Repete apos Resposta"));
    bindOption(cabecalho, SharedState::Cabecalho);
    bindOption(resposta, SharedState::Resposta200);
    bindOption(repete, SharedState::RepeteResposta);
    grid->addWidget(cabecalho, 2, 0);
    grid->addWidget(resposta, 2, 1);
    grid->addWidget(repete, 2, 2);

    QGroupBox *comms = makeGroup(QStringLiteral("GroupBoxTesteComunicacao"), QStringLiteral("Teste de Comunicação"));
    auto *commsLayout = new QGridLayout(comms);
    QCheckBox *alarme = makeCheck(QStringLiteral("Alarme"), QStringLiteral("QPLEX"), false, comms);
    QCheckBox *m39 = makeCheck(QStringLiteral("m39"), QStringLiteral("Mostra 39"), false, comms);
    QCheckBox *ackSurgard = makeCheck(QStringLiteral("AckSurgard"), QStringLiteral("ACK SURGARD"), false, comms);
    QCheckBox *surgard = makeCheck(QStringLiteral("Surgard"), QStringLiteral("Surgard"), false, comms);
    bindOption(alarme, SharedState::Alarme);
    bindOption(m39, SharedState::M39);
    bindOption(ackSurgard, SharedState::AckSurgard);
    bindOption(surgard, SharedState::Surgard);
    commsLayout->addWidget(alarme, 0, 0);
    commsLayout->addWidget(m39, 0, 1);
    commsLayout->addWidget(ackSurgard, 1, 0);
    commsLayout->addWidget(surgard, 1, 1);
    comms->setVisible(false); // nothing shows the communication-test options
    grid->addWidget(comms, 3, 0, 1, 3);

    grid->addWidget(makeCheck(QStringLiteral("Atenuador"), QStringLiteral("Atten"), true), 4, 0);
    grid->addWidget(makeLabel(QStringLiteral("Label32"), QStringLiteral("IDA")), 4, 1);
    grid->addWidget(makeLabel(QStringLiteral("Label41"), QStringLiteral("VOLTA")), 4, 2);
    grid->addWidget(makeGroup(QStringLiteral("EVENTO"), QStringLiteral("EVENTO")), 5, 0);
    grid->addWidget(makeGroup(QStringLiteral("GroupBox4"), QStringLiteral("Produção")), 5, 1);

    grid->addWidget(makeButton(QStringLiteral("bfm"), QStringLiteral("MESH Factor/Mask")), 6, 0);
    grid->addWidget(makeCombo(QStringLiteral("FM"), numberItems(0, 9)), 6, 1);
    grid->addWidget(makeCombo(QStringLiteral("MMI")), 7, 0);
    grid->addWidget(makeCombo(QStringLiteral("MMV")), 7, 1);
    grid->setRowStretch(8, 1);
}

std::optional<int> TestPage::relay() const
{
    if (!via_->isChecked())
        return std::nullopt;
    return idVia_->currentIndex();
}
