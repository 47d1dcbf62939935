#pragma once

#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// What the GUI XML readers ask of the controller of one parameter; the GUI's
// parameter controllers implement it.
class IParameterController
{
public:
    virtual ~IParameterController() = default;

    virtual float GetNormalizedValue() const = 0;
    // Number of the parameter's item names; 0 without items.
    virtual int GetNumberOfDiscreteValues() const = 0;
    // floor(count * value) clamped to 0 .. count - 1; 0 when count < 1.
    virtual int GetDiscreteValueIndex() const;
    virtual std::string GetParamName() const = 0;
    // Current value as display text.
    virtual std::string GetValueText() const = 0;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
