/*
 * Captures UDP traffic on the loopback interface into a file and turns tshark's printed dissection
 * of that file into structs a test can compare. LoopbackCapture runs dumpcap: start() before the
 * traffic, stop() after it, and only then DecodeCapture() on the same file. DecodeCapture() runs
 * tshark to its end and hands the text to Decode(), which needs no process and also works on
 * stored text.
 */
#pragma once
// The IDN stream as Wireshark's own dissector reads it: dumpcap captures the
// loopback traffic to the test's own receiver ports, `tshark -O idn` decodes
// it, and Decode() turns its text into packets with their samples.
#include "devices/output_frame.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <unistd.h>
#include <vector>

namespace idn_tshark {

// A number still at -1 means that tshark printed no such line for the packet, which is different
// from a printed 0.
struct DecodedPacket {
    int dstPort = -1;
    int command = -1;
    int sequence = -1;
    int chunkType = -1;
    bool cclf = false;
    int wordCount = -1;
    bool close = false;
    std::vector<uint16_t> tags;
    long duration = -1;
    std::vector<DevicePoint> samples;
};

// Walks the text line by line. A frame's summary line opens a new packet, and the lines after it
// fill that packet until the next summary.
inline std::vector<DecodedPacket> Decode(const QString& text)
{
    std::vector<DecodedPacket> out;
    // Takes the hex number in brackets at the end of a line, so "Name (0x40)" gives 0x40 whatever
    // the name says.
    static const QRegularExpression hex(QStringLiteral("\\(0x([0-9a-fA-F]+)\\)\\s*$"));
    // The first two numbers are printed unsigned and are cast back to signed 16 bits below: 65535
    // becomes -1.
    static const QRegularExpression sample(QStringLiteral("Sample\\s+\\d+:\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)"));
    static const QRegularExpression tag(QStringLiteral("^\\s*(X|Y|Precision|Void): 0x([0-9a-fA-F]{4})"));
    // A colour line shows its number in decimal, and the tag word is rebuilt from it: "(638)" is
    // 0x27E, which gives 0x5000 | 0x27E = 0x527E.
    static const QRegularExpression colour(QStringLiteral("Color: \\w+ \\((\\d+)\\)"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QStringLiteral("Frame ")) && t.contains(QStringLiteral("bytes on wire"))) {
            out.emplace_back();
            continue;
        }
        // Text ahead of the first frame belongs to no packet.
        if (out.empty())
            continue;
        DecodedPacket& p = out.back();
        if (t.startsWith(QStringLiteral("User Datagram Protocol,")))
            p.dstPort = t.section(QStringLiteral("Dst Port: "), 1).section(QLatin1Char(','), 0, 0).toInt();
        // The word after the first ": ", so "Duration: 1000 us" gives 1000; text that is no number
        // gives 0.
        const auto value = [&] { return t.section(QStringLiteral(": "), 1).section(QLatin1Char(' '), 0, 0).toLong(); };
        if (t.startsWith(QStringLiteral("Command code:")))
            p.command = hex.match(t).captured(1).toInt(nullptr, 16);
        else if (t.startsWith(QStringLiteral("Sequence counter:")))
            p.sequence = int(value());
        else if (t.startsWith(QStringLiteral("Chunk Type:")))
            p.chunkType = hex.match(t).captured(1).toInt(nullptr, 16);
        else if (t.contains(QStringLiteral("(CCLF):")))
            p.cclf = t.endsWith(QStringLiteral(": 1"));
        else if (t.startsWith(QStringLiteral("Service Configuration Word Count")))
            p.wordCount = int(t.section(QStringLiteral(": "), 1).toLong());
        else if (t.contains(QStringLiteral("= Close: 1")))
            p.close = true;
        else if (t.startsWith(QStringLiteral("Duration:")))
            p.duration = value();
        else if (const auto m = sample.match(t); m.hasMatch())
            p.samples.push_back(DevicePoint{int16_t(uint16_t(m.captured(1).toUInt())),
                                            int16_t(uint16_t(m.captured(2).toUInt())), uint8_t(m.captured(3).toUInt()),
                                            uint8_t(m.captured(4).toUInt()), uint8_t(m.captured(5).toUInt())});
        else if (const auto m = tag.match(line); m.hasMatch())
            p.tags.push_back(uint16_t(m.captured(2).toUInt(nullptr, 16)));
        else if (const auto m = colour.match(t); m.hasMatch())
            p.tags.push_back(uint16_t(0x5000 | m.captured(1).toUInt()));
    }
    return out;
}

// dumpcap on the loopback interface for these UDP ports, writing to a file.
class LoopbackCapture {
public:
    // Empty when dumpcap and tshark are there and the capture may run (root).
    static QString unavailable()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dumpcap")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("tshark")).isEmpty())
            return QStringLiteral("tshark is not installed (tools/deps.sh installs it)");
        if (geteuid() != 0)
            return QStringLiteral("capturing the loopback traffic needs root, as ./test has on CI");
        return {};
    }
    // True only once dumpcap has named its output file on standard error, since packets sent
    // earlier could be missed. The output is appended to log, which must not already contain
    // "File:", or the wait ends at once.
    bool start(const std::vector<uint16_t>& ports, const QString& file, QByteArray& log)
    {
        QStringList filter;
        for (const uint16_t p : ports)
            filter << QStringLiteral("udp port %1").arg(p);
        process_.start(QStandardPaths::findExecutable(QStringLiteral("dumpcap")),
                       {QStringLiteral("-i"), QStringLiteral("lo"), QStringLiteral("-f"), filter.join(QStringLiteral(" or ")),
                        QStringLiteral("-w"), file});
        if (!process_.waitForStarted(5000))
            return false;
        // At most 100 waits of up to 100 ms, about ten seconds.
        for (int i = 0; i < 100 && !log.contains("File:"); ++i) {
            process_.waitForReadyRead(100);
            log += process_.readAllStandardError();
        }
        return log.contains("File:");
    }
    // dumpcap closes its file on the terminate signal, so the file is complete once this returns
    // true.
    bool stop()
    {
        process_.terminate();
        return process_.waitForFinished(5000);
    }

private:
    QProcess process_;
};

// tshark's reading of a capture, each of these ports decoded as IDN.
inline std::vector<DecodedPacket> DecodeCapture(const QString& file, const std::vector<uint16_t>& ports)
{
    QStringList args{QStringLiteral("-r"), file};
    // Names the dissector for each port, as tshark would not otherwise know that a test's own port
    // carries IDN.
    for (const uint16_t p : ports)
        args << QStringLiteral("-d") << QStringLiteral("udp.port==%1,idn").arg(p);
    // Details for IDN only; other protocols shrink to one line each, which is why Decode() reads
    // the port from the UDP summary.
    args << QStringLiteral("-O") << QStringLiteral("idn");
    QProcess dec;
    dec.start(QStandardPaths::findExecutable(QStringLiteral("tshark")), args);
    // A tshark that fails to start or overruns a minute gives the same empty result as a capture
    // without packets.
    if (!dec.waitForFinished(60000))
        return {};
    return Decode(QString::fromUtf8(dec.readAllStandardOutput()));
}

} // namespace idn_tshark
