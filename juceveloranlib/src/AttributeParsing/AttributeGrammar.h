#pragma once

#include "juceveloranlib/src/AttributeParsing/ColourText.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The small text grammars of drawables, gradients and shadows, without any
// GUI class. Errors are CExceptions whose texts name the drawable.
namespace Veloran::JuceVeloranLib
{
// Side flags of borders and rounded corners.
enum DrawableSide : std::int32_t
{
    kSideTop = 1,
    kSideBottom = 2,
    kSideLeft = 4,
    kSideRight = 8,
    kAllSides = 15,
};

// Justification flags (the toolkit's values).
enum JustificationFlag : std::int32_t
{
    kJustifyLeft = 1,
    kJustifyRight = 2,
    kJustifyHorizontallyCentred = 4,
    kJustifyTop = 8,
    kJustifyBottom = 16,
    kJustifyVerticallyCentred = 32,
    kJustifyHorizontallyJustified = 64,
    kJustifyCentred = 36,
};

// A leading integer read like the C library's strtol with base 0 (decimal,
// "0x" hexadecimal, leading-zero octal) where long has 32 bits (out-of-range
// values saturate); false when the text starts with no number.
bool ReadLeadingInteger(const std::string& text, std::int32_t& value);

// C library atof and atoi: the leading decimal number, 0 without one.
double LeadingDouble(const std::string& text);
std::int32_t LeadingInt(const std::string& text);

// A number or one or two letters of l, r, j, t, b, c (case ignored).
std::int32_t JustificationFromText(const std::string& text, const std::string& drawableName);

// A number (1: all sides, any other: none) or 1 to maxLetters letters of
// t, b, l, r, a (case ignored).
std::int32_t SidesFromText(const std::string& text, const std::string& drawableName, unsigned maxLetters);

// Start and end point of a gradient as fractions of the filled area.
struct GradientDirection
{
    float mX0 = 0.0f;
    float mY0 = 0.0f;
    float mX1 = 0.0f;
    float mY1 = 1.0f;

    bool operator==(const GradientDirection&) const = default;
};

// "up", "down", "left", "right", or "x0,y0,x1,y1" (each an expression of
// numbers only).
GradientDirection GradientDirectionFromText(const std::string& text, const std::string& componentName);

struct GradientColourStop
{
    float mPosition = 0.0f;
    Colour32 mColour = 0;

    bool operator==(const GradientColourStop&) const = default;
};

// Reads the colour part of a stop.
using ColourTextReader = std::function<Colour32(const std::string& text)>;

// "" (no stops), one colour text (one stop at 1), or
// "pos,colour;pos,colour;..." whose first position is 0 and last 1.
std::vector<GradientColourStop> GradientStopsFromText(const std::string& text,
                                                      const std::map<std::string, double>& numericConstants,
                                                      const ColourTextReader& readColour);

// "x,y": two expressions over the numeric constants, each truncated toward
// zero (empty pieces are skipped).
void ShadowOffsetFromText(const std::string& text, const std::map<std::string, double>& numericConstants,
                          std::int32_t& x, std::int32_t& y);
} // namespace Veloran::JuceVeloranLib
