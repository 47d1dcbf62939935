#pragma once

#include "basictools/math/mapping/PotardMappingHolder.h"

#include <string>

namespace Veloran::PotardMappingUtils
{
// Type numbers of the mapping factory.
enum MappingType : unsigned
{
    kMappingLinearRange01 = 0, // Linear; a ParamMapping of this type covers 0..1
    kMappingLinear = 1,
    kMappingPolynomial = 2,
    kMappingInvPolynomial = 3,
    kMappingExponential = 4,
    kMappingBipolarExp = 5,
    kMappingBipolarPolynomial = 6,
    kMappingBipolarVariableCenterInvPow = 7,
    kMappingAudioTaper = 8,
    kMappingEnveloppeTime = 9,
    kMappingMixerTime = 10,
    kMappingVuMeter = 11,
    kMappingHarmonic = 12,
    kMappingReverse = 13,
    kMappingPiecewiseLinear = 14,
    kMappingInverse = 15,
    kMappingSemiToneToFreq = 16,
};

// Builds the curve of the given type; throws CException "Potard Mapping not
// found." for a type above 16, and the inverse mapping's errors for type 15.
PotardMappingHolder CreateMapping(unsigned type, float order, float center = 0.5f);

// Builds a curve from a description such as "Exp(3)" or
// "BipolarVariableCenterInvPow(2,0.3)"; throws CException on a malformed text
// or an unknown name.
PotardMappingHolder CreateMappingFromString(const std::string& text);
} // namespace Veloran::PotardMappingUtils
