/*
 * Builds and lays out one row of a wavetable browser list: its text, and either a remove button or
 * an optional logo. The list passes in an ItemStyle, which ApplyStyle copies to the row and its
 * children. A new size goes through UpdateChildrenBounds, which places the children before
 * LayOutText fits the text between them. A click on the remove button is handed to the container;
 * the item deletes nothing itself.
 */
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserItem.h"

#include "basictools/CSingleton.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/graphics/ZFont.h"

#include <algorithm>
#include <filesystem>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace
{
std::string GlyphText(juce::juce_wchar glyph)
{
    return juce::String::charToString(glyph).toStdString();
}

juce::Font IconFont(float height)
{
    // A row without a size yet has height 0; the clamp turns that into a font height of 0.1.
    return CSingleton<ZFont>::GetInstance()
        ->GetFont(WTBrowserItem::kIconFont)
        .withHeight(std::clamp(height, 0.1f, 10000.0f));
}

// What the list shows of an entry: a file without its extension.
std::string ShownText(const std::string& name, bool fullName)
{
    return fullName ? name : std::filesystem::path(name).stem().string();
}
} // namespace

// The logo flag counts only for a fixed item; a removable one gets the remove button whatever the
// flag says.
WTBrowserItem::WTBrowserItem(const std::string& name, bool fixed, bool logo, const ItemStyle& style, bool isDefault)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"),
      MouseEnterGroup(static_cast<juce::Component&>(*this)), mFixed(fixed), mDefault(isDefault)
{
    SetText(ShownText(name, false));
    mEllipsize = true;
    if (!fixed)
    {
        mRemove = std::make_unique<Button>(name + "_Remove", false);
        mRemove->SetText(GlyphText(kRemoveGlyph));
        mRemove->SetFont(IconFont(12.0f));
        mRemove->mUseStateTextColours = true;
        // Only its glyph is painted: the whole square takes the click.
        mRemove->mIgnoreAlphaHitTest = true;
        mRemove->AddListener(this);
        // Added without being made visible: OnGroupEnter shows it and OnGroupExit hides it.
        addChildComponent(mRemove.get());
    }
    else if (logo)
    {
        mLogo = std::make_unique<DeclarativeUI::SmartComponent>(name + "_Logo");
        mLogo->SetText(GlyphText(kLogoGlyph));
        mLogo->SetFont(IconFont(12.0f));
        // A click on the logo is the item's.
        mLogo->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(mLogo.get());
    }
    ApplyStyle(style);
}

WTBrowserItem::~WTBrowserItem()
{
    if (mRemove != nullptr)
        mRemove->RemoveListener(this);
}

void WTBrowserItem::SetItemTextColour(const juce::Colour& colour)
{
    SetTextColour(colour);
    if (mLogo != nullptr)
        mLogo->SetTextColour(colour);
    if (mRemove != nullptr)
    {
        // The first state's glyph is faint, at alpha 26 of 255 or about 10 percent; the other two
        // use the full colour.
        mRemove->mStateTextColours = {colour.withAlpha(static_cast<std::uint8_t>(26)), colour, colour};
        mRemove->ApplyStateColour(false);
        mRemove->repaint();
    }
}

void WTBrowserItem::ApplyStyle(const ItemStyle& style)
{
    SetFont(style.mFont);
    mJustification = style.mJustification;
    SetHoverColour(style.mHoverColour);
    setRepaintsOnMouseActivity(style.mHoverColour.getAlpha() != 0);
    mBorderSides = style.mBorderSides;
    // Only the shown text changes. GetName() keeps the extension, and the list selects and deletes
    // by that name.
    SetText(ShownText(GetName(), style.mFullName));
    const float reference = static_cast<float>(mParentWidth) * mRelWidth;
    if (style.mBorderThickness > 0.0f)
    {
        mBorder = true;
        SetBorderThicknessPixels(style.mBorderThickness);
    }
    if (style.mCornerSize > 0.0f)
    {
        mRoundedCorners = kAllSides;
        // The corner is stored as a share of the item's width: 10 pixels with a parent width of
        // 400 and a relative width of 0.5 become 10 / 200 = 0.05. Without a known width the pixel
        // value is stored, which avoids dividing by zero.
        mCornerSize = mParentWidth > 0 && mRelWidth > 0.0f ? style.mCornerSize / reference : style.mCornerSize;
    }
    SetItemTextColour(style.mTextColour);
    LayOutText(style.mTextOffset);
    repaint();
}

void WTBrowserItem::LayOutText(std::int32_t textOffset)
{
    mTextOffset = textOffset;
    const int w = getWidth();
    const int h = getHeight();
    // A logo row 200 wide and 20 high with offset 4 starts its text at 18 + 4 = 22 and leaves 200
    // - 18 - 4 = 178 for it. With a parent width of 400 these are stored as 0.055 and 0.445.
    const int logo = mLogo != nullptr ? static_cast<int>(static_cast<float>(h) * 0.9f) : 0;
    const int remove = mRemove != nullptr ? mRemove->getWidth() : 0;
    const float left = static_cast<float>(logo + textOffset);
    const float width = static_cast<float>(w - logo - remove - textOffset);
    // The drawable keeps its text box as shares of its reference width.
    const float reference = static_cast<float>(mParentWidth);
    mTextX = reference >= 1.0f ? left / reference : left;
    mTextWidth = reference >= 1.0f ? width / reference : width;
}

void WTBrowserItem::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int w = getWidth();
    const int h = getHeight();
    if (mRemove != nullptr)
    {
        mRemove->setBounds(w - h, 0, h, h);
        mRemove->SetFont(IconFont(static_cast<float>(h) * 0.6f));
    }
    if (mLogo != nullptr)
    {
        mLogo->setBounds(0, 0, h, h);
        mLogo->SetFont(IconFont(static_cast<float>(h) * 0.6f));
    }
    // Must come after the children are placed, because LayOutText reads the remove button's width.
    LayOutText(mTextOffset);
}

void WTBrowserItem::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component == mRemove.get() && mContainer != nullptr)
        mContainer->OnRemoveItem(*this);
}

void WTBrowserItem::OnGroupEnter(const juce::MouseEvent&)
{
    if (mRemove != nullptr)
        mRemove->setVisible(true);
    // The remove button is a component of its own; the flag keeps the row's hover look while the
    // pointer is on it.
    mForcedHover = true;
    repaint();
}

void WTBrowserItem::OnGroupExit(const juce::MouseEvent&)
{
    if (mRemove != nullptr)
        mRemove->setVisible(false);
    mForcedHover = false;
    repaint();
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
