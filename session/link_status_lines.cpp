/*
 * Prints a terminal line when a TCP link opens, ends or fails to open, and prints nothing for
 * other transports. It keeps no state beyond the sink it writes to.
 */
#include "session/link_status_lines.h"

#include "core/text_sink.h"
#include "link/tcp_link.h"

void LinkStatusLines::opened(const RadioLink &link)
{
    const auto *tcp = qobject_cast<const TcpLink *>(&link);
    if (!tcp)
        return;
    // One pass, so a "%" in the host text stays as it is.
    terminal_.addLine(tr("Conectado ao IP %1 PORTA %2").arg(tcp->host(), QString::number(tcp->port())));
}

void LinkStatusLines::closed(const RadioLink &link, const LinkEnd &why)
{
    if (link.transport() != RadioLink::Transport::Tcp)
        return;
    terminal_.addLine(why.cause == LinkEnd::Cause::Failed ? tr("Erro TCP/IP") : tr("TCP/IP Desconectado"));
}

void LinkStatusLines::failed(const RadioLink &link, const LinkError &error)
{
    // A TCP error of another kind prints nothing here; closed() words the end of a connection.
    if (link.transport() == RadioLink::Transport::Tcp && error.kind == LinkError::Kind::OpenFailed)
        terminal_.addLine(tr("Erro TCP/IP"));
}
