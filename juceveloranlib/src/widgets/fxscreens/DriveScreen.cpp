/*
 * Draws a drive curve around a midline, with an optional fill. UpdateViewFromModel stores the
 * drive value under mLock and asks for a repaint if it changed; ComputeCurve shapes the line from
 * it, and the closing points let the fill meet the midline.
 */
#include "juceveloranlib/src/widgets/fxscreens/DriveScreen.h"

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> DriveScreen::Create(const XmlTools::Node* node, const std::string& title,
                                                        UI::UIBuilderContext& context)
{
    auto screen = MakeScreen<DriveScreen>(node, title, context, 1, "DriveScreen");
    screen->ReadLineThickness(node, context);
    screen->ReadFillAlpha(node, context);
    screen->RefreshFromModel();
    return screen;
}

void DriveScreen::UpdateViewFromModel(std::uint32_t id)
{
    // A change at position 1 alone is ignored; an id that sits at both 0 and 1 still goes through.
    if (IsAt(id, 1) && !IsAt(id, 0))
        return;
    const int index = GetParamIdxFromId(id);
    // Unknown ids stop here, since a negative index cast to std::size_t would become a huge
    // position.
    if (id == kNone || index < 0)
        return;
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        // Position 0 wins when the id is there; otherwise the value is read from wherever the id
        // was found.
        changed = Store(mDrive, ValueAt(static_cast<std::size_t>(IsAt(id, 0) ? 0 : index)));
    }
    if (changed)
        AskRepaint();
}

void DriveScreen::ComputeMargins(float width, float height)
{
    mArea.mMarginX = 0.05f * width;
    mArea.mMarginY = 0.1f * height;
}

void DriveScreen::ComputeCurve()
{
    FXCurves::Points points = FXCurves::DriveCurve(mArea, mDrive);
    const float mid = mArea.Mid();
    // Returns along the midline from right to left, then up or down to the first point's height.
    const FXCurves::Points closing = points.empty()
                                         ? FXCurves::Points{}
                                         : FXCurves::Points{{mArea.mWidth, mid}, {0.0f, mid}, {0.0f, points.front().y}};
    const float scale = GetScaleFactor();
    SetCurve(std::move(points), scale * mLineThickness, closing);
}

void DriveScreen::DrawBackgroundGL(FXCanvas& canvas)
{
    DrawMidline(canvas, 0.0f, 2.0f * mArea.mMarginX + mArea.mWidth);
}

void DriveScreen::DrawFill(FXCanvas& canvas)
{
    if (mFillAlpha > 0.0f)
        DrawWaveFill(canvas, mFillAlpha);
}
} // namespace Veloran::JuceVeloranLib::KrCommon
