// The committing fields of every page take their value when the user leaves
// them, and only then: the real window, real focus changes, real pop-ups and
// a real second window taking the activation.

#include "app/main_window.h"
#include "tests/support/page_driver.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

class TestLeaveHook : public QObject {
    Q_OBJECT

    WindowFixture fixture_;
    QStringList &errors_ = fixture_.errors;
    std::unique_ptr<MainWindow> &window_ = fixture_.window;

    MainWindow &w() { return *window_; }

    // Shows `page` and puts the focus into `field`, as a click into it does.
    // Fields in groups hidden at start are shown first: a hidden field cannot
    // hold the focus, and its hook is the one every field has.
    QLineEdit *enter(const QString &page, const QString &field)
    {
        QWidget *pageWidget = Control(w(), page.toLatin1().constData());
        auto *edit = Control<QLineEdit>(w(), field.toLatin1().constData());
        for (QWidget *p = edit->parentWidget(); p && p != pageWidget; p = p->parentWidget())
            p->show();
        Control<QTabWidget>(w(), "PG")->setCurrentWidget(pageWidget);
        edit->setFocus(Qt::MouseFocusReason);
        return edit->hasFocus() ? edit : nullptr;
    }

    // The user empties the field with the keyboard.
    static void empty(QLineEdit *edit)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }

    // The user clicks into the echo pane: a real leave.
    void leave() { Control(w(), "Rx")->setFocus(Qt::MouseFocusReason); }

private slots:
    void initTestCase()
    {
        fixture_.useFreshConfig();
    }

    void init()
    {
        errors_.clear();
        fixture_.openWindow();
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    void cleanup() { window_.reset(); }

    // Every field that commits its value on leaving, page by page.
    void fields_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        const auto row = [](const char *page, const char *field) {
            QTest::newRow(field) << QString::fromLatin1(page) << QString::fromLatin1(field);
        };
        row("Comandos", "TNumBytes");
        row("Comandos", "NUMPROD");
        row("Comandos", "evn");
        row("Comandos", "zona");
        row("Rede", "ID0");
        row("Rede", "ID1");
        row("Rede", "ID2");
        row("Rede", "ID3");
        row("Rede", "TSenha");
        row("TabSheet2", "CRC");
        row("TabSheet3", "psenha");
        row("FIRMWARE", "End_mem");
        row("FIRMWARE", "xTempoC");
    }

    void contextMenuOnAnEmptiedFieldIsNoLeave_data() { fields_data(); }
    void contextMenuOnAnEmptiedFieldIsNoLeave()
    {
        QFETCH(QString, page);
        QFETCH(QString, field);
        QLineEdit *edit = enter(page, field);
        QVERIFY(edit);
        empty(edit);
        // A right-click: the field's own menu pops up over it.
        const QPoint at = edit->rect().center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
        QApplication::sendEvent(edit, &rightClick);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        QCOMPARE(errors_, QStringList());
        QApplication::activePopupWidget()->close();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(errors_, QStringList());
        QCOMPARE(edit->text(), QString());

        // Leaving it for real is what commits, and refuses the empty text.
        leave();
        QCOMPARE(errors_.size(), 1);
    }

    void refusedValueIsRefusedOnEveryLeave_data() { fields_data(); }
    void refusedValueIsRefusedOnEveryLeave()
    {
        QFETCH(QString, page);
        QFETCH(QString, field);
        QLineEdit *edit = enter(page, field);
        QVERIFY(edit);
        empty(edit);
        leave();
        QCOMPARE(errors_.size(), 1);
        // Back in and out without touching the text: still not a number,
        // and the user is told so again rather than left with a stale value.
        for (int time = 2; time <= 3; ++time) {
            QVERIFY(enter(page, field));
            leave();
            QCOMPARE(errors_.size(), time);
            QCOMPARE(errors_.last(), errors_.first());
        }
        QCOMPARE(edit->text(), QString());
    }

    void anotherWindowTakingTheFocusIsNoLeave_data() { fields_data(); }
    void anotherWindowTakingTheFocusIsNoLeave()
    {
        QFETCH(QString, page);
        QFETCH(QString, field);
        QLineEdit *edit = enter(page, field);
        QVERIFY(edit);
        empty(edit);
        // Another window comes to the front (another program, or the error
        // box of some other field) while the field is half edited.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!edit->hasFocus());
        QCOMPARE(errors_, QStringList());

        // Back in the window the field has the focus again, uncommitted.
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(errors_, QStringList());
        leave();
        QCOMPARE(errors_.size(), 1);
    }
};

QTEST_MAIN(TestLeaveHook)
#include "test_leave_hook.moc"
