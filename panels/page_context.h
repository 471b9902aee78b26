#pragma once

class QAbstractItemModel;
class QWidget;
class SharedState;
class FrameSender;
class TextSink;
class SerialLink;
class GatewayDiscovery;
class ReplyDecoder;
class PendingReply;
class RadioSession;
struct CipherKeys;

// What a page may use besides its own controls. Pages never reach into
// another page's widgets: shared values go through `state`, frames through
// `sender`, printing through the two panes.
struct PageContext {
    RadioSession &session;
    SharedState &state;
    FrameSender &sender;
    TextSink &terminal; // `Tx`: replies, status lines, decoded output
    TextSink &echo;     // `Rx`: echo of sent frames
    SerialLink &serial;
    ReplyDecoder &decoder; // pages connect to the replies they show
    PendingReply &pending; // what a page's read waits for
    const CipherKeys &keys;
    // Shared, read-only item lists: "0".."2047" and "000".."7FF". Several
    // lists show the same model, so never add to or remove from them.
    QAbstractItemModel *addressModel;
    QAbstractItemModel *hexAddressModel;
    // The gateway discovery of the CONN page's gateway list (owned by the window).
    GatewayDiscovery *discovery = nullptr;
};
