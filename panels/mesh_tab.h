#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class MeshMap;
class MeshSurvey;
struct MeshSurveyResult;
struct RadioIdList;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class RadioSession;
struct TraceReply;

// "Malha": surveys the listed radios for their neighbours and draws who
// hears whom; a later survey updates the map in place. "Rota" asks the
// selected radio for its route and highlights it on the map. The map saves
// as DOT (with its positions) and as PNG.
class MeshTab : public QWidget {
    Q_OBJECT
public:
    explicit MeshTab(RadioSession &session, QWidget *parent = nullptr);
    ~MeshTab() override;

    MeshSurvey &survey() { return *survey_; }
    MeshMap &map() { return *map_; }
    bool running() const;
    // The radios `MeshIds` lists.
    void setIds(const QString &ids);

    // The export's file chooser; tests replace the modal dialog here.
    std::function<QString()> chooseMapFile;
    // Writes `base`.dot and `base`.png (a chosen .dot or .png suffix is
    // taken off first). False with `error` set when either fails.
    bool writeMap(const QString &path, QString *error) const;

public slots:
    void startSurvey();
    void stopSurvey();
    void traceSelected();
    void exportMap();
    // A link test runs: a survey would share the link with it.
    void setLinkBusy(bool busy);

signals:
    void runningChanged(bool running);

protected:
    void changeEvent(QEvent *event) override;

private:
    void radioDone(int id, bool answered);
    void surveyFinished();
    void traced(int id, const TraceReply &route);
    void setRunning(bool running);
    QString chooseWithDialog();
    // The state line, composed now and again when the language changes.
    void showState(std::function<QString()> compose);
    static QString idsFault(const RadioIdList &list);
    static QString routeText(int id, const QList<int> &hops);
    static QString surveyText(const MeshSurveyResult &result);

    std::unique_ptr<MeshSurvey> survey_;
    QLineEdit *ids_;
    QPushButton *scan_;
    QPushButton *stop_;
    QPushButton *trace_;
    QPushButton *export_;
    QProgressBar *progress_;
    QLabel *state_;
    MeshMap *map_;
    std::function<QString()> stateText_;
    // False (and says so) when no link is open.
    bool linkOpen() const;

    RadioSession &session_;
    bool linkBusy_ = false;
};
