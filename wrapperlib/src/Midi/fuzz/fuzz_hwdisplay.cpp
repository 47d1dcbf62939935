/*
 * Drives an OutputHWDisplay against a fake host built from the input. Three leading bytes give the
 * value, the controller number and the mode bits; what follows is halved into a name and a second
 * text, used as unit and item. The display's edits come back through Host::PerformEdit, which
 * turns the bytes into a message and traps if it is malformed or too long. Timers run on a virtual
 * clock, so nothing waits for real time.
 */
#include "juceveloranlib/src/Midi/DisplayText.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Midi/testing/ManualMultiTimer.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Shows a parameter whose name, unit or item text are arbitrary bytes, with
// any value and controller number, and runs the timers: every text written
// into "Hardware Display" must become a valid display message.
namespace
{
using namespace Veloran::WrapperLib;
using Veloran::JuceVeloranLib::ToDisplayText;

constexpr ParamId kDisplayId = kInternalParamIdFlag | 1u;
constexpr ParamId kParamId = 5;

class Host : public IHardwareDisplayHost
{
public:
    std::optional<ParamId> GetHardwareDisplayParamId() override { return kDisplayId; }
    ParameterDescriptor GetParameterDescriptor(ParamId id) override
    {
        if (id == kDisplayId)
        {
            ParameterDescriptor display;
            display.mDefaultValue = ParamValue(nullptr, 200);
            return display;
        }
        return mDescriptor;
    }
    std::string GetParamName(ParamId) override { return mName; }
    void PerformEdit(ChangeSource, ParamId id, const ParamValue& value) override
    {
        // Only byte values for the display parameter are display text; other edits pass unchecked.
        if (id != kDisplayId || value.IsFloat())
            return;
        const auto message = OutputMidiManager::BuildDisplayMessage(kDefaultSysExMakerId, value.GetData(),
                                                                    static_cast<std::size_t>(value.GetSize()));
        // The limit is 109 bytes: 99 of text and 10 for everything around it.
        if (!OutputMidiManager::IsValidMessage(message) || message.size() > 10 + OutputMidiManager::kMaxDisplayBytes)
            __builtin_trap();
    }
    bool ReadParamBytesAsText(ParamId, std::string& text) override
    {
        text = mName;
        return true;
    }
    std::optional<ParamId> FindParamInSlot(std::uint32_t, const std::string& name) override
    {
        if (!mTooltip)
            return std::nullopt;
        return name == "TOOLTIP_UPDATE" ? 7u : 8u;
    }
    std::string GetMappingDisplayName(ParamId, bool) override { return mName; }
    std::optional<ParamId> FindMappingOfParam(ParamId) override { return kParamId; } // a loop onto itself
    bool HasPresetManager() override { return true; }
    bool IsMultiWithBothParts() override { return false; }
    bool GetCurrentPresetDisplayText(std::string& text) override
    {
        text = mName;
        return true;
    }
    void SetNotificationText(const std::string&) override {}
    bool IsAccessibilityOn() override { return true; }
    void Announce(const std::string&) override {}

    ParameterDescriptor mDescriptor;
    ItemList mItems;
    std::string mName;
    bool mTooltip = false;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    Host host;
    // Runs from -0.1 for byte 0 to 1.175 for byte 255, so both ends of the normalised range are
    // overstepped.
    const float x = static_cast<float>(data[0]) / 200.0f - 0.1f;
    // Gives -60 to 195, so negative controller numbers occur too.
    const int controller = static_cast<int>(data[1]) - 60;
    const std::uint8_t mode = data[2];
    const std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);
    // The name gets the shorter half: five bytes split into two for the name and three for the
    // text.
    host.mName = rest.substr(0, rest.size() / 2);
    const std::string text = rest.substr(rest.size() / 2);
    if (mode & 1)
    {
        host.mItems.mItems = {text, host.mName, ""};
        // The descriptor is handed out by value, but the copies share this pointer into host.
        host.mDescriptor.mItemList = &host.mItems;
    }
    host.mDescriptor.mUnit = text;
    // The high four bits give a precision from -1 to 14.
    host.mDescriptor.mMapping.SetPrecision(static_cast<int>(mode >> 4) - 1);
    host.mDescriptor.mMapping.SetRange(-1e6f, 1e6f);
    if (mode & 2)
    {
        host.mDescriptor.mMappingFlags = kMappingFlagMappable;
        host.mDescriptor.mNbMapping = 1;
    }
    if (mode & 4)
    {
        host.mTooltip = true;
        host.mDescriptor.mEngineParamIndex = 3;
    }
    auto timers = std::make_shared<ManualMultiTimer>();
    // The display keeps to host by pointer; host is declared first and so is destroyed last.
    OutputHWDisplay display(&host, timers);
    display.ShowParameter(kParamId, x, controller);
    timers->Advance(100);
    // A direct text follows 100 ms after the parameter, then three virtual seconds let timers up
    // to that length fire.
    display.SendDisplayText(rest);
    timers->Advance(3000);
    // The conversion is also checked alone, since a byte of 0x80 or more is no MIDI data byte.
    for (const char ch : ToDisplayText(rest))
        if (static_cast<unsigned char>(ch) >= 0x80)
            __builtin_trap();
    return 0;
}
