#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Midi/MidiAssignmentConfig.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The pick-up state of one assignment key: the last controller value
// received, the value last given to the parameter and whether the control
// has caught the parameter. Fields are atomics so that the audio side and a
// reset from the message thread never tear a value.
struct MidiTakeoverRecord
{
    std::atomic<float> mLastControllerValue{-1.0f};
    std::atomic<float> mLastGivenValue{-1.0f};
    std::atomic<std::int32_t> mCaught{0};

    void Reset()
    {
        mLastControllerValue.store(-1.0f, std::memory_order_relaxed);
        mLastGivenValue.store(-1.0f, std::memory_order_relaxed);
        mCaught.store(0, std::memory_order_relaxed);
    }
};

// The named MIDI-learn configurations (user and controller ones), the current
// one of each kind, the take-over mode of user assignments and the pick-up
// tables. The component derives from it.
//
// Threads: GetMIDIAssignment and ApplyTakeover run on the audio side without
// lock or allocation; configurations are added, selected and edited on the
// message thread. MIDI learn edits a working copy of the current user
// configuration that lives as long as the manager: selecting a configuration
// copies it in entry by entry (each entry is one atomic word, so the audio
// side sees an assignment either as it was or as it becomes), and storing
// copies it back into the list. Controller configurations only grow, so the
// current controller pointer never dangles.
class MidiConfigManager
{
public:
    static constexpr std::int32_t kUserConfig = 0;
    static constexpr std::int32_t kControllerConfig = 1;
    // The two callers of ApplyTakeover, each with a pick-up table of its own
    // (only it writes there): the component's edit path and the engine's audio path.
    static constexpr std::int32_t kEditPath = 0;
    static constexpr std::int32_t kAudioPath = 1;
    // Stands for the manager's take-over mode in ApplyTakeover.
    static constexpr std::int32_t kTakeoverModeOfManager = 5;

    MidiConfigManager();
    virtual ~MidiConfigManager();
    MidiConfigManager(const MidiConfigManager&) = delete;
    MidiConfigManager& operator=(const MidiConfigManager&) = delete;

    // The assignment of (controller, channel). With controllerFirst set and a
    // named current controller configuration, that configuration answers when
    // it has the key (a "Default"-named one only while the user configuration
    // has no name), with the assignment's own pick-up mode; a disabled
    // assignment gives -1 and leaves the other outputs as they are. Otherwise
    // the user configuration answers with the manager's take-over mode, or
    // -1, 0, 1, absolute, mode 0 when it has no assignment (also when the
    // controller configuration blocks the user one).
    void GetMIDIAssignment(std::int32_t controller, std::int32_t channel, std::int32_t& outParamId, float& outMin,
                           float& outMax, bool& outRelative, std::int32_t& outMode, bool controllerFirst) const;
    // (controller, channel) assigned to the parameter in the current user (0)
    // or controller (1) configuration, or (-1, -1).
    void GetMIDIAssignmentOfParam(std::int32_t paramId, std::int32_t configChoice, std::int32_t& outController,
                                  std::int32_t& outChannel) const;

    // Pick-up of a controller value v (0..1) for the parameter whose current
    // value comes in inOutValue, in the table of path (kEditPath or
    // kAudioPath); true when the parameter takes the (possibly changed) out value.
    bool ApplyTakeover(std::int32_t path, std::int32_t controller, std::int32_t channel, float v, std::int32_t mode,
                       float& inOutValue);

    // Message thread. -1 removes the parameter's assignment from the current
    // user configuration; 0..129 assigns (controller, channel) absolute 0..1.
    bool SetMIDICCAssigned(std::int32_t paramId, std::int32_t controller, std::int32_t channel);
    // The first edit marks the working copy modified; a built-in one
    // ("Default", "Empty") is renamed to a new unique user name first.
    void MarkCurrentMIDIConfigModified(bool skip);

    // Message thread: the configuration lists (they take ownership).
    MidiAssignmentConfig& AddUserConfig(const std::string& name);
    static std::int32_t FindMIDIConfigIndex(const std::string& name,
                                            const std::vector<std::unique_ptr<MidiAssignmentConfig>>& list);
    // Makes name current; the working copy becomes a copy of the user
    // configuration of that name, or keeps its assignments when none has it
    // (then false).
    bool SetCurrentMIDIConfig(const std::string& name);
    bool SetCurrentControllerMIDIConfig(const std::string& name);
    // The working copy.
    MidiAssignmentConfig* GetCurrentConfig() const { return mWorkingCopy.get(); }
    MidiAssignmentConfig* GetCurrentControllerConfig() const
    {
        return mCurrentControllerConfig.load(std::memory_order_acquire);
    }
    const std::vector<std::unique_ptr<MidiAssignmentConfig>>& GetUserConfigs() const { return mUserConfigs; }

    // Parameter name -> identifier (-1 when unknown); may be empty.
    using ParamNameResolver = std::function<std::int32_t(const std::string&)>;
    // Whether a parameter may be driven by a controller; empty accepts all.
    using LearnableFilter = std::function<bool(std::int32_t)>;

    // Files (message thread). Load reads the configurations, the includes
    // beside the file and makes the "defaultmidiconfig" one current. Save
    // stores a modified working copy first (unless it is a built-in).
    bool LoadMIDIConfigs(const std::string& path, bool toControllerList = false,
                         const ParamNameResolver& resolver = ParamNameResolver());
    // Throws Veloran::CException when the load fails.
    bool LoadControllerMIDIConfig(const std::string& path, const ParamNameResolver& resolver);
    bool SaveMIDIConfigs(const std::string& path);
    bool ExportCurrentMIDIConfigOnFile(const std::string& path, const std::string& name);
    // Adds the file's configurations to the user list; a taken name gets "_1" appended.
    bool ImportMIDIConfigFromFile(const std::string& path);
    // The file that keeps the user configurations between sessions; the
    // configuration menu writes it when the user saves.
    void SetStoreFile(const std::string& path) { mStoreFile = path; }
    // Writes the user configurations to the store file; false without one or on failure.
    bool WriteStoreFile();

    // Adds a copy, or copies into the configuration of the same name in the list.
    MidiAssignmentConfig& AddMIDIConfig(const MidiAssignmentConfig& config, bool toControllerList);
    // Removing the current one selects "Empty".
    void RemoveMIDIConfig(const std::string& name);
    bool HasMIDIConfig(const std::string& name) const { return FindMIDIConfigIndex(name, mUserConfigs) >= 0; }
    bool HasControllerMIDIConfig(const std::string& name) const
    {
        return FindMIDIConfigIndex(name, mControllerConfigs) >= 0;
    }
    std::vector<std::string> GetMIDIConfigNames() const;
    std::size_t GetNbMIDIConfigs() const { return mUserConfigs.size(); }
    const std::string& GetCurrentMIDIConfigName() const { return mCurrentMIDIConfigName; }
    std::string GetCurrentControllerMIDIConfigName() const;
    // "User" + the first n that no user configuration has.
    std::string GenerateUniqueMIDIConfigName() const;
    // The controller and channel of the parameter in the current user
    // (controller false) or controller configuration.
    bool FindMIDIAssignmentOfParam(std::int32_t paramId, std::int32_t& outController, std::int32_t& outChannel,
                                   bool controller) const;
    // Message thread; each acts on the current user configuration.
    bool SetMIDIAssignmentRange(float min, float max, std::int32_t controller, std::int32_t channel);
    bool SetMIDIAssignmentRelative(bool relative, std::int32_t controller, std::int32_t channel);

    // Pick-up tables, by path.
    void ResetTakeoverTables();
    void ResetTakeoverRecords(std::int32_t controller, std::int32_t channel);

    // The views that follow MIDI learn; not owned, each removes itself before it goes.
    class IListener
    {
    public:
        virtual void OnMIDIConfigChanged() = 0;
        virtual void OnParamSelectedForMidiCCAssignment(std::int32_t paramId) = 0;
        // (paramId, controller, channel, 0, 1) after an assignment, (-1, controller, channel, 0, 0) after a removal.
        virtual void OnMIDIAssignmentChanged(std::int32_t paramId, std::int32_t controller, std::int32_t channel,
                                             float min, float max) = 0;
        virtual void OnMIDIAssignmentRangeChanged(std::int32_t controller, std::int32_t channel, float min,
                                                  float max) = 0;

    protected:
        ~IListener() = default;
    };
    void AddListener(IListener* listener);
    void RemoveListener(IListener* listener);
    const std::vector<IListener*>& GetListeners() const { return mViewListeners; }

    // The named user configuration, or an empty fallback one for a name the list does not hold.
    const MidiAssignmentConfig& GetMIDIConfig(const std::string& name) const;
    // The current controller configuration (controller true; the empty
    // fallback when none) or the working copy.
    const MidiAssignmentConfig& GetCurrentMIDIConfig(bool controller) const;
    // A modified working copy goes back into the user list under the current name.
    void StoreCurrentMIDIConfig();
    static std::int32_t GetTakeoverIndex(std::int32_t controller, std::int32_t channel);
    void ResetTakeoverState(std::int32_t controller, std::int32_t channel)
    {
        ResetTakeoverRecords(controller, channel);
    }

    // The pick-up mode of every user assignment (0..2); written directly.
    std::atomic<std::int32_t> mMidiTakeoverMode{0};
    // Set while the tables were reset for the current run of the transport.
    std::atomic<bool> mTakeoverTablesReset{false};

private:
    VELORAN_TESTS_LOOK_INSIDE;
    using TakeoverTable = std::array<MidiTakeoverRecord, MidiAssignmentConfig::kNbAssignableControllers>;

    std::vector<std::unique_ptr<MidiAssignmentConfig>> mUserConfigs;
    std::vector<std::unique_ptr<MidiAssignmentConfig>> mControllerConfigs;
    const std::unique_ptr<MidiAssignmentConfig> mWorkingCopy;
    std::string mCurrentMIDIConfigName;
    std::string mCurrentControllerMIDIConfigName;
    std::atomic<MidiAssignmentConfig*> mCurrentControllerConfig{nullptr};
    std::unique_ptr<TakeoverTable> mTakeover[2];
    std::vector<IListener*> mViewListeners;
    const MidiAssignmentConfig mFallbackConfig;
    std::string mStoreFile;
};
} // namespace Veloran::JuceVeloranLib
