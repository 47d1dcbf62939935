#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/AccessibilityLayers.h"
#include "juceveloranlib/src/DeclarativeUI/Components/IRegisterSignalSlotListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"
#include "juceveloranlib/src/graphics/ComponentFXStack.h"
#include "juceveloranlib/src/graphics/Drawable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// The properties of a component as an item of a flex layout.
struct FlexProperties
{
    std::int32_t mAlignSelf = 0;
    std::int32_t mFlex = -1;
    std::int32_t mMinWidth = 0;
    std::int32_t mMaxWidth = -1;
    std::int32_t mMinHeight = 0;
    std::int32_t mMaxHeight = -1;
    std::int32_t mMarginLeft = -1;
    std::int32_t mMarginRight = -1;
    std::int32_t mMarginTop = -1;
    std::int32_t mMarginBottom = -1;
    bool mForceScaleResize = true;
};

// "align-self" texts to the alignment codes of juce::FlexItem::AlignSelf.
extern const std::map<std::string, std::int32_t> kAlignSelfValues;

// The names of the component's signals and slots.
namespace SmartComponentNames
{
extern const std::string kComponentChanged;
extern const std::string kMouseDown;
extern const std::string kMouseDownVoid;
extern const std::string kMouseUpVoid;
extern const std::string kMouseDoubleClickVoid;
extern const std::string kMouseHover;
extern const std::string kIsVisible;
extern const std::string kIsNotVisible;
extern const std::string kSwitchToVisible;
extern const std::string kSwitchToNotVisible;
extern const std::string kHeightChanged;
extern const std::string kWidthChanged;
extern const std::string kComponentDraggedY;
extern const std::string kTextChanged;
extern const std::string kTextChangedVoid;
extern const std::string kVisibilityChanged;
extern const std::string kEnablementChanged;
extern const std::string kNewTooltipMessage;
extern const std::string kActivateComponentFX;
} // namespace SmartComponentNames

// The base class of every view that the GUI builder creates from a GUI XML
// element: a toolkit component with a drawable for its background, border and
// text, declared attributes, named signals and slots, owned children laid out
// relative to it, listeners, named images and OpenGL rendering. Message
// thread, except the OpenGL operations, which run on the OpenGL thread while
// it holds the message manager's lock.
class SmartComponent : public juce::Component,
                       public ZDrawable,
                       public Slots,
                       public Signals,
                       public IComponentFXOwner,
                       public IImageAttributeOwner
{
public:
    enum ResizeMode : std::int32_t
    {
        kResizeModeFixed = 0,
        kResizeModeResizing = 1,
        kResizeModeScale = 2,
        kResizeModeDesktopScale = 3,
    };

    // One registered child: it is owned, and its bounds are kept relative to
    // this component (fractions of its size) and unscaled (pixels at scale 1).
    struct SmartChildEntry
    {
        std::string mName;
        std::unique_ptr<SmartComponent> mChild;
        std::array<double, 4> mRelativeBounds{};
        std::array<double, 4> mUnscaledBounds{};
        // Grows with every child added: the entries are in this order.
        std::uint64_t mOrder = 0;
    };

    struct ImageEntry
    {
        std::string mName;
        std::string mPath;
    };

    // The accessibility handler of smart components; widgets derive from it
    // for their own roles.
    class SmartComponentAH : public juce::AccessibilityHandler
    {
    public:
        SmartComponentAH(SmartComponent& component, juce::AccessibilityRole role);
        // Sends the Return key to the component.
        virtual void Press();

    protected:
        juce::Component::SafePointer<SmartComponent> mComponent;
    };

    explicit SmartComponent(const std::string& name);
    ~SmartComponent() override;
    SmartComponent(const SmartComponent&) = delete;
    SmartComponent& operator=(const SmartComponent&) = delete;

    // ---- Toolkit overrides ----------------------------------------------------
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void setVisible(bool shouldBeVisible) override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(juce::Component::FocusChangeType cause) override;
    void focusLost(juce::Component::FocusChangeType cause) override;
    void resized() override;
    void moved() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // ---- What the toolkit's component does not have ------------------------------
    // The area the component paints into, in its parent's coordinates: its
    // bounds joined with the areas of its effects.
    virtual juce::Rectangle<int> GetPaintedBounds() const;
    // Called on the root by the OpenGL renderer before it renders a frame;
    // forwarded to the visible children. Subclasses refresh images here.
    virtual void PrepareOpenGLFrame();

    // ---- Own virtual operations ------------------------------------------------
    // Renders the OpenGL content of the subtree: every visible component that
    // renders with OpenGL draws into an image of its own, which its painting
    // then shows at its place among the components. origin is this
    // component's position in the root.
    virtual void RenderOpenGLChildren(const juce::Point<int>& origin);
    virtual void UpdateAfterChildrenLoading() {}
    virtual void InitAfterAllGUILoaded(SmartComponent* /*root*/) {}
    virtual void InitAsynchronouslyAtTheEnd() {}
    virtual void PaintBackground(juce::Graphics& g);
    // The overlay of a disabled component.
    virtual void PaintOverlay(juce::Graphics& g);
    virtual void PaintDebugFrame(juce::Graphics& g);
    // The component's own OpenGL content, drawn into its image.
    virtual void RenderOpenGL() {}
    virtual void OnOpenGLContextCreated();
    virtual void OnOpenGLContextClosing();
    virtual bool IsOpenGLRendered() const { return mOpenGLRendered; }
    virtual void InheritViewContext();
    virtual void RegisterOpenGLUse();
    virtual void ResizeDrawables();
    virtual void UpdateChildrenBounds();
    // Tells the subtree, through the registered children, that the view was
    // attached to OpenGL or its scale changed; the root refreshes its OpenGL
    // state here.
    virtual void PropagateViewUpdate();
    // Lays the subtree out again, top-down through the registered children;
    // containers that place their children themselves do so here.
    virtual void RefreshLayout();
    virtual void SetSize(int width, int height);
    virtual void SetHeight(int height);
    virtual void SetWidth(int width);
    virtual int GetAvailableHeight() const;
    float GetScaleFactor() const override;
    virtual juce::Rectangle<int> GetScaledBounds() const;
    virtual void UpdateOnColorChanged() {}
    virtual void Show();
    virtual void Hide();
    virtual void ShowIf(int value);
    virtual void HideIf(int value);
    virtual const juce::Colour& GetHoverColour() const { return mHoverColour; }
    virtual void SetUrl(const std::string& url);
    virtual bool GetShouldSaveBounds() const { return mShouldSaveBounds; }
    virtual void SetShouldSaveBounds(bool save) { mShouldSaveBounds = save; }
    virtual void OnVisibilityChanged(bool showing);
    virtual void SetOpacity(float alpha, bool recursive);
    virtual bool IsHovered() const;
    virtual void AddSmartChild(SmartComponent* child);
    virtual void DetachSmartChild(SmartComponent* child);
    virtual SmartComponent* TakeSmartChild(const std::string& name);
    virtual void DeleteSmartChild(SmartComponent* child);
    virtual void ClearSmartChildren();
    virtual bool HasOpenGLContent() const;
    virtual void SetSizeFromImage(const std::string& entryName);
    virtual void SetAccessibilityTexts(const std::string& title, const std::string& description,
                                       const std::string& help, bool notify);
    // Gives the keyboard focus to the component that Tab or a shortcut chose.
    virtual void MoveKeyboardFocusTo(SmartComponent& target) { target.grabKeyboardFocus(); }
    // The software form of the component's OpenGL content, painted when
    // OpenGL does not draw it (no context, a failed shader, a snapshot).
    virtual void PaintWithoutOpenGL(juce::Graphics&) {}
    virtual bool GetState() const { return mStoredState; }

    // ---- Drawable overrides ------------------------------------------------------
    void SetText(std::string_view text) override;
    void SetTextColour(const juce::Colour& colour) override;

    // ---- Creation hooks of the registries ----------------------------------------
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // ---- Declared attributes -------------------------------------------------------
    const AttributeDefinitions& GetAttributeDefinitions() const override;

    // ---- Effects and image attributes ------------------------------------------------
    juce::Component& GetFXComponent() override { return *this; }
    const ZDrawable& GetFXDrawable() const override { return *this; }
    std::string GetImageEntryPath(std::string_view entryName) const override;
    bool SetDrawableImage(std::string_view entryName, const std::string& imageName, bool searchFlag) override;

    // ---- Children ----------------------------------------------------------------------
    SmartComponent* FindChild(const std::string& name, bool recursive, int depth = 0) const;
    void SetChildBounds(SmartComponent* child, int x, int y, int width, int height);
    // Only the child's height (vertical) or width in its record.
    void SetChildLength(SmartComponent* child, bool vertical, int length);
    void StoreBoundsInParent();
    SmartComponent* GetSmartChild(unsigned index) const;
    std::size_t GetSmartChildCount() const { return mSmartChildren.size(); }
    const SmartChildEntry* FindEntry(const SmartComponent* child) const;
    const std::string& GetLastChildName() const { return mLastChildName; }

    // ---- Listeners ---------------------------------------------------------------------
    void AddListener(ISmartComponentListener* listener);
    void RemoveListener(ISmartComponentListener* listener);
    bool HasListener(ISmartComponentListener* listener) const { return mListeners.count(listener) != 0; }
    void SetRegisterListener(IRegisterSignalSlotListener* listener) { mRegisterListener = listener; }
    IRegisterSignalSlotListener* GetRegisterListener() const { return mRegisterListener; }

    // ---- Named images ------------------------------------------------------------------
    void SetDrawableImagePath(std::string_view entryName, std::string path);
    bool SetDrawableImageStrip(std::string_view entryName, const std::string& imageName);
    void RemoveDrawableImage(std::string_view entryName);
    const juce::Image& GetDrawableImage(std::string_view entryName) const;
    bool GetDrawableImageFrameSize(const std::string& entryName, unsigned frame, int& width, int& height) const;
    std::string GetBackgroundImagePath() const;
    const std::vector<ImageEntry>& GetImageEntries() const { return mImageEntries; }

    // The name of the component and of its drawable part.
    void SetComponentName(const std::string& name);

    // ---- Text fitting, rotation, hover ----------------------------------------------------
    void FitHeightToText(const std::string& text, int extra);
    void FitWidthToText();
    void SetFitHeightToText(bool fit);
    void SetFitWidthToText(bool fit);
    bool IsFitHeightToText() const { return mFitHeightToText; }
    bool IsFitWidthToText() const { return mFitWidthToText; }
    void SetRotation(float degrees);
    void SetHoverColour(const juce::Colour& colour);
    bool IsResizing() const { return mResizeMode != kResizeModeFixed; }
    bool IsUsingScale() const { return mResizeMode == kResizeModeScale; }
    bool IsUsingDesktopScale() const { return mResizeMode == kResizeModeDesktopScale; }
    // Replaces the effects; a component with effects paints outside its bounds.
    void SetFXStack(std::unique_ptr<ComponentFXStack> stack);
    ComponentFXStack* GetFXStack() const { return mFXStack.get(); }

    // A mouse event at (0, 0) of the component from the main mouse source
    // (the Return key, the simulation slots, remote clicks).
    static juce::MouseEvent MakeSyntheticMouseEvent(juce::Component* component);
    // A mouse-down then a mouse-up over the component, as a real click: the
    // component reacts and its listeners are told.
    void SimulateClick();

    // ---- Logging ---------------------------------------------------------------------------
    void LogGuiEvent(const std::string& event, const juce::MouseEvent& e) const;
    std::string DescribeGeometry(int x, int y) const;

    // ---- OpenGL ------------------------------------------------------------------------------
    // Asks for a new OpenGL frame that shows this component's content again.
    void TriggerOpenGLRepaint();
    // The component painted into an image at its display's scale. On the
    // OpenGL thread each OpenGL-drawn component paints its own image
    // (DrawOwnOpenGLImage), so the snapshot carries the OpenGL content.
    juce::Image CreateBufferedImage();
    // True while OpenGL draws this component's content.
    bool IsDrawnWithOpenGL() const;
    // Called on the OpenGL thread when the component cannot draw with OpenGL
    // (a shader that does not build): it is logged and the component paints
    // its software form from then on.
    void ReportOpenGLFailure(const std::string& reason);
    bool HasOpenGLFailed() const { return mOpenGLFailed.load(std::memory_order_acquire); }
    const juce::Image& GetOpenGLImage() const { return mOpenGLImage.GetImage(); }
    void SetOpenGLRendered(bool rendered) { mOpenGLRendered = rendered; }

    // ---- GUI XML -------------------------------------------------------------------------------
    // Applies the common attributes of an element to a component.
    static void GetSmartComponentAttribute(const XmlTools::Node& element, SmartComponent& component,
                                           UIBuilderContext& context);
    // The flex-item properties of an element.
    static void AutoAlign(SmartComponent& component, const XmlTools::Node& element, const XmlTools::Node* style,
                          UIBuilderContext& context);
    // An owned copy of a drawable of any of the three drawable classes.
    static std::unique_ptr<IDrawable> CopyDrawable(const IDrawable* drawable);

    // ---- Settings (read and written by the builder, widgets and actions) -------------------------
    FlexProperties mFlexProperties;
    IAccessibilityLayer* mAccessibilityLayer = nullptr;
    std::array<float, 4> mExcludedRegion{};
    std::array<std::int32_t, 4> mBoundsFromXml{};
    juce::Image mOverrideImage;
    juce::Colour mDisableColour;
    juce::Colour mBackgroundDisableColour;
    juce::Colour mForegroundColour;
    juce::Colour mHoverColour;
    juce::Colour mTextDisableColour;
    juce::Colour mEnabledTextColour;
    juce::Colour mOpenGLOverlayColour;
    bool mBackgroundGradientOn = false;
    bool mForegroundGradientOn = false;
    std::string mUrl;
    bool mNoise = false;
    float mNoiseAlpha = 1.0f;
    bool mCheckBounds = true;
    bool mForcedHover = false;
    bool mRequestedVisible = true;
    // From the builder's making of the component to its initialisation
    // (InitAfterAllGUILoaded): the visibility changes of the build are no
    // user's, and end nothing the user started.
    bool mBeingBuilt = false;
    bool mIgnoreAlphaHitTest = false;
    float mAlphaHitTestThreshold = 0.2509804f;
    bool mEllipsize = false;
    bool mBackgroundImageCorners = false;
    float mBackgroundImageMarginX = 0.0f;
    float mBackgroundImageMarginY = 0.0f;
    std::array<std::int32_t, 2> mPopupPosition{2147483647, 2147483647};
    std::int32_t mTooltipOffsetXLeft = 0;
    std::int32_t mTooltipOffsetX = 0;
    std::int32_t mTooltipOffsetY = 0;
    std::int32_t mTooltipDelayMs = 350;
    std::vector<std::unique_ptr<IDrawable>> mDrawables;
    bool mReturnKeyClicks = true;
    bool mClickOnMouseDown = false;
    ViewContext* mViewContext = nullptr;
    std::int32_t mResizeMode = kResizeModeResizing;
    // Snapshot resizing, for a drag that scales the whole editor: while
    // mSnapshotResize is set the component shows an image of itself stretched
    // to its size instead of its content and its children; with
    // mSnapshotCapture set too, its next paint takes that image and clears
    // mSnapshotCapture. Repaint after changing them.
    bool mSnapshotResize = false;
    bool mSnapshotCapture = false;
    // The builder's flags (a listener of the debug tool sets kDebugListenerFlag)
    // and the bits the debug tool sets on the component it has picked.
    std::int32_t mDebugFlags = 0;
    static constexpr std::int32_t kDebugListenerFlag = 1;
    static constexpr std::int32_t kDebugHighlightFlag = 0x100;
    static constexpr std::int32_t kDebugSelectedFlag = 0x200;
    static constexpr std::int32_t kDebugMoverFlag = 0x400;
    static constexpr std::int32_t kDebugToolFlags = kDebugHighlightFlag | kDebugSelectedFlag | kDebugMoverFlag;
    bool IsDebugListened() const { return (mDebugFlags & kDebugListenerFlag) != 0; }
    // Painted with a translucent red fill and a red frame over the children.
    bool IsDebugHighlighted() const { return (mDebugFlags & kDebugHighlightFlag) != 0; }
    // Sliders and buttons pass Shift-drags to the listeners instead of acting.
    bool IsDebugSelected() const { return (mDebugFlags & kDebugSelectedFlag) != 0; }
    // The component mover's target: its base drag handling moves it.
    bool IsDebugMoverSelected() const { return (mDebugFlags & kDebugMoverFlag) != 0; }
    void SetDebugFlag(std::int32_t flag, bool on) { mDebugFlags = on ? (mDebugFlags | flag) : (mDebugFlags & ~flag); }
    // Set by the tutorial editor on the components a step picks: a
    // translucent highlight over the component. Changed through
    // SetEditorHighlight, which repaints.
    std::uint8_t mEditorHighlight = 0;
    void SetEditorHighlight(bool on);

protected:
    using StringSignal = SignalType<e_void_string>;
    using VoidSignal = SignalType<e_void_void>;
    using IntSignal = SignalType<e_void_int>;

    // Calls notify for each listener in set order; a listener removed on the
    // way is skipped, and the walk stops when a listener destroys the component.
    template <class Notify>
    void NotifyListeners(Notify&& notify);
    // Whether the component and all its ancestors are enabled.
    bool IsEnabledWithAncestors() const { return isEnabled(); }
    // The nearest ancestor that is a smart component.
    SmartComponent* FindSmartParent() const;
    // The text colour for the current enablement.
    void RefreshTextColour();
    void PaintEffects(juce::Graphics& g, std::uint8_t layer);
    // Paints the drop shadows of children whose bounds lie outside the clip
    // while their shadows reach into it: the toolkit paints a child only where
    // its bounds meet the clip.
    void PaintChildShadowsOutsideTheirBounds(juce::Graphics& g);
    void PaintBackgroundImage(juce::Graphics& g, int width, int height);
    // The component's OpenGL image at its place while OpenGL draws it, its
    // software form otherwise; called by paint for a component rendered
    // with OpenGL.
    virtual void DrawOwnOpenGLImage(juce::Graphics& g);
    // Renders this component's own OpenGL content into its image.
    void RenderOwnOpenGLImage();

    bool mShouldSaveBounds = true;
    bool mOpenGLRendered = false;
    // What GetState answers unless a subclass tells its own.
    bool mStoredState = false;
    bool mFitHeightToText = false;
    bool mFitWidthToText = false;
    float mRotation = 0.0f;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void IndexChild(const SmartChildEntry& entry);
    void UnindexChild(const SmartChildEntry& entry);
    // Keeps the entry of a registered child in step with its new name.
    void RenameChildEntry(const SmartComponent* child, const std::string& from, const std::string& to);
    // Stores pixels[first .. first + count) (x, y, width, height) in the child's record.
    void StoreChildRecord(SmartComponent* child, const std::array<int, 4>& pixels, unsigned first, unsigned count);

    std::vector<ImageEntry>::iterator FindImageEntry(std::string_view entryName);
    std::vector<ImageEntry>::const_iterator FindImageEntry(std::string_view entryName) const;

    std::vector<ImageEntry> mImageEntries;
    std::unique_ptr<ComponentFXStack> mFXStack;
    std::set<ISmartComponentListener*> mListeners;
    IRegisterSignalSlotListener* mRegisterListener = nullptr;
    // The registered children by entry name, each list in the entries'
    // order: its front is the child a walk over the entries finds first.
    // Declared before the entries, so it outlives the children's teardown.
    std::unordered_map<std::string, std::vector<std::pair<std::uint64_t, SmartComponent*>>> mChildrenByName;
    std::uint64_t mNextChildOrder = 0;
    std::vector<SmartChildEntry> mSmartChildren;
    std::string mLastChildName;
    // The painted area at the last move or resize, repainted with the new one.
    juce::Rectangle<int> mLastPaintedBounds;
    // The OpenGL image and the failure flag: written on the OpenGL thread
    // under the message manager's lock, read while painting.
    OpenGLComponentImage mOpenGLImage;
    std::atomic<bool> mOpenGLFailed{false};
    // The image that snapshot resizing stretches; dropped once the mode ends.
    juce::Image mSnapshotImage;

protected:
    // The signals, created when their names are first asked for; destroyed
    // before the registries.
    std::unique_ptr<StringSignal> mComponentChangedSignal;
    std::unique_ptr<StringSignal> mMouseDownSignal;
    std::unique_ptr<VoidSignal> mMouseDownVoidSignal;
    std::unique_ptr<VoidSignal> mMouseUpVoidSignal;
    std::unique_ptr<VoidSignal> mMouseDoubleClickVoidSignal;
    std::unique_ptr<IntSignal> mMouseHoverSignal;
    std::unique_ptr<VoidSignal> mIsVisibleSignal;
    std::unique_ptr<VoidSignal> mIsNotVisibleSignal;
    std::unique_ptr<VoidSignal> mSwitchToVisibleSignal;
    std::unique_ptr<VoidSignal> mSwitchToNotVisibleSignal;
    std::unique_ptr<IntSignal> mHeightChangedSignal;
    std::unique_ptr<IntSignal> mWidthChangedSignal;
    std::unique_ptr<IntSignal> mComponentDraggedYSignal;
    std::unique_ptr<StringSignal> mTextChangedSignal;
    std::unique_ptr<VoidSignal> mTextChangedVoidSignal;
    std::unique_ptr<IntSignal> mVisibilityChangedSignal;
    std::unique_ptr<IntSignal> mEnablementChangedSignal;
    std::unique_ptr<StringSignal> mNewTooltipMessageSignal;
};

template <class Notify>
void SmartComponent::NotifyListeners(Notify&& notify)
{
    if (mListeners.empty())
        return;
    const std::vector<ISmartComponentListener*> listeners(mListeners.begin(), mListeners.end());
    const juce::Component::SafePointer<SmartComponent> alive(this);
    for (ISmartComponentListener* listener : listeners)
    {
        if (alive == nullptr)
            return;
        if (mListeners.count(listener) != 0)
            notify(listener);
    }
}

// A component whose background, images, border, text and drawables are
// painted over its children.
class SmartComponentOver : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void PaintBackground(juce::Graphics&) override {}
    void PaintDebugFrame(juce::Graphics& g) override;
};

// Tells when the pointer enters the owner or any nested child, and when it
// has left all of them, once each, on the message thread after the event.
class MouseEnterGroup : private juce::MouseListener, private juce::AsyncUpdater
{
public:
    explicit MouseEnterGroup(juce::Component& owner);
    ~MouseEnterGroup() override;
    MouseEnterGroup(const MouseEnterGroup&) = delete;
    MouseEnterGroup& operator=(const MouseEnterGroup&) = delete;

    virtual void OnGroupEnter(const juce::MouseEvent&) {}
    virtual void OnGroupExit(const juce::MouseEvent&) {}
    bool IsGroupEntered() const { return mReportedInside; }

private:
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void handleAsyncUpdate() override;
    void Record(const juce::MouseEvent& event, bool inside);

    juce::Component& mOwner;
    bool mReportedInside = false;
    bool mPendingInside = false;
    std::unique_ptr<juce::MouseEvent> mLastEvent;
};

// A component that tells when the pointer is over it or any of its children.
class SmartComponentMouseGroup : public SmartComponent, public MouseEnterGroup
{
public:
    explicit SmartComponentMouseGroup(const std::string& name);
    ~SmartComponentMouseGroup() override;

    void OnGroupEnter(const juce::MouseEvent& event) override;
    void OnGroupExit(const juce::MouseEvent& event) override;
    void InitAfterAllGUILoaded(SmartComponent* root) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    bool mMouseEventsEnabled = true;
    bool mDragOver = false;

private:
    std::unique_ptr<VoidSignal> mMouseEnterVoidSignal;
    std::unique_ptr<VoidSignal> mMouseExitVoidSignal;
    std::unique_ptr<IntSignal> mMouseIsOverGroupSignal;
};

// A component that tells when a drag is over it.
class DropComponentMouseGroup : public SmartComponent, public juce::DragAndDropTarget
{
public:
    explicit DropComponentMouseGroup(const std::string& name);
    ~DropComponentMouseGroup() override;

    bool isInterestedInDragSource(const SourceDetails&) override { return true; }
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override { return true; }
    void InitAfterAllGUILoaded(SmartComponent* root) override;
    bool CreateSignal(const std::string& name) override;

    bool mMouseEventsEnabled = true;
    bool mDragOver = false;

private:
    std::unique_ptr<VoidSignal> mItemDragEnterVoidSignal;
    std::unique_ptr<VoidSignal> mItemDragExitVoidSignal;
    std::unique_ptr<IntSignal> mItemDragIsOverGroupSignal;
};

// The component that Tab moves the keyboard focus to from a component, in the
// order of the accessibility layers, skipping components that cannot take it;
// none when there is none.
SmartComponent* FindNextKeyboardFocusTarget(SmartComponent* from, bool forward);

// Whether the component and all its parents are visible on a window, as
// juce::Component::isShowing() says, without asking whether that window is
// minimised: on X11 each such question is a round trip to the server, and
// the timers that ask it many times a second kept the server busy while an
// editor sat idle. An editor embedded in a host's window is never minimised
// itself (the host's window is).
bool IsShowingOnDesktop(const juce::Component& component);
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
