#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
class Button;
class ButtonControlled;
class ISlider;
class TextSlider;
class CurveSlopeSlider;
} // namespace Veloran::JuceVeloranLib

namespace Veloran::JuceVeloranLib::Quillon
{
// The look of the modulation strip's route panels, from the strip's attributes.
struct ModPropertiesStyle
{
    juce::Font textFont;
    juce::Font titleFont;
    float iconFontSize = 40.0f;
    juce::Colour textColourActive;
    juce::Colour textColourInactive;
    juce::Colour activatedColour;
    juce::Colour deactivatedColour;
    // Transparent white: no border.
    juce::Colour borderColour{0x00FFFFFFu};
    juce::Colour modColour;
    juce::Colour amountColourActive;
    juce::Colour amountColourInactive;
    juce::Colour amountTextColourActive;
    juce::Colour backgroundColour;
    float borderThickness = 1.0f;
    std::string backgroundImage;

    // The style of panels at the strip's scale factor.
    ModPropertiesStyle Scaled(float scale) const;
};

// One route of the modulation strip, one pair of a source and a destination:
// a power button, the destination's name, an optional close button, the
// amount (or in min/max mode a lower and an upper bound) and an optional
// remap curve, all bound to the matrix's parameters. The strip creates,
// sets up, places and removes the panels. Message thread.
class ModPropertiesComp : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::uint32_t kNoId = 0xFFFFFFFFu;
    static constexpr const char* kCloseGlyph = "\xEE\xA4\x85";
    static constexpr const char* kPowerGlyph = "\xEF\x80\x91";
    static constexpr const char* kArrowsGlyph = "\xEE\xA9\x8A";

    ModPropertiesComp(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int destIndex,
                      int srcIndex, std::uint32_t amountId, std::uint32_t activatedId, int width, int height,
                      bool showCloseButton, const ModPropertiesStyle& style);
    ~ModPropertiesComp() override;

    void SetModulation(const std::string& displayName, const std::string& sourceName, int destIndex, int srcIndex,
                       std::uint32_t amountId, std::uint32_t activatedId, std::uint32_t remapId,
                       std::uint32_t minMaxBaseId, std::uint32_t sumResultId, bool isLayerPartRoute);
    void ClearSliders();
    void UpdateViewFromModel(std::uint32_t paramId) override;
    // The panel joins its strip after its parts were made: they take the
    // strip's view context (scale, OpenGL) along with it.
    void InheritViewContext() override;

    // The route is on while its activation is above one half.
    bool IsRouteOn();
    int GetDestIndex() const { return mDestIndex; }
    int GetSrcIndex() const { return mSrcIndex; }
    std::uint32_t GetAmountId() { return GetParamIdFromIdx(1); }
    std::uint32_t GetActivatedId() { return GetParamIdFromIdx(0); }
    Button* GetCloseButton() const { return mCloseButton; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void AddPart(DeclarativeUI::SmartComponent* part, juce::Rectangle<int> bounds);
    void ColourSlider(ISlider& slider, bool withBackground, bool arrows);
    void RemoveSlider(ISlider* slider);

    int mDestIndex;
    int mSrcIndex;
    DeclarativeUI::SmartComponent* mTitle = nullptr;
    ButtonControlled* mActivateButton = nullptr;
    Button* mCloseButton = nullptr;
    TextSlider* mAmountSlider = nullptr;
    CurveSlopeSlider* mRemapSlider = nullptr;
    TextSlider* mMinSlider = nullptr;
    TextSlider* mMaxSlider = nullptr;
    bool mUpdating = false;
    bool mShowCloseButton;
    ModPropertiesStyle mStyle;
};
} // namespace Veloran::JuceVeloranLib::Quillon
