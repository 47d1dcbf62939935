#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLRenderedSmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"
#include "juceveloranlib/src/Tutorials/TutorialTypes.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace DeclarativeUI
{
class UIBuilder;
}
class ZTopLevelComponent;
class ZoomableComponent;

// The overlay of a running tutorial ("tuto_focus_component"): dims the
// editor except the step's focused components and zones, outlines them in
// the focus colour, marks each zone with its id and shows a zone's
// tooltips while the mouse is over it. Clicks in the clear areas, on the
// side panel and on the main viewport's scroll bar reach the editor; others
// stop here. The OpenGL pass reads a copy of the geometry taken under a lock.
class TutoFocusComponent : public DeclarativeUI::OpenGLRenderedSmartComponent,
                           public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr std::uint32_t kDimColour = 0x64000000u;
    static constexpr const char* kFontFile = "Inter-Regular.ttf";

    TutoFocusComponent(const std::string& name, DeclarativeUI::UIBuilder* builder);
    ~TutoFocusComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void SetZones(const std::vector<TutoZone>& zones);
    void SetTooltips(const TutorialTooltipTable& tooltips);
    void SetFocusedComponents(const std::vector<DeclarativeUI::SmartComponent*>& components);
    void SetTopLevelComponents(const std::vector<ZTopLevelComponent*>& components);
    void UpdateFocusZones();

    const std::vector<ZTopLevelComponent*>& GetTopLevelComponents() const { return mTopLevels; }
    void SetFocusColour(juce::Colour colour);

    // ---- SmartComponent --------------------------------------------------------
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    bool hitTest(int x, int y) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

    // ---- ISmartComponentListener ---------------------------------------------------
    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnResized(DeclarativeUI::SmartComponent* component) override;
    void OnMoved(DeclarativeUI::SmartComponent* component) override;
    bool AllowVisibilityChange(DeclarativeUI::SmartComponent* component, bool visible) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

protected:
    void RenderOpenGLBeforeTexture() override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // What the OpenGL pass draws, copied on the message thread.
    struct GLSnapshot
    {
        std::vector<juce::Rectangle<int>> mDim;
        std::vector<DeclarativeUI::Polyline> mOutlines;
        juce::Colour mFocus;
    };

    juce::Rectangle<int> InOverlay(const juce::Component& component) const;
    void LayOutTooltips(const TutoZone& zone);
    void PaintDimAndOutlines(juce::Graphics& g) const;
    float MarkerSize() const { return 40.0f * mScale; }
    juce::Font FontOfHeight(float pointHeight) const;

    juce::Colour mDimColour{kDimColour};
    juce::Colour mSavedKeyboardColour;
    std::vector<DeclarativeUI::SmartComponent*> mFocused;
    std::vector<ZTopLevelComponent*> mTopLevels;
    juce::RectangleList<int> mClearArea;
    juce::RectangleList<int> mDimArea;
    std::vector<TutoZone> mZones;
    TutorialTooltipTable mTooltips;
    std::vector<DeclarativeUI::Polyline> mOutlines;
    float mScale = 1.0f;
    juce::Colour mFocusColour{0xFFFFFF00u};
    juce::Font mFont;
    juce::Colour mTextColour{0xFF000000u};
    bool mTooltipsShown = false;
    bool mCurrentZoneOnly = false;
    std::string mCurrentZoneId;
    int mScrollOffset = 0;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mKeyboard;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mSidePanel;
    ZoomableComponent* mMainViewport = nullptr;
    DeclarativeUI::UIBuilder* mBuilder = nullptr;

    mutable std::mutex mSnapshotMutex;
    GLSnapshot mSnapshot;
};
} // namespace Veloran::JuceVeloranLib
