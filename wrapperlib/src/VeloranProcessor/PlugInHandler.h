#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorInterface.h"
#include "wrapperlib/src/VeloranProcessor/Rebufferizer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veloran::WrapperLib
{
// One engine processor instance and everything the plug-in needs to talk to
// it: the engine's parameter tables, its information record, its block
// adapter and its feedback stream buffers. It is also the callback object the
// engine logs and dumps through.
//
// Engine indices: a processor's parameter id plus the offset at which that
// processor's parameters begin (0 for the main processor).
//
// Every call into the engine runs with denormals flushed and inside a guard:
// an exception thrown by the engine is logged, the call answers false and the
// handler calls neither of its engines again until it is initialised anew.
//
// Used by one thread at a time (the plug-ins manager's slot locks keep the
// threads apart); CreateParameterPacket and the scaling operations only read
// tables that change during initialisation and termination.
class PlugInHandler : public Processor::IProcessorHandler
{
public:
    using ParamInfoMap = std::unordered_map<std::uint32_t, Processor::ParameterInfo>;
    using ParamIdMap = std::unordered_map<std::string, std::uint32_t>;

    // The processor is created from the factory when there is one.
    PlugInHandler(const std::string& name, Processor::IProcessorFactory* mainFactory);
    // Terminates first when still initialised, then destroys the processor.
    ~PlugInHandler() override;
    PlugInHandler(const PlugInHandler&) = delete;
    PlugInHandler& operator=(const PlugInHandler&) = delete;

    // Engine callbacks, on whatever thread the engine calls them from.
    void Log(const char* text, Processor::int32 level) override;
    // Writes the bytes to "<local time text>.dumplog" in the current folder.
    void DumpData(const void* data, Processor::uint64 size) override;

    virtual void ResetRebufferizer();
    // firstLayout: read only the 12-byte basic information of the engine.
    virtual bool Initialize(std::int32_t reserved, bool firstLayout);
    virtual bool Process(Processor::EngineProcessData* data);
    // False for a handler without a pre-processor.
    virtual bool ProcessPreProcessor(Processor::EngineProcessData* data);
    virtual bool SetUpProcessing(const Processor::EngineProcessSetup* setup);
    // A fixed host block of kMaxBlockSamples or more is refused (stored as not fixed).
    virtual bool SetHostBlockSize(std::uint32_t size, bool fixed);
    virtual bool Terminate();
    virtual bool SetParameter(std::uint32_t engineIndex, float value);
    virtual bool GetParameter(std::uint32_t engineIndex, float& outValue);
    // inOutSize: the bytes offered on entry, the bytes taken on return.
    virtual bool SetParameterData(std::uint32_t engineIndex, const void* data, std::uint32_t& inOutSize);
    // inOutSize: the buffer capacity on entry, the bytes written on return.
    virtual bool GetParameterData(std::uint32_t engineIndex, void* buffer, std::uint32_t& inOutSize);
    virtual const Processor::Info_V5& GetInfo() const;
    // Samples of delay: the engine's own answer from interface version 4 on
    // (IProcessor_V4), else the block size of its information.
    std::uint32_t GetLatency();

    // Initialises one processor of this handler and reads its parameter table
    // into the handler's tables (emptied first with clearTables). offset
    // receives the engine index of the processor's first parameter. Throws
    // CException when two parameters share a name.
    bool Init(Processor::IProcessor* processor, Rebufferizer& rebufferizer, std::uint32_t& offset, bool firstLayout,
              bool clearTables);

    // The packet of a host value for the engine parameter bound to the
    // descriptor. False, and nothing to send, when the handler is not
    // initialised, the parameter is unknown or the value cannot be mapped.
    bool CreateParameterPacket(const ParameterDescriptor& desc, float hostValue,
                               Processor::ParameterPacket& outPacket) const;
    // Host value (0..1) to engine value; discrete parameters go through their
    // items' processor values. valueCount is the engine's value count (0:
    // the number of items). False when the item has no usable value.
    static bool ScaleParamValueToIProcessor(const ParameterDescriptor& desc, float hostValue, std::int32_t valueCount,
                                            float& outValue);
    // Engine value back to host value; 0 when no item carries the value.
    static float ScaleIProcessorValueToParam(const ParameterDescriptor& desc, float engineValue,
                                             std::int32_t valueCount);

    // The engine's value count of that parameter, 0 when unknown.
    std::int32_t GetValueCount(std::uint32_t engineIndex) const;

    bool IsInitialized() const { return mInitialized.load(std::memory_order_acquire); }
    // True after an engine call threw, until the next initialisation.
    bool IsEngineFaulted() const { return mEngineFaulted.load(std::memory_order_acquire); }
    const std::string& GetName() const { return mName; }
    Processor::IProcessor* GetProcessor() const { return mProcessor.get(); }
    std::uint32_t GetInterfaceVersion() const { return mInfo.mInterfaceVersion; }

    bool FindParamIndex(const std::string& processorParamName, std::uint32_t& outEngineIndex) const;
    // Null when the index is unknown.
    const Processor::ParameterInfo* FindParamInfo(std::uint32_t engineIndex) const;

    std::uint32_t GetFeedbackStreamCount() const { return static_cast<std::uint32_t>(mFeedbackBuffers.size()); }
    // One block of kFeedbackStreamSamples samples per stream; null without streams.
    float* const* GetFeedbackBufferPointers() const;

    // Limits above which an engine's information record is refused as corrupt.
    static constexpr std::uint32_t kMaxEngineChannels = 256;
    static constexpr std::uint32_t kMaxEngineStreams = 256;

private:
    VELORAN_TESTS_LOOK_INSIDE;

protected:
    // Runs an engine call with denormals flushed; an exception is logged with
    // the engine's name and the operation, marks the handler faulted and
    // gives fallback.
    template <class TCall, class TResult>
    TResult GuardEngineCall(const char* operation, TResult fallback, TCall&& call);
    void ReportEngineException(const char* operation, const char* what);

    // Forwarded parameter operations on one processor (index without offset).
    bool ForwardSetParameter(Processor::IProcessor* processor, std::uint32_t index, float value);
    bool ForwardGetParameter(Processor::IProcessor* processor, std::uint32_t index, float& outValue);
    bool ForwardSetParameterData(Processor::IProcessor* processor, std::uint32_t index, const void* data,
                                 std::uint32_t& inOutSize);
    bool ForwardGetParameterData(Processor::IProcessor* processor, std::uint32_t index, void* buffer,
                                 std::uint32_t& inOutSize);
    // Both the engine's answer and the handler's own checks.
    bool CanCallEngine() const;
    // Stores the host block size in one adapter; false when refused.
    static bool ApplyHostBlockSize(Rebufferizer& rebufferizer, std::uint32_t size, bool fixed);

    std::unique_ptr<Processor::IProcessor> mProcessor;
    std::string mName;
    ParamInfoMap mParamInfos;
    ParamIdMap mParamIds;
    std::atomic<bool> mInitialized{false};
    std::atomic<bool> mEngineFaulted{false};
    Processor::Info_V5 mInfo;
    Rebufferizer mRebufferizer;
    std::vector<std::vector<float>> mFeedbackBuffers;
    std::vector<float*> mFeedbackBufferPointers;
};

// A handler with a second processor, the pre-processor, created from the
// library's pre-processor factory. Its parameters follow the main
// processor's in one engine index space, from mPreParamOffset on.
class MultiPlugInHandler : public PlugInHandler
{
public:
    MultiPlugInHandler(const std::string& name, Processor::IProcessorFactory* mainFactory,
                       Processor::IProcessorFactory* preFactory);
    // The pre-processor is destroyed first (not terminated), then the main one.
    ~MultiPlugInHandler() override;

    void ResetRebufferizer() override;
    bool Initialize(std::int32_t reserved, bool firstLayout) override;
    bool ProcessPreProcessor(Processor::EngineProcessData* data) override;
    bool SetUpProcessing(const Processor::EngineProcessSetup* setup) override;
    bool SetHostBlockSize(std::uint32_t size, bool fixed) override;
    bool Terminate() override;
    bool SetParameter(std::uint32_t engineIndex, float value) override;
    bool GetParameter(std::uint32_t engineIndex, float& outValue) override;
    bool SetParameterData(std::uint32_t engineIndex, const void* data, std::uint32_t& inOutSize) override;
    bool GetParameterData(std::uint32_t engineIndex, void* buffer, std::uint32_t& inOutSize) override;

    bool IsPreProcessorInitialized() const { return mPreInitialized.load(std::memory_order_acquire); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The pre-processor exists, was initialised and may be called.
    bool CanCallPreProcessor() const;

    std::unique_ptr<Processor::IProcessor> mPreProcessor;
    Rebufferizer mPreRebufferizer;
    std::uint32_t mPreParamOffset = 0;
    std::atomic<bool> mPreInitialized{false};
};
} // namespace Veloran::WrapperLib
