#pragma once

#include <QGroupBox>
#include <functional>

struct PageContext;
struct EncryptOptions;
class QCheckBox;
class QComboBox;
class QPushButton;

// What a file dialog of the group is asked for. Titles and filters are in
// Qt's form ("Name (*.ext);;…"); defaultSuffix is without the dot.
struct FileDialogRequest {
    QString name;          // "AbreHex" or "SalvaArq"
    QString title;
    QString filter;
    QString defaultSuffix;
    QString proposedName;  // SalvaArq: the output name offered
    bool mustExist = false;
};

// The group `PainelC` "Critografia" of the LOADER page: turns a plain Intel
// HEX build into an encrypted firmware file. Hidden until the service key
// sequence is typed into `Rx`.
class EncryptionPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit EncryptionPanel(PageContext &context, QWidget *parent = nullptr);

    // Answers the file dialogs: the chosen path, or empty for "cancel". The
    // default shows the real dialogs (named `AbreHex` and `SalvaArq`, so a
    // test can drive them); tests may install their own. The path is used
    // exactly as answered: anything added to it afterwards would escape the
    // save dialog's overwrite question.
    using PathProvider = std::function<QString(const FileDialogRequest &)>;
    void setPathProvider(PathProvider provider);
    // The default provider: shows the real dialog for `request`, modal over
    // `parent`, and returns what it answered.
    static QString showFileDialog(QWidget *parent, const FileDialogRequest &request);

    QString inputPath() const { return inputPath_; }
    QString outputPath() const { return outputPath_; }

    // The choices of the group's controls as plain values.
    EncryptOptions options() const;
    // `CPUL0xx`: the target CPU keeps the encrypted header; the LOADER page's
    // pre-scan and programmer read it too.
    bool cpuL0xx() const;

signals:
    // A conversion starts: the page sets its progress bar `andamento` to 0.
    void conversionStarting();

private:
    void openHexFile();  // `Button30` "Abre Hex"
    void encryptFile();  // `criptografa`

    PageContext &ctx_;
    PathProvider pathProvider_;
    QString inputPath_;
    QString outputPath_;

    QPushButton *openHexButton_ = nullptr;
    QPushButton *encryptButton_ = nullptr;
    QCheckBox *encryptCheck_ = nullptr;
    QCheckBox *decryptCheck_ = nullptr;
    QComboBox *hardwareVersionList_ = nullptr;
    QCheckBox *masterCheck_ = nullptr;
    QCheckBox *bankBCheck_ = nullptr;
    QCheckBox *cpuL0xx_ = nullptr;
};
