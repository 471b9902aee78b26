#pragma once

#include "panels/page_context.h"

#include <QStringList>
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Base of the pages of `PG`: holds the context and small factories that give
// every control its objectName, so tests and the window find it by name.
class Page : public QWidget {
    Q_OBJECT
public:
    Page(const QString &objectName, PageContext &context, QWidget *parent = nullptr);

protected:
    QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent = nullptr);
    QCheckBox *makeCheck(const QString &name, const QString &caption, bool checked = false,
                         QWidget *parent = nullptr);
    QComboBox *makeCombo(const QString &name, const QStringList &items = {}, QWidget *parent = nullptr);
    // A list that will show the shared "0".."2047" address model (the window
    // fills every address list at start).
    QComboBox *makeAddressCombo(const QString &name, QWidget *parent = nullptr);
    QLineEdit *makeEdit(const QString &name, const QString &text = {}, QWidget *parent = nullptr);
    QLabel *makeLabel(const QString &name, const QString &caption, QWidget *parent = nullptr);
    QGroupBox *makeGroup(const QString &name, const QString &caption, QWidget *parent = nullptr);
    // Binds a check box two-way to a shared display option (SharedState::Option).
    void bindOption(QCheckBox *box, int option);
    // Items "first".."last" as decimal texts.
    static QStringList numberItems(int first, int last);
    // Fills `box` with "first".."last", nothing selected.
    static void fillNumbers(QComboBox *box, int first, int last);
    // Shows one of the shared address lists (PageContext), nothing selected;
    // sized for five characters instead of measuring 2048 items.
    static void showSharedList(QComboBox *box, QAbstractItemModel *model);
    // A reply may carry any value: one outside the list leaves the box empty
    // rather than showing a neighbouring item.
    static void SelectOrClear(QComboBox *box, int index);

    // A reply's bytes for a fill; bytes past a short reply read as zero, as
    // the decoder pads its blocks.
    struct ReplyBytes {
        const uint8_t *bytes;
        int count;
        int operator[](int i) const { return i < count ? bytes[i] : 0; }
    };

    PageContext &ctx;
};
