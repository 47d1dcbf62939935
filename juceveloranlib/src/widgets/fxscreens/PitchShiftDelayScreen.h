#pragma once

#include "juceveloranlib/src/widgets/fxscreens/IFXScreen.h"

#include <memory>

namespace Veloran::JuceVeloranLib::KrCommon
{
// A pitch-shifting delay's echoes as dots along a sloped line
// ("pitchshiftdelayscreen"): p0 to p5 as the delay, p6 the pitch, p7 the
// vertical control, p8 the stereo spread.
class PitchShiftDelayScreen : public IFXScreen
{
public:
    using IFXScreen::IFXScreen;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& title,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void ComputeMargins(float width, float height) override;
    void ComputeCurve() override;
    void DrawFill(FXCanvas& canvas) override;
    void DrawBackgroundGL(FXCanvas& canvas) override;
    void DrawForegroundGL(FXCanvas& canvas) override;
    std::uint32_t GetHorizontalDragParamId() override { return IdAt(mSynced ? 3 : 2); }
    std::uint32_t GetVerticalDragParamId() override { return IdAt(7); }

    float GetSteps() const { return mSteps; }
    float GetEchoCount() const { return mEchoCount; }

private:
    float mTime = 0.0f;
    float mSyncedPosition = 0.0f;
    bool mSynced = false;
    float mFading = 0.0f;
    float mPitch = 0.0f;
    float mSpread = 0.0f;
    float mSteps = 10.0f;
    float mEchoCount = 2.0f;
    float mLineStart = 0.0f;
    float mSlope = 0.0f;
    float mDotRadius = 2.0f;
};
} // namespace Veloran::JuceVeloranLib::KrCommon
