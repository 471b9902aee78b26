/*
 * Stores rows of cells and lays them out as aligned lines on request. The widths are worked out
 * afresh from all rows in text(), so a long cell in a late row also widens the lines before it.
 */
#include "cli/text_table.h"

#include <algorithm>

TextTable::TextTable(QList<Column> columns) : columns_(std::move(columns)) {}

void TextTable::addRow(const QStringList &cells)
{
    QStringList row = cells;
    while (!row.isEmpty() && row.constLast().isEmpty())
        row.removeLast();
    rows_.append(row);
}

QString TextTable::text() const
{
    QList<qsizetype> widths;
    for (qsizetype k = 0; k < columns_.size(); ++k)
        widths.append(columns_[k].minWidth);
    for (const QStringList &row : rows_)
        for (qsizetype k = 0; k < row.size(); ++k) {
            // A row may hold more cells than there are described columns; growing the list here
            // keeps widths[k] in range below.
            if (widths.size() <= k)
                widths.append(0);
            widths[k] = std::max(widths[k], row[k].size());
        }
    QString text;
    for (const QStringList &row : rows_) {
        QString line;
        for (qsizetype k = 0; k < row.size(); ++k) {
            if (k > 0)
                line += QStringLiteral("  ");
            const bool right = k < columns_.size() && columns_[k].align == Align::Right;
            if (right)
                line += row[k].rightJustified(widths[k]);
            else
                line += k + 1 < row.size() ? row[k].leftJustified(widths[k]) : row[k];
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}
