#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib::Quillon
{
// The editor's background behind the two layers ("quillon-bg"): a shadow
// over the whole area, then on the left part layer A's and on the right
// part layer B's picture, "Analog", "Digital" or "Mix" after the kinds of
// engine that the layer's unbypassed parts use. Message thread.
class QuillonBg : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role
    {
        kRouting,
        kEngine0Bypass,
        kRoleCount = 5
    };
    enum class Picture
    {
        kNone,
        kAnalog,
        kDigital,
        kMix
    };

    QuillonBg(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const DeclarativeUI::ParamRoleSpecification& roles, const std::string& prefix);

    static std::unique_ptr<QuillonBg> Create(const XmlTools::Node* node, const std::string& name,
                                             DeclarativeUI::UIBuilderContext& context);

    // The picture of a layer from its two routing bytes and the four engines' bypass flags.
    static Picture LayerPicture(std::uint8_t first, std::uint8_t second, const std::array<bool, 4>& bypassed);
    // The left and right parts of a painted area at the split position.
    static std::pair<juce::Rectangle<int>, juce::Rectangle<int>> SplitArea(juce::Rectangle<int> area, float split);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;

    void SetSplitPosition(float split) { mSplit = split; }
    Picture GetLayerPicture(int layer);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::array<bool, 4> BypassFlags();

    // The organiser's first order until the routing is told.
    std::array<std::uint8_t, 4> mRouting{0, 1, 2, 3};
    float mSplit = 0.5f;
};
} // namespace Veloran::JuceVeloranLib::Quillon
