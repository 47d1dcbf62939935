/*
 * Draws a compressor's transfer curve with a gradient behind it. UpdateViewFromModel keeps
 * threshold, ratio and make-up under mLock and asks for a repaint when one of them changes;
 * ComputeCurve turns the three into points and closes them along the bottom of the area.
 */
#include "juceveloranlib/src/widgets/fxscreens/CompressorScreen.h"

#include "juceveloranlib/src/widgets/filterScreen/ScreenParams.h"

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> CompressorScreen::Create(const XmlTools::Node* node, const std::string& title,
                                                             UI::UIBuilderContext& context)
{
    auto screen = MakeScreen<CompressorScreen>(node, title, context, 5, "CompressorScreen");
    screen->ReadFillAlpha(node, context);
    screen->RefreshFromModel();
    return screen;
}

void CompressorScreen::UpdateViewFromModel(std::uint32_t id)
{
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        if (IsAt(id, 0))
            changed |= Store(mThreshold, ValueAt(0));
        if (IsAt(id, 2))
        {
            // The drawn ratio is in the edited one's units.
            UI::IParameterController* control = FindScreenController(*this, IdAt(3));
            // Position 2 supplies the normalised value and position 3 the mapping. It is looked up
            // on each update, so Create has no mapping to prepare before its refresh; without a
            // controller a default mapping is used.
            const ParamMapping mapping = control != nullptr ? control->GetParamMapping() : ParamMapping();
            changed |= Store(mRatio, mapping.NormalizedToMapped(ValueAt(2)));
        }
        if (IsAt(id, 4))
        {
            // The switch counts as on strictly above one half: 0.5 is off, 0.51 is on. Moves that
            // stay on one side leave the curve alone.
            const bool makeUp = ValueAt(4) > 0.5f;
            if (makeUp != mMakeUp)
            {
                mMakeUp = makeUp;
                // This flag is assigned directly rather than through Store, so the screen has to
                // be marked dirty here.
                SetDirty();
                changed = true;
            }
        }
    }
    if (changed)
        AskRepaint();
}

void CompressorScreen::ComputeMargins(float width, float height)
{
    mArea.mMarginX = 0.13f * width;
    mArea.mMarginY = 0.1f * height;
}

void CompressorScreen::ComputeCurve()
{
    FXCurves::Points points = FXCurves::CompressorCurve(mArea, mThreshold, mRatio, mMakeUp);
    // Goes from the bottom right to the bottom left, then up to the first point. An empty curve
    // gets no closing, as front() would be undefined.
    const FXCurves::Points closing =
        points.empty()
            ? FXCurves::Points{}
            : FXCurves::Points{{mArea.mWidth, mArea.mMarginY}, {0.0f, mArea.mMarginY}, {0.0f, points.front().y}};
    SetCurve(std::move(points), 2.0f * GetScaleFactor(), closing);
}

void CompressorScreen::DrawFill(FXCanvas& canvas)
{
    // Written as a negated comparison so that a NaN alpha also returns here, as zero and negative
    // ones do.
    if (!(mFillAlpha > 0.0f))
        return;
    const float width = static_cast<float>(getWidth());
    const float top = mArea.mMarginY + mArea.mHeight;
    const juce::Colour clear = Fg().withAlpha(std::uint8_t{0});
    const juce::Colour strong = Fg().withAlpha(FXCurves::AlphaByte(mFillAlpha));
    canvas.QuadStrip({{0.0f, mArea.mMarginY, clear}, {width, 0.0f, clear}, {0.0f, top, strong}, {width, top, strong}});
}
} // namespace Veloran::JuceVeloranLib::KrCommon
