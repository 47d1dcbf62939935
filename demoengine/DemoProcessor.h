#pragma once
// The demo engine behind the plug-in's engine boundary: one factory and a
// processor that renders DemoSynth. The interface version it reports is
// chosen when the processor is created, so one library serves as an engine
// of any version from 1 to 6.

#include "basictools/TestAccess.h"
#include "demoengine/DemoParameters.h"
#include "demoengine/DemoSynth.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorInterface.h"

#include <array>

namespace Veloran::DemoEngine
{
namespace P = Veloran::Processor;

constexpr P::uint32 kEngineBlockSize = 64;
constexpr P::uint32 kOutputChannels = 2;
constexpr P::uint32 kFeedbackStreams = 1;
constexpr P::uint32 kMaxOutputMidiEvents = 128;
constexpr P::uint32 kDefaultInterfaceVersion = 6;
// Environment override of the interface version of new processors.
inline constexpr const char* kInterfaceVersionVariable = "VELORAN_DEMOENGINE_INTERFACE_VERSION";

inline constexpr const char* kFactoryVersion = "1.0.0";
inline constexpr const char* kFactoryVendor = "Corvane";
inline constexpr const char* kFactoryName = "DemoEngine";
inline constexpr const char* kPreFactoryName = "DemoPreEngine";

// Everything the processor does, shared by the version-1 class (which must
// not be an IProcessor_V2) and the class of the later versions.
template <class TInterface>
class DemoProcessorImpl : public P::ProcessorBase<TInterface>
{
public:
    explicit DemoProcessorImpl(P::uint32 version);
    // mInfo_V5 points into the object itself.
    DemoProcessorImpl(const DemoProcessorImpl&) = delete;
    DemoProcessorImpl& operator=(const DemoProcessorImpl&) = delete;

    const P::Info* GetInfo() override;
    bool Process(P::EngineProcessData* data) override;
    bool SetUpProcessing(const P::EngineProcessSetup* setup) override;
    bool Init(P::IProcessorHandler* handler) override;
    bool Terminate() override;
    bool GetParameter(P::uint32 index, float* value) override;
    bool SetParameter(P::uint32 index, float value) override;
    bool GetParameterData(P::uint32 index, void* buffer, P::uint32* size) override;
    bool SetParameterData(P::uint32 index, const void* data, P::uint32* size) override;
    bool GetParameterInfo(P::uint32 position, P::int32* id, P::ParameterInfo* info) override;
    void ProcessMidiEvent(const P::MidiEvent* event) override;
    void BeginParameterChanges() override {}
    void EndParameterChanges() override {}
    bool GetOutputParameters(P::ParameterPacket** list, P::uint32* count) override;
    bool GetOutputMessages(P::DataPacket** list, P::uint32* count) override;
    bool GetOutputMidiEvents(P::MidiEvent** list, P::uint32* count) override;
    P::int32 GetBlockSize(float sampleRate) override;
    bool ProcessBlock(P::EngineProcessData* data) override { return RenderBlock(data); }
    bool ProcessBlock_V4(P::EngineProcessData* data) override { return RenderBlock(data); }
    bool ProcessBlock_V6(P::EngineProcessData* data) override { return RenderBlock(data); }
    void Suspend() override;
    void Resume() override {}
    P::Info_V5* GetInfoV5() override;

    // A pre-processor shares the engine index space with the main processor,
    // so its parameter names must differ: they get this prefix.
    void SetNamePrefix(const char* prefix) { mNamePrefix = prefix != nullptr ? prefix : ""; }

protected:
    bool RenderBlock(P::EngineProcessData* data);
    void RenderRange(P::EngineProcessData* data, P::uint32 from, P::uint32 to);
    void HandleMidi(const P::MidiEvent& event);
    void FinishBlock(P::EngineProcessData* data);
    void DecayMeter(P::uint32 frames);

    P::uint32 mVersion;
    const char* mNamePrefix = "";
    P::Info_V2 mPlainInfo; // versions 1 to 3
    P::Info_V5 mOwnInfoV5; // version 6 and above
    DemoSynth mSynth;
    float mMeter = 0.0f; // linear, decaying peak
    std::array<std::uint8_t, kBreathCurveSize> mBreathCurve{};
    std::array<std::uint8_t, kAlgorithmRoutingSize> mRouting{};
    std::array<P::ParameterPacket, 1> mOutputParameters{};
    P::uint32 mOutputParameterCount = 0;
    std::array<P::MidiEvent, kMaxOutputMidiEvents> mOutputMidi{};
    P::uint32 mOutputMidiCount = 0;
    std::array<P::MidiEvent, kMaxOutputMidiEvents> mPendingMidi{}; // echoes of the current block
    P::uint32 mPendingMidiCount = 0;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// Interface version 1: no IProcessor_V2 in its type.
class DemoProcessorV1 final : public DemoProcessorImpl<P::IProcessor>
{
public:
    DemoProcessorV1() : DemoProcessorImpl(1) {}
};

// Interface versions 2 to 6.
class DemoProcessor final : public DemoProcessorImpl<P::IProcessor_V4>
{
public:
    explicit DemoProcessor(P::uint32 version) : DemoProcessorImpl(version) {}
    P::int32 GetLatency() override;
};

// A processor of the given version (clamped to 1 .. 6); namePrefix goes
// before every parameter name it reports.
P::IProcessor* CreateDemoProcessor(P::uint32 version, const char* namePrefix = "");

// What the pre-processor's parameter names start with.
inline constexpr const char* kPreParamPrefix = "Pre ";

class DemoProcessorFactory final : public P::IProcessorFactory
{
public:
    explicit DemoProcessorFactory(const char* name = kFactoryName);
    // Uses the environment override when set, else kDefaultInterfaceVersion.
    P::IProcessor* CreateProcessor() override;
};

// The normalised meter value of a linear peak (-60 .. 6 dB).
float MeterValueOfPeak(float peak);
} // namespace Veloran::DemoEngine

VELORAN_PROCESSOR_EXPORT Veloran::Processor::IProcessorFactory* GetProcessorFactory();
// Only in the build with a pre-processor (demoengine_pre): a second factory
// whose processors run before the main ones in a two-processor handler.
VELORAN_PROCESSOR_EXPORT Veloran::Processor::IProcessorFactory* GetPreProcessorFactory();
