#pragma once
// The frame a figure clip shows: the animated figure of its set-up (.fls)
// at a step of the animation, drawn as the figure page draws it. The set-up's
// bars go into the figure slots, its channels move them one tick per step from
// the clip's start, and the figure of its kind is made from them. The live
// figure state, the working frame and the current frame are left as they were.
//
// A set-up is read once and kept by its path; the animation goes on from the
// last step drawn when the next is later, so a clip played through costs one
// tick a step.
#include "core/store.h"
#include "figures/dinamic_figura.h"

#include <QString>

#include <optional>
#include <vector>

class FigureClipFrames {
public:
    // The longest animation followed: steps past this show its last one.
    static constexpr long long MaxSteps = 1000000; // a tick costs nanoseconds: a few milliseconds at most

    // Draws the set-up of `path` at `step` into a frame's room (KadrSlotCount
    // slots and KadrAttrCount attributes, the point count at LengSlot); false,
    // with nothing written, for a file that is no set-up or a set-up of no figure.
    bool draw(const QString& path, long long step, int32_t* slots, PointAttr* attrs);
    // Reads set-ups again (their files may have changed).
    void forget();

private:
    struct Animation {
        long long step = -1;
        int32_t slots[DinamicChannelCount] = {};
        int32_t countdown[DinamicChannelCount] = {};
        uint8_t rising[DinamicChannelCount] = {};
    };
    bool load(const QString& path);

    QString path_;
    std::optional<EffectSetup> setup_; // of path_; none when it is no set-up
    Animation animation_;
    // The frame drawn last and its step: the same step again is a copy.
    long long drawnStep_ = -1;
    std::vector<int32_t> drawnSlots_;
    std::vector<PointAttr> drawnAttrs_;
};

// The working frame (MadeBuffer, as a frame of the tape is put there) from a
// figure clip at that moment; false when `frame` is no figure clip's or its
// set-up draws nothing (the working frame is then as it was).
struct Timeline;
struct TimelineFrame;
bool FigureClipToMade(FigureClipFrames& figures, const Timeline& timeline, const TimelineFrame& frame);
