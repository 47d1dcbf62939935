#pragma once

// The wrapper's description to the host: one instrument effect with one
// native algorithm component, and the context layout of that algorithm.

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

AAX_Result GetEffectDescriptions(AAX_ICollection* collection);
void Vantrel_DescribeAlgorithmComponent(AAX_IComponentDescriptor& component);
// The host's process procedure: instancesBegin holds AlgorithmContext
// pointers up to instancesEnd. Its type is the host's, since the host calls
// it through that type.
void Vantrel_AlgorithmProcessProc(void* const instancesBegin[], const void* instancesEnd);
