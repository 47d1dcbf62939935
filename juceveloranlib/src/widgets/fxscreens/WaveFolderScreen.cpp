/*
 * Draws a wave passed through one of three folding shapes, with a midline and an optional fill.
 * UpdateViewFromModel stores the scaled fold amount and the shape under mLock and asks for a
 * repaint only if something changed. ComputeCurve builds the line from both within mArea, so the
 * margins have to be known by then.
 */
#include "juceveloranlib/src/widgets/fxscreens/WaveFolderScreen.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;

namespace
{
// Factor from parameter 0 to the fold amount: a value of 0.5 becomes 3.
constexpr float kLargestFold = 6.0f;
}

std::unique_ptr<UI::SmartComponent> WaveFolderScreen::Create(const XmlTools::Node* node, const std::string& title,
                                                             UI::UIBuilderContext& context)
{
    auto screen = MakeScreen<WaveFolderScreen>(node, title, context, 3, "WaveFolderScreen");
    screen->ReadFillAlpha(node, context);
    screen->RefreshFromModel();
    return screen;
}

void WaveFolderScreen::UpdateViewFromModel(std::uint32_t id)
{
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        if (IsAt(id, 0))
            changed |= Store(mAmount, kLargestFold * ValueAt(0));
        if (IsAt(id, 2))
        {
            // Only three tables exist: a longer item list draws the last one.
            const int type = std::clamp(ItemAt(2), 0, 2);
            // The comparison uses the clamped type, so moving from item 2 to item 5 changes
            // nothing and causes no repaint.
            if (type != mFoldType)
            {
                mFoldType = type;
                SetDirty();
                changed = true;
            }
        }
    }
    if (changed)
        AskRepaint();
}

void WaveFolderScreen::ComputeMargins(float width, float height)
{
    mArea.mMarginX = 0.05f * width;
    mArea.mMarginY = 0.1f * height;
}

void WaveFolderScreen::ComputeCurve()
{
    FXCurves::Points points = FXCurves::WaveFolderCurve(mArea, mFoldType, mAmount);
    const float mid = mArea.Mid();
    // The closing is built while points still holds the curve, because the call below moves it
    // away. An empty curve gets an empty closing, as front() needs at least one point.
    const FXCurves::Points closing = points.empty()
                                         ? FXCurves::Points{}
                                         : FXCurves::Points{{mArea.mWidth, mid}, {0.0f, mid}, {0.0f, points.front().y}};
    SetCurve(std::move(points), 3.0f * GetScaleFactor(), closing);
}

void WaveFolderScreen::DrawBackgroundGL(FXCanvas& canvas)
{
    // Adding both side margins to the area's width carries the midline through the margins as
    // well, beyond the curve's own area.
    DrawMidline(canvas, 0.0f, 2.0f * mArea.mMarginX + mArea.mWidth);
}

void WaveFolderScreen::DrawFill(FXCanvas& canvas)
{
    // An alpha of 0 skips the fill entirely, leaving just the line and the midline.
    if (mFillAlpha > 0.0f)
        DrawWaveFill(canvas, mFillAlpha);
}
} // namespace Veloran::JuceVeloranLib::KrCommon
