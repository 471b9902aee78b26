/*
 * Passes text on to the terminal pane and, while a log is set, queues one entry for each sent
 * frame and each received block. Decoding brackets a block: text added in between lands in the
 * innermost open entry. The queue is written strictly from its front, so a finished entry stays
 * behind an older unfinished one. A failed write ends logging, while the pane goes on getting
 * text.
 */
#include "session/traffic_recorder.h"

#include <QCoreApplication>

TrafficRecorder::TrafficRecorder(TextSink &terminal) : terminal_(terminal)
{
}

TrafficRecorder::~TrafficRecorder() = default;

void TrafficRecorder::setLog(std::unique_ptr<SessionLog> log)
{
    writeHeld(); // what the old log was due goes to it
    decoding_.clear();
    waiting_.clear();
    log_ = std::move(log);
}

void TrafficRecorder::sent(const QString &link, std::optional<uint16_t> target, const QByteArray &bytes)
{
    if (!log_)
        return;
    waiting_.push_back({{clock_.now(), SessionLog::Direction::Sent, link, target, bytes, {}}, false});
    writeFinished();
}

void TrafficRecorder::blockArrived(const QString &link, const QByteArray &bytes)
{
    if (!log_)
        return;
    waiting_.push_back({{clock_.now(), SessionLog::Direction::Received, link, {}, bytes, {}}, true});
    // A deque keeps its elements in place as it grows at either end.
    decoding_.push_back(&waiting_.back());
}

void TrafficRecorder::blockCameFrom(uint16_t source)
{
    if (!decoding_.empty())
        decoding_.back()->record.target = source;
}

void TrafficRecorder::blockDecoded()
{
    if (decoding_.empty())
        return;
    decoding_.back()->decoding = false;
    decoding_.pop_back();
    writeFinished();
}

void TrafficRecorder::holdWrites(bool on)
{
    hold_ = on;
    if (!on)
        writeHeld();
}

void TrafficRecorder::writeFinished()
{
    if (!hold_)
        writeHeld();
}

void TrafficRecorder::writeHeld()
{
    // With block A still decoding and frame B sent after it, the queue is A, B and the loop stops
    // at A. Once blockDecoded() clears A's flag, both go out, A first.
    while (log_ && !waiting_.empty() && !waiting_.front().decoding) {
        if (!log_->write(waiting_.front().record)) {
            const QString why = log_->errorString();
            // decoding_ points into waiting_, so the two are emptied together. The reason was
            // fetched first, because it is asked of the log, which the reset destroys.
            decoding_.clear();
            waiting_.clear();
            log_.reset();
            terminal_.addLine(
                QCoreApplication::translate("TrafficRecorder", "Log da sessão interrompido: %1").arg(why));
            return;
        }
        waiting_.pop_front();
    }
}

void TrafficRecorder::insertText(const QString &text)
{
    if (!paneMuted_)
        terminal_.insertText(text);
    if (!decoding_.empty())
        decoding_.back()->record.text += text;
}

void TrafficRecorder::addLine(const QString &text)
{
    if (!paneMuted_)
        terminal_.addLine(text);
    if (decoding_.empty())
        return;
    // As the pane adds it, judged by the block's own text.
    QString &kept = decoding_.back()->record.text;
    if (kept.isEmpty() || kept.endsWith(QLatin1Char('\n')))
        kept += text + QLatin1Char('\n');
    else
        kept += QLatin1Char('\n') + text;
}

void TrafficRecorder::scrollToEnd()
{
    if (!paneMuted_)
        terminal_.scrollToEnd();
}

void TrafficRecorder::clearText()
{
    terminal_.clearText();
}
