/*
 * Turns wavetable samples and oscillator settings into the points of a drawn curve. LoadTable and
 * ChooseWave settle which waves are shown, and Resample brings a wave to the view's width.
 * BuildModulator fills one value per column, BuildPhasePositions turns these into read positions,
 * and BuildCurveValues reads the waves there and folds the result. BuildCurveGeometry then scales
 * the values to the view. Arrays passed between these steps must have the same width. The lookup
 * tables are function-local statics, built on first use and only read afterwards.
 */
#include "juceveloranlib/src/widgets/oscillators/WaveTableMath.h"

#include "basictools/SoundFile.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::WaveTableMath
{
namespace
{
constexpr float kTwoPi = 6.28318530718f;
// Works as a wrap-around mask because kWaveSize is a power of two: index 2048 becomes 0 and, in
// two's complement, -1 becomes 2047.
constexpr int kIndexMask = static_cast<int>(kWaveSize) - 1;

using Table = std::array<float, kWaveSize>;

// Fills six phase curves, where entry i says which phase to read when the plain phase is i / 2048.
// Values are phases within a cycle, so a drop from nearly 1 to 0 is a wrap, which
// MakeExtendedTables later removes.
std::array<Table, kWarpTableCount> MakeWarpTables()
{
    std::array<Table, kWarpTableCount> w{};
    for (std::size_t i = 0; i < kWaveSize; ++i)
    {
        const float x = static_cast<float>(i) / static_cast<float>(kWaveSize);
        const float fi = static_cast<float>(i);
        // The two halves meet near 0.5 at i = 1024, where the exponential has shrunk to about
        // exp(-18).
        w[0][i] =
            i < 1024 ? 0.5f * (1.0f - std::exp(-36.0f * x)) : 1.0f - 0.5f * (1.0f - std::exp(-36.0f * (1.0f - x)));
        // Only the lower half is set here: a plateau at 0.25, then a ramp from entry 960 that
        // reaches about 0.496 at entry 1023. The mirror loop below needs these entries finished.
        if (i < 1024)
            w[1][i] = i < 960 ? 0.25f * (1.0f - std::exp(-70.0f * x)) : 0.25f + (fi - 960.0f) / 256.0f;
        w[2][i] = i <= 128 ? fi / 256.0f : 0.5f + (fi - 128.0f) / 3840.0f;
        // Rises to 0.5 at entry 64, falls back to 0 at 1024, then climbs towards 1, so the phase
        // runs backwards for part of the cycle.
        w[3][i] = i <= 64 ? fi / 128.0f : (i <= 1024 ? 0.5f - (fi - 64.0f) / 1920.0f : (fi - 1024.0f) / 1024.0f);
        w[4][i] = 1.0f - std::exp(-30.0f * x);
    }
    // Point mirror of the lower half: entry 1023 at about 0.496 gives entry 1024 at about 0.504,
    // and entry 0 gives 1 at entry 2047.
    for (std::size_t i = 0; i < 1024; ++i)
        w[1][kWaveSize - 1 - i] = 1.0f - w[1][i];
    // Eight ramps from 0 towards 1, with lengths growing from 128 to 512 entries, so the wave is
    // read through eight times in one cycle.
    const std::size_t starts[] = {0, 128, 256, 384, 512, 768, 1024, 1536, kWaveSize};
    for (std::size_t r = 0; r + 1 < std::size(starts); ++r)
        for (std::size_t i = starts[r]; i < starts[r + 1]; ++i)
            w[5][i] = static_cast<float>(i - starts[r]) / static_cast<float>(starts[r + 1] - starts[r]);
    return w;
}

const std::array<Table, kWarpTableCount>& WarpTables()
{
    static const std::array<Table, kWarpTableCount> tables = MakeWarpTables();
    return tables;
}

// Unwraps the curves so that neighbouring entries can be interpolated linearly. Without this, a
// blend between 0.99 and 0 would sweep backwards through the whole wave.
std::array<ExtendedWarpTable, kWarpTableCount> MakeExtendedTables()
{
    std::array<ExtendedWarpTable, kWarpTableCount> extended{};
    for (std::size_t t = 0; t < kWarpTableCount; ++t)
    {
        const Table& w = WarpTables()[t];
        ExtendedWarpTable& e = extended[t];
        e[0] = w[0];
        for (std::size_t j = 1; j <= kWaveSize; ++j)
        {
            // The extra entry 2048 repeats entry 0, shifted by whole cycles to continue the curve,
            // so a reader at index 2047 has a right-hand neighbour.
            float c = j < kWaveSize ? w[j] : w[0];
            // A step of more than half a cycle counts as a wrap. In table 5, entry 127 is 0.992
            // and entry 128 is 0, so entry 128 becomes 1; after eight ramps the curve ends at 8.
            while (c - e[j - 1] > 0.5f)
                c -= 1.0f;
            while (e[j - 1] - c > 0.5f)
                c += 1.0f;
            e[j] = c;
        }
    }
    return extended;
}

// The folded shape through its given points, odd around the middle.
Table MakeFoldedCurve()
{
    const float knots[] = {0.0f, 0.8866f, 0.8591f, 0.3909f, 0.4050f, 0.7959f, 0.8591f, 0.4816f, 0.0f};
    constexpr int kKnots = 9;
    Table f{};
    // Continues the knots beyond both ends with the sign flipped, which the spline needs for its
    // outer neighbours: knot(-1) is -knots[1] and knot(9) is -knots[7].
    const auto knot = [&](int k) {
        return k < 0 ? -knots[-k] : (k >= kKnots ? -knots[2 * (kKnots - 1) - k] : knots[k]);
    };
    for (std::size_t i = 0; i <= 1024; ++i)
    {
        const float at = static_cast<float>(i) / 128.0f;
        // The cap keeps i = 1024 in the last segment with t = 1, instead of starting a segment at
        // the final knot. For i = 192, at is 1.5, giving k = 1 and t = 0.5.
        const int k = std::min(static_cast<int>(at), kKnots - 2);
        const float t = at - static_cast<float>(k);
        const float p0 = knot(k - 1), p1 = knot(k), p2 = knot(k + 1), p3 = knot(k + 2);
        // Catmull-Rom through the knots.
        const float v = 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
                                (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t * t);
        // A Catmull-Rom curve can overshoot its knots, so the result is limited.
        f[i] = std::clamp(v, -0.992f, 0.992f);
    }
    // The second half is the negated mirror of the first. Entry 1024 is its own mirror image, so
    // it is set to exactly 0 afterwards.
    for (std::size_t i = 1; i < 1024; ++i)
        f[kWaveSize - i] = -f[i];
    f[1024] = 0.0f;
    return f;
}

std::array<FoldTable, kFoldTableCount> MakeFoldTables()
{
    std::array<FoldTable, kFoldTableCount> tables{};
    for (std::size_t i = 0; i < kWaveSize; ++i)
    {
        const float fi = static_cast<float>(i);
        tables[0][i] = std::sin(kTwoPi * fi / static_cast<float>(kWaveSize));
        tables[1][i] = i < 512 ? fi / 512.0f : (i < 1536 ? 1.0f - (fi - 512.0f) / 512.0f : (fi - 2048.0f) / 512.0f);
    }
    tables[2] = MakeFoldedCurve();
    return tables;
}

// Reads zero outside the wave, so Interpolate can ask for neighbours at either end without a
// bounds check of its own.
float Sample(const float* wave, long index)
{
    return index < 0 || index >= static_cast<long>(kWaveSize) ? 0.0f : wave[index];
}

// The column's sample of a wave resampled to the width, read at a phase position.
float ReadAt(const std::vector<float>& wave, float f)
{
    // The wave must not be empty, since the width is used as a divisor. Positions wrap in both
    // directions: with four columns, 3.5 and -0.5 both give the mean of columns 3 and 0.
    const std::size_t width = wave.size();
    const float w = static_cast<float>(width);
    float l = std::floor(f);
    float fraction = f - l;
    // Infinity or NaN cannot be converted to an integer, so such a position reads column 0.
    if (!std::isfinite(f))
        l = 0.0f, fraction = 0.0f;
    long index = static_cast<long>(std::fmod(l, w));
    if (index < 0)
        index += static_cast<long>(width);
    const std::size_t at = static_cast<std::size_t>(index) % width;
    float value = wave[at];
    if (fraction > 0.0f)
        value += (wave[(at + 1) % width] - value) * fraction;
    return value;
}
} // namespace

const std::vector<float>& DefaultWaveTable()
{
    // The lambda runs on the first call, and later calls return the same vector. LoadTable copies
    // it, so changing a loaded table leaves this one intact.
    static const std::vector<float> table = [] {
        std::vector<float> samples(kDefaultWaveCount * kWaveSize);
        for (std::size_t n = 0; n < kWaveSize; ++n)
        {
            const float fn = static_cast<float>(n);
            samples[n] = std::sin(kTwoPi * fn / static_cast<float>(kWaveSize));
            samples[kWaveSize + n] =
                n < 512 ? fn / 512.0f : (n < 1536 ? 1.0f - (fn - 512.0f) / 512.0f : (fn - 2048.0f) / 512.0f);
            samples[2 * kWaveSize + n] = 1.0f - 2.0f * fn / static_cast<float>(kWaveSize);
            samples[3 * kWaveSize + n] = n < kWaveSize / 2 ? 1.0f : -1.0f;
        }
        return samples;
    }();
    return table;
}

const ExtendedWarpTable& ExtendedWarp(std::size_t index)
{
    static const std::array<ExtendedWarpTable, kWarpTableCount> tables = MakeExtendedTables();
    // An index outside the tables throws std::out_of_range; BuildPhasePositions checks its target
    // before calling.
    return tables.at(index);
}

const FoldTable& Fold(std::size_t index)
{
    static const std::array<FoldTable, kFoldTableCount> tables = MakeFoldTables();
    return tables.at(index);
}

float Interpolate(const float* wave, float p)
{
    // The polynomial passes through the samples: t = 0 gives y0, and at t = 1 the higher terms
    // cancel to leave y1. Neighbours do not wrap, so near p = 2047 the curve heads for 0 rather
    // than for sample 0.
    const float u = std::floor(p);
    const float t = p - u;
    const long i = static_cast<long>(u);
    const float ym1 = Sample(wave, i - 1), y0 = Sample(wave, i), y1 = Sample(wave, i + 1), y2 = Sample(wave, i + 2);
    const float c0 = y0;
    const float c1 = (y1 - ym1) * 0.5f;
    const float c2 = (ym1 + y1) * 0.5f - y0;
    const float c3 = 4.5f * (y1 - y0) - 1.5f * (y2 - ym1);
    const float c4 = 2.5f * (y2 - ym1) - 7.5f * (y1 - y0);
    const float c5 = ym1 - y2 + 3.0f * (y1 - y0);
    return ((((c5 * t + c4) * t + c3) * t + c2) * t + c1) * t + c0;
}

void Resample(const float* wave, std::size_t width, float* out)
{
    if (width == 0)
        return;
    // With a width of 512 the step is 4, so samples 0, 4, 8 and so on are read. The output must
    // have room for width values.
    const float step = static_cast<float>(kWaveSize) / static_cast<float>(width);
    float p = 0.0f;
    for (std::size_t j = 0; j < width; ++j)
    {
        out[j] = Interpolate(wave, p);
        p += step;
    }
}

LoadedTable LoadTable(std::string_view pathBytes)
{
    LoadedTable table;
    // An empty path gives the default table without setting mFailed, so a caller can tell "nothing
    // chosen" from "could not be read".
    if (!pathBytes.empty() && pathBytes.front() != '\0')
    {
        std::uint64_t count = 0;
        bool read = false;
        try
        {
            read = SoundFile::ReadWhole(pathBytes, table.mSamples, count);
        }
        catch (const std::exception&)
        {
            // No sound-file library: the file cannot be shown.
            read = false;
        }
        // The sample count is checked as well as the wave count, because later code indexes count
        // * kWaveSize samples directly. Any surplus is cut off below.
        if (read && count >= 1 && count <= static_cast<std::uint64_t>(SoundFile::kMaxWavetables) &&
            table.mSamples.size() >= count * kWaveSize)
        {
            table.mWaveCount = static_cast<std::size_t>(count);
            table.mSamples.resize(table.mWaveCount * kWaveSize);
            return table;
        }
        // Falls through to the default table, which also replaces whatever a failed read left in
        // mSamples.
        table.mFailed = true;
    }
    table.mSamples = DefaultWaveTable();
    table.mWaveCount = kDefaultWaveCount;
    return table;
}

WaveChoice ChooseWave(float position, bool morph, std::size_t waveCount)
{
    WaveChoice choice;
    // The default choice is wave 0 at full weight, which covers an empty table, a single wave and
    // a non-finite position. It also keeps the division by last away from zero.
    if (waveCount <= 1 || !std::isfinite(position))
        return choice;
    const float last = static_cast<float>(waveCount - 1);
    position = std::clamp(position, 0.0f, last);
    if (morph)
    {
        // At position 2.25 of four waves, waves 2 and 3 get weights 0.75 and 0.25. A whole
        // position names the same wave twice and keeps the default weights 1 and 0, so Blends() is
        // false.
        const float first = std::trunc(position);
        choice.mFirst = static_cast<std::size_t>(first);
        if (position - first != 0.0f && choice.mFirst + 1 < waveCount)
        {
            choice.mSecond = choice.mFirst + 1;
            choice.mFirstWeight = first + 1.0f - position;
            choice.mSecondWeight = position - first;
        }
        else
        {
            choice.mSecond = choice.mFirst;
        }
        return choice;
    }
    // Splits the range into equal parts, one per wave. With four waves each part is 0.75 wide:
    // position 1.5 gives wave 2, and position 3 computes 4, which the minimum brings back to 3.
    const float index = std::trunc(static_cast<float>(waveCount) * position / last);
    choice.mFirst = std::min(waveCount - 1, static_cast<std::size_t>(index));
    choice.mSecond = choice.mFirst;
    return choice;
}

float BuildModulator(const ModulatorSettings& settings, std::size_t width, juce::Random& random,
                     std::vector<float>& out)
{
    out.assign(width, 0.0f);
    const int shape = std::clamp(settings.mShape, 0, static_cast<int>(kModulatorShapeCount) - 1);
    float coefficient = 1.0f;
    float e = settings.mCarrierRatio / settings.mModulatorRatio;
    if (shape >= 7)
    {
        const float g[] = {-1000.0f, -200.0f, -70.0f};
        // The smoothing depends on the carrier ratio. At ratio 1 the coefficients are about 0.98,
        // 0.53 and 0.24; a smaller one makes the noise follow its random targets more slowly.
        coefficient = 1.0f - std::exp(kInverseMiddleC / settings.mCarrierRatio * g[shape - 7]);
        e = settings.mCarrierRatio;
    }
    // One modulator cycle spans e * width columns: carrier ratio 1 and modulator ratio 2 give e =
    // 0.5, hence two cycles across the view. A zero width or ratio can make this non-finite, and
    // then the phase stands still.
    const float increment = 1.0f / (e * static_cast<float>(width));
    const float step = std::isfinite(increment) ? increment : 0.0f;
    float phase = 0.0f;
    float previous = 0.0f;
    for (std::size_t i = 0; i < width; ++i)
    {
        float sample = 0.0f;
        switch (shape)
        {
        case 0:
            sample = std::sin(kTwoPi * phase);
            break;
        case 1:
            sample = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
            break;
        case 2:
            sample = 1.0f - 2.0f * phase;
            break;
        case 3:
            sample = 2.0f * phase - 1.0f;
            break;
        case 4:
            sample = phase < 0.5f ? 1.0f : -1.0f;
            break;
        default:
        {
            // Draws one random number per column, so the picture depends on the state of the
            // generator passed in. With coefficient 1, as for shapes 5 and 6, the sample is the
            // random value itself.
            const float o = 2.0f * random.nextFloat() - 1.0f;
            sample = previous + (o - previous) * coefficient;
            break;
        }
        }
        previous = sample;
        phase = std::fmod(phase + step, 1.0f);
        out[i] = sample;
    }
    return coefficient;
}

float HarmonicRatio(float normalized)
{
    static const PotardMappingHolder mapping =
        PotardMappingUtils::CreateMapping(PotardMappingUtils::kMappingHarmonic, 64.0f);
    return mapping.Get()->ToValue(normalized);
}

void BuildPhasePositions(const std::vector<float>& modulator, const PhaseSettings& settings,
                         std::vector<float>& positions)
{
    const std::size_t width = modulator.size();
    positions.assign(width, 0.0f);
    const float w = static_cast<float>(width);
    // Without an amount and a valid target, warp stays null and the loop leaves the phase
    // unwarped.
    const bool distorted = (settings.mDistortion > 0.0f || settings.mDistortionModulation > 0.0f) &&
                           settings.mDistortionTarget.has_value() && *settings.mDistortionTarget < kWarpTableCount;
    const ExtendedWarpTable* warp = distorted ? &ExtendedWarp(*settings.mDistortionTarget) : nullptr;
    float sum = 0.0f;
    for (std::size_t i = 0; i < width; ++i)
    {
        const float d = modulator[i];
        // Phase modulation offsets this column alone, while sum carries frequency modulation on to
        // later columns. Reading sum before it advances puts column 0 at phase 0 plus its own
        // offset; with no modulation the positions are 0, 1, 2 and so on.
        const float b = std::fmod(d * settings.mPmAmount * w + sum, w);
        if (settings.mFmType == 0)
            sum += settings.mFmAmount * 15.289025f * d + 1.0f;
        else
            sum += HarmonicRatio(settings.mFmAmount * 0.5f * d + 0.5f);
        // std::fmod keeps the sign of its first operand, so a negative remainder is moved up by
        // one width.
        float h = b < 0.0f ? b + w : b;
        if (!std::isfinite(h))
            h = 0.0f;
        if (warp != nullptr)
        {
            // Maps the position to table entries 0 to 2047. Reading entry k + 1 stays in bounds
            // because the extended table has 2049 values.
            const float m = h / w * 2047.0f;
            const float t = std::floor(m);
            const int k = static_cast<int>(t) & kIndexMask;
            const float v = (*warp)[k] + ((*warp)[k + 1] - (*warp)[k]) * (m - t);
            const float a = std::clamp(d * settings.mDistortionModulation + settings.mDistortion, 0.0f, 1.0f);
            // Blends from the plain to the warped position: h = 100, a warped position of 300 and
            // a = 0.25 give 150.
            h = h + (v * w - h) * a;
        }
        // An unwrapped curve can run past one cycle, up to eight for table 5, so the result is
        // brought back into the width.
        positions[i] = std::fmod(h, w);
    }
}

float FoldValue(float y, float modulator, const FoldSettings& settings)
{
    // The mapped amount a selects between two regimes. Below 1 the input is blended with its
    // folded value; from 1 upwards a is the gain that drives the input through the table.
    const float a = settings.mMapping.NormalizedToMapped(modulator * settings.mModulation + settings.mAmount);
    const float maximum = settings.mMapping.GetMax();
    const FoldTable& table = Fold(std::min(settings.mShape, kFoldTableCount - 1));
    const auto lookup = [&table](float e) {
        // Guards the integer conversion below, which is undefined for NaN or infinity.
        if (!std::isfinite(e))
            return 0.0f;
        const float g = std::floor(e);
        const int k = static_cast<int>(static_cast<long long>(g) & kIndexMask);
        // The last entry has no right-hand neighbour and is held, which avoids reading past the
        // table.
        const float next = k == kIndexMask ? table[k] : table[k + 1];
        return table[k] + (next - table[k]) * (e - g);
    };
    if (a >= 1.0f)
        return lookup((y / 2.0f * a + maximum + 1.0f) * 2048.0f);
    // The offset 4096 is two whole table lengths, which the mask removes. With the triangle, y =
    // 0.5 looks up 4608, masked to 512, and gives 1; at a = 0.5 the result is 0.75.
    const float v = lookup(y / 2.0f * 2048.0f + 4096.0f);
    return y + (v - y) * std::max(a, 0.0f);
}

void BuildCurveValues(const std::vector<std::vector<float>>& waves, const WaveChoice& choice,
                      const std::vector<float>& positions, const std::vector<float>& modulator,
                      const FoldSettings& fold, std::vector<float>& values)
{
    const std::size_t width = positions.size();
    values.assign(width, 0.0f);
    // Unusable waves leave a flat curve of zeros with the right width, so the geometry can still
    // be built.
    if (waves.empty() || choice.mFirst >= waves.size() || choice.mSecond >= waves.size())
        return;
    const std::vector<float>& first = waves[choice.mFirst];
    const std::vector<float>& second = waves[choice.mSecond];
    if (first.size() != width || second.size() != width)
        return;
    // A modulator of another width switches folding off, since it is read by the same column
    // index.
    const bool folded = fold.IsActive() && modulator.size() == width;
    for (std::size_t i = 0; i < width; ++i)
    {
        float value = ReadAt(first, positions[i]);
        // Blending comes before folding because folding is not linear: folding two waves
        // separately and then mixing them would give a different curve.
        if (choice.Blends())
            value = value * choice.mFirstWeight + ReadAt(second, positions[i]) * choice.mSecondWeight;
        if (folded)
            value = FoldValue(value, modulator[i], fold);
        values[i] = value;
    }
}

void BuildCurveGeometry(const std::vector<float>& values, float width, float height, float thickness,
                        CurveGeometry& geometry)
{
    geometry.mPoints.resize(values.size());
    // Value 0 lands on kCentreLine, 1 on kTopLine and -1 on kBottomMargin: for a height of 100
    // these are 44, 80 and 8. The factor 0.36 must change together with those constants.
    for (std::size_t i = 0; i < values.size(); ++i)
        geometry.mPoints[i] = {static_cast<float>(i), 0.36f * height * (values[i] + 1.0f) + kBottomMargin * height};
    DeclarativeUI::BuildThickPolyline(geometry.mPoints, geometry.mStroke, thickness);
    DeclarativeUI::PointsToFloatArray(geometry.mPoints, geometry.mFill);
    const float centre = kCentreLine * height;
    const float first = geometry.mPoints.empty() ? centre : geometry.mPoints.front().y;
    // Closes the fill along the centre line: from the right edge back to the left, then up or down
    // to the first point.
    geometry.mFill.insert(geometry.mFill.end(), {width, centre, 0.0f, centre, 0.0f, first});
}
} // namespace Veloran::JuceVeloranLib::WaveTableMath
