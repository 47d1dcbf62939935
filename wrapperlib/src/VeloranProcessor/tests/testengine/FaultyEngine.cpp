// A deliberately faulty engine library for the robustness tests of the
// plug-in handler. Each processor takes its fault when it is created, from
// the environment (VELORAN_FAULTY_ENGINE_FAULT for main processors,
// VELORAN_FAULTY_ENGINE_PRE_FAULT for pre-processors) or else from the build
// (FAULTY_ENGINE_FAULT="..."); its interface version comes from
// VELORAN_FAULTY_ENGINE_VERSION (1 to 6, default 4). FAULTY_ENGINE_PRE also
// exports GetPreProcessorFactory.
//
// Faults:
//   none                  a well-behaved engine with four parameters (a pre-processor's
//                         names start with "Pre")
//   init_fails            Init answers false
//   init_throws           Init throws
//   info_fails            reports four parameters, GetParameterInfo fails from position 2 on
//   info_throws           GetParameterInfo throws at position 1
//   duplicate_names       positions 1 and 3 share a name
//   duplicate_ids         positions 1 and 3 share an id
//   no_params             reports no parameters
//   null_info             GetInfo answers null
//   huge_counts           reports a million output channels
//   process_throws        every processing operation throws
//   setparameter_throws   SetParameter throws
//   blocksize_zero        GetBlockSize answers 0
//   blocksize_huge        GetBlockSize answers 8192
//   terminate_fails       Terminate answers false
//   terminate_throws      Terminate throws
//   log_and_dump          Init logs at engine levels 0, 1 and 2 and dumps 5 bytes
#include "wrapperlib/src/VeloranProcessor/ProcessorInterface.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#ifndef FAULTY_ENGINE_FAULT
#define FAULTY_ENGINE_FAULT "none"
#endif

namespace
{
using namespace Veloran::Processor;

// These counters belong to the loaded library and are shared by its processors, whichever factory
// made them. Only this one goes down again; the others add up for as long as the library stays
// loaded.
std::atomic<int> gLiveProcessors{0};
// Calls that reached a processor after it had thrown once.
std::atomic<int> gCallsAfterThrow{0};
std::atomic<int> gTerminateCalls{0};
std::atomic<int> gSetParameterCalls{0};

constexpr uint32 kParameterCount = 4;
const char* const kParameterNames[kParameterCount] = {"Gain", "Mode", "Table", "Level"};
constexpr uint32 kBlockSize = 32;

std::string ReadFault(const char* variable)
{
    const char* text = std::getenv(variable);
    // A variable that is set but empty counts as unset and falls back to the fault chosen by the
    // build.
    return text != nullptr && *text != '\0' ? text : FAULTY_ENGINE_FAULT;
}

uint32 ReadVersion()
{
    const char* text = std::getenv("VELORAN_FAULTY_ENGINE_VERSION");
    if (text == nullptr)
        return 4;
    const long value = std::strtol(text, nullptr, 10);
    // Text without a leading number parses as 0, so "abc" gives 4 just as "7" or "0" does.
    return value >= 1 && value <= 6 ? static_cast<uint32>(value) : 4;
}

template <class TInterface>
class FaultyProcessor : public ProcessorBase<TInterface>
{
public:
    FaultyProcessor(const std::string& fault, uint32 version, const char* namePrefix)
        : mFault(fault), mNamePrefix(namePrefix)
    {
        ++gLiveProcessors;
        // The faults no_params and huge_counts change only what is reported. GetParameter still
        // answers for indices 0 to 3, and Render writes as many channels as the caller's data
        // holds.
        mRecord.mParameterNumber = fault == "no_params" ? 0 : kParameterCount;
        mRecord.mOutputChannelCount = fault == "huge_counts" ? 1000000 : 2;
        mRecord.mInputChannelCount = 0;
        mRecord.mFeedbackStreamCount = 1;
        mRecord.mBlockSize = kBlockSize;
        mRecord.mInterfaceVersion = version;
        // The first two assignments copy the record, while version 5 gets a pointer to it. So
        // mRecord must stay at its address, and later changes to it do not reach the copies.
        this->mInfo_V3 = mRecord;
        this->mInfo_V4 = mRecord;
        this->mInfo_V5 = &mRecord;
    }
    ~FaultyProcessor() override { --gLiveProcessors; }

    const Info* GetInfo() override
    {
        Enter();
        // The fields come from mRecord itself, so a change made through the pointer from GetInfoV5
        // shows up here as well.
        return mFault == "null_info" ? nullptr : mRecord.Fields();
    }
    bool Process(EngineProcessData* data) override { return Render(data); }
    bool SetUpProcessing(const EngineProcessSetup* setup) override
    {
        Enter();
        return setup != nullptr;
    }
    bool Init(IProcessorHandler* handler) override
    {
        Enter();
        // Stored before the fault is acted on, so the handler is in place even when Init throws or
        // answers false.
        this->mHandler = handler;
        if (mFault == "init_throws")
            Throw("Init");
        if (mFault == "log_and_dump" && handler != nullptr)
        {
            handler->Log("faulty engine notice", 0);
            handler->Log("faulty engine warning", 1);
            handler->Log("faulty engine error", 2);
            handler->DumpData("dump!", 5);
        }
        // Answering false does not set mThrew, so calls after a failed Init are not added to
        // gCallsAfterThrow.
        return mFault != "init_fails";
    }
    bool Terminate() override
    {
        Enter();
        ++gTerminateCalls;
        if (mFault == "terminate_throws")
            Throw("Terminate");
        return mFault != "terminate_fails";
    }
    bool GetParameter(uint32 index, float* value) override
    {
        Enter();
        if (index >= kParameterCount || value == nullptr)
            return false;
        *value = mValues[index];
        return true;
    }
    bool SetParameter(uint32 index, float value) override
    {
        Enter();
        // Counts attempts: calls that throw or name an unknown index are included.
        ++gSetParameterCalls;
        if (mFault == "setparameter_throws")
            Throw("SetParameter");
        if (index >= kParameterCount)
            return false;
        mValues[index] = value;
        return true;
    }
    bool GetParameterData(uint32, void*, uint32* size) override
    {
        Enter();
        if (size != nullptr)
            *size = 0;
        return false;
    }
    bool SetParameterData(uint32, const void*, uint32* size) override
    {
        Enter();
        if (size != nullptr)
            *size = 0;
        return false;
    }
    bool GetParameterInfo(uint32 position, int32* id, ParameterInfo* info) override
    {
        Enter();
        // Bad arguments are refused before the faults are looked at, so info_throws needs valid
        // pointers to throw.
        if (id == nullptr || info == nullptr || position >= kParameterCount)
            return false;
        if (mFault == "info_fails" && position >= 2)
            return false;
        if (mFault == "info_throws" && position == 1)
            Throw("GetParameterInfo");
        // With duplicate_names, position 3 takes the name of position 1, so both are called "Mode"
        // and "Level" is missing; the ids still differ.
        const uint32 namePosition = mFault == "duplicate_names" && position == 3 ? 1 : position;
        std::snprintf(info->mName, sizeof info->mName, "%s%s", mNamePrefix, kParameterNames[namePosition]);
        info->mValueCount = position == 1 ? 3 : 0;
        *id = static_cast<int32>(mFault == "duplicate_ids" && position == 3 ? 1 : position);
        return true;
    }
    int32 GetBlockSize(float) override
    {
        Enter();
        if (mFault == "blocksize_zero")
            return 0;
        if (mFault == "blocksize_huge")
            return 8192;
        return kBlockSize;
    }
    bool ProcessBlock(EngineProcessData* data) override { return Render(data); }
    bool ProcessBlock_V4(EngineProcessData* data) override { return Render(data); }
    bool ProcessBlock_V6(EngineProcessData* data) override { return Render(data); }
    Info_V5* GetInfoV5() override
    {
        Enter();
        // Null is the normal answer below version 6, so null_info makes a difference here only for
        // version 6.
        return mRecord.mInterfaceVersion >= 6 && mFault != "null_info" ? &mRecord : nullptr;
    }

protected:
    // Runs at the start of an operation, before its fault. The call that throws is thus not
    // counted, but later ones are, which lets a test see whether a processor that failed was left
    // alone. GetLatency does not pass through here.
    void Enter()
    {
        if (mThrew)
            ++gCallsAfterThrow;
    }
    [[noreturn]] void Throw(const char* operation)
    {
        mThrew = true;
        throw std::runtime_error(std::string("faulty engine failure in ") + operation);
    }
    // Shared by the four processing operations. The process_throws fault is checked first, so it
    // throws even when the data is null; otherwise missing outputs answer false, and each output
    // sample becomes 0.25 whatever the input.
    bool Render(EngineProcessData* data)
    {
        Enter();
        if (mFault == "process_throws")
            Throw("Process");
        if (data == nullptr || data->mOutputs == nullptr || data->mOutputCount == 0)
            return false;
        for (uint32 c = 0; c < data->mOutputCount; ++c)
            for (uint32 i = 0; i < data->mSampleCount; ++i)
                data->mOutputs[c][i] = 0.25f;
        return true;
    }

    std::string mFault;
    const char* mNamePrefix;
    // Stays set for the life of the processor; a later Init does not clear it.
    bool mThrew = false;
    Info_V5 mRecord;
    float mValues[kParameterCount] = {};
};

class FaultyProcessorV1 final : public FaultyProcessor<IProcessor>
{
public:
    FaultyProcessorV1(const std::string& fault, const char* namePrefix) : FaultyProcessor(fault, 1, namePrefix) {}
};

// Serves versions 2 to 6, which differ only in the reported number and in the answer of GetInfoV5.
// A processor of version 2 or 3 is therefore an IProcessor_V4 by type as well.
class FaultyProcessorV4 final : public FaultyProcessor<IProcessor_V4>
{
public:
    FaultyProcessorV4(const std::string& fault, uint32 version, const char* namePrefix)
        : FaultyProcessor(fault, version, namePrefix)
    {}
    int32 GetLatency() override { return 0; }
};

class FaultyFactory final : public IProcessorFactory
{
public:
    // Pre-processors name their parameters apart from the main processor's.
    FaultyFactory(const char* name, const char* faultVariable, const char* namePrefix)
        : mFaultVariable(faultVariable), mNamePrefix(namePrefix)
    {
        std::snprintf(mVersion, sizeof mVersion, "%s", "0.0.1");
        std::snprintf(mVendor, sizeof mVendor, "%s", "Veloran");
        std::snprintf(mName, sizeof mName, "%s", name);
    }
    IProcessor* CreateProcessor() override
    {
        // The environment is read at every creation, so a test can change fault and version
        // between two processors of the same factory.
        const std::string fault = ReadFault(mFaultVariable);
        const uint32 version = ReadVersion();
        if (version == 1)
            return new FaultyProcessorV1(fault, mNamePrefix);
        return new FaultyProcessorV4(fault, version, mNamePrefix);
    }

private:
    // Only the pointers are kept, so the texts must outlive the factory and, for the prefix, its
    // processors; the string literals passed below do.
    const char* mFaultVariable;
    const char* mNamePrefix;
};
} // namespace

VELORAN_PROCESSOR_EXPORT int FaultyEngine_LiveProcessors()
{
    return gLiveProcessors.load();
}
VELORAN_PROCESSOR_EXPORT int FaultyEngine_CallsAfterThrow()
{
    return gCallsAfterThrow.load();
}
VELORAN_PROCESSOR_EXPORT int FaultyEngine_TerminateCalls()
{
    return gTerminateCalls.load();
}
VELORAN_PROCESSOR_EXPORT int FaultyEngine_SetParameterCalls()
{
    return gSetParameterCalls.load();
}

VELORAN_PROCESSOR_EXPORT IProcessorFactory* GetProcessorFactory()
{
    // Each call makes a new factory, which the caller has to delete.
    return new FaultyFactory("FaultyEngine", "VELORAN_FAULTY_ENGINE_FAULT", "");
}

#ifdef FAULTY_ENGINE_PRE
VELORAN_PROCESSOR_EXPORT IProcessorFactory* GetPreProcessorFactory()
{
    // The same factory class with its own variable and prefix, so its parameters are named
    // PreGain, PreMode and so on.
    return new FaultyFactory("FaultyPreEngine", "VELORAN_FAULTY_ENGINE_PRE_FAULT", "Pre");
}
#endif
