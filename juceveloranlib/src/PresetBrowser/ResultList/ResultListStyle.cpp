/*
 * Reads the look shared by a result list and its header from an XML element into a
 * ResultListStyle. Each value is looked up in the element together with its predefined style, with
 * names resolved through the context's string or numeric constants. The required values go through
 * three small lambdas that pass the element's name on for error messages, while the optional ones
 * have a fallback or are skipped.
 */
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultList.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <limits>

namespace Veloran::JuceVeloranLib
{
ResultListStyle ResultList::ReadListStyleAttributes(const XmlTools::Node* node, const std::string& name,
                                                    DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const auto colour = [&](const char* attribute) {
        return ZColour::GetColourAttribute(attribute, node, style, context, name);
    };
    const auto text = [&](const char* attribute) {
        return DeclarativeUI::GetRequiredAttribute(attribute, node, style, context.mStringConstants, name);
    };
    const auto number = [&](const char* attribute) {
        return DeclarativeUI::GetRequiredAttributeAs<float>(attribute, node, style, context.mNumericConstants, name);
    };

    // In this order: the first missing attribute is the one reported.
    ResultListStyle result;
    result.mTitleColour = colour("title-color");
    result.mHeaderColour = colour("header-color");
    result.mBarColour = colour("bar-color");
    result.mFont = text("font");
    // Must come after mFont is read, because the plain font is the fallback for the title font.
    result.mFontTitle =
        DeclarativeUI::GetAttributeOrDefault("font-title", node, style, result.mFont, context.mStringConstants);
    result.mFontSizeTitle = number("fontsize-title");
    result.mFontSize = number("fontsize");
    result.mScrollBarWidth = number("scrollbar-width");
    result.mRowHeight = number("row-height");
    result.mBackgroundHoverColour = colour("bg-hover-color");
    result.mBackgroundActiveColour = colour("bg-active-color");
    result.mTextHoverColour = colour("text-hover-color");
    result.mTextActiveColour = colour("text-active-color");
    result.mTextGreyColour = colour("text-color-grey");
    // Tested first because number() treats its attribute as required; without padding-x the style
    // keeps its default.
    if (DeclarativeUI::FindAttribute("padding-x", node, style) != nullptr)
        result.mPaddingX = number("padding-x");
    result.mNonClickableIcon =
        DeclarativeUI::GetAttributeOrDefault("non-clickable-icon", node, style, "", context.mStringConstants);
    // The element's own choice only: a shared style never hides a title.
    if (const XmlTools::Attribute* display = DeclarativeUI::FindAttribute("display-title", node, nullptr))
        result.mDisplayTitle = AttributeReading::Flag(display, std::string(DeclarativeUI::NameOf(node)), name);
    // The caller gets a full copy, so the style does not depend on the XML nodes afterwards.
    return result;
}
} // namespace Veloran::JuceVeloranLib
