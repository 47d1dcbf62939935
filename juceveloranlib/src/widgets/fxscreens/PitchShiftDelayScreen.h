#pragma once

#include "juceveloranlib/src/widgets/fxscreens/EchoScreen.h"

#include <memory>

namespace Veloran::JuceVeloranLib::KrCommon
{
// A pitch-shifting delay's echoes as dots along a sloped line
// ("pitchshiftdelayscreen"): p0 to p5 as the delay, p6 the pitch, p7 the
// vertical control, p8 the stereo spread.
class PitchShiftDelayScreen : public EchoScreen
{
public:
    using EchoScreen::EchoScreen;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& title,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void ComputeMargins(float width, float height) override;
    void ComputeCurve() override;
    void DrawFill(FXCanvas& canvas) override;
    void DrawBackgroundGL(FXCanvas& canvas) override;
    void DrawForegroundGL(FXCanvas& canvas) override;
    std::uint32_t GetVerticalDragParamId() override { return IdAt(7); }

private:
    float mFading = 0.0f;
    float mPitch = 0.0f;
    float mSpread = 0.0f;
    float mLineStart = 0.0f;
    float mSlope = 0.0f;
    float mDotRadius = 2.0f;
};
} // namespace Veloran::JuceVeloranLib::KrCommon
