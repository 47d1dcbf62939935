#pragma once

#include <cstdint>

namespace Veloran::JuceVeloranLib
{
// What the modulation manager asks of a destination control (a slider with
// the modulation display, a modulable button). The control's parameter
// binding holds its own parameter and, at GetAmountParamIndex, the amount of
// the focused source on this destination, which the manager rebinds as the
// focus moves; a drag on the amount edits that entry through the control's
// own edit path.
class IModulationManagerDest
{
public:
    virtual ~IModulationManagerDest() = default;
    // The entry of the control's binding that shows and edits the amount.
    virtual std::int32_t GetAmountParamIndex() const = 0;
    // The entry for the pair's activated (mute) flag, -1 for none.
    virtual std::int32_t GetActivatedParamIndex() const { return -1; }
    // The entry for the destination-assigned parameter, -1 for none.
    virtual std::int32_t GetAssignedParamIndex() const { return -1; }
    virtual void SetDestIndex(std::int64_t index) = 0;
    // The normalised amount that means no modulation (0.5 for a bipolar amount).
    virtual float GetNeutralAmount() const { return 0.5f; }
    // Whether the control shows and edits the focused source's amount.
    virtual void SetModulationShown(bool shown) = 0;
};
} // namespace Veloran::JuceVeloranLib
