#include "panels/transp_page.h"

#include "widgets/error_box.h"
#include "core/shared_state.h"
#include "core/pending_reply.h"
#include "decode/reply_decoder.h"
#include "session/radio_session.h"
#include "link/frame_sender.h"
#include "protocol/lora_gpio_requests.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

TranspPage::TranspPage(PageContext &context, QWidget *parent) : Page(QStringLiteral("TabSheet1"), context, parent)
{
    connect(&ctx.state.targets(), &TargetSelection::targetIdChanged, this, &TranspPage::followTarget);
    // The LORA page listens to the same command for its own item.
    connect(&ctx.decoder, &ReplyDecoder::classReplied, this, &TranspPage::showClassReply);
}

void TranspPage::buildControls()
{
    auto *grid = new QGridLayout(this);
    transpId_ = makeAddressCombo(QStringLiteral("TRANSPID"));
    grid->addWidget(makeLabel(QStringLiteral("LabelTRANSPID"), QStringLiteral("ID")), 0, 0);
    grid->addWidget(transpId_, 0, 1);

    auto *group = makeGroup(QStringLiteral("GroupCmdTransp"), QT_TR_NOOP("CMD TRANSP"));
    auto *groupGrid = new QGridLayout(group);
    // The item texts are kept as the radios' tools have always listed them,
    // a tab after every number but the last; only the index is sent.
    QStringList items = numberItems(15, 50);
    for (int i = 0; i + 1 < items.size(); ++i)
        items[i] += QLatin1Char('\t');
    command_ = makeCombo(QStringLiteral("TRANSP_CMD"), items, group);
    command_->setCurrentIndex(0);
    auto *read = makeButton(QStringLiteral("Button159"), QT_TR_NOOP("VERIF"), group);
    auto *write = makeButton(QStringLiteral("Button158"), QStringLiteral("CONFIG"), group);
    groupGrid->addWidget(command_, 0, 0, 1, 2);
    groupGrid->addWidget(read, 1, 0);
    groupGrid->addWidget(write, 1, 1);
    grid->addWidget(group, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);

    connect(read, &QPushButton::clicked, this, &TranspPage::readTransparentCommand);
    connect(write, &QPushButton::clicked, this, &TranspPage::writeTransparentCommand);

    // Start-up state: the radio `ID` passed on last (the first one at start).
    showSharedList(transpId_, ctx.addressModel);
    transpId_->setCurrentIndex(targetAtBuild_);
}

void TranspPage::followTarget(int index)
{
    if (isBuilt())
        transpId_->setCurrentIndex(index);
    else
        targetAtBuild_ = index;
}

void TranspPage::send(const QByteArray &request, bool awaitReply)
{
    if (awaitReply) {
        ctx.session.ask(transpId_->currentIndex(), request);
    } else {
        ctx.sender.sendFrame(transpId_->currentIndex(), request);
        ctx.pending.clear();
    }
}

void TranspPage::readTransparentCommand()
{
    Guarded([&] { send(LoraGpioRequests::TransparentRead(), true); });
}

void TranspPage::writeTransparentCommand()
{
    Guarded([&] { send(LoraGpioRequests::TransparentWrite(command_->currentIndex()), false); });
}

void TranspPage::showClassReply(const ClassReply &reply)
{
    // Numbers below 15 wrap to the top of the byte, outside the list.
    if (!reply.isTransparentCommand() || !reply.first)
        return;
    ensureBuilt();
    selectOrClear(command_, *reply.transparentCommandIndex());
}
