#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLRenderedSmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ReferencePosition.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The panel a top-level component lays over its parent while it is open. It
// paints its overlay colour itself when OpenGL does not (software painting),
// so the parent looks darkened either way.
class TopLevelPanel : public DeclarativeUI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void paint(juce::Graphics& g) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// The base of every panel that opens over the editor and closes again
// (pop-ups, windows, dialogs drawn inside the editor): it lives inside an
// ordinary parent component; when shown it covers the parent with a panel
// (darkened or not), places itself above everything there (centred or at a
// reference position) and takes the keyboard focus; when hidden it removes
// the panel, hands the focus back and returns to its placement of the GUI
// XML. A click on the panel or Escape can close it. Message thread only.
class ZTopLevelComponent : public DeclarativeUI::OpenGLRenderedSmartComponent,
                           public DeclarativeUI::ISmartComponentListener,
                           public ReferencePositionHandler
{
public:
    enum BehaviourFlags : std::uint8_t
    {
        kCloseOnClick = 1,
        kCloseOnEscape = 2,
        kDarkeningParent = 8,
        kCenterOnOpening = 16,
    };

    ZTopLevelComponent(const std::string& name, std::uint8_t behaviourFlags);
    ~ZTopLevelComponent() override;

    // The "toplevel" element: flags 16, then the top-level attributes.
    static std::unique_ptr<ZTopLevelComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                      DeclarativeUI::UIBuilderContext& context);

    // "close-on-click", "close-on-escape", "darkening-parent",
    // "center-on-opening", "darkening-color" and "rf-container-ref" with the
    // reference-position attributes, on the node or its predefined style.
    void ReadTopLevelAttributes(const XmlTools::Node* node, const std::string& name,
                                DeclarativeUI::UIBuilderContext& context);

    // ---- SmartComponent ---------------------------------------------------------
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    void Show() override;
    void Hide() override;

    // ---- ISmartComponentListener ------------------------------------------------
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnResized(DeclarativeUI::SmartComponent* component) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // Places the component: at its reference position, else centred when
    // the centring flag is set. Subclasses call it after changing their size.
    void UpdatePosition();

protected:
    // The click handling of the panel (closes on a click when the flag says so).
    void HandlePanelClick(DeclarativeUI::SmartComponent* component);

    TopLevelPanel mTransparentPanel;
    DeclarativeUI::SmartComponent* mParentComponent = nullptr;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mPreviousFocus;
    std::uint8_t mBehaviourFlags = 0;
    juce::Colour mDarkeningColour{0x80000000u};
    ReferencePosition mConfiguredPosition;
    // The configured placement as the first opening computes it, which every
    // closing returns to.
    ReferencePosition mOpeningPosition;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ShowSteps();
};

// The boolean attribute of the node or its style: "0", "1" or a numeric GUI constant.
bool ReadBoolAttribute(const XmlTools::Attribute* attribute, const std::string& name,
                       const DeclarativeUI::UIBuilderContext& context);
} // namespace Veloran::JuceVeloranLib
