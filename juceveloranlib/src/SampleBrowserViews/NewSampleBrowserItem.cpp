/*
 * Builds one row of a sample list as a component whose child glyphs and remove button depend on
 * its flags. The constructor creates the children, then applies the style, which colours them and
 * works out where the text may go. Each resize places the children again and recomputes that text
 * area, since both follow from the row's height and width. Hovering reveals the remove button, and
 * a click on it is passed to the container; the row deletes nothing itself. Children may be
 * absent, so code that touches them checks for null first.
 */
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowserItem.h"

#include "basictools/CSingleton.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/graphics/ZFont.h"

#include <algorithm>
#include <filesystem>

namespace Veloran::JuceVeloranLib
{
namespace
{
// These code points lie in Unicode's private use area, so they have a shape only in the icon font;
// a component showing one must also be given IconFont.
constexpr juce::juce_wchar kRemoveGlyph = 0xEA0A;
constexpr juce::juce_wchar kReadOnlyBankGlyph = 0xE900;
constexpr juce::juce_wchar kUserBankGlyph = 0xEA82;
constexpr juce::juce_wchar kFolderGlyph = 0xE9F2;
constexpr juce::juce_wchar kFileGlyph = 0xEA16;
constexpr juce::juce_wchar kCollapsedGlyph = 0xEA48;
constexpr juce::juce_wchar kExpandedGlyph = 0xEA46;

std::string GlyphText(juce::juce_wchar glyph)
{
    return juce::String::charToString(glyph).toStdString();
}

juce::Font IconFont(float height)
{
    return CSingleton<ZFont>::GetInstance()->GetFont(NewSampleBrowserItem::kIconFont).withHeight(height);
}

// Keeps the font height above zero while a row has no size yet: a height of 0 gives 0.1.
float GlyphHeight(float height)
{
    return std::clamp(height, 0.1f, 10000.0f);
}
} // namespace

// The path doubles as the component's name and as the prefix of its listener's and children's
// names. The container is not owned and may be null, in which case remove clicks are dropped.
NewSampleBrowserItem::NewSampleBrowserItem(const std::string& path, const Flags& flags, const RowStyle& style,
                                           Container* container)
    : SmartComponent(path), ISmartComponentListener(path + "_Listener"),
      MouseEnterGroup(static_cast<juce::Component&>(*this)), mPath(path), mFlags(flags), mContainer(container)
{
    const std::filesystem::path asPath(path);
    // Only files lose their extension: "Kits/Kick.01.wav" becomes "Kick.01", while a folder
    // "Drums.v2" keeps its full name.
    const std::string text =
        style.mShowExtension || flags.mFolder ? asPath.filename().generic_string() : asPath.stem().generic_string();
    SetText(flags.mEmptyChoice ? path : text);
    mEllipsize = true;
    if (!flags.mExplorerMode)
    {
        juce::juce_wchar logo = kFileGlyph;
        if (flags.mFolder)
            logo = flags.mBankGlyph ? (flags.mReadOnly ? kReadOnlyBankGlyph : kUserBankGlyph) : kFolderGlyph;
        if (!flags.mOlder)
            mLogo = MakeGlyph("_Logo", logo);
        else if (flags.mReadOnly && flags.mBankGlyph)
            mLogo = MakeGlyph("_Logo", kReadOnlyBankGlyph);
        // The empty choice never gets a remove button, not even with the sound-design flag.
        if (!flags.mEmptyChoice && (!flags.mReadOnly || flags.mSoundDesign))
        {
            mRemove = std::make_unique<Button>(path + "_Remove", false);
            mRemove->SetText(GlyphText(kRemoveGlyph));
            mRemove->SetFont(IconFont(12.0f));
            mRemove->mUseStateTextColours = true;
            // Only its glyph is painted: the whole square takes the click,
            // which would otherwise pass through to the row and pick it.
            mRemove->mIgnoreAlphaHitTest = true;
            // Added without being made visible; OnGroupEnter shows it.
            addChildComponent(mRemove.get());
            mRemove->AddListener(this);
        }
    }
    else
    {
        mExplorerIcon = MakeGlyph("_ExplorerIcon", flags.mFolder ? kFolderGlyph : kFileGlyph);
        if (flags.mFolder)
            mExpander = MakeGlyph("_FolderIcon", kCollapsedGlyph);
    }
    // Must come after the children are made, because it colours those that exist and reserves room
    // for them.
    ApplyStyle(style);
}

NewSampleBrowserItem::~NewSampleBrowserItem()
{
    // The button is still alive here, as members are destroyed only after this body has run.
    if (mRemove != nullptr)
        mRemove->RemoveListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> NewSampleBrowserItem::MakeGlyph(const std::string& suffix,
                                                                               juce::juce_wchar glyph)
{
    auto component = std::make_unique<DeclarativeUI::SmartComponent>(mPath + suffix);
    component->SetText(GlyphText(glyph));
    component->SetFont(IconFont(12.0f));
    component->mBackgroundColour = juce::Colour(0x00000000u);
    // Clicks on a glyph are the row's.
    component->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(component.get());
    return component;
}

void NewSampleBrowserItem::SetExpanded(bool expanded)
{
    mExpanded = expanded;
    if (mExpander != nullptr)
        mExpander->SetText(GlyphText(expanded ? kExpandedGlyph : kCollapsedGlyph));
    repaint();
}

void NewSampleBrowserItem::ApplyStyle(const RowStyle& style)
{
    SetFont(style.mFont);
    // A height of 0 keeps the font's own height.
    if (style.mFontHeight > 0.0f)
    {
        juce::Font font = style.mFont;
        font.setHeight(style.mFontHeight);
        SetFont(font);
    }
    mJustification = style.mJustification;
    if (style.mBorderWidth > 0.0f)
    {
        mBorder = true;
        SetBorderThicknessPixels(style.mBorderWidth);
    }
    mLeftMargin = style.mLeftMargin;
    mRoundedCorners = style.mRoundedCorners;
    SetCornerSizePixels(style.mCornerSize);
    SetRowHoverColour(style.mHoverColour);
    // A styled row's remove button rests much fainter than after a later recolouring.
    ApplyTextColour(style.mTextColour, 26);
    ApplyTextArea();
}

void NewSampleBrowserItem::SetRowTextColour(const juce::Colour& colour)
{
    ApplyTextColour(colour, mFlags.mOlder ? 179 : 178);
}

void NewSampleBrowserItem::ApplyTextColour(const juce::Colour& colour, std::uint8_t removeRestingAlpha)
{
    SetTextColour(colour);
    for (DeclarativeUI::SmartComponent* glyph : {mLogo.get(), mExplorerIcon.get(), mExpander.get()})
        if (glyph != nullptr)
            glyph->SetTextColour(colour);
    if (mRemove != nullptr)
    {
        mRemove->mStateTextColours = {colour.withAlpha(removeRestingAlpha), colour, colour};
        mRemove->ApplyStateColour(false);
    }
    repaint();
}

void NewSampleBrowserItem::SetRowHoverColour(const juce::Colour& colour)
{
    SetHoverColour(colour);
    // Only a visible hover colour repaints on mouse activity.
    setRepaintsOnMouseActivity(colour.getAlpha() != 0);
}

// Example: a 200 by 20 folder row with a logo, a remove button and a left margin of 4 has an inset
// of 18, so the text starts at 22 / 200 = 0.11 and spans (200 - 4 - 18 - 20) / 200 = 0.79.
void NewSampleBrowserItem::ApplyTextArea()
{
    const float h = static_cast<float>(getHeight());
    const float w = static_cast<float>(getWidth());
    // Avoids dividing by zero before the first layout; UpdateChildrenBounds calls this again once
    // there is a width.
    if (w <= 0.0f)
        return;
    float inset = 0.0f;
    if (mLogo != nullptr)
        inset = (mFlags.mFolder ? 0.9f : 0.4f) * h;
    else if (mExpander != nullptr)
        inset = (mFlags.mFolder ? 0.8f : 0.4f) * h;
    // Reserved even while the button is hidden, so the text does not shift on hover.
    const float removeWidth = mRemove != nullptr ? h : 0.0f;
    // The drawable keeps the text box as shares of the width.
    mTextX = (inset + mLeftMargin) / w;
    // The lower bound keeps the share positive when the row is narrower than its insets.
    mTextWidth = std::max(0.001f, (w - mLeftMargin - inset - removeWidth) / w);
}

void NewSampleBrowserItem::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int h = getHeight();
    const int w = getWidth();
    if (mRemove != nullptr)
    {
        mRemove->setBounds(w - h, 0, h, h);
        mRemove->SetFont(IconFont(GlyphHeight(0.6f * static_cast<float>(h))));
    }
    if (mLogo != nullptr)
    {
        mLogo->setBounds(0, 0, h, h);
        mLogo->SetFont(IconFont(GlyphHeight(0.6f * static_cast<float>(h))));
    }
    if (mExplorerIcon != nullptr)
    {
        // A folder's icon starts half a row height in, since the expander sits at the left edge:
        // at height 20 its x is 10.
        mExplorerIcon->setBounds(mFlags.mFolder ? h / 2 : 0, 0, h, h);
        mExplorerIcon->SetFont(IconFont(GlyphHeight(0.6f * static_cast<float>(h))));
    }
    if (mExpander != nullptr)
    {
        mExpander->setBounds(0, 0, h, h);
        mExpander->SetFont(IconFont(GlyphHeight(0.4f * static_cast<float>(h))));
    }
    ApplyTextArea();
}

void NewSampleBrowserItem::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component == mRemove.get() && mContainer != nullptr)
        mContainer->OnRemoveRequested(*this);
}

void NewSampleBrowserItem::OnComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mRemove.get())
    {
        mRemove->RemoveListener(this);
        removeChildComponent(mRemove.get());
        // The button is already being deleted elsewhere, so ownership is given up without a second
        // delete. This comes last because the two calls above still need the pointer, and the null
        // left behind turns off the button's code in the other methods.
        mRemove.release();
    }
}

void NewSampleBrowserItem::OnGroupEnter(const juce::MouseEvent&)
{
    if (mRemove != nullptr)
        mRemove->setVisible(true);
    mHovered = true;
    repaint();
    // An older row under the pointer takes the keyboard; its keys reach its list.
    if (mFlags.mOlder && !hasKeyboardFocus(false))
    {
        // The old flag is saved before it is overwritten, so that focusLost can restore it.
        mSavedFocusFlag = getWantsKeyboardFocus();
        mTookFocus = true;
        // Set before the grab, because JUCE gives focus only to a component that wants it.
        setWantsKeyboardFocus(true);
        if (isShowing())
            grabKeyboardFocus();
    }
}

void NewSampleBrowserItem::focusLost(juce::Component::FocusChangeType cause)
{
    // Restores the flag only if hovering changed it; focus gained in another way leaves it alone.
    if (mTookFocus)
    {
        setWantsKeyboardFocus(mSavedFocusFlag);
        mTookFocus = false;
    }
    SmartComponent::focusLost(cause);
}

void NewSampleBrowserItem::OnGroupExit(const juce::MouseEvent&)
{
    if (mRemove != nullptr)
        mRemove->setVisible(false);
    mHovered = false;
    repaint();
}
} // namespace Veloran::JuceVeloranLib
