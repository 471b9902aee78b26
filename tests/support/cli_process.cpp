/*
 * Runs vx204-cli as a child process and works out the English text a test should expect from it.
 * Both runners end in Run(), which waits in an event loop under a time limit and collects the exit
 * status and both output streams. PaneText() is separate from that: it reads the translation
 * source file into a table and looks texts up there, first whole and then by pattern.
 * InstallCliEnglish() loads the compiled translation into the test's own process instead.
 */
#include "tests/support/cli_process.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <vector>

QString CliProgram()
{
    return QStringLiteral(VX204_BINARY_DIR "/vx204-cli");
}

QStringList CliArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments)
        if (argument == QLatin1String("--lang") || argument.startsWith(QLatin1String("--lang=")))
            return arguments;
    return QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + arguments;
}

namespace {
// Returns the default result, exit code -1 and not finished, when the program cannot be started.
CliResult Run(QProcess &process, const QStringList &arguments, int timeoutMs, const QByteArray &input)
{
    CliResult result;
    process.setProgram(CliProgram());
    process.setArguments(arguments);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // QProcess does not emit finished() for a program that failed to start, so this error has to
    // end the loop as well.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted(10000))
        return result;
    if (!input.isEmpty())
        process.write(input);
    // Closes the child's standard input once the pending bytes are written. A tool that reads to
    // the end of its input would otherwise wait until the deadline.
    process.closeWriteChannel();
    deadline.start(timeoutMs);
    // A short run may already have ended inside waitForStarted(). A quit() before exec() has no
    // effect, so entering the loop then would last until the deadline.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // Still running here means the deadline passed. The result stays unfinished, but the output
    // written so far is still collected below.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    } else {
        result.finished = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The finished translations of i18n/vx204_en.ts, source -> English, of
// every context.
struct EnglishTable {
    QHash<QString, QString> exact;
    struct Pattern {
        QRegularExpression match; // the source with each %N a group
        QList<int> numbers;       // the N of each group, in order
        QString english;
        qsizetype literal = 0;    // characters that are no placeholder
    };
    std::vector<Pattern> patterns;

    EnglishTable()
    {
        QFile file(QStringLiteral(VX204_SOURCE_DIR "/i18n/vx204_en.ts"));
        if (!file.open(QIODevice::ReadOnly))
            return;
        QXmlStreamReader xml(&file);
        QString source;
        while (!xml.atEnd()) {
            // False also means a closing tag was reached, so the loop goes on until the document
            // ends.
            if (!xml.readNextStartElement())
                continue;
            if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const QString kind = xml.attributes().value(QLatin1String("type")).toString();
                const QString english = xml.readElementText();
                // A type attribute marks an entry as unfinished or no longer used, so only entries
                // without one count.
                if (kind.isEmpty() && !english.isEmpty())
                    add(source, english);
            }
        }
    }

    void add(const QString &source, const QString &english)
    {
        exact.insert(source, english);
        static const QRegularExpression placeholder(QStringLiteral("%(\\d+)"));
        QString expression = QStringLiteral("^");
        Pattern pattern;
        qsizetype from = 0;
        // Turns each placeholder into a group and escapes the text between. "Lido %1 de %2"
        // matches as "^Lido (.+?) de (.+?)$", with numbers 1 and 2 and a literal length of 5 + 4 =
        // 9.
        for (auto it = placeholder.globalMatch(source); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString literal = source.mid(from, m.capturedStart() - from);
            expression += QRegularExpression::escape(literal) + QStringLiteral("(.+?)");
            pattern.literal += literal.size();
            pattern.numbers << m.captured(1).toInt();
            from = m.capturedEnd();
        }
        if (pattern.numbers.isEmpty())
            return;
        pattern.literal += source.size() - from;
        // A source that is placeholders and punctuation only ("%1: %2")
        // would match any text.
        if (!source.contains(QRegularExpression(QStringLiteral("[^\\W\\d_]{2}"))))
            return;
        pattern.match = QRegularExpression(expression + QRegularExpression::escape(source.mid(from)) + QLatin1Char('$'),
                                           QRegularExpression::DotMatchesEverythingOption);
        pattern.english = english;
        patterns.push_back(pattern);
    }

    // Among the patterns that match, the one with the most literal text wins, as the most
    // specific. Captured parts are translated by the same method. The recursion ends because a
    // pattern holds at least two letters of its own, so each part is shorter than the text.
    QString english(const QString &text) const
    {
        if (const auto it = exact.constFind(text); it != exact.constEnd())
            return *it;
        const Pattern *best = nullptr;
        QRegularExpressionMatch bestMatch;
        for (const Pattern &p : patterns)
            if (const QRegularExpressionMatch m = p.match.match(text); m.hasMatch() && (!best || p.literal > best->literal)) {
                best = &p;
                bestMatch = m;
            }
        if (!best)
            return text;
        QString out = best->english;
        // Highest numbers first, so %1 does not eat the start of %10.
        QList<int> order = best->numbers;
        std::sort(order.begin(), order.end(), std::greater<int>());
        for (int n : order) {
            // Groups follow the order in the source, not the numbers. For "%2 ... %1" the list is
            // 2, 1, so %1 is found in group 2.
            const int group = int(best->numbers.indexOf(n)) + 1;
            out.replace(QLatin1Char('%') + QString::number(n), english(bestMatch.captured(group)));
        }
        return out;
    }
};
} // namespace

bool InstallCliEnglish()
{
    // Static because the application keeps only a pointer to the translator, which must outlive
    // this call.
    static QTranslator translator;
    return translator.load(QStringLiteral(":/i18n/vx204_en.qm")) && QCoreApplication::installTranslator(&translator);
}

QString PaneText(const QString &portuguese)
{
    static const EnglishTable table;
    return table.english(portuguese);
}

CliResult RunCli(const QStringList &arguments, int timeoutMs, const QByteArray &input)
{
    QProcess process;
    return Run(process, CliArguments(arguments), timeoutMs, input);
}

CliResult RunCliIn(const QProcessEnvironment &environment, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    return Run(process, arguments, timeoutMs, {});
}
