#include "panels/encryption_panel.h"

#include "widgets/error_box.h"
#include "core/text_sink.h"
#include "firmware/firmware_encryptor.h"
#include "panels/page_context.h"
#include "widgets/translated_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The context lupdate files the group's QT_TR_NOOP texts under: its class.
constexpr const char *kContext = "EncryptionPanel";

// A caption is a source text: marked with QT_TR_NOOP where it is a word, a
// name (a switch, a CPU) left as written.
QCheckBox *MakeCheck(QWidget *parent, const char *name, const QString &caption, bool checked)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    TranslatedText::setText(box, kContext, caption);
    box->setChecked(checked);
    return box;
}

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    TranslatedText::setText(button, kContext, caption);
    return button;
}

} // namespace

EncryptionPanel::EncryptionPanel(PageContext &context, QWidget *parent)
    : QGroupBox(parent), ctx_(context)
{
    setObjectName(QStringLiteral("PainelC"));
    TranslatedText::setText(this, kContext, QT_TR_NOOP("Critografia"));
    pathProvider_ = [this](const FileDialogRequest &r) { return showFileDialog(window(), r); };

    openHexButton_ = MakeButton(this, "Button30", QT_TR_NOOP("Abre Hex"));
    encryptButton_ = MakeButton(this, "criptografa", QT_TR_NOOP("Criptografa"));
    encryptButton_->setEnabled(false);
    encryptCheck_ = MakeCheck(this, "cript", QStringLiteral("cript"), true);
    // A service switch: enciphering then deciphering writes plain data in the
    // encrypted layout. Never shown.
    decryptCheck_ = MakeCheck(this, "decrypt", QStringLiteral("decrypt"), false);
    decryptCheck_->setEnabled(false);
    decryptCheck_->setVisible(false);
    hardwareVersionList_ = new QComboBox(this);
    hardwareVersionList_->setObjectName(QStringLiteral("Ver_HW"));
    // By index, the hardware code the header carries (HardwareCodeForItem):
    // the boards' names stay as written, their Portuguese notes change.
    TranslatedText::setItems(hardwareVersionList_, kContext, {
        QStringLiteral("05 - KALDOR CC1101 - CS/CP Landis"),
        QStringLiteral("11 - QSLOT"),
        QStringLiteral("12 - PLM220 VARNEL"),
        QT_TR_NOOP("13 - SENVIX v6 (sem relé)"),
        QT_TR_NOOP("14 - SENVIX v8 (com relé e duas seriais)"),
        QStringLiteral("15 - NAVLO 460MHz"),
        QStringLiteral("16 - "),
        QStringLiteral("17 - "),
        QStringLiteral("18 - QSLOT 915M"),
        QStringLiteral("19 - PLM220 915M"),
        QStringLiteral("20 - SENVIX v6 915M"),
        QStringLiteral("21 - SENVIX v8 915M"),
        QStringLiteral("22 - NAVLO 915MHz"),
        QStringLiteral("23 - SENVIXv10 - LORA"),
        QT_TR_NOOP("24 - VEXORIAN v4 - 18dB e 1W"),
    });
    hardwareVersionList_->setCurrentIndex(-1);
    auto *hwLabel = new QLabel(QStringLiteral("HW"), this);
    hwLabel->setBuddy(hardwareVersionList_);
    masterCheck_ = MakeCheck(this, "Mestre", QT_TR_NOOP("MESTRE"), false);
    bankBCheck_ = MakeCheck(this, "nBCO", QT_TR_NOOP("BANCO B"), false);
    // The radios built today carry that CPU.
    cpuL0xx_ = MakeCheck(this, "CPUL0xx", QStringLiteral("CPU STM32L0xx"), true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(openHexButton_, 0, 0);
    grid->addWidget(encryptButton_, 0, 1);
    grid->addWidget(encryptCheck_, 1, 0);
    grid->addWidget(decryptCheck_, 1, 1);
    grid->addWidget(hwLabel, 2, 0);
    grid->addWidget(hardwareVersionList_, 2, 1);
    grid->addWidget(masterCheck_, 3, 0);
    grid->addWidget(bankBCheck_, 3, 1);
    grid->addWidget(cpuL0xx_, 4, 0, 1, 2);

    connect(openHexButton_, &QPushButton::clicked, this, [this] { Guarded([this] { openHexFile(); }); });
    connect(encryptButton_, &QPushButton::clicked, this,
            [this] { Guarded([this] { encryptFile(); }); });
}

void EncryptionPanel::setPathProvider(PathProvider provider)
{
    pathProvider_ = std::move(provider);
}

EncryptOptions EncryptionPanel::options() const
{
    EncryptOptions o;
    o.cpuL0xx = cpuL0xx();
    o.cript = encryptCheck_->isChecked();
    o.decrypt = decryptCheck_->isChecked();
    o.mestre = masterCheck_->isChecked();
    o.nBCO = bankBCheck_->isChecked();
    o.hardwareCode = HardwareCodeForItem(hardwareVersionList_->currentIndex());
    return o;
}

bool EncryptionPanel::cpuL0xx() const
{
    return cpuL0xx_->isChecked();
}

void EncryptionPanel::openHexFile()
{
    FileDialogRequest request;
    request.name = QStringLiteral("AbreHex");
    request.title = tr("Abre arquivo HEX");
    // The filters are in English in either language.
    request.filter = QStringLiteral("Intel Hex File (*.hex);;Zentravis File (*.zvx);;All (*.*)");
    request.defaultSuffix = QStringLiteral("hex");
    request.mustExist = true;
    const QString path = pathProvider_(request);
    if (path.isEmpty())
        return;
    inputPath_ = path;
    // "Configurador KALDOR" is the product's name, in either language.
    window()->setWindowTitle(QStringLiteral("Configurador KALDOR - [%1]")
                                 .arg(QFileInfo(path).fileName()));
    encryptButton_->setEnabled(true);
}

void EncryptionPanel::encryptFile()
{
    FileDialogRequest request;
    request.name = QStringLiteral("SalvaArq");
    request.title = tr("Arquivo Criptografado");
    request.filter = QStringLiteral("KALDOR (*.zvx);;Hex File (*.hex);;All (*.*)");
    request.defaultSuffix = QStringLiteral("zvx");
    request.proposedName = ProposedOutputName(inputPath_);
    const QString path = pathProvider_(request);
    if (path.isEmpty())
        return;
    outputPath_ = path;
    emit conversionStarting();
    const EncryptResult result = EncryptHexFile(outputPath_, inputPath_, options(),
                                                FirmwareCipherKey::fromKeys(ctx_.keys), ctx_.terminal);
    if (!result.failed)
        ctx_.terminal.addLine(tr("Arquivo Criptografado", "the pane's line: the file was written"));
}

QString EncryptionPanel::showFileDialog(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(parent, request.title);
    dialog.setObjectName(request.name);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.mustExist) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // An existing file is replaced only after the dialog's own question,
        // asked about the path that will be written. Qt's dialog asks after
        // adding the default suffix; a desktop's native one may ask about the
        // name as typed ("app") and leave Qt to add ".zvx" unasked.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.selectFile(request.proposedName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
