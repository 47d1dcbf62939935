/*
 * Turns sample data, slot flags and parameter values into plain numbers, points and letters that
 * views can draw. The functions keep no state between calls, so each result depends on the
 * arguments alone. Input that cannot be drawn, such as an empty sample or a zoom window without
 * width, gives empty or hidden geometry rather than an error. Positions within a sample are
 * fractions of its length until a function maps them to pixels or frames.
 */
#include "juceveloranlib/src/widgets/samples/SampleSlotGeometry.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Veloran::JuceVeloranLib::SampleSlotGeometry
{
juce::uint8 AlphaFactorByte(double factor)
{
    // Written as a negation so that a NaN also ends up as 0. Further down, 0.5 gives 127.5, which
    // rounds to the even 128.
    if (!(factor > 0.0))
        return 0;
    if (factor >= 1.0)
        return 255;
    // nearbyint rounds ties to even in the default rounding mode.
    return static_cast<juce::uint8>(std::nearbyint(255.0 * factor));
}

// ---- Grain feedback ----------------------------------------------------------------------------

GrainFeedback DecodeGrainFeedback(const std::vector<std::uint8_t>& bytes)
{
    GrainFeedback grains;
    // Shorter blocks are refused before anything is read; bytes beyond the format are ignored.
    if (bytes.size() < static_cast<std::size_t>(kGrainFeedbackBytes))
        return grains;
    std::int32_t count = 0;
    std::memcpy(&count, bytes.data(), sizeof count);
    // Limiting the count keeps loops that run up to mCount inside the two arrays.
    grains.mCount = std::clamp<std::int32_t>(count, 0, kMaxGrains);
    // The slots fill bytes 4 to 83 and the positions bytes 84 to 163. All 20 entries are copied
    // whatever the count is, so comparing two blocks also compares the entries past it.
    std::memcpy(grains.mSlots.data(), bytes.data() + 4, sizeof(float) * kMaxGrains);
    std::memcpy(grains.mPositions.data(), bytes.data() + 4 + 4 * kMaxGrains, sizeof(float) * kMaxGrains);
    return grains;
}

// ---- Waveforms -----------------------------------------------------------------------------------

std::array<std::vector<juce::Point<float>>, 2> BuildMiniViewOutlines(const SampleAudio& sample, float trimStart,
                                                                     float trimEnd, float width, float height,
                                                                     float scale)
{
    std::array<std::vector<juce::Point<float>>, 2> outlines;
    if (sample.mChannels == 0 || sample.mFrames <= 0)
        return outlines;
    // The left fifth of the width stays free. A view 100 wide and a range of 8000 frames give 80
    // columns of 100 frames each.
    const float x0 = 0.2f * width;
    const float span = 0.8f * height;
    const int columns = static_cast<int>(width - x0);
    const float frames = static_cast<float>(sample.mFrames);
    const auto shown = static_cast<std::int64_t>((trimEnd - trimStart) * frames);
    if (shown <= 0 || columns <= 0)
        return outlines;
    const float step = static_cast<float>(shown) / (width - x0);
    const float start = frames * trimStart;
    // The second channel is scaled by the peak of both: the peak is not reset.
    float highest = 0.0f;
    float lowest = 0.0f;
    const int passes = sample.mChannels == 2 ? 2 : 1;
    for (int channel = 0; channel < passes; ++channel)
    {
        const std::vector<float>& data = channel == 0 ? sample.mLeft : sample.mRight;
        // A channel with fewer values than mFrames would be read past its end, so its outline
        // stays empty.
        if (data.size() < static_cast<std::size_t>(sample.mFrames))
            continue;
        const std::vector<SampleColumn> bands =
            ComputeSampleColumns(data.data(), sample.mFrames, start, step, columns, true);
        for (const SampleColumn& band : bands)
        {
            highest = std::max(highest, band.mTop);
            lowest = std::min(lowest, band.mBottom);
        }
        const float peak = std::max(std::abs(highest), std::abs(lowest));
        // The lower limit of 0.001 avoids dividing by zero on silence and caps the gain at 1000.
        // If the left peak is 0.5, k is 2 for it; a right peak of 0.25 keeps k at 2, while a right
        // peak of 1 brings k down to 1 for the right channel only.
        const float k = 1.0f / std::max(peak, 0.001f);
        std::vector<juce::Point<float>>& outline = outlines[static_cast<std::size_t>(channel)];
        // Tops run left to right in the first half and bottoms right to left in the second, so the
        // points form one closed loop. With 3 columns the tops are points 0, 1, 2 and their
        // bottoms 5, 4, 3.
        outline.resize(2 * bands.size());
        for (std::size_t i = 0; i < bands.size(); ++i)
        {
            const float x = static_cast<float>(i) + x0;
            const float top = k * bands[i].mTop * span / 2.0f + height / 2.0f;
            // Silence would have top and bottom on the same line; pushing the bottom down keeps it
            // visible.
            const float bottom = std::min(k * bands[i].mBottom * span / 2.0f + height / 2.0f, top - 2.0f * scale);
            outline[i] = {x, top};
            outline[outline.size() - 1 - i] = {x, bottom};
        }
    }
    return outlines;
}

// ---- The sample view's markers and regions -----------------------------------------------------

SampleViewGeometry ComputeSampleViewGeometry(const SampleViewState& state, float width, float height)
{
    SampleViewGeometry geometry;
    // The default of 0 would be a visible position at the left edge, so all grains start out
    // hidden.
    geometry.mGrainX.fill(-1.0f);
    const double zs = state.mZoomStart;
    const double ze = state.mZoomEnd;
    // Rejects an empty or reversed window and NaN or infinite bounds before x divides by ze - zs.
    if (!(ze > zs) || !std::isfinite(zs) || !std::isfinite(ze))
        return geometry;
    // Maps a sample fraction to a pixel. With a window of 0.25 to 0.75 and a width of 400, 0.5
    // lands on 200.
    const auto x = [zs, ze, width](double u) { return static_cast<float>((u - zs) / (ze - zs) * width); };

    const double trimLeft = std::max<double>(state.mTrimStart, zs);
    const double trimRight = std::min<double>(state.mTrimEnd, ze);
    geometry.mTrim = {x(trimLeft), 0.0f, x(trimRight) - x(trimLeft), height};
    if (state.mStartBound)
    {
        const float range = state.mTrimEnd - state.mTrimStart;
        // The start position counts within the trim range, from its end when reversed. Trim 0.2 to
        // 0.8 with a start of 0.25 gives 0.35, or 0.65 in reverse.
        const double u =
            state.mTrimStart + range * (state.mReverse ? 1.0f - state.mStartPosition : state.mStartPosition);
        geometry.mStartX = zs <= u && u <= ze ? x(u) : -1.0f;
    }

    for (int i = 0; i < state.mGrains.mCount && i < kMaxGrains; ++i)
    {
        const auto index = static_cast<std::size_t>(i);
        const double position = state.mGrains.mPositions[index];
        // Only grains of the slot being listened to and strictly inside the window get a position.
        // Each keeps its own index, so hidden ones leave -1 between the others.
        if (state.mGrains.mSlots[index] == static_cast<float>(state.mListenSlot) && zs < position && position < ze)
            geometry.mGrainX[index] = x(position);
    }

    if (!state.mLoopOn)
        return geometry;
    const float ls = state.mLoopStart;
    const float le = state.mLoopEnd;
    if (ls < ze && le > zs)
    {
        const double left = std::max<double>(ls, zs);
        const double right = std::min<double>(le, ze);
        geometry.mLoop = {x(left), 0.0f, x(right) - x(left), height};
    }
    float c = 0.0f;
    float a = ls;
    float b = le;
    // The longest fade the setting asks for. The branches below shorten it to the room left
    // between loop and trim range.
    const float loopLength = (le - ls) * state.mLoopCrossfade;
    if (state.mLoopMode)
    {
        // Both sides of the loop are extended by the same c, so the tighter side decides. Trim 0.1
        // to 0.9, loop 0.3 to 0.7 and a crossfade of 0.5 give c = 0.2, a = 0.1 and b = 0.9.
        c = std::min({ls - state.mTrimStart, state.mTrimEnd - le, loopLength});
        a = ls - c;
        b = le + c;
    }
    else if (state.mReverse)
    {
        c = std::min(loopLength, state.mTrimEnd - le);
        b = le + c;
    }
    else
    {
        // Forward, only the start is extended. With a trim start of 0.2, loop 0.3 to 0.7 and a
        // crossfade of 0.5, c is 0.1 and the slopes cover 0.2 to 0.3 and 0.6 to 0.7.
        c = std::min(loopLength, ls - state.mTrimStart);
        a = ls - c;
    }
    // Unlike the loop region, the corners are not cut to the window, so they can lie left of 0 or
    // right of width and the slopes keep their true angle.
    if (a < ze && b > zs)
        geometry.mCrossfade = {{x(a), 0.0f}, {x(a + c), height}, {x(b - c), height}, {x(b), 0.0f}};
    return geometry;
}

// ---- Zero crossings ------------------------------------------------------------------------------

namespace
{
// Whether frames k and k + 1 cross zero, and where.
bool Crosses(const float* s, std::int64_t k, double& z)
{
    // Reads frame k + 1, so k must be at most the frame count minus 2.
    const float a = s[k];
    const float b = s[k + 1];
    if (!(a * b <= 0.0f))
        return false;
    // Linear interpolation between the frames: 0.2 and -0.6 at k = 10 give 10 + 0.2 / 0.8 = 10.25.
    // Equal values would divide by zero, so frame k itself is taken.
    z = a != b ? static_cast<double>(k) + static_cast<double>(a) / (static_cast<double>(a) - b)
               : static_cast<double>(k);
    return true;
}

float ValueAt(const float* s, std::int64_t frames, double z)
{
    const auto n = static_cast<std::int64_t>(std::floor(z));
    // From the last frame on there is no right neighbour to interpolate with.
    if (n >= frames - 1)
        return s[frames - 1];
    const double f = z - static_cast<double>(n);
    return static_cast<float>(s[n] + (s[n + 1] - s[n]) * f);
}

bool CrossingAt(const SampleAudio& sample, std::int64_t k, double& z)
{
    const float* a = sample.mLeft.data();
    if (sample.mChannels != 2)
        return Crosses(a, k, z);
    const float* b = sample.mRight.data();
    double za = 0.0;
    double zb = 0.0;
    const bool ca = Crosses(a, k, za);
    const bool cb = Crosses(b, k, zb);
    if (ca && cb)
        z = za;
    else if (ca)
        z = za;
    else if (cb)
        z = zb;
    else
        return false;
    // When just one channel crosses, the other must be nearly silent at that point. When both
    // cross between these frames, the left channel's point is accepted without this test.
    if (ca != cb)
        return std::abs(ValueAt(ca ? b : a, sample.mFrames, z)) < 0.001f;
    return true;
}
} // namespace

float SnapToZeroCrossing(const SampleAudio& sample, float position)
{
    // A NaN or infinite position counts as the start of the sample.
    const float p = std::isfinite(position) ? std::clamp(position, 0.0f, 1.0f) : 0.0f;
    const std::int64_t N = sample.mFrames;
    const bool stereo = sample.mChannels == 2;
    if (sample.mChannels == 0 || N <= 0 || sample.mLeft.size() < static_cast<std::size_t>(N) ||
        (stereo && sample.mRight.size() < static_cast<std::size_t>(N)))
        return p;
    const double e = std::max(static_cast<double>(p) * static_cast<double>(N), 0.0);
    const auto i = static_cast<std::int64_t>(e);
    std::int64_t forward = i;
    // From the very end, the first pair back is the last one: no frame past it is read.
    std::int64_t backward = std::min(i - 1, N - 2);
    bool forwardTurn = true;
    double z = 0.0;
    while (forward < N - 1 || backward >= 0)
    {
        // The directions alternate until one runs out of frame pairs, then the other carries on
        // alone. From frame 50 the pairs tried start at 50, 49, 51 and 48. Each turn uses up one
        // pair, so the loop ends after the whole sample at the latest.
        const bool useForward = forward < N - 1 && (forwardTurn || backward < 0);
        const std::int64_t k = useForward ? forward++ : backward--;
        forwardTurn = !useForward;
        if (CrossingAt(sample, k, z))
            return static_cast<float>(z / static_cast<double>(N));
    }
    return static_cast<float>(e / static_cast<double>(N));
}

// ---- Key maps ------------------------------------------------------------------------------------

float DiscreteIndexToNormalized(int index, int count)
{
    // A single choice has no range to divide by.
    if (count - 1 == 0)
        return 0.0f;
    return static_cast<float>(index) / static_cast<float>(count - 1);
}

int NormalizedToDiscreteIndex(float value, int count)
{
    if (count < 1)
        return 0;
    // Multiplies by count, not count - 1, so each index owns an equal share of 0 to 1. With 5
    // choices 0.5 gives index 2, and 1.0 gives 5, which the clamp turns into 4.
    const float scaled = static_cast<float>(count) * value;
    // Too large for an int (or not a number): the smallest int, as a conversion would give.
    int index = std::numeric_limits<int>::min();
    if (scaled > -2147483648.0f && scaled < 2147483648.0f)
        index = static_cast<int>(scaled);
    return std::clamp(index, 0, count - 1);
}

int KeyMapFlagPosition(std::int64_t slot, bool split)
{
    if (!split || slot < 3)
        return static_cast<int>(slot);
    // Slots 3, 4 and 5 become flags 6, 7 and 8, the start of the row KeyMapRows reads for the
    // letter D.
    return static_cast<int>(slot % 3) + 6;
}

std::vector<std::vector<KeyMapZone>> KeyMapRows(const std::array<bool, 12>& flags, bool split)
{
    const int cells = split ? 3 : 6;
    // (first flag, first letter) of each row, top row first.
    std::vector<std::pair<int, char>> rows;
    if (split)
        rows = {{6, 'D'}, {0, 'A'}};
    else
        rows = {{0, 'A'}};
    std::vector<std::vector<KeyMapZone>> zones;
    for (const auto& [first, letter] : rows)
    {
        std::vector<KeyMapZone> row;
        // The first zone found is stretched back to cell 0 but keeps its own letter. Unsplit flags
        // 1 and 3 give B from cell 0 and D from cell 3. A row without flags is still added, empty.
        for (int cell = 0; cell < cells; ++cell)
            if (flags[static_cast<std::size_t>(first + cell)])
                row.push_back({row.empty() ? 0 : cell, static_cast<char>(letter + cell)});
        zones.push_back(std::move(row));
    }
    return zones;
}

int KeyMapFirstOctave(int value, bool split)
{
    const int octaves = split ? 3 : 6;
    // A split keyboard accepts values up to 7 and a full one up to 4; above that the view goes
    // back to octave -2. A split value of 5 shows octave 3 first.
    if (value + octaves <= 10)
        return std::max(value - 2, -2);
    return -2;
}

// ---- The slot ring -------------------------------------------------------------------------------

std::vector<RingSector> RingSectors(const std::array<bool, 6>& filled)
{
    std::vector<RingSector> sectors;
    const auto count = static_cast<int>(std::count(filled.begin(), filled.end(), true));
    // Returning here also keeps the division below from a zero count.
    if (count == 0)
        return sectors;
    const float sector = 1.5f * juce::MathConstants<float>::pi / static_cast<float>(count);
    float start = 1.25f * juce::MathConstants<float>::pi;
    for (std::size_t slot = 0; slot < filled.size(); ++slot)
    {
        if (!filled[slot])
            continue;
        // The letter follows the slot, not the order of sectors. With slots 0, 2 and 5 filled,
        // each sector is π/2 wide, the starts are 5π/4, 3π/4 and π/4, and the letters are A, C and
        // F.
        sectors.push_back({start, start - sector / 2.0f, static_cast<char>('A' + slot)});
        start -= sector;
    }
    return sectors;
}
} // namespace Veloran::JuceVeloranLib::SampleSlotGeometry
