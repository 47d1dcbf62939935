#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/fxscreens/EchoScreen.h"

#include <memory>

namespace Veloran::JuceVeloranLib::KrCommon
{
// A delay's echoes as bars above and below the midline ("delayscreen"): p0 to
// p3 the free and synced times drawn and edited, p4 sync, p5 feedback, p6 the
// vertical control, p7 brightness, p8 ping-pong.
class DelayScreen : public EchoScreen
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
    std::uint32_t GetVerticalDragParamId() override { return IdAt(6); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mFeedback = 0.0f;
    float mBrightness = 0.0f;
    float mPingPong = 0.0f;
    float mBarWidth = 0.0f;
    std::vector<FXCurves::Bar> mEchoes;
};
} // namespace Veloran::JuceVeloranLib::KrCommon
