#pragma once

#include "core/config_document.h"

#include <QDialog>
#include <QList>

class QLabel;
class QTableWidget;

// `ConfigDiff`: a configuration file beside what a radio answered, one row
// per field the file gives (`ConfigDiffTable`: field, file, radio). Rows that
// differ stand out; the summary reads "Iguais" when none does. A field that
// no reply carries is shown but counts as no difference.
class ConfigDiffDialog : public QDialog {
    Q_OBJECT
public:
    ConfigDiffDialog(const QList<ConfigDocument::Comparison> &rows, const QString &fileName,
                     const QString &radioName, QWidget *parent = nullptr);

    int differenceCount() const { return differences_; }

private:
    QTableWidget *table_ = nullptr;
    QLabel *summary_ = nullptr;
    int differences_ = 0;
};
