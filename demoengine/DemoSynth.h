#pragma once
// The sound of the demo instrument: a small polyphonic brass-like synthesiser.
// Everything it needs is sized at construction; rendering allocates nothing.

#include "demoengine/DemoParameters.h"

#include <array>
#include <cstdint>

namespace Veloran::DemoEngine
{
constexpr int kMaxVoices = 16;
constexpr int kMaxUnison = 8;
constexpr std::uint32_t kControlInterval = 16;

struct Adsr
{
    enum Stage : std::uint8_t
    {
        kIdle,
        kAttack,
        kDecay,
        kSustain,
        kRelease,
    };
    Stage mStage = kIdle;
    float mValue = 0.0f;

    void Start() { mStage = kAttack; }
    void Release()
    {
        if (mStage != kIdle)
            mStage = kRelease;
    }
    // Rates are per-sample increments / coefficients computed by the synth.
    float Next(float attackStep, float decayCoef, float sustain, float releaseCoef);
};

struct Voice
{
    bool mActive = false;
    bool mGate = false;
    bool mHeldBySustain = false;
    int mNote = 0;
    float mVelocity = 0.0f;
    float mPitch = 0.0f;      // current note pitch in semitones, glides to mNote
    float mAge = 0.0f;        // seconds since note-on, for the vibrato onset
    std::uint32_t mOrder = 0; // start order, for voice stealing
    std::array<float, kMaxUnison> mPhase{};
    Adsr mAmpEnv;
    Adsr mFilterEnv;
    float mLow = 0.0f; // filter state
    float mBand = 0.0f;
    float mNoiseLow = 0.0f;
    // Control-rate values, refreshed every kControlInterval samples.
    std::array<float, kMaxUnison> mDt{};
    float mA1 = 0.0f, mA2 = 0.0f, mA3 = 0.0f;
};

using ModSourceValues = std::array<float, kModSources>;
using ModDestinationValues = std::array<float, kModDestinations>;

class DemoSynth
{
public:
    DemoSynth();

    // What the modulation matrix adds to each destination for these source
    // values (LFOs -1 .. 1, the wheel 0 .. 1): per destination, the sum of
    // source x amount over the sources, a pair's amount being its
    // ModPairAmount (-1 .. 1, neutral at 0.5 normalised). The editor's row
    // matrix and its ModEngineAmount grid play no part in the sound.
    static ModDestinationValues Modulation(const std::array<float, kParamCount>& params,
                                           const ModSourceValues& sources);
    // Units of a full modulation of 1.
    static constexpr float kModPitchSemitones = 12.0f;
    static constexpr float kModCutoffOctaves = 4.0f;

    void SetSampleRate(float sampleRate);
    float GetSampleRate() const { return mSampleRate; }

    // Normalised parameter values, indexed by engine index.
    void SetParameter(std::uint32_t index, float value);
    float GetParameter(std::uint32_t index) const;

    void NoteOn(int note, int velocity);
    void NoteOff(int note);
    void AllNotesOff();
    void AllSoundsOff();
    // A three-byte channel message.
    void HandleMidi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    // Adds nothing to inputs: writes frames of stereo output (right may be null).
    void Render(float* left, float* right, std::uint32_t frames);

    int ActiveVoiceCount() const;
    // Peak of the last rendered block, linear.
    float GetLastPeak() const { return mLastPeak; }

private:
    float Discrete(std::uint32_t index) const;
    void UpdateDerived();
    Voice* FindVoiceFor(int note);
    float Noise();
    ModSourceValues NextModSources(std::uint32_t samples);

    float mSampleRate = 44100.0f;
    std::array<float, kParamCount> mParams{};
    std::array<Voice, kMaxVoices> mVoices{};
    std::uint32_t mStartCounter = 0;
    static constexpr std::uint32_t kNoiseSeed = 0x12345678u;
    std::uint32_t mNoiseState = kNoiseSeed;
    bool mSustainDown = false;
    bool mDirty = true;
    float mLastPeak = 0.0f;
    float mVibratoPhase = 0.0f;
    float mGrowlPhase = 0.0f;
    std::uint32_t mControlCounter = 0;
    std::array<float, 2> mLfoPhase{};
    std::array<float, 2> mLfoHeld{}; // the random shape's current step
    static constexpr std::uint32_t kLfoNoiseSeed = 0x9E3779B9u;
    std::uint32_t mLfoNoiseState = kLfoNoiseSeed;
    ModDestinationValues mModulation{};

    // Derived once per block after parameter changes.
    float mGain = 1.0f;
    float mPanLeft = 0.707f, mPanRight = 0.707f;
    float mAmpAttackStep = 0.0f, mAmpDecayCoef = 0.0f, mAmpSustain = 0.0f, mAmpReleaseCoef = 0.0f;
    float mFltAttackStep = 0.0f, mFltDecayCoef = 0.0f, mFltSustain = 0.0f, mFltReleaseCoef = 0.0f;
    float mCutoffHz = 1000.0f;
    float mResonance = 0.1f;
    float mFilterEnvAmount = 0.0f; // octaves
    float mKeyTracking = 0.5f;
    float mBrightness = 0.6f;
    float mBreath = 0.2f;
    float mVibratoRateHz = 5.5f;
    float mVibratoCents = 15.0f;
    float mVibratoDelay = 0.5f;
    float mGrowl = 0.0f;
    float mGrowlRateHz = 30.0f;
    float mMute = 0.0f;
    int mUnison = 1;
    float mDetuneCents = 10.0f;
    float mBendSemitones = 0.0f;
    float mGlideCoef = 1.0f;
    int mPolyphony = kMaxVoices;
    float mAmpVelocity = 0.7f;
    float mFilterVelocity = 0.7f;
    std::array<float, 2> mLfoRateHz{};
    std::array<float, 2> mLfoDepth{};
    std::array<int, 2> mLfoShape{};
};
} // namespace Veloran::DemoEngine
