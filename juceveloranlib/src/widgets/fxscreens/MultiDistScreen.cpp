/*
 * Draws a sine run through a distortion shape, with a midline behind it and an optional fill.
 * UpdateViewFromModel stores the drive, the gain derived from it and the shape under mLock, and
 * ComputeCurve builds the line from that gain and shape. The curve is laid out in mArea, so the
 * margins have to be set first.
 */
#include "juceveloranlib/src/widgets/fxscreens/MultiDistScreen.h"

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> MultiDistScreen::Create(const XmlTools::Node* node, const std::string& title,
                                                            UI::UIBuilderContext& context)
{
    auto screen = MakeScreen<MultiDistScreen>(node, title, context, 3, "MultiDistScreen");
    screen->ReadFillAlpha(node, context);
    screen->RefreshFromModel();
    return screen;
}

void MultiDistScreen::UpdateViewFromModel(std::uint32_t id)
{
    // The edited drive is drawn only when it is the drawn one too.
    if (IsAt(id, 1) && !IsAt(id, 0))
        return;
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        if (IsAt(id, 0) && Store(mDrive, ValueAt(0)))
        {
            mGain = FXCurves::MultiDistGain(mDrive);
            changed = true;
        }
        // The shape is assigned without a comparison, so SetDirty is called here and a repeated
        // item still asks for a repaint.
        if (IsAt(id, 2))
        {
            mType = ItemAt(2);
            SetDirty();
            changed = true;
        }
    }
    if (changed)
        AskRepaint();
}

void MultiDistScreen::ComputeMargins(float width, float height)
{
    mArea.mMarginX = 0.05f * width;
    mArea.mMarginY = 0.1f * height;
}

void MultiDistScreen::ComputeCurve()
{
    FXCurves::Points points = FXCurves::MultiDistCurve(mArea, mType, mGain);
    const float mid = mArea.Mid();
    // The closing drops from the last point to the midline, runs back to the left margin and rises
    // to the first point's height. It is built before points is moved from, and an empty curve
    // gets none because front() and back() need a point.
    const FXCurves::Points closing =
        points.empty()
            ? FXCurves::Points{}
            : FXCurves::Points{{points.back().x, mid}, {mArea.mMarginX, mid}, {mArea.mMarginX, points.front().y}};
    SetCurve(std::move(points), 3.0f * GetScaleFactor(), closing);
}

void MultiDistScreen::DrawBackgroundGL(FXCanvas& canvas)
{
    DrawMidline(canvas, 0.0f, 2.0f * mArea.mMarginX + mArea.mWidth);
}

void MultiDistScreen::DrawFill(FXCanvas& canvas)
{
    if (mFillAlpha > 0.0f)
        DrawWaveFill(canvas, mFillAlpha);
}
} // namespace Veloran::JuceVeloranLib::KrCommon
