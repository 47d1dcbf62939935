#pragma once

// The in-process host of the wrapped plug-in: loads its library, holds one
// instance and translates between the AAX side and the plug-in's interface.
// Plug-in parameters are addressed by an integer that is both their index and
// their id. Process, GetInputLayout, GetBypassParameterIndex and
// GetOutputChannelCount run on the audio thread; the editor operations on the
// GUI thread; the rest on the host's main thread.

#include "vantrel/src/AlgorithmContext.h"

#include <cstdint>
#include <string>

class IFakeHostOwner;

class IFakeHost
{
public:
    explicit IFakeHost(IFakeHostOwner* owner) : mOwner(owner) {}
    virtual ~IFakeHost() = default;
    IFakeHost(const IFakeHost&) = delete;
    IFakeHost& operator=(const IFakeHost&) = delete;

    virtual void Init() = 0;
    virtual void Setup() = 0;
    virtual void Quit() = 0;
    virtual std::string GetVendorString() = 0;
    virtual std::string GetVendorVersion() = 0;
    virtual std::int32_t GetUniqueID() = 0;
    virtual std::int32_t GetParameterCount() = 0;
    // False when the parameter is not to be published.
    virtual bool GetParameterInfo(std::int32_t index, std::string& name, double& value, bool& automatable) = 0;
    virtual void Process(AlgorithmContext* context) = 0;
    virtual void AddInputChangeForProcessing(std::int32_t id, double value) = 0;
    virtual void SetParameter(std::int32_t id, double value) = 0;
    virtual void CloseEditor() = 0;
    virtual void CreateGUI(AAX_IViewContainer* container) = 0;
    virtual void GetViewSize(float* width, float* height) = 0;
    virtual std::int32_t OnTimer() { return 0; }
    // The state chunk's size into *size; with data, also the chunk, when it
    // fits in the *size bytes that data has room for (false when it does not).
    virtual bool GetState(std::uint32_t* size, void* data) = 0;
    // False when the chunk is damaged; the plug-in then keeps its state.
    virtual bool SetState(std::uint32_t size, const void* data) = 0;
    virtual std::int32_t GetInputLayout() { return 1; }
    // The instance has a mono main input and a mono or stereo main output:
    // a plug-in that can take that arrangement is given it.
    virtual void ArrangeMonoInput(bool /*monoOutput*/) {}
    virtual std::int32_t GetBypassParameterIndex() { return -1; }
    virtual std::string GetBypassParameterID() { return mBypassID; }
    // How many of the first AAX output channels the plug-in writes; the
    // process procedure clears the others.
    virtual std::int32_t GetOutputChannelCount() { return kVantrelNumMainOutputChannels; }

protected:
    IFakeHostOwner* mOwner;
    std::string mBypassID;
};
