#pragma once

#include "juceveloranlib/src/Preset/IUndoSystem.h"

namespace Veloran::JuceVeloranLib
{
// The component's undo accessor, held by the undo editor.
class IUndoSystemGetter
{
public:
    // Inserts the listener into, or removes it from, the undo system's set.
    virtual void AddUndoSystemListener(IUndoSystem::Listener* listener) = 0;
    virtual void RemoveUndoSystemListener(IUndoSystem::Listener* listener) = 0;
    virtual IUndoSystem* GetUndoSystem() = 0;

protected:
    ~IUndoSystemGetter() = default;
};
} // namespace Veloran::JuceVeloranLib
