/*
 * Shows a finished field-by-field comparison as a table with a one-line summary. The constructor
 * builds the widgets, styles each row by its outcome and counts the differences. showTexts then
 * fills in the translated words and sizes the table, and runs again at each change of language. It
 * works from the stored rows, file name and address, so the comparison itself is not repeated.
 */
#include "panels/config_diff_dialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QColor kDifferentBackground(255, 214, 153);

using Comparison = ConfigDocument::Comparison;
} // namespace

ConfigDiffDialog::ConfigDiffDialog(const QList<Comparison> &rows, const QString &fileName,
                                   std::optional<int> radioAddress, QWidget *parent)
    : QDialog(parent), rows_(rows), fileName_(fileName), radioAddress_(radioAddress)
{
    setObjectName(QStringLiteral("ConfigDiff"));
    // The dialog deletes itself when closed, so it must be created with new, and a pointer to it
    // must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    table_ = new QTableWidget(int(rows.size()), 3, this);
    table_->setObjectName(QStringLiteral("ConfigDiffTable"));
    table_->verticalHeader()->setVisible(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);

    for (int r = 0; r < rows.size(); ++r) {
        const Comparison &row = rows[r];
        // The radio column's notes are set with the other words below.
        const QString texts[] = {ConfigDocument::key(row.field), row.fileText, row.radioText};
        for (int column = 0; column < 3; ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            QFont font = item->font();
            // The styling covers all three cells of a row. Rows with other outcomes keep the
            // default look.
            if (row.outcome == Comparison::Different) {
                font.setBold(true);
                item->setBackground(kDifferentBackground);
            } else if (row.outcome == Comparison::NotReported) {
                font.setItalic(true);
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            }
            item->setFont(font);
            // The table takes ownership of the item.
            table_->setItem(r, column, item);
        }
        if (row.outcome == Comparison::Different)
            ++differences_;
    }
    table_->horizontalHeader()->setStretchLastSection(true);
    // Nothing picked out but the rows that differ.
    table_->setCurrentCell(-1, -1);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("ConfigDiffSummary"));
    QFont summaryFont = summary_->font();
    summaryFont.setBold(true);
    summary_->setFont(summaryFont);

    auto *buttons = new QDialogButtonBox(this);
    // The caption stays empty until showTexts sets it.
    close_ = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    close_->setObjectName(QStringLiteral("ConfigDiffClose"));
    close_->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Needs the table items, the summary label, the close button and the final difference count,
    // so it comes after all of them.
    showTexts();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_);
    layout->addWidget(buttons);
}

void ConfigDiffDialog::showTexts()
{
    const QString radio = radioAddress_ ? tr("rádio %1").arg(*radioAddress_) : tr("rádio");
    // Both values go into one arg call, so a "%2" inside the file name is not taken for a
    // placeholder.
    setWindowTitle(tr("Comparação: %1 × %2").arg(fileName_, radio));
    table_->setHorizontalHeaderLabels({tr("Campo"), tr("Arquivo"), tr("Rádio")});
    for (int r = 0; r < rows_.size(); ++r) {
        const Comparison &row = rows_[r];
        // Not reported is tested first, so such a row gets its own note even when its radio text
        // is empty. Rows with a radio value keep the text set by the constructor.
        if (row.outcome == Comparison::NotReported)
            table_->item(r, 2)->setText(tr("(não informado)"));
        else if (row.radioText.isEmpty())
            table_->item(r, 2)->setText(tr("(ausente na resposta)"));
    }
    if (differences_ == 0)
        summary_->setText(tr("Iguais"));
    else if (differences_ == 1)
        summary_->setText(tr("1 campo diferente"));
    else
        summary_->setText(tr("%1 campos diferentes").arg(differences_));
    close_->setText(tr("Fechar"));
    // Sizes depend on the words just set, so this precedes the measuring below.
    table_->resizeColumnsToContents();
    table_->resizeRowsToContents();

    // Every row in sight without scrolling, as far as a screen allows. The
    // columns' own widths, not the header's length: the stretched last
    // column would make the dialog grow at every change of language.
    const QAbstractItemView *view = table_;
    int columnsWidth = 0;
    // The wider of contents and heading counts for each column. The hint is read through the base
    // class because QTableView makes it protected.
    for (int column = 0; column < table_->columnCount(); ++column)
        columnsWidth += std::max(view->sizeHintForColumn(column),
                                 table_->horizontalHeader()->sectionSizeHint(column));
    const int tableWidth = columnsWidth + 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width();
    // The hidden vertical header still knows the total height of the rows.
    const int tableHeight = table_->horizontalHeader()->sizeHint().height() + table_->verticalHeader()->length()
        + 2 * table_->frameWidth();
    // Contents of 280 by 900 pixels give a minimum of 320 by 600; the remaining rows are then
    // reached by scrolling.
    table_->setMinimumSize(std::max(tableWidth, 320), std::min(tableHeight, 600));
}

void ConfigDiffDialog::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed, and tr then returns the new
    // words.
    if (event->type() == QEvent::LanguageChange)
        showTexts();
    QDialog::changeEvent(event);
}
