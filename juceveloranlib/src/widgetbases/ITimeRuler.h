#pragma once

namespace Veloran::JuceVeloranLib
{
// The wide ruler that a drag scroll moves inside its parent: the width of the
// window it is seen through, and the offset that each scroll step moves.
class ITimeRuler
{
public:
    virtual ~ITimeRuler() = default;
    virtual int GetVisibleWidth() const = 0;
    virtual int GetScrollOffset() const = 0;
    virtual void SetScrollOffset(int offset) = 0;
};
} // namespace Veloran::JuceVeloranLib
