#pragma once

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// What widgets that animate their size ask of the editor's root view:
// whether it is changing the editor's resolution (then they resize at once).
class IResolutionState
{
public:
    virtual ~IResolutionState() = default;
    virtual bool IsResolutionChanging() const = 0;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
