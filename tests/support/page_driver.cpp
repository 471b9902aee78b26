#include "tests/support/page_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

namespace PageDriver {

namespace {
QWidget *Find(QWidget *window, const QString &name)
{
    auto *w = window->findChild<QWidget *>(name);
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
                emit combo->activated(index);
            }
        } else if (step.startsWith(QLatin1String("leave:"))) {
            if (QWidget *w = Find(window, step.mid(6))) {
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(w, &out);
            }
        } else {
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
    return frame.size() < 2 ? -1 : uint8_t(frame[0]) | uint8_t(frame[1]) << 8;
}

QByteArray RequestOf(const QByteArray &frame)
{
    return frame.size() < 4 ? QByteArray() : frame.mid(2, frame.size() - 4);
}

} // namespace PageDriver
