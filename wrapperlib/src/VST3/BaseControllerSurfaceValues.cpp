// How the values of hardware controllers are read: the browse remap, the
// relative encoders and the buttons.

#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VeloranProcessor/HostApplicationDetection.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace Veloran::WrapperLib
{
namespace
{
// Shared by every component of the process: one hardware controller serves them all.
std::unordered_map<ParamId, float>& LastEncoderValues()
{
    // Built on first use and kept until the process ends. DecodeRelativeEncoder stores the last
    // value of each parameter id here.
    static std::unordered_map<ParamId, float> values;
    return values;
}

std::unordered_map<ParamId, float>& ButtonToggles()
{
    // The map's operator[] creates a missing id with 0.0, so the first event of a button turns it
    // to 1.0.
    static std::unordered_map<ParamId, float> toggles;
    return toggles;
}

constexpr std::int32_t kBitwigHostNumber = 10;

bool IsBitwigHost()
{
    return DetectHostApplication() == kBitwigHostNumber;
}
} // namespace

// Throws both without a preset manager and when its browser controller is null or of another type,
// since the cast gives null for these too. RemapBrowseParam doesn't catch it, so its callers meet
// the same exception.
bool BaseController::GetBrowserFilterFocus()
{
    auto* browser =
        mPresetManager != nullptr
            ? dynamic_cast<JuceVeloranLib::PresetBrowserController*>(mPresetManager->GetPresetBrowserController())
            : nullptr;
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return browser->IsTreeBrowsing();
}

std::string BaseController::GetCurrentControllerName()
{
    return mOutputMidi != nullptr ? mOutputMidi->GetCurrentControllerName() : std::string();
}

// Rewrites the id in place, so one pair of hardware controls serves the filter tree or the preset
// list, whichever has the focus. Ids outside the four reserved ones pass unchanged.
void BaseController::RemapBrowseParam(ParamId& id)
{
    const bool filterFocus = GetBrowserFilterFocus();
    const auto browsePreset = mReservedIds.GetReservedVstParamId(0, kReservedVstBrowsePreset);
    const auto validatePreset = mReservedIds.GetReservedVstParamId(0, kReservedVstValidatePreset);
    const auto browseFilter = mReservedIds.GetReservedVstParamId(0, kReservedVstBrowseFilter);
    const auto validateFilter = mReservedIds.GetReservedVstParamId(0, kReservedVstValidateFilter);
    // Both ids must exist: a missing reserved id leaves the parameter as it was. The true result
    // stops the second exchange after a match.
    const auto exchange = [&id](const std::optional<std::uint32_t>& from, const std::optional<std::uint32_t>& to) {
        if (from && to && id == *from)
        {
            id = *to;
            return true;
        }
        return false;
    };
    if (filterFocus)
    {
        if (!exchange(browsePreset, browseFilter))
            exchange(validatePreset, validateFilter);
    }
    else if (!exchange(browseFilter, browsePreset))
        exchange(validateFilter, validatePreset);
}

// Turns an absolute parameter value into a step. The generic controller is judged against its
// previous value, the others by the distance from the centre, 64 of 127.
BaseController::EncoderStep BaseController::DecodeRelativeEncoder(ParamId id, float value)
{
    if (GetCurrentControllerName() == kGenericControllerName)
    {
        auto& last = LastEncoderValues();
        const auto found = last.find(id);
        // The first value of an id has nothing to be compared with, so it becomes the reference
        // and gives no step.
        if (found == last.end())
        {
            last.emplace(id, value);
            return {};
        }
        const float previous = found->second;
        found->second = value;
        std::int32_t step = 0;
        // An equal value still counts as a turn, its direction taken from the half of the range:
        // 1.0 after 1.0 gives 1, 0.0 after 0.0 gives -1.
        if (value > previous)
            step = 1;
        else if (value < previous)
            step = -1;
        else
            step = value > 0.5f ? 1 : -1;
        return {step, 0};
    }
    // The comparison is exact. A value merely close to the centre goes on, rounds to 64 and ends
    // as a delta of 0.
    constexpr float kCentre = 64.0f / 127.0f;
    if (value == kCentre || value == 0.0f)
        return {};
    const float scaled = value * 127.0f;
    // The cast truncates, so half is added first: 64.99 becomes 65.49 and then 65, a delta of 1.
    // Without it the turn would be lost as 64.
    const double rounded = scaled >= 0.0f ? static_cast<double>(scaled) + 0.5 : static_cast<double>(scaled) - 0.5;
    const auto steps = static_cast<std::int32_t>(rounded);
    // Back to the centre, so the next turn of the encoder is seen again.
    RequestFollowUpEdit(kChangeSourceInternal, id, ParamValue(kCentre));
    return StepFromEncoder(steps - 64);
}

// The size of the delta is dropped: 70 - 64 = 6 counts as one detent up.
BaseController::EncoderStep BaseController::StepFromEncoder(std::int32_t delta)
{
    const std::int32_t bounded = std::clamp(delta, -1, 1);
    if (GetCurrentControllerName() != kCompactControllerMk2Name)
        return {bounded, 0};
    // This controller's encoders are fine-grained: five detents make a step.
    if ((mEncoderAccumulator > 0.0f && bounded < 0) || (mEncoderAccumulator < 0.0f && bounded > 0))
        mEncoderAccumulator = 0.0f;
    // Five detents in one direction sum to 1.0 and give one step. After three up, one down starts
    // again from zero and leaves -0.2.
    mEncoderAccumulator += static_cast<float>(bounded) * 0.2f;
    if (mEncoderAccumulator >= 1.0f || mEncoderAccumulator <= -1.0f)
    {
        const auto step = static_cast<std::int32_t>(std::roundf(mEncoderAccumulator));
        mEncoderAccumulator = 0.0f;
        return {step, 0};
    }
    return {};
}

// Where the toggle applies, the incoming value is ignored and each call flips the stored state: 1,
// 0, 1. Elsewhere the value is returned as it came.
float BaseController::ConvertControllerButton(ParamId id, float value)
{
    if (GetCurrentControllerName() != kPocketControllerName || !IsBitwigHost())
        return value;
    // That host sends only the press: the button toggles.
    auto& toggles = ButtonToggles();
    float& state = toggles[id];
    state = state == 0.0f ? 1.0f : 0.0f;
    return state;
}
} // namespace Veloran::WrapperLib
