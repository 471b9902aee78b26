// Recorded texts follow the installed translator: every kind of text a
// control shows, the lists by index with their data and choice, and a text
// the control's own code replaced is left to that code.

#include "widgets/translated_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

namespace {
// English for context "Page" only: "<source> (en)".
class MarkingTranslator : public QTranslator {
public:
    // A QTranslator with no loaded catalogue counts as empty, and Qt announces no language change
    // for an empty one; this one makes its texts in code, so it has to say otherwise.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A null string means "not known here": Qt then falls back to the source text, which is
        // how the "Other" label keeps "Porta".
        if (qstrcmp(context, "Page") != 0)
            return {};
        return QString::fromUtf8(source) + QStringLiteral(" (en)");
    }
};
} // namespace

class TranslatedTextTest : public QObject {
    Q_OBJECT
    MarkingTranslator english;

    // The translator is swapped before the retranslation, so the texts are looked up again in the
    // new language; the other way round they would come out in the previous one.
    void switchTo(bool toEnglish, QWidget &root)
    {
        if (toEnglish)
            QCoreApplication::installTranslator(&english);
        else
            QCoreApplication::removeTranslator(&english);
        TranslatedText::retranslate(&root);
    }

private slots:
    // Runs after each test, even one that a failed QCOMPARE left early, so English can't leak into
    // the next. Removing a translator that isn't installed does nothing.
    void cleanup() { QCoreApplication::removeTranslator(&english); }

    void everyKindOfTextFollowsAndComesBack()
    {
        QWidget window;
        auto *button = new QPushButton(&window);
        auto *check = new QCheckBox(&window);
        auto *label = new QLabel(&window);
        auto *group = new QGroupBox(&window);
        auto *edit = new QLineEdit(&window);
        auto *box = new QComboBox(&window);
        auto *tabs = new QTabWidget(&window);
        auto *dialog = new QWidget(&window, Qt::Dialog);
        // This title bypasses TranslatedText and has to stay "CONN" in both languages.
        tabs->addTab(new QWidget, QStringLiteral("CONN"));
        tabs->addTab(new QWidget, QString());
        TranslatedText::setText(button, "Page", QStringLiteral("Conectar"));
        TranslatedText::setToolTip(button, "Page", QStringLiteral("Abre a porta"));
        TranslatedText::setText(check, "Page", QStringLiteral("Repete"));
        TranslatedText::setText(label, "Page", QStringLiteral("Idioma"));
        TranslatedText::setText(group, "Page", QStringLiteral("Produção"));
        TranslatedText::setPlaceholder(edit, "Page", QStringLiteral("nome"));
        TranslatedText::setItems(box, "Page", {QStringLiteral("RUÍDO"), QStringLiteral("ESPECTRO")});
        // The second entry carries the data and the choice because a combo box refilled from empty
        // selects entry 0 by itself, which would hide a lost choice.
        box->setItemData(1, 42);
        box->setCurrentIndex(1);
        TranslatedText::setTabText(tabs, 1, "Page", QStringLiteral("Mensagem"));
        TranslatedText::setWindowTitle(dialog, "Page", QStringLiteral("Qualidade do enlace"));
        // Another context: a text its translator does not hold shows as written.
        TranslatedText::setText(new QLabel(&window), "Other", QStringLiteral("Porta"));

        // Reads the widgets afresh at each call; the order here must match the expected list
        // below.
        const auto all = [&] {
            return QStringList{button->text(), button->toolTip(), check->text(), label->text(), group->title(),
                               edit->placeholderText(), box->itemText(0), box->itemText(1), tabs->tabText(0),
                               tabs->tabText(1), dialog->windowTitle()};
        };
        const QStringList portuguese = all();
        QCOMPARE(portuguese.first(), QStringLiteral("Conectar"));

        switchTo(true, window);
        QCOMPARE(all(), (QStringList{"Conectar (en)", "Abre a porta (en)", "Repete (en)", "Idioma (en)",
                                     "Produção (en)", "nome (en)", "RUÍDO (en)", "ESPECTRO (en)", "CONN",
                                     "Mensagem (en)", "Qualidade do enlace (en)"}));
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(box->itemData(1).toInt(), 42);
        // Children are found in the order they were made, so the last label is the unnamed one of
        // context "Other".
        QCOMPARE(window.findChildren<QLabel *>().last()->text(), QStringLiteral("Porta"));

        switchTo(false, window);
        QCOMPARE(all(), portuguese);
    }

    // Made while English is installed: shown in English at once.
    void madeInEnglish()
    {
        QCoreApplication::installTranslator(&english);
        // No retranslation follows in this test, so setText itself has to look the text up.
        QPushButton button;
        TranslatedText::setText(&button, "Page", QStringLiteral("Conectar"));
        QCOMPARE(button.text(), QStringLiteral("Conectar (en)"));
        // The source is kept apart from the shown text; "Conectar (en)" alone would give no way
        // back.
        QCOMPARE(TranslatedText::sourceText(&button), QStringLiteral("Conectar"));
    }

    // The code that replaced a text owns it; setting it through
    // TranslatedText again makes it follow the language once more.
    void replacedTextsAreLeftAlone()
    {
        QWidget window;
        auto *button = new QPushButton(&window);
        auto *box = new QComboBox(&window);
        TranslatedText::setText(button, "Page", QStringLiteral("Conectar"));
        TranslatedText::setItems(box, "Page", {QStringLiteral("RUÍDO"), QStringLiteral("ESPECTRO")});
        button->setText(QStringLiteral("ttyUSB0"));
        // Only entry 0 is replaced, so entry 1 shows that ownership is decided per item and not
        // for the whole list.
        box->setItemText(0, QStringLiteral("from the radio"));
        switchTo(true, window);
        QCOMPARE(button->text(), QStringLiteral("ttyUSB0"));
        QCOMPARE(box->itemText(0), QStringLiteral("from the radio"));
        QCOMPARE(box->itemText(1), QStringLiteral("ESPECTRO (en)"));
        TranslatedText::setText(button, "Page", QStringLiteral("Desconectar"));
        QCOMPARE(button->text(), QStringLiteral("Desconectar (en)"));
        // Switching back proves that the new text was recorded again, not just translated once
        // when it was set.
        switchTo(false, window);
        QCOMPARE(button->text(), QStringLiteral("Desconectar"));
    }
};

QTEST_MAIN(TranslatedTextTest)
#include "test_translated_text.moc"
