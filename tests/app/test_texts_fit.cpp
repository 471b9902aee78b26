// Every page and every dialog of the window, in either interface language:
//  - every caption fits its control (English runs longer than Portuguese,
//    and a clipped "Disconn" reads worse than no translation at all);
//  - a switch to English leaves no Portuguese behind, and the switch back
//    gives every text as it was, word for word.
// A row is one part of the window: a page (or a page inside a page, as
// CONN's gateway panel) or a dialog, so a failure names where to look.
//
// With VX204_SCREENSHOT_DIR set, the fit test also saves the CONN, TEST and
// CONFIG pages as <dir>/<page>-<pt|en>.png, for a person to look at.

#include "app/main_window.h"
#include "core/config_document.h"
#include "panels/config_diff_dialog.h"
#include "panels/page.h"
#include "tests/support/page_driver.h"
#include "tests/support/window_fixture.h"
#include "widgets/language_switch.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

// The parts of the window, by the objectName of their page or dialog, with
// the name a user knows them by. everyPartHasARow() keeps this list whole.
struct Part {
    const char *row;
    const char *objectName;
};
const Part kParts[] = {
    // The window's own controls: the page control's tabs, the panes.
    {"window", "Dual"},
    {"CONN", "Serial"},
    {"CONN gateways", "GatewayPanel"},
    {"CONFIG", "Rede"},
    {"CAL", "Debug"},
    {"TEST", "Comandos"},
    {"LOADER", "TabSheet2"},
    {"FW", "FIRMWARE"},
    {"DTMF", "DTMF"},
    {"LORA", "FSK_ck"},
    {"PARADOX", "TabSheet3"},
    {"GPIO", "TabSheet4"},
    {"TRANSP", "TabSheet1"},
    {"Mensagem", "TS_LoRaTESTE"},
    {"link quality", "LinkQuality"},
    {"production station", "ProductionStation"},
    {"configuration diff", "ConfigDiff"},
};

// Pages of `PG` that are saved as pictures when VX204_SCREENSHOT_DIR is set.
const QSet<QString> kPictured{QStringLiteral("CONN"), QStringLiteral("TEST"), QStringLiteral("CONFIG")};

bool isPart(const QWidget *w)
{
    return qobject_cast<const Page *>(w) || qobject_cast<const QDialog *>(w) || qobject_cast<const QMainWindow *>(w);
}

// The part a control belongs to: its nearest enclosing page or dialog.
QWidget *partOf(QWidget *control)
{
    for (QWidget *w = control; w; w = w->parentWidget())
        if (isPart(w))
            return w;
    return nullptr;
}

// The controls of `part` itself: the pages and dialogs inside it are parts
// of their own.
QList<QWidget *> controlsOf(QWidget *part)
{
    QList<QWidget *> controls;
    for (QWidget *w : part->findChildren<QWidget *>())
        if (!isPart(w) && partOf(w) == part)
            controls << w;
    return controls;
}

QWidget *findPart(QWidget &window, const QString &objectName)
{
    if (window.objectName() == objectName)
        return &window;
    for (QWidget *w : window.findChildren<QWidget *>(objectName))
        if (isPart(w))
            return w;
    return nullptr;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void switchLanguage(InterfaceLanguage language)
{
    QVERIFY(LanguageSwitch::switchTo(language));
    // The application posts the change to each window; the event loop
    // delivers it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    settle();
}

// The window as a user who has been everywhere sees it: every page made and
// its tab shown (the service pages too), and every dialog of the window open.
void openEverything(MainWindow &window)
{
    auto *pg = Control<QTabWidget>(window, "PG");
    for (int i = 0; i < pg->count(); ++i)
        pg->setTabVisible(i, true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Click(window, QStringLiteral("bEnlace"));
    Click(window, QStringLiteral("bEstacao"));
    // The comparison dialog shows what a radio answered beside a file; a
    // made-up comparison gives it a row of every kind: equal, different,
    // missing from the reply, carried by no reply.
    using Comparison = ConfigDocument::Comparison;
    const QList<ConfigDocument::Field> &fields = ConfigDocument::fields();
    const QList<Comparison> rows{{fields.at(0), QStringLiteral("1"), QStringLiteral("1"), Comparison::Equal},
                                 {fields.at(1), QStringLiteral("1"), QStringLiteral("2"), Comparison::Different},
                                 {fields.at(2), QStringLiteral("1"), QString(), Comparison::Different},
                                 {fields.at(3), QStringLiteral("1"), QString(), Comparison::NotReported}};
    // The file's name in its title is in no language; the radio's address is
    // worded by the dialog.
    auto *diff = new ConfigDiffDialog(rows, QStringLiteral("radio.json"), 1, Control(window, "Rede"));
    diff->show();
    settle();
}

// Brings `part` before the user: its page's tab is the current one (and the
// tab of the page around it), or its dialog is raised.
void showPart(QWidget *part)
{
    for (QWidget *w = part; w; w = w->parentWidget()) {
        QWidget *stack = w->parentWidget();
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(w);
    }
    if (part->isWindow())
        part->raise();
    settle();
}

// ---------------------------------------------------------------------------
// Fitting

// What a control's text needs across, and what it has.
struct Fit {
    int needed = 0;
    int has = 0;
    QString what; // "wide" or "high"
};

// The width a button's label needs: its text (and icon) plus the style's
// margins. QPushButton's own size hint widens every captioned button to a
// house minimum, which says nothing about its text, so the style is asked
// about a label far wider than that minimum and the label is taken off again.
int pushButtonNeeds(QPushButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    opt.features = QStyleOptionButton::None;
    if (b->isFlat())
        opt.features |= QStyleOptionButton::Flat;
    if (b->menu())
        opt.features |= QStyleOptionButton::HasMenu;
    if (b->autoDefault())
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (b->isDefault())
        opt.features |= QStyleOptionButton::DefaultButton;
    QSize label = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    if (!b->icon().isNull())
        label.rwidth() += b->iconSize().width() + 4;
    const int far = 1000;
    label.rwidth() += far;
    int needs = b->style()->sizeFromContents(QStyle::CT_PushButton, &opt, label, b).width() - far;
    if (b->menu())
        needs += b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
    return needs;
}

// A group box's title: the text and a space after it, the check box when it
// has one, and the style's frame around.
int groupTitleNeeds(QGroupBox *g)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QFontMetrics fm = g->fontMetrics();
    int width = fm.horizontalAdvance(g->title() + QLatin1Char(' '));
    if (g->isCheckable()) {
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        width += g->style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, g)
                 + g->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, g);
    }
    return g->style()->sizeFromContents(QStyle::CT_GroupBox, &opt, QSize(width, fm.height()), g).width();
}

// The width of the control a user actually sees: a control reaching past
// the edge of its page or group is cut there, whatever its own width says.
// A scroll area's content is not cut: it scrolls.
int visibleWidth(QWidget *control)
{
    QWidget *top = control->window();
    QRect seen(control->mapTo(top, QPoint(0, 0)), control->size());
    for (QWidget *a = control->parentWidget(); a && !a->isWindow(); a = a->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(a->parentWidget()); area && area->viewport() == a)
            break;
        seen &= QRect(a->mapTo(top, QPoint(0, 0)), a->size());
    }
    return std::max(0, seen.width());
}

// What the control's text needs and has, or nothing when it has no text of
// its own to fit (a picture, an empty label, a control that is not a
// caption).
QList<Fit> fitsOf(QWidget *w)
{
    const int has = visibleWidth(w);
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        if (b->text().isEmpty())
            return {};
        return {{pushButtonNeeds(b), has, QStringLiteral("wide")}};
    }
    // Check boxes, radio buttons and tool buttons: their size hint is the
    // text, the indicator and the style's spacing, nothing more.
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (b->text().isEmpty())
            return {};
        return {{b->sizeHint().width(), has, QStringLiteral("wide")}};
    }
    if (auto *l = qobject_cast<QLabel *>(w)) {
        if (l->text().isEmpty() || l->text().trimmed().isEmpty())
            return {};
        // A wrapping label needs its longest word across and, at its width,
        // the height of all its lines.
        if (l->wordWrap())
            return {{l->minimumSizeHint().width(), has, QStringLiteral("wide")},
                    {l->heightForWidth(l->width()), l->height(), QStringLiteral("high")}};
        // One line or several (rich text measured as laid out): the size
        // hint is the text plus the label's margins, indent and frame.
        const QSize hint = l->sizeHint();
        return {{hint.width(), has, QStringLiteral("wide")}, {hint.height(), l->height(), QStringLiteral("high")}};
    }
    if (auto *g = qobject_cast<QGroupBox *>(w)) {
        if (g->title().isEmpty())
            return {};
        return {{groupTitleNeeds(g), has, QStringLiteral("wide")}};
    }
    return {};
}

QString captionOf(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    return {};
}

// A control by its name, or, unnamed, by its class inside its nearest named
// container, so the lead can find it in the page's source.
QString nameOf(QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    QString where;
    for (QWidget *a = w->parentWidget(); a; a = a->parentWidget())
        if (!a->objectName().isEmpty() && !a->objectName().startsWith(QLatin1String("qt_"))) {
            where = a->objectName();
            break;
        }
    return QStringLiteral("(unnamed %1 in %2)").arg(QString::fromLatin1(w->metaObject()->className()), where);
}

// Why the control is no wider: what it is held to, as a hint where to fix.
QString constraintOf(QWidget *w, const Fit &fit)
{
    QStringList why;
    if (fit.what == QLatin1String("wide")) {
        if (visibleWidth(w) < w->width())
            why << QStringLiteral("cut by its container at %1 px of %2").arg(visibleWidth(w)).arg(w->width());
        if (w->minimumWidth() == w->maximumWidth())
            why << QStringLiteral("fixed width %1").arg(w->maximumWidth());
        else if (w->maximumWidth() < QWIDGETSIZE_MAX)
            why << QStringLiteral("maximum width %1").arg(w->maximumWidth());
        const QSizePolicy::Policy policy = w->sizePolicy().horizontalPolicy();
        if (policy == QSizePolicy::Fixed || policy == QSizePolicy::Maximum)
            why << QStringLiteral("horizontal size policy %1").arg(policy == QSizePolicy::Fixed ? "Fixed" : "Maximum");
    } else if (w->minimumHeight() == w->maximumHeight()) {
        why << QStringLiteral("fixed height %1").arg(w->maximumHeight());
    }
    if (!w->parentWidget()->layout())
        why << QStringLiteral("placed by hand, no layout");
    return why.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(why.join(QStringLiteral("; ")));
}

// One line per clipped control of `part` as it is on screen now.
QStringList clippedControls(QWidget *part)
{
    QStringList clipped;
    for (QWidget *w : controlsOf(part)) {
        if (!w->isVisible())
            continue;
        for (const Fit &fit : fitsOf(w))
            if (fit.needed > fit.has)
                clipped << QStringLiteral("%1 %2 \"%3\": needs %4 px %5, has %6%7")
                               .arg(nameOf(w), QString::fromLatin1(w->metaObject()->className()), captionOf(w))
                               .arg(fit.needed)
                               .arg(fit.what)
                               .arg(fit.has)
                               .arg(constraintOf(w, fit));
    }
    return clipped;
}

// Every tab of every tab control inside the part (the link-quality window's
// tabs) in turn, the controls measured on each.
QStringList clippedOnEveryTab(QWidget *part)
{
    QStringList clipped = clippedControls(part);
    for (QTabWidget *tabs : part->findChildren<QTabWidget *>()) {
        if (partOf(tabs) != part)
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            settle();
            clipped += clippedControls(part);
        }
        tabs->setCurrentIndex(shown);
    }
    clipped.removeDuplicates();
    return clipped;
}

// ---------------------------------------------------------------------------
// Texts left in Portuguese

// Every text of the part's controls that a user reads, shown or not yet
// (a hidden control shows its text when a key sequence or a state reveals
// it): captions, tool tips, placeholders, list items, tab and header texts,
// window titles, read-only fields. One line each, named by control.
QStringList textsOf(QWidget *part)
{
    QStringList texts;
    auto add = [&texts](QWidget *w, const QString &what, const QString &text) {
        if (!text.trimmed().isEmpty())
            texts << nameOf(w) + QLatin1Char(' ') + what + QStringLiteral(": ") + text;
    };
    QList<QWidget *> controls = controlsOf(part);
    controls.prepend(part);
    for (QWidget *w : controls) {
        add(w, QStringLiteral("caption"), captionOf(w));
        add(w, QStringLiteral("tip"), w->toolTip());
        if (w->isWindow())
            add(w, QStringLiteral("title"), w->windowTitle());
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            add(w, QStringLiteral("placeholder"), e->placeholderText());
            if (e->isReadOnly())
                add(w, QStringLiteral("text"), e->text());
        }
        if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
            add(w, QStringLiteral("special"), s->specialValueText());
        if (auto *c = qobject_cast<QComboBox *>(w)) {
            add(w, QStringLiteral("placeholder"), c->placeholderText());
            // The shared address lists hold 2048 numbers that no language
            // changes.
            for (int i = 0; i < c->count() && i < 100; ++i)
                add(w, QStringLiteral("[%1]").arg(i), c->itemText(i));
        }
        if (auto *t = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < t->count(); ++i) {
                add(w, QStringLiteral("tab %1").arg(i), t->tabText(i));
                add(w, QStringLiteral("tab %1 tip").arg(i), t->tabToolTip(i));
            }
        if (auto *t = qobject_cast<QTableWidget *>(w)) {
            for (int c = 0; c < t->columnCount(); ++c)
                if (QTableWidgetItem *item = t->horizontalHeaderItem(c))
                    add(w, QStringLiteral("column %1").arg(c), item->text());
            for (int r = 0; r < t->rowCount() && r < 100; ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    if (QTableWidgetItem *item = t->item(r, c))
                        add(w, QStringLiteral("cell %1,%2").arg(r).arg(c), item->text());
        }
        if (auto *t = qobject_cast<QTreeWidget *>(w))
            for (int c = 0; c < t->columnCount(); ++c)
                add(w, QStringLiteral("column %1").arg(c), t->headerItem()->text(c));
        if (auto *l = qobject_cast<QListWidget *>(w))
            for (int i = 0; i < l->count() && i < 100; ++i)
                add(w, QStringLiteral("[%1]").arg(i), l->item(i)->text());
    }
    return texts;
}

// Words of the interface's Portuguese that are no English words, so an
// English text holding one is a text the switch missed. Accented letters
// catch most of the rest.
const QRegularExpression &portugueseWords()
{
    static const QRegularExpression words(
        QStringLiteral(
            "\\b("
            // small words
            "n[aã]o|sem|com|para|por|pelo|pela|de|da|das|dos|em|um|uma|ao|ou|at[eé]|j[aá]|foi|ser|todos|todas|"
            "nenhum|nenhuma|nada|sua|seu|antes|depois|duas|sim|"
            // nouns of the tool
            "arquivo|arquivos|canal|canais|resposta|volta|ida|teste|ru[ií]do|rota|configura[cç][aã]o|"
            "receita|pino|senha|pasta|malha|enlace|comando|comandos|campo|campos|porta|p[aá]gina|programa|n[ií]vel|"
            "mensagem|mapa|esta[cç][aã]o|destino|origem|velocidade|texto|tempo|rel[eé]|registro|produ[cç][aã]o|modo|"
            "mestre|margem|janela|exemplo|desvio|conex[aã]o|chaves|caractere|barramento|sinal|cabecalho|evento|"
            "alarme|espectro|temperatura|gerador|idioma|qualidade|gr[aá]fico|endere[cç]o|endere[cç]os|erro|falha|"
            "pot[eê]ncia|frequ[eê]ncia|leitura|escrita|tabela|hora|zona|varredura|sincronismo|histograma|"
            "compara[cç][aã]o|"
            // verbs and adjectives of the tool
            "ler|l[eê]|gravar|grava|salvar|salva|abrir|abre|enviar|envia|enviado|enviada|conectar|desconectar|"
            "conecte|parar|pare|iniciar|varrer|varre|exportar|comparar|limpa|limpar|repete|mostra|mostrar|gera|"
            "liga|desliga|ligado|desligado|perde|pulsa|apaga|apagar|atualiza|atualizar|carrega|carregar|cancela|"
            "consulta|ouve|ouvido|muda|pede|lida|medido|fixa|aberta|ausente|aprovado|aprovados|aprovadas|"
            "reprovado|reprovados|interrompido|desconhecida|desconhecido|criptografado|consultado|poss[ií]vel|"
            "iguais|diferente|diferentes|fechar|informado|sequencial|habilita|desabilita|ativo|ativa"
            ")\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return words;
}

// The Portuguese in `text`: an accented letter or a word of the list, or a
// decimal comma before a unit ("1,5s"); empty when there is none.
QString portugueseIn(const QString &text)
{
    static const QRegularExpression accents(QStringLiteral("[ãõçáéíóúâêôàÃÕÇÁÉÍÓÚÂÊÔÀ]"));
    static const QRegularExpression decimalComma(QStringLiteral("\\d,\\d+\\s?(s|ms|dB|dBm|MHz|kHz|V)\\b"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString plain = text;
    plain.remove(tags);
    for (const QRegularExpression *re : {&portugueseWords(), &accents, &decimalComma})
        if (const QRegularExpressionMatch m = re->match(plain); m.hasMatch())
            return m.captured(0);
    return {};
}

// Texts that read as Portuguese and are right in English too. Each is a
// control's text as dumped (name, kind and text), left as it is on purpose.
const QSet<QString> &allowedInEnglish()
{
    static const QSet<QString> allowed{
        // The language list names each language in its own words, so a user
        // lost in the other language finds his.
        QStringLiteral("Idioma [0]: Português"),
    };
    return allowed;
}

} // namespace

class TextsFitTest : public QObject {
    Q_OBJECT
    WindowFixture fixture;

    QWidget *openPart(const QString &objectName)
    {
        MainWindow &w = fixture.openWindow();
        openEverything(w);
        QWidget *part = findPart(w, objectName);
        if (part)
            showPart(part);
        return part;
    }

    static void addPartRows()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("page");
        for (const Part &p : kParts)
            QTest::newRow(p.row) << QString::fromLatin1(p.objectName) << QString::fromLatin1(p.row);
    }

private slots:
    void initTestCase() { fixture.useFreshConfig(); }
    void cleanup()
    {
        LanguageSwitch::switchTo(InterfaceLanguage::Portuguese);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        fixture.closeWindow();
    }

    // A new page or dialog gets its row in both tests below.
    void everyPartHasARow()
    {
        MainWindow &w = fixture.openWindow();
        openEverything(w);
        QStringList found{w.objectName()}, listed;
        for (QWidget *c : w.findChildren<QWidget *>())
            if (isPart(c))
                found << c->objectName();
        for (const Part &p : kParts)
            listed << QString::fromLatin1(p.objectName);
        found.sort();
        listed.sort();
        QCOMPARE(found, listed);
        QVERIFY(fixture.errors.isEmpty());
    }

    void clippingIsSeen_data()
    {
        QTest::addColumn<QByteArray>("page"); // names repeat from page to page
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<int>("width"); // 0: as laid out
        QTest::addColumn<int>("shiftRight");
        QTest::addColumn<QString>("expected");
        QTest::newRow("button") << QByteArray("Comandos") << QByteArray("bEnlace") << 20 << 0 << "bEnlace QPushButton \"ENLACE…\": needs";
        QTest::newRow("check box") << QByteArray("Comandos") << QByteArray("RepeteResposta") << 30 << 0 << "RepeteResposta QCheckBox";
        QTest::newRow("label") << QByteArray("Comandos") << QByteArray("Label41") << 5 << 0 << "Label41 QLabel \"VOLTA\"";
        QTest::newRow("group title") << QByteArray("Comandos") << QByteArray("GroupBox4") << 20 << 0 << "GroupBox4 QGroupBox \"Produção\"";
        QTest::newRow("past the page's edge") << QByteArray("Serial") << QByteArray("Terminal") << 0 << 400 << "cut by its container";
    }
    // The measure itself: a control made too narrow, or pushed past the
    // edge of what holds it, is reported by name with what it needs.
    void clippingIsSeen()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, control);
        QFETCH(int, width);
        QFETCH(int, shiftRight);
        QFETCH(QString, expected);
        MainWindow &w = fixture.openWindow();
        openEverything(w);
        QWidget *c = Control(*findPart(w, QString::fromLatin1(page)), control.constData());
        QWidget *part = partOf(c);
        showPart(part);
        QVERIFY(clippedOnEveryTab(part).isEmpty());
        // Out of its layout's hands, so the layout does not undo it.
        if (QLayout *layout = c->parentWidget()->layout())
            layout->removeWidget(c);
        // Some of TEST's controls wait for a service sequence to show.
        c->show();
        if (width)
            c->setFixedWidth(width);
        c->move(c->x() + shiftRight, c->y());
        settle();
        const QStringList clipped = clippedControls(part);
        // A narrowed group cuts its own controls too; the group is among them.
        const QString report = clipped.join(QLatin1Char('\n'));
        QVERIFY2(report.contains(expected), qPrintable(report));
    }

    void textsFit_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("english");
        for (bool english : {false, true})
            for (const Part &p : kParts)
                QTest::addRow("%s %s", english ? "en" : "pt", p.row)
                    << QString::fromLatin1(p.objectName) << QString::fromLatin1(p.row) << english;
    }
    // At the window's size as it opens, in the language as switched to
    // while the window is open, each caption fits the control that shows
    // it. The failure lists every clipped control of the part at once.
    void textsFit()
    {
        QFETCH(QString, part);
        QFETCH(QString, page);
        QFETCH(bool, english);
        QWidget *shown = openPart(part);
        QVERIFY2(shown, qPrintable(part));
        if (english) {
            switchLanguage(InterfaceLanguage::English);
            showPart(shown);
        }
        const QStringList clipped = clippedOnEveryTab(shown);

        const QString pictures = qEnvironmentVariable("VX204_SCREENSHOT_DIR");
        if (!pictures.isEmpty() && kPictured.contains(page)) {
            QDir().mkpath(pictures);
            const QString file =
                QDir(pictures).filePath(QStringLiteral("%1-%2.png").arg(page, english ? "en" : "pt"));
            QVERIFY2(shown->grab().save(file), qPrintable(file));
        }

        // One line each as well: QtTest cuts a long failure message short.
        for (const QString &line : clipped)
            qInfo().noquote() << "clipped:" << page << (english ? "en" : "pt") << line;
        QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("%1 (%2), %3: %4 clipped:\n  %5")
                                                   .arg(page, part, english ? "English" : "Portuguese")
                                                   .arg(clipped.size())
                                                   .arg(clipped.join(QStringLiteral("\n  ")))));
        QVERIFY(fixture.errors.isEmpty());
    }

    void switchLeavesNoPortuguese_data() { addPartRows(); }
    // Every text of the part in English after the switch, and word for word
    // the Portuguese it was after the switch back.
    void switchLeavesNoPortuguese()
    {
        QFETCH(QString, part);
        QFETCH(QString, page);
        QWidget *shown = openPart(part);
        QVERIFY2(shown, qPrintable(part));
        const QStringList portuguese = textsOf(shown);
        QVERIFY(!portuguese.isEmpty());

        switchLanguage(InterfaceLanguage::English);
        QStringList left;
        for (const QString &text : textsOf(shown))
            // The control's name before ": " is no text of the interface.
            if (const QString word = portugueseIn(text.mid(text.indexOf(QStringLiteral(": ")) + 2));
                !word.isEmpty() && !allowedInEnglish().contains(text))
                left << QStringLiteral("%1   (\"%2\")").arg(text, word);
        for (const QString &line : left)
            qInfo().noquote() << "Portuguese left:" << page << line;
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("%1 (%2): %3 texts still Portuguese in English:\n  %4")
                                                .arg(page, part)
                                                .arg(left.size())
                                                .arg(left.join(QStringLiteral("\n  ")))));

        switchLanguage(InterfaceLanguage::Portuguese);
        QCOMPARE(textsOf(shown), portuguese);
        QVERIFY(fixture.errors.isEmpty());
    }
};

QTEST_MAIN(TextsFitTest)
#include "test_texts_fit.moc"
