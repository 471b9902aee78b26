#pragma once

#include "panels/config_controls.h"
#include "panels/config_file_actions.h"
#include "protocol/config_reply.h"
#include "protocol/config_requests.h"
#include "panels/page.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class ConfigReplyDisplay;
struct FileDialogRequest;

// CONFIG: reads and writes one radio's configuration (address, network,
// unique ID, protocol, speeds, option bits, password) and owns the main
// target list `ID`, whose user changes the other pages' target lists follow.
// A configuration read from a radio can be kept in a file, a file brought
// back into the fields that WRITE CONFIG sends, and a radio checked against
// a file (ConfigFileActions). ConfigReplyDisplay shows the replies.
class ConfigPage : public Page {
    Q_OBJECT
public:
    ConfigPage(PageContext &context, QWidget *parent = nullptr);
    ~ConfigPage() override;

    // Answers the page's file questions, as the LOADER's encryption group
    // does: the chosen path, or empty for "cancel". The default shows the
    // real dialogs; tests install their own.
    using PathProvider = ConfigFileActions::PathProvider;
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
    QLineEdit *makeDisplay(const QString &name);

    ConfigControls controls_;
    std::unique_ptr<ConfigReplyDisplay> display_;
    ConfigFileActions *files_ = nullptr;
    QPushButton *uniqueIdWriteButton_ = nullptr;
    QLineEdit *passwordEdit_ = nullptr;
    bool uniqueIdWriteVisible_ = false;

    // UniqueIdBytes: what the unique-ID and configuration writes send.
    std::array<uint8_t, 4> uniqueIdBytes_{};
    // RadioPassword: last value parsed from `TSenha`.
    uint32_t radioPassword_ = 0;

    // What Salvar… saves: the configuration as the radio sent it, not as the
    // fields now read. A read forgets it, as it blanks the display.
    std::optional<ConfigReply> lastReply_;
};
