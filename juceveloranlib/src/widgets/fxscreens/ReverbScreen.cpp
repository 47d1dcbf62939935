/*
 * Draws a reverb's decay curve with a vertical gradient as its fill. UpdateViewFromModel stores
 * shape, length and fill strength under mLock and asks for a repaint once the lock is released;
 * ComputeCurve turns the first two into the line, and DrawFill uses the third for its opacity.
 */
#include "juceveloranlib/src/widgets/fxscreens/ReverbScreen.h"

#include "basictools/CException.h"

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> ReverbScreen::Create(const XmlTools::Node* node, const std::string& title,
                                                         UI::UIBuilderContext& context)
{
    const std::vector<std::uint32_t> ids = FXScreenParameterIds(node, title, context);
    // The count is checked before the screen is built, because the roles are looked up by
    // position. One parameter may fill two positions, but it still has to be listed twice.
    if (ids.size() != 4)
        throw CException("[ReverbScreen] reverbscreen should declare 4 parameter (no more no less). If there is no "
                         "decay modulation feedback, the same paramter can be used for eDecayView and eDecayCont",
                         "Veloran::JuceVeloranLib::KrCommon::ReverbScreen::Create", __LINE__);
    auto screen = std::make_unique<ReverbScreen>(title, context.mControllerGenerator, ids);
    screen->RefreshFromModel();
    return screen;
}

void ReverbScreen::UpdateViewFromModel(std::uint32_t id)
{
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        // The tests are independent rather than chained, so a parameter that fills several roles
        // updates each of them in one call. Position 2 is not read, as nothing drawn here depends
        // on it.
        if (IsAt(id, 0))
            changed |= Store(mShape, ValueAt(0));
        if (IsAt(id, 1))
            changed |= Store(mLength, ValueAt(1));
        if (IsAt(id, 3))
            changed |= Store(mFillStrength, ValueAt(3));
    }
    if (changed)
        AskRepaint();
}

void ReverbScreen::ComputeMargins(float width, float height)
{
    mArea.mMarginX = 0.08f * width;
    mArea.mMarginY = 0.15f * height;
}

void ReverbScreen::ComputeCurve()
{
    const FXCurves::Area& a = mArea;
    // The two closing points lead back along the lower margin, from the right end of the area to
    // the left.
    SetCurve(FXCurves::ReverbCurve(a, mShape, mLength), 2.0f * GetScaleFactor(),
             {{a.mMarginX + a.mWidth, a.mMarginY}, {a.mMarginX, a.mMarginY}});
}

void ReverbScreen::DrawFill(FXCanvas& canvas)
{
    const float width = static_cast<float>(getWidth());
    const float top = mArea.mMarginY + mArea.mHeight;
    const juce::Colour clear = Fg().withAlpha(std::uint8_t{0});
    // The strength maps to an opacity of 0.1 at 0 and 0.4 at 1, so the fill stays faintly visible
    // at zero strength.
    const juce::Colour strong = Fg().withAlpha(FXCurves::AlphaByte(0.3f * mFillStrength + 0.1f));
    canvas.QuadStrip(
        {{0.0f, mArea.mMarginY, clear}, {width, mArea.mMarginY, clear}, {0.0f, top, strong}, {width, top, strong}});
}
} // namespace Veloran::JuceVeloranLib::KrCommon
