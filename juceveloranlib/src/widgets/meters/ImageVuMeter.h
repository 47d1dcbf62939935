#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/meters/IVuMeter.h"
#include "juceveloranlib/src/widgets/meters/MeterImages.h"

#include <memory>

namespace Veloran::JuceVeloranLib
{
// The meter drawn with pictures ("imagevumeter") on the shared ballistics: one
// image cut to the level, or the frame of an image strip for the level, and a
// peak picture or peak segments. Message thread.
class ImageVuMeter : public IVuMeter
{
public:
    using IVuMeter::IVuMeter;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void ReadVuMeterMapping(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context) override;
    bool NeedsRepaint(float oldValue, float newValue, bool isPeak) override;
    void UpdateLevelIndex() override;
    void UpdatePeakIndex() override;
    void PaintBackground(juce::Graphics& g) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    MeterImages mImages;
    int mShownLevelFrame = 1;
    int mShownPeakSegment = -1;
};
} // namespace Veloran::JuceVeloranLib
