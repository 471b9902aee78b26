#pragma once

#include <QStringList>

class QComboBox;
class QTabWidget;
class QWidget;

// Texts that follow the interface language while the window is open.
//
// A control keeps, as dynamic properties, the source text (Portuguese, as
// written in the code) of each of its texts and the context lupdate files it
// under (the class whose QT_TR_NOOP marks it), and shows the translation.
// retranslate() shows every recorded text again in the language of the
// installed translators, so a page is not rebuilt when the language changes
// (a rebuilt page would lose what the user typed and chose).
//
// A text the control's own code has since replaced by setText() is not
// touched: retranslate() only replaces what it showed itself. Code that
// changes a recorded text (a button that reads "Conectar" or "Desconectar")
// goes through setText() here, so the new source is what follows the
// language. A source that no translation file holds shows as it is, which is
// how names (radio command names, objectNames as captions) stay untouched.
// A control has one context, the one given last.
namespace TranslatedText {

// The text of a button, check box, label or group box (its title).
void setText(QWidget *control, const char *context, const QString &source);
void setToolTip(QWidget *control, const char *context, const QString &source);
// A line edit's or a combo box's placeholder.
void setPlaceholder(QWidget *control, const char *context, const QString &source);
void setWindowTitle(QWidget *window, const char *context, const QString &source);
// Every item of `box`, by index: retranslating uses setItemText, so the
// items keep their index, their data and the current choice.
void setItems(QComboBox *box, const char *context, const QStringList &sources);
// The caption of the tab at `index` (a page's name that is a word).
void setTabText(QTabWidget *tabs, int index, const char *context, const QString &source);

// The source recorded for the control's text, or an empty string.
QString sourceText(const QWidget *control);

// Shows every recorded text of `root` and of all its descendants (their
// dialogs and other windows included) in the current language.
void retranslate(QWidget *root);

} // namespace TranslatedText
