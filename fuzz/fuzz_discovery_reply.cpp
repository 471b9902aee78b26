// A datagram heard on the discovery port, and the address change built back
// from the fields it gave.

#include "link/gateway_discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<GatewayReply> reply = ParseDiscoveryReply(datagram);
    if (reply) {
        // What is listed is fit for a grid cell and a terminal line.
        for (const QString *field : {&reply->mac, &reply->ip, &reply->port}) {
            if (field->isEmpty() || field->size() > MaxIpLength)
                __builtin_trap();
            for (const QChar c : *field)
                if (c.unicode() < 0x21 || c.unicode() > 0x7E)
                    __builtin_trap();
        }
        const uint port = reply->port.toUInt();
        if (reply->mac.size() > MaxMacLength || port < 1 || port > 65535)
            __builtin_trap();
        const auto request = BuildAddressChangeRequest(reply->mac, reply->ip, reply->port);
        if (request && request->size() > GatewayDiscovery::AddressChangeCapacity)
            __builtin_trap();
    }
    return 0;
}
