/*
 * Sizes, places and paints a speech bubble beside an anchor rectangle given in screen coordinates.
 * SetTooltips picks one entry, derives the width and arrow from the current height and the text,
 * then calls Reposition, which chooses the side and sets mFlipped. paint draws from the stored
 * measures, so the height and anchor must be set before the entries are handed over. Designer mode
 * is decided once, at construction.
 */
#include "juceveloranlib/src/widgetbases/TooltipComponent.h"

#include "basictools/CSingleton.h"
#include "basictools/Resources.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace Veloran::JuceVeloranLib
{
namespace
{
// The folder from Resources wins; the system's known folder is asked only when that one is empty.
std::string ProgramDataFolder()
{
    std::string folder = CSingleton<Resources>::GetInstance()->GetProgramDataFolder();
    if (folder.empty())
        GetKnownFolderPath(KnownFolder::ProgramData, folder);
    return folder;
}

bool MarkerOpens(const std::string& folder)
{
    // With an empty folder the marker path would be relative and would be looked up in the working
    // directory.
    if (folder.empty())
        return false;
    std::ifstream marker(TooltipComponent::MarkerPath(folder));
    // Only whether the file opens counts; its content is not read.
    return marker.good();
}
} // namespace

TooltipComponent::TooltipComponent(const std::string& name) : TooltipComponent(name, ProgramDataFolder()) {}

TooltipComponent::TooltipComponent(const std::string& name, const std::string& markerFolder)
    : SmartComponent(name), mDesignerMode(MarkerOpens(markerFolder))
{
    mRoundedCorners = 15;
    // The bubble itself lets clicks through to what lies beneath it, while its children can still
    // take them.
    setInterceptsMouseClicks(false, true);
}

TooltipComponent::~TooltipComponent()
{
    stopTimer();
}

std::string TooltipComponent::MarkerPath(const std::string& programDataFolder)
{
    return (std::filesystem::path(programDataFolder) / "Veloran" / "tooltipmode.txt").string();
}

void TooltipComponent::SetTooltips(const std::vector<DeclarativeUI::ParamTooltipInfo>& entries)
{
    // No entries leaves the bubble as it was, with its last text.
    if (entries.empty())
        return;
    const auto active = std::find_if(entries.begin(), entries.end(), [](const DeclarativeUI::ParamTooltipInfo& e) {
        return (e.mFlags & kTooltipEntryActive) != 0;
    });
    // The first entry with the active bit is shown; when none has it, the first of the list is.
    const DeclarativeUI::ParamTooltipInfo& entry = active != entries.end() ? *active : entries.front();
    ZDrawable::SetTextColour(entry.mColour == juce::Colour(0x00FFFFFFu) ? mDefaultTextColour : entry.mColour);
    std::string text = entry.mText;
    if (mDesignerMode && !entry.mValue.empty())
        text += " [" + entry.mParamName + ":" + entry.mValue + "]";
    // The same text at the height it was laid out for changes nothing; the
    // manager may have given the bubble its height since it handed the text.
    if (text == mShownText && mBubbleHeight == static_cast<float>(getHeight()))
        return;

    const float h = static_cast<float>(getHeight());
    mBubbleHeight = h;
    // The width has a floor of twice the height, plus the arrow. With h = 30 the arrow is 10: a
    // text 100 wide gives max(60, 21 + 100) + 10 = 131, a text 20 wide gives max(60, 41) + 10 =
    // 70.
    mArrowHalfSpan = mArrowLength = h / 3.0f;
    const float textWidth = std::ceil(GetScaledFont().getStringWidthFloat(juce::String::fromUTF8(text.c_str())));
    const int width = static_cast<int>(std::max(2.0f * h, 0.7f * h + textWidth) + mArrowLength);
    setBounds(getX(), getY(), width, getHeight());
    // Reposition keeps a flipped bubble on the left, so the flag must be cleared for the side to
    // be chosen afresh. With mResetFlip off, the bubble stays on the left once it has gone there.
    if (mResetFlip)
        mFlipped = false;
    // Must follow setBounds, because the placement depends on the new width.
    Reposition();

    // The drawable scales its corner size; choose it so that the drawn corner is 0.15 h.
    mCornerSize = 1.0f;
    // Measured with a corner size of 1, this is the number of pixels per unit. For h = 30 the
    // target is 4.5 pixels, so a unit of 1.5 gives a corner size of 3.
    const float unit = GetCornerSizePixels();
    mCornerSize = unit > 0.0f ? 0.15f * h / unit : 0.15f * h;
    SetText(text);
    mShownText = text;
    repaint();
}

std::vector<TooltipComponent::DisplayArea> TooltipComponent::Displays() const
{
    // A supplied list replaces the desktop's displays, so placement can run on made-up screens.
    if (mDisplays)
        return mDisplays();
    std::vector<DisplayArea> areas;
    for (const juce::Displays::Display& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.push_back({display.totalArea, display.userArea});
    return areas;
}

void TooltipComponent::Reposition()
{
    int x = 0;
    int y = 0;
    // An explicit position skips the choice of side and the test against the screen edge; mFlipped
    // then stays as it is.
    if (mExplicitPosition.x == kUnsetPosition && mExplicitPosition.y == kUnsetPosition)
    {
        const int px = mAnchor.getX() + mAnchor.getWidth() + kAnchorGap;
        const int py = mAnchor.getY() + mAnchor.getHeight() / 2 + static_cast<int>(mVerticalOffset);
        const std::vector<DisplayArea> displays = Displays();
        const auto display = std::find_if(displays.begin(), displays.end(),
                                          [&](const DisplayArea& area) { return area.mTotal.contains(px, py); });
        // When the point beside the anchor lies on no display, the bubble keeps its present
        // bounds.
        if (display == displays.end())
            return;
        const int leftX = mAnchor.getX() - kAnchorGap + static_cast<int>(mLeftOffset) - getWidth();
        if (mFlipped)
            x = leftX;
        else if (static_cast<float>(px) + mRightOffset + static_cast<float>(getWidth()) >
                 static_cast<float>(display->mUser.getRight()))
        {
            // Example without offsets: an anchor at x = 1800, 60 wide, gives px = 1865. A bubble
            // 131 wide would end at 1996, beyond a usable right edge of 1920, so it goes to 1800 -
            // 5 - 131 = 1664.
            mFlipped = true;
            x = leftX;
        }
        else
        {
            mFlipped = false;
            x = px + static_cast<int>(mRightOffset);
        }
        // Centres the bubble on the arrow's tip, which paint draws at half the height.
        y = py - getHeight() / 2;
    }
    else
    {
        const float scale = GetScaleFactor();
        x = mAnchor.getX() + static_cast<int>(std::trunc(static_cast<float>(mExplicitPosition.x) * scale));
        y = mAnchor.getY() + static_cast<int>(std::trunc(static_cast<float>(mExplicitPosition.y) * scale));
    }
    setBounds(x, y, getWidth(), getHeight());
}

void TooltipComponent::paint(juce::Graphics& g)
{
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    const float a = mArrowLength;
    const float s = mArrowHalfSpan;
    const float B = mBubbleHeight;
    juce::Path path;
    // For a height of 30 the tip is at y = 15 and the base runs from y = 10 to 20 on the edge of
    // the box. These measures date from the last SetTooltips, while the box follows the current
    // height.
    if (!mFlipped)
        path.addTriangle(0.0f, B / 2.0f, a, s, a, B - s);
    else
        path.addTriangle(W, B / 2.0f, W - a, B - s, W - a, s);
    const juce::Rectangle<float> body(mFlipped ? 0.0f : a, 0.0f, W - a, H);
    path.addRoundedRectangle(body, GetCornerSizePixels());
    if (!g.getClipBounds().isEmpty())
    {
        g.setColour(mBackgroundColour);
        g.fillPath(path);
    }
    // The text is centred in the box without the arrow and ends in an ellipsis if it does not fit.
    g.setColour(mTextColour);
    g.setFont(GetScaledFont());
    g.drawText(juce::String::fromUTF8(mShownText.c_str()), body, juce::Justification::centred, true);
}
} // namespace Veloran::JuceVeloranLib
