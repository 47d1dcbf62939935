#pragma once

#include "basictools/TestAccess.h"
#include "basictools/math/mapping/ParamMapping.h"
#include "juceveloranlib/src/widgets/fxscreens/IFXScreen.h"

#include <memory>

namespace Veloran::JuceVeloranLib::KrCommon
{
// A sine held in steps and quantised to levels ("bitcrusherscreen"): p0 and p1
// the bit depth drawn and edited, p2 and p3 the downsampling drawn and edited.
class BitCrusherScreen : public FixedDragFXScreen<3, 1>
{
public:
    using FixedDragFXScreen::FixedDragFXScreen;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& title,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void ComputeMargins(float width, float height) override;
    void ComputeCurve() override;
    void DrawFill(FXCanvas& canvas) override;
    void DrawBackgroundGL(FXCanvas& canvas) override;
    void ReadAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);


private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mBits = 0.0f;
    float mDownsampling = 1.0f;
    ParamMapping mBitsMapping;
    ParamMapping mDownsamplingMapping;
};
} // namespace Veloran::JuceVeloranLib::KrCommon
