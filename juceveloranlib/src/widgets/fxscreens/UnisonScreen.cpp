/*
 * Draws unison voices as a row of vertical bars with a gradient. UpdateViewFromModel stores voice
 * count, floor and spread under mLock, ComputeCurve turns them into mBars, and DrawForegroundGL
 * paints those. There is no curve or separate fill, so the curve is cleared and DrawFill stays
 * empty.
 */
#include "juceveloranlib/src/widgets/fxscreens/UnisonScreen.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> UnisonScreen::Create(const XmlTools::Node* node, const std::string& title,
                                                         UI::UIBuilderContext& context)
{
    auto screen = MakeScreen<UnisonScreen>(node, title, context, 3, "UnisonScreen");
    screen->RefreshFromModel();
    return screen;
}

void UnisonScreen::UpdateViewFromModel(std::uint32_t id)
{
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        if (IsAt(id, 0))
        {
            // The item index starts at 0, so item 0 means one voice.
            mVoices = ItemAt(0) + 1;
            changed = true;
        }
        if (IsAt(id, 1))
        {
            mFloor = ValueAt(1);
            changed = true;
        }
        if (IsAt(id, 2))
        {
            mSpread = ValueAt(2);
            changed = true;
        }
        // The values are assigned without comparison, so one SetDirty here covers all three, and a
        // repeated value still leads to a repaint.
        if (changed)
            SetDirty();
    }
    if (changed)
        AskRepaint();
}

void UnisonScreen::ComputeMargins(float width, float height)
{
    mArea.mMarginX = 0.06f * width;
    mArea.mMarginY = 0.08f * height;
}

void UnisonScreen::ComputeCurve()
{
    ClearCurve();
    mBars = FXCurves::UnisonBars(mArea, static_cast<float>(getWidth()), static_cast<float>(getHeight()), mVoices,
                                 mFloor, mSpread, mBarWidth);
    mBarWidth = 3.0f * GetScaleFactor();
}

void UnisonScreen::DrawFill(FXCanvas&) {}

void UnisonScreen::DrawForegroundGL(FXCanvas& canvas)
{
    const float k = mArea.mHeight > 0.0f ? 2.0f * mArea.mMarginY / mArea.mHeight : 0.0f;
    // The opacity at the foot of the bars depends on how large the two margins are against the
    // area's height. If the margins are 0.08 and the area 0.84 of the height, k is about 0.19, d
    // about 0.57 and the alpha 188. Since d lies between 0 and 1, the alpha stays within 0 to 230;
    // an area without height gives 0.
    const float d = std::max(1.0f - std::pow(k - 1.0f, 4.0f), 0.0f);
    const auto bottom = static_cast<std::uint8_t>(std::min(std::nearbyint((2.0f - d) * d * 230.0f), 255.0f));
    const juce::Colour low = Fg().withAlpha(bottom);
    const juce::Colour high = Fg().withAlpha(std::uint8_t{38});
    // Each strip lists its lower pair of corners first, then the upper pair, so the colour blends
    // along the bar's height.
    for (const FXCurves::Bar& bar : mBars)
        canvas.QuadStrip({{bar.mX, mArea.mMarginY, low},
                          {bar.mX + mBarWidth, mArea.mMarginY, low},
                          {bar.mX, bar.mUpper, high},
                          {bar.mX + mBarWidth, bar.mUpper, high}});
}
} // namespace Veloran::JuceVeloranLib::KrCommon
