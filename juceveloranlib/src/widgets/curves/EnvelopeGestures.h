#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <cstdlib>
#include <limits>
#include <utility>

// What the envelopes that are dragged by their five points do alike.
namespace Veloran::JuceVeloranLib::EnvelopeGestures
{
// A plain decimal integer; a divisor of 0 would make every drag a division by zero, so it keeps the default.
inline int ReadPrecision(const XmlTools::Node* node, const XmlTools::Node* style, const char* name, int fallback)
{
    const XmlTools::Attribute* found = DeclarativeUI::FindAttribute(name, node, style);
    if (found == nullptr)
        return fallback;
    const int value = std::atoi(XmlTools::ValueOf(found).c_str());
    return value != 0 ? value : fallback;
}

// The point of 1 to 5 nearest `at`, with its squared distance; the first one
// wins a tie.
template <class PointOf>
std::pair<int, float> NearestPoint(juce::Point<float> at, PointOf pointOf)
{
    int best = 0;
    float nearest = std::numeric_limits<float>::max();
    for (int k = 1; k <= 5; ++k)
    {
        const juce::Point<float> p = pointOf(k);
        const float d = (at.x - p.x) * (at.x - p.x) + (at.y - p.y) * (at.y - p.y);
        if (d < nearest)
        {
            nearest = d;
            best = k;
        }
    }
    return {best, nearest};
}

// The divisor of a drag that begins with these keys: Ctrl or the right
// button drags at the fine precision.
inline int DragDivisor(const juce::ModifierKeys& mods, int finePrecision, int mousePrecision)
{
    const bool fine = mods.isCtrlDown() || mods.isRightButtonDown();
    return fine ? finePrecision : mousePrecision;
}

// A value dragged from what it was at the press by the mouse's way from
// `from` to `to` over the divisor, kept in [0, 1].
inline float Dragged(float atPress, float from, float to, float divisor)
{
    return juce::jlimit(0.0f, 1.0f, atPress - (to - from) / divisor);
}
} // namespace Veloran::JuceVeloranLib::EnvelopeGestures
