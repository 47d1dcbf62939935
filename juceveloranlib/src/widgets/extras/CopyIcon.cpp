/*
 * Builds a copy icon from XML and turns its status into a text and a disc colour. UpdateStatus and
 * SetMode change the status, and UpdateColours picks the matching pair, which it both shows and
 * keeps in mCurrentText and mCurrentDisc. Hovering and the timer-driven pulse overwrite only the
 * shown colours, so the kept pair is what the icon returns to. With mShowOnCopy set, the status,
 * the mode and the end of a pulse also decide whether the icon is visible.
 */
#include "juceveloranlib/src/widgets/extras/CopyIcon.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
juce::Colour ColourOrZero(const char* name, const XmlTools::Node* node, const XmlTools::Node* style,
                          UI::UIBuilderContext& context)
{
    // A missing attribute gives JUCE's default colour, transparent black, so that part is simply
    // not seen.
    const XmlTools::Attribute* attribute = UI::FindAttribute(name, node, style);
    return attribute == nullptr ? juce::Colour() : ZColour::ColourFromAttribute(attribute, context);
}

// On only for the text "1" (leading digits read as a number).
bool FlagOf(const char* name, const XmlTools::Node* node, const XmlTools::Node* style)
{
    // "true" reads as 0 and is therefore off, as is a missing attribute.
    const XmlTools::Attribute* attribute = UI::FindAttribute(name, node, style);
    return attribute != nullptr && std::atoi(UI::ValueOf(attribute).c_str()) == 1;
}
} // namespace

CopyIcon::CopyIcon(const std::string& name, std::int64_t index) : SmartComponent(name), mIndex(index)
{
    RegisterSlot<void(int, int)>("UpdateStatus", [this](int item, int status) { UpdateStatus(item, status); });
}

CopyIcon::~CopyIcon()
{
    stopTimer();
}

std::unique_ptr<UI::SmartComponent> CopyIcon::Create(const XmlTools::Node* node, const std::string& name,
                                                     UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const std::int64_t index = UI::TruncateToInt(
        UI::GetAttributeOrDefault<double>("index", node, style, 1.0, context.mNumericConstants), "attribute index");
    auto icon = std::make_unique<CopyIcon>(name, index);
    icon->mDefaultColour = ColourOrZero("default-color", node, style, context);
    icon->mSelectedColour = ColourOrZero("selected-color", node, style, context);
    icon->mActiveColour = ColourOrZero("active-color", node, style, context);
    icon->mDefaultDisc = ColourOrZero("default-circle-color", node, style, context);
    // Goes through the setter because the disc is stored already dimmed; the undimmed colour is
    // not kept.
    icon->SetActiveDiscColour(ColourOrZero("active-circle-color", node, style, context));
    icon->mHover = FlagOf("hover", node, style);
    icon->mShowOnCopy = FlagOf("show-on-copy", node, style);
    icon->mOwnStyle = UI::GetAttributeOrDefault<int>("sc-style", node, style, 0, context.mNumericConstants) != 0;
    const std::string copy =
        UI::GetAttributeOrDefault("tooltip-copy", node, style, std::string(), context.mStringConstants);
    const std::string paste =
        UI::GetAttributeOrDefault("tooltip-paste", node, style, std::string(), context.mStringConstants);
    // The tooltips count only as a pair. With just one given both stay empty, and SetMode then
    // changes neither tooltip nor status.
    if (!copy.empty() && !paste.empty())
    {
        icon->mCopyTooltip = copy;
        icon->mPasteTooltip = paste;
        icon->mTooltipText = copy;
    }
    return icon;
}

juce::Colour CopyIcon::DimmedDisc(juce::Colour colour)
{
    const auto dim = [](juce::uint8 channel) {
        // The cast drops the fraction: 255 becomes 196 and 100 becomes 76.
        return static_cast<juce::uint8>(static_cast<float>(channel) * 0.7692308f);
    };
    return juce::Colour(dim(colour.getRed()), dim(colour.getGreen()), dim(colour.getBlue()), colour.getAlpha());
}

void CopyIcon::UpdateColours()
{
    juce::Colour text;
    juce::Colour disc;
    // Selected and active share the dimmed disc and differ only in text. A status outside the four
    // leaves both colours transparent.
    switch (mStatus)
    {
    case kNormal:
        text = mDefaultColour;
        disc = mDefaultDisc;
        break;
    case kSelected:
        text = mSelectedColour;
        disc = mDimmedActiveDisc;
        break;
    case kHovered:
        text = mDefaultColour;
        disc = mHover ? GetHoverColour() : mDefaultDisc;
        break;
    case kActive:
        text = mActiveColour;
        disc = mDimmedActiveDisc;
        break;
    default:
        break;
    }
    SetTextColour(text);
    mBackgroundColour = disc;
    // Kept apart from the shown colours so that a pulse has a fixed start and something to
    // restore.
    mCurrentText = text;
    mCurrentDisc = disc;
}

void CopyIcon::UpdateStatus(int index, int status)
{
    // Item 0 belongs to the icon whose mIndex is 1. Widening before the addition keeps the largest
    // int from overflowing.
    if (static_cast<std::int64_t>(index) + 1 != mIndex)
        return;
    // Compares the old status with the new one, so it must run before mStatus is assigned.
    // Becoming active shows the icon; ceasing to be active hides it, except in mode 1.
    if (mShowOnCopy)
    {
        if (mStatus != kActive && status == kActive)
            setVisible(true);
        else if (mMode != 1 && mStatus == kActive && status != kActive)
            setVisible(false);
    }
    mStatus = status;
    UpdateColours();
    repaint();
}

void CopyIcon::SetMode(std::int32_t mode)
{
    if (!mCopyTooltip.empty() && mode == 0)
    {
        // mMode still holds the previous mode, as it is assigned last: an active icon coming from
        // mode 1 stays visible here. The test must also precede the reset of mStatus.
        if (mShowOnCopy && mMode != 1 && mStatus == kActive)
            setVisible(false);
        mStatus = kNormal;
        UpdateColours();
        repaint();
        mTooltipText = mCopyTooltip;
    }
    else if (!mPasteTooltip.empty() && mode == 1)
        mTooltipText = mStatus == kActive ? std::string(kCancelTooltip) : mPasteTooltip;
    mMode = mode;
}

void CopyIcon::StartPulse()
{
    // The counters are left alone: a finished pulse has already zeroed them, and a call during a
    // pulse continues the running one.
    mPulsing = true;
    startTimer(kPulseMs);
}

void CopyIcon::timerCallback()
{
    if (!mPulsing)
    {
        stopTimer();
        return;
    }
    // Steps 0 to 25 give 0 to 1, so a cycle takes 26 ticks of 20 ms, about half a second, and
    // three cycles take 78 ticks.
    float p = static_cast<float>(mPulseStep) * 0.04f;
    ++mPulseStep;
    if (p >= 1.0f)
    {
        ++mPulseCycles;
        mPulseStep = 0;
        p = 1.0f;
    }
    // An active icon already shows the active text colour, so its blend starts from the selected
    // colour; otherwise nothing would appear to move.
    const bool active = mStatus == kActive;
    const juce::Colour startText = active ? mSelectedColour : mCurrentText;
    const juce::Colour startDisc = active ? mDimmedActiveDisc : mCurrentDisc;
    SetTextColour(startText.interpolatedWith(mActiveColour, p));
    mBackgroundColour = startDisc.interpolatedWith(mDimmedActiveDisc, p);
    // mPulseStep was zeroed at the end of the cycle, so only the cycle count is left to clear for
    // the next pulse.
    if (mPulseCycles >= kPulseCycles)
    {
        stopTimer();
        mPulsing = false;
        mPulseCycles = 0;
        SetTextColour(mCurrentText);
        mBackgroundColour = mCurrentDisc;
        if (mShowOnCopy && !active && mMode != 1)
            setVisible(false);
    }
    repaint();
}

juce::Rectangle<float> CopyIcon::GetDiscBounds() const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // A 40 x 40 icon gets a 30 x 30 disc at (5, 5); unequal sides give an ellipse.
    return {w * 0.125f, h * 0.125f, w * 0.75f, h * 0.75f};
}

void CopyIcon::PaintBackground(juce::Graphics& g)
{
    if (mOwnStyle)
    {
        SmartComponent::PaintBackground(g);
        return;
    }
    g.setColour(mBackgroundColour);
    g.fillEllipse(GetDiscBounds());
    // Drawn after the disc so that the text lies on top.
    DrawTextContent(g, false);
}

void CopyIcon::mouseEnter(const juce::MouseEvent& event)
{
    if (mHover)
    {
        // Must run before the hover colour is set, since it overwrites the disc. mCurrentDisc
        // keeps the colour without hover.
        UpdateColours();
        mBackgroundColour = GetHoverColour();
        repaint();
    }
    SmartComponent::mouseEnter(event);
}

void CopyIcon::mouseExit(const juce::MouseEvent& event)
{
    if (mHover)
    {
        // Derives the colours from mStatus again, which the mouse handlers here never change.
        UpdateColours();
        repaint();
    }
    SmartComponent::mouseExit(event);
}
} // namespace Veloran::JuceVeloranLib
