/*
 * Draws a stepped, quantised sine whose bit depth and downsampling follow the parameters. Create
 * reads the mappings first, because UpdateViewFromModel turns normalised values into real ones
 * through them. Changed values are stored and a repaint is asked for; ComputeCurve then builds the
 * line from those values and the area whose margins ComputeMargins sets.
 */
#include "juceveloranlib/src/widgets/fxscreens/BitCrusherScreen.h"

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/widgets/filterScreen/ScreenParams.h"

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> BitCrusherScreen::Create(const XmlTools::Node* node, const std::string& title,
                                                             UI::UIBuilderContext& context)
{
    auto screen = MakeScreen<BitCrusherScreen>(node, title, context, 4, "BitCrusherScreen");
    screen->ReadAttributes(node, context);
    screen->RefreshFromModel();
    return screen;
}

void BitCrusherScreen::ReadAttributes(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    // The mapping comes from the edited parameter (1 or 3) while the value comes from the drawn
    // one (0 or 2), so both must share a scale. With no controller at that position a default
    // ParamMapping stands in.
    const auto mappingAt = [this](std::size_t position) {
        UI::IParameterController* controller = FindScreenController(*this, IdAt(position));
        return controller != nullptr ? controller->GetParamMapping() : ParamMapping();
    };
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mBitsMapping = FXScreenFlag(node, context, "default-bitdepth-mapping", false)
                       ? ParamMapping(16.0f, 1.5f, PotardMappingUtils::kMappingLinear, 1.0f)
                       : mappingAt(1);
    mDownsamplingMapping = FXScreenFlag(node, context, "default-downsample-mapping", false)
                               ? ParamMapping(1.0f, 80.0f, PotardMappingUtils::kMappingLinear, 1.0f)
                               : mappingAt(3);
    ReadLineThickness(node, context);
    ReadFillAlpha(node, context);
}

void BitCrusherScreen::UpdateViewFromModel(std::uint32_t id)
{
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        // Separate tests, not an else chain, so an id bound to both positions updates both values.
        if (IsAt(id, 0))
            changed |= Store(mBits, mBitsMapping.NormalizedToMapped(ValueAt(0)));
        if (IsAt(id, 2))
            changed |= Store(mDownsampling, mDownsamplingMapping.NormalizedToMapped(ValueAt(2)));
    }
    if (changed)
        AskRepaint();
}

void BitCrusherScreen::ComputeMargins(float width, float height)
{
    mArea.mMarginX = 0.05f * width;
    mArea.mMarginY = 0.1f * height;
}

void BitCrusherScreen::ComputeCurve()
{
    const float scale = GetScaleFactor();
    FXCurves::Points points = FXCurves::BitCrusherCurve(mArea, scale, mBits, mDownsampling);
    // Runs down from the first point's height to the midline at x = 0 to close the outline. It
    // must be built before points is moved from, and front() needs a non-empty list.
    const FXCurves::Points closing =
        points.empty() ? FXCurves::Points{} : FXCurves::Points{{0.0f, mArea.Mid()}, {0.0f, points.front().y}};
    SetCurve(std::move(points), scale * mLineThickness, closing);
}

void BitCrusherScreen::DrawBackgroundGL(FXCanvas& canvas)
{
    DrawMidline(canvas, 0.0f, 2.0f * mArea.mMarginX + mArea.mWidth);
}

void BitCrusherScreen::DrawFill(FXCanvas& canvas)
{
    DrawWaveFill(canvas, mFillAlpha);
}
} // namespace Veloran::JuceVeloranLib::KrCommon
