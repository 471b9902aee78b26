#pragma once

#include <QDialog>
#include <optional>

class LinkTestTab;
class MeshTab;
class QTabWidget;
class RadioSession;

// "Qualidade do enlace": a live link test of one radio ("Teste de enlace")
// and a map of who hears whom ("Malha"). Non-modal and resizable; the TEST
// page opens it on its own target and relay. The two share the session's
// link, so while one runs the other waits to be started. Closing the window
// stops whatever it runs.
class LinkQualityWindow : public QDialog {
    Q_OBJECT
public:
    explicit LinkQualityWindow(RadioSession &session, QWidget *parent = nullptr);
    ~LinkQualityWindow() override;

    LinkTestTab &linkTest() { return *linkTest_; }
    MeshTab &mesh() { return *mesh_; }
    QTabWidget &tabs() { return *tabs_; }

    // The TEST page's target and relay, as the link test's start (only
    // while no test runs).
    void setStartTarget(int target, std::optional<int> relay);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QTabWidget *tabs_;
    LinkTestTab *linkTest_;
    MeshTab *mesh_;
};
