#pragma once

#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"

#include <functional>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// What a CreateSignal does for a name it knows: makes the signal in its
// holder (a unique_ptr), registers it under that name and answers true.
template <class Holder>
bool CreateNamedSignal(Signals& signals, const std::string& name, Holder& holder)
{
    holder = std::make_unique<typename Holder::element_type>();
    signals.RegisterSignal(name, holder.get());
    return true;
}

// What a CreateSlot does for a name it knows: registers the slot under that
// name and answers true. Made for the one name of one CreateSlot call.
class NamedSlot
{
public:
    NamedSlot(Slots& slots, const std::string& name) : mSlots(slots), mName(name) {}

    bool Void(const std::function<void()>& slot) const { return Register(slot); }
    bool Int(const std::function<void(int)>& slot) const { return Register(slot); }
    bool Text(const std::function<void(const std::string&)>& slot) const { return Register(slot); }

private:
    template <class Function>
    bool Register(const std::function<Function>& slot) const
    {
        mSlots.RegisterSlot(mName, slot);
        return true;
    }

    Slots& mSlots;
    const std::string& mName;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
