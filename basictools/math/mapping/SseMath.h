#pragma once

// Four-wide single-precision exp, log and pow for the block conversions of the
// value mappings. Classic range reduction by ln 2 followed by short
// polynomials (degree 5 for exp, degree 8 for log); accurate to a few units in
// the last place over the range the mappings use.

#include <emmintrin.h>

#include <cstdint>

namespace Veloran::MappingTools::SseMath
{
inline __m128 Set(float value)
{
    return _mm_set1_ps(value);
}

inline __m128 SetBits(std::uint32_t bits)
{
    return _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(bits)));
}

// floor() without SSE4.1: truncate, then step down where truncation went up.
inline __m128 Floor(__m128 x)
{
    const __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
    const __m128 wentUp = _mm_cmpgt_ps(truncated, x);
    return _mm_sub_ps(truncated, _mm_and_ps(wentUp, Set(1.0f)));
}

inline __m128 Abs(__m128 x)
{
    return _mm_and_ps(x, SetBits(0x7fffffffu));
}

// Picks a where mask is set, b elsewhere.
inline __m128 Select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// e^x. The argument is clamped to +-88.3762626647949 so that 2^n stays a
// valid exponent; the low end then gives 0 and the high end about FLT_MAX.
inline __m128 Exp(__m128 x)
{
    const __m128 one = Set(1.0f);
    // x as the second operand, so that a NaN passes through the clamp.
    x = _mm_min_ps(Set(88.3762626647949f), x);
    x = _mm_max_ps(Set(-88.3762626647949f), x);

    // n = floor(x / ln2 + 0.5), r = x - n ln2 with ln2 split in two parts so
    // that the first product is exact.
    const __m128 n = Floor(_mm_add_ps(_mm_mul_ps(x, Set(1.44269504088896341f)), Set(0.5f)));
    x = _mm_sub_ps(x, _mm_mul_ps(n, Set(0.693359375f)));
    x = _mm_sub_ps(x, _mm_mul_ps(n, Set(-2.12194440e-4f)));

    const __m128 z = _mm_mul_ps(x, x);
    __m128 y = Set(1.9875691500e-4f);
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(1.3981999507e-3f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(8.3334519073e-3f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(4.1665795894e-2f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(1.6666665459e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(5.0000001201e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, z), x);
    y = _mm_add_ps(y, one);

    // 2^n built directly in the exponent field.
    __m128i bits = _mm_add_epi32(_mm_cvttps_epi32(n), _mm_set1_epi32(127));
    bits = _mm_slli_epi32(bits, 23);
    return _mm_mul_ps(y, _mm_castsi128_ps(bits));
}

// Natural logarithm. Non-positive inputs (and NaN) give NaN.
inline __m128 Log(__m128 x)
{
    const __m128 one = Set(1.0f);
    const __m128 positive = _mm_cmpgt_ps(x, _mm_setzero_ps()); // false for NaN too

    // Denormals are treated as the smallest normal number.
    x = _mm_max_ps(x, SetBits(0x00800000u));

    // Split x = m * 2^e with m in [0.5, 1).
    __m128i exponent = _mm_srli_epi32(_mm_castps_si128(x), 23);
    x = _mm_and_ps(x, SetBits(~0x7f800000u));
    x = _mm_or_ps(x, Set(0.5f));
    exponent = _mm_sub_epi32(exponent, _mm_set1_epi32(0x7f));
    __m128 e = _mm_add_ps(_mm_cvtepi32_ps(exponent), one);

    // Move m into [sqrt(1/2), sqrt(2)) so the polynomial works around 1.
    const __m128 small = _mm_cmplt_ps(x, Set(0.707106781186547524f));
    const __m128 extra = _mm_and_ps(x, small);
    x = _mm_sub_ps(x, one);
    e = _mm_sub_ps(e, _mm_and_ps(one, small));
    x = _mm_add_ps(x, extra);

    const __m128 z = _mm_mul_ps(x, x);
    __m128 y = Set(7.0376836292e-2f);
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(-1.1514610310e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(1.1676998740e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(-1.2420140846e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(1.4249322787e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(-1.6668057665e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(2.0000714765e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(-2.4999993993e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), Set(3.3333331174e-1f));
    y = _mm_mul_ps(_mm_mul_ps(y, x), z);

    y = _mm_add_ps(y, _mm_mul_ps(e, Set(-2.12194440e-4f)));
    y = _mm_sub_ps(y, _mm_mul_ps(z, Set(0.5f)));
    x = _mm_add_ps(x, y);
    x = _mm_add_ps(x, _mm_mul_ps(e, Set(0.693359375f)));

    // All bits set is a NaN.
    return _mm_or_ps(x, _mm_andnot_ps(positive, SetBits(0xffffffffu)));
}

// base^power as exp(power * log(base)); a base of exactly 0 gives 0.
inline __m128 Pow(__m128 base, __m128 power)
{
    const __m128 result = Exp(_mm_mul_ps(power, Log(base)));
    const __m128 isZero = _mm_cmpeq_ps(base, _mm_setzero_ps());
    return _mm_andnot_ps(isZero, result);
}
} // namespace Veloran::MappingTools::SseMath
