#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;
namespace DeclarativeUI
{
class SmartComponent;
}

// The look of one list or header, read once from its element by the creator
// (ResultList::ReadListStyleAttributes) and copied by the constructors.
struct ResultListStyle
{
    juce::Colour mTitleColour;
    juce::Colour mHeaderColour;
    juce::Colour mBarColour;
    std::string mFont;
    std::string mFontTitle;
    float mFontSizeTitle = 0.0f;
    float mFontSize = 0.0f;
    float mScrollBarWidth = 0.0f;
    float mRowHeight = 0.0f;
    juce::Colour mBackgroundHoverColour;
    juce::Colour mBackgroundActiveColour;
    juce::Colour mTextHoverColour;
    juce::Colour mTextActiveColour;
    juce::Colour mTextGreyColour;
    // A fraction of the component's width.
    float mPaddingX = 0.0f;
    std::string mNonClickableIcon;
    bool mDisplayTitle = true;
};

// One column of a list or of its header; both keep the same ratios.
struct ResultListColumn
{
    // The header's controls of the column, owned by the header; null when absent.
    Button* mSortButton = nullptr;
    Button* mSelectionButton = nullptr;
    DeclarativeUI::SmartComponent* mHeaderComponent = nullptr;
    bool mSortFlag = false;
    std::int64_t mTitleIndex = 0;
    std::string mTitle;
    std::vector<std::string> mTitles;
    float mWidthRatio = 0.0f;
    float mTextMarginRatio = 0.0f;
    std::int32_t mJustification = juce::Justification::centredLeft;
    // Computed by the layout, in pixels.
    std::int32_t mX = 0;
    std::int32_t mWidth = 0;
    std::int32_t mTextX = 0;
    std::int32_t mTextWidth = 0;

    ResultListColumn() = default;
    ResultListColumn(std::string title, float widthRatio, float textMarginRatio, std::int32_t justification)
        : mTitle(title), mTitles{std::move(title)}, mWidthRatio(widthRatio), mTextMarginRatio(textMarginRatio),
          mJustification(justification)
    {}

    // Sets the alternative titles and shows the first.
    void SetTitles(std::vector<std::string> titles)
    {
        mTitles = std::move(titles);
        mTitleIndex = 0;
        mTitle = mTitles.empty() ? std::string() : mTitles.front();
    }
};

// Places the columns side by side from x over the inner width.
void LayoutResultListColumns(std::vector<ResultListColumn>& columns, int innerWidth, int x);
} // namespace Veloran::JuceVeloranLib
