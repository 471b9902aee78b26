#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A table for a terminal: each column as wide as its longest cell (or its
// least width), two blanks between columns. The last cell of a row is not
// padded when it is left-aligned, and cells left empty at the end of a row
// are left out, so no line ends in blanks.
class TextTable {
public:
    enum class Align { Left, Right };
    struct Column {
        Align align = Align::Left;
        int minWidth = 0;
    };

    // Columns not described are left-aligned with no least width.
    explicit TextTable(QList<Column> columns = {});

    void addRow(const QStringList &cells);
    // The rows as lines, each ending in a line feed.
    QString text() const;

private:
    QList<Column> columns_;
    QList<QStringList> rows_;
};
