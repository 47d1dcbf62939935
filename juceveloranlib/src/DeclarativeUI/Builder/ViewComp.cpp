/*
 * Ties the root component of a GUI to the view that hosts it and to the OpenGL context that draws
 * it. The host hands itself to the root, which places itself inside and settles whether a loading
 * error goes to a pop-up or to the host's own panel. Only after that can OpenGL be attached, since
 * the context is made on the host. Size changes travel from the root to the host, with a flag that
 * stops them from echoing. Scale changes travel the other way, from the host through the builder's
 * images into the root's tree.
 */
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
// The largest scale of the connected displays, at least 1.
float LargestDisplayScale()
{
    // Starting at 1 also covers an empty display list. Scales of 1.25 and 2 give 2.
    double largest = 1.0;
    for (const juce::Displays::Display& display : juce::Desktop::getInstance().getDisplays().displays)
        largest = std::max(largest, display.scale);
    return static_cast<float>(largest);
}

// Depth first, each component before its own children. The starting component itself is not
// visited.
void ForEachSmartDescendant(SmartComponent& component, const std::function<void(SmartComponent&)>& call)
{
    for (unsigned i = 0; i < component.GetSmartChildCount(); ++i)
        if (SmartComponent* child = component.GetSmartChild(i))
        {
            call(*child);
            ForEachSmartDescendant(*child, call);
        }
}

// The host view is a window of its own, so the toolkit paints it, this view
// included, in software on every repaint and expose of its window, even
// while the context's window covers it: a whole editor's paint the user
// never sees, which holds the message thread the context's first frame
// waits for. This view is painted only by the context's render thread then,
// and in software again once no context covers the host.
class SoftwarePaintGate final : public juce::CachedComponentImage
{
public:
    SoftwarePaintGate(juce::Component& view, const std::unique_ptr<OpenGLContextHolder>& context)
        : mView(view), mContext(context)
    {}
    void paint(juce::Graphics& g) override
    {
        // Only the message thread's paint is dropped. The context's render thread comes through
        // the same method and must still draw.
        if (juce::MessageManager::getInstance()->isThisTheMessageThread() && Covered())
            return;
        // paintEntireComponent draws the view and its children without asking for the cached
        // image, so it does not come back into this method.
        mView.paintEntireComponent(g, false);
    }
    // The host's image (the context's) is invalidated as without this one.
    bool invalidateAll() override { return true; }
    // True lets the repaint go on to the parent. False would end it here, and the host's image
    // would not learn of the changed area.
    bool invalidate(const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

private:
    // The context draws the host: its window shows over it.
    bool Covered() const
    {
        // All the conditions must hold together. If one fails, software painting goes on and the
        // view does not stay blank.
        const juce::Component* host = mView.getParentComponent();
        return mContext != nullptr && mContext->IsWindowShown() && host != nullptr &&
               host->getCachedComponentImage() != nullptr;
    }

    juce::Component& mView;
    // A reference to the owner's pointer, not to the holder: when AttachOpenGL replaces the
    // holder, a gate already installed sees the new one.
    const std::unique_ptr<OpenGLContextHolder>& mContext;
};
} // namespace

// ---- ViewComp ---------------------------------------------------------------------------------

ViewComp::ViewComp(const std::string& name) : SmartComponent(name)
{
    mViewContext = &mOwnViewContext;
    mOwnViewContext.mRootComponent = this;
    mBackgroundColour = juce::Colour(0xEE2A2A2Au);
    setOpaque(true);
}

ViewComp::~ViewComp()
{
    // The context goes while the view and the children it draws still exist. In a destructor this
    // call runs ViewComp's own DetachOpenGL, even if a derived class overrides it.
    DetachOpenGL();
    // The tree goes before the record its components point to.
    ClearSmartChildren();
}

bool ViewComp::CreateSignal(const std::string& name)
{
    if (name != "GuiWillRebuild")
        return SmartComponent::CreateSignal(name);
    // A repeated request keeps the first signal object, so the pointer already registered stays
    // valid.
    if (mGuiWillRebuildSignal == nullptr)
    {
        mGuiWillRebuildSignal = std::make_unique<VoidSignal>();
        RegisterSignal(name, mGuiWillRebuildSignal.get());
    }
    return true;
}

bool ViewComp::CreateSlot(const std::string& name)
{
    if (name != "SetOpenGLRendering")
        return SmartComponent::CreateSlot(name);
    RegisterSlot(name, SlotType<e_void_int>([this](int value) { SetOpenGLRendering(value); }));
    return true;
}

void ViewComp::NotifyGuiWillRebuild()
{
    // Created on first use, so the call below has a signal even when nobody asked for one by name.
    if (mGuiWillRebuildSignal == nullptr)
        CreateSignal("GuiWillRebuild");
    (*mGuiWillRebuildSignal)();
}

void ViewComp::SetOpenGLRendering(int value)
{
    // The value is stored even without a context. AttachOpenGL applies it later through
    // ApplyRenderingEnabled.
    mRenderingEnabled.store(value == 0, std::memory_order_release);
    ApplyRenderingEnabled();
}

void ViewComp::ApplyRenderingEnabled()
{
    if (mOpenGL == nullptr)
        return;
    // Both the host and the switch must agree: a host that refuses OpenGL wins over a slot value
    // of 0.
    const bool allowed = mHostView == nullptr || mHostView->AllowsOpenGLRendering();
    mOpenGL->SetRenderingEnabled(allowed && mRenderingEnabled.load(std::memory_order_acquire));
    if (mOpenGL->IsRendering())
        repaint();
}

bool ViewComp::HasFrameRendered() const
{
    // The frame count alone is not enough: a context that drew frames earlier but is no longer
    // rendering counts as not rendered.
    return mOpenGL != nullptr && mOpenGL->IsRendering() && mOpenGL->GetFramesRendered() > 0;
}

bool ViewComp::CallWhenFrameShown(std::function<void()> shown)
{
    return mOpenGL != nullptr && mOpenGL->CallWhenFrameShown(std::move(shown));
}

void ViewComp::SetHostView(BaseView* host)
{
    mHostView = host;
    // Forgets the pop-up of the previous host. It is set again only when this host's builder has
    // an error and the GUI has a pop-up to show it.
    mErrorPopupComponent = nullptr;
    if (host == nullptr)
        return;
    setVisible(true);
    host->addAndMakeVisible(this);
    setBounds(0, 0, getWidth(), getHeight());
    UIBuilder* builder = host->GetBuilder();
    if (builder != nullptr && !builder->GetLastError().empty())
    {
        SmartComponent* found = FindChild("MessagePopup", true);
        const char* const title = "Error on GUI loading";
        // The cast gives null both when no such child exists and when it is of another class, so
        // either case falls back to the host's panel.
        if (auto* popup = dynamic_cast<ILoadingErrorPopup*>(found))
        {
            mErrorPopupComponent = found;
            popup->ShowLoadingError(title, builder->GetLastError());
        }
        else
        {
            host->SetLoaded(false);
            return;
        }
    }
    // Also reached after the pop-up took the error: the host then counts as loaded and does not
    // paint its own panel over the pop-up.
    host->SetLoaded(true);
}

void ViewComp::AttachOpenGL()
{
    if (mHostView == nullptr)
        return;
    mOwnViewContext.mDesktopScale = LargestDisplayScale();
    mOpenGL = std::make_unique<OpenGLContextHolder>(mOwnViewContext, *this);
    // The settings live in the view and are handed to each new holder before Attach. A later
    // change of multisampling needs another attach, as ApplyPixelFormat does.
    mOpenGL->SetMultisampling(mMultisampling);
    mOpenGL->SetSwapInterval(mSwapInterval);
    ApplyRenderingEnabled();
    mOpenGL->Attach(*mHostView);
    // The component takes ownership of the gate. An image that is already set, the gate of an
    // earlier attach included, is left in place.
    if (getCachedComponentImage() == nullptr)
        setCachedComponentImage(new SoftwarePaintGate(*this, mOpenGL));
    if (ILoadingErrorPopup* popup = GetErrorPopup())
        popup->UpdateLayoutForOpenGL();
    mOwnViewContext.mRootComponent = this;
}

void ViewComp::DetachOpenGL()
{
    if (mOpenGL == nullptr)
        return;
    // Removes, and so deletes, only this view's own gate. A cached image of another type stays.
    if (dynamic_cast<SoftwarePaintGate*>(getCachedComponentImage()) != nullptr)
        setCachedComponentImage(nullptr);
    mOpenGL->Detach();
    mOpenGL.reset();
    // The record outlives the holder, so its context pointer is cleared for components that read
    // it later, for example while they are destroyed.
    mOwnViewContext.mOpenGLContext = nullptr;
}

void ViewComp::ApplyPixelFormat()
{
    if (mOpenGL == nullptr || mHostView == nullptr)
        return;
    mOpenGL->SetMultisampling(mMultisampling);
    // A context that was refused or given up stays dropped: the editor paints
    // in software until OpenGL is attached again, without another wait.
    if (mOpenGL->HasContext())
        mOpenGL->Attach(*mHostView);
}

void ViewComp::SetSwapInterval(std::int32_t frames)
{
    mSwapInterval = std::max<std::int32_t>(frames, 1);
    if (mOpenGL != nullptr)
        mOpenGL->SetSwapInterval(mSwapInterval);
}

void ViewComp::SetSize(int width, int height)
{
    // Keeps the height before clamping: a request for 1200 on a screen that allows 1000 sets 1000
    // but is remembered as 1200.
    mRequestedHeight = height;
    const int clamped = std::min(height, GetMaxHeight());
    // A nested call, made while the setBounds below is still running, only sets the bounds. The
    // outer call resizes the host once at its end.
    if (mInSizeUpdate)
    {
        setBounds(getX(), getY(), width, clamped);
        return;
    }
    mInSizeUpdate = true;
    setBounds(getX(), getY(), width, clamped);
    mInSizeUpdate = false;
    ResizeHostView();
}

int ViewComp::GetMaxHeight() const
{
    // The toolkit's lookup by point gives the nearest display: a position on
    // none of them must not be clamped to a screen it is not on.
    const juce::Point<int> position = getScreenPosition();
    const juce::Displays::Display* display = nullptr;
    for (const juce::Displays::Display& candidate : juce::Desktop::getInstance().getDisplays().displays)
        if (candidate.totalArea.contains(position))
        {
            display = &candidate;
            break;
        }
    // On no display there is nothing to clamp to, so INT_MAX leaves the height as requested.
    if (display == nullptr)
        return INT_MAX;
    // With a work area 1040 high, a root at y 20 and a native frame of 30 above and 8 below, the
    // limit is 1040 - 20 - 38 = 982.
    int height = display->userArea.getHeight() - getY();
    // Linux hosts draw their own window frame: only a native frame of the peer counts.
    if (getParentComponent() != nullptr)
        if (juce::ComponentPeer* peer = getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent())
                height -= frame->getTopAndBottom();
    return height;
}

// Outside SetSize, new bounds reach the host from here. During SetSize the flag holds this back.
void ViewComp::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    mOwnViewContext.UpdateSnapshotImage();
    if (!mInSizeUpdate)
        ResizeHostView();
}

void ViewComp::ResizeHostView()
{
    if (mHostView != nullptr)
        mHostView->setBounds(0, 0, getWidth(), getHeight());
}

void ViewComp::OnDisplayScaleChanged(float scale)
{
    ForEachSmartDescendant(*this, [scale](SmartComponent& component) {
        // Components that are not listeners are passed over, but their children are still visited.
        if (auto* listener = dynamic_cast<IDisplayScaleListener*>(&component))
            listener->OnDisplayScaleChanged(scale);
    });
    PropagateViewUpdate();
}

void ViewComp::PropagateViewUpdate()
{
    SmartComponent::PropagateViewUpdate();
    // Taken from the displays, not from the scale a caller reported: with displays at 1 and 2 the
    // record holds 2, whichever one the editor is on.
    mOwnViewContext.mDesktopScale = LargestDisplayScale();
    mOwnViewContext.UpdateSnapshotImage();
}

void ViewComp::paintOverChildren(juce::Graphics& g)
{
    SmartComponent::paintOverChildren(g);
    // No other data is published through this flag, so relaxed ordering is enough.
    mPainted.store(true, std::memory_order_relaxed);
    if (!mDebugRepaint)
        return;
    // A new random hue at about a quarter opacity (64 of 255) tints each repainted area, so
    // successive repaints can be told apart while the content stays readable.
    g.setColour(juce::Colour::fromHSV(mDebugColours.nextFloat(), 0.7f, 0.7f, 64.0f / 255.0f));
    g.fillRect(g.getClipBounds());
}

// ---- BaseView ---------------------------------------------------------------------------------

BaseView::BaseView(const std::string& name, ViewComp* rootView, UIBuilder* builder, bool loaded)
    : SmartComponent(name), mRootView(rootView), mBuilder(builder), mLoaded(loaded)
{
    // The builder gets this view while it is still being constructed: a virtual call back from
    // here would not reach a derived class's override.
    if (mBuilder != nullptr)
        mBuilder->SetHostView(this);
    VLOG("gui", 2, "CTOR BaseView");
}

BaseView::~BaseView()
{
    // Stopped first, so a pending rebuild cannot fire into a view that is being destroyed.
    mRebuildHelper.stopTimer();
    // The safe pointer reads null when the root view was destroyed first, and all of this is
    // skipped.
    if (mRootView != nullptr)
    {
        mRootView->DetachOpenGL();
        if (mRootView->GetHostView() == this)
            mRootView->SetHostView(nullptr);
        // The root view belongs to whoever made it; it leaves this view first.
        if (mRootView->getParentComponent() == this)
            removeChildComponent(mRootView);
    }
    VLOG("gui", 2, "DTOR BaseView");
}

// Only stores the pair and tells the builder. The new root is placed in this view by a later
// SetHostView.
void BaseView::SetRootViewAndBuilder(ViewComp* rootView, UIBuilder* builder)
{
    mRootView = rootView;
    mBuilder = builder;
    if (mBuilder != nullptr)
        mBuilder->SetHostView(this);
}

void BaseView::SetHostView()
{
    if (mRootView == nullptr)
    {
        // Without a root view there is no pop-up to ask, so the builder's error text alone
        // decides. No builder counts as loaded.
        SetLoaded(mBuilder == nullptr || mBuilder->GetLastError().empty());
        return;
    }
    mRootView->SetHostView(this);
    setSize(mRootView->getWidth(), mRootView->getHeight());
}

void BaseView::SetLoaded(bool loaded)
{
    mLoaded = loaded;
    repaint();
}

std::string BaseView::GetErrorText() const
{
    return mBuilder != nullptr ? mBuilder->GetLastError() : std::string("Unkwown error");
}

bool BaseView::IsWaitingForFirstFrame() const
{
    return mRootView == nullptr || !mRootView->HasFrameRendered();
}

void BaseView::RequestRebuild()
{
    // Sent at once for each request, so several requests may send several signals before a single
    // rebuild.
    if (mRootView != nullptr)
        mRootView->NotifyGuiWillRebuild();
    mRebuildHelper.mView = this;
    // Starting a running timer resets its count: requests at 0, 150 and 300 ms lead to one rebuild
    // at about 500 ms.
    mRebuildHelper.startTimer(kRebuildDelayMs);
}

void BaseView::RebuildHelper::timerCallback()
{
    // JUCE timers repeat until stopped. Stopping before the rebuild, not after, keeps alive a
    // request that is made during it.
    stopTimer();
    if (mView != nullptr)
        mView->RunRebuild();
}

void BaseView::RunRebuild()
{
    // Holds a value only if the debug window was open, so the rebuild restores it in its old place
    // but does not open one that was closed.
    std::optional<juce::Rectangle<int>> debugBounds;
    if (mBuilder != nullptr)
        if (juce::Component* window = mBuilder->GetDebugWindow())
        {
            debugBounds = window->getBounds();
            mBuilder->CloseDebugWindow();
        }
    Rebuild();
    // The builder is checked again because Rebuild may have replaced it through
    // SetRootViewAndBuilder.
    if (debugBounds.has_value() && mBuilder != nullptr)
    {
        mBuilder->OpenDebugWindow();
        if (juce::Component* window = mBuilder->GetDebugWindow())
            window->setBounds(*debugBounds);
        // JUCE can give keyboard focus only to a component that is showing.
        if (isShowing())
            grabKeyboardFocus();
    }
}

void BaseView::OnDisplayScaleChanged(float scale)
{
    for (unsigned i = 0; i < GetSmartChildCount(); ++i)
        if (auto* listener = dynamic_cast<IDisplayScaleListener*>(GetSmartChild(i)))
            listener->OnDisplayScaleChanged(scale);
    if (mBuilder == nullptr)
        return;
    mBuilder->UpdateImagesForResolution();
    // ViewComp itself is not an IDisplayScaleListener, so it is told here, after the images for
    // the new resolution are loaded.
    if (mRootView != nullptr)
        mRootView->OnDisplayScaleChanged(scale);
    repaint();
}

void BaseView::resized()
{
    SmartComponent::resized();
    repaint();
}

void BaseView::paintOverChildren(juce::Graphics& g)
{
    SmartComponent::paintOverChildren(g);
    if (mLoaded)
        return;
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(juce::Colour(0x80000000u));
    g.fillRect(getLocalBounds());
    // In a view of 800 by 600 the panel is at 200, 150 and measures 400 by 300. Its title takes
    // the top 75.
    const juce::Rectangle<int> panel(w / 4, h / 4, w / 2, h / 2);
    g.setColour(juce::Colour(0xFF000000u));
    g.fillRect(panel);
    g.setColour(juce::Colour(0xFFFFFFFFu));
    g.drawRect(panel, 1);
    g.drawText("Unexpected error on gui loading", juce::Rectangle<int>(w / 4, h / 4, w / 2, h / 8),
               juce::Justification::centred, false);
    const std::string message = GetErrorText();
    const int x = w / 4 + w / 16;
    // Skips the text layout when there is nothing to write or the area being repainted ends left
    // of the text.
    if (message.empty() || x >= g.getClipBounds().getRight())
        return;
    juce::AttributedString text;
    text.append(juce::String::fromUTF8(message.c_str()), g.getCurrentFont(), juce::Colours::white);
    text.setJustification(juce::Justification::topLeft);
    juce::TextLayout layout;
    const float maxWidth = static_cast<float>(w / 2 - (2 * w) / 16);
    // The text is inset by w / 16 on both sides: at a width of 800 it starts at 250 and is 400 -
    // 100 = 300 wide.
    layout.createLayout(text, maxWidth);
    const int top = h / 4 + h / 8;
    layout.draw(g, juce::Rectangle<float>(static_cast<float>(x), static_cast<float>(top), maxWidth,
                                          static_cast<float>(h - top)));
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
