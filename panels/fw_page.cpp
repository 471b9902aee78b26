/*
 * Reads blocks of a radio's memory and sends channel-change and viral-update requests. Memory
 * reads go to the main target shared with other pages, while the requests of the channel group go
 * to the address picked in that group's own list. List choices are sent as item indexes, so the
 * order of the items is part of what the radio receives. The two typed numbers work differently:
 * leaving a field parses it into a member, and the requests use that member, not the text on
 * screen.
 */
#include "panels/fw_page.h"

#include "widgets/error_box.h"
#include "core/handler_error.h"
#include "core/shared_state.h"
#include "protocol/channel_requests.h"
#include "link/frame_sender.h"
#include "protocol/memory_requests.h"
#include "widgets/leave_hook.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FwPage::FwPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("FIRMWARE"), context, parent)
{
}

void FwPage::buildControls()
{
    auto *grid = new QGridLayout(this);

    QPushButton *readFlash = makeButton(QStringLiteral("Button19"), QT_TR_NOOP("le flash"));
    QPushButton *readFlash251 = makeButton(QStringLiteral("Button20"), QT_TR_NOOP("le flash 251"));
    // The item index is the memory-area code the radio expects. The areas
    // are the firmware's names; only their Portuguese descriptions change.
    memoryTypeList_ = makeCombo(QStringLiteral("Tipo_mem"),
                         {QStringLiteral("RAM"), QStringLiteral("FLASH_PAGE126-Reg"), QStringLiteral("FLASH_PAGE127-Reg"),
                          QT_TR_NOOP("FLASH_PAGE126_OLD-Fixa"), QT_TR_NOOP("FLASH_PAGE127_OLD-Copia Fixa")});
    memoryTypeList_->setCurrentIndex(0);
    // The numbers start at 0, so the item index sent in the read request equals the register
    // number shown.
    registerList_ = makeCombo(QStringLiteral("Registro"), numberItems(0, 31));
    registerList_->setCurrentIndex(0);
    memoryAddressEdit_ = makeEdit(QStringLiteral("End_mem"), QStringLiteral("0x0000"));
    grid->addWidget(readFlash, 0, 0);
    grid->addWidget(readFlash251, 0, 1);
    grid->addWidget(memoryTypeList_, 1, 0, 1, 2);
    grid->addWidget(registerList_, 2, 0);
    grid->addWidget(memoryAddressEdit_, 2, 1);

    QGroupBox *channelBox = makeGroup(QStringLiteral("GroupBoxMudaCanal"), QT_TR_NOOP("Muda Canal"));
    auto *box = new QGridLayout(channelBox);
    channelTargetList_ = makeAddressCombo(QStringLiteral("IDCanal"), channelBox);
    channelDestinationList_ = makeAddressCombo(QStringLiteral("IDCanal1"), channelBox);
    channelList_ = makeCombo(QStringLiteral("Canal2"), {}, channelBox);
    returnChannelList_ = makeCombo(QStringLiteral("Canal3"), {}, channelBox);
    channelTimeEdit_ = makeEdit(QStringLiteral("xTempoC"), {}, channelBox);
    // The mask admits at most five digits and no sign, and it does not require all five, so the
    // "60" set next fits.
    channelTimeEdit_->setInputMask(QStringLiteral("00000"));
    channelTimeEdit_->setText(QStringLiteral("60"));
    box->addWidget(makeLabel(QStringLiteral("LabelIDCanal"), QT_TR_NOOP("ID COMANDO"), channelBox), 0, 0);
    box->addWidget(makeLabel(QStringLiteral("LabelIDCanal1"), QT_TR_NOOP("ID DESTINO"), channelBox), 0, 1);
    box->addWidget(makeLabel(QStringLiteral("LabelCanal2"), QT_TR_NOOP("CANAL"), channelBox), 0, 2);
    box->addWidget(makeLabel(QStringLiteral("LabelCanal3"), QT_TR_NOOP("VOLTE PARA"), channelBox), 0, 3);
    box->addWidget(makeLabel(QStringLiteral("LabelTempoC"), QT_TR_NOOP("TEMPO (s)"), channelBox), 0, 4);
    box->addWidget(channelTargetList_, 1, 0);
    box->addWidget(channelDestinationList_, 1, 1);
    box->addWidget(channelList_, 1, 2);
    box->addWidget(returnChannelList_, 1, 3);
    box->addWidget(channelTimeEdit_, 1, 4);
    QPushButton *timed = makeButton(QStringLiteral("Button34"), QT_TR_NOOP("218 Muda Canal Temporizado"), channelBox);
    QPushButton *now = makeButton(QStringLiteral("Button35"), QT_TR_NOOP("Muda Canal 219"), channelBox);
    QPushButton *viaMaster = makeButton(QStringLiteral("Button36"),
                                        QT_TR_NOOP("240 Mudança de canal via MESTRE"), channelBox);
    box->addWidget(timed, 2, 0, 1, 3);
    box->addWidget(now, 2, 3, 1, 2);
    box->addWidget(viaMaster, 3, 0, 1, 5);
    QPushButton *viral = makeButton(QStringLiteral("Button62"), QT_TR_NOOP("Atualiz.Viral"), channelBox);
    QPushButton *viralQuery = makeButton(QStringLiteral("Button63"), QT_TR_NOOP("Consulta A.Viral"), channelBox);
    QPushButton *viralCancel = makeButton(QStringLiteral("Button64"), QT_TR_NOOP("Cancela A.Viral"), channelBox);
    QPushButton *crcQuery = makeButton(QStringLiteral("Button65"), QT_TR_NOOP("Consulta CRC FW"), channelBox);
    box->addWidget(viral, 4, 0, 1, 2);
    box->addWidget(viralQuery, 4, 2, 1, 3);
    box->addWidget(viralCancel, 5, 0, 1, 2);
    box->addWidget(crcQuery, 5, 2, 1, 3);
    grid->addWidget(channelBox, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);

    // These hooks are what carry typed text into memoryAddress_ and channelTime_. Without them the
    // requests would keep using the earlier values, whatever the fields show.
    new LeaveHook(memoryAddressEdit_, [this] { commitMemoryAddress(); });
    new LeaveHook(channelTimeEdit_, [this] { commitChannelTime(); });
    connect(readFlash, &QPushButton::clicked, this, &FwPage::readMemory);
    connect(readFlash251, &QPushButton::clicked, this, &FwPage::readMemoryAsReceived);
    connect(timed, &QPushButton::clicked, this, &FwPage::changeChannelTimed);
    connect(now, &QPushButton::clicked, this, &FwPage::changeChannel);
    connect(viaMaster, &QPushButton::clicked, this, &FwPage::changeChannelViaMaster);
    connect(viral, &QPushButton::clicked, this, &FwPage::startViralUpdate);
    connect(viralQuery, &QPushButton::clicked, this, &FwPage::queryViralUpdate);
    connect(viralCancel, &QPushButton::clicked, this, &FwPage::cancelViralUpdate);
    connect(crcQuery, &QPushButton::clicked, this, &FwPage::queryFirmwareCrc);

    // Both lists show the same address model but keep separate selections. The lists have to be
    // filled before the setCurrentIndex() calls below, because an empty combo box cannot select
    // item 1.
    showSharedList(channelTargetList_, ctx.addressModel);
    showSharedList(channelDestinationList_, ctx.addressModel);
    // Both channel lists start at 0, so the index sent is the channel number itself; a list
    // starting at 1 would shift every request by one.
    fillNumbers(channelList_, 0, 159);
    fillNumbers(returnChannelList_, 0, 159);
    channelTargetList_->setCurrentIndex(1);
    channelDestinationList_->setCurrentIndex(1);
    channelList_->setCurrentIndex(1);
}

void FwPage::commitMemoryAddress()
{
    Guarded([&] {
        // On bad text the error ends the handler: the committed address
        // stays and the field keeps what the user typed.
        memoryAddress_ = ParseInteger(memoryAddressEdit_->text());
        // The address is written back in decimal whatever notation was typed: a text that parses
        // to 256 leaves "256" in the field.
        memoryAddressEdit_->setText(QString::number(memoryAddress_));
    });
}

// Works like commitMemoryAddress(): text that fails to parse leaves both channelTime_ and the
// field as they were. Accepted text is rewritten from the number, which drops leading zeros.
void FwPage::commitChannelTime()
{
    Guarded([&] {
        channelTime_ = ParseInteger(channelTimeEdit_->text());
        channelTimeEdit_->setText(QString::number(channelTime_));
    });
}

// Serves both read buttons; the flag passed on to the request is their only difference. The
// address is the last committed one, while area and register are taken from the lists at the
// moment of the click.
void FwPage::sendMemoryRead(bool printedAsReceived)
{
    // The send comes before the change of display option, so if it throws, the number format stays
    // as the user had it. That option is shared: the CONN page's `Decimal` check box is bound to
    // it too.
    ctx.sender.sendFrame(ctx.state.targets().targetId(), MemoryReadRequest(memoryAddress_, memoryTypeList_->currentIndex(),
                                                                 registerList_->currentIndex(), printedAsReceived));
    // The block comes back as bytes worth reading in hexadecimal.
    ctx.state.options().set(DisplayOptions::DecimalNumbers, false);
}

void FwPage::readMemory()
{
    Guarded([&] { sendMemoryRead(false); });
}

void FwPage::readMemoryAsReceived()
{
    Guarded([&] { sendMemoryRead(true); });
}

// The frame is addressed to the radio chosen under "ID COMANDO", and the one under "ID DESTINO"
// travels inside the request. With items 3 and 7 chosen, the frame goes to 3 and its content names
// 7, followed by the new channel, the return channel and the committed time.
void FwPage::changeChannelTimed()
{
    Guarded([&] {
        ctx.sender.sendFrame(channelTargetList_->currentIndex(),
                             TimedChannelChangeRequest(channelDestinationList_->currentIndex(), channelList_->currentIndex(),
                                                       returnChannelList_->currentIndex(), channelTime_));
    });
}

// Uses only the command address and the new channel; the destination, return channel and time on
// screen play no part.
void FwPage::changeChannel()
{
    Guarded([&] { ctx.sender.sendFrame(channelTargetList_->currentIndex(), ChannelChangeRequest(channelList_->currentIndex())); });
}

// Takes the same five inputs as changeChannelTimed(), in the same order; only the request function
// differs, so a change to the inputs of one probably concerns the other.
void FwPage::changeChannelViaMaster()
{
    Guarded([&] {
        ctx.sender.sendFrame(channelTargetList_->currentIndex(),
                             MasterChannelChangeRequest(channelDestinationList_->currentIndex(), channelList_->currentIndex(),
                                                        returnChannelList_->currentIndex(), channelTime_));
    });
}

// Common path of the four buttons below, which differ only in the step. The command list gives the
// frame's address and the destination list goes into the request; channels and time are not used.
void FwPage::sendViralUpdate(ViralUpdateStep step)
{
    ctx.sender.sendFrame(channelTargetList_->currentIndex(), ViralUpdateRequest(step, channelDestinationList_->currentIndex()));
}

void FwPage::startViralUpdate()
{
    Guarded([&] { sendViralUpdate(ViralUpdateStep::Start); });
}

void FwPage::queryViralUpdate()
{
    Guarded([&] { sendViralUpdate(ViralUpdateStep::Query); });
}

void FwPage::cancelViralUpdate()
{
    Guarded([&] { sendViralUpdate(ViralUpdateStep::Cancel); });
}

// The CRC query is sent as a step of the viral-update request, so it also carries the chosen
// destination.
void FwPage::queryFirmwareCrc()
{
    Guarded([&] { sendViralUpdate(ViralUpdateStep::FirmwareCrcQuery); });
}
