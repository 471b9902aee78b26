#pragma once

#include "core/config_document.h"
#include "protocol/config_reply.h"
#include "panels/page.h"

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ConfigDiffDialog;
struct FileDialogRequest;

// CONFIG: reads and writes one radio's configuration (address, network,
// unique ID, protocol, speeds, option bits, password) and owns the main
// target list `ID`, whose user changes the other pages' target lists follow.
// A configuration read from a radio can be kept in a file, a file brought
// back into the fields that WRITE CONFIG sends, and a radio checked against
// a file.
class ConfigPage : public Page {
    Q_OBJECT
public:
    ConfigPage(PageContext &context, QWidget *parent = nullptr);

    // Answers the page's file questions, as the LOADER's encryption group
    // does: the chosen path, or empty for "cancel". The default shows the
    // real dialogs; tests install their own.
    using PathProvider = std::function<QString(const FileDialogRequest &)>;
    void setPathProvider(PathProvider provider);

    // The service keys "+" and "-" typed into `Rx` show and hide the
    // unique-ID write (`GravaIDUnica`), hidden at start. Typed before the
    // page is first shown, they decide how it starts.
    void setUniqueIdWriteVisible(bool visible);

public slots:
    // The user's choice in `ID` carries over into the other pages' lists.
    void propagateTargetId();
    void readInfos();          // `bInfos`
    void writeUniqueId();      // `GravaIDUnica`
    void readLocalConfig();    // `Button23`
    void readRemoteConfig();   // `Button25`
    void writeConfig();        // `Button14`
    void commitPasswordText(); // leaving `TSenha`
    void writePassword();      // `Button66`
    void writePasswordViaRf(); // `Button39`
    void clearConfigDisplay();
    void saveConfigFile();  // `SalvarConfig`
    void openConfigFile();  // `AbrirConfig`
    void compareWithFile(); // `CompararConfig`
    // The decoder hands over a 212 or 226 reply while a panel read waits.
    void showConfigReply(const ConfigReply &reply);

protected:
    void buildControls() override;

private:
    // Leaving one of `ID0`..`ID3`.
    void commitUniqueIdByte(int k);
    uint32_t commitPassword();
    void startRead(bool remote);
    void readConfig(bool remote);
    // What WRITE CONFIG would send now.
    ConfigWriteFields writeFieldsFromControls() const;
    void showWriteFields(const ConfigWriteFields &fields);
    // A file's document; a file that cannot be read or is refused ends the
    // handler with a message naming the file and the culprit.
    ConfigDocument readConfigFile(const QString &path) const;
    // Asks the path provider for a configuration file; remembers its folder.
    QString askForFile(FileDialogRequest request);
    // The reply of a comparison's read has come.
    void finishComparison(const ConfigReply &reply);
    QLineEdit *makeDisplay(const QString &name);

    QPushButton *gravaId_ = nullptr;
    QComboBox *id_ = nullptr;
    QComboBox *net_ = nullptr;
    std::array<QLineEdit *, 4> uniqueIdEdits_{};
    QComboBox *protocolo_ = nullptr;
    QComboBox *velocidade_ = nullptr;
    QComboBox *serialBaud_ = nullptr;
    QLineEdit *senha_ = nullptr;
    QCheckBox *vbat_, *suspiro_, *b36v_, *bcmd01_, *barramento_;
    QLineEdit *xHW_, *xSquelch_, *xVersao_, *xRevision_, *xCanal_, *xSS_, *xDI_, *xCliente_, *bm_,
        *xNivelSync_, *xTimeOutTX_, *xFM_, *xMMI_, *xMMV_, *xXtalTune_, *fwl_;
    QLabel *lgws_ = nullptr;
    QLabel *tmm_ = nullptr;
    bool uniqueIdWriteVisible_ = false;

    // UniqueIdBytes: what the unique-ID and configuration writes send.
    std::array<uint8_t, 4> uniqueIdBytes_{};
    // RadioPassword: last value parsed from `TSenha`.
    uint32_t radioPassword_ = 0;

    PathProvider pathProvider_;
    // Where the file dialogs start: the folder of the last file used.
    QString fileFolder_;
    // What Salvar… saves: the configuration as the radio sent it, not as the
    // fields now read. A read forgets it, as it blanks the display.
    std::optional<ConfigReply> lastReply_;
    // A comparison waiting for its radio's reply.
    struct PendingComparison {
        ConfigDocument file;
        QString path;
    };
    std::optional<PendingComparison> comparison_;
    QPointer<ConfigDiffDialog> diffDialog_;
};
