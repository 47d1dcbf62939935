#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/zoomable/VeloranViewport.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;
class ZoomableHeader;

// "zoomablecomponent": shows one of its children, the attached component, in
// a scrolling viewport; the user scrolls with bars, wheel, keys or by
// dragging, and zooms by dragging or with the "h_zoom_in" and "h_zoom_out"
// buttons. It can follow the attached component's height or width, keep it
// stretched to its own width, scroll by itself while a child is dragged near
// an edge, and tells "IsScrolling". Message thread.
class ZoomableComponent : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public juce::MultiTimer,
                          public VeloranViewport::IListener
{
public:
    static constexpr int kScrollingTimer = 0;
    static constexpr int kAutoScrollTimer = 1;

    ZoomableComponent(const std::string& name, const std::string& viewedCompName, const std::string& controllerCompName,
                      bool zooming, bool stretchWidth, bool buttonCombos, bool scrollXOnDrag, bool useKeyboard);
    ~ZoomableComponent() override;

    static std::unique_ptr<ZoomableComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context);

    void AdaptToChildren();

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void setVisible(bool shouldBeVisible) override;

    void RenderOpenGLChildren(const juce::Point<int>& origin) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void OnOpenGLContextCreated() override;
    void OnOpenGLContextClosing() override;
    void UpdateChildrenBounds() override;
    void RefreshLayout() override;
    void OnVisibilityChanged(bool showing) override;

    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnResized(DeclarativeUI::SmartComponent* component) override;
    void timerCallback(int timerId) override;
    void VisibleAreaChanged(const juce::Rectangle<int>& area) override;

    // The slots.
    void ChildDraggedY(int y);
    // Something dragged over the attached component is at position (in this
    // container): resting within 10 pixels of the shown area's top or bottom
    // it scrolls the view that way, elsewhere the scrolling stops.
    void AutoScrollForDrag(juce::Point<int> position);
    void StopAutoScroll();
    void ScrollToTopLeft();
    void ScrollToBottomRight();
    void ScrollToProportion(double x, double y);

    VeloranViewport& GetViewport() { return *mViewport; }
    DeclarativeUI::SmartComponent* GetAttached() const;
    void AddHeader(ZoomableHeader* header) { mHeaders.push_back(header); }
    bool IsVerticalBarEnabled() const { return mShowVerticalBar; }
    bool IsHorizontalBarEnabled() const { return mShowHorizontalBar; }

    std::unique_ptr<VeloranViewport> mViewport;
    std::string mViewedCompName;
    std::string mControllerCompName;
    bool mZooming;
    bool mZoomDragActive = false;
    bool mStretchWidth;
    juce::Point<float> mMouseDownScreenPos;
    juce::Point<int> mLastMouseScreenPos{-1, -1};
    int mDefaultScrollX = 0;
    int mDefaultScrollY = 0;
    float mScrollProportionX = 0.0f;
    float mScrollProportionY = 0.0f;
    int mAutoScrollStep = 0;
    Button* mZoomInButton = nullptr;
    Button* mZoomOutButton = nullptr;
    bool mButtonCombos;
    bool mScrollXOnDrag;
    bool mUseKeyboard;
    double mAspectRatio = -1.0;
    double mLastAspectRatio = -1.0;
    double mScrollBarWidth = 5.0;
    bool mIsScrolling = false;
    bool mAdaptToChildrenHeight = false;
    int mMaxHeight = 0;
    bool mAdaptToChildrenWidth = false;
    int mMaxWidth = 0;
    std::vector<ZoomableHeader*> mHeaders;

private:
    void SetAttachedBounds(int x, int y, int width, int height);
    void ZoomHorizontally(float factor, float delta, const juce::MouseEvent& event);

    bool mShowVerticalBar = true;
    bool mShowHorizontalBar = true;
    // The component whose mouse events this container hears.
    juce::Component::SafePointer<juce::Component> mMouseSource;
    boost::signals2::signal<void(int)> mIsScrollingSignal;
};
} // namespace Veloran::JuceVeloranLib
