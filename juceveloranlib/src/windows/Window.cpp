/*
 * Turns a window node of the GUI XML into a panel with a title bar and a close button. Create
 * fills a TopLevelAttributes, builds a ZWindow from it and then lets the base class read its own
 * attributes onto the finished object. The constructor prepares the close button, and
 * UpdateAfterChildrenLoading places it, once the XML children exist, and fixes the share of the
 * height that the title bar takes. PaintBackground draws the bar from that share, while OnClick
 * and the slot act on the same button.
 */
#include "juceveloranlib/src/windows/Window.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/windows/PopupButton.h"

#include <algorithm>
#include <functional>

namespace Veloran::JuceVeloranLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// Belongs with the font of IconFont: the constructor sets both on the close button, and
// UpdateAfterChildrenLoading later changes only that font's height.
constexpr const char* kCloseIcon = "\xEE\xA4\x85";

juce::Font IconFont()
{
    return CSingleton<ZFont>::GetInstance()->GetFontOrDefault("Veloran.ttf");
}
} // namespace

// The colours of the theme are copied here first, so GetTopLevelAttribute needs to overwrite only
// those that the XML names. The separator starts from the inactive title text colour, not from the
// title text colour.
TopLevelAttributes::TopLevelAttributes()
    : mTitleBackgroundColour(CSingleton<ZColour>::GetInstance()->GetColour("window-title-bg")),
      mTitleTextColour(CSingleton<ZColour>::GetInstance()->GetColour("window-title-text")),
      mTitleSeparatorColour(CSingleton<ZColour>::GetInstance()->GetColour("window-title-text-inactive"))
{}

void GetTopLevelAttribute(const XmlTools::Node* node, const std::string& name, DeclarativeUI::UIBuilderContext& context,
                          TopLevelAttributes& attributes)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    attributes.mTitle = DeclarativeUI::GetRequiredAttribute("window-title", node, style, context.mStringConstants);
    // Always assigned, so a node and style without the attribute give 26 whatever the struct held
    // before.
    attributes.mTitleHeight =
        DeclarativeUI::GetAttributeOrDefault<int>("title-height", node, style, 26, context.mNumericConstants, 100000);
    if (const XmlTools::Attribute* show = DeclarativeUI::FindAttribute("show-close-button", node, style))
        attributes.mShowCloseButton = ReadBoolAttribute(show, name, context);
    // An absent attribute leaves the field alone, which keeps the theme colour from the
    // constructor, or transparent white for the hover colour.
    const auto colour = [&](const char* attribute, juce::Colour& field) {
        if (const XmlTools::Attribute* found = DeclarativeUI::FindAttribute(attribute, node, style))
            field = ZColour::ColourFromAttribute(found, context);
    };
    colour("title-bg-color", attributes.mTitleBackgroundColour);
    colour("title-text-color", attributes.mTitleTextColour);
    colour("title-separator-color", attributes.mTitleSeparatorColour);
    // The struct's own -1 is the default here, and PaintBackground takes a negative value as a
    // request to centre the title.
    attributes.mTitleTextX = DeclarativeUI::GetAttributeOrDefault<float>(
        "title-text-x", node, style, attributes.mTitleTextX, context.mNumericConstants, 100000.0f);
    colour("close-button-hover-color", attributes.mCloseButtonHoverColour);
    attributes.mCloseButtonSize = DeclarativeUI::GetAttributeOrDefault<int>(
        "close-button-size", node, style, attributes.mCloseButtonSize, context.mNumericConstants, 100000);
}

// Members are initialised in the order of their declaration, so mOwnedCloseButton has to stay
// declared before mCloseButton, which takes its raw pointer. That pointer stays the same when the
// ownership moves on later, so the other methods use mCloseButton only.
ZWindow::ZWindow(const std::string& name, const TopLevelAttributes& attributes)
    : ZTopLevelComponent(name, kCenterOnOpening), mWindowTitle(attributes.mTitle),
      mTitleHeight(attributes.mTitleHeight), mShowCloseButton(attributes.mShowCloseButton),
      mOwnedCloseButton(MakePopupButton(name + "_Close", false)), mCloseButton(mOwnedCloseButton.get()),
      mTitleTextX(attributes.mTitleTextX), mTitleBackgroundColour(attributes.mTitleBackgroundColour),
      mTitleTextColour(attributes.mTitleTextColour), mTitleSeparatorColour(attributes.mTitleSeparatorColour)
{
    // Zero means that no size was given: the button is then 10 smaller than the title bar but at
    // least 40. A title height of 60 gives 50, the default of 26 gives 40.
    const int size = attributes.mCloseButtonSize != 0 ? attributes.mCloseButtonSize : std::max(mTitleHeight - 10, 40);
    mCloseButton->setSize(size, size);
    mCloseButton->SetTextColour(mTitleTextColour);
    // With a fully transparent title text colour the configured hover colour is ignored too, so
    // hovering does not bring a hidden icon into view.
    mCloseButton->SetHoverColour(mTitleTextColour.getAlpha() != 0 ? attributes.mCloseButtonHoverColour
                                                                  : juce::Colour(0x00FFFFFFu));
    juce::Font font = IconFont();
    font.setHeight(static_cast<float>(size) * 0.5f);
    mCloseButton->SetFont(font);
    mCloseButton->SetText(kCloseIcon);
    mCloseButton->mBackgroundColour = mTitleBackgroundColour;
    mCloseButton->mResizeMode = kResizeModeScale;
    // A button takes its off and on text colours from its text colour now.
    mCloseButton->UpdateAfterChildrenLoading();
    // The qualified call goes straight to the JUCE method and skips any override of setVisible.
    // addChildComponent below leaves the visibility as it is set here, which addAndMakeVisible
    // would not.
    mCloseButton->juce::Component::setVisible(mShowCloseButton);
    addChildComponent(mCloseButton);
    mCloseButton->AddListener(this);
    mBackgroundColour = CSingleton<ZColour>::GetInstance()->GetColour("window-bg");
}

ZWindow::~ZWindow()
{
    // Done in the destructor body, before the members and the base class are torn down, so that
    // the button no longer holds this window as a listener by then.
    mCloseButton->RemoveListener(this);
}

// The attributes come first because the constructor needs the title height and the button size;
// the base class attributes need an existing object and therefore follow.
std::unique_ptr<ZWindow> ZWindow::Create(const XmlTools::Node* node, const std::string& name,
                                         DeclarativeUI::UIBuilderContext& context)
{
    TopLevelAttributes attributes;
    GetTopLevelAttribute(node, name, context, attributes);
    auto window = std::make_unique<ZWindow>(name, attributes);
    window->ReadTopLevelAttributes(node, name, context);
    return window;
}

void ZWindow::UpdateAfterChildrenLoading()
{
    ZTopLevelComponent::UpdateAfterChildrenLoading();
    mCloseButton->juce::Component::setVisible(mShowCloseButton);
    // The icon at the point size of the window's own font.
    juce::Font font = mCloseButton->mFont;
    // Equal heights in two fonts can be different point sizes. With a window font of height 16 and
    // factor 0.75 and an icon factor of 0.6, the icon gets height 16 * 0.75 / 0.6 = 20, and both
    // are 12 points. A factor of zero keeps the old height and avoids the division.
    const float windowFactor = HeightToPointsFactor(mFont);
    const float buttonFactor = HeightToPointsFactor(font);
    if (buttonFactor > 0.0f)
        font.setHeight(mFont.getHeight() * windowFactor / buttonFactor);
    mCloseButton->SetFont(font);
    mCloseButton->mIgnoreAlphaHitTest = true;
    // Removing and adding again moves the button behind the children loaded from the XML in the
    // child order, which JUCE paints last and so on top. toFront(false) raises it without taking
    // the keyboard focus.
    removeChildComponent(mCloseButton);
    addChildComponent(mCloseButton);
    mCloseButton->toFront(false);
    // The gap above the button is used at its right as well: a bar of 60 and a button of 50 give d
    // = 5, so the button ends 5 before the right edge.
    const int d = (mTitleHeight - mCloseButton->getHeight()) / 2;
    mCloseButton->setTopLeftPosition(getWidth() - mCloseButton->getWidth() - d, d);
    if (mOwnedCloseButton != nullptr)
        AddSmartChild(mOwnedCloseButton.release());
    // Kept as a share so that the bar grows with the window: 30 of 300 is 0.1, which
    // PaintBackground turns into 45 at a height of 450.
    mTitleHeightRatio = getHeight() > 0 ? static_cast<float>(mTitleHeight) / static_cast<float>(getHeight()) : 0.0f;
}

void ZWindow::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const int width = getWidth();
    const float h = static_cast<float>(getHeight()) * mTitleHeightRatio;
    const int titleHeight = static_cast<int>(h);
    g.setColour(mTitleBackgroundColour);
    g.fillRect(0, 0, width, titleHeight);
    if (mTitleSeparatorColour.getAlpha() != 0)
    {
        // Inset by 16 at both ends: at a width of 400 the line runs from 16 to 384. It uses the
        // unrounded h, while the bar above it is cut to whole pixels.
        g.setColour(mTitleSeparatorColour);
        g.fillRect(juce::Rectangle<float>(16.0f, h, static_cast<float>(width) - 32.0f, 1.0f));
    }
    g.setColour(mTitleTextColour);
    g.setFont(mFont);
    const juce::String title = juce::String::fromUTF8(mWindowTitle.c_str());
    if (mTitleTextX < 0.0f)
        g.drawText(title, 0, 0, width, titleHeight, juce::Justification::centred, false);
    else
    {
        // The offset is given for scale 1, so 20 becomes 30 at a scale of 1.5. The text area
        // shrinks by the same amount and still ends at the right edge.
        const int x = static_cast<int>(GetScaleFactor() * mTitleTextX);
        g.drawText(title, x, 0, width - x, titleHeight, juce::Justification::centredLeft, false);
    }
}

void ZWindow::OnClick(SmartComponent* component, const juce::MouseEvent& event)
{
    // Other clicks, such as those on the covering panel, must reach the base class, which decides
    // by its flags whether they close the window.
    if (component == mCloseButton)
        Hide();
    else
        ZTopLevelComponent::OnClick(component, event);
}

bool ZWindow::CreateSlot(const std::string& name)
{
    if (name == "CloseOrOpenCloseButton")
    {
        Slots& registry = *this;
        // The slot changes only the visibility of the button, not mShowCloseButton, so another run
        // of UpdateAfterChildrenLoading brings back the state from the XML.
        registry.RegisterSlot(name, std::function<void(int)>(
                                        [this](int value) { mCloseButton->juce::Component::setVisible(value == 0); }));
        return true;
    }
    return ZTopLevelComponent::CreateSlot(name);
}
} // namespace Veloran::JuceVeloranLib
