#pragma once

#include "juceveloranlib/src/widgets/fxscreens/IFXScreen.h"

#include <memory>

namespace Veloran::JuceVeloranLib::KrCommon
{
// A flanger as two copies of a wave moving apart ("flangerscreen"): p0 and p1
// the offset drawn and edited, p2 and p3 the feedback drawn and edited.
class FlangerScreen : public FixedDragFXScreen<1, 3>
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
    void DrawCurveGL(FXCanvas& canvas) override;
    float GetFillOffset() const override;


private:
    float mOffset = 0.0f;
    float mFeedback = 0.0f;
    bool mShapeDue = false;
    float mRoom = 0.0f;
    float mGap = 0.0f;
};
} // namespace Veloran::JuceVeloranLib::KrCommon
