#pragma once

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// A component that draws with the mouse. A widget laid over it that takes a
// press for itself turns the drawing off until the release.
class IDrawableComponent
{
public:
    bool mMouseDrawingEnabled = true;

protected:
    ~IDrawableComponent() = default;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
