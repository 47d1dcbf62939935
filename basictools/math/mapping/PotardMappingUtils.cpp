#include "basictools/math/mapping/PotardMappingUtils.h"

#include "basictools/CException.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

namespace Veloran::PotardMappingUtils
{
using namespace MappingTools;

namespace
{
// Reads a float the way std::stof does (leading white space, an optional
// sign, stops at the first character that cannot continue the number), but
// with the "C" decimal point whatever the locale.
std::optional<float> ReadFloat(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    if (pos < text.size() && text[pos] == '+')
    {
        ++pos;
        // from_chars would accept the sign that follows; stof does not.
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
            return std::nullopt;
    }
    float value = 0.0f;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc() || end == first)
        return std::nullopt;
    return value;
}

float ExpScale(float steepness)
{
    return 1.0f / (std::exp(steepness) - 1.0f);
}
} // namespace

PotardMappingHolder CreateMapping(unsigned type, float order, float center)
{
    switch (type)
    {
    case kMappingLinearRange01:
    case kMappingLinear:
        return LinearPotardMapping();
    case kMappingPolynomial:
        return PolynomialPotardMapping(order);
    case kMappingInvPolynomial:
        return InvPolynomialPotardMapping(order);
    case kMappingExponential:
        return ExponentialPotardMapping(order, ExpScale(order));
    case kMappingBipolarExp:
        return BipolarExpPotardMapping(order, ExpScale(order));
    case kMappingBipolarPolynomial:
        return BipolarPolynomialPotardMapping(order);
    case kMappingBipolarVariableCenterInvPow:
        return BipolarVariableCenterInvPowPotardMapping(order, center);
    case kMappingAudioTaper:
        // Fixed values; the scale is not recomputed from the steepness.
        return ExponentialPotardMapping(4.429489f, 0.012064393f);
    case kMappingEnveloppeTime:
        return EnveloppeTimeMapping();
    case kMappingMixerTime:
        return MixerTimeMapping();
    case kMappingVuMeter:
        return VuMeterMapping();
    case kMappingHarmonic:
        return HarmonicMapping(order);
    case kMappingReverse:
        return ReversePotardMapping();
    case kMappingPiecewiseLinear:
        return PiecewiseLinearPotardMapping(order);
    case kMappingInverse:
        return InversePotardMapping(order, center);
    case kMappingSemiToneToFreq:
        return SemiToneToFreqMapping(order, center - 1.0f);
    default:
        VELORAN_THROW("Potard Mapping not found.");
    }
}

PotardMappingHolder CreateMappingFromString(const std::string& text)
{
    const std::size_t open = text.find('(');
    const std::string name = text.substr(0, open);

    // Fixed curves: their arguments, if any, are not read.
    if (name == "PotA")
        return CreateMapping(kMappingAudioTaper, 0.0f, 0.0f);
    if (name == "EnveloppeTime")
        return CreateMapping(kMappingEnveloppeTime, 0.0f, 0.0f);
    if (name == "MixerTime")
        return CreateMapping(kMappingMixerTime, 0.0f, 0.0f);
    if (name == "VuMeter")
        return CreateMapping(kMappingVuMeter, 0.0f, 0.0f);

    float order = 1.0f;
    float center = 0.5f;
    if (open != std::string::npos)
    {
        // Everything between "(" and the last character, which is normally ")".
        const std::string_view inner = open + 1 < text.size()
                                           ? std::string_view(text).substr(open + 1, text.size() - open - 2)
                                           : std::string_view();
        const std::size_t comma = inner.rfind(',');
        std::optional<float> readOrder;
        std::optional<float> readCenter = 0.5f;
        if (comma != std::string_view::npos)
        {
            readOrder = ReadFloat(inner.substr(0, comma));
            readCenter = ReadFloat(inner.substr(comma + 1));
        }
        else
        {
            readOrder = ReadFloat(inner);
        }
        if (!readOrder || !readCenter)
            VELORAN_THROW("Not well formed mapping tag " + text +
                          " - Expected: Type(Order,Center), where order is a float and type can be " +
                          "X,InvX,Exp,BipolarExp,BipolarX");
        order = *readOrder;
        center = *readCenter;
    }

    static const struct
    {
        const char* mName;
        unsigned mType;
    } kNames[] = {
        {"linear", kMappingLinear},
        {"reverse", kMappingReverse},
        {"X", kMappingPolynomial},
        {"InvX", kMappingInvPolynomial},
        {"Exp", kMappingExponential},
        {"BipolarExp", kMappingBipolarExp},
        {"BipolarX", kMappingBipolarPolynomial},
        {"BipolarVariableCenterInvPow", kMappingBipolarVariableCenterInvPow},
        {"Harmonic", kMappingHarmonic},
        {"PiecewiseLinear", kMappingPiecewiseLinear},
        {"Inverse", kMappingInverse},
        {"StToFreq", kMappingSemiToneToFreq},
    };
    for (const auto& entry : kNames)
        if (name == entry.mName)
            return CreateMapping(entry.mType, order, center);
    VELORAN_THROW("Potard Mapping not found " + text);
}
} // namespace Veloran::PotardMappingUtils
