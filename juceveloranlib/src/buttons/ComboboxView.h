#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The visible half of every drop-down selector: one line of text (the current
// choice) with an optional drop-down glyph in an icon font beside it, a hover
// text colour and a length limit. It holds no items; derived classes decide
// what is shown and what a click opens. Message thread.
class ComboboxView : public DeclarativeUI::SmartComponent
{
public:
    explicit ComboboxView(const std::string& name);
    ~ComboboxView() override;

    // Reads the text and drop-down attributes of the view's element.
    void SetUpDropDown(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);
    // Shows a text: cut to the length limit, replaced by the default text
    // when there is one; emits "TextChanged" with the cut text.
    void SetDisplayedText(const std::string& text);
    // The text cut to its first mNbCharMax bytes, backed off to a whole
    // UTF-8 character (whole when -1).
    std::string CutText(const std::string& text) const;

    // Drawn last, before the component's overlay, over the text and the glyph.
    virtual void PaintAssignmentOverlay(juce::Graphics& g) = 0;

    void PaintBackground(juce::Graphics& g) override;
    void UpdateAfterChildrenLoading() override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void SetTextColour(const juce::Colour& colour) override;

    // The box of the glyph: its x and its width (the view's height when the
    // size is negative), in pixels.
    int GlyphX(float size) const;
    float GlyphSize() const;

    std::string mDefaultText;
    std::int32_t mNbCharMax = -1;
    bool mTextDisplayed = true;
    bool mDisplayDropDown = false;
    std::string mDropDownGlyph;
    std::int32_t mDropDownOffsetX = 0;
    std::int32_t mDropDownOffsetY = 0;
    juce::Colour mDropDownColour{0x00FFFFFFu};
    juce::Colour mDropDownHoverColour{0x00FFFFFFu};
    juce::Font mDropDownFont;
    bool mDropDownOnLeft = false;
    float mDropDownSize = -1.0f;
    bool mResponsiveDropDown = false;
    juce::Colour mTextColourHover{0x00FFFFFFu};
    juce::Colour mTextColourNormal{0x00FFFFFFu};

private:
    void ApplyHoverColour(const juce::Colour& colour);
};
} // namespace Veloran::JuceVeloranLib
