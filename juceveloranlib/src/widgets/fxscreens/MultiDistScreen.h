#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/fxscreens/IFXScreen.h"

#include <memory>

namespace Veloran::JuceVeloranLib::KrCommon
{
// A sine through one of thirteen distortion shapes ("multidistscreen"): p0 and
// p1 the drive drawn and edited, p2 the shape.
class MultiDistScreen : public FixedDragFXScreen<-1, 1>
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
    std::int64_t mType = 1;
    float mDrive = 0.0f;
    float mGain = 1.0f;
};
} // namespace Veloran::JuceVeloranLib::KrCommon
