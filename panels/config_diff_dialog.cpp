#include "panels/config_diff_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QColor kDifferentBackground(255, 214, 153);

using Comparison = ConfigDocument::Comparison;

QString radioCell(const Comparison &row)
{
    if (row.outcome == Comparison::NotReported)
        return QStringLiteral("(não informado)");
    if (row.radioText.isEmpty())
        return QStringLiteral("(ausente na resposta)");
    return row.radioText;
}
} // namespace

ConfigDiffDialog::ConfigDiffDialog(const QList<Comparison> &rows, const QString &fileName, const QString &radioName,
                                   QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfigDiff"));
    setWindowTitle(QStringLiteral("Comparação: %1 × %2").arg(fileName, radioName));
    setAttribute(Qt::WA_DeleteOnClose);

    table_ = new QTableWidget(int(rows.size()), 3, this);
    table_->setObjectName(QStringLiteral("ConfigDiffTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Arquivo"), QStringLiteral("Rádio")});
    table_->verticalHeader()->setVisible(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);

    for (int r = 0; r < rows.size(); ++r) {
        const Comparison &row = rows[r];
        const QString texts[] = {ConfigDocument::key(row.field), row.fileText, radioCell(row)};
        for (int column = 0; column < 3; ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            QFont font = item->font();
            if (row.outcome == Comparison::Different) {
                font.setBold(true);
                item->setBackground(kDifferentBackground);
            } else if (row.outcome == Comparison::NotReported) {
                font.setItalic(true);
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            }
            item->setFont(font);
            table_->setItem(r, column, item);
        }
        if (row.outcome == Comparison::Different)
            ++differences_;
    }
    table_->resizeColumnsToContents();
    table_->resizeRowsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    // Nothing picked out but the rows that differ.
    table_->setCurrentCell(-1, -1);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("ConfigDiffSummary"));
    if (differences_ == 0)
        summary_->setText(QStringLiteral("Iguais"));
    else if (differences_ == 1)
        summary_->setText(QStringLiteral("1 campo diferente"));
    else
        summary_->setText(QStringLiteral("%1 campos diferentes").arg(differences_));
    QFont summaryFont = summary_->font();
    summaryFont.setBold(true);
    summary_->setFont(summaryFont);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_);
    layout->addWidget(buttons);

    // Every row in sight without scrolling, as far as a screen allows.
    const int tableWidth = table_->horizontalHeader()->length() + 2 * table_->frameWidth()
        + table_->verticalScrollBar()->sizeHint().width();
    const int tableHeight = table_->horizontalHeader()->sizeHint().height() + table_->verticalHeader()->length()
        + 2 * table_->frameWidth();
    table_->setMinimumSize(std::max(tableWidth, 320), std::min(tableHeight, 600));
}
