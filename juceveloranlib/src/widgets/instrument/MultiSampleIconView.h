#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Quillon
{
// The icons of the sample chosen in a sample-path data parameter
// ("multisample-icon-view"): the SVG files beside the sample named after it
// (name.svg, or name_0.svg, name_1.svg ...), else the folder's icon.svg (or
// icon_0.svg ...), shown in a row of circles. Message thread.
class MultiSampleIconView : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr const char* kElement = "multisample-icon-view";

    MultiSampleIconView(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        std::uint32_t paramId, float minPadding, float maxSize);
    static std::unique_ptr<MultiSampleIconView> Create(const XmlTools::Node* node, const std::string& name,
                                                       DeclarativeUI::UIBuilderContext& context);

    // Appends base.svg, or else base_0.svg, base_1.svg ... up to the first missing one.
    static void LoadIcons(const std::string& base, std::vector<std::unique_ptr<juce::Drawable>>& icons);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;

    // The square of icon i's circle for the current size.
    juce::Rectangle<float> GetIconSquare(std::size_t index) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::vector<std::unique_ptr<juce::Drawable>> mIcons;
    float mMinPadding = 0.0f;
    float mMaxSize = 0.0f;
};
} // namespace Veloran::JuceVeloranLib::Quillon
