#pragma once
// Datagrams written into a capture file (Ethernet, IPv4 and UDP headers
// around each, from 127.0.0.1 to 127.0.0.1) and read back by Wireshark's
// tshark, so that its own Art-Net and ACN dissectors judge the packets.
#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <vector>

inline bool WriteUdpCapture(const QString& path, uint16_t port, const std::vector<std::vector<uint8_t>>& datagrams)
{
    FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!f)
        return false;
    const auto put32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    const auto put16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    put32(0xa1b2c3d4);
    put16(2);
    put16(4);
    put32(0);
    put32(0);
    put32(65535);
    put32(1); // Ethernet
    uint32_t second = 1;
    for (const auto& d : datagrams) {
        std::vector<uint8_t> p(14 + 20 + 8, 0);
        p[12] = 0x08; // IPv4
        uint8_t* ip = &p[14];
        const size_t ipLength = 20 + 8 + d.size();
        ip[0] = 0x45;
        ip[2] = uint8_t(ipLength >> 8);
        ip[3] = uint8_t(ipLength);
        ip[8] = 64;
        ip[9] = 17; // UDP
        const uint8_t lo[4] = {127, 0, 0, 1};
        std::copy(lo, lo + 4, ip + 12);
        std::copy(lo, lo + 4, ip + 16);
        uint32_t sum = 0;
        for (int k = 0; k < 20; k += 2)
            sum += uint32_t(ip[k] << 8 | ip[k + 1]);
        while (sum >> 16)
            sum = (sum & 0xFFFF) + (sum >> 16);
        ip[10] = uint8_t(~sum >> 8);
        ip[11] = uint8_t(~sum);
        uint8_t* udp = ip + 20;
        udp[0] = uint8_t(port >> 8); // from the same port
        udp[1] = uint8_t(port);
        udp[2] = uint8_t(port >> 8);
        udp[3] = uint8_t(port);
        udp[4] = uint8_t((8 + d.size()) >> 8);
        udp[5] = uint8_t(8 + d.size());
        p.insert(p.end(), d.begin(), d.end());
        put32(second++);
        put32(0);
        put32(uint32_t(p.size()));
        put32(uint32_t(p.size()));
        std::fwrite(p.data(), 1, p.size(), f);
    }
    return std::fclose(f) == 0;
}

// tshark's fields of each packet, one line a packet; empty when tshark is missing or failed.
inline QStringList TsharkFields(const QString& capture, const QStringList& options, const QStringList& fields)
{
    const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
    if (tshark.isEmpty())
        return {};
    QStringList args = {QStringLiteral("-r"), capture, QStringLiteral("-T"), QStringLiteral("fields"),
                        QStringLiteral("-E"), QStringLiteral("separator=|")};
    args << options;
    for (const QString& f : fields)
        args << QStringLiteral("-e") << f;
    QProcess p;
    p.start(tshark, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
