#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/fxscreens/IFXScreen.h"

#include <memory>

namespace Veloran::JuceVeloranLib::KrCommon
{
// Unison voices as a row of bars ("unison-screen"): p0 the voice count, p1 the
// level floor of the outer voices, p2 the spread.
class UnisonScreen : public FixedDragFXScreen<0, 2>
{
public:
    using FixedDragFXScreen::FixedDragFXScreen;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& title,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void ComputeMargins(float width, float height) override;
    void ComputeCurve() override;
    void DrawFill(FXCanvas& canvas) override;
    void DrawForegroundGL(FXCanvas& canvas) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::vector<FXCurves::Bar> mBars;
    float mBarWidth = 2.0f;
    int mVoices = 0;
    float mFloor = 0.0f;
    float mSpread = 0.0f;
};
} // namespace Veloran::JuceVeloranLib::KrCommon
