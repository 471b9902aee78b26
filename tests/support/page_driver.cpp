/*
 * Plays the user on a window: controls are found by objectName and changed through their setters,
 * with signals or focus events added where a setter alone would not act like a user. The script
 * runner cuts its text into steps and picks the action by prefix, while the free functions do one
 * step per call. A further group builds radio frames or takes echoed ones apart, so a test can
 * compare target and request.
 */
#include "tests/support/page_driver.h"

#include "tests/support/sample_replies.h"

#include "protocol/command_frame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

namespace PageDriver {

namespace {
QWidget *Find(QWidget *window, const QString &name)
{
    auto *w = window->findChild<QWidget *>(name);
    // qFail records the failure but does not leave the function, so null goes back and the callers
    // test for it.
    if (!w)
        QTest::qFail(qPrintable(QStringLiteral("no control named %1").arg(name)), __FILE__, __LINE__);
    return w;
}

void Set(QWidget *w, const QString &value)
{
    if (auto *slider = qobject_cast<QSlider *>(w))
        slider->setValue(value.toInt());
    else if (auto *check = qobject_cast<QCheckBox *>(w))
        check->setChecked(value.toInt() != 0);
    else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // In an editable list, plain text is typed in, while "#2" loses its mark and selects index
        // 2. A fixed list takes the bare number, and -1 clears its selection.
        if (combo->isEditable() && !value.startsWith(QLatin1Char('#')))
            combo->setEditText(value);
        else
            combo->setCurrentIndex(QString(value).remove(QLatin1Char('#')).toInt());
    } else if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(value);
    else
        QTest::qFail(qPrintable(QStringLiteral("cannot set %1").arg(w->objectName())), __FILE__, __LINE__);
}
} // namespace

void Run(QWidget *window, const QString &script)
{
    // The split at semicolons comes first, so a value cannot contain one.
    for (const QString &rawStep : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString step = rawStep.trimmed();
        if (step.startsWith(QLatin1String("click:"))) {
            if (auto *b = qobject_cast<QAbstractButton *>(Find(window, step.mid(6))))
                b->click();
        } else if (step.startsWith(QLatin1String("pick:"))) {
            const QString name = step.mid(5).section(QLatin1Char('='), 0, 0);
            const int index = step.section(QLatin1Char('='), 1).toInt();
            if (auto *combo = qobject_cast<QComboBox *>(Find(window, name))) {
                combo->setCurrentIndex(index);
                // setCurrentIndex does not emit activated, so the signal of a user's choice is
                // sent by hand, even when the index stays the same.
                emit combo->activated(index);
            }
        } else if (step.startsWith(QLatin1String("leave:"))) {
            if (QWidget *w = Find(window, step.mid(6))) {
                // The event goes straight to the widget, so the field reacts as if it were left,
                // whether or not it really had the focus.
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(w, &out);
            }
        } else {
            // The first equals sign splits the step, so the value may hold more of them.
            const qsizetype eq = step.indexOf(QLatin1Char('='));
            if (QWidget *w = Find(window, step.left(eq)))
                Set(w, step.mid(eq + 1));
        }
    }
}

QList<QByteArray> EchoedFrames(const QString &paneText)
{
    QList<QByteArray> frames;
    static const QRegularExpression blank(QStringLiteral("\\s+"));
    // A '>' parts the frames. Tokens of three characters are read as decimal and others as
    // hexadecimal, so "010" and "0A" both give 10.
    for (const QString &part : paneText.split(QLatin1Char('>'))) {
        QByteArray frame;
        for (const QString &token : part.split(blank, Qt::SkipEmptyParts))
            frame.append(char(token.toInt(nullptr, token.size() == 3 ? 10 : 16)));
        if (!frame.isEmpty())
            frames << frame;
    }
    return frames;
}

int TargetOf(const QByteArray &frame)
{
    // Low byte first: 2C 01 gives 0x012C = 300. With fewer than two bytes there is no address to
    // read, hence -1.
    return frame.size() < 2 ? -1 : uint8_t(frame[0]) | uint8_t(frame[1]) << 8;
}

QByteArray RequestOf(const QByteArray &frame)
{
    // Two address bytes lead and two CRC bytes close, so an 8-byte frame yields a 4-byte request.
    return frame.size() < 4 ? QByteArray() : frame.mid(2, frame.size() - 4);
}

} // namespace PageDriver

void SetControls(QWidget &window, const Controls &controls)
{
    for (const auto &[name, value] : controls) {
        QWidget *w = window.findChild<QWidget *>(name);
        // A failure here returns from this function but not from the calling test, and the
        // controls later in the list stay unset.
        QVERIFY2(w, qPrintable(name));
        if (auto *box = qobject_cast<QComboBox *>(w))
            box->setCurrentIndex(value.toInt());
        else if (auto *check = qobject_cast<QCheckBox *>(w))
            check->setChecked(value.toBool());
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setText(value.toString());
        else
            QFAIL(qPrintable(name));
    }
}

void CheckControls(QWidget &window, const Controls &expected)
{
    for (const auto &[name, value] : expected) {
        QWidget *w = window.findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        QString shown;
        // As text a bool becomes "true" or "false", the form the check box branch builds, and an
        // index becomes its decimal digits.
        QString wanted = value.toString();
        if (auto *box = qobject_cast<QComboBox *>(w))
            shown = QString::number(box->currentIndex());
        else if (auto *check = qobject_cast<QCheckBox *>(w))
            shown = check->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            shown = edit->text();
        QVERIFY2(shown == wanted, qPrintable(QStringLiteral("%1 is %2, expected %3").arg(name, shown, wanted)));
    }
}

void Click(QWidget &window, const QString &button)
{
    auto *b = window.findChild<QAbstractButton *>(button);
    QVERIFY2(b, qPrintable(button));
    b->click();
}

void Choose(QWidget &window, const char *name, int index)
{
    auto *list = Control<QComboBox>(window, name);
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void TypeAndLeave(QWidget &window, const char *name, const QString &text)
{
    auto *edit = Control<QLineEdit>(window, name);
    edit->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    edit->setText(text);
    // Giving Rx the focus is what takes it from the field. Both waits need an active window, so
    // ShowPage has to come first.
    Control(window, "Rx")->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(!edit->hasFocus());
}

bool ShowPage(QWidget &window, const char *page)
{
    auto *pg = Control<QTabWidget>(window, "PG");
    pg->setCurrentWidget(Control(window, page));
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

bool OpenSerialPort(QWidget &window, const QString &port)
{
    auto *porta = Control<QComboBox>(window, "Porta");
    porta->setEditText(port);
    // setEditText does not emit editingFinished, so it is emitted here, before the click.
    emit porta->lineEdit()->editingFinished();
    auto *terminal = Control<QPushButton>(window, "Terminal");
    terminal->click();
    return terminal->text() == QStringLiteral("Desconectar");
}

QByteArray FrameTo(int target, const QByteArray &request)
{
    return WithCrc(FrameHead(target, request));
}

QByteArray FrameHead(int target, const QByteArray &request)
{
    QByteArray head;
    // Target 300 is 0x012C and goes out as 2C 01.
    head += char(target & 0xFF);
    head += char((target >> 8) & 0xFF);
    return head + request;
}
