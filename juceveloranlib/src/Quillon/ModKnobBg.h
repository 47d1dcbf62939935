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

namespace Veloran::JuceVeloranLib
{
class ButtonControlled;
}

namespace Veloran::JuceVeloranLib::Quillon
{
// The frame behind a knob that can be a modulation destination
// ("modknobbg"): highlighted while its destination is the current one, with
// an Assign button that makes it current. The button shows 200 ms after
// the pointer came over the knob, and stays while the knob is the current
// destination; never while a modulation source is selected. Message thread.
class ModKnobBg : public DeclarativeUI::SmartComponentMouseGroup,
                  public DeclarativeUI::IViewControlledWithParamList,
                  private juce::Timer
{
public:
    enum Role
    {
        kCurrentDest,
        kCurrentSrc
    };
    static constexpr int kHoverDelayMs = 200;
    // Symbol font glyphs: assign, and the close mark while assigned.
    static constexpr const char* kAssignGlyph = "\xEE\xA4\x96";
    static constexpr const char* kAssignedGlyph = "\xEE\xA4\x85";

    ModKnobBg(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const DeclarativeUI::ParamRoleSpecification& roles);
    ~ModKnobBg() override;

    static std::unique_ptr<ModKnobBg> Create(const XmlTools::Node* node, const std::string& name,
                                             DeclarativeUI::UIBuilderContext& context);

    void ReadAttributes(const XmlTools::Node* node, const XmlTools::Node* style,
                        DeclarativeUI::UIBuilderContext& context);
    void SetAssignBounds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    void UpdateAssignVisibility();

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void OnGroupEnter(const juce::MouseEvent& event) override;
    void OnGroupExit(const juce::MouseEvent& event) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void timerCallback() override;
    bool IsCurrentDestination();
    float ValueOf(Role role);

    std::unique_ptr<ButtonControlled> mPendingAssignButton;
    ButtonControlled* mAssignButton = nullptr;
    std::array<std::int32_t, 4> mAssignRect{0, 0, 0, 0};
    bool mInside = false;
    bool mDelayPending = false;
    juce::Colour mBorderActiveColour{0x00FFFFFFu};
    juce::Colour mSavedBorderColour{0x00FFFFFFu};
    juce::Colour mBackgroundActiveColour{0x00FFFFFFu};
};
} // namespace Veloran::JuceVeloranLib::Quillon
