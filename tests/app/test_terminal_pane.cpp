#include "app/error_box.h"
#include "app/tdual.h"
#include "app/terminal_pane.h"
#include "core/app_settings.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTextBlock>

#include <memory>

class TerminalPaneTest : public QObject {
    Q_OBJECT
    QStringList errors;

    static std::unique_ptr<TerminalPane> shownPane(int scrollbackLines)
    {
        auto pane = std::make_unique<TerminalPane>(QStringLiteral("Tx"));
        pane->setScrollbackLines(scrollbackLines);
        pane->resize(320, 240);
        pane->show();
        if (!QTest::qWaitForWindowExposed(pane.get()))
            return nullptr;
        return pane;
    }
    static QString printed(int i, bool longLines)
    {
        // Long lines wrap to several lines on screen.
        return QStringLiteral("line %1").arg(i) + (longLines && i % 2 == 0 ? QString(200, u'x') : QString());
    }
    static int textLines(const TerminalPane &pane)
    {
        const QString text = pane.toPlainText();
        return text.isEmpty() ? 0 : int(text.count(u'\n')) + (text.endsWith(u'\n') ? 0 : 1);
    }
    // The line at the top of the view and where in it the view starts.
    static QPair<QString, int> topOfView(const TerminalPane &pane)
    {
        const QTextCursor c = pane.cursorForPosition(QPoint(2, 2));
        return {c.block().text(), c.positionInBlock()};
    }

private slots:
    void initTestCase()
    {
        UseFreshConfigDir();
        ErrorBox::setRecorder([this](const QString &m) { errors << m; });
    }
    void init() { errors.clear(); }

    void scrollback_keepsTheNewestLines_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("linesPerPrint");
        QTest::addColumn<bool>("asLines"); // PaneAddLine, else PaneInsertText
        QTest::newRow("100, line by line") << 100 << 1 << true;
        QTest::newRow("100, inserted one by one") << 100 << 1 << false;
        QTest::newRow("100, inserted 7 at once") << 100 << 7 << false;
        QTest::newRow("1000, inserted 33 at once") << 1000 << 33 << false;
        QTest::newRow("5, line by line") << 5 << 1 << true;
        QTest::newRow("1, line by line") << 1 << 1 << true;
    }
    void scrollback_keepsTheNewestLines()
    {
        QFETCH(int, limit);
        QFETCH(int, linesPerPrint);
        QFETCH(bool, asLines);
        const auto pane = shownPane(limit);
        QVERIFY(pane);
        const int allowed = limit + limit / 10;
        QStringList all;
        for (int i = 0; all.size() < 5 * limit + 3; ++i) {
            QString chunk;
            for (int k = 0; k < linesPerPrint; ++k) {
                all << QStringLiteral("reply %1").arg(all.size());
                if (asLines)
                    pane->PaneAddLine(all.last());
                else
                    chunk += all.last() + QLatin1Char('\n');
            }
            if (!asLines)
                pane->PaneInsertText(chunk);
            QVERIFY2(textLines(*pane) <= allowed,
                     qPrintable(QStringLiteral("%1 lines after print %2").arg(textLines(*pane)).arg(i)));
        }
        const int kept = textLines(*pane);
        QVERIFY2(kept >= limit && kept <= allowed, qPrintable(QString::number(kept)));
        QCOMPARE(pane->toPlainText(), all.mid(all.size() - kept).join(u'\n') + QLatin1Char('\n'));
    }

    void scrollback_isASetting_data()
    {
        QTest::addColumn<QByteArray>("value"); // empty: no such key
        QTest::addColumn<int>("limit");
        QTest::newRow("unset") << QByteArray() << 100000;
        QTest::newRow("small") << QByteArray("40") << 40;
        QTest::newRow("spaces") << QByteArray(" 2000 ") << 2000;
        QTest::newRow("zero") << QByteArray("0") << 100000;
        QTest::newRow("negative") << QByteArray("-40") << 100000;
        QTest::newRow("letters") << QByteArray("many") << 100000;
        QTest::newRow("thousands separator") << QByteArray("100,000") << 100000;
        QTest::newRow("too big") << QByteArray("99999999999999999999") << 100000;
    }
    void scrollback_isASetting()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, limit);
        UseFreshConfigDir();
        if (!value.isNull()) {
            QFile ini(SettingsFile::path());
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[Terminal]\nScrollbackLines=" + value + '\n');
        }
        TDual window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (TerminalPane *pane : {&window.tx(), &window.rx()}) {
            QCOMPARE(pane->scrollbackLines(), limit);
            if (limit >= 1000)
                continue;
            for (int i = 0; i < 3 * limit; ++i)
                pane->PaneAddLine(QStringLiteral("reply %1").arg(i));
            QVERIFY(textLines(*pane) <= limit + limit / 10);
            QVERIFY(pane->toPlainText().endsWith(QStringLiteral("\nreply %1\n").arg(3 * limit - 1)));
        }
        QVERIFY(errors.isEmpty());
    }

    // The pane follows its output while it trims: a view at the end stays
    // there; a reader keeps the lines he reads in view, or, when they are
    // cut away, sees the oldest line left.
    void trim_keepsTheView_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("longLines");
        for (const bool longLines : {false, true})
            for (const char *view : {"at end", "reading kept lines", "reading cut lines"})
                QTest::addRow("%s%s", view, longLines ? ", wrapped lines" : "") << QString::fromLatin1(view)
                                                                               << longLines;
    }
    void trim_keepsTheView()
    {
        QFETCH(QString, view);
        QFETCH(bool, longLines);
        const int limit = 100;
        const auto pane = shownPane(limit);
        QVERIFY(pane);
        for (int i = 0; i < limit + limit / 10; ++i) // full up to the trim
            pane->PaneAddLine(printed(i, longLines));
        QScrollBar *bar = pane->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 50);
        const QTextBlock readFrom = pane->document()->findBlockByNumber(view.contains(QLatin1String("kept")) ? 60 : 3);
        if (view == QLatin1String("at end")) {
            bar->setValue(bar->maximum());
        } else {
            bar->setValue(readFrom.firstLineNumber());
            QCoreApplication::processEvents(); // lays out the lines in view
            // Within a wrapped line when there is one, not at its start.
            bar->setValue(readFrom.firstLineNumber() + (readFrom.lineCount() > 1 ? 1 : 0));
            if (longLines) // the lines cut count more lines on screen than in the text
                QVERIFY(pane->document()->findBlockByNumber(limit / 10).firstLineNumber() > limit / 10 + 1);
        }
        QCoreApplication::processEvents();
        const QPair<QString, int> before = topOfView(*pane);

        pane->PaneAddLine(printed(limit + limit / 10, longLines)); // one more: the oldest go
        QCOMPARE(textLines(*pane), limit);
        for (int pass = 0; pass < 2; ++pass) { // as printed, and once laid out and painted
            if (view == QLatin1String("at end")) {
                QCOMPARE(bar->value(), bar->maximum());
            } else if (view == QLatin1String("reading kept lines")) {
                QCOMPARE(topOfView(*pane), before);
            } else {
                QCOMPARE(bar->value(), 0);
                QCOMPARE(topOfView(*pane), qMakePair(printed(limit / 10 + 1, longLines), 0));
            }
            QCoreApplication::processEvents();
        }
    }
};

QTEST_MAIN(TerminalPaneTest)
#include "test_terminal_pane.moc"
