#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/graphicswidgets/HighlightOverlay.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;
class Highlightable;

// A transparent frame around one control of the editor that holds a sound
// design tip for it ("highlightcontainer"): the tip is a highlighted region
// of the control, kept per preset in the data parameter
// "highlighted-region" (two floats, (-1, -1): no tip). The shared
// parameters "highlight-on", "highlight-edit" and "highlight-hover" show
// the tips, allow editing them (the container's Edit button) and preview
// them. "HasHighlight" tells the GUI whether the tip shows. Message thread.
class HighlightContainer : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::IViewControlledWithParamList,
                           public DeclarativeUI::ISmartComponentListener,
                           public IHighlightContainer
{
public:
    enum Role
    {
        kOn,
        kEdit,
        kHover,
        kRegion,
        kRoleCount
    };
    enum Method : std::int32_t
    {
        kMethodKnob = 0,
        kMethodBorder = 1,
        kMethodNone = 2,
    };
    enum LabelMethod : std::int32_t
    {
        kLabelTextColour = 0,
        kLabelToggle = 1,
        kLabelOpenClose = 2,
    };
    static constexpr const char* kHasHighlightSignal = "HasHighlight";
    static constexpr const char* kRemoveHighlightSlot = "RemoveHighlight";
    static constexpr const char* kEditGlyph = "\xEE\xA5\xBD";
    using Region = std::pair<float, float>;

    HighlightContainer(const std::string& name, std::string compName, std::string labelName,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       const DeclarativeUI::ParamRoleSpecification& roles);
    ~HighlightContainer() override;

    static std::unique_ptr<HighlightContainer> Create(const XmlTools::Node* node, const std::string& name,
                                                      DeclarativeUI::UIBuilderContext& context);

    virtual void UpdateBackground();
    virtual void SetHovered(bool hovered);
    virtual void UpdateEditButton();
    virtual void ReadAttributes(const XmlTools::Node* node, const XmlTools::Node* style, const std::string& name,
                                DeclarativeUI::UIBuilderContext& context);

    // ---- Component and view ----
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void UpdateChildrenBounds() override;

    // ---- Listener events of the descendants ----
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // ---- The overlay's view ----
    std::pair<int, int> GetCurrentHighlight() const override;
    juce::Component& GetHighlightComponent() override { return *this; }

    bool IsShown();
    bool IsRegionSet();
    Region ReadRegion();
    void RemoveHighlight();
    void PlaceEditButton(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);


    juce::Colour mHighlightColour{0xFFFFFF00u};
    juce::Colour mHighlightedBackgroundColour{0x90000000u};
    bool mHoverOnly = false;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float ValueOf(Role role);
    std::uint32_t RoleId(Role role) const { return mParamIds[static_cast<std::size_t>(role)]; }
    void WriteRegion(Region region);
    void UpdateHighlight();
    void UpdateHasHighlight();
    void ApplyEditButtonColours();
    void ListenToDescendants(juce::Component& component, bool listen);

    std::string mCompName;
    std::string mLabelName;
    std::int32_t mMethod = kMethodKnob;
    std::int32_t mLabelMethod = kLabelTextColour;
    std::array<std::int32_t, 4> mEditBounds{-1, -1, -1, -1};
    juce::Colour mSavedBackgroundColour{0x00FFFFFFu};
    juce::Colour mSavedControlColour{0x00FFFFFFu};
    juce::Colour mSavedLabelColour{0x00FFFFFFu};
    DeclarativeUI::SmartComponent* mControl = nullptr;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mLabel;
    Highlightable* mHighlightable = nullptr;
    bool mHovered = false;
    bool mHasHighlight = false;
    // The tip shows: what the overlay asks while it paints.
    bool mShowsTip = false;
    bool mGlobalListener = false;
    std::unique_ptr<DeclarativeUI::SignalType<DeclarativeUI::e_void_int>> mHasHighlightSignal;
    // Owned here until the children are loaded, then by the component as its smart child.
    std::unique_ptr<Button> mPendingEditButton;
    Button* mEditButton = nullptr;
    juce::Component::SafePointer<HighlightOverlay> mOverlay;
};
} // namespace Veloran::JuceVeloranLib
