#pragma once
// The settings of one filter panel as its GUI XML element gives them, read
// before the panel is built.
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// Colours left unset by the element hold transparent white.
constexpr std::uint32_t kUnsetFilterColour = 0x00FFFFFFu;

inline bool IsUnsetColour(const juce::Colour& colour)
{
    return colour.getARGB() == kUnsetFilterColour;
}

struct FilledComponentParams
{
    std::int32_t elemByRow = 0;
    std::int32_t maxRows = 0;
    std::int32_t padding = 0;
    bool bottomPadding = false;
    juce::Colour itemActiveColour{kUnsetFilterColour};
    juce::Colour textColourHover{kUnsetFilterColour};
    juce::Colour textColourActive{kUnsetFilterColour};
    juce::Colour borderColourActive{kUnsetFilterColour};
    juce::Colour itemHoverColour{kUnsetFilterColour};
    juce::Colour itemBgColour{kUnsetFilterColour};
    juce::Colour itemDisableColour{kUnsetFilterColour};
    juce::Colour titleTextColour{kUnsetFilterColour};
    juce::Colour titleTextSelectedColour{kUnsetFilterColour};
    std::string onImage;
    std::string offImage;
    std::string onHoverImage;
    std::string offHoverImage;
    std::string disabledImage;
    std::string defaultSelected;
    bool lastElement = false;
    std::string lastElementName;
    // 0 show, 1 obscure, 2 hide.
    std::int32_t notMatching = 1;
    Button::IconAttributes iconAttributes;
    std::int32_t itemHeight = 0;
    bool multipleSelection = true;
    bool multipleSelectionUsingCommand = true;
    bool enableIcon = false;
    std::int32_t nbCharBeforeEllipsize = 0;
    bool dynamicWidth = false;
    bool displayTitleOutOfElement = false;
    std::string titleBounds;
    float titleFontsizeRatio = 1.0f;
    std::int32_t titleJustification = 36;
    bool elementResize = false;
    std::string elementBounds;
    std::string imagePath;
    std::string imageType = "png";
    bool separator = false;
    bool cross = false;
    juce::Colour separatorColour{kUnsetFilterColour};
    float highlightAlpha = 0.6f;
    bool previewPanel = false;
    bool closeOnClick = true;
    bool isTitleButton = false;
    bool adaptToChildrenWidth = false;
};

// Fills record from the element and its predefined style. A missing "item-h"
// and malformed values throw; the message names the element's title.
void ReadFilledComponentParams(FilledComponentParams& record, const XmlTools::Node* node,
                               DeclarativeUI::UIBuilderContext& context, const std::string& title);
} // namespace Veloran::JuceVeloranLib
