#pragma once
// Animated GIF through giflib: one global palette, every frame shown for the
// same delay, looping for ever. Frames are added one at a time, so a long show
// never has all its pictures in memory.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

#include <map>

struct GifFileType;

// A GIF's one palette from the lit colours and how often each is used: black
// first, then the colours most used first, 256 at the most.
QVector<QRgb> GifPaletteByUse(std::map<QRgb, long long> uses);

class AnimatedGifWriter {
public:
    AnimatedGifWriter() = default;
    ~AnimatedGifWriter();
    AnimatedGifWriter(const AnimatedGifWriter&) = delete;
    AnimatedGifWriter& operator=(const AnimatedGifWriter&) = delete;

    // palette: 1 … 256 colours; delayCs: the time each frame stays, in 1/100 s.
    bool begin(int width, int height, const QVector<QRgb>& palette, int delayCs);
    // A Format_Indexed8 image of the begun size whose indices point into the palette.
    bool addFrame(const QImage& indexed);
    // Ends the file; the bytes are then in gif().
    bool finish();

    const QByteArray& gif() const { return bytes_; }
    const QString& error() const { return error_; }

private:
    bool fail(int code);

    GifFileType* file_ = nullptr;
    QByteArray bytes_;
    QString error_;
    int width_ = 0;
    int height_ = 0;
    unsigned char control_[4] = {};
};
