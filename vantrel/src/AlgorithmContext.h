#pragma once

// The layout of one instance's context, as the host fills it for the
// algorithm's process procedure, and the channels it carries. Apart from the
// effect's description so that the hosting code can use it alone.

#include "vantrel/src/aax/AAX_Interfaces.h"

#include <cstdint>

class Vantrel_Parameters;

struct Vantrel_PrivateData
{
    Vantrel_Parameters* mParameters;
};

// One instance's context as the host fills it for the process procedure.
struct AlgorithmContext
{
    const std::int32_t* mBypassPort; // the "MasterBypassID" packet: non-zero when bypassed
    const float* mSampleRate;
    AAX_IMIDINode* mMidiInput;
    AAX_IMIDINode* mMidiOutput;
    AAX_IMIDINode* mMidiTransport;
    float* const* mInputs;
    float* const* mOutputs; // the main output, then the aux output stems
    void* mReserved7;
    const std::int32_t* mBufferLength;
    void* mReserved9;
    Vantrel_PrivateData* mPrivate;
};

static_assert(sizeof(AlgorithmContext) == 11 * sizeof(void*));
static_assert(AAX_FIELD_INDEX(AlgorithmContext, mPrivate) == 10);

constexpr int kVantrelNumInputChannels = 2;
constexpr int kVantrelNumMainOutputChannels = 2;
constexpr int kVantrelNumAuxOutputStems = 16;
constexpr int kVantrelNumOutputChannels = kVantrelNumMainOutputChannels + 2 * kVantrelNumAuxOutputStems;
