// A datagram heard on the discovery port, and the address change built back
// from the fields it gave.

#include "link/gateway_discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<GatewayReply> reply = ParseDiscoveryReply(datagram);
    if (reply) {
        const auto request = BuildAddressChangeRequest(reply->mac, reply->ip, reply->port);
        if (request && request->size() > GatewayDiscovery::AddressChangeCapacity)
            __builtin_trap();
    }
    return 0;
}
