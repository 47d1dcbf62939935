#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/Tutorials/TutorialTypes.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Veloran::JuceVeloranLib
{
// How one text style of the tutorial panel looks.
struct TutoTextStyleRecord
{
    juce::Font mFont;
    float mFontSize = 26.0f;
    juce::Colour mTextColour{0xFFFFFFFFu};
    float mTextY = 8.0f;
    float mTextX = 0.0f;
};

using TutoTextStyles = std::array<TutoTextStyleRecord, kTutoTextStyleCount>;

// The defaults, each replaced by the element's child named after the style
// ("font", "fontsize", "text-color", "text-y" required; "text-x" when withX).
TutoTextStyles ReadTutoTextStyles(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context, bool withX);

// The height of text laid out left-aligned in width, whitespace included.
float TutoTextHeight(const juce::Font& font, const std::string& text, float width, int justification);
} // namespace Veloran::JuceVeloranLib
