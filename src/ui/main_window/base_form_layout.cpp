// The client area made larger than its design size: the room goes to the film
// strip's cells and to the preview, which grow together by one factor; the
// pages below keep their controls together and move down under the strip, and
// the right-hand column stays beside the strip. At the design size (and below
// it, where the area scrolls) every control stands where it was built.
#include "ui/main_window/base_form.h"
#include "ui/main_window/strip_area.h"
#include "ui/main_window/effects_area.h"
#include "ui/views/film_strip.h"
#include "ui/views/laser_preview.h"

#include <QEvent>
#include <QFrame>
#include <QScrollArea>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace {
// Calls back after each resize of the watched widget.
class ResizeWatch final : public QObject {
public:
    ResizeWatch(QObject* parent, std::function<void()> resized) : QObject(parent), resized_(std::move(resized)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            resized_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> resized_;
};

constexpr double MaxStripScale = 2.5; // cells of 160 pixels: more shows no more of a frame
// The window's size as built (buildShell): up to it nothing moves.
constexpr int DesignWidth = 1140;
constexpr int DesignHeight = 640;
} // namespace

void TBaseForm::followClientAreaSize()
{
    for (QWidget* w : ClientArea->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        designPlaces_.emplace_back(w, w->geometry());
    QFrame* square = effects_->previewSquare();
    designPlaces_.emplace_back(square, square->geometry());
    ClientArea->installEventFilter(new ResizeWatch(this, [this] { layOutClientArea(); }));
}

void TBaseForm::layOutClientArea()
{
    // The area at the window's design size: the window less its menus, tool
    // bars, status line and frame; never less than the area's least size.
    const QSize chrome = size() - ScrollBoxClient->size();
    const QSize design = ClientArea->minimumSize().expandedTo(QSize(DesignWidth, DesignHeight) - chrome);
    const int spareWidth = std::max(0, ClientArea->width() - design.width());
    const int spareHeight = std::max(0, ClientArea->height() - design.height());
    // Wider and taller by the same factor, as far as both the width and the height allow.
    const double scale = std::clamp(std::min(1.0 + double(spareWidth) / Cinema::Width,
                                             1.0 + double(spareHeight) / Cinema::Height),
                                    1.0, MaxStripScale);
    strip_->strip()->setScale(scale);
    const int stripWidth = strip_->strip()->width();
    const int grownWidth = stripWidth - Cinema::Width;
    const int grownHeight = strip_->strip()->height() - Cinema::Height;
    const QRect strip = [this] {
        for (const auto& [w, place] : designPlaces_)
            if (w == strip_->strip())
                return place;
        return QRect();
    }();

    for (const auto& [w, place] : designPlaces_) {
        QRect r = place;
        if (w == strip_->strip()) {
            r.setSize(strip_->strip()->size());
        } else if (w == strip_->square()) {
            r.setSize(QSize(place.width() + grownWidth, place.height() + grownHeight));
        } else if (w == strip_->bar()) {
            r.translate(0, grownHeight);
            r.setWidth(place.width() + grownWidth);
        } else if (w == effects_->previewSquare()) {
            r.setSize(place.size() + QSize(grownHeight, grownHeight));
        } else if (w == GroupBoxLaser) {
            r.translate(grownWidth, 0);
            r.setSize(place.size() + QSize(grownHeight, grownHeight));
        } else if (place.top() < strip.bottom()) { // the frame numbers over the strip
            const int cellX = place.x() - strip.x();
            r.moveLeft(strip.x() + int(std::lround(cellX * scale)));
        } else {
            r.translate(place.x() >= strip.right() ? grownWidth : 0, grownHeight);
        }
        if (w->geometry() != r)
            w->setGeometry(r);
    }
    effects_->preview()->setSide(TLaserPreview::Side + grownHeight);
}
