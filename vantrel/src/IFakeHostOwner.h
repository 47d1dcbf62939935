#pragma once

// What a fake host's plug-in reaches of the wrapper instance that owns it:
// the AAX controller, the plug-in's edit gestures and reported values, and
// the audio thread's log. Kept apart from the parameters object so the
// hosting code does not depend on it.

#include "vantrel/src/aax/AAX.h"

#include <cstdint>

class AAX_IController;
class AudioThreadLog;

class IFakeHostOwner
{
public:
    virtual ~IFakeHostOwner() = default;

    // Null until the AAX host has initialised the instance.
    virtual AAX_IController* GetHostController() const = 0;
    // The plug-in's edit gesture of a parameter begins and ends; meanwhile the
    // host's own updates of the instance are not sent back to the plug-in.
    virtual void BeginPluginEdit(AAX_CParamID id) = 0;
    virtual void EndPluginEdit(AAX_CParamID id) = 0;
    virtual AAX_Result SetParameterFromPlugin(std::int32_t index, double value) = 0;
    virtual void SetParametersFromPlugin() = 0;
    virtual std::int32_t UpdateParameterStatus() = 0;
    virtual AudioThreadLog& GetAudioLog() const = 0;
    // The host's channels of this instance: the main input, and the main
    // output with the aux output stems.
    virtual int GetInputChannelCount() const = 0;
    virtual int GetOutputChannelCount() const = 0;
};
