/*
 * Reads the drop-down attributes of an element, then places the glyph, the text and their hover
 * colours from them. SetUpDropDown has to run first: UpdateAfterChildrenLoading uses the stored
 * size, offset and side to take the glyph's room out of the text box, and PaintBackground uses the
 * same values to draw it. Sizes and offsets are kept unscaled and multiplied by the scale factor
 * where they are used. Equal normal and hover text colours mean that the text has no hover effect.
 */
#include "juceveloranlib/src/buttons/ComboboxView.h"

#include "basictools/CException.h"
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Transparent white stands for "no colour given". The whole ARGB value is compared, so another
// fully transparent colour, such as 0x00000000, counts as set.
const juce::Colour kUnset(0x00FFFFFFu);
// U+E908, the drop-down arrow of the icon font.
const char* const kDefaultGlyph = "\xEE\xA4\x88";

bool Unset(const juce::Colour& colour)
{
    return colour.getARGB() == kUnset.getARGB();
}
} // namespace

ComboboxView::ComboboxView(const std::string& name) : SmartComponent(name) {}

ComboboxView::~ComboboxView() = default;

void ComboboxView::SetUpDropDown(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string nodeName(DeclarativeUI::NameOf(node));
    const auto find = [&](std::string_view name) { return DeclarativeUI::FindAttribute(name, node, style); };
    const auto text = [&](const XmlTools::Attribute* a) {
        return DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(a), context.mStringConstants);
    };
    const auto flag = [&](std::string_view name, bool fallback) {
        const XmlTools::Attribute* a = find(name);
        return a != nullptr ? XmlTools::GetBoolAttribute(a, nodeName) : fallback;
    };
    const std::string owner = GetName();
    mNbCharMax =
        DeclarativeUI::GetOwnedAttributeOrDefault(owner, "nb-char-max", node, style, -1, context.mNumericConstants);
    if (const XmlTools::Attribute* a = find("default-text"))
        mDefaultText = text(a);
    mTextDisplayed = flag("text-displayed", true);
    if (const XmlTools::Attribute* a = find("text-color-hover"))
        mTextColourHover = ZColour::ColourFromAttribute(a, context);
    // Without this attribute the settings below keep their defaults. With the value false they are
    // still read and the check at the end still applies, but no glyph is drawn and no room is kept
    // for it.
    const XmlTools::Attribute* display = find("display-drop-down");
    if (display == nullptr)
        return;
    mDisplayDropDown = XmlTools::GetBoolAttribute(display, nodeName);
    mDropDownGlyph = kDefaultGlyph;
    if (const XmlTools::Attribute* a = find("custom-dropdown-icon"))
        mDropDownGlyph = text(a);
    mDropDownOffsetX = DeclarativeUI::GetOwnedAttributeOrDefault(owner, "dropdown-icon-offset-x", node, style, 0,
                                                                 context.mNumericConstants);
    mDropDownOffsetY = DeclarativeUI::GetOwnedAttributeOrDefault(owner, "dropdown-icon-offset-y", node, style, 0,
                                                                 context.mNumericConstants);
    mDropDownSize =
        DeclarativeUI::GetAttributeOrDefault<float>("drop-down-size", node, style, -1.0f, context.mNumericConstants);
    std::string fontName = "Veloran.ttf";
    if (const XmlTools::Attribute* a = find("drop-down-font"))
        fontName = text(a);
    mDropDownFont = CSingleton<ZFont>::GetInstance()->GetFont(fontName);
    mResponsiveDropDown = flag("responsive-drop-down", false);
    if (const XmlTools::Attribute* a = find("drop-down-color"))
        mDropDownColour = ZColour::ColourFromAttribute(a, context);
    mDropDownOnLeft = flag("drop-down-on-left", false);
    if (const XmlTools::Attribute* a = find("drop-down-hover-color"))
    {
        mDropDownHoverColour = ZColour::ColourFromAttribute(a, context);
        // The glyph's hover colour is picked while painting, so the pointer has to cause a
        // repaint; mouseEnter asks for one only when the text has a hover colour too.
        if (!Unset(mDropDownHoverColour))
            setRepaintsOnMouseActivity(true);
    }
    if (mDisplayDropDown)
        mEllipsize = true;
    // A responsive glyph takes its place from the text, so a fixed x offset is refused; an
    // explicit 0 passes.
    if (mResponsiveDropDown && mDropDownOffsetX != 0)
        throw CException("Incompatible attributes ('dropdown-icon-offset-x' and 'responsive-drop-down') on component " +
                             mName,
                         "ComboboxView::SetUpDropDown", 92);
}

std::string ComboboxView::CutText(const std::string& text) const
{
    // A negative limit must be caught before the cast, which would turn it into a huge size.
    if (mNbCharMax < 0)
        return text;
    return CutUtf8(text, static_cast<std::size_t>(mNbCharMax));
}

void ComboboxView::SetDisplayedText(const std::string& text)
{
    // With a limit of 3, "Piano" is emitted as "Pia", even when a default text is shown in its
    // place or mTextDisplayed is false.
    const std::string cut = CutText(text);
    // The drawable's own setter: the component's would emit "TextChanged" a
    // second time, and with the default text rather than the cut one.
    if (mTextDisplayed)
        ZDrawable::SetText(mDefaultText.empty() ? cut : mDefaultText);
    DeclarativeUI::EmitSignal(mTextChangedSignal, cut);
    repaint();
}

float ComboboxView::GlyphSize() const
{
    // The height is already in pixels, so only a given size is scaled: 12 at scale 2 gives 24.
    return mDropDownSize < 0.0f ? static_cast<float>(getHeight()) : GetScaleFactor() * mDropDownSize;
}

int ComboboxView::GlyphX(float s) const
{
    const float scale = GetScaleFactor();
    if (mDropDownOnLeft)
        return static_cast<int>(scale * static_cast<float>(mDropDownOffsetX));
    // The offset counts from the right edge: width 200, offset 5, scale 2 and s 24 give 200 - 34 =
    // 166.
    return getWidth() - static_cast<int>(scale * static_cast<float>(mDropDownOffsetX) + s);
}

void ComboboxView::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (mDisplayDropDown && !mDropDownGlyph.empty())
    {
        const float scale = GetScaleFactor();
        const float s = GlyphSize();
        juce::Font font = mDropDownFont;
        font.setHeight(s / HeightToPointsFactor(font));
        int x = GlyphX(s);
        // Pulls the glyph towards the text, but not past the place GlyphX gave. On the right, with
        // s 24 and text ending at 80, 166 becomes min(166, 80 + 12) = 92. On the left, 1.5 * s
        // covers the glyph and a gap of half its size.
        if (mResponsiveDropDown && !mText.empty())
        {
            const juce::Rectangle<float> b = GetMultilineTextBounds(mText, mEllipsize);
            if (mDropDownOnLeft)
                x = std::max(x, static_cast<int>(b.getX() - 1.5f * s));
            else
                x = std::min(x, static_cast<int>(b.getRight() + 0.5f * s));
        }
        juce::Colour colour = mTextColour;
        if (!Unset(mDropDownColour))
            colour = mDropDownColour;
        if (IsHovered() && !Unset(mDropDownHoverColour))
            colour = mDropDownHoverColour;
        const int y = static_cast<int>(scale * static_cast<float>(mDropDownOffsetY));
        g.setColour(colour);
        g.setFont(font);
        g.drawText(juce::String::fromUTF8(mDropDownGlyph.c_str()),
                   juce::Rectangle<int>(x, y, static_cast<int>(s), getHeight()), juce::Justification::centredLeft,
                   false);
    }
    PaintAssignmentOverlay(g);
    PaintOverlay(g);
}

void ComboboxView::UpdateAfterChildrenLoading()
{
    if (mDisplayDropDown)
    {
        // With width 200, height 24, a negative size, no offset and text starting at 0, g is 24
        // and the text keeps 176 pixels, stored as 0.88. A glyph on the left also moves mTextX to
        // 0.12; this adds to the current value, so a second run would shift the text again.
        const float scale = GetScaleFactor();
        const float g = mDropDownSize < 0.0f
                            ? static_cast<float>(getHeight()) + scale * static_cast<float>(mDropDownOffsetX)
                            : scale * (static_cast<float>(mDropDownOffsetX) + mDropDownSize);
        const float width = static_cast<float>(getWidth());
        if (width > 0.0f)
        {
            // The text box is kept as fractions of the width.
            const float left = std::trunc((mRelX + mTextX) * width);
            const float textWidth = width - left - std::trunc(g);
            mTextWidth = std::max(0.0f, textWidth) / width;
            if (mDropDownOnLeft)
                mTextX = (std::trunc(g) + left) / width;
        }
    }
    mTextColourNormal = mTextColour;
    if (Unset(mTextColourHover))
        mTextColourHover = mTextColour;
}

void ComboboxView::ApplyHoverColour(const juce::Colour& colour)
{
    // SetTextColour would not do here: it would store the hover colour as the normal one, leaving
    // mouseExit nothing to restore.
    mEnabledTextColour = colour;
    RefreshTextColour();
    repaint();
}

void ComboboxView::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    if (isEnabled() && mTextColourHover != mTextColourNormal)
        ApplyHoverColour(mTextColourHover);
}

void ComboboxView::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    // Also when disabled: a view disabled under the mouse must not keep the hover colour.
    if (mTextColourHover != mTextColourNormal)
        ApplyHoverColour(mTextColourNormal);
}

void ComboboxView::SetTextColour(const juce::Colour& colour)
{
    SmartComponent::SetTextColour(colour);
    // Compared before mTextColourNormal changes: a hover colour equal to the old normal one
    // follows the new colour, a distinct one is kept.
    if (mTextColourHover == mTextColourNormal)
        mTextColourHover = colour;
    mTextColourNormal = colour;
}
} // namespace Veloran::JuceVeloranLib
