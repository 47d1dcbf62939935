/*
 * Drives a hardware MIDI controller from the program: it picks a controller definition, opens the
 * matching output device and turns parameter changes and played notes into MIDI messages. The
 * audio side puts parameter values and notes into two queues; a worker thread drains them, values
 * through ParamChangedNotification and ExecuteAction, notes straight to the port. ExecuteAction
 * looks up the port, takes the spin lock and lets RunHandler choose the method that builds the
 * bytes, which SendMessage checks before they leave. The current controller name is shared state:
 * handlers use it to find the maker id, so it has to be set before any action runs. The spin lock
 * guards the swap of the output as well as the sending, and it isn't recursive.
 */
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/Midi/DisplayText.h"
#include "wrapperlib/src/Midi/ControllerNames.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace Veloran::WrapperLib
{
using JuceVeloranLib::ToDisplayText;

namespace
{
// Taken from the steady clock, so a change of the system time can't stretch or shorten the echo
// window that is measured with it.
std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Writes the highest of the seven bits first, for the log text of SendRpnMessage: 5 gives
// "0000101". Bits above the seventh are ignored.
std::string SevenBits(int value)
{
    std::string text(7, '0');
    for (int bit = 0; bit < 7; ++bit)
        if ((value >> (6 - bit)) & 1)
            text[static_cast<std::size_t>(bit)] = '1';
    return text;
}

// With substr, the device name has to contain the listed name, not the other way round: device
// "Pad 2 MIDI 1" matches the listed name "Pad 2". An empty listed name then matches every device,
// because find returns 0 for it.
bool Matches(const std::string& device, const std::string& name, bool substr)
{
    return device == name || (substr && device.find(name) != std::string::npos);
}

// The small keyboard controller is known by its device name as well as by
// the names its definition lists.
bool IsKeyboardControllerOf(const ControllerDefinition& definition, const std::string& device)
{
    return device == KeyboardControllerName && definition.mName == kPocketControllerName;
}

// The value of one item: the on value, else n * x limited to 0 .. n-1.
int ItemValue(const ControllerAction& action, float x)
{
    if (action.mOnValue >= 0)
        return action.mOnValue;
    // A count of 0 means that none was given, and the full 7-bit range is used. With 128 steps, x
    // = 0.5 gives 64 and x = 1.0 gives 127; with 3 steps, x = 0.5 gives 1.
    const int n = action.mNbDiscreteValues != 0 ? action.mNbDiscreteValues : 128;
    // x == x is false for NaN, which must not reach the cast to int below, where the result would
    // be undefined.
    if (n <= 0 || !(x == x))
        return 0;
    const float scaled = static_cast<float>(n) * x;
    if (!(scaled > 0.0f))
        return 0;
    // Tested on the float, before the cast: x = 1.0 would otherwise give n, one past the last
    // step, and a huge x wouldn't fit an int.
    if (scaled >= static_cast<float>(n))
        return n - 1;
    return std::min(static_cast<int>(scaled), n - 1);
}

// Any negative on value counts as not set and becomes 127, the largest 7-bit value.
int OnValue(const ControllerAction& action)
{
    return action.mOnValue >= 0 ? action.mOnValue : 127;
}

// Splits 0..1 into count equal parts and returns the part x falls in: with 4 items, x = 0.6 gives
// 2.4 and so index 2, and x = 1.0 is held at 3. NaN and negative values give 0. An empty list
// gives 0 too, which is no valid index, so callers test for an empty list first.
std::size_t ListIndex(std::size_t count, float x)
{
    if (count == 0 || !(x > 0.0f))
        return 0;
    const float scaled = static_cast<float>(count) * x;
    if (scaled >= static_cast<float>(count))
        return count - 1;
    return std::min(static_cast<std::size_t>(scaled), count - 1);
}

std::string JoinItems(const std::vector<int>& items)
{
    std::string text;
    for (std::size_t k = 0; k < items.size(); ++k)
    {
        if (k != 0)
            text += ',';
        text += std::to_string(items[k]);
    }
    return text;
}
} // namespace

OutputMidiManager::OutputMidiManager(IOutputMidiHost* host, std::shared_ptr<IMidiOutputBackend> backend)
    : mHost(host), mBackend(backend != nullptr ? std::move(backend) : std::make_shared<NullMidiOutputBackend>())
{}

OutputMidiManager::~OutputMidiManager()
{
    // The teardown entry set by StartWorker captures this, so it is dropped before the members go.
    // StopWorker is then called directly and does the same work.
    mTeardown.Reset();
    StopWorker();
    // Nothing the worker calls destroys its manager: the join here is what
    // makes sure no worker runs on a manager that is gone.
    if (mWorkerThread.joinable())
        mWorkerThread.join();
}

void OutputMidiManager::StopWorker()
{
    // The quit flag goes up before the wake flag: a worker that wakes tests for quit before it
    // drains, and so leaves without sending what is still queued.
    mQuitRequested.store(true, std::memory_order_release);
    {
        // The wake flag is set under the mutex so that it can't fall between the worker's test of
        // the flag and its wait. The wait tests the wake flag and not the quit flag, so both are
        // needed to end it at once.
        std::lock_guard<std::mutex> lock(mWakeMutex);
        mWakeRequested.store(true, std::memory_order_release);
    }
    mWakeCondition.notify_all();
    // A stop step that runs on the worker itself only asks it to quit: its
    // loop ends once the step returns, and the manager still owns the thread
    // and joins it when it goes.
    if (mWorkerThread.joinable() && mWorkerThread.get_id() != std::this_thread::get_id())
        mWorkerThread.join();
}

void OutputMidiManager::StartWorker()
{
    // Assigning to a std::thread that is still joinable ends the program, so a second start while
    // a thread is held does nothing.
    if (mWorkerThread.joinable())
        return;
    mWorkerThread = std::thread([this] { WaitAndSendQueueDataToOutput(); });
    mTeardown.Set("MIDI output", [this] { StopWorker(); });
}

// Returns the first definition of that name, or a reference to mNoController when there is none.
// Callers that must tell the two apart compare the address, as ParamChangedNotification does. The
// reference points into mControllers and is valid as long as that container isn't changed.
const ControllerDefinition& OutputMidiManager::FindController(const std::string& name) const
{
    for (const auto& definition : mControllers)
        if (definition.mName == name)
            return definition;
    return mNoController;
}

void OutputMidiManager::SetCurrentControllerByName(const std::string& name)
{
    if (mHost != nullptr && !mHost->IsMessageThread())
        return;
    // Empty input and output names ask SetCurrentController to look for a device itself, from a
    // fresh device list.
    SetCurrentController(FindController(name), mBackend->ListDevices(), {}, {});
}

// Gathers the ids over all definitions, not just the current one, so a change of controller needs
// no new registration. The set removes ids that several definitions share.
std::set<int> OutputMidiManager::FollowedParamIds() const
{
    std::set<int> ids;
    for (const auto& definition : mControllers)
        for (const auto& entry : definition.mParamActions)
            ids.insert(entry.first);
    return ids;
}

void OutputMidiManager::RegisterAsParamListener()
{
    if (mHost == nullptr)
        return;
    for (const int followed : FollowedParamIds())
    {
        const auto id = static_cast<ParamId>(followed);
        // An id is remembered once the host has accepted it. Calling this again therefore
        // registers just the new ids and tries the refused ones again.
        if (mListenedIds.count(id) == 0 && mHost->RegisterParamListener(id, this))
            mListenedIds.insert(id);
    }
}

void OutputMidiManager::UnregisterAsParamListener()
{
    // The definitions may have changed, and a second terminate finds the
    // parameters gone: only what was registered is taken back.
    const std::set<ParamId> listened = std::move(mListenedIds);
    // A moved-from set has no guaranteed content, so it is emptied explicitly. This comes before
    // the host test, so the ids are forgotten even when there is no host to tell.
    mListenedIds.clear();
    if (mHost == nullptr)
        return;
    for (const ParamId id : listened)
        mHost->UnregisterParamListener(id, this);
}

// Spins until the flag goes from 0 to 1. A thread that holds the lock must not call this again,
// nor LockOutput or IsOutputOpen, which take it too: it would wait for itself forever.
void OutputMidiManager::LockSpin() const
{
    int expected = 0;
    while (!mOutputSpinLock.compare_exchange_weak(expected, 1, std::memory_order_acquire))
    {
        // A failed exchange writes the value it found into expected. Without the reset, the next
        // round would compare with 1 and "take" a lock that another thread holds.
        expected = 0;
        std::this_thread::yield();
    }
}

// Turns the weak reference into a strong one under the lock, so the port can't be destroyed while
// the caller uses it. The result is null when no output is open.
std::shared_ptr<IMidiOutputPort> OutputMidiManager::LockOutput() const
{
    LockSpin();
    auto output = mOutputRef.lock();
    UnlockSpin();
    return output;
}

bool OutputMidiManager::IsOutputOpen() const
{
    return LockOutput() != nullptr;
}

// Takes an index into the backend's device list; a negative one means no device was found, and
// nothing is changed. A return of true says that a device was tried: when opening fails, the
// output becomes null, the names are still stored and the init actions end in ExecuteAction
// without sending.
bool OutputMidiManager::SetMidiOutput(const ControllerDefinition& definition, const std::string& inputName,
                                      const std::string& outputName, int deviceIndex)
{
    if (deviceIndex < 0)
        return false;
    mCurrentInputName = inputName;
    mCurrentOutputName = outputName;
    // Opened before the lock is taken, because opening a device may take long and other threads
    // spin while the lock is held.
    std::shared_ptr<IMidiOutputPort> opened = mBackend->Open(static_cast<std::size_t>(deviceIndex));
    std::shared_ptr<IMidiOutputPort> previous;
    LockSpin();
    previous = std::move(mOutput);
    mOutput = opened;
    // mOutput owns the port and mOutputRef is the weak view that senders use. Both change under
    // one lock, so no sender sees the new one beside the old one.
    mOutputRef = mOutput;
    UnlockSpin();
    previous.reset(); // closes the old device outside the lock
    if (opened == nullptr)
        VLOG("midi", kLogError, "OutputMidiManager::SetMidiOutput ", outputName, " Failed to open device");
    else
        VLOG("midi", kLogNotice, "OutputMidiManager::SetMidiOutput ", outputName, " open device");
    // Runs after the swap so that the init messages reach the new device, and outside the lock,
    // which ExecuteAction takes itself.
    RunInitActions(definition);
    return true;
}

// Makes a definition current and opens its output. With an outputName, that exact device is looked
// up; without one, the first listed device that matches one of the definition's MIDI names is
// taken. Returns false when the definition wants no output or no device was found, but the name,
// the forward mode and the host preference have changed by then.
bool OutputMidiManager::SetCurrentController(const ControllerDefinition& definition,
                                             const std::vector<std::string>& deviceNames, std::string inputName,
                                             std::string outputName)
{
    VLOG("midi", kLogNotice, "OutputMidiManager::SetCurrentController ", definition.mName);
    // Choosing the same controller again without names keeps the device in use, as long as it is
    // still listed. Otherwise the search below could jump to another device that matches as well.
    // The device is still opened anew and gets its init actions again.
    if (IsOutputOpen() && mCurrentControllerName == definition.mName && inputName.empty() && outputName.empty() &&
        std::find(deviceNames.begin(), deviceNames.end(), mCurrentOutputName) != deviceNames.end())
    {
        inputName = mCurrentInputName;
        outputName = mCurrentOutputName;
    }
    if (mHost != nullptr)
        mHost->SetControllerPreference(definition.mName);
    // Has to come before SetMidiOutput: the init actions it runs look up the maker id by this
    // name.
    mCurrentControllerName = definition.mName;
    mCurrentMidiForward = definition.mMidiForward;
    // Played notes go to the controller as its definition asks: all on the
    // first channel, or each part's notes on its own channel (part 1 on the
    // first).
    SetNoteMode(mCurrentMidiForward == MidiForwardMode::kParts ? 2 : 1);
    SetEnabled(mCurrentMidiForward != MidiForwardMode::kNone);
    mCurrentInputName.clear();
    mCurrentOutputName.clear();
    LockSpin();
    // Clearing the weak reference stops all sending at once, while mOutput goes on owning the old
    // port until SetMidiOutput replaces it. Nothing meant for the new controller can reach the old
    // device in between.
    mOutputRef.reset();
    UnlockSpin();
    if (!definition.mOpenOutput || definition.mMidiNames.empty())
        return false;
    int index = -1;
    if (!outputName.empty())
    {
        const auto it = std::find(deviceNames.begin(), deviceNames.end(), outputName);
        index = it == deviceNames.end() ? -1 : static_cast<int>(it - deviceNames.begin());
    }
    else
    {
        // Device order decides, not the order of the definition's names: the first device that
        // matches any name wins. The input name is set to the same device name.
        for (const auto& device : deviceNames)
        {
            VLOG("midi", kLogNotice, "OutputMidiManager::SetCurrentController Device found: ", device);
            for (const auto& name : definition.mMidiNames)
            {
                if (Matches(device, name, definition.mSubstr))
                {
                    inputName = outputName = device;
                    const auto it = std::find(deviceNames.begin(), deviceNames.end(), device);
                    index = static_cast<int>(it - deviceNames.begin());
                    break;
                }
            }
            if (index >= 0)
                break;
        }
    }
    return SetMidiOutput(definition, inputName, outputName, index);
}

// Goes from an input device to its controller. An exact input name is paired by position with the
// output name: the second input name uses the second MIDI name. A partial match, or the keyboard
// controller, uses the input's own name as output name. The first definition that fits is taken,
// and true says that one was found, not that its output opened.
bool OutputMidiManager::SelectControllerForInputDevice(const std::string& inputDeviceName)
{
    for (const auto& definition : mControllers)
    {
        std::string outputName;
        const auto it = std::find(definition.mInputNames.begin(), definition.mInputNames.end(), inputDeviceName);
        if (it != definition.mInputNames.end())
        {
            const auto k = static_cast<std::size_t>(it - definition.mInputNames.begin());
            // An input name without a partner in the output list can't be paired, so the search
            // goes on with the next definition.
            if (k >= definition.mMidiNames.size())
                continue;
            outputName = definition.mMidiNames[k];
        }
        else if ((definition.mSubstr && std::any_of(definition.mInputNames.begin(), definition.mInputNames.end(),
                                                    [&](const std::string& name) {
                                                        return inputDeviceName.find(name) != std::string::npos;
                                                    })) ||
                 IsKeyboardControllerOf(definition, inputDeviceName))
            outputName = inputDeviceName;
        else
            continue;
        SetCurrentController(definition, mBackend->ListDevices(), inputDeviceName, outputName);
        return true;
    }
    return false;
}

// Adds to names without clearing it. A definition is added once for each pair of name and device
// that matches, so a controller with two matching ports appears twice.
void OutputMidiManager::ListConnectedControllers(std::vector<std::string>& names)
{
    const auto devices = mBackend->ListDevices();
    for (const auto& device : devices)
        VLOG("midi", kLogNotice, "Device found : ", device);
    for (const auto& definition : mControllers)
    {
        for (const auto& name : definition.mMidiNames)
            for (const auto& device : devices)
                if (Matches(device, name, definition.mSubstr))
                    names.push_back(definition.mName);
        // The keyboard controller is matched by its own device name here. The none_of test leaves
        // out devices that the loop above has already counted for this definition.
        for (const auto& device : devices)
            if (IsKeyboardControllerOf(definition, device) &&
                std::none_of(definition.mMidiNames.begin(), definition.mMidiNames.end(),
                             [&](const std::string& name) { return Matches(device, name, definition.mSubstr); }))
                names.push_back(definition.mName);
    }
}

void OutputMidiManager::AddRpnActionsFromAssignments(const std::string& definitionName,
                                                     const std::vector<RpnActionSource>& assignments, bool nrpn)
{
    // A name given twice: the definition read last gets the actions.
    auto it = std::find_if(mControllers.rbegin(), mControllers.rend(),
                           [&](const ControllerDefinition& d) { return d.mName == definitionName; });
    if (it == mControllers.rend())
        return;
    for (const auto& assignment : assignments)
    {
        // A key holds channel * 16384 + number, so 16 channels allow keys from 0 to 262143.
        // SendRpnMessage takes the key apart again.
        if (!assignment.mSendRPNByAction || assignment.mKey < 0 || assignment.mKey >= 16 * 16384)
            continue;
        const int id = static_cast<int>(assignment.mParamId);
        // An action that the definition already has for this parameter is kept. For the same
        // reason, the first of two assignments to one parameter wins.
        if (it->mParamActions.count(id) != 0)
            continue;
        ControllerAction action;
        action.mType = nrpn ? ControllerActionType::kNrpn : ControllerActionType::kRpn;
        action.mVersion = 1;
        action.mParamId = id;
        action.mItemId = assignment.mKey;
        it->mParamActions.emplace(id, action);
    }
}

bool OutputMidiManager::IsEchoWindowOver(const ControllerAction& action) const
{
    return NowNs() - action.mLastControllerChangeTime > kEchoWindowNs;
}

// Decides whether a change of a parameter is sent to the controller. With the default transmit
// mode, a change that came from the controller isn't sent back; it just starts the echo window.
// Changes from elsewhere that arrive within that window are dropped, not delayed, so the
// controller isn't overruled while it is being moved.
void OutputMidiManager::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source)
{
    if (IsIgnoredChangeSource(source) || !IsOutputOpen())
        return;
    const ControllerDefinition& found = FindController(mCurrentControllerName);
    if (&found == &mNoController)
        return;
    // SendItemValues puts this value into the variant byte of version 2 messages for a single item
    // without a sub command.
    if (mCurrentControllerName == kDisplayVariantControllerName)
        mDisplayVariant = 16;
    // FindController is const, but the time stamp in the action has to be written. The object is
    // an element of this manager's own mControllers; mNoController was ruled out above.
    auto& definition = const_cast<ControllerDefinition&>(found);
    const auto it = definition.mParamActions.find(static_cast<int>(id));
    if (it == definition.mParamActions.end())
        return;
    ControllerAction& action = it->second;
    if (source == kChangeSourceFromController && action.mTransmitMode == TransmitMode::kDefault)
    {
        action.mLastControllerChangeTime = NowNs();
        return;
    }
    if (source != kChangeSourceFromController && action.mTransmitMode == TransmitMode::kOnlyFromController)
        return;
    if (!IsEchoWindowOver(action))
        return;
    ExecuteAction(action, value);
}

// The value 1.0 selects the top of each range: a single LED is switched on, a stepped value gets
// its last step, and a list selects its last item.
void OutputMidiManager::RunInitActions(const ControllerDefinition& definition)
{
    for (const auto& action : definition.mInitActions)
        ExecuteAction(action, ParamValue(1.0f));
}

// The one way from an action to the port for init actions, parameter changes and
// SendCurrentValues. It rejects unknown versions and types before it takes the lock, and logs
// them.
void OutputMidiManager::ExecuteAction(const ControllerAction& action, const ParamValue& value)
{
    if (!IsOutputOpen())
        return;
    if (action.mVersion != 1 && action.mVersion != 2)
    {
        VLOG("midi", kLogError, "OutputMidiManager: Unknown protocol version '", action.mVersion, "'");
        return;
    }
    // The type is checked as a number because an enum can hold a value outside its named ones, and
    // GetActionTypeWord below is called with it.
    const auto type = static_cast<std::int64_t>(action.mType);
    if (type < 0 || type >= kNbActionTypes)
    {
        VLOG("midi", kLogError, "OutputMidiManager: Unknown action");
        return;
    }
    // Handled before the lock is taken: SendCurrentValues calls ExecuteAction for each parameter,
    // and that would wait forever for a lock held here.
    if (action.mType == ControllerActionType::kSendCurrentValues)
    {
        SendCurrentValues();
        return;
    }
    if (!IsActionSupported(action.mType, action.mVersion))
    {
        VLOG("midi", kLogError, "OutputMidiManager: No action ", GetActionTypeWord(action.mType),
             " for protocol version ", action.mVersion);
        return;
    }
    LockSpin();
    // Fetched anew under the lock, since the output may have been closed after the first test. The
    // lock stays held for the whole handler, so messages that belong together, such as the four of
    // an RPN, aren't split by a note from the worker.
    auto output = mOutputRef.lock();
    try
    {
        if (output != nullptr)
            RunHandler(*output, action, value);
    }
    catch (const std::exception& error)
    {
        // A failing device must not leave the lock taken.
        VLOG("midi", kLogError, "OutputMidiManager: sending failed: ", error.what());
    }
    // The strong reference is given up while the lock is still held. mOutput can't be swapped
    // until then, so this is not the last reference and a device isn't closed here under the lock.
    output.reset();
    UnlockSpin();
}

// Brings the controller up to date with the program. Display, colour and RPN actions are left out.
// Since the action types sent here exclude kSendCurrentValues, the call back into ExecuteAction
// can't loop.
void OutputMidiManager::SendCurrentValues()
{
    if (mHost == nullptr)
        return;
    const ControllerDefinition& definition = FindController(mCurrentControllerName);
    for (const auto& [id, action] : definition.mParamActions)
    {
        if (action.mType != ControllerActionType::kSetValue && action.mType != ControllerActionType::kSetLed &&
            action.mType != ControllerActionType::kSetValueWide)
            continue;
        float value = 0.0f;
        try
        {
            value = mHost->GetParamValue(static_cast<ParamId>(id));
        }
        catch (const std::exception& error)
        {
            VLOG("midi", kLogError, "OutputMidiManager::SendCurrentValues: ", error.what());
            // A parameter whose value can't be read is skipped, so the rest are still sent.
            continue;
        }
        ExecuteAction(action, ParamValue(value));
    }
}

void OutputMidiManager::RunHandler(IMidiOutputPort& port, const ControllerAction& action, const ParamValue& data)
{
    // A value that isn't a float counts as 0 for the numeric handlers; DisplayString gets the
    // whole value instead.
    const float value = data.IsFloat() ? data.GetFloat() : 0.0f;
    switch (action.mType)
    {
    case ControllerActionType::kSetLedColor:
        SetLedColor(port, action, value);
        break;
    case ControllerActionType::kLcd:
        DisplayString(port, data);
        break;
    case ControllerActionType::kSetValueWide:
        SetValueWide(port, action, value);
        break;
    case ControllerActionType::kSetValue:
        SendItemValues(port, action, value, false);
        break;
    case ControllerActionType::kSetLed:
        SendItemValues(port, action, value, true);
        break;
    case ControllerActionType::kRpn:
        SendRpnMessage(false, port, action, value);
        break;
    case ControllerActionType::kNrpn:
        SendRpnMessage(true, port, action, value);
        break;
    default:
        VLOG("midi", kLogError, "OutputMidiManager: No action ", GetActionTypeWord(action.mType),
             " for protocol version ", action.mVersion);
        break;
    }
}

// Each byte is cut to 7 bits because a system exclusive message may hold no byte of 80h or more
// between F0 and F7. The cut is silent: item 200 goes out as 72.
std::vector<std::uint8_t> OutputMidiManager::BuildV1Message(const SysExMakerId& maker, std::uint8_t command, int item,
                                                            int value)
{
    return {0xF0,
            static_cast<std::uint8_t>(maker[0] & 0x7F),
            static_cast<std::uint8_t>(maker[1] & 0x7F),
            static_cast<std::uint8_t>(maker[2] & 0x7F),
            0x02,
            static_cast<std::uint8_t>(command & 0x7F),
            0x03,
            static_cast<std::uint8_t>(item & 0x7F),
            static_cast<std::uint8_t>(value & 0x7F),
            0xF7};
}

std::vector<std::uint8_t> OutputMidiManager::BuildV2Message(const SysExMakerId& maker, std::uint8_t command,
                                                            std::uint8_t variant, std::uint8_t target, int item,
                                                            int value)
{
    // Every byte between F0 and F7 stays a data byte.
    return {0xF0,
            static_cast<std::uint8_t>(maker[0] & 0x7F),
            static_cast<std::uint8_t>(maker[1] & 0x7F),
            static_cast<std::uint8_t>(maker[2] & 0x7F),
            0x7F,
            0x42,
            static_cast<std::uint8_t>(command & 0x7F),
            static_cast<std::uint8_t>(variant & 0x7F),
            static_cast<std::uint8_t>(target & 0x7F),
            static_cast<std::uint8_t>(item & 0x7F),
            static_cast<std::uint8_t>(value & 0x7F),
            0xF7};
}

// Selects the parameter first and then sends its value, each as a low and a high 7-bit half in
// control change messages; the receiver applies the data to the parameter selected last, so the
// order matters. Number 300 becomes 44 and 2, value 8191 becomes 127 and 63.
std::vector<std::vector<std::uint8_t>> OutputMidiManager::BuildRpnMessages(bool nrpn, int channel, int number,
                                                                           int value)
{
    const auto status = static_cast<std::uint8_t>(0xB0 | (channel & 0x0F));
    number = std::clamp(number, 0, 16383);
    value = std::clamp(value, 0, 16383);
    return {{status, static_cast<std::uint8_t>(nrpn ? 0x62 : 0x64), static_cast<std::uint8_t>(number & 0x7F)},
            {status, static_cast<std::uint8_t>(nrpn ? 0x63 : 0x65), static_cast<std::uint8_t>(number >> 7)},
            {status, 0x26, static_cast<std::uint8_t>(value & 0x7F)},
            {status, 0x06, static_cast<std::uint8_t>(value >> 7)}};
}

// Accepts one complete message that starts with a status byte. System exclusive needs F7 at the
// end and data bytes in between.
bool OutputMidiManager::IsValidMessage(const std::vector<std::uint8_t>& message)
{
    if (message.empty() || message[0] < 0x80)
        return false;
    if (message[0] == 0xF0)
    {
        if (message.size() < 2 || message.back() != 0xF7)
            return false;
        return std::all_of(message.begin() + 1, message.end() - 1, [](std::uint8_t b) { return b < 0x80; });
    }
    const std::uint8_t kind = message[0] & 0xF0;
    // Program change and channel pressure have one data byte, the other channel messages two. For
    // system messages other than F0 the length isn't checked, just their data bytes.
    const std::size_t expected = (kind == 0xC0 || kind == 0xD0) ? 2 : (kind == 0xF0 ? message.size() : 3);
    if (message.size() != expected)
        return false;
    return std::all_of(message.begin() + 1, message.end(), [](std::uint8_t b) { return b < 0x80; });
}

// The last step before the port. An invalid message is logged and dropped, not thrown. The callers
// in this class hold the spin lock here, so nothing in it may take that lock.
void OutputMidiManager::SendMessage(IMidiOutputPort& port, const std::vector<std::uint8_t>& message) const
{
    if (!IsValidMessage(message))
    {
        VLOG("midi", kLogError, "OutputMidiManager: invalid MIDI message not sent");
        return;
    }
    auto* log = CSingleton<CLog>::GetInstance();
    // The hex text is built just when debug output is on, to spare that work for each message. Two
    // digits, a space and the closing zero fill hex exactly.
    if (log->IsEnabled("midi", kLogDebug))
    {
        std::string text;
        char hex[4];
        for (const std::uint8_t byte : message)
        {
            std::snprintf(hex, sizeof(hex), "%02x ", byte);
            text += hex;
        }
        log->Log("midi", kLogDebug, text);
    }
    port.Send(message);
}

// Serves values and LEDs alike. A single item gets its value directly. With a list, x chooses one
// item: the others are set to 0 and the chosen one gets the on value, like a row of radio buttons.
void OutputMidiManager::SendItemValues(IMidiOutputPort& port, const ControllerAction& action, float x, bool led)
{
    const ControllerDefinition& definition = FindController(mCurrentControllerName);
    const SysExMakerId& maker = definition.mMakerId;
    const std::uint8_t command = led ? 0x08 : 0x02;
    // Version 1 tells LEDs from values by the command byte, version 2 by the target byte. The
    // display variant is used just for a single item without a sub command; messages for lists
    // carry 0 there.
    auto build = [&](int item, int value, bool single) {
        if (action.mVersion == 1)
            return BuildV1Message(maker, command, item, value);
        if (led)
            return BuildV2Message(maker, 0x02, 0x00, 0x10, item, value);
        const std::uint8_t target = action.mSubCommandId >= 0 ? static_cast<std::uint8_t>(action.mSubCommandId) : 0;
        const std::uint8_t variant =
            single && action.mSubCommandId < 0 ? static_cast<std::uint8_t>(mDisplayVariant) : 0;
        return BuildV2Message(maker, 0x02, variant, target, item, value);
    };
    const char* what = led ? "SetLed" : "SetValue";
    if (action.mItemId != -1)
    {
        // A single LED is on above 0.5; exactly 0.5 and NaN leave it off.
        const int v = led ? (x > 0.5f ? OnValue(action) : 0) : ItemValue(action, x);
        VLOG("midi", kLogDebug, what, ": itemid ", action.mItemId, led ? ", LED value " : ", value ", v,
             " (float val: ", x, ")");
        SendMessage(port, build(action.mItemId, v, true));
        return;
    }
    if (action.mItems.empty())
        return;
    const std::size_t index = ListIndex(action.mItems.size(), x);
    VLOG("midi", kLogDebug, what, ": set itemids [", JoinItems(action.mItems), led ? "] LEDs to 0." : "] values to 0.");
    // Clears the items before the chosen one is set, so that it ends up on. Item 0 stands for a
    // choice without a control and is skipped. With items 0, 10, 11 and x = 0.5, the index is 1:
    // 10 and 11 get 0, then 10 gets the on value. With x = 0.1, item 0 is chosen and all stay off.
    for (const int item : action.mItems)
        if (item != 0)
            SendMessage(port, build(item, 0, false));
    const int selected = action.mItems[index];
    if (selected != 0)
    {
        VLOG("midi", kLogDebug, what, ": set itemid ", selected, led ? " LED to " : " value to ", OnValue(action));
        SendMessage(port, build(selected, OnValue(action), false));
    }
}

namespace
{
// Encoding 1 (the only one so far, and the fallback): 14 bits, 0 to 16383.
int EncodeRpnValue(int /*mode*/, float x)
{
    // NaN becomes 0 and the rest is held within 0..1, so the result always fits 14 bits. The cast
    // cuts off: 0.5 gives 8191.
    const float clamped = x == x ? std::clamp(x, 0.0f, 1.0f) : 0.0f;
    return static_cast<int>(clamped * 16383.0f);
}
} // namespace

void OutputMidiManager::SendRpnMessage(bool nrpn, IMidiOutputPort& port, const ControllerAction& action, float x)
{
    const int v = EncodeRpnValue(GetValueEncodingMode(), x);
    // Keys above one channel carry the channel: send on it.
    const int key = std::max(action.mItemId, 0);
    const int number = key % 16384;
    const int channel = (key / 16384) & 0x0F;
    auto* log = CSingleton<CLog>::GetInstance();
    if (log->IsEnabled("midi", kLogNotice))
        log->Log("midi", kLogNotice, "==> MSB : ", SevenBits((v >> 7) & 0x7F), " LSB : ", SevenBits(v & 0x7F),
                 " / Param : ", action.mItemId, " / ValueNorm : ", x, " / Data Sent : ", v);
    for (const auto& message : BuildRpnMessages(nrpn, channel, number, v))
        SendMessage(port, message);
}

// Uses the version 2 layout whatever the action's version is; ExecuteAction has asked
// IsActionSupported before this runs. A single item is coloured or cleared by x, while in a list
// every item except 0 gets the colour, whatever x is.
void OutputMidiManager::SetLedColor(IMidiOutputPort& port, const ControllerAction& action, float x)
{
    const SysExMakerId& maker = FindController(mCurrentControllerName).mMakerId;
    const int colour = OnValue(action);
    if (action.mItemId != -1)
    {
        const int v = x > 0.5f ? colour : 0;
        VLOG("midi", kLogDebug, "SetLedColor: itemid ", action.mItemId, ", LED color", v, " (float val: ", x, ")");
        SendMessage(port, BuildV2Message(maker, 0x02, 0x00, 0x11, action.mItemId, v));
        return;
    }
    if (action.mItems.empty())
        return;
    VLOG("midi", kLogDebug, "SetLed: set itemids [", JoinItems(action.mItems), "] LEDs color to ", colour);
    for (const int item : action.mItems)
        if (item != 0)
            SendMessage(port, BuildV2Message(maker, 0x02, 0x00, 0x11, item, colour));
}

std::vector<std::uint8_t> OutputMidiManager::BuildDisplayMessage(const SysExMakerId& maker, const std::uint8_t* text,
                                                                 std::size_t size)
{
    std::vector<std::uint8_t> message = {0xF0,
                                         static_cast<std::uint8_t>(maker[0] & 0x7F),
                                         static_cast<std::uint8_t>(maker[1] & 0x7F),
                                         static_cast<std::uint8_t>(maker[2] & 0x7F),
                                         0x7F,
                                         0x42,
                                         0x04,
                                         0x00,
                                         0x60};
    // A byte of 80h or more would end the system exclusive message early.
    const std::string shown = ToDisplayText(text, size);
    // The limit is applied after the conversion, so it counts the bytes that are really sent.
    // Longer text is cut, and F7 still follows.
    const std::size_t count = std::min<std::size_t>(shown.size(), kMaxDisplayBytes);
    for (std::size_t k = 0; k < count; ++k)
        message.push_back(static_cast<std::uint8_t>(shown[k]));
    message.push_back(0xF7);
    return message;
}

void OutputMidiManager::DisplayString(IMidiOutputPort& port, const ParamValue& value)
{
    // Needs a value that holds bytes. The size test also guards the read of bytes[0] below.
    if (value.IsFloat() || value.GetSize() == 0)
        return;
    const std::uint8_t* bytes = value.GetData();
    const std::size_t size = static_cast<std::size_t>(value.GetSize());
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    VLOG("midi", kLogDebug, "DisplayString: value ", text);
    // Nothing to show when both lines are empty.
    if (bytes[0] == 0 && (size == 1 || bytes[1] == 0))
        return;
    VLOG("midi", kLogInfo, "[DisplayString] ", text);
    SendMessage(port, BuildDisplayMessage(FindController(mCurrentControllerName).mMakerId, bytes, size));
}

// Works like SendItemValues, but sends each value as two 7-bit halves, the high one first. Value
// 8192 goes out as 64 and 0.
void OutputMidiManager::SetValueWide(IMidiOutputPort& port, const ControllerAction& action, float x)
{
    const SysExMakerId& maker = FindController(mCurrentControllerName).mMakerId;
    const std::uint8_t target = action.mSubCommandId >= 0 ? static_cast<std::uint8_t>(action.mSubCommandId) : 0;
    auto build = [&](int item, int v) {
        return std::vector<std::uint8_t>{0xF0,
                                         static_cast<std::uint8_t>(maker[0] & 0x7F),
                                         static_cast<std::uint8_t>(maker[1] & 0x7F),
                                         static_cast<std::uint8_t>(maker[2] & 0x7F),
                                         0x7F,
                                         0x42,
                                         0x0A,
                                         0x00,
                                         static_cast<std::uint8_t>(target & 0x7F),
                                         static_cast<std::uint8_t>(item & 0x7F),
                                         static_cast<std::uint8_t>((v >> 7) & 0x7F),
                                         static_cast<std::uint8_t>(v & 0x7F),
                                         0xF7};
    };
    if (action.mItemId != -1)
    {
        int v = action.mOnValue;
        if (v < 0)
        {
            // ItemValue takes a missing count as 128 steps. The copy sets it to 16384, so that a
            // wide value uses all 14 bits and the definition itself stays as it is.
            ControllerAction wide = action;
            if (wide.mNbDiscreteValues == 0)
                wide.mNbDiscreteValues = 16384;
            v = ItemValue(wide, x);
        }
        VLOG("midi", kLogDebug, "SetValueWide: itemid ", action.mItemId, ", value ", v, " (float val: ", x, ")");
        SendMessage(port, build(action.mItemId, v));
        return;
    }
    if (action.mItems.empty())
        return;
    const std::size_t index = ListIndex(action.mItems.size(), x);
    VLOG("midi", kLogDebug, "SetValueWide: set itemids [", JoinItems(action.mItems), "] values to 0.");
    for (const int item : action.mItems)
        if (item != 0)
            SendMessage(port, build(item, 0));
    const int selected = action.mItems[index];
    if (selected != 0)
    {
        VLOG("midi", kLogDebug, "SetValueWide: set itemid ", selected, " value to ", OnValue(action));
        SendMessage(port, build(selected, OnValue(action)));
    }
}

// When the queue is full, the value is dropped and counted, and false is returned. Nothing is
// logged or waited for here, so the audio thread isn't held up.
bool OutputMidiManager::AddParameterPacketOnAudioMidiOutputQueue(const OutputParamValue& packet)
{
    if (mParamQueue.Push(packet))
        return true;
    // Counted on the audio side, reported by the worker (DrainQueues).
    mParamDrops.fetch_add(1, std::memory_order_relaxed);
    return false;
}

bool OutputMidiManager::AddMidiNoteOnAudioMidiOutputQueue(std::uint32_t note, std::uint32_t velocity, bool on,
                                                          std::uint32_t part)
{
    std::uint8_t channel = 0;
    // Parts count from 1 and channels from 0: part 3 gives channel 2, so a note on gets status
    // 92h. Part 17 wraps round to channel 0. Part 0, and every part in the other note mode, uses
    // channel 0. The channel is fixed when the note is queued, so a later change of mode doesn't
    // affect it.
    if (IsEnabled() && GetNoteMode() == 2 && part > 0)
        channel = static_cast<std::uint8_t>((part - 1) & 0x0F);
    NoteMessage message;
    message.mStatus = static_cast<std::uint8_t>((on ? 0x90 : 0x80) | channel);
    message.mData1 = static_cast<std::uint8_t>(note & 0x7F);
    message.mData2 = static_cast<std::uint8_t>(velocity & 0x7F);
    if (mNoteQueue.Push(message))
        return true;
    mNoteDrops.fetch_add(1, std::memory_order_relaxed);
    return false;
}

void OutputMidiManager::Wake()
{
    mWakeRequested.store(true, std::memory_order_release);
    // Signalling without the mutex never blocks; the worker re-checks the flag
    // under the mutex, so a wake-up between its check and its wait is not lost
    // beyond its timeout.
    mWakeCondition.notify_one();
}

bool OutputMidiManager::WaitForWake(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mWakeMutex);
    const bool woken =
        mWakeCondition.wait_for(lock, timeout, [this] { return mWakeRequested.load(std::memory_order_acquire); });
    // Cleared after a timeout as well, and before the caller drains the queues. A Wake that comes
    // during the drain sets it again, and the next wait returns at once.
    mWakeRequested.store(false, std::memory_order_release);
    return woken;
}

// Empties both queues, the parameter values first, and then reports drops. The count covers all
// entries taken out, including notes that were thrown away because forwarding is off or no output
// is open.
std::size_t OutputMidiManager::DrainQueues()
{
    std::size_t count = 0;
    OutputParamValue packet;
    while (PopParameter(packet))
    {
        ++count;
        ParamChangedNotification(packet.mParamId, ParamValue(packet.mValue), kChangeSourceShowOnly);
    }
    NoteMessage note;
    while (PopNote(note))
    {
        ++count;
        // Forwarding is off unless the current definition asks for it.
        if (!IsEnabled())
            continue;
        // This strong reference keeps the port alive through the send, even if another thread
        // swaps the output before the lock is taken below.
        auto output = LockOutput();
        if (output == nullptr)
            continue;
        VLOG("midi", kLogDebug, "Send Note ", static_cast<int>(note.mData1), ", channel ",
             static_cast<int>(note.mStatus & 0x0F), ", velo ", static_cast<int>(note.mData2));
        // Notes share this lock with ExecuteAction, so a note can't land in the middle of an
        // action's messages.
        LockSpin();
        try
        {
            SendMessage(*output, {note.mStatus, note.mData1, note.mData2});
        }
        catch (const std::exception& error)
        {
            VLOG("midi", kLogError, "OutputMidiManager: sending failed: ", error.what());
        }
        UnlockSpin();
    }
    ReportDrops();
    return count;
}

void OutputMidiManager::ReportDrops()
{
    // Once per overflow: what the audio side could not queue since the last report.
    const std::uint64_t params = mParamDrops.load(std::memory_order_relaxed);
    // The counters aren't reset, so the audio side just adds to them; the difference from the last
    // report is what is new. With 5 reported and 8 counted, 3 are logged. The value is loaded
    // once, so a drop that comes in meanwhile goes into the next report.
    if (params != mReportedParamDrops)
    {
        VLOG("parameters", kLogError,
             SourcePositionPrefix(__FILE__, __LINE__,
                                  "Veloran::WrapperLib::OutputMidiManager::AddParameterPacketOnAudioMidiOutputQueue"),
             "No more space available in the parameter outputqueue: ", params - mReportedParamDrops, " values dropped");
        mReportedParamDrops = params;
    }
    const std::uint64_t notes = mNoteDrops.load(std::memory_order_relaxed);
    if (notes != mReportedNoteDrops)
    {
        VLOG("parameters", kLogError,
             SourcePositionPrefix(__FILE__, __LINE__,
                                  "Veloran::WrapperLib::OutputMidiManager::AddMidiNoteOnAudioMidiOutputQueue"),
             "No more space available in the midi notes outputqueue: ", notes - mReportedNoteDrops, " notes dropped");
        mReportedNoteDrops = notes;
    }
}

void OutputMidiManager::WaitAndSendQueueDataToOutput()
{
    while (!mQuitRequested.load(std::memory_order_acquire))
    {
        // The try block sits inside the loop, so an exception ends one round and not the worker.
        // Entries already taken from a queue are not put back.
        try
        {
            // A short timeout takes up a wake-up that fell between test and wait.
            WaitForWake(kWorkerPollInterval);
            // Tested again after the wait, since StopWorker also wakes the worker: it then leaves
            // without starting another drain.
            if (mQuitRequested.load(std::memory_order_acquire))
                break;
            DrainQueues();
        }
        catch (const std::exception&)
        {
            VLOG("message", kLogError,
                 SourcePositionPrefix(__FILE__, __LINE__,
                                      "Veloran::WrapperLib::OutputMidiManager::WaitAndSendQueueDataToOutput"),
                 "OutputMidiManager::WaitAndSendQueueDataToOutput working quit unexpectedly");
        }
    }
}
} // namespace Veloran::WrapperLib
