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
//
// The factories' captions and items are source texts: the control shows
// their translation and follows a change of language (TranslatedText), with
// the page's class as the translation context. A call site marks a caption
// that is a word with QT_TR_NOOP, so lupdate files it under that class; a
// caption that is a name (a radio command, an option known by its name) goes
// unmarked and shows as written in every language.
//
// Making every page's controls at start was most of the window's start-up,
// so a page makes them once, on first need: as the page control first shows
// it, or as something that it shows arrives before that (a reply, a step of
// a programming run). Until then the page object exists, empty, and keeps
// what its controls would have followed: the shared state holds most of it,
// the page itself the rest, and its controls start from that.
class Page : public QWidget {
    Q_OBJECT
public:
    Page(const QString &objectName, PageContext &context, QWidget *parent = nullptr);

    void ensureBuilt();
    bool isBuilt() const { return built_; }
    // The page control shows a page through this: the controls are made
    // first, so they are shown along with their page.
    void setVisible(bool visible) override;

protected:
    // Makes the controls, their lists and start values. A page that builds
    // in its constructor leaves it empty.
    virtual void buildControls() {}
    // What an address list (PageContext::addressModel) shows after
    // setCurrentIndex(index): that item, or none when out of range.
    int addressListIndex(int index) const;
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
    // A caption, tool tip or placeholder set after the control was made, or
    // on a control the factories do not make; it follows the language too.
    void setCaption(QWidget *control, const QString &source) const;
    void setTip(QWidget *control, const QString &source) const;
    void setPlaceholder(QWidget *control, const QString &source) const;
    // The context lupdate gives the page's QT_TR_NOOP texts: its class name.
    const char *translationContext() const { return metaObject()->className(); }
    // Binds a check box two-way to a shared display option (DisplayOptions::Option).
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
    static void selectOrClear(QComboBox *box, int index);

    // A reply's bytes for a fill; bytes past a short reply read as zero, as
    // the decoder pads its blocks.
    struct ReplyBytes {
        const uint8_t *bytes;
        int count;
        int operator[](int i) const { return i < count ? bytes[i] : 0; }
    };

    PageContext &ctx;

private:
    // Made controls come last in the window's focus chain; this puts them
    // back where the page stands, so Tab walks the page's controls between
    // the tab bar and the panes, as it does when they are made at start.
    void moveControlsToPageInFocusChain(QWidget *lastBefore);

    bool built_ = false;
    bool building_ = false;
};
