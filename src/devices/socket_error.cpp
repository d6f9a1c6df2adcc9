#include "devices/socket_error.h"

#include <QCoreApplication>
#include <QString>

#include <cerrno>
#include <cstring>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("SocketError", text);
}

QString SystemText(int code)
{
    switch (code) {
    case ECONNREFUSED: return Tr("соединение отвергнуто");
    case ETIMEDOUT: return Tr("время ожидания истекло");
    case EHOSTUNREACH: return Tr("узел недоступен");
    case ENETUNREACH: return Tr("сеть недоступна");
    case ECONNRESET: return Tr("соединение сброшено");
    case EPIPE: return Tr("соединение разорвано");
    case ENETDOWN: return Tr("сеть не работает");
    case EADDRNOTAVAIL: return Tr("адрес недоступен");
    default: break;
    }
    char buffer[256];
    // The GNU strerror_r returns the text, in the system's language where it has one.
    return QString::fromLocal8Bit(strerror_r(code, buffer, sizeof buffer));
}

} // namespace

QString SocketErrorText(const SocketError& e)
{
    switch (e.kind) {
    case SocketError::Kind::None: return QString();
    case SocketError::Kind::ConnectTimedOut: return Tr("не отвечает на соединение");
    case SocketError::Kind::NoReply: return Tr("нет ответа");
    case SocketError::Kind::SendTimedOut: return Tr("данные не уходят");
    case SocketError::Kind::ClosedByPeer: return Tr("соединение закрыто устройством");
    case SocketError::Kind::NotConnected: return Tr("нет соединения");
    case SocketError::Kind::ShortSend: return Tr("датаграмма ушла не целиком");
    case SocketError::Kind::System: return SystemText(e.code);
    }
    return QString();
}
