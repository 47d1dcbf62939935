#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"

#include <string>

namespace Veloran::JuceVeloranLib
{
// A window's attributes as read from the GUI XML, before it is constructed.
struct TopLevelAttributes
{
    TopLevelAttributes();

    std::string mTitle;
    int mTitleHeight = 26;
    bool mShowCloseButton = true;
    juce::Colour mTitleBackgroundColour;
    juce::Colour mTitleTextColour;
    juce::Colour mCloseButtonHoverColour{0x00FFFFFFu};
    juce::Colour mTitleSeparatorColour;
    float mTitleTextX = -1.0f;
    int mCloseButtonSize = 0;
};

// Reads "window-title" (required), "title-height", "show-close-button",
// "title-bg-color", "title-text-color", "title-separator-color",
// "title-text-x", "close-button-hover-color" and "close-button-size".
void GetTopLevelAttribute(const XmlTools::Node* node, const std::string& name, DeclarativeUI::UIBuilderContext& context,
                          TopLevelAttributes& attributes);

// A top-level component drawn as a window: a title bar with its title, an
// optional separator line under it and a close button at its right end.
class ZWindow : public ZTopLevelComponent
{
public:
    ZWindow(const std::string& name, const TopLevelAttributes& attributes);
    ~ZWindow() override;

    static std::unique_ptr<ZWindow> Create(const XmlTools::Node* node, const std::string& name,
                                           DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    // "CloseOrOpenCloseButton" (int): the close button shows for 0 and hides otherwise.
    bool CreateSlot(const std::string& name) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::string mWindowTitle;
    int mTitleHeight = 26;
    float mTitleHeightRatio = 0.0f;
    bool mShowCloseButton = true;
    // Owned here until it is registered as a smart child, then by the registry.
    std::unique_ptr<DeclarativeUI::SmartComponent> mOwnedCloseButton;
    DeclarativeUI::SmartComponent* mCloseButton = nullptr;
    float mTitleTextX = -1.0f;
    juce::Colour mTitleBackgroundColour;
    juce::Colour mTitleTextColour;
    juce::Colour mTitleSeparatorColour;
};
} // namespace Veloran::JuceVeloranLib
