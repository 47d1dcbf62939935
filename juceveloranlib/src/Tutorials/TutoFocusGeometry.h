#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace Veloran::JuceVeloranLib::TutoFocusGeometry
{
// Distance that a clear rectangle keeps from the overlay's edges.
constexpr int kEdgeMargin = 4;

// The rectangle moved and shrunk so that it stays kEdgeMargin inside an
// overlay of width x height.
juce::Rectangle<int> KeepAwayFromEdges(juce::Rectangle<int> area, int width, int height);

// One closed sub-path around each group of touching rectangles, walked
// clockwise on screen from the bottom-left corner of the group's leftmost one.
juce::Path GetOutlinePath(const juce::RectangleList<int>& rectangles);

// The overlay's bounds less the clear area and the shown tooltips' areas.
juce::RectangleList<int> DimArea(juce::Rectangle<int> bounds, const juce::RectangleList<int>& clear,
                                 const std::vector<juce::Rectangle<int>>& tooltips);

// The smallest integer rectangle holding the rectangle scaled by factor.
juce::Rectangle<int> Scaled(juce::Rectangle<int> area, float factor);

// The text colour over a focus colour: black over bright colours, else white.
juce::Colour TextColourFor(juce::Colour focus);
} // namespace Veloran::JuceVeloranLib::TutoFocusGeometry
