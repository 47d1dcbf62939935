/*
 * Draws a delay's echoes as fading bars mirrored around a midline. Timing, feedback, brightness
 * and ping-pong are taken in under mLock; ComputeCurve turns them into a list of bars, and
 * DrawForegroundGL paints that list. The step count links the parts, since it sets both the bar
 * width and the number of echoes.
 */
#include "juceveloranlib/src/widgets/fxscreens/DelayScreen.h"

#include "juceveloranlib/src/widgets/filterScreen/ScreenParams.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> DelayScreen::Create(const XmlTools::Node* node, const std::string& title,
                                                        UI::UIBuilderContext& context)
{
    auto screen = MakeScreen<DelayScreen>(node, title, context, 9, "DelayScreen");
    // Ten steps, unless the synced time's description carries its flag: then one per note value, and one.
    if (screen->SyncedTimeHasFlag())
        screen->mSteps = static_cast<float>(screen->SyncedValueCount() + 1);
    screen->RefreshFromModel();
    return screen;
}

void DelayScreen::UpdateViewFromModel(std::uint32_t id)
{
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        // This assigns rather than ors, so it has to come before the other updates or it would
        // discard their result.
        changed = UpdateTiming(id);
        if (IsAt(id, 5))
            changed |= Store(mFeedback, ValueAt(5));
        // Brightness affects just the alphas worked out while drawing, not the bars ComputeCurve
        // builds, and it goes through Replace where the others use Store.
        if (IsAt(id, 7))
            changed |= Replace(mBrightness, ValueAt(7));
        if (IsAt(id, 8))
            changed |= Store(mPingPong, ValueAt(8));
    }
    if (changed)
        AskRepaint();
}

void DelayScreen::ComputeMargins(float width, float height)
{
    EchoScreen::ComputeMargins(width, height);
    // A bar takes two fifths of a step: with 10 steps and a width of 500 it is 20 wide. mSteps
    // must not be zero.
    mBarWidth = 0.4f / mSteps * width;
}

void DelayScreen::ComputeCurve()
{
    // The echoes are bars, so no curve is kept. The bars use mBarWidth, which ComputeMargins must
    // have set beforehand.
    ClearCurve();
    mEchoCount = FXCurves::DelayEchoCount(mSynced, mTime, mSyncedPosition, mSteps);
    mEchoes = FXCurves::DelayEchoes(mArea, static_cast<float>(getWidth()), mEchoCount, mBarWidth, mFeedback, mPingPong);
}

void DelayScreen::DrawBackgroundGL(FXCanvas& canvas)
{
    const float mid = mArea.Mid();
    canvas.Rect(mArea.mMarginX, mid - 1.0f, mArea.mWidth, mid, Bg());
}

// Left empty because each bar carries its own gradient, drawn in the foreground.
void DelayScreen::DrawFill(FXCanvas&) {}

void DelayScreen::DrawForegroundGL(FXCanvas& canvas)
{
    const float mid = mArea.Mid();
    const float dh = mArea.mHeight;
    // Brightness 0 gives an alpha of 0.2 and brightness 1 gives 0.5, so a dark setting still
    // leaves a visible base.
    const int base = FXCurves::AlphaByte(0.3f * mBrightness + 0.2f);
    const juce::Colour fg = Fg();
    for (const FXCurves::Bar& echo : mEchoes)
    {
        const float x0 = echo.mX;
        const float x1 = echo.mX + mBarWidth;
        const auto upper = static_cast<std::uint8_t>(FXCurves::EchoAlpha(echo.mUpper, dh, base));
        const auto lower = static_cast<std::uint8_t>(FXCurves::EchoAlpha(echo.mLower, dh, base));
        const juce::Colour clear = fg.withAlpha(std::uint8_t{0});
        // Three pairs of vertices form two quads that fade from each outer end to clear at the
        // midline.
        canvas.QuadStrip({{x0, mid + echo.mUpper, fg.withAlpha(upper)},
                          {x1, mid + echo.mUpper, fg.withAlpha(upper)},
                          {x0, mid, clear},
                          {x1, mid, clear},
                          {x0, mid - echo.mLower, fg.withAlpha(lower)},
                          {x1, mid - echo.mLower, fg.withAlpha(lower)}});
        // A cap two units thick, centred on the bar's end, with an alpha of its own that ignores
        // brightness.
        canvas.Rect(x0, mid + echo.mUpper - 1.0f, x1, mid + echo.mUpper + 1.0f,
                    fg.withAlpha(FXCurves::AlphaByte(FXCurves::EchoCapAlpha(echo.mUpper, dh))));
        canvas.Rect(x0, mid - echo.mLower - 1.0f, x1, mid - echo.mLower + 1.0f,
                    fg.withAlpha(FXCurves::AlphaByte(FXCurves::EchoCapAlpha(echo.mLower, dh))));
    }
}
} // namespace Veloran::JuceVeloranLib::KrCommon
