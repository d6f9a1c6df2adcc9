// The texts of socket errors: Russian of our own for the common network
// errors and for what the sockets themselves find, the system's text for the
// rest, English with the English interface.
#include "core/language.h"
#include "devices/socket_error.h"

#include <QString>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using Kind = SocketError::Kind;

TEST(SocketErrorText, OurRussianForTheCommonErrorsTheSystemsForTheRest)
{
    struct Case {
        SocketError error;
        const char* russian;
        const char* english;
    };
    const Case cases[] = {
        {SocketError::FromErrno(ECONNREFUSED), "соединение отвергнуто", "connection refused"},
        {SocketError::FromErrno(ETIMEDOUT), "время ожидания истекло", "timed out"},
        {SocketError::FromErrno(EHOSTUNREACH), "узел недоступен", "host unreachable"},
        {SocketError::FromErrno(ENETUNREACH), "сеть недоступна", "network unreachable"},
        {SocketError::FromErrno(ECONNRESET), "соединение сброшено", "connection reset"},
        {{Kind::NoReply, 0}, "нет ответа", "no reply"},
        {{Kind::ClosedByPeer, 0}, "соединение закрыто устройством", "closed by the device"},
        {{Kind::ConnectTimedOut, 0}, "не отвечает на соединение", "no answer to the connection"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SocketErrorText(c.error), QString::fromUtf8(c.russian));
    // What we have no text for: the system's own.
    EXPECT_EQ(SocketErrorText(SocketError::FromErrno(EPROTO)), QString::fromLocal8Bit(std::strerror(EPROTO)));
    EXPECT_TRUE(SocketErrorText({}).isEmpty());

    InstallLanguage(QStringLiteral("en"));
    for (const Case& c : cases)
        EXPECT_EQ(SocketErrorText(c.error), QString::fromUtf8(c.english));
    RemoveLanguage();
}

} // namespace
