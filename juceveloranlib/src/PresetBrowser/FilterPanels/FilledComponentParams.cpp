/*
 * Turns one panel element into a filled FilledComponentParams. A small reader pairs the element
 * with its predefined style, and its typed helpers look an attribute up in the two and convert it.
 * An absent attribute leaves its field alone, so the defaults in the struct are what a sparse
 * element ends up with. The exception is "item-h", which has to be present and not negative.
 * Conversions that need range checks or a word list are written out in the main function instead
 * of in a helper.
 */
#include "juceveloranlib/src/PresetBrowser/FilterPanels/FilledComponentParams.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/Drawable.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace AR = AttributeReading;

// Lives for a single read: it keeps references to the caller's context and title, so it must not
// outlive them. The helpers are const because they write to the field passed in, not to the
// reader.
struct ParamsReader
{
    const XmlTools::Node* mNode;
    const XmlTools::Node* mStyle;
    DeclarativeUI::UIBuilderContext& mContext;
    const std::string& mTitle;

    // Gives null when neither the element nor its style has the attribute; the helpers below take
    // that as "keep the current value".
    const XmlTools::Attribute* Find(std::string_view name) const
    {
        return DeclarativeUI::FindAttribute(name, mNode, mStyle);
    }
    void Integer(std::string_view name, std::int32_t& field) const
    {
        if (const XmlTools::Attribute* a = Find(name))
            field = AR::WholeNumber(a, mContext, mTitle);
    }
    // Exactly "0" or "1", or a numeric constant that rounds to one of them.
    void Flag(std::string_view name, bool& field) const
    {
        if (const XmlTools::Attribute* a = Find(name))
            field = XmlTools::GetBoolAttribute(a, std::string(name), mContext.mNumericConstants);
    }
    // An expression: on when above 0.
    void Positive(std::string_view name, bool& field) const
    {
        // The comparison is strict: 0.5 turns the field on, while 0 and -2 turn it off. An element
        // can therefore also switch off a field that was on before.
        if (const XmlTools::Attribute* a = Find(name))
            field = AR::Number(a, mContext, mTitle) > 0.0;
    }
    void Colour(std::string_view name, juce::Colour& field) const
    {
        if (const XmlTools::Attribute* a = Find(name))
            field = AR::Colour(a, mContext, mTitle);
    }
    void Text(std::string_view name, std::string& field) const
    {
        if (const XmlTools::Attribute* a = Find(name))
            field = AR::Text(a, mContext);
    }
};
} // namespace

// Fields are written as they are read, so an exception part way leaves the earlier ones changed;
// pass a fresh record and drop it on failure. A fresh record also matters because absent
// attributes keep whatever the record already held.
void ReadFilledComponentParams(FilledComponentParams& record, const XmlTools::Node* node,
                               DeclarativeUI::UIBuilderContext& context, const std::string& title)
{
    // The style is resolved once here and reused by the lookups made through the reader.
    const ParamsReader read{node, DeclarativeUI::GetPredefinedStyle(node, context), context, title};
    read.Integer("elem-by-row", record.elemByRow);
    read.Integer("max-rows", record.maxRows);
    read.Integer("padding", record.padding);
    read.Flag("bottom-padding", record.bottomPadding);
    read.Colour("item-active-color", record.itemActiveColour);
    read.Colour("text-color-active", record.textColourActive);
    read.Colour("border-color-active", record.borderColourActive);
    read.Colour("text-color-hover", record.textColourHover);
    read.Colour("item-hover-color", record.itemHoverColour);
    read.Colour("item-disable-color", record.itemDisableColour);
    read.Text("default-selected", record.defaultSelected);

    // Looked up by hand because absence is an error here. The check has to come before the
    // conversion, which would otherwise be handed a null attribute.
    const XmlTools::Attribute* itemHeight = read.Find("item-h");
    DeclarativeUI::CheckRequired(itemHeight, "juceveloranlib/src/PresetBrowser/SmartFilledComponent", __LINE__,
                                 "item-h", "");
    record.itemHeight = AR::WholeNumber(itemHeight, context, title);
    // Zero passes; a value such as -1 stops the panel from being built.
    if (record.itemHeight < 0)
        throw std::runtime_error(title + ": attribute item-h must not be negative");

    read.Colour("item-bg-color", record.itemBgColour);
    read.Colour("title-text-color", record.titleTextColour);
    read.Colour("title-text-selected-color", record.titleTextSelectedColour);
    // A word other than the three known ones is ignored without an error, so a fresh record stays
    // at 1, the same as "obscure".
    if (const XmlTools::Attribute* a = read.Find("not-matching"))
    {
        const std::string mode = AR::Text(a, context);
        if (mode == "show")
            record.notMatching = 0;
        else if (mode == "obscure")
            record.notMatching = 1;
        else if (mode == "hide")
            record.notMatching = 2;
    }
    read.Flag("multiple-selection", record.multipleSelection);
    read.Flag("multiple-selection-using-command", record.multipleSelectionUsingCommand);
    read.Flag("enable-icon", record.enableIcon);
    if (const XmlTools::Attribute* a = read.Find("nb-char-before-ellipsize"))
    {
        // The range test comes before the cast because converting a NaN, an infinity or a double
        // too large for the integer is undefined in C++. The cast drops the fraction, so 12.9
        // gives 12, while 2000000 fails the test and gives 0.
        const double leading = AR::LeadingNumber(a, title);
        record.nbCharBeforeEllipsize =
            std::isfinite(leading) && std::fabs(leading) < 1.0e6 ? static_cast<std::int32_t>(leading) : 0;
    }
    read.Text("item-bg-img-on", record.onImage);
    read.Text("item-bg-img-off", record.offImage);
    read.Text("item-bg-img-on-hover", record.onHoverImage);
    read.Text("item-bg-img-off-hover", record.offHoverImage);
    read.Text("item-bg-img-disable", record.disabledImage);
    read.Positive("last-element", record.lastElement);
    read.Text("last-element-name", record.lastElementName);
    read.Flag("dynamic-width", record.dynamicWidth);
    read.Flag("display-title-out-of-element", record.displayTitleOutOfElement);
    read.Text("title-bounds", record.titleBounds);
    if (const XmlTools::Attribute* a = read.Find("title-fontsize-ratio"))
        record.titleFontsizeRatio = static_cast<float>(AR::Number(a, context, title));
    if (const XmlTools::Attribute* a = read.Find("title-justification"))
        record.titleJustification = ZDrawable::GetJustificationFromAttribute(AR::Text(a, context), title);
    read.Flag("element-resize", record.elementResize);
    read.Text("element-bounds", record.elementBounds);
    read.Text("image-path", record.imagePath);
    read.Text("image-type", record.imageType);
    read.Positive("separator", record.separator);
    read.Colour("separator-color", record.separatorColour);
    read.Positive("cross", record.cross);
    // The bound is the largest finite float, so that narrowing the double to the float field
    // cannot leave the float range.
    if (const XmlTools::Attribute* a = read.Find("highlight-alpha"))
        record.highlightAlpha = static_cast<float>(
            AR::BoundedNumber(a, context, title, static_cast<double>(std::numeric_limits<float>::max())));
    read.Flag("preview-panel", record.previewPanel);
    read.Flag("close-on-click", record.closeOnClick);
    read.Flag("is-title-button", record.isTitleButton);
    read.Flag("adapt-to-children-width", record.adaptToChildrenWidth);
    // Icon settings come from the button class's own reader, which is given the element and the
    // context rather than the style found above.
    record.iconAttributes = Button::GetIconAttribute(node, context);
}
} // namespace Veloran::JuceVeloranLib
