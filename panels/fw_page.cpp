#include "panels/fw_page.h"

#include "widgets/error_box.h"
#include "core/handler_error.h"
#include "core/shared_state.h"
#include "link/frame_sender.h"
#include "widgets/leave_hook.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FwPage::FwPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("FIRMWARE"), context, parent)
{
    auto *grid = new QGridLayout(this);

    QPushButton *readFlash = makeButton(QStringLiteral("Button19"), QStringLiteral("le flash"));
    QPushButton *readFlash251 = makeButton(QStringLiteral("Button20"), QStringLiteral("le flash 251"));
    // The item index is the memory-area code the radio expects.
    tipoMem_ = makeCombo(QStringLiteral("Tipo_mem"),
                         {QStringLiteral("RAM"), QStringLiteral("FLASH_PAGE126-Reg"), QStringLiteral("FLASH_PAGE127-Reg"),
                          QStringLiteral("FLASH_PAGE126_OLD-Fixa"), QStringLiteral("FLASH_PAGE127_OLD-Copia Fixa")});
    tipoMem_->setCurrentIndex(0);
    registro_ = makeCombo(QStringLiteral("Registro"), numberItems(0, 31));
    registro_->setCurrentIndex(0);
    endMem_ = makeEdit(QStringLiteral("End_mem"), QStringLiteral("0x0000"));
    grid->addWidget(readFlash, 0, 0);
    grid->addWidget(readFlash251, 0, 1);
    grid->addWidget(tipoMem_, 1, 0, 1, 2);
    grid->addWidget(registro_, 2, 0);
    grid->addWidget(endMem_, 2, 1);

    QGroupBox *channelBox = makeGroup(QStringLiteral("GroupBoxMudaCanal"), QStringLiteral("Muda Canal"));
    auto *box = new QGridLayout(channelBox);
    // The address lists get the shared "0".."2047" model and the channel
    // lists their items from the window at start.
    idCanal_ = makeAddressCombo(QStringLiteral("IDCanal"), channelBox);
    idCanal1_ = makeAddressCombo(QStringLiteral("IDCanal1"), channelBox);
    canal2_ = makeCombo(QStringLiteral("Canal2"), {}, channelBox);
    canal3_ = makeCombo(QStringLiteral("Canal3"), {}, channelBox);
    xTempoC_ = makeEdit(QStringLiteral("xTempoC"), {}, channelBox);
    xTempoC_->setInputMask(QStringLiteral("00000"));
    xTempoC_->setText(QStringLiteral("60"));
    box->addWidget(makeLabel(QStringLiteral("LabelIDCanal"), QStringLiteral("ID COMANDO"), channelBox), 0, 0);
    box->addWidget(makeLabel(QStringLiteral("LabelIDCanal1"), QStringLiteral("ID DESTINO"), channelBox), 0, 1);
    box->addWidget(makeLabel(QStringLiteral("LabelCanal2"), QStringLiteral("CANAL"), channelBox), 0, 2);
    box->addWidget(makeLabel(QStringLiteral("LabelCanal3"), QStringLiteral("VOLTE PARA"), channelBox), 0, 3);
    box->addWidget(makeLabel(QStringLiteral("LabelTempoC"), QStringLiteral("TEMPO (s)"), channelBox), 0, 4);
    box->addWidget(idCanal_, 1, 0);
    box->addWidget(idCanal1_, 1, 1);
    box->addWidget(canal2_, 1, 2);
    box->addWidget(canal3_, 1, 3);
    box->addWidget(xTempoC_, 1, 4);
    QPushButton *timed = makeButton(QStringLiteral("Button34"), QStringLiteral("218 Muda Canal Temporizado"), channelBox);
    QPushButton *now = makeButton(QStringLiteral("Button35"), QStringLiteral("Muda Canal 219"), channelBox);
    QPushButton *viaMaster = makeButton(QStringLiteral("Button36"),
                                        QStringLiteral("240 Mudança de canal via MESTRE"), channelBox);
    box->addWidget(timed, 2, 0, 1, 3);
    box->addWidget(now, 2, 3, 1, 2);
    box->addWidget(viaMaster, 3, 0, 1, 5);
    QPushButton *viral = makeButton(QStringLiteral("Button62"), QStringLiteral("Atualiz.Viral"), channelBox);
    QPushButton *viralQuery = makeButton(QStringLiteral("Button63"), QStringLiteral("Consulta A.Viral"), channelBox);
    QPushButton *viralCancel = makeButton(QStringLiteral("Button64"), QStringLiteral("Cancela A.Viral"), channelBox);
    QPushButton *crcQuery = makeButton(QStringLiteral("Button65"), QStringLiteral("Consulta CRC FW"), channelBox);
    box->addWidget(viral, 4, 0, 1, 2);
    box->addWidget(viralQuery, 4, 2, 1, 3);
    box->addWidget(viralCancel, 5, 0, 1, 2);
    box->addWidget(crcQuery, 5, 2, 1, 3);
    grid->addWidget(channelBox, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);

    new LeaveHook(endMem_, [this] { End_memExit(); });
    new LeaveHook(xTempoC_, [this] { xTempoCExit(); });
    connect(readFlash, &QPushButton::clicked, this, &FwPage::Button19Click);
    connect(readFlash251, &QPushButton::clicked, this, &FwPage::Button20Click);
    connect(timed, &QPushButton::clicked, this, &FwPage::Button34Click);
    connect(now, &QPushButton::clicked, this, &FwPage::Button35Click);
    connect(viaMaster, &QPushButton::clicked, this, &FwPage::Button36Click);
    connect(viral, &QPushButton::clicked, this, &FwPage::Button62Click);
    connect(viralQuery, &QPushButton::clicked, this, &FwPage::Button63Click);
    connect(viralCancel, &QPushButton::clicked, this, &FwPage::Button64Click);
    connect(crcQuery, &QPushButton::clicked, this, &FwPage::Button65Click);
}

void FwPage::End_memExit()
{
    Guarded([&] {
        // On bad text the error ends the handler: the committed address
        // stays and the field keeps what the user typed.
        memoryAddress_ = StrToInt(endMem_->text());
        endMem_->setText(QString::number(memoryAddress_));
    });
}

void FwPage::xTempoCExit()
{
    Guarded([&] {
        channelTime_ = StrToInt(xTempoC_->text());
        xTempoC_->setText(QString::number(channelTime_));
    });
}

void FwPage::readMemory(uint8_t command)
{
    const uint8_t request[] = {command, uint8_t(memoryAddress_), uint8_t(memoryAddress_ >> 8),
                               uint8_t(tipoMem_->currentIndex()), uint8_t(registro_->currentIndex())};
    ctx.sender.SendFrame(ctx.state.targetId(), request, sizeof request);
    // The block comes back as bytes worth reading in hexadecimal.
    ctx.state.setOption(SharedState::Decimal, false);
}

void FwPage::Button19Click()
{
    Guarded([&] { readMemory(250); });
}

void FwPage::Button20Click()
{
    Guarded([&] { readMemory(251); });
}

void FwPage::timedChannelChange(uint8_t command)
{
    // A missing destination goes out as FFFF, the index -1 in 16 bits.
    const int destination = idCanal1_->currentIndex();
    const uint8_t request[] = {command,
                               uint8_t(destination),
                               uint8_t(destination >> 8),
                               uint8_t(canal2_->currentIndex()),
                               uint8_t(canal3_->currentIndex()),
                               uint8_t(channelTime_),
                               uint8_t(channelTime_ >> 8)};
    ctx.sender.SendFrame(idCanal_->currentIndex(), request, sizeof request);
}

void FwPage::Button34Click()
{
    Guarded([&] { timedChannelChange(218); });
}

void FwPage::Button35Click()
{
    Guarded([&] { ctx.sender.SendShortCommand(idCanal_->currentIndex(), 219, uint8_t(canal2_->currentIndex()), 1, 1); });
}

void FwPage::Button36Click()
{
    Guarded([&] { timedChannelChange(240); });
}

void FwPage::viralUpdate(uint8_t subCommand)
{
    const int destination = idCanal1_->currentIndex();
    ctx.sender.SendShortCommand(idCanal_->currentIndex(), 236, subCommand, uint8_t(destination),
                                uint8_t(destination >> 8));
}

void FwPage::Button62Click()
{
    Guarded([&] { viralUpdate(1); });
}

void FwPage::Button63Click()
{
    Guarded([&] { viralUpdate(2); });
}

void FwPage::Button64Click()
{
    Guarded([&] { viralUpdate(3); });
}

void FwPage::Button65Click()
{
    Guarded([&] { viralUpdate(4); });
}
