#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/AttributeGrammar.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace JVL = Veloran::JuceVeloranLib;

// The first byte picks a grammar, the rest is its text: justification, sides,
// gradient direction, gradient stops, shadow offset, leading numbers. Only
// CExceptions may leave them; their results must be usable numbers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const std::map<std::string, double> kConstants{{"W", 200.0}, {"H", 0.5}, {"Z", 0.0}, {"N", -1e300}};
    const JVL::ColourTextReader readColour = [](const std::string& text) -> JVL::Colour32 {
        if (text.size() > 3)
            throw Veloran::CException("Attribute color malformed " + text, "fuzz", 0);
        return static_cast<JVL::Colour32>(text.size());
    };
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try
    {
        switch (data[0] % 6)
        {
        case 0:
            (void)JVL::JustificationFromText(text, "fuzz");
            break;
        case 1:
        {
            const std::int32_t sides = JVL::SidesFromText(text, "fuzz", 3);
            if (sides < 0 || sides > 15)
                __builtin_trap();
            break;
        }
        case 2:
        {
            const JVL::GradientDirection direction = JVL::GradientDirectionFromText(text, "fuzz");
            if (!std::isfinite(direction.mX0) || !std::isfinite(direction.mY0) || !std::isfinite(direction.mX1) ||
                !std::isfinite(direction.mY1))
                __builtin_trap();
            break;
        }
        case 3:
        {
            const auto stops = JVL::GradientStopsFromText(text, kConstants, readColour);
            if (stops.size() >= 2 && (stops.front().mPosition != 0.0f || stops.back().mPosition != 1.0f))
                __builtin_trap();
            break;
        }
        case 4:
        {
            std::int32_t x = 0;
            std::int32_t y = 0;
            JVL::ShadowOffsetFromText(text, kConstants, x, y);
            break;
        }
        default:
            (void)JVL::LeadingDouble(text);
            (void)JVL::LeadingInt(text);
            break;
        }
    }
    catch (const Veloran::CException&)
    {}
    return 0;
}
