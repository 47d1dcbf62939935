#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Midi/DisplayTimer.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Veloran::WrapperLib
{
// What the hardware display needs of the component that owns it.
class IHardwareDisplayHost
{
public:
    virtual ~IHardwareDisplayHost() = default;

    // The reserved internal parameter "Hardware Display" of the instrument in
    // use; none when it has none.
    virtual std::optional<ParamId> GetHardwareDisplayParamId() = 0;
    // The description of a parameter; a default descriptor for an unknown id.
    virtual ParameterDescriptor GetParameterDescriptor(ParamId id) = 0;
    // The parameter's current name (its title).
    virtual std::string GetParamName(ParamId id) = 0;
    // The component's parameter write (posted to the message thread when
    // called from elsewhere).
    virtual void PerformEdit(ChangeSource source, ParamId id, const ParamValue& value) = 0;
    // The parameter's current bytes as text; false when it holds no bytes.
    virtual bool ReadParamBytesAsText(ParamId id, std::string& text) = 0;
    // The identifier of the named parameter in the instrument of a slot, slot
    // included (plus slot * 1000000); none when there is none.
    virtual std::optional<ParamId> FindParamInSlot(std::uint32_t slot, const std::string& name) = 0;

    // Mapping manager: the shown name of a single mappable parameter, and the
    // parameter it drives (none when it drives nothing).
    virtual std::string GetMappingDisplayName(ParamId id, bool withPrefix) = 0;
    virtual std::optional<ParamId> FindMappingOfParam(ParamId id) = 0;

    // Presets: whether there is a preset manager; whether the current preset
    // is a multi with both parts holding an instrument; the hardware-display
    // text of the current preset (or playlist entry), false when there is no
    // preset browser controller yet.
    virtual bool HasPresetManager() = 0;
    virtual bool IsMultiWithBothParts() = 0;
    virtual bool GetCurrentPresetDisplayText(std::string& text) = 0;

    // The editor's notification area; nothing while there is no editor.
    virtual void SetNotificationText(const std::string& text) = 0;
    // The process-wide accessibility switch, and a text for the screen reader.
    virtual bool IsAccessibilityOn() = 0;
    virtual void Announce(const std::string& text) = 0;
};

// Shows the parameter just moved from an assigned controller on the hardware
// display (through the "Hardware Display" parameter, which the output
// manager sends), falls back to the current preset after a pause, mirrors the
// text in the editor's notification area and speaks it to a screen reader.
// ShowParameter may run on the host's parameter thread while the timers run
// on the message thread: the texts are guarded by one mutex, never held while
// calling the host.
class OutputHWDisplay
{
public:
    static constexpr int kTimerPreset = 0;
    static constexpr int kTimerTick = 1;
    static constexpr int kTimerWindow = 2;
    static constexpr int kPresetDelayMs = 2000;
    static constexpr int kTickMs = 33;
    static constexpr int kWindowMs = 300;
    static constexpr std::size_t kLineChars = 16;
    // Hops followed through single mappable parameters; a longer chain is a loop.
    static constexpr int kMaxMappingHops = 16;
    static constexpr ChangeSource kChangeSourceDisplay = 2;
    static constexpr const char* kUnassignedText = "Unassigned";

    // The timers are never null: JUCE's in the plug-in, a manual clock in tests.
    OutputHWDisplay(IHardwareDisplayHost* host, std::shared_ptr<IMultiTimer> timers);
    virtual ~OutputHWDisplay();
    OutputHWDisplay(const OutputHWDisplay&) = delete;
    OutputHWDisplay& operator=(const OutputHWDisplay&) = delete;

    // After the component applied a controller value x (0 to 1) of MIDI
    // controller controllerNumber (0 to 129) to the parameter.
    void ShowParameter(ParamId parameterId, float x, int controllerNumber);
    // Writes a text into "Hardware Display", cut to the parameter's data size.
    void SendDisplayText(const std::string& text);
    // Sends the composed text and restarts the timers.
    void Refresh();
    virtual void timerCallback(int timerId);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The value text of step 6; empty when the engine supplies it later.
    std::string ComposeValueText(ParamId id, const ParameterDescriptor& descriptor, float x, int& tooltipTextId);
    void ShowUnassigned();
    void Tick();

    IHardwareDisplayHost* mController = nullptr;
    std::shared_ptr<IMultiTimer> mTimers;

    mutable std::mutex mMutex; // guards the members below
    std::string mDisplayText;
    std::string mLongText;
    bool mNameChanged = true;
    std::string mLastName;
    std::string mValueText;
    std::int64_t mLastTickTime = 0;
    int mTooltipTextParamId = -1;
};
} // namespace Veloran::WrapperLib
