#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/fxscreens/IFXScreen.h"

#include <memory>

namespace Veloran::JuceVeloranLib::KrCommon
{
// A reverb's decay ("reverbscreen"): p0 its shape, p1 its length, p2 the decay
// control, p3 the strength of the fill under it.
class ReverbScreen : public FixedDragFXScreen<0, 2>
{
public:
    using FixedDragFXScreen::FixedDragFXScreen;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& title,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void ComputeMargins(float width, float height) override;
    void ComputeCurve() override;
    void DrawFill(FXCanvas& canvas) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mShape = 0.0f;
    float mLength = 0.0f;
    float mFillStrength = 0.0f;
};
} // namespace Veloran::JuceVeloranLib::KrCommon
