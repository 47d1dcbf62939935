/*
 * Draws echoes as dots on a line whose tilt follows the pitch, over horizontal lines whose spacing
 * also depends on the pitch. UpdateViewFromModel stores the inputs under mLock, and ComputeCurve
 * reduces the timing to an echo count instead of a curve. DrawBackgroundGL works out the line's
 * start and slope, which DrawForegroundGL reads, so the background has to be drawn first.
 */
#include "juceveloranlib/src/widgets/fxscreens/PitchShiftDelayScreen.h"

#include "juceveloranlib/src/widgets/filterScreen/ScreenParams.h"

#include <cmath>

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> PitchShiftDelayScreen::Create(const XmlTools::Node* node, const std::string& title,
                                                                  UI::UIBuilderContext& context)
{
    auto screen = MakeScreen<PitchShiftDelayScreen>(node, title, context, 9, "PitchShiftDelayScreen");
    screen->mSteps = static_cast<float>(screen->SyncedValueCount() + 1);
    screen->RefreshFromModel();
    return screen;
}

void PitchShiftDelayScreen::UpdateViewFromModel(std::uint32_t id)
{
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        changed = UpdateTiming(id);
        if (IsAt(id, 5))
            changed |= Store(mFading, 1.0f - ValueAt(5));
        if (IsAt(id, 6))
            changed |= Store(mPitch, ValueAt(6));
        // The spread counts from the middle of the parameter: 0.5 gives 0, while 0 and 1 both give
        // 1.
        if (IsAt(id, 8))
            changed |= Replace(mSpread, std::fabs(2.0f * ValueAt(8) - 1.0f));
    }
    if (changed)
        AskRepaint();
}

void PitchShiftDelayScreen::ComputeMargins(float width, float height)
{
    EchoScreen::ComputeMargins(width, height);
    mDotRadius = 0.012f * width;
}

void PitchShiftDelayScreen::ComputeCurve()
{
    ClearCurve();
    // With mSteps at 10, a free time of 0 gives 10 echoes and a time of 1 gives 2; a synced
    // position of 9 leaves a single echo. The free count may be fractional.
    mEchoCount = mSynced ? mSteps - mSyncedPosition : (1.0f - mTime) * (mSteps - 2.0f) + 2.0f;
}

void PitchShiftDelayScreen::DrawBackgroundGL(FXCanvas& canvas)
{
    const FXCurves::Area& a = mArea;
    const float r = mDotRadius;
    const float c = mPitch;
    // The line crosses mid-height halfway along the run at any pitch. At 0.5 it is flat; at 1 it
    // goes from mMarginY to mMarginY plus the height, and at 0 the other way.
    mLineStart = (1.0f - c) * a.mHeight + a.mMarginY;
    const float run = a.mWidth - 2.5f * r;
    mSlope = run != 0.0f ? 2.0f * a.mHeight * (c - 0.5f) / run : 0.0f;
    // Line spacing as a share of the height: one half at pitch 0.5, shrinking evenly to about
    // 0.091 at pitch 0 or 1.
    const float g = c < 0.5f ? 0.8181819f * c + 0.09090909f : 0.9090909f - 0.8181819f * c;
    const float h = a.mHeight * g;
    const juce::Colour bg = Bg();
    canvas.Rect(a.mMarginX, mLineStart - 1.0f, a.mMarginX + a.mWidth, mLineStart + 1.0f, bg);
    // The spacing is at least a tenth of the height: the loops end.
    if (!(h > 0.0f))
        return;
    for (float y = mLineStart - h; y >= a.mMarginY - 1.0f; y -= h)
        canvas.Rect(a.mMarginX, y - 1.0f, a.mMarginX + a.mWidth, y, bg);
    for (float y = mLineStart + h; y <= a.mMarginY + a.mHeight; y += h)
        canvas.Rect(a.mMarginX, y - 1.0f, a.mMarginX + a.mWidth, y, bg);
}

void PitchShiftDelayScreen::DrawFill(FXCanvas&) {}

void PitchShiftDelayScreen::DrawForegroundGL(FXCanvas& canvas)
{
    const float r = mDotRadius;
    // The first dot has a radius of 1.5 r and the last one r, so taking 2.5 r off the width keeps
    // both ends of the row within it.
    const float run = mArea.mWidth - 2.5f * r;
    const int count = static_cast<int>(std::ceil(mEchoCount));
    const juce::Colour fg = Fg();
    for (int i = 0; i < count; ++i)
    {
        // A single echo stands at the start.
        const float g = mEchoCount > 1.0f ? static_cast<float>(i) / (mEchoCount - 1.0f) : 0.0f;
        // Rounding a fractional count up can yield one dot too many. For 4.5 echoes the loop
        // allows five, but the fifth would sit at 4 / 3.5, past the end of the run, and is
        // dropped.
        if (g > 1.0f || (mEchoCount <= 1.0f && i > 0))
            break;
        const float u = g * run;
        const juce::Point<float> centre(u + 1.5f * r, u * mSlope + mLineStart);
        canvas.Ellipse(centre, r, mSpread * 4.0f * r, fg.withAlpha(std::uint8_t{64}));
        const float radius = i == 0 ? 1.5f * r : r;
        const float faded = g * mFading;
        std::uint8_t alpha = 255;
        // Full fading leaves the last dot at 255 - 229.5, rounded to 26, so it stays faintly
        // visible. The zero case keeps larger products from turning negative before the cast to a
        // byte.
        if (0.9f * faded >= 1.0f)
            alpha = 0;
        else if (faded > 0.0f)
            alpha = static_cast<std::uint8_t>(std::nearbyint(255.0f - 229.5f * faded));
        canvas.Ellipse(centre, radius, radius, fg.withAlpha(alpha));
    }
}
} // namespace Veloran::JuceVeloranLib::KrCommon
