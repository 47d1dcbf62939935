/*
 * Turns a controller move into text for the hardware display, the editor's notification area and
 * the screen reader. ShowParameter follows mappings to the final parameter, stores the texts under
 * the mutex and calls Refresh, which sends them and arms three timers. Ticks repeat the text about
 * every 33 ms while the 300 ms window runs, picking up value text that arrives late. After 2000 ms
 * without another move the preset text takes over.
 */
#include "wrapperlib/src/Midi/OutputHWDisplay.h"

#include "basictools/Log.h"
#include "basictools/math/mapping/FormatFloat.h"
#include "juceveloranlib/src/Midi/DisplayText.h"

#include <algorithm>
#include <map>

namespace Veloran::WrapperLib
{
using JuceVeloranLib::BuildDisplayPayload;
using JuceVeloranLib::ToDisplayText;

namespace
{
constexpr std::int64_t kNsPerMs = 1'000'000;

float ClampUnit(float x)
{
    // Only NaN differs from itself; std::clamp would pass it through, and the later casts to
    // integers need a real number.
    if (!(x == x))
        return 0.0f;
    return std::clamp(x, 0.0f, 1.0f);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The first kLineChars characters of a text as the display shows it.
std::string DisplayLine(const std::string& text)
{
    std::string line = ToDisplayText(text);
    if (line.size() > OutputHWDisplay::kLineChars)
        line.resize(OutputHWDisplay::kLineChars);
    return line;
}
} // namespace

OutputHWDisplay::OutputHWDisplay(IHardwareDisplayHost* host, std::shared_ptr<IMultiTimer> timers)
    : mController(host), mTimers(std::move(timers))
{
    mLastTickTime = mTimers->NowNs();
    // The callback captures this, while the shared timers may outlive the object, so the
    // destructor has to clear it.
    mTimers->SetCallback([this](int id) { timerCallback(id); });
}

OutputHWDisplay::~OutputHWDisplay()
{
    // The callback goes first, so that a timer expiring before its stop below finds nothing to
    // call.
    mTimers->SetCallback(nullptr);
    for (const int id : {kTimerPreset, kTimerTick, kTimerWindow})
        mTimers->StopTimer(id);
}

void OutputHWDisplay::SendDisplayText(const std::string& text)
{
    if (mController == nullptr)
        return;
    const std::optional<ParamId> id = mController->GetHardwareDisplayParamId();
    if (!id)
        return;
    const ParameterDescriptor descriptor = mController->GetParameterDescriptor(*id);
    if (descriptor.mDefaultValue.IsFloat())
    {
        VLOG("midi", kLogError, "OutputHWDisplay::SendDisplayText: \"Hardware Display\" holds no bytes");
        return;
    }
    // Longer text is cut to the size of the parameter's default value. The length is passed along
    // because a payload contains zero bytes.
    const std::size_t size =
        std::min<std::size_t>(text.size(), static_cast<std::size_t>(descriptor.mDefaultValue.GetSize()));
    mController->PerformEdit(kChangeSourceDisplay, *id, ParamValue(text.data(), size));
}

void OutputHWDisplay::ShowUnassigned()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mDisplayText = kUnassignedText;
        // The ticks must not add the value text or name of the previous parameter.
        mLongText = kUnassignedText;
        mTooltipTextParamId = -1;
    }
    // Refresh locks the same non-recursive mutex, so the block above has to end first.
    Refresh();
}

void OutputHWDisplay::Refresh()
{
    std::string text;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        text = mDisplayText;
    }
    SendDisplayText(text);
    // A running tick is left alone, because restarting it on moves less than 33 ms apart would
    // keep postponing it. The other two timers are restarted to count from the latest move. After
    // a single move at 0 ms, ticks fall at 33, 66 and so on to 297, the window ends at 300, a last
    // tick comes at 330 and the preset text at 2000.
    if (!mTimers->IsTimerRunning(kTimerTick))
        mTimers->StartTimer(kTimerTick, kTickMs);
    mTimers->StopTimer(kTimerWindow);
    mTimers->StartTimer(kTimerWindow, kWindowMs);
    mTimers->StopTimer(kTimerPreset);
    mTimers->StartTimer(kTimerPreset, kPresetDelayMs);
}

std::string OutputHWDisplay::ComposeValueText(ParamId id, const ParameterDescriptor& descriptor, float x,
                                              int& tooltipTextId)
{
    if (descriptor.mItemList != nullptr)
    {
        const std::size_t count = descriptor.GetNbItems();
        if (count == 0)
            return {};
        const float scaled = static_cast<float>(count) * x;
        // The range is split into equal parts: with 4 items, 0.5 gives index 2, and 1.0 gives 4,
        // which is brought back to the last index, 3.
        const std::size_t index =
            scaled >= static_cast<float>(count) ? count - 1 : static_cast<std::size_t>(std::max(scaled, 0.0f));
        return descriptor.GetItemList().mItems[std::min(index, count - 1)];
    }
    const std::uint32_t slot = GetParamIdSlot(id);
    const std::optional<ParamId> update = mController->FindParamInSlot(slot, "TOOLTIP_UPDATE");
    if (update && descriptor.mEngineParamIndex != -1)
    {
        const std::optional<ParamId> text = mController->FindParamInSlot(slot, "TOOLTIP_TEXT");
        // The engine answers with the value text in "TOOLTIP_TEXT"; the ticks read it.
        mController->PerformEdit(kChangeSourceDisplay, *update,
                                 ParamValue(static_cast<float>(descriptor.mEngineParamIndex)));
        if (text)
            tooltipTextId = static_cast<int>(*text);
        // The empty result makes ShowParameter store just the name; Tick appends the engine's text
        // through tooltipTextId, which stays -1 if the slot has no such parameter.
        return {};
    }
    const float v = descriptor.mMapping.NormalizedToMapped(x);
    std::string unit = descriptor.mUnit;
    // A unit that names two scales is reduced to its first one, so "ms-s" is shown as "ms".
    if (StartsWith(unit, "s-ms"))
        unit = "s";
    else if (StartsWith(unit, "ms-s"))
        unit = "ms";
    std::string text = FormatFloat(v, descriptor.mMapping.GetPrecision());
    if (!unit.empty())
        text += " " + unit;
    return text;
}

void OutputHWDisplay::ShowParameter(ParamId parameterId, float x, int controllerNumber)
{
    if (mController == nullptr)
        return;
    // Reached from the host's parameter call: nothing may escape to the host.
    try
    {
        x = ClampUnit(x);
        std::string name;
        ParamId id = parameterId;
        ParameterDescriptor descriptor = mController->GetParameterDescriptor(id);
        int hops = 0;
        // Each hop replaces the name, so the display shows the name of the last mappable parameter
        // before the target, not the target's own. Value, unit and item list come from the target.
        while ((descriptor.mMappingFlags & kMappingFlagMappable) != 0 && descriptor.mNbMapping == 1)
        {
            name = mController->GetMappingDisplayName(id, mController->IsMultiWithBothParts());
            if (++hops > kMaxMappingHops)
            {
                // Mapping values come from presets and host state: a loop has no end target.
                VLOG("midi", kLogError, "OutputHWDisplay::ShowParameter: mapping chain of ", parameterId,
                     " does not end");
                ShowUnassigned();
                return;
            }
            const std::optional<ParamId> target = mController->FindMappingOfParam(id);
            if (!target)
            {
                ShowUnassigned();
                return;
            }
            id = *target;
            descriptor = mController->GetParameterDescriptor(id);
        }
        // Such a parameter leaves the display, the stored texts and the timers as they were.
        if (GetParamIdSlot(id) == 0 && (descriptor.mVstFlags & kVstFlagCanAutomate) == 0)
            return;
        if (name.empty())
            name = mController->GetParamName(id);
        name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());

        int tooltipTextId = -1;
        const std::string valueText = ComposeValueText(id, descriptor, x, tooltipTextId);
        const std::string line1 = DisplayLine(name);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mLongText = name + " ";
            if (mLastName != name)
            {
                // The flag outlives this call and makes the next tick with a preset manager pick
                // the name for the announcement.
                mLastName = name;
                mNameChanged = true;
            }
            // The bare name stands unless a value text is at hand, in which case the full payload
            // replaces it below.
            mDisplayText = line1;
            mTooltipTextParamId = tooltipTextId;
            if (!valueText.empty())
            {
                std::map<int, std::string> lines;
                lines[1] = line1;
                lines[2] = DisplayLine(valueText);
                lines[3] = std::string();
                // Controllers 128 and 129 (pitch bend, aftertouch) have no
                // controller data byte: their line 4 is left out.
                if (controllerNumber >= 0 && controllerNumber < 128)
                {
                    std::string line4 = "c";
                    line4.push_back(static_cast<char>(controllerNumber));
                    // x is within 0 to 1, so the byte stays within 0 to 127. The cast truncates:
                    // 0.5 gives 63.
                    line4.push_back(static_cast<char>(static_cast<int>(x * 127.0f)));
                    line4.push_back(';');
                    lines[4] = line4;
                }
                mLongText += valueText;
                mValueText = valueText;
                mDisplayText = BuildDisplayPayload(lines);
            }
        }
        Refresh();
    }
    catch (const std::exception& error)
    {
        VLOG("midi", kLogError, "OutputHWDisplay::ShowParameter: ", error.what());
    }
}

void OutputHWDisplay::Tick()
{
    std::string text;
    std::string longText;
    int tooltipId = -1;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        text = mDisplayText;
        longText = mLongText;
        tooltipId = mTooltipTextParamId;
    }
    if (tooltipId != -1)
    {
        std::string tooltip;
        if (mController->ReadParamBytesAsText(static_cast<ParamId>(tooltipId), tooltip))
        {
            tooltip.erase(std::find(tooltip.begin(), tooltip.end(), '\0'), tooltip.end());
            // Only the local copies grow; the stored texts stay as they are, so repeated ticks do
            // not append the tooltip twice.
            text += DisplayLine(tooltip);
            longText += " " + tooltip;
        }
    }
    SendDisplayText(text);
    mController->SetNotificationText(longText);

    if (mController->HasPresetManager())
    {
        const std::int64_t now = mTimers->NowNs();
        std::string announcement;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            const std::int64_t elapsed = now - mLastTickTime;
            mLastTickTime = now;
            // The gap since the last tick decides what is spoken. With a last tick at 330 ms, the
            // same parameter moved at 1000 ms ticks at 1033, a gap of 703 ms, and its value is
            // chosen; moved at 3000 ms, the gap is 2703 ms and the name is chosen. Ticks 33 ms
            // apart choose nothing unless the name changed.
            if (mNameChanged || elapsed > kPresetDelayMs * kNsPerMs)
            {
                announcement = mLastName;
                mNameChanged = false;
            }
            else if (elapsed > kWindowMs * kNsPerMs)
                announcement = mValueText;
        }
        if (!announcement.empty() && mController->IsAccessibilityOn())
            mController->Announce(announcement);
    }
    // This re-arms the tick that timerCallback stopped; once the window has ended, the ticks die
    // out.
    if (mTimers->IsTimerRunning(kTimerWindow))
        mTimers->StartTimer(kTimerTick, kTickMs);
}

void OutputHWDisplay::timerCallback(int timerId)
{
    // Stopping first turns the periodic timers into one-shots. Stopped after Tick, the tick timer
    // would lose the restart made there, and an expired window would still count as running.
    mTimers->StopTimer(timerId);
    if (mController == nullptr)
        return;
    try
    {
        if (timerId == kTimerPreset)
        {
            // Without a preset browser controller the display keeps its text.
            std::string text;
            if (mController->GetCurrentPresetDisplayText(text))
                SendDisplayText(text);
            // The notification is cleared even when there is no preset text to send.
            mController->SetNotificationText(std::string());
        }
        else if (timerId == kTimerTick || timerId == kTimerWindow)
            Tick();
    }
    catch (const std::exception& error)
    {
        // A timer callback runs on the message thread: nothing may escape.
        VLOG("midi", kLogError, "OutputHWDisplay::timerCallback: ", error.what());
    }
}
} // namespace Veloran::WrapperLib
