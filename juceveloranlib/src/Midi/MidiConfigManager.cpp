/*
 * Keeps MIDI controller assignments in two layers, an editable user configuration and a hardware
 * controller configuration, and decides how incoming controller values move parameters.
 * GetMIDIAssignment yields the parameter, range and take-over mode; ApplyTakeover uses such a mode
 * and a record per controller and channel to let the value through, scale it or hold it back. User
 * edits go to a working copy, which SetCurrentMIDIConfig loads from the stored list and
 * StoreCurrentMIDIConfig writes back. The hardware configuration is used in place through an
 * atomic pointer. Selecting a different name resets the take-over records, since they belong to
 * the old assignments.
 */
#include "juceveloranlib/src/Midi/MidiConfigManager.h"

#include "basictools/AssertCheck.h"
#include "basictools/Log.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
// On the 0..1 scale this is just under one step of a 7-bit controller (1/127), so a control a full
// step away does not yet count as matching.
constexpr float kCatchDistance = 1.0f / 128.0f;
// Smallest move in scaling mode while the parameter has more travel left than the control, so that
// slow turns still make progress.
constexpr float kMinScalingStep = 1.0f / 64.0f;
} // namespace

MidiConfigManager::MidiConfigManager() : mWorkingCopy(std::make_unique<MidiAssignmentConfig>())
{
    // Both tables must exist before ResetTakeoverTables, which dereferences them.
    mTakeover[0] = std::make_unique<TakeoverTable>();
    mTakeover[1] = std::make_unique<TakeoverTable>();
    ResetTakeoverTables();
}

MidiConfigManager::~MidiConfigManager() = default;

// Asks the hardware configuration first if controllerFirst is set, then the user configuration. An
// outParamId of -1 means that the controller drives nothing.
void MidiConfigManager::GetMIDIAssignment(std::int32_t controller, std::int32_t channel, std::int32_t& outParamId,
                                          float& outMin, float& outMax, bool& outRelative, std::int32_t& outMode,
                                          bool controllerFirst) const
{
    const MidiAssignmentConfig* user = GetCurrentConfig();
    const MidiAssignmentConfig* hardware = GetCurrentControllerConfig();
    if (controllerFirst && hardware != nullptr && hardware->HasName())
    {
        const MidiAssignment assignment = hardware->GetAssignment(controller, channel);
        // A hardware configuration with the default name yields to a named user configuration; one
        // with its own name wins whenever it has an assignment.
        const bool answers =
            assignment.IsAssigned() && (!hardware->HasDefaultName() || user == nullptr || !user->HasName());
        if (answers)
        {
            // A disabled entry still counts as an answer: it silences the controller instead of
            // letting the user configuration take over.
            if (assignment.mDisabled)
            {
                outParamId = -1;
                return;
            }
            outParamId = assignment.mParamId;
            outMin = assignment.GetMin();
            outMax = assignment.GetMax();
            outRelative = assignment.mRelative;
            // Hardware entries carry their own take-over mode, while user assignments further down
            // take the manager's.
            outMode = assignment.mTakeoverMode;
            return;
        }
        // Reached when the hardware configuration has no assignment here or had to yield. If it
        // blocks the user layer, the controller is reported as unassigned.
        if (hardware->mBlocksUserConfig.load(std::memory_order_acquire))
        {
            outParamId = -1;
            outMin = 0.0f;
            outMax = 1.0f;
            outRelative = false;
            outMode = 0;
            return;
        }
    }
    const MidiAssignment assignment = user != nullptr ? user->GetAssignment(controller, channel) : MidiAssignment{};
    if (assignment.IsAssigned())
    {
        outParamId = assignment.mParamId;
        outMin = assignment.GetMin();
        outMax = assignment.GetMax();
        outRelative = assignment.mRelative;
        outMode = mMidiTakeoverMode.load(std::memory_order_relaxed);
        return;
    }
    outParamId = -1;
    outMin = 0.0f;
    outMax = 1.0f;
    outRelative = false;
    outMode = 0;
}

// Reverse lookup from parameter to controller. A configChoice other than kUserConfig selects the
// hardware configuration.
void MidiConfigManager::GetMIDIAssignmentOfParam(std::int32_t paramId, std::int32_t configChoice,
                                                 std::int32_t& outController, std::int32_t& outChannel) const
{
    outController = -1;
    outChannel = -1;
    const MidiAssignmentConfig* config =
        configChoice == kUserConfig ? GetCurrentConfig() : GetCurrentControllerConfig();
    // The outputs are set to -1 again so that a failed search reports "none" whatever it wrote to
    // them.
    if (config == nullptr || !config->FindAssignmentOfParam(paramId, outController, outChannel))
    {
        outController = -1;
        outChannel = -1;
    }
}

// On entry inOutValue must hold the parameter's present value and v the control's position, both
// in 0..1. True means inOutValue holds the value to apply; false means it is unchanged and the
// move is to be ignored. The edit and audio paths have separate records, so one path catching a
// parameter does not catch it for the other.
bool MidiConfigManager::ApplyTakeover(std::int32_t path, std::int32_t controller, std::int32_t channel, float v,
                                      std::int32_t mode, float& inOutValue)
{
    if (mode == kTakeoverModeOfManager)
        mode = mMidiTakeoverMode.load(std::memory_order_relaxed);
    if (mode == 3)
    {
        // Relative encoder in sign-and-magnitude form, re-centred on 64 / 127:
        // 1..63 step up, 65..127 step down by n - 64.
        const std::int32_t m = std::clamp(static_cast<std::int32_t>(v * 128.0f), 0, 127);
        // The result is an offset around 64 / 127, not a position: m = 1 gives 65 / 127, m = 63
        // gives 1.0, m = 65 gives 63 / 127 and m = 127 gives 1 / 127. No record is needed, so this
        // mode returns before the path and key checks.
        if (m < 64)
            inOutValue = static_cast<float>(m + 64) / 127.0f;
        else if (m == 64)
            inOutValue = 64.0f / 127.0f;
        else
            inOutValue = static_cast<float>(128 - m) / 127.0f;
        return true;
    }
    if (path != kEditPath && path != kAudioPath)
        return false;
    const std::int32_t key = GetTakeoverIndex(controller, channel);
    if (key < 0)
        return false;

    MidiTakeoverRecord& record = (*mTakeover[path])[static_cast<std::size_t>(key)];
    const float current = inOutValue;
    // The comparison is exact, so the caller has to pass back the very value it was given; a
    // rounded copy would release the control on each message.
    if (record.mCaught.load(std::memory_order_relaxed) != 0 &&
        record.mLastGivenValue.load(std::memory_order_relaxed) != current)
        record.Reset(); // the parameter was changed elsewhere

    const float lastV = record.mLastControllerValue.load(std::memory_order_relaxed);
    // A negative stored position means that no earlier one is known; modes 1 and 2 then only note
    // the position and wait for the next move.
    const bool hasLast = lastV >= 0.0f;
    bool result = false;
    float out = current;
    if (mode == 0 || mode == 4 || record.mCaught.load(std::memory_order_relaxed) != 0)
    {
        out = v;
        result = true;
    }
    else if (std::fabs(v - current) <= kCatchDistance)
    {
        record.mCaught.store(1, std::memory_order_relaxed);
        out = v;
        result = true;
    }
    else if (v == lastV)
    {
        result = false;
    }
    else if (mode == 1)
    {
        // Pick-up: the control catches when its move passes over the parameter. With the parameter
        // at 0.50, a move from 0.40 to 0.55 catches and gives 0.55; a move from 0.40 to 0.45 is
        // only recorded.
        if (hasLast && current >= std::min(lastV, v) && current <= std::max(lastV, v))
        {
            record.mCaught.store(1, std::memory_order_relaxed);
            out = v;
            result = true;
        }
    }
    else if (mode == 2)
    {
        // Scaling: the parameter moves in the control's direction at a rate set by the travel each
        // has left, so the two converge without a jump.
        if (hasLast)
        {
            const float d = v - lastV;
            const bool up = d > 0.0f;
            // Remaining travel of the control (D) and of the parameter (C) in the direction of the move.
            const float controlTravel = up ? 1.0f - v : v;
            const float paramTravel = up ? 1.0f - current : current;
            float step = 0.0f;
            // At the very end of the control's travel there is nothing to divide by, so the step
            // stays 0.
            if (controlTravel != 0.0f)
            {
                // Parameter 0.2, control 0.5 to 0.6: travel left is 0.8 against 0.4, so the 0.1
                // move is doubled and gives 0.4. Parameter 0.8, same move: travel left is 0.2
                // against 0.4, so the step is 0.1 * 0.5 * 0.8 = 0.04 and gives 0.84. The factor
                // 0.8 makes the parameter lag further, so the control gains on it.
                if (paramTravel > controlTravel)
                    step = std::copysign(std::max(paramTravel / controlTravel * std::fabs(d), kMinScalingStep), d);
                else
                    step = d * paramTravel / controlTravel * 0.8f;
            }
            out = std::clamp(current + step, 0.0f, 1.0f);
            // Caught once the parameter has reached the control or crossed it.
            if (out == v || ((current < v) != (out < v)))
            {
                record.mCaught.store(1, std::memory_order_relaxed);
                out = v;
            }
            result = true;
        }
    }
    if (result)
        inOutValue = out;
    // Recorded even when the move was refused, because the next call needs this position to find
    // direction and crossing.
    record.mLastControllerValue.store(v, std::memory_order_relaxed);
    record.mLastGivenValue.store(inOutValue, std::memory_order_relaxed);
    return result;
}

// Assigns paramId to the controller, or releases it if controller is -1. A release ignores the
// given channel, looks up the pair that holds the parameter and fails if there is none.
bool MidiConfigManager::SetMIDICCAssigned(std::int32_t paramId, std::int32_t controller, std::int32_t channel)
{
    VLOG("midi", kLogInfo, "MidiConfigManager::SetMIDICCAssigned [CC ", controller, ",Ch", channel, "]");
    // The key itself is not used; GetKey serves here only as the range check.
    std::uint32_t key = 0;
    if (!AssertCheck(controller == -1 || MidiAssignmentConfig::GetKey(controller, channel, key),
                     "controller < kNbControllersPerChannel && channel < kNbChannels", __FILE__, __LINE__,
                     "[LOG] ## controller = ", controller, " channel = ", channel))
        return false;
    std::int32_t keyController = controller;
    std::int32_t keyChannel = channel;
    if (controller == -1)
    {
        if (!mWorkingCopy->FindAssignmentOfParam(paramId, keyController, keyChannel))
            return false;
        mWorkingCopy->UnassignCC(keyController, keyChannel);
    }
    else
        mWorkingCopy->AssignCC(controller, channel, paramId, false);
    // Done before the listeners run, so one that asks for the configuration name already sees the
    // new one.
    MarkCurrentMIDIConfigModified(false);
    ResetTakeoverState(keyController, keyChannel);
    // A listener must not add or remove listeners from this callback, as that would alter the
    // vector being walked. A release is announced as parameter -1 with the range 0..0.
    for (IListener* listener : mViewListeners)
    {
        if (controller == -1)
            listener->OnMIDIAssignmentChanged(-1, keyController, keyChannel, 0.0f, 0.0f);
        else
            listener->OnMIDIAssignmentChanged(paramId, keyController, keyChannel, 0.0f, 1.0f);
    }
    return true;
}

// Only the first edit after a load or store gets past the flag, so a built-in is renamed once and
// not on every edit.
void MidiConfigManager::MarkCurrentMIDIConfigModified(bool skip)
{
    if (skip || mWorkingCopy->mModified)
        return;
    if (mCurrentMIDIConfigName == "Default" || mCurrentMIDIConfigName == "Empty")
    {
        // The built-in in the list stays as shipped: the edits become a new user configuration.
        mCurrentMIDIConfigName = GenerateUniqueMIDIConfigName();
        // Both names must change together: StoreCurrentMIDIConfig searches by the manager's name
        // but names a new entry after the working copy.
        mWorkingCopy->SetName(mCurrentMIDIConfigName);
    }
    mWorkingCopy->mModified = true;
}

// Returns the lowest free name: with User1 and User2 in the list it gives User3. The name is not
// reserved; it enters the list only when the configuration is stored.
std::string MidiConfigManager::GenerateUniqueMIDIConfigName() const
{
    for (std::uint32_t n = 1; n < 0xFFFFFFFFu; ++n)
    {
        std::string name = "User" + std::to_string(n);
        if (FindMIDIConfigIndex(name, mUserConfigs) < 0)
            return name;
    }
    return std::string();
}

// An entry with the same name is overwritten in place, so its address, which
// mCurrentControllerConfig may hold, stays valid. The working copy is not refreshed; that takes
// SetCurrentMIDIConfig.
MidiAssignmentConfig& MidiConfigManager::AddMIDIConfig(const MidiAssignmentConfig& config, bool toControllerList)
{
    auto& list = toControllerList ? mControllerConfigs : mUserConfigs;
    const std::int32_t index = FindMIDIConfigIndex(config.GetName(), list);
    MidiAssignmentConfig* target = nullptr;
    if (index >= 0)
        target = list[static_cast<std::size_t>(index)].get();
    else
    {
        list.push_back(std::make_unique<MidiAssignmentConfig>(config.GetName()));
        target = list.back().get();
    }
    target->CopyAssignmentsFrom(config);
    target->mModified = false;
    return *target;
}

void MidiConfigManager::RemoveMIDIConfig(const std::string& name)
{
    const std::int32_t index = FindMIDIConfigIndex(name, mUserConfigs);
    if (index < 0)
        return;
    // The audio side reads only the working copy, so the entry can go at once.
    mUserConfigs.erase(mUserConfigs.begin() + index);
    // The working copy still holds the removed assignments, so another configuration is selected.
    if (name == mCurrentMIDIConfigName)
        SetCurrentMIDIConfig("Empty");
}

std::vector<std::string> MidiConfigManager::GetMIDIConfigNames() const
{
    std::vector<std::string> names;
    names.reserve(mUserConfigs.size());
    for (const auto& config : mUserConfigs)
        names.push_back(config->GetName());
    return names;
}

std::string MidiConfigManager::GetCurrentControllerMIDIConfigName() const
{
    return mCurrentControllerMIDIConfigName;
}

bool MidiConfigManager::FindMIDIAssignmentOfParam(std::int32_t paramId, std::int32_t& outController,
                                                  std::int32_t& outChannel, bool controller) const
{
    GetMIDIAssignmentOfParam(paramId, controller ? kControllerConfig : kUserConfig, outController, outChannel);
    return outController != -1;
}

bool MidiConfigManager::SetMIDIAssignmentRange(float min, float max, std::int32_t controller, std::int32_t channel)
{
    // An unassigned pair is refused before anything is marked, so a failed call cannot turn a
    // built-in into a user configuration.
    if (mWorkingCopy->GetParamId(controller, channel) == -1)
        return false;
    mWorkingCopy->SetRange(controller, channel, min, max);
    MarkCurrentMIDIConfigModified(false);
    for (IListener* listener : mViewListeners)
        listener->OnMIDIAssignmentRangeChanged(controller, channel, min, max);
    return true;
}

bool MidiConfigManager::SetMIDIAssignmentRelative(bool relative, std::int32_t controller, std::int32_t channel)
{
    if (mWorkingCopy->GetParamId(controller, channel) == -1)
        return false;
    mWorkingCopy->SetRelative(controller, channel, relative);
    MarkCurrentMIDIConfigModified(false);
    return true;
}

// The name is not compared with the list. Lookups return the first match, so callers should pass a
// new name.
MidiAssignmentConfig& MidiConfigManager::AddUserConfig(const std::string& name)
{
    mUserConfigs.push_back(std::make_unique<MidiAssignmentConfig>(name));
    return *mUserConfigs.back();
}

// Exact, case-sensitive match; gives the first hit or -1.
std::int32_t MidiConfigManager::FindMIDIConfigIndex(const std::string& name,
                                                    const std::vector<std::unique_ptr<MidiAssignmentConfig>>& list)
{
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (list[i]->GetName() == name)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Replaces the working copy, so unsaved edits are lost unless StoreCurrentMIDIConfig ran first. An
// unknown name is still recorded as current, but the working copy keeps its content and the result
// is false.
bool MidiConfigManager::SetCurrentMIDIConfig(const std::string& name)
{
    // Must come before the name is overwritten. Selecting the same name again reloads the
    // assignments but keeps caught controls caught.
    if (name != mCurrentMIDIConfigName)
        ResetTakeoverTables();
    mCurrentMIDIConfigName = name;
    const std::int32_t index = FindMIDIConfigIndex(name, mUserConfigs);
    if (index < 0)
        return false;
    const MidiAssignmentConfig& stored = *mUserConfigs[static_cast<std::size_t>(index)];
    mWorkingCopy->CopyAssignmentsFrom(stored);
    mWorkingCopy->SetName(stored.GetName());
    mWorkingCopy->mModified = stored.mModified;
    return true;
}

// Unlike the user side, this points at the list entry itself, and an unknown name clears the
// selection.
bool MidiConfigManager::SetCurrentControllerMIDIConfig(const std::string& name)
{
    if (name != mCurrentControllerMIDIConfigName)
        ResetTakeoverTables();
    const std::int32_t index = FindMIDIConfigIndex(name, mControllerConfigs);
    MidiAssignmentConfig* config = index < 0 ? nullptr : mControllerConfigs[static_cast<std::size_t>(index)].get();
    mCurrentControllerMIDIConfigName = config != nullptr ? name : std::string();
    // The release order lets a thread that loads the pointer with acquire see the finished
    // configuration behind it.
    mCurrentControllerConfig.store(config, std::memory_order_release);
    return config != nullptr;
}

void MidiConfigManager::ResetTakeoverTables()
{
    for (auto& table : mTakeover)
    {
        for (MidiTakeoverRecord& record : *table)
            record.Reset();
    }
}

// Clears one pair on both paths and ignores a pair out of range. GetKey and GetTakeoverIndex
// address the same tables, so their numbering has to agree.
void MidiConfigManager::ResetTakeoverRecords(std::int32_t controller, std::int32_t channel)
{
    std::uint32_t key = 0;
    if (!MidiAssignmentConfig::GetKey(controller, channel, key))
        return;
    (*mTakeover[0])[key].Reset();
    (*mTakeover[1])[key].Reset();
}

// Null and repeated pointers are ignored, so a listener is called once per change. The manager
// does not own listeners; they must be removed before they are destroyed.
void MidiConfigManager::AddListener(IListener* listener)
{
    if (listener != nullptr &&
        std::find(mViewListeners.begin(), mViewListeners.end(), listener) == mViewListeners.end())
        mViewListeners.push_back(listener);
}

void MidiConfigManager::RemoveListener(IListener* listener)
{
    mViewListeners.erase(std::remove(mViewListeners.begin(), mViewListeners.end(), listener), mViewListeners.end());
}

// Returns the stored entry without unsaved edits, or the fallback for an unknown name. The
// reference to an entry ends when RemoveMIDIConfig erases it.
const MidiAssignmentConfig& MidiConfigManager::GetMIDIConfig(const std::string& name) const
{
    const std::int32_t index = FindMIDIConfigIndex(name, mUserConfigs);
    return index < 0 ? mFallbackConfig : *mUserConfigs[static_cast<std::size_t>(index)];
}

// For the user side this is the working copy, unsaved edits included.
const MidiAssignmentConfig& MidiConfigManager::GetCurrentMIDIConfig(bool controller) const
{
    if (!controller)
        return *mWorkingCopy;
    const MidiAssignmentConfig* config = GetCurrentControllerConfig();
    return config != nullptr ? *config : mFallbackConfig;
}

void MidiConfigManager::StoreCurrentMIDIConfig()
{
    if (!mWorkingCopy->mModified)
        return;
    mWorkingCopy->mModified = false;
    const std::int32_t index = FindMIDIConfigIndex(mCurrentMIDIConfigName, mUserConfigs);
    MidiAssignmentConfig* target = nullptr;
    // A miss is the normal case after the first edit of a built-in, whose generated name is not in
    // the list yet.
    if (index >= 0)
        target = mUserConfigs[static_cast<std::size_t>(index)].get();
    else
    {
        mUserConfigs.push_back(std::make_unique<MidiAssignmentConfig>(mWorkingCopy->GetName()));
        target = mUserConfigs.back().get();
        VLOG("midi", kLogWarning, "Cannot find current midi config in list. A new one will be created.");
    }
    target->CopyAssignmentsFrom(*mWorkingCopy);
    target->SetName(mWorkingCopy->GetName());
    target->mModified = false;
}

// Maps a pair to its record, with the controllers of one channel side by side, or gives -1 if it
// is refused. Without the lower bound, controller -1 on channel 1 would land on the last
// controller of channel 0.
std::int32_t MidiConfigManager::GetTakeoverIndex(std::int32_t controller, std::int32_t channel)
{
    // Each check is reported on its own; a negative controller would alias
    // another key, so it is refused with the controller check.
    if (!AssertCheck(
            controller >= 0 && controller < static_cast<std::int32_t>(MidiAssignmentConfig::kNbControllersPerChannel),
            "inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel", __FILE__, __LINE__, "out of range CC"))
        return -1;
    if (!AssertCheck(channel >= 0 && channel < static_cast<std::int32_t>(MidiAssignmentConfig::kNbChannels),
                     "channel < MidiAssignmentConfig::kNbChannels", __FILE__, __LINE__, "out of range channel"))
        return -1;
    const std::int32_t result =
        controller + channel * static_cast<std::int32_t>(MidiAssignmentConfig::kNbControllersPerChannel);
    if (!AssertCheck(result >= 0 && result < static_cast<std::int32_t>(MidiAssignmentConfig::kNbAssignableControllers),
                     "result >= 0 && result<MidiAssignmentConfig::kNbAssignableControllers", __FILE__, __LINE__,
                     "out of range controller index"))
        return -1;
    return result;
}
} // namespace Veloran::JuceVeloranLib
