#pragma once

namespace Veloran::JuceVeloranLib
{
// What the exclusive values action needs of a combobox: its item count and
// one disabled flag per item (a disabled item is shown but cannot be
// chosen). The combobox widget implements it beside SmartComponent.
class IComboboxDisabledItems
{
public:
    virtual ~IComboboxDisabledItems() = default;
    virtual int GetNbItems() const = 0;
    virtual void SetItemDisabled(int item, bool disabled) = 0;
};
} // namespace Veloran::JuceVeloranLib
