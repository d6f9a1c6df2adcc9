#pragma once
// Why a socket call failed, kept as a kind and the system's error number so
// that the text the user reads is made in the interface's language.
class QString;

struct SocketError {
    enum class Kind {
        None,
        ConnectTimedOut, // nobody answered the connection within the time
        NoReply,         // the peer sent nothing within the time
        SendTimedOut,    // the peer took nothing within the time
        ClosedByPeer,
        NotConnected,
        ShortSend,       // a datagram went out in part
        System,          // the errno in `code`
    };
    Kind kind = Kind::None;
    int code = 0;
    static SocketError FromErrno(int e) { return {Kind::System, e}; }
};

// The Russian text (translated like every other text) for the user: our own
// for the common network errors, the system's text for the rest.
QString SocketErrorText(const SocketError& e);
