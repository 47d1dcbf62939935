#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class Button;
}

namespace Veloran::JuceVeloranLib::LumoraShared
{
// The look a wavetable browser list hands to its items.
struct ItemStyle
{
    juce::Font mFont;
    juce::Colour mTextColour{0xFFFFFFFFu};
    juce::Colour mSelectedTextColour{0xFFFFFFFFu};
    std::int32_t mJustification = 1;
    std::int32_t mTextOffset = 0;
    juce::Colour mHoverColour{0x00FFFFFFu};
    float mBorderThickness = 0.0f;
    juce::Colour mBorderColour{0x00FFFFFFu};
    juce::Colour mSelectedBorderColour{0x00FFFFFFu};
    std::int32_t mBorderSides = 15;
    juce::Colour mBackgroundColour{0x00FFFFFFu};
    juce::Colour mSelectedBackgroundColour{0x00FFFFFFu};
    float mCornerSize = 0.0f;
    bool mFullName = false;
};

// One entry of a wavetable browser list, named after a file or a bank
// folder. A removable item shows its remove button while the pointer is
// over it or any of its parts; a factory bank shows a logo.
class WTBrowserItem : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::ISmartComponentListener,
                      public DeclarativeUI::MouseEnterGroup
{
public:
    class Container
    {
    public:
        virtual ~Container() = default;
        virtual void OnRemoveItem(WTBrowserItem& item) = 0;
    };

    static constexpr const char* kIconFont = "Veloran.ttf";
    static constexpr juce::juce_wchar kRemoveGlyph = 0xE905;
    static constexpr juce::juce_wchar kLogoGlyph = 0xE900;

    WTBrowserItem(const std::string& name, bool fixed, bool logo, const ItemStyle& style, bool isDefault);
    ~WTBrowserItem() override;

    void ApplyStyle(const ItemStyle& style);
    // The text colour of the item, its logo and its remove button.
    void SetItemTextColour(const juce::Colour& colour);

    bool IsFixed() const { return mFixed; }
    bool IsDefault() const { return mDefault; }
    void SetContainer(Container* container) { mContainer = container; }

    void UpdateChildrenBounds() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnGroupEnter(const juce::MouseEvent& event) override;
    void OnGroupExit(const juce::MouseEvent& event) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void LayOutText(std::int32_t textOffset);

    bool mFixed;
    bool mDefault;
    std::unique_ptr<Button> mRemove;
    std::unique_ptr<DeclarativeUI::SmartComponent> mLogo;
    Container* mContainer = nullptr;
    std::int32_t mTextOffset = 0;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
