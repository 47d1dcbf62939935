#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/fxscreens/IFXScreen.h"

#include <memory>

namespace Veloran::JuceVeloranLib::KrCommon
{
// A stereo image as an arc over the centre ("stereopanscreen"): p0 the width
// drawn, p1 the width edited.
class StereoPanScreen : public FixedDragFXScreen<-1, 1>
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


private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mWidthValue = 0.0f;
    float mAngle = FXCurves::StereoPanAngle(0.0f);
};
} // namespace Veloran::JuceVeloranLib::KrCommon
