/*
 * Turns the events of a programming run into text in a terminal pane. It holds no state beyond the
 * pane reference, so the order of the text is simply the order of the calls. Some calls come
 * through the ProgrammingReport interface, which the programmer is given, and the others straight
 * from ProgrammingRun. Whole messages are added as lines, while verdicts and resend notices are
 * inserted into the running text.
 */
#include "session/programming_pane_text.h"

#include "core/text_sink.h"

#include <QCoreApplication>

// A line is worded in the interface's language as it is written: the pane is
// a log and keeps it as written. The English ones (section, rates) have
// always been English.

void ProgrammingPaneText::fileUnreadable(const QString &path, const QString &error)
{
    // A given error text is shown as it is; the path is used only when there is none.
    pane_.addLine(error.isEmpty() ? QStringLiteral("[%1] file not found").arg(path) : error);
}

void ProgrammingPaneText::fileRefused(const HexFault &fault)
{
    pane_.addLine(fault.message());
    // The Portuguese source text is also the lookup key, so changing it here detaches its existing
    // translations.
    pane_.addLine(QCoreApplication::translate("ProgrammingPaneText", "Arquivo com erro: nada foi enviado"));
}

void ProgrammingPaneText::longRecordRead()
{
    pane_.addLine(QCoreApplication::translate("ProgrammingPaneText", "tam 0x18"));
}

void ProgrammingPaneText::recordStarting(int section, const HexRecord &record)
{
    // Length and address are in hexadecimal, the section in decimal: section 1, length 16 and
    // address 0x1F00 give "Section 1 : [0010] words from [1F00]".
    pane_.addLine(QString::asprintf("Section %d : [%04X] words from [%04X]", section, record.length,
                                        record.address));
    pane_.insertText(QStringLiteral("["));
}

void ProgrammingPaneText::resending()
{
    pane_.insertText(QCoreApplication::translate("ProgrammingPaneText", "Time Out - Repetindo"));
}

void ProgrammingPaneText::retriesExhausted()
{
    pane_.addLine(QCoreApplication::translate("ProgrammingPaneText", "Erro de Transmissao - Time Out"));
}

void ProgrammingPaneText::endReached()
{
    pane_.addLine(QStringLiteral("EOR"));
}

void ProgrammingPaneText::ratesMeasured(const ProgramRates &rates)
{
    const double seconds = rates.seconds;
    pane_.addLine(QStringLiteral(" "));
    // asprintf does not check its arguments against the format, so the byte counts are cast to the
    // unsigned int that %u reads.
    pane_.addLine(QString::asprintf("FILE: %u bytes sent in %f seconds [%f bits/sec] ", unsigned(rates.fileBytes),
                                        seconds, rates.fileBitsPerSecond()));
    pane_.addLine(QString::asprintf("RF:   %u bytes sent in %f seconds [%f bits/sec] ", unsigned(rates.linkBytes),
                                        seconds, rates.linkBitsPerSecond()));
    // ackModeText() is empty for an unnamed mode, which would leave a bare label.
    if (rates.ackMode != AckMode::Unnamed)
        pane_.addLine(QStringLiteral("ACK: ") + ackModeText(rates.ackMode));
}

void ProgrammingPaneText::runStarting()
{
    pane_.addLine(QString());
    pane_.addLine(QString());
}

// The run calls this when a block arrives, not when a wait runs out, so a time-out inserts no
// verdict by itself.
void ProgrammingPaneText::verdictStanding(AckVerdict verdict)
{
    pane_.insertText(verdictText(verdict));
}

void ProgrammingPaneText::recordAcknowledged()
{
    // No text is needed, as verdictStanding() has already inserted the OK for this block.
    pane_.scrollToEnd();
}

void ProgrammingPaneText::noAnswer(int target)
{
    pane_.addLine(QCoreApplication::translate("ProgrammingPaneText", "Sem resposta do rádio %1").arg(target));
}

void ProgrammingPaneText::linkLost(const QString &cause)
{
    // The run reports this before it finishes, so the cause stands above the closing line from
    // runEnded().
    pane_.addLine(QCoreApplication::translate("ProgrammingPaneText", "Link perdido: %1").arg(cause));
}

void ProgrammingPaneText::runEnded(bool failed)
{
    pane_.addLine(failed ? QCoreApplication::translate("ProgrammingPaneText", "Erro na carga do firmware")
                         : QCoreApplication::translate("ProgrammingPaneText", "Firmware carregado com sucesso"));
}

QString ProgrammingPaneText::verdictText(AckVerdict verdict)
{
    // There is no default case, so a compiler can warn when a new verdict is not handled. Until it
    // is, it falls through to the general error text, as Waiting and OtherRefusal do.
    switch (verdict) {
    case AckVerdict::Acknowledged:
        return QStringLiteral("OK");
    // A wait that ran out has always been shown as another address's answer.
    case AckVerdict::OtherAddress:
    case AckVerdict::TimedOut:
        return QCoreApplication::translate("ProgrammingPaneText", "Erro: Ack de Outro Endereço Recebido");
    case AckVerdict::AddressRange:
        return QCoreApplication::translate("ProgrammingPaneText", "Erro: Faixa de Endereço FLASH");
    case AckVerdict::FlashWrite:
        return QCoreApplication::translate("ProgrammingPaneText", "Erro: Gravação na Flash");
    case AckVerdict::RomAddress:
        return QCoreApplication::translate("ProgrammingPaneText", "Erro: Endereço ROM");
    case AckVerdict::Waiting:
    case AckVerdict::OtherRefusal:
        break;
    }
    return QCoreApplication::translate("ProgrammingPaneText", "Outro Erro");
}

QString ProgrammingPaneText::ackModeText(AckMode mode)
{
    switch (mode) {
    case AckMode::Fast:
        return QCoreApplication::translate("ProgrammingPaneText", "rápido");
    case AckMode::Silence:
        // The 40 ms is fixed text, not taken from SerialLink::SilenceMs, so the two have to be
        // changed together.
        return QCoreApplication::translate("ProgrammingPaneText", "silêncio de 40 ms");
    case AckMode::Unnamed:
        break;
    }
    return {};
}
