#pragma once

#include <cstdint>

namespace Veloran::JuceVeloranLib
{
// A widget whose highlighted range a highlight container can create, query
// and remove. Message thread.
class Highlightable
{
public:
    virtual ~Highlightable() = default;
    // The data parameter that holds the range.
    virtual std::uint32_t GetHighlightParamId() = 0;
    // A range from the main value, when none is set.
    virtual void AddDefaultHighlight() = 0;
    virtual void RemoveHighlight() = 0;

protected:
    Highlightable() = default;
    Highlightable(const Highlightable&) = default;
    Highlightable& operator=(const Highlightable&) = default;
};
} // namespace Veloran::JuceVeloranLib
