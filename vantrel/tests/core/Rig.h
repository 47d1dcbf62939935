/*
 * Connects an AlgorithmContext to buffers and settings of its own and runs the process procedure
 * on it. The constructor builds the pointer tables, Run repaints the outputs before each call, and
 * All then checks a channel. The context holds addresses of the object's own members, so a Rig has
 * to stay where it was made.
 */
#pragma once

// A context of the algorithm with its buffers, for calling the process
// procedure directly.

#include "vantrel/src/Vantrel_Describe.h"
#include "vantrel/src/Vantrel_Parameters.h"

#include <algorithm>
#include <vector>

struct Rig
{
    static constexpr int kFrames = 512;

    explicit Rig(Vantrel_Parameters* parameters)
        : inputs(kVantrelNumInputChannels, std::vector<float>(kFrames, 0.0f)),
          outputs(kVantrelNumOutputChannels, std::vector<float>(kFrames, 7.0f))
    {
        // The pointers taken here hold only while no channel's vector is resized.
        for (auto& c : inputs)
            inputPointers.push_back(c.data());
        for (auto& c : outputs)
            outputPointers.push_back(c.data());
        context.mBypassPort = &bypass;
        context.mSampleRate = &sampleRate;
        context.mInputs = inputPointers.data();
        context.mOutputs = outputPointers.data();
        context.mBufferLength = &frames;
        if (parameters != nullptr)
        {
            parameters->ResetFieldData(AAX_FIELD_INDEX(AlgorithmContext, mPrivate), &privateData, sizeof privateData);
            context.mPrivate = &privateData;
        }
    }

    void Run()
    {
        // 7.0 marks samples that the procedure has not written, so an untouched buffer can be told
        // from silence.
        for (auto& c : outputs)
            std::fill(c.begin(), c.end(), 7.0f);
        AlgorithmContext* contexts[] = {&context};
        // The procedure takes the begin and the end of a list of contexts; contexts + 1 ends it
        // after one.
        Vantrel_AlgorithmProcessProc(reinterpret_cast<void* const*>(contexts), contexts + 1);
    }

    bool All(int channel, float value) const
    {
        const auto& c = outputs[static_cast<std::size_t>(channel)];
        // Only the first frames samples are compared: with frames at 64, samples 64 to 511 are not
        // looked at.
        return std::all_of(c.begin(), c.begin() + frames, [&](float s) { return s == value; });
    }

    std::int32_t bypass = 0;
    float sampleRate = 48000.0f;
    // The context points here, so a new value counts from the next Run. It must not exceed
    // kFrames, the length of the buffers.
    std::int32_t frames = kFrames;
    Vantrel_PrivateData privateData{};
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    AlgorithmContext context{};
};
