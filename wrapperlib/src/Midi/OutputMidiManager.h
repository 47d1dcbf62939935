#pragma once

#include "basictools/TestAccess.h"
#include "basictools/ThreadTeardown.h"
#include "wrapperlib/src/Midi/ControllerDefinition.h"
#include "wrapperlib/src/Midi/LockFreeRing.h"
#include "wrapperlib/src/Midi/MidiOutputDevice.h"
#include "wrapperlib/src/Midi/ProcessDataRecords.h"
#include "wrapperlib/src/Params/IParamListener.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace rapidxml
{
template <class Ch>
class xml_node;
}

namespace Veloran::WrapperLib
{
// What the output manager needs of the component that owns it.
class IOutputMidiHost
{
public:
    virtual ~IOutputMidiHost() = default;
    // The "MidiController" preference of slot 0.
    virtual std::string GetControllerPreference() = 0;
    virtual void SetControllerPreference(const std::string& name) = 0;
    // Number of item names of the parameter; 0 when it has none.
    virtual int GetParamNbItems(ParamId id) = 0;
    virtual bool IsParamDiscrete(ParamId id) = 0;
    // Current normalised value; throws when there is no such parameter.
    virtual float GetParamValue(ParamId id) = 0;
    // True when the listener was registered (the parameter exists).
    virtual bool RegisterParamListener(ParamId id, IParamListener* listener) = 0;
    virtual void UnregisterParamListener(ParamId id, IParamListener* listener) = 0;
    // Controller selection only happens on the message thread.
    virtual bool IsMessageThread() { return true; }
};

// One RPN or NRPN assignment of a MIDI assignment configuration.
struct RpnActionSource
{
    int mKey = 0; // parameter number + channel * 16384
    ParamId mParamId = 0;
    bool mSendRPNByAction = false;
};

// The output towards hardware controllers: the controller definitions, the
// open output device, the actions a parameter change runs, and the queues the
// audio threads fill for the worker.
class OutputMidiManager : public IParamListener
{
public:
    static constexpr std::size_t kQueueCapacity = 512; // 513 places
    static constexpr ChangeSource kChangeSourceFromController = 5;
    static constexpr std::int64_t kEchoWindowNs = 50'000'000;
    // Hops the worker waits at most for a wake-up it may have missed.
    static constexpr std::chrono::milliseconds kWorkerPollInterval{20};
    static constexpr int kMaxIncludeDepth = 8;
    static constexpr std::size_t kMaxDisplayBytes = 99;
    // Once a change reaches the definition of this name, single-item values
    // are sent in the display variant 16 (byte 7 of the version-2 message).
    static constexpr const char* kDisplayVariantControllerName = "Display Variant Surface";

    // One three-byte MIDI message.
    struct NoteMessage
    {
        std::uint8_t mStatus = 0;
        std::uint8_t mData1 = 0;
        std::uint8_t mData2 = 0;
    };

    explicit OutputMidiManager(IOutputMidiHost* host = nullptr, std::shared_ptr<IMidiOutputBackend> backend = nullptr);
    ~OutputMidiManager() override;
    OutputMidiManager(const OutputMidiManager&) = delete;
    OutputMidiManager& operator=(const OutputMidiManager&) = delete;

    // Definitions.
    bool LoadMIDIControllersFromFile(const std::string& path, const ParamNameResolver& resolver);
    bool LoadMIDIControllers(const rapidxml::xml_node<char>* root, const std::string& path,
                             const ParamNameResolver& resolver);
    static std::vector<std::string> ParseControllerNames(const std::string& path);
    const ControllerDefinition& FindController(const std::string& name) const;
    const std::vector<ControllerDefinition>& GetControllers() const { return mControllers; }
    const std::string& GetCurrentControllerName() const { return mCurrentControllerName; }
    // Whether the current controller's definition has the flag (for example
    // kFlagDisplayValues: moved parameters go to its display).
    bool HasCurrentControllerFlag(ControllerFlag flag) const
    {
        return (FindController(mCurrentControllerName).mFlags & flag) != 0;
    }
    void SetCurrentControllerByName(const std::string& name);
    // Follows the parameters the definitions name; unregistering takes back
    // exactly what was registered, once.
    void RegisterAsParamListener();
    void UnregisterAsParamListener();

    bool GetStandaloneOpenAllPorts() const { return mStandaloneOpenAllPorts; }
    bool GetStandaloneEnableMidiOutput() const { return mStandaloneEnableMidiOutput; }
    const std::vector<std::string>& GetExcludedMidiInputs() const { return mExcludedMidiInputs; }
    const std::vector<std::string>& GetExcludedMidiOutputs() const { return mExcludedMidiOutputs; }

    // Output.
    virtual bool SetMidiOutput(const ControllerDefinition& definition, const std::string& inputName,
                               const std::string& outputName, int deviceIndex);
    bool SetCurrentController(const ControllerDefinition& definition, const std::vector<std::string>& deviceNames,
                              std::string inputName, std::string outputName);
    bool SelectControllerForInputDevice(const std::string& inputDeviceName);
    void ListConnectedControllers(std::vector<std::string>& names);
    void AddRpnActionsFromAssignments(const std::string& definitionName,
                                      const std::vector<RpnActionSource>& assignments, bool nrpn);
    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;
    virtual bool IsIgnoredChangeSource(ChangeSource source) const { return source == 0 || source == 6; }
    virtual bool IsEchoWindowOver(const ControllerAction& action) const;
    virtual int GetValueEncodingMode() const { return mValueEncodingMode; }
    virtual void RunInitActions(const ControllerDefinition& definition);
    void ExecuteAction(const ControllerAction& action, const ParamValue& value);
    void SendCurrentValues();
    bool IsOutputOpen() const;
    const std::string& GetCurrentInputName() const { return mCurrentInputName; }

    // Message builders (data bytes limited to 7 bits).
    static std::vector<std::uint8_t> BuildV1Message(const SysExMakerId& maker, std::uint8_t command, int item,
                                                    int value);
    static std::vector<std::uint8_t> BuildV2Message(const SysExMakerId& maker, std::uint8_t command,
                                                    std::uint8_t variant, std::uint8_t target, int item, int value);
    // The display text message: at most kMaxDisplayBytes text bytes.
    static std::vector<std::uint8_t> BuildDisplayMessage(const SysExMakerId& maker, const std::uint8_t* text,
                                                         std::size_t size);
    // The four control changes of one RPN or NRPN on channel 0 to 15.
    static std::vector<std::vector<std::uint8_t>> BuildRpnMessages(bool nrpn, int channel, int number, int value);
    // True for a complete channel or system exclusive message whose data bytes are below 0x80.
    static bool IsValidMessage(const std::vector<std::uint8_t>& message);

    // Audio thread. False (logged) when the ring is full.
    bool AddParameterPacketOnAudioMidiOutputQueue(const OutputParamValue& packet);
    // Audio thread: note on (0x90) or off (0x80), data bytes masked to 7 bits,
    // on channel part - 1 when enabled with note mode 2, else channel 0. False
    // (logged) when the ring is full.
    bool AddMidiNoteOnAudioMidiOutputQueue(std::uint32_t note, std::uint32_t velocity, bool on, std::uint32_t part);

    // Either ring holds something.
    bool HasQueuedData() const { return !mParamQueue.IsEmpty() || !mNoteQueue.IsEmpty(); }
    // Sets the wake flag and signals the worker; never blocks.
    void Wake();
    // Worker: waits until woken or the timeout passed; clears the wake flag.
    // True when it was woken.
    bool WaitForWake(std::chrono::milliseconds timeout);

    // Worker side of the rings.
    bool PopParameter(OutputParamValue& out) { return mParamQueue.Pop(out); }
    bool PopNote(NoteMessage& out) { return mNoteQueue.Pop(out); }

    // The worker that drains the rings; started once, stopped by the destructor.
    void StartWorker();
    // One pass of the worker: every queued packet and note. Returns their number.
    std::size_t DrainQueues();

    // Note forwarding to the controller's output: set from the "midiforward"
    // of the definition that becomes current (none: off, all: mode 1, parts: mode 2).
    bool IsEnabled() const { return mEnabled.load(std::memory_order_relaxed); }
    void SetEnabled(bool enabled) { mEnabled.store(enabled, std::memory_order_relaxed); }
    // 1: notes of every part are sent; 2: notes of parts other than 0.
    std::int32_t GetNoteMode() const { return mNoteMode.load(std::memory_order_relaxed); }
    void SetNoteMode(std::int32_t mode) { mNoteMode.store(mode, std::memory_order_relaxed); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The parameters that the definitions' actions follow.
    std::set<int> FollowedParamIds() const;
    struct ParseContext;
    void ParseController(const ParseContext& context, const rapidxml::xml_node<char>* root);
    void ReadStandaloneSettings(const rapidxml::xml_node<char>* standalone, const char* openAllInputs,
                                std::size_t openAllInputsSize);
    static void CollectControllerNames(const std::string& path, std::vector<std::string>& names,
                                       std::vector<std::string>& visited, int depth);
    void WaitAndSendQueueDataToOutput();
    void SendMessage(IMidiOutputPort& port, const std::vector<std::uint8_t>& message) const;
    void RunHandler(IMidiOutputPort& port, const ControllerAction& action, const ParamValue& value);
    void SetLedColor(IMidiOutputPort& port, const ControllerAction& action, float value);
    void DisplayString(IMidiOutputPort& port, const ParamValue& value);
    void SetValueWide(IMidiOutputPort& port, const ControllerAction& action, float value);
    void SendItemValues(IMidiOutputPort& port, const ControllerAction& action, float value, bool led);
    void SendRpnMessage(bool nrpn, IMidiOutputPort& port, const ControllerAction& action, float value);
    std::shared_ptr<IMidiOutputPort> LockOutput() const;
    void LockSpin() const;
    void UnlockSpin() const { mOutputSpinLock.store(0, std::memory_order_release); }

    IOutputMidiHost* mHost = nullptr;
    std::shared_ptr<IMidiOutputBackend> mBackend;
    std::vector<ControllerDefinition> mControllers;
    // The parameters this manager is registered with (message thread).
    std::set<ParamId> mListenedIds;
    ControllerDefinition mNoController;
    MidiForwardMode mCurrentMidiForward = MidiForwardMode::kNone;
    bool mStandaloneOpenAllPorts = false;
    bool mStandaloneEnableMidiOutput = false;
    std::vector<std::string> mExcludedMidiInputs;
    std::vector<std::string> mExcludedMidiOutputs;
    int mDisplayVariant = 0;
    std::string mCurrentControllerName;
    std::string mCurrentInputName;
    std::string mCurrentOutputName;
    int mValueEncodingMode = 1;
    // Both guarded by mOutputSpinLock: the worker reads them while the
    // message thread replaces the device.
    std::weak_ptr<IMidiOutputPort> mOutputRef;
    std::shared_ptr<IMidiOutputPort> mOutput;
    mutable std::atomic<int> mOutputSpinLock{0};

    LockFreeRing<OutputParamValue, kQueueCapacity> mParamQueue;
    LockFreeRing<NoteMessage, kQueueCapacity> mNoteQueue;
    // What full queues dropped (audio side), and what the drain last
    // reported of it (the drain's thread only).
    std::atomic<std::uint64_t> mParamDrops{0};
    std::atomic<std::uint64_t> mNoteDrops{0};
    std::uint64_t mReportedParamDrops = 0;
    std::uint64_t mReportedNoteDrops = 0;
    void ReportDrops();
    std::atomic<bool> mEnabled{false};
    std::atomic<std::int32_t> mNoteMode{1};
    std::atomic<bool> mWakeRequested{false};
    std::atomic<bool> mQuitRequested{false};
    std::mutex mWakeMutex; // the worker's only; the audio side never takes it
    std::condition_variable mWakeCondition;
    std::thread mWorkerThread;
    ThreadTeardown::Registration mTeardown;
    void StopWorker();
};
} // namespace Veloran::WrapperLib
