#pragma once

// A fake host of the tests' own behind the wrapper's parameters object: its
// plug-in is a list of parameters and a state, and it records what the
// wrapper asks of it.

#include "vantrel/src/IFakeHost.h"
#include "vantrel/src/Vantrel_Parameters.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

struct FakeParam
{
    std::string name;
    double value;
    bool automatable = true;
    bool published = true;
};

class FakeHost final : public IFakeHost
{
public:
    explicit FakeHost(Vantrel_Parameters* owner) : IFakeHost(owner), mParameters(owner) {}

    std::string vendor = "Veloran";
    std::int32_t uniqueID = 0;
    std::vector<FakeParam> params = {{"Level", 0.8}, {"Cutoff", 0.7}, {"Hidden", 0.1, true, false}, {"Pan", 0.5}};
    std::int32_t bypassIndex = -1;
    std::int32_t layout = 1;
    std::int32_t outputChannels = 2;
    float processValue = 0.5f;
    enum class Throw
    {
        kNothing,
        kCException,
        kStd,
        kOther
    } throws = Throw::kNothing;
    std::vector<char> state = {'s', 't', 'a', 't', 'e'};
    // The plug-in throws out of the state and parameter calls.
    bool throwsOutOfCalls = false;
    std::function<void()> duringSetState;
    // The plug-in's own thread: started when the plug-in is made, running
    // until the test ends it.
    std::function<void(Vantrel_Parameters&)> duringInit;
    std::function<void(Vantrel_Parameters&)> duringSetup;
    // When the wrapper lets the plug-in go.
    std::function<void()> duringQuit;
    // While not negative, the value of parameter 1 as the plug-in's own
    // thread moves it.
    std::atomic<double> movingValue{-1.0};

    int inits = 0, setups = 0, quits = 0, processes = 0;
    std::vector<std::pair<std::int32_t, double>> setParameters;
    std::vector<std::pair<std::int32_t, double>> inputChanges;
    // Each arrangement asked for a mono input: true for a mono output.
    std::vector<bool> monoArrangements;

    void Init() override
    {
        ++inits;
        if (duringInit)
            duringInit(*mParameters);
    }
    void Setup() override
    {
        ++setups;
        if (duringSetup)
            duringSetup(*mParameters);
    }
    void Quit() override
    {
        ++quits;
        if (duringQuit)
            duringQuit();
    }
    std::string GetVendorString() override { return vendor; }
    std::string GetVendorVersion() override { return "V1.0"; }
    std::int32_t GetUniqueID() override { return uniqueID; }
    std::int32_t GetParameterCount() override { return static_cast<std::int32_t>(params.size()); }
    bool GetParameterInfo(std::int32_t index, std::string& name, double& value, bool& automatable) override
    {
        if (index < 0 || index >= GetParameterCount())
            return false;
        const FakeParam& p = params[static_cast<std::size_t>(index)];
        name = p.name;
        value = index == 1 && movingValue.load() >= 0.0 ? movingValue.load() : p.value;
        automatable = p.automatable;
        return p.published;
    }
    void Process(AlgorithmContext* context) override;
    void AddInputChangeForProcessing(std::int32_t id, double value) override { inputChanges.emplace_back(id, value); }
    void SetParameter(std::int32_t id, double value) override
    {
        if (throwsOutOfCalls)
            throw std::runtime_error("setParamNormalized failed");
        setParameters.emplace_back(id, value);
        if (id >= 0 && id < GetParameterCount())
            params[static_cast<std::size_t>(id)].value = value;
    }
    void CloseEditor() override {}
    void CreateGUI(AAX_IViewContainer*) override {}
    void GetViewSize(float*, float*) override {}
    bool GetState(std::uint32_t* size, void* data) override
    {
        if (throwsOutOfCalls)
            throw std::bad_alloc();
        const std::uint32_t total = static_cast<std::uint32_t>(state.size());
        if (data != nullptr)
        {
            if (*size < total)
                return false;
            std::memcpy(data, state.data(), state.size());
        }
        *size = total;
        return true;
    }
    bool SetState(std::uint32_t size, const void* data) override
    {
        if (throwsOutOfCalls)
            throw std::runtime_error("setState failed");
        if (duringSetState)
            duringSetState();
        if (size == 0)
            return false;
        state.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
        return true;
    }
    std::int32_t GetInputLayout() override { return layout; }
    void ArrangeMonoInput(bool monoOutput) override { monoArrangements.push_back(monoOutput); }
    std::int32_t GetBypassParameterIndex() override { return bypassIndex; }
    std::string GetBypassParameterID() override { return bypassIndex >= 0 ? std::to_string(bypassIndex) : ""; }
    std::int32_t GetOutputChannelCount() override { return outputChannels; }

private:
    // The tests' callbacks take the parameters object the host maker is given.
    Vantrel_Parameters* mParameters;
};
