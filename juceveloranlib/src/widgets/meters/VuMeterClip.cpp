/*
 * Two widgets driven by bound parameters: a lamp that latches at full scale and a text that shows
 * the largest level in decibels. Create reads the GUI node and binds the parameters; parameter
 * changes then arrive in UpdateViewFromModel, which either takes a new reset mode or compares a
 * level with kFullScale. A level at full scale shows at once and cancels a pending timer, while a
 * lower one starts the timer if automatic reset is on and it is not running yet (for the lamp,
 * only while lit). The timer serves as a one-shot: its callback refreshes the widget, then stops
 * it.
 */
#include "juceveloranlib/src/widgets/meters/VuMeterClip.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
// Ids listed one by one win over the element's single id. With neither, the list is empty, so
// callers must cope with having no parameter at all.
std::vector<std::uint32_t> ListedIds(const UI::ParametersAttributes& params)
{
    if (!params.mIds.empty())
        return params.mIds;
    if (params.mId != UI::ParametersAttributes::kNoParam)
        return {params.mId};
    return {};
}

// The lamp and the text both compare with this: 0.998 stays below it, 0.9995 already counts as
// full scale.
constexpr float kFullScale = 0.999f;
} // namespace

// ---- VuMeterClip --------------------------------------------------------------------------------------

VuMeterClip::VuMeterClip(const std::string& name, UI::IParameterControllerGenerator* generator,
                         const std::vector<std::uint32_t>& ids)
    : Button(name, true), IViewControlled(generator, ids, this)
{}

VuMeterClip::~VuMeterClip()
{
    stopTimer();
}

std::unique_ptr<UI::SmartComponent> VuMeterClip::Create(const XmlTools::Node* node, const std::string& name,
                                                        UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const std::vector<std::uint32_t> ids = ListedIds(params);
    const Button::ToggleAttributes toggle = Button::GetToggleAttribute(node, context);
    auto lamp = std::make_unique<VuMeterClip>(name, context.mControllerGenerator, ids);
    lamp->SetToggleAttributes(toggle);
    // Titles and ids are paired by position; the double bound keeps the loop inside both lists
    // when one is shorter. Other titles are passed over.
    for (std::size_t i = 0; i < params.mTitles.size() && i < ids.size(); ++i)
    {
        if (params.mTitles[i] == "Reset Mode")
            lamp->mResetModeId = ids[i];
        else if (params.mTitles[i] == "Peak")
            lamp->mPeakId = ids[i];
    }
    // Without a "Peak" the lamp watches the first bound parameter.
    if (lamp->mPeakId == kNoParam && !ids.empty())
        lamp->mPeakId = ids.front();
    const auto& numbers = context.mNumericConstants;
    lamp->mResetTime =
        UI::TruncateToInt(UI::GetAttributeOrDefault<double>("reset-time", node, style, 0.0, numbers), "reset-time");
    // Zero, a negative time or no attribute at all leaves automatic reset off until a "Reset Mode"
    // parameter turns it on.
    lamp->mAutomaticReset = lamp->mResetTime > 0;
    if (!lamp->mAutomaticReset)
        lamp->mResetTime = 0;
    lamp->mGlowMarginVertical = UI::GetAttributeOrDefault<float>("glow-margin-vertical", node, style, 0.0f, numbers);
    lamp->mGlowMarginHorizontal =
        UI::GetAttributeOrDefault<float>("glow-margin-horizontal", node, style, 0.0f, numbers);
    return lamp;
}

void VuMeterClip::UpdateViewFromModel(std::uint32_t id)
{
    if (id == mResetModeId && mResetModeId != kNoParam)
    {
        mResetMode = GetParameterController(id).GetDiscreteValueIndex();
        // Indexed by the mode. The test below lets only 0, 2 and 3 reach the table, so an index
        // beyond its end is never read and mode 1 goes to the branch without a timer.
        static constexpr int kTimes[] = {200, 0, 1500, 3000};
        if (mResetMode == 0 || mResetMode == 2 || mResetMode == 3)
        {
            mAutomaticReset = true;
            // The timer runs with the time in force before the change.
            startTimer(std::max(1, mResetTime));
            mResetTime = kTimes[mResetMode];
        }
        else
        {
            mAutomaticReset = false;
            stopTimer();
            mResetTime = 0;
        }
        return;
    }
    if (mPeakId == kNoParam)
        return;
    // The peak is read again whichever id arrived. Below, a timer already running is left alone:
    // restarting it at each lower value would put the reset off for as long as the level kept
    // moving.
    const float value = GetParameterController(mPeakId).GetValue();
    if (value >= kFullScale)
    {
        // Drops a reset left pending by an earlier dip, which would otherwise put the lamp out
        // during the new overload.
        stopTimer();
        mClipped = true;
        SetToggleState(true);
    }
    else if (mClipped && mAutomaticReset && !isTimerRunning())
        startTimer(std::max(1, mResetTime));
}

void VuMeterClip::Reset()
{
    mClipped = false;
    SetToggleState(false);
}

void VuMeterClip::mouseDown(const juce::MouseEvent&)
{
    // A click puts the lamp out instead of toggling it. If the level is still at full scale, the
    // lamp lights again only at the next parameter update.
    Reset();
}

void VuMeterClip::timerCallback()
{
    Reset();
    stopTimer();
}

void VuMeterClip::PaintBackground(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    juce::Graphics::ScopedSaveState state(g);
    // The margins leave room around the lamp for the glow its pictures carry.
    if (mGlowMarginVertical > 0.0f && w > 0)
    {
        // This margin narrows the width: with w = 20 and a margin of 0.25, inner is 10, the scale
        // 0.5 and the shift 5, which centres the picture. When both margins are set, only this one
        // applies.
        const int inner = static_cast<int>((1.0f - 2.0f * mGlowMarginVertical) * static_cast<float>(w));
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(inner) / static_cast<float>(w), 1.0f)
                           .translated(static_cast<float>((w - inner) / 2), 0.0f));
    }
    else if (mGlowMarginHorizontal > 0.0f && h > 0)
    {
        const int inner = static_cast<int>((1.0f - 2.0f * mGlowMarginHorizontal) * static_cast<float>(h));
        g.addTransform(juce::AffineTransform::scale(1.0f, static_cast<float>(inner) / static_cast<float>(h))
                           .translated(0.0f, static_cast<float>((h - inner) / 2)));
    }
    Button::PaintBackground(g);
}

// ---- VuMeterPeakDisplay ---------------------------------------------------------------------------------

VuMeterPeakDisplay::VuMeterPeakDisplay(const std::string& name, UI::IParameterControllerGenerator* generator,
                                       const std::vector<std::uint32_t>& levelIds, std::uint32_t resetModeId)
    : SmartComponent(name), IViewControlled(
                                generator,
                                [&] {
                                    // Built from the constructor's arguments because the base is
                                    // initialised before mLevelIds and mResetModeId. The reset
                                    // mode is bound like a level but kept out of mLevelIds, so it
                                    // never counts as one.
                                    std::vector<std::uint32_t> ids = levelIds;
                                    if (resetModeId != kNoParam)
                                        ids.push_back(resetModeId);
                                    return ids;
                                }(),
                                this),
      mLevelIds(levelIds), mResetModeId(resetModeId)
{
    ShowValue();
}

VuMeterPeakDisplay::~VuMeterPeakDisplay()
{
    stopTimer();
}

std::unique_ptr<UI::SmartComponent> VuMeterPeakDisplay::Create(const XmlTools::Node* node, const std::string& name,
                                                               UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const std::vector<std::uint32_t> levels = ListedIds(params);
    // The element's own id is the reset mode only if it differs from the first level: param 3 with
    // levels 1 and 4 gives 3, while a lone param 1 is itself the level and gives none.
    const std::uint32_t resetMode =
        (!levels.empty() && params.mId != levels.front()) ? params.mId : static_cast<std::uint32_t>(kNoParam);
    auto display = std::make_unique<VuMeterPeakDisplay>(name, context.mControllerGenerator, levels, resetMode);
    // The element's own plain integer, never an expression or the style's.
    if (const XmlTools::Attribute* time = UI::FindAttribute("reset-time", node, nullptr))
    {
        // Its leading digits, held within an int.
        const long long ms = std::strtoll(UI::ValueOf(time).c_str(), nullptr, 10);
        // strtoll returns 0 without leading digits and its largest value on overflow, so "750ms"
        // gives 750, "-5" gives 0 and twenty nines give 2147483647.
        display->mResetTime = static_cast<int>(std::clamp<long long>(ms, 0, 2147483647));
    }
    if (const XmlTools::Attribute* db = UI::FindAttribute("display-dB", node, nullptr))
        display->mDisplayDb = AttributeReading::FlagOrConstant(db, std::string(UI::NameOf(node)), context, name);
    display->ShowValue();
    return display;
}

void VuMeterPeakDisplay::UpdateViewFromModel(std::uint32_t id)
{
    if (id == mResetModeId && mResetModeId != kNoParam)
    {
        mAutomaticReset = true;
        // The modes differ from the lamp's: index 0 switches the automatic refresh off here. A
        // timer already running keeps its interval, since mResetTime is read only when one is
        // started.
        switch (GetParameterController(id).GetDiscreteValueIndex())
        {
        case 0:
            mAutomaticReset = false;
            mResetTime = 0;
            stopTimer();
            break;
        case 2:
            mResetTime = 1500;
            break;
        case 3:
            mResetTime = 3000;
            break;
        default:
            mAutomaticReset = false;
            break;
        }
        return;
    }
    if (std::find(mLevelIds.begin(), mLevelIds.end(), id) == mLevelIds.end())
        return;
    // Only the parameter that changed is read here, and below full scale its value is not shown:
    // the text waits for the timer or a double-click.
    mHeldValue = GetParameterController(id).GetValue();
    if (mHeldValue >= kFullScale)
    {
        stopTimer();
        ShowValue();
    }
    else if (mAutomaticReset && !isTimerRunning())
        startTimer(std::max(1, mResetTime));
}

void VuMeterPeakDisplay::mouseDoubleClick(const juce::MouseEvent&)
{
    RefreshFromParameters();
}

void VuMeterPeakDisplay::timerCallback()
{
    RefreshFromParameters();
    stopTimer();
}

void VuMeterPeakDisplay::RefreshFromParameters()
{
    // Starting from 0 makes silence the floor. std::max keeps its first argument when the second
    // is NaN, so such a level is passed over.
    mHeldValue = 0.0f;
    for (std::uint32_t id : mLevelIds)
        mHeldValue = std::max(mHeldValue, GetParameterController(id).GetValue());
    ShowValue();
}

std::string VuMeterPeakDisplay::FormatLevel(float value, bool withUnit)
{
    // Only exactly 1 reads "CLIP": 0.9995 gives "-0.0" and values above 1 give positive decibels.
    // The negated test that follows sends NaN to "-inf" together with zero and negative values.
    if (value == 1.0f)
        return "CLIP";
    if (!(value > 0.0f))
        return "-inf";
    // Locale-independent: a host may run with a comma decimal locale.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof(text), 20.0 * std::log10(static_cast<double>(value)),
                                   std::chars_format::fixed, 1);
    // to_chars writes no terminating zero, so the text is cut at end.ptr. Only the numeric form
    // ends in a newline.
    return std::string(text, end.ptr) + (withUnit ? " dB" : "") + "\n";
}

void VuMeterPeakDisplay::ShowValue()
{
    SetText(FormatLevel(mHeldValue, mDisplayDb));
    repaint();
}
} // namespace Veloran::JuceVeloranLib
