#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/fxscreens/IFXScreen.h"

#include <memory>

namespace Veloran::JuceVeloranLib::KrCommon
{
// A compressor's transfer curve ("compressorscreen"): p0 and p1 the threshold
// drawn and edited, p2 and p3 the ratio drawn and edited, p4 the make-up switch.
class CompressorScreen : public FixedDragFXScreen<1, 3>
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
    float mThreshold = 0.0f;
    float mRatio = 1.0f;
    bool mMakeUp = false;
};
} // namespace Veloran::JuceVeloranLib::KrCommon
