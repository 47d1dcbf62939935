/*
 * Reads the look of each tutorial text style from XML and measures how high a text becomes when
 * wrapped to a width. Both results feed the layouts that stack tutorial texts.
 */
#include "juceveloranlib/src/Tutorials/TutoTextStyles.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"

#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

TutoTextStyles ReadTutoTextStyles(const XmlTools::Node* node, UI::UIBuilderContext& context, bool withX)
{
    TutoTextStyles styles;
    const std::vector<std::string>& names = TutoTextStyleNames();
    for (std::size_t kind = 0; kind < names.size(); ++kind)
    {
        const XmlTools::Node* child = UI::FindChildElement(node, names[kind]);
        // A style without its own child element keeps the record's defaults.
        if (child == nullptr)
            continue;
        // Attributes are looked up with both the child and its predefined style, so shared values
        // need not be repeated in each child.
        const XmlTools::Node* style = UI::GetPredefinedStyle(child, context);
        TutoTextStyleRecord& record = styles[kind];
        // Sizes and offsets are read as whole numbers and stored as floats, ready for scaling.
        const auto integer = [&](const char* name) {
            return static_cast<float>(UI::GetRequiredAttributeAs<int>(name, child, style, context.mNumericConstants,
                                                                      names[kind], std::numeric_limits<int>::max()));
        };
        record.mFont = CSingleton<ZFont>::GetInstance()->GetFont(
            UI::GetRequiredAttribute("font", child, style, context.mStringConstants, names[kind]));
        record.mFontSize = integer("fontsize");
        record.mTextColour = ZColour::GetColourAttribute("text-color", child, style, context, names[kind]);
        record.mTextY = integer("text-y");
        if (withX)
            record.mTextX = integer("text-x");
    }
    return styles;
}

float TutoTextHeight(const juce::Font& font, const std::string& text, float width, int justification)
{
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(font, juce::String::fromUTF8(text.c_str()), 0.0f, 0.0f, width,
                            juce::Justification(justification));
    // The count of -1 covers the glyphs to the end. Only the box's height is used, so the starting
    // point above does not matter, and an empty text gives 0.
    return glyphs.getBoundingBox(0, -1, true).getHeight();
}
} // namespace Veloran::JuceVeloranLib
