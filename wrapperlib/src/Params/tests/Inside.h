/*
 * Specialises TestAccess for four parameter classes, so that tests can read state such as
 * registration counts and the shutdown flag. Each specialisation holds a reference, not a copy:
 * its getters show the object's current state, and it must not outlive the object.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/MidiHelperSet.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <cstddef>
#include <cstdint>
#include <string>

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::IParamListener>
{
    Veloran::WrapperLib::IParamListener& o;

    std::size_t GetNbRegistrations() const { return o.mRegistry.size(); }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::ParameterNotifier>
{
    using ParameterNotifier = Veloran::WrapperLib::ParameterNotifier;
    ParameterNotifier& o;

    bool IsShutDown() const { return o.mShutDown; }
    // Active registrations of the id (with repetitions).
    std::size_t GetNbListeners(Veloran::WrapperLib::ParamId id) const
    {
        // The slot is checked before mActive is indexed, so an id whose slot is kSlotCount or more
        // gives 0 instead of a read past the array.
        const std::uint32_t slot = Veloran::WrapperLib::GetParamIdSlot(id);
        return slot < Veloran::WrapperLib::kSlotCount ? ParameterNotifier::Count(o.mActive[slot], id, nullptr) : 0;
    }
    std::size_t GetNbPendingListeners(Veloran::WrapperLib::ParamId id) const
    {
        // Same bound as for active listeners, but counted in mPending alone.
        const std::uint32_t slot = Veloran::WrapperLib::GetParamIdSlot(id);
        return slot < Veloran::WrapperLib::kSlotCount ? ParameterNotifier::Count(o.mPending[slot], id, nullptr) : 0;
    }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::BaseParameter>
{
    Veloran::WrapperLib::BaseParameter& o;

    // Returned by reference, so the result follows later changes of mUnit and is valid while the
    // parameter lives.
    const std::string& GetUnit() const { return o.mUnit; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::MidiHelperSet>
{
    Veloran::WrapperLib::MidiHelperSet& o;

    // The helpers that have a parameter object (the rest are only values).
    std::size_t GetMadeCount() const { return o.mMade.size(); }
};
