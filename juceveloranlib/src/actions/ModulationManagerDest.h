#pragma once

#include <cstdint>

namespace Veloran::JuceVeloranLib
{
// What the modulation manager asks of a modulation destination: where its
// amount and activation parameters sit in its bound list (the manager
// rebinds them to the selected source with IViewControlled::SetParamIdForIndex),
// its place among the manager's destinations, its neutral amount, and
// whether the selected source modulates it. Message thread.
class ModulationManagerDest
{
public:
    virtual ~ModulationManagerDest() = default;
    virtual std::int32_t GetAmountParamIndex() = 0;
    // -1 when the destination has none.
    virtual std::int32_t GetActivationParamIndex() = 0;
    // -1 when the destination has none.
    virtual std::int32_t GetAssignedParamIndex() = 0;
    virtual void SetDestinationIndex(std::int32_t index) = 0;
    virtual float GetNeutralAmount() = 0;
    virtual void SetModulated(bool modulated) = 0;

protected:
    ModulationManagerDest() = default;
    ModulationManagerDest(const ModulationManagerDest&) = default;
    ModulationManagerDest& operator=(const ModulationManagerDest&) = default;
};
} // namespace Veloran::JuceVeloranLib
