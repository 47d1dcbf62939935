#pragma once

// What the tests read inside the signal and slot registries.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::NameKey>
{
    Veloran::JuceVeloranLib::DeclarativeUI::NameKey& o;

    // A stored key holds its own copy of the text.
    bool IsStored() const noexcept { return o.mStored; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::Signals>
{
    Veloran::JuceVeloranLib::DeclarativeUI::Signals& o;

    const Veloran::JuceVeloranLib::DeclarativeUI::Signals::ConnectionRecords& GetConnections() const
    {
        return o.mConnections;
    }
};

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// The connections made from a registry's signals, whatever class derives from it.
inline const Signals::ConnectionRecords& ConnectionsOf(const Signals& signals)
{
    return Veloran::Inside(signals).GetConnections();
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
