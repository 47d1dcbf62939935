/*
 * Draws a stereo image as an arc with a wedge-shaped fill and a vertical centre line. A change of
 * the drawn width updates mAngle under mLock, ComputeCurve turns the angle into arc points, and
 * DrawFill spreads a fan over mPoints. The margins have to be set before the arc is computed, as
 * it is placed in mArea.
 */
#include "juceveloranlib/src/widgets/fxscreens/StereoPanScreen.h"

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> StereoPanScreen::Create(const XmlTools::Node* node, const std::string& title,
                                                            UI::UIBuilderContext& context)
{
    auto screen = MakeScreen<StereoPanScreen>(node, title, context, 2, "StereoPanScreen");
    screen->RefreshFromModel();
    return screen;
}

void StereoPanScreen::UpdateViewFromModel(std::uint32_t id)
{
    // The edited width is drawn only when it is the drawn one too.
    if (!IsAt(id, 0))
        return;
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        if (Store(mWidthValue, ValueAt(0)))
        {
            // The angle is derived only when Store returns true. The header starts it at the angle
            // for width 0, so it matches mWidthValue before the first change too.
            mAngle = FXCurves::StereoPanAngle(mWidthValue);
            changed = true;
        }
    }
    if (changed)
        AskRepaint();
}

void StereoPanScreen::ComputeMargins(float width, float height)
{
    mArea.mMarginX = 0.08f * width;
    mArea.mMarginY = 0.2f * height;
}

void StereoPanScreen::ComputeCurve()
{
    const float width = static_cast<float>(getWidth());
    FXCurves::Points arc = FXCurves::StereoPanArc(mArea, width, mAngle);
    // The closing goes through the bottom centre and back to the arc's first point, which makes
    // the outline a wedge. It has to be read before arc is moved from, and front() needs a
    // non-empty arc.
    const FXCurves::Points closing =
        arc.empty() ? FXCurves::Points{} : FXCurves::Points{{width * 0.5f, mArea.mMarginY}, arc.front()};
    SetCurve(std::move(arc), 2.0f * GetScaleFactor(), closing);
}

void StereoPanScreen::DrawBackgroundGL(FXCanvas& canvas)
{
    const float centre = mArea.mMarginX + mArea.mWidth * 0.5f;
    canvas.Rect(centre - 1.0f, 0.0f, centre, static_cast<float>(getHeight()), Bg());
}

void StereoPanScreen::DrawFill(FXCanvas& canvas)
{
    std::vector<FXVertex> fan;
    fan.reserve(mPoints.size() + 1);
    // The fan's first vertex is its shared centre, so it has to precede the arc points. Being
    // transparent, it makes the fill grow from nothing there to an opacity of 0.3 at the arc.
    fan.push_back({static_cast<float>(getWidth()) * 0.5f, mArea.mMarginY, Fg().withAlpha(std::uint8_t{0})});
    const juce::Colour edge = Fg().withAlpha(FXCurves::AlphaByte(0.3f));
    for (const juce::Point<float>& p : mPoints)
        fan.push_back({p.x, p.y, edge});
    canvas.TriangleFan(fan);
}
} // namespace Veloran::JuceVeloranLib::KrCommon
