#include "devices/socket_error.h"

#include <QCoreApplication>
#include <QString>

#include <cerrno>
#include <cstring>

namespace {

QString SystemText(int code)
{
    switch (code) {
    case ECONNREFUSED: return QCoreApplication::translate("SocketError", "соединение отвергнуто");
    case ETIMEDOUT: return QCoreApplication::translate("SocketError", "время ожидания истекло");
    case EHOSTUNREACH: return QCoreApplication::translate("SocketError", "узел недоступен");
    case ENETUNREACH: return QCoreApplication::translate("SocketError", "сеть недоступна");
    case ECONNRESET: return QCoreApplication::translate("SocketError", "соединение сброшено");
    case EPIPE: return QCoreApplication::translate("SocketError", "соединение разорвано");
    case ENETDOWN: return QCoreApplication::translate("SocketError", "сеть не работает");
    case EADDRNOTAVAIL: return QCoreApplication::translate("SocketError", "адрес недоступен");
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
    case SocketError::Kind::ConnectTimedOut: return QCoreApplication::translate("SocketError", "не отвечает на соединение");
    case SocketError::Kind::NoReply: return QCoreApplication::translate("SocketError", "нет ответа");
    case SocketError::Kind::SendTimedOut: return QCoreApplication::translate("SocketError", "данные не уходят");
    case SocketError::Kind::ClosedByPeer: return QCoreApplication::translate("SocketError", "соединение закрыто устройством");
    case SocketError::Kind::NotConnected: return QCoreApplication::translate("SocketError", "нет соединения");
    case SocketError::Kind::ShortSend: return QCoreApplication::translate("SocketError", "датаграмма ушла не целиком");
    case SocketError::Kind::System: return SystemText(e.code);
    }
    return QString();
}
