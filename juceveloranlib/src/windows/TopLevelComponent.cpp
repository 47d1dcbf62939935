/*
 * Gives a component the behaviour of a window inside its parent: it opens over a transparent panel
 * that covers the parent and can darken it, takes the keyboard focus, and hands it back when
 * hidden. The attributes are read first, UpdateAfterChildrenLoading then attaches the panel to the
 * parent and closes the component, and InitAfterAllGUILoaded resolves the component it is placed
 * against. Parent events come in through the listener methods, so the panel and the position
 * follow a resize and the parent pointer is cleared when the parent dies.
 */
#include "juceveloranlib/src/windows/TopLevelComponent.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"

namespace Veloran::JuceVeloranLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// Lets paint leave out the colour when a view context exists, OpenGL is active and the component
// has OpenGL content; a translucent colour applied in both places would come out too strong.
bool OverlayDrawnByOpenGL(const SmartComponent& component)
{
    return component.mViewContext != nullptr && component.mViewContext->IsOpenGLActive() &&
           component.HasOpenGLContent();
}
} // namespace

void TopLevelPanel::paint(juce::Graphics& g)
{
    SmartComponent::paint(g);
    if (mOpenGLOverlayColour.getAlpha() != 0 && !OverlayDrawnByOpenGL(*this))
    {
        g.setColour(mOpenGLOverlayColour);
        g.fillRect(getLocalBounds());
    }
}

bool ReadBoolAttribute(const XmlTools::Attribute* attribute, const std::string& name,
                       const DeclarativeUI::UIBuilderContext& context)
{
    return XmlTools::GetBoolAttribute(attribute, name, context.mNumericConstants);
}

ZTopLevelComponent::ZTopLevelComponent(const std::string& name, std::uint8_t behaviourFlags)
    : OpenGLRenderedSmartComponent(name), ISmartComponentListener(name), mTransparentPanel(name + "_TransparentPanel"),
      mBehaviourFlags(behaviourFlags)
{
    mTransparentPanel.mClickOnMouseDown = true;
    // Whatever the GUI XML gives the panel, it covers the parent without a colour of its own.
    mTransparentPanel.mBackgroundColour = juce::Colours::transparentWhite;
    mTransparentPanel.mOpenGLOverlayColour = juce::Colours::transparentWhite;
    setWantsKeyboardFocus(true);
    mTransparentPanel.AddListener(this);
}

ZTopLevelComponent::~ZTopLevelComponent()
{
    // The panel is a member but also a child of the parent, so it is taken out before it is
    // destroyed. A parent that died first has been set to null by OnComponentDeleted.
    mTransparentPanel.RemoveListener(this);
    if (mParentComponent != nullptr)
    {
        mParentComponent->RemoveListener(this);
        mParentComponent->removeChildComponent(&mTransparentPanel);
    }
}

std::unique_ptr<ZTopLevelComponent> ZTopLevelComponent::Create(const XmlTools::Node* node, const std::string& name,
                                                               DeclarativeUI::UIBuilderContext& context)
{
    auto component = std::make_unique<ZTopLevelComponent>(name, kCenterOnOpening);
    component->ReadTopLevelAttributes(node, name, context);
    return component;
}

void ZTopLevelComponent::ReadTopLevelAttributes(const XmlTools::Node* node, const std::string& name,
                                                DeclarativeUI::UIBuilderContext& context)
{
    if (node == nullptr)
        return;
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    // Three outcomes: true sets the bit, false clears it, and a missing attribute keeps what the
    // constructor was given. A pop-up built with kDarkeningParent loses it when darkening-parent
    // is false.
    const auto flag = [&](const char* attribute, std::uint8_t bit) {
        if (const XmlTools::Attribute* found = DeclarativeUI::FindAttribute(attribute, node, style))
        {
            if (ReadBoolAttribute(found, name, context))
                mBehaviourFlags = static_cast<std::uint8_t>(mBehaviourFlags | bit);
            else
                mBehaviourFlags = static_cast<std::uint8_t>(mBehaviourFlags & ~bit);
        }
    };
    flag("close-on-click", kCloseOnClick);
    flag("close-on-escape", kCloseOnEscape);
    flag("darkening-parent", kDarkeningParent);
    flag("center-on-opening", kCenterOnOpening);
    if ((mBehaviourFlags & kDarkeningParent) != 0)
        if (const XmlTools::Attribute* colour = DeclarativeUI::FindAttribute("darkening-color", node, style))
            mDarkeningColour = ZColour::ColourFromAttribute(colour, context);
    if (const XmlTools::Attribute* reference = DeclarativeUI::FindAttribute("rf-container-ref", node, style))
    {
        mConfiguredPosition.ReadFromXml(node, style, name, context);
        mConfiguredPosition.mReferenceName =
            DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(reference), context.mStringConstants);
    }
    // mConfiguredPosition is what the XML says, mReferencePosition the one in use, and
    // mOpeningPosition the one Hide goes back to.
    mReferencePosition = mConfiguredPosition;
    mOpeningPosition = mConfiguredPosition;
}

void ZTopLevelComponent::UpdateAfterChildrenLoading()
{
    OpenGLRenderedSmartComponent::UpdateAfterChildrenLoading();
    auto* parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (parent == nullptr)
        VELORAN_THROW("The parent component of toplevel " + GetName() + " should be a smartcomponent");
    // Calling this again under another parent moves the panel and the listener over, so neither
    // stays registered with the old parent.
    if (mParentComponent != nullptr && mParentComponent != parent)
    {
        mParentComponent->RemoveListener(this);
        mParentComponent->removeChildComponent(&mTransparentPanel);
    }
    mParentComponent = parent;
    parent->AddListener(this);
    mTransparentPanel.juce::Component::setVisible(false);
    // The panel becomes a sibling of this component, not a child: it can cover the whole parent
    // while the component lies above it.
    parent->addChildComponent(mTransparentPanel);
    mTransparentPanel.toFront(false);
    mTransparentPanel.InheritViewContext();
    // Closed until something opens it: the GUI XML builds every component visible.
    setVisible(false);
}

void ZTopLevelComponent::InitAfterAllGUILoaded(SmartComponent* root)
{
    OpenGLRenderedSmartComponent::InitAfterAllGUILoaded(root);
    // The reference may stand anywhere below root, so its name is resolved only now; a name that
    // is not found throws.
    if (!mConfiguredPosition.mReferenceName.empty() && root != nullptr)
    {
        SmartComponent* reference = root->FindChild(mConfiguredPosition.mReferenceName, true);
        if (reference == nullptr)
            VELORAN_THROW("The parent reference component " + mConfiguredPosition.mReferenceName +
                          " has not been found.");
        mConfiguredPosition.mReference = reference;
        mReferencePosition = mConfiguredPosition;
    }
    if (mReferencePosition.mReference != nullptr && mReferencePosition.mChangeCompPos)
        mReferencePosition.InitRefPosition(*this);
    // An explicit placement keeps its share of the parent from here on: taken
    // again as read, its pixels with no alignment would centre the component
    // on its reference.
    mOpeningPosition = mReferencePosition;
}

void ZTopLevelComponent::UpdateChildrenBounds()
{
    // The base lays out and invalidates the cached texture.
    OpenGLRenderedSmartComponent::UpdateChildrenBounds();
    TriggerOpenGLRepaint();
    // While open, a new layout repeats the opening steps, which restores cover, order and focus;
    // while closed only the position is brought up to date.
    if (isShowing())
        ShowSteps();
    else
        UpdatePosition();
}

void ZTopLevelComponent::Show()
{
    ShowSteps();
}

void ZTopLevelComponent::ShowSteps()
{
    if (mParentComponent == nullptr)
        return;
    if (auto* focused = dynamic_cast<SmartComponent*>(juce::Component::getCurrentlyFocusedComponent()))
    {
        // Showing again while open must not hand the focus back to ourselves.
        if (focused != this && !isParentOf(focused))
            mPreviousFocus = focused;
    }
    mTransparentPanel.setSize(mParentComponent->getWidth(), mParentComponent->getHeight());
    mTransparentPanel.mOpenGLOverlayColour =
        (mBehaviourFlags & kDarkeningParent) != 0 ? mDarkeningColour : juce::Colours::transparentWhite;
    mTransparentPanel.setVisible(true);
    mTransparentPanel.repaint();
    setVisible(true);
    UpdatePosition();
    // The panel comes to the front first and this component after it, so the panel covers the rest
    // of the parent but not the component. The false argument keeps the panel from taking the
    // focus.
    mTransparentPanel.toFront(false);
    setAlwaysOnTop(true);
    toFront(false);
    if (isShowing())
        grabKeyboardFocus();
}

void ZTopLevelComponent::Hide()
{
    mTransparentPanel.setVisible(false);
    setAlwaysOnTop(false);
    // The pointer is null if that component has been deleted since; the accessibility layer's
    // first component is then tried instead. Focus moves only to a component that is showing and
    // lies outside this one, before this one disappears.
    SmartComponent* target = mPreviousFocus.getComponent();
    mPreviousFocus = nullptr;
    if (target == nullptr && mAccessibilityLayer != nullptr)
        if (DeclarativeUI::IAccessibilityLayersManager* manager = mAccessibilityLayer->GetManager())
            target = manager->FirstComponent(true);
    if (target != nullptr && target != this && !isParentOf(target) && target->isShowing())
        target->grabKeyboardFocus();
    setVisible(false);
    // Back to the placement of the GUI XML; a computed one is computed again at the next opening.
    mReferencePosition = mOpeningPosition;
}

void ZTopLevelComponent::UpdatePosition()
{
    if (mReferencePosition.mReference != nullptr)
    {
        if (mParentComponent != nullptr)
            ApplyReferencePosition(*this);
        return;
    }
    if ((mBehaviourFlags & kCenterOnOpening) != 0 && mParentComponent != nullptr)
    {
        const int parentW = mParentComponent->getWidth();
        const int parentH = mParentComponent->getHeight();
        // Centred by halves in whole pixels: a parent of 1000 by 601 and a component of 300 by 201
        // give x = 500 - 150 = 350 and y = 300 - 100 = 200.
        setBounds(parentW / 2 - getWidth() / 2, parentH / 2 - getHeight() / 2, getWidth(), getHeight());
        mTransparentPanel.setSize(parentW, parentH);
    }
}

bool ZTopLevelComponent::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() && !mods.isCtrlDown() &&
        !mods.isAltDown() && (mBehaviourFlags & kCloseOnEscape) != 0)
        Hide();
    else
        SmartComponent::keyPressed(key);
    // Reports each key as handled, so none travels on to the parent components while this one has
    // the focus.
    return true;
}

void ZTopLevelComponent::HandlePanelClick(SmartComponent* component)
{
    // The parent is listened to as well, so clicks reported for it must be sorted out here.
    if (component != &mTransparentPanel)
        return;
    VLOG("gui", kLogInfo, "Click on transparent panel ", mTransparentPanel.GetName());
    if ((mBehaviourFlags & kCloseOnClick) != 0)
        Hide();
}

void ZTopLevelComponent::OnClick(SmartComponent* component, const juce::MouseEvent&)
{
    HandlePanelClick(component);
}

void ZTopLevelComponent::OnResized(SmartComponent* component)
{
    if (component == mParentComponent && component != nullptr)
    {
        // A hidden panel is left alone, because ShowSteps sizes it at each opening.
        if (mTransparentPanel.isVisible())
            mTransparentPanel.setSize(component->getWidth(), component->getHeight());
        UpdatePosition();
    }
}

void ZTopLevelComponent::OnComponentDeleted(SmartComponent* component)
{
    // Without this, the destructor and ShowSteps would use a dead parent.
    if (component == mParentComponent)
        mParentComponent = nullptr;
}
} // namespace Veloran::JuceVeloranLib
