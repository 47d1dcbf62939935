/*
 * Turns notes and normalised 0 to 1 parameters into stereo audio, with envelopes, oscillators,
 * breath noise and a resonant filter per voice. Parameter writes only store the value and set
 * mDirty; the next NoteOn or Render recomputes the derived coefficients once, so a burst of
 * changes costs one update. NoteOn picks a voice and starts its envelopes, NoteOff and the pedal
 * release them, and Render frees a voice when its amplitude envelope reaches idle. LFO modulation
 * and the costly pitch and filter math run at control rate, while envelopes, oscillators and
 * filter states advance per sample.
 */
#include "demoengine/DemoSynth.h"

#include <algorithm>
#include <cmath>

namespace Veloran::DemoEngine
{
namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// Removes the step discontinuity of a naive saw around each wrap.
inline float PolyBlep(float t, float dt)
{
    // Here t is the phase and dt the phase step per sample. Just after the wrap the result runs
    // from -1 up to 0, just before it from 0 up to 1. Subtracted from a saw going from -1 to 1,
    // both sides meet at 0. The two ranges stay apart only while dt is at most 0.5, which Render
    // ensures by capping mDt.
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt)
    {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Cubic map from a 0 to 1 parameter to 0.001 to 10 seconds, giving fine control over short times:
// 0.5 gives 0.001 + 9.999 * 0.125, about 1.25 s. The 1 ms floor also keeps the divisions in
// UpdateDerived away from zero.
inline float EnvSeconds(float n)
{
    return 0.001f + 9.999f * n * n * n;
}

// Bounded saturator: smooth near 0, exactly +-1 from |x| >= 3 on.
inline float SoftClip(float x)
{
    // At 3 the formula gives 3 * 36 / 108 = 1. Beyond that it would keep growing, so the input is
    // limited first.
    x = std::clamp(x, -3.0f, 3.0f);
    // The rational form rounds a hair past 1 near the ends.
    return std::clamp(x * (27.0f + x * x) / (27.0f + 9.0f * x * x), -1.0f, 1.0f);
}
} // namespace

// Advances the envelope by one sample and returns the new level. Attack is linear and builds on
// the current mValue; decay and release approach their ends exponentially and would never quite
// arrive, so small thresholds finish them.
float Adsr::Next(float attackStep, float decayCoef, float sustain, float releaseCoef)
{
    switch (mStage)
    {
    case kIdle:
        mValue = 0.0f;
        break;
    case kAttack:
        mValue += attackStep;
        if (mValue >= 1.0f)
        {
            mValue = 1.0f;
            mStage = kDecay;
        }
        break;
    case kDecay:
        mValue = sustain + (mValue - sustain) * decayCoef;
        // The difference is signed: if sustain is raised above the current level during decay, it
        // is negative and the level jumps to sustain at once.
        if (mValue - sustain < 1e-4f)
        {
            mValue = sustain;
            mStage = kSustain;
        }
        break;
    case kSustain:
        // Follows the parameter directly, so a sustain change is heard on held notes. With sustain
        // at 0 the voice is silent but stays active until it is released.
        mValue = sustain;
        break;
    case kRelease:
        mValue *= releaseCoef;
        if (mValue < 1e-5f)
        {
            mValue = 0.0f;
            // Render frees the voice on this stage, so a release has to end here or the voice
            // would stay occupied.
            mStage = kIdle;
        }
        break;
    }
    return mValue;
}

DemoSynth::DemoSynth()
{
    // Defaults go straight into mParams, bypassing SetParameter and its pedal and all-off actions.
    const ParamSpec* specs = GetParamSpecs();
    for (std::uint32_t i = 0; i < kParamCount; ++i)
        mParams[i] = specs[i].mDefault;
    UpdateDerived();
}

void DemoSynth::SetSampleRate(float sampleRate)
{
    // A nonsense rate from a host would make every coefficient NaN.
    mSampleRate =
        (std::isfinite(sampleRate) && sampleRate >= 1000.0f && sampleRate <= 768000.0f) ? sampleRate : 44100.0f;
    mDirty = true;
}

void DemoSynth::SetParameter(std::uint32_t index, float value)
{
    // Non-finite values have to be rejected before the clamp, because std::clamp lets NaN through.
    if (index >= kParamCount || !std::isfinite(value))
        return;
    value = std::clamp(value, 0.0f, 1.0f);
    mParams[index] = value;
    mDirty = true;
    if (index == kSustainPedal)
    {
        // Lifting the pedal releases just the voices whose NoteOff arrived while it was down; keys
        // still pressed have mHeldBySustain false and play on.
        mSustainDown = value >= 0.5f;
        if (!mSustainDown)
            for (Voice& v : mVoices)
                if (v.mHeldBySustain)
                {
                    v.mHeldBySustain = false;
                    v.mGate = false;
                    v.mAmpEnv.Release();
                    v.mFilterEnv.Release();
                }
    }
    else if (index == kAllNotesOff && value >= 0.5f)
        AllNotesOff();
    else if (index == kAllSoundsOff && value >= 0.5f)
        AllSoundsOff();
}

float DemoSynth::GetParameter(std::uint32_t index) const
{
    return index < kParamCount ? mParams[index] : 0.0f;
}

// Turns a normalised value into its step index, returned as a float: with 5 steps, 0.3 gives
// round(1.2) = 1. Parameters with fewer than two steps give 0. The index is not checked, so
// callers must pass one below kParamCount.
float DemoSynth::Discrete(std::uint32_t index) const
{
    const std::int32_t count = GetParamSpecs()[index].mValueCount;
    return count > 1 ? std::round(mParams[index] * static_cast<float>(count - 1)) : 0.0f;
}

void DemoSynth::UpdateDerived()
{
    mDirty = false;
    const float sr = mSampleRate;
    const auto p = [this](std::uint32_t i) { return mParams[i]; };

    const float expression = p(kExpression);
    // The level spans -48 to +6 dB, so its minimum is quiet but not silent; expression is a linear
    // factor that does reach 0.
    mGain = std::pow(10.0f, (-48.0f + 54.0f * p(kLevel)) / 20.0f) * expression;
    // Equal-power pan over a quarter circle. The centre gives 0.707 on both sides, which the
    // factor 1.414 in Render brings back to about 1.
    const float pan = p(kPan) * 0.5f * kPi;
    mPanLeft = std::cos(pan);
    mPanRight = std::sin(pan);

    const auto stepFor = [sr](float seconds) { return 1.0f / (seconds * sr); };
    // The time constant is a fifth of the nominal time, so the remaining distance is down to e^-5,
    // about 0.7 %, when that time is over. A release from full level to the 1e-5 cut-off takes
    // about 2.3 times the nominal time.
    const auto coefFor = [sr](float seconds) { return std::exp(-1.0f / (seconds * sr * 0.2f)); };
    mAmpAttackStep = stepFor(EnvSeconds(p(kAmpAttack)));
    mAmpDecayCoef = coefFor(EnvSeconds(p(kAmpDecay)));
    mAmpSustain = p(kAmpSustain);
    mAmpReleaseCoef = coefFor(EnvSeconds(p(kAmpRelease)));
    mFltAttackStep = stepFor(EnvSeconds(p(kFilterAttack)));
    mFltDecayCoef = coefFor(EnvSeconds(p(kFilterDecay)));
    mFltSustain = p(kFilterSustain);
    mFltReleaseCoef = coefFor(EnvSeconds(p(kFilterRelease)));

    // Exponential from 20 Hz to 20 kHz; 0.5 gives about 632 Hz.
    mCutoffHz = 20.0f * std::pow(1000.0f, p(kFilterCutoff));
    mResonance = p(kFilterResonance);
    // Bipolar: 0.5 means no envelope effect, the ends mean 5 octaves down or up.
    mFilterEnvAmount = (2.0f * p(kFilterEnvAmount) - 1.0f) * 5.0f;
    mKeyTracking = p(kFilterKeyTracking);
    // A mute in the bell darkens the tone.
    mMute = p(kMuteAmount) * (0.4f + 0.2f * Discrete(kMuteType));
    mBrightness = p(kBrightness) * (1.0f - 0.8f * std::min(mMute, 1.0f));
    mBreath = 0.3f * std::max(p(kBreath), p(kBreathController));
    const float vr = p(kVibratoRate);
    mVibratoRateHz = 0.1f + 11.9f * vr * vr;
    // The sources add up and are capped at 100 cents before the switch is applied, so step 0 of
    // kVibratoOn silences vibrato even with the wheel up. The wheel alone at full gives 50 cents.
    mVibratoCents =
        100.0f * std::min(1.0f, p(kVibratoDepth) + 0.5f * p(kModWheel) + 0.3f * p(kAfterTouch)) * Discrete(kVibratoOn);
    const float vd = p(kVibratoDelay);
    mVibratoDelay = 2.0f * vd * vd;
    mGrowl = 0.5f * p(kGrowl);
    const float gr = p(kGrowlRate);
    mGrowlRateHz = 10.0f + 70.0f * gr * gr;
    mUnison = 1 + static_cast<int>(Discrete(kUnisonVoices));
    mDetuneCents = 50.0f * p(kUnisonDetune);
    const float bendRange = 1.0f + Discrete(kPitchBendRange);
    mBendSemitones = (2.0f * p(kPitchBend) - 1.0f) * bendRange;
    const float glide = p(kGlideTime);
    const float glideSeconds = 2.0f * glide * glide * glide;
    // A coefficient of 0 makes Render jump to the target pitch on the first sample; it also avoids
    // dividing by a zero glide time.
    mGlideCoef = glideSeconds > 1e-4f ? std::exp(-1.0f / (glideSeconds * sr * 0.2f)) : 0.0f;
    // Indexed by the step of kPolyphony, so that parameter must not have more steps than this
    // table has entries. The smallest entry is 1, which FindVoiceFor needs in order to return a
    // voice.
    static constexpr int kPolyphonies[] = {1, 4, 8, 16, 16};
    mPolyphony = kPolyphonies[static_cast<int>(Discrete(kPolyphony))];
    mAmpVelocity = p(kAmpVelocity);
    mFilterVelocity = p(kFilterVelocity);
    static constexpr std::uint32_t kLfoParams[2][3] = {{kLfo1Rate, kLfo1Depth, kLfo1Shape},
                                                       {kLfo2Rate, kLfo2Depth, kLfo2Shape}};
    for (std::size_t l = 0; l < 2; ++l)
    {
        const float rate = p(kLfoParams[l][0]);
        mLfoRateHz[l] = 0.05f + 19.95f * rate * rate;
        mLfoDepth[l] = p(kLfoParams[l][1]);
        mLfoShape[l] = static_cast<int>(Discrete(kLfoParams[l][2]));
    }
}

// Weighted sum of the sources for each destination, computed from the arguments alone. Each pair
// has its own bipolar amount: 0.5 contributes nothing, 0 subtracts the full source and 1 adds it.
// The sums are not limited here.
ModDestinationValues DemoSynth::Modulation(const std::array<float, kParamCount>& params, const ModSourceValues& sources)
{
    ModDestinationValues out{};
    for (std::uint32_t d = 0; d < kModDestinations; ++d)
        for (std::uint32_t s = 0; s < kModSources; ++s)
        {
            // The amounts lie destination by destination, with the sources of one destination next
            // to each other; the parameter order must match.
            const std::uint32_t pair = d * kModSources + s;
            const float amount = 2.0f * params[kModPairAmount1 + pair] - 1.0f;
            out[d] += sources[s] * amount;
        }
    return out;
}

// Advances both LFOs by the given number of samples and returns the source values. Passing 0 reads
// them without moving the phases, as NoteOn does after its restart.
ModSourceValues DemoSynth::NextModSources(std::uint32_t samples)
{
    ModSourceValues sources{};
    const float elapsed = static_cast<float>(samples) / mSampleRate;
    for (std::size_t l = 0; l < 2; ++l)
    {
        float& phase = mLfoPhase[l];
        phase += mLfoRateHz[l] * elapsed;
        if (phase >= 1.0f)
        {
            // Dropping the whole part handles a step that spans more than one cycle.
            phase -= std::floor(phase);
            // A new random step per cycle, from a generator of its own so that
            // the breath noise stays the same whatever the LFOs do.
            std::uint32_t x = mLfoNoiseState;
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            mLfoNoiseState = x;
            mLfoHeld[l] = static_cast<float>(x) * (2.0f / 4294967296.0f) - 1.0f;
        }
        float value = 0.0f;
        switch (mLfoShape[l])
        {
        case 0:
            value = std::sin(kTwoPi * phase);
            break;
        case 1:
            value = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
            break;
        case 2:
            value = phase < 0.5f ? 1.0f : -1.0f;
            break;
        case 3:
            value = 2.0f * phase - 1.0f;
            break;
        default:
            // NoteOn clears the held values out of silence, so this shape stays at 0 until the
            // first wrap draws a number.
            value = mLfoHeld[l];
            break;
        }
        sources[l] = value * mLfoDepth[l];
    }
    sources[2] = mParams[kModWheel];
    return sources;
}

// Returns white noise between -1 and 1. The state must not be 0, because the shifts and xors map 0
// to itself and the output would stick at -1.
float DemoSynth::Noise()
{
    // xorshift32: cheap and allocation-free.
    std::uint32_t x = mNoiseState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    mNoiseState = x;
    return static_cast<float>(x) * (2.0f / 4294967296.0f) - 1.0f;
}

// Prefers the voice already playing this note, so a repeat does not stack, then a free voice, then
// a stolen one. It looks only at the first mPolyphony voices, so NoteOn refreshes the derived
// values before calling it.
Voice* DemoSynth::FindVoiceFor(int note)
{
    const int limit = std::min(mPolyphony, kMaxVoices);
    for (int i = 0; i < limit; ++i)
        if (mVoices[i].mActive && mVoices[i].mNote == note)
            return &mVoices[i];
    for (int i = 0; i < limit; ++i)
        if (!mVoices[i].mActive)
            return &mVoices[i];
    // Steal the oldest, released voices first.
    Voice* best = nullptr;
    for (int i = 0; i < limit; ++i)
    {
        Voice& v = mVoices[i];
        // With held voices of order 5 and 9 and a released one of order 12, the released one is
        // taken although it is the newest. Voices kept by the pedal still have their gate set and
        // count as held.
        if (best == nullptr || (!v.mGate && best->mGate) || (v.mGate == best->mGate && v.mOrder < best->mOrder))
            best = &v;
    }
    return best;
}

void DemoSynth::NoteOn(int note, int velocity)
{
    if (note < 0 || note > 127)
        return;
    // In MIDI a note-on with velocity 0 means note-off.
    if (velocity <= 0)
    {
        NoteOff(note);
        return;
    }
    if (mDirty)
        UpdateDerived();
    bool otherHeld = false;
    float lastPitch = static_cast<float>(note);
    std::uint32_t lastOrder = 0;
    for (const Voice& v : mVoices)
        if (v.mActive && v.mOrder >= lastOrder)
        {
            otherHeld = otherHeld || v.mGate;
            // The current pitch, which may still be in mid-glide, so a new glide continues from
            // what is heard. With no active voice lastPitch stays at the new note and nothing
            // glides.
            lastPitch = v.mPitch;
            lastOrder = v.mOrder;
        }

    if (ActiveVoiceCount() == 0)
    {
        // A note out of silence restarts the LFOs, the vibrato, the growl, the
        // breath noise and the control-rate clock: what a note plays then does
        // not depend on how long the instrument has run or what it played
        // (a host's silent blocks, the warm-up block of every binding).
        mNoiseState = kNoiseSeed;
        mLfoPhase = {};
        mLfoHeld = {};
        mLfoNoiseState = kLfoNoiseSeed;
        mVibratoPhase = 0.0f;
        mGrowlPhase = 0.0f;
        mControlCounter = 0;
        mModulation = Modulation(mParams, NextModSources(0));
    }

    Voice* voice = FindVoiceFor(note);
    const bool wasActive = voice->mActive;
    const int glideMode = static_cast<int>(Discrete(kGlideMode));
    // Mode 2 glides from whichever voice is still sounding, mode 1 needs a held one as well, and
    // other modes never glide.
    const bool glide = glideMode == 2 || (glideMode == 1 && otherHeld);
    voice->mPitch = glide ? lastPitch : static_cast<float>(note);
    voice->mNote = note;
    voice->mVelocity = static_cast<float>(std::min(velocity, 127)) / 127.0f;
    voice->mGate = true;
    // A note struck again under the pedal belongs to its key once more, so lifting the pedal does
    // not release it.
    voice->mHeldBySustain = false;
    voice->mOrder = ++mStartCounter;
    // In this case the single voice changes pitch while its envelopes and its age, and with it the
    // vibrato onset, run on.
    const bool legato = mPolyphony == 1 && glideMode == 1 && wasActive && otherHeld;
    if (!legato)
    {
        voice->mAge = 0.0f;
        voice->mAmpEnv.Start();
        voice->mFilterEnv.Start();
        // A voice that is still sounding keeps its filter state and phases, since resetting them
        // would make the waveform jump.
        if (!wasActive)
        {
            voice->mLow = voice->mBand = voice->mNoiseLow = 0.0f;
            // Fractional parts of multiples of 0.37 (0, 0.37, 0.74, 0.11, ...) spread the unison
            // oscillators, so they do not start in phase.
            for (int u = 0; u < kMaxUnison; ++u)
                voice->mPhase[u] = static_cast<float>(u) * 0.37f - std::floor(static_cast<float>(u) * 0.37f);
        }
    }
    voice->mActive = true;
}

void DemoSynth::NoteOff(int note)
{
    for (Voice& v : mVoices)
        if (v.mActive && v.mGate && v.mNote == note)
        {
            if (mSustainDown)
            {
                // The gate stays set until the pedal is lifted; SetParameter then performs the
                // release postponed here.
                v.mHeldBySustain = true;
                continue;
            }
            v.mGate = false;
            v.mAmpEnv.Release();
            v.mFilterEnv.Release();
        }
}

// Lets the voices fade through their release, including those held by the pedal. The pedal state
// itself is unchanged, so later note-offs are still held back.
void DemoSynth::AllNotesOff()
{
    for (Voice& v : mVoices)
    {
        v.mGate = false;
        v.mHeldBySustain = false;
        v.mAmpEnv.Release();
        v.mFilterEnv.Release();
    }
}

void DemoSynth::AllSoundsOff()
{
    // Resetting the whole voice cuts the sound with no release tail.
    for (Voice& v : mVoices)
        v = Voice{};
}

void DemoSynth::HandleMidi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    data1 &= 0x7f;
    data2 &= 0x7f;
    // The low four bits, the channel, are dropped, so the synth responds on all channels.
    switch (status & 0xf0)
    {
    case 0x90:
        NoteOn(data1, data2);
        break;
    case 0x80:
        NoteOff(data1);
        break;
    case 0xb0:
        // Controllers that go through SetParameter also show up in GetParameter; 120 and 123 act
        // directly and leave the parameters untouched.
        if (data1 == 1)
            SetParameter(kModWheel, static_cast<float>(data2) / 127.0f);
        else if (data1 == 2)
            SetParameter(kBreathController, static_cast<float>(data2) / 127.0f);
        else if (data1 == 11)
            SetParameter(kExpression, static_cast<float>(data2) / 127.0f);
        else if (data1 == 64)
            SetParameter(kSustainPedal, data2 >= 64 ? 1.0f : 0.0f);
        else if (data1 == 120)
            AllSoundsOff();
        else if (data1 == 123)
            AllNotesOff();
        break;
    case 0xd0:
        SetParameter(kAfterTouch, static_cast<float>(data1) / 127.0f);
        break;
    case 0xe0:
        // The second data byte carries the upper seven bits: 127 and 127 make 16383, which maps to
        // 1.
        SetParameter(kPitchBend, static_cast<float>((data2 << 7) | data1) / 16383.0f);
        break;
    default:
        break;
    }
}

// Counts released voices too while they ring out, so NoteOn sees silence only after the last tail
// has ended.
int DemoSynth::ActiveVoiceCount() const
{
    int count = 0;
    for (const Voice& v : mVoices)
        count += v.mActive ? 1 : 0;
    return count;
}

// Renders the given number of frames, overwriting the outputs. Either pointer may be null; the
// synth state and the peak still advance. Derived values are refreshed only on entry, so a
// parameter change takes effect between calls, not within one.
void DemoSynth::Render(float* left, float* right, std::uint32_t frames)
{
    if (mDirty)
        UpdateDerived();
    const float sr = mSampleRate;
    const float invSr = 1.0f / sr;
    // Keeps the tangent below its pole at half the sample rate. At the lowest accepted rate, 1000
    // Hz, this is 450 Hz, still above the 20 Hz lower bound of the cutoff clamp.
    const float nyquistGuard = 0.45f * sr;
    // Runs from 2 at no resonance to 0.1 at full, so some damping remains.
    const float k = 2.0f - 1.9f * mResonance; // filter damping
    const float unisonNorm = 1.0f / std::sqrt(static_cast<float>(mUnison));
    const float vibStep = kTwoPi * mVibratoRateHz * invSr;
    const float growlStep = kTwoPi * mGrowlRateHz * invSr;
    float peak = 0.0f;

    for (std::uint32_t n = 0; n < frames; ++n)
    {
        mVibratoPhase += vibStep;
        if (mVibratoPhase > kTwoPi)
            mVibratoPhase -= kTwoPi;
        mGrowlPhase += growlStep;
        if (mGrowlPhase > kTwoPi)
            mGrowlPhase -= kTwoPi;
        // The counter persists across calls, so control ticks do not depend on how the host
        // divides its blocks.
        const bool control = (mControlCounter++ % kControlInterval) == 0;
        if (control)
            mModulation = Modulation(mParams, NextModSources(kControlInterval));
        const float modPitch = mModulation[kModToPitch] * kModPitchSemitones;
        const float modOctaves = mModulation[kModToCutoff] * kModCutoffOctaves;
        const float vibrato = std::sin(mVibratoPhase);
        const float growl = 1.0f - mGrowl * (0.5f + 0.5f * std::sin(mGrowlPhase));

        float mix = 0.0f;
        for (Voice& v : mVoices)
        {
            if (!v.mActive)
                continue;
            const float target = static_cast<float>(v.mNote);
            v.mPitch = target + (v.mPitch - target) * mGlideCoef;
            v.mAge += invSr;
            const float amp = v.mAmpEnv.Next(mAmpAttackStep, mAmpDecayCoef, mAmpSustain, mAmpReleaseCoef);
            const float fenv = v.mFilterEnv.Next(mFltAttackStep, mFltDecayCoef, mFltSustain, mFltReleaseCoef);
            // Pitch and filter move slowly: their costly functions run at control rate.
            if (control || v.mA1 == 0.0f)
            {
                const float onset = mVibratoDelay > 0.0f ? std::min(1.0f, v.mAge / mVibratoDelay) : 1.0f;
                const float pitch = v.mPitch + mBendSemitones + vibrato * onset * mVibratoCents * 0.01f + modPitch;
                const float baseHz = 440.0f * std::exp2((pitch - 69.0f) / 12.0f);
                for (int u = 0; u < mUnison; ++u)
                {
                    // Spreads the oscillators evenly around the centre: three of them get -0.5, 0
                    // and 0.5, which is -25, 0 and +25 cents at the full 50 cent detune.
                    const float spreadPos =
                        mUnison > 1 ? static_cast<float>(u) / static_cast<float>(mUnison - 1) - 0.5f : 0.0f;
                    // The cap also means that one subtraction is enough to wrap the phase below.
                    v.mDt[u] = std::min(baseHz * std::exp2(spreadPos * mDetuneCents / 1200.0f) * invSr, 0.5f);
                }
                const float velFilter = 1.0f - mFilterVelocity + mFilterVelocity * v.mVelocity;
                // Everything adds up in octaves. Full key tracking opens the filter by one octave
                // at note 72 and leaves it alone at note 60; brightness moves it by up to one
                // octave either way.
                const float octaves = mFilterEnvAmount * fenv * velFilter + mKeyTracking * (target - 60.0f) / 12.0f +
                                      (mBrightness - 0.5f) * 2.0f + modOctaves;
                const float fc = std::clamp(mCutoffHz * std::exp2(octaves), 20.0f, nyquistGuard);
                const float g = std::tan(kPi * fc * invSr);
                v.mA1 = 1.0f / (1.0f + g * (g + k));
                v.mA2 = g * v.mA1;
                v.mA3 = g * v.mA2;
            }

            float osc = 0.0f;
            for (int u = 0; u < mUnison; ++u)
            {
                const float dt = v.mDt[u];
                float& phase = v.mPhase[u];
                osc += 2.0f * phase - 1.0f - PolyBlep(phase, dt);
                phase += dt;
                if (phase >= 1.0f)
                    phase -= 1.0f;
            }
            osc *= unisonNorm;

            // Breath: high-passed noise that follows the envelope, strongest at the attack.
            const float white = Noise();
            // A one-pole low-pass; subtracting it from the white noise leaves the high-passed
            // part.
            v.mNoiseLow += 0.15f * (white - v.mNoiseLow);
            osc += mBreath * (white - v.mNoiseLow) * (0.5f + fenv);

            // State-variable filter with trapezoidal integration: v1 is the band-pass and v2 the
            // low-pass output. mBand and mLow are integrator states, not outputs, and both results
            // must be computed before either state is overwritten.
            const float v3 = osc - v.mLow;
            const float v1 = v.mA1 * v.mBand + v.mA2 * v3;
            const float v2 = v.mLow + v.mA2 * v.mBand + v.mA3 * v3;
            v.mBand = 2.0f * v1 - v.mBand;
            v.mLow = 2.0f * v2 - v.mLow;

            const float velAmp = 1.0f - mAmpVelocity + mAmpVelocity * v.mVelocity;
            mix += v2 * amp * velAmp * growl;

            // Checked after mixing, so the last sample is still used. The reset frees the slot and
            // clears the filter state for the next note.
            if (v.mAmpEnv.mStage == Adsr::kIdle)
                v = Voice{};
        }

        // The floor at 0 makes strong negative level modulation mute the sound instead of
        // inverting it.
        const float out = mix * 0.25f * mGain * std::max(0.0f, 1.0f + mModulation[kModToLevel]);
        const float l = SoftClip(out * mPanLeft * 1.414f);
        const float r = SoftClip(out * mPanRight * 1.414f);
        peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
        if (left != nullptr)
            left[n] = l;
        if (right != nullptr)
            right[n] = r;
    }
    // The peak covers this call alone and is measured after clipping, so it never exceeds 1; a
    // call with 0 frames sets it to 0.
    mLastPeak = peak;
}
} // namespace Veloran::DemoEngine
