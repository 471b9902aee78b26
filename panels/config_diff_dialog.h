#pragma once

#include "core/config_document.h"

#include <QDialog>
#include <QList>

#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

// `ConfigDiff`: a configuration file beside what a radio answered, one row
// per field the file gives (`ConfigDiffTable`: field, file, radio). Rows that
// differ stand out; the summary reads "Iguais" when none does. A field that
// no reply carries is shown but counts as no difference.
//
// The dialog's own words (title, summary, headers, the notes in the radio
// column) follow the interface language while it is open; the field names
// are the file's keys and the values its text, the same in every language.
class ConfigDiffDialog : public QDialog {
    Q_OBJECT
public:
    // `radioAddress`: the address the radio answered from, if it said.
    ConfigDiffDialog(const QList<ConfigDocument::Comparison> &rows, const QString &fileName,
                     std::optional<int> radioAddress, QWidget *parent = nullptr);

    int differenceCount() const { return differences_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    // Every text of the dialog composed in the current language.
    void showTexts();

    QList<ConfigDocument::Comparison> rows_;
    QString fileName_;
    std::optional<int> radioAddress_;
    QTableWidget *table_ = nullptr;
    QLabel *summary_ = nullptr;
    QPushButton *close_ = nullptr;
    int differences_ = 0;
};
