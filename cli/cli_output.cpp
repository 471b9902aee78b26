/*
 * Turns text and JSON into UTF-8 bytes and passes them to one helper that writes and flushes them.
 */
#include "cli/cli_output.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {
void writeNow(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}
} // namespace

void printOut(const QString &text)
{
    writeNow(stdout, text.toUtf8());
}

void printErr(const QString &text)
{
    writeNow(stderr, text.toUtf8());
}

void printJsonLine(const QJsonObject &object)
{
    // Compact JSON ends without a line break, so it is added here; the indented form already ends
    // with one.
    writeNow(stdout, QJsonDocument(object).toJson(QJsonDocument::Compact).append('\n'));
}

void printJsonDocument(const QJsonObject &object)
{
    writeNow(stdout, QJsonDocument(object).toJson(QJsonDocument::Indented));
}
