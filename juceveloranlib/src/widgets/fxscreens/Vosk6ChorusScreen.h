#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/fxscreens/IFXScreen.h"

#include <memory>

namespace Veloran::JuceVeloranLib::KrCommon
{
// A chorus as copies of a wave spread around a second one
// ("vosk6chorusscreen"): p0 the free rate, p1 the synced rate, p2 the mode
// (an item above 0 selects the synced rate), p3 the depth.
class Vosk6ChorusScreen : public IFXScreen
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
    void DrawCurveGL(FXCanvas& canvas) override;
    float GetFillOffset() const override { return mRoom; }
    std::uint32_t GetHorizontalDragParamId() override { return IdAt(mMode ? 1 : 0); }
    std::uint32_t GetVerticalDragParamId() override { return IdAt(3); }


private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mRate = 0.0f;
    float mDepth = 0.0f;
    bool mMode = false;
    int mCopies = 10;
    bool mShapeDue = false;
    float mRoom = 0.0f;
};
} // namespace Veloran::JuceVeloranLib::KrCommon
