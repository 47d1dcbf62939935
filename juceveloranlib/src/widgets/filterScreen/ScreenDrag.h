#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
// A screen's drag keeps to one axis once the pointer passed the threshold
// along it, and switches only when the other axis clearly leads. One move:
// false while still within the threshold; otherwise the axis flags are set
// and `delta` is the movement along the axis (up counts positive).
struct ScreenDrag
{
    juce::Point<int> mLast;
    bool mHorizontal = false;
    bool mVertical = false;

    void Start(juce::Point<int> at)
    {
        mLast = at;
        mHorizontal = mVertical = false;
    }

    bool Move(juce::Point<int> at, int threshold, int& delta)
    {
        if (!mHorizontal && !mVertical)
        {
            if (std::abs(at.x - mLast.x) > threshold)
                mHorizontal = true;
            else if (std::abs(at.y - mLast.y) > threshold)
                mVertical = true;
            else
                return false;
            mLast = at;
        }
        const int dx = at.x - mLast.x;
        const int dy = mLast.y - at.y;
        const int lead = mHorizontal ? -1 : 2;
        mHorizontal = std::abs(dx) >= std::abs(dy) + lead;
        mVertical = !mHorizontal;
        delta = mHorizontal ? dx : dy;
        mLast = at;
        return true;
    }
};
} // namespace Veloran::JuceVeloranLib
