/*
 * Keeps one MIDI-learn configuration: a table of controller assignments, each packed into one
 * atomic 64-bit word, and two plain maps for RPN and NRPN. An edit turns its numbers into a key,
 * unpacks the word, changes it and stores it whole, so a reader on another thread gets either the
 * old or the new assignment. AssignCC and AssignRPN first call UnassignParam, which searches the
 * table and both maps, to keep a parameter on one live assignment. Ranges and flags go onto an
 * existing entry, so they have to be set after assigning.
 */
#include "juceveloranlib/src/Midi/MidiAssignmentConfig.h"

#include "basictools/StringUtils.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Word layout: bits 0-31 parameter id, 32-38 minimum, 39-45 maximum,
// 46 relative, 47-49 take-over mode, 50 disabled, 63 assigned.
constexpr std::uint64_t kAssignedBit = 1ull << 63;
constexpr std::uint64_t kDisabledBit = 1ull << 50;
constexpr std::uint64_t kUnassigned = 0;
} // namespace

MidiAssignmentConfig::MidiAssignmentConfig(const std::string& name)
{
    // Gives each word a defined value before the first load. Relaxed order is enough while the
    // object is still being constructed.
    for (auto& word : mAssignments)
        word.store(kUnassigned, std::memory_order_relaxed);
    SetName(name);
}

bool MidiAssignmentConfig::GetKey(std::int32_t controller, std::int32_t channel, std::uint32_t& outKey)
{
    // The signs are tested before the casts, as a negative number would turn into a huge unsigned
    // one.
    if (controller < 0 || channel < 0 || static_cast<std::uint32_t>(controller) >= kNbControllersPerChannel ||
        static_cast<std::uint32_t>(channel) >= kNbChannels)
        return false;
    // Controller 74 on channel 2 gives 74 + 2 x 130 = 334; the highest key is 129 + 15 x 130 =
    // 2079.
    outKey = static_cast<std::uint32_t>(controller) + static_cast<std::uint32_t>(channel) * kNbControllersPerChannel;
    return true;
}

std::uint8_t MidiAssignmentConfig::ToStoredRange(float value)
{
    // Written as a negated comparison so that NaN also ends up as 0 and never reaches the integer
    // cast. 0.5 gives 63.5 and is stored as 64.
    if (!(value > 0.0f))
        return 0;
    const double scaled = std::round(static_cast<double>(value) * 127.0); // half away from zero
    return scaled >= 127.0 ? 127 : static_cast<std::uint8_t>(scaled);
}

std::string MidiAssignmentConfig::CutName(const std::string& name, std::size_t maxBytes)
{
    return CutUtf8(name, maxBytes);
}

std::uint16_t MidiAssignmentConfig::ToStoredRPNRange(float value)
{
    if (!(value > 0.0f))
        return 0;
    // 0.5 gives 8191.5 and is stored as 8192. Limiting before the cast keeps large and infinite
    // values within 16 bits.
    const double scaled = std::round(static_cast<double>(value) * 16383.0);
    return scaled >= 16383.0 ? 16383 : static_cast<std::uint16_t>(scaled);
}

bool MidiAssignmentConfig::GetRPNKey(std::int32_t number, std::int32_t channel, std::uint32_t& outKey)
{
    if (number < 0 || number >= kNbRPNNumbers || channel < 0 || static_cast<std::uint32_t>(channel) >= kNbChannels)
        return false;
    // Number 5 on channel 1 gives 5 + 16384 = 16389. Division and remainder by kNbRPNNumbers give
    // the pair back.
    outKey = static_cast<std::uint32_t>(number) + static_cast<std::uint32_t>(channel) * kNbRPNNumbers;
    return true;
}

void MidiAssignmentConfig::CopyAssignmentsFrom(const MidiAssignmentConfig& other)
{
    if (&other == this)
        return;
    // Each word is copied atomically, but not the table as a whole: a reader during the loop can
    // meet new and old assignments side by side. mModified keeps its value.
    for (std::uint32_t key = 0; key < kNbAssignableControllers; ++key)
        mAssignments[key].store(other.mAssignments[key].load(std::memory_order_acquire), std::memory_order_release);
    mRPNAssignments = other.mRPNAssignments;
    mNRPNAssignments = other.mNRPNAssignments;
    SetReadOnly(other.IsReadOnly());
}

void MidiAssignmentConfig::SetName(const std::string& name)
{
    mName = CutName(name, kMaxNameBytes);
    // The flags are worked out from the cut name and published as atomics, because other threads
    // must not read the string while it changes.
    mHasName.store(!mName.empty(), std::memory_order_release);
    mDefaultName.store(mName == "Default" || mName == "Riredez 9 Udadu + 9 Zezure", std::memory_order_release);
}

std::uint64_t MidiAssignmentConfig::Pack(const MidiAssignment& assignment)
{
    // The cast to 32 bits unsigned comes first so that a negative id isn't sign-extended over the
    // upper fields: -1 fills bits 0-31 and nothing else.
    std::uint64_t word = static_cast<std::uint32_t>(assignment.mParamId);
    word |= static_cast<std::uint64_t>(assignment.mMin & 0x7Fu) << 32;
    word |= static_cast<std::uint64_t>(assignment.mMax & 0x7Fu) << 39;
    word |= static_cast<std::uint64_t>(assignment.mRelative ? 1u : 0u) << 46;
    word |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(assignment.mTakeoverMode) & 0x7u) << 47;
    if (assignment.mDisabled)
        word |= kDisabledBit;
    // The assigned bit is set even for parameter -1. This is how an ignored controller without a
    // parameter differs from an empty key, and why callers must not pack an empty entry.
    return word | kAssignedBit;
}

MidiAssignment MidiAssignmentConfig::Unpack(std::uint64_t word)
{
    MidiAssignment assignment;
    // An empty word gives the default assignment, with parameter -1 and range 0..127, rather than
    // the zeros of its fields.
    if ((word & kAssignedBit) == 0)
        return assignment;
    assignment.mParamId = static_cast<std::int32_t>(static_cast<std::uint32_t>(word & 0xFFFFFFFFull));
    assignment.mMin = static_cast<std::uint8_t>((word >> 32) & 0x7Fu);
    assignment.mMax = static_cast<std::uint8_t>((word >> 39) & 0x7Fu);
    assignment.mRelative = ((word >> 46) & 1u) != 0;
    assignment.mTakeoverMode = static_cast<std::int32_t>((word >> 47) & 0x7u);
    assignment.mDisabled = (word & kDisabledBit) != 0;
    return assignment;
}

MidiAssignment MidiAssignmentConfig::GetAssignment(std::int32_t controller, std::int32_t channel) const
{
    std::uint32_t key = 0;
    if (!GetKey(controller, channel, key))
        return MidiAssignment{};
    return Unpack(mAssignments[key].load(std::memory_order_acquire));
}

bool MidiAssignmentConfig::SetAssignment(std::int32_t controller, std::int32_t channel,
                                         const MidiAssignment& assignment)
{
    std::uint32_t key = 0;
    if (!GetKey(controller, channel, key))
        return false;
    // An entry without a parameter is kept when it is disabled, since it still marks the
    // controller as ignored. Otherwise the key is cleared.
    const bool keep = assignment.IsAssigned() || assignment.mDisabled;
    mAssignments[key].store(keep ? Pack(assignment) : kUnassigned, std::memory_order_release);
    return true;
}

bool MidiAssignmentConfig::FindAssignmentOfParam(std::int32_t paramId, std::int32_t& outController,
                                                 std::int32_t& outChannel) const
{
    // Ignored entries may hold -1 as their parameter, so a search for -1 would find one of them.
    if (paramId == -1)
        return false;
    // Compared in the packed form: every parameter view asks while the
    // editor is built, over every controller of every channel.
    const std::uint64_t wanted = kAssignedBit | static_cast<std::uint32_t>(paramId);
    constexpr std::uint64_t kCompared = kAssignedBit | 0xFFFFFFFFull;
    // An ignored entry names its parameter too, but one that UnassignCC
    // cannot remove: a live controller of the parameter comes first.
    std::uint32_t found = kNbAssignableControllers;
    // The first live entry ends the search, while an ignored one is remembered and the search goes
    // on. kNbAssignableControllers, one past the last key, stands for nothing found.
    for (std::uint32_t key = 0; key < kNbAssignableControllers; ++key)
    {
        const std::uint64_t word = mAssignments[key].load(std::memory_order_acquire);
        if ((word & kCompared) != wanted)
            continue;
        if ((word & kDisabledBit) == 0)
        {
            found = key;
            break;
        }
        if (found == kNbAssignableControllers)
            found = key;
    }
    if (found == kNbAssignableControllers)
        return false;
    // Reverses GetKey: 334 % 130 = 74 is the controller and 334 / 130 = 2 the channel.
    outController = static_cast<std::int32_t>(found % kNbControllersPerChannel);
    outChannel = static_cast<std::int32_t>(found / kNbControllersPerChannel);
    return true;
}

std::int32_t MidiAssignmentConfig::GetParamId(std::int32_t controller, std::int32_t channel) const
{
    return GetAssignment(controller, channel).mParamId;
}

void MidiAssignmentConfig::UnassignParam(std::int32_t paramId)
{
    if (paramId == -1)
        return;
    std::int32_t controller = -1;
    std::int32_t channel = -1;
    // When the search yields an ignored entry, UnassignCC refuses it and the entry stays.
    if (FindAssignmentOfParam(paramId, controller, channel))
        UnassignCC(controller, channel);
    for (const bool isNRPN : {false, true})
    {
        // A loaded file may give one parameter several numbers: all go.
        const auto& map = isNRPN ? mNRPNAssignments : mRPNAssignments;
        const auto holds = [paramId](const auto& entry) { return entry.second.mParamId == paramId; };
        // The search starts again after each removal because erasing an entry invalidates the
        // iterator to it.
        for (auto held = std::find_if(map.begin(), map.end(), holds); held != map.end();
             held = std::find_if(map.begin(), map.end(), holds))
            UnassignRPN(static_cast<std::int32_t>(held->first % kNbRPNNumbers),
                        static_cast<std::int32_t>(held->first / kNbRPNNumbers), isNRPN);
    }
}

bool MidiAssignmentConfig::AssignCC(std::int32_t controller, std::int32_t channel, std::int32_t paramId, bool ignore)
{
    std::uint32_t key = 0;
    if (!GetKey(controller, channel, key))
        return false;
    // Read before UnassignParam runs, to tell whether this key already holds the parameter live.
    // Moving parameter 12 from controller 74 to 20 clears 74 first and then writes 20.
    const MidiAssignment previous = Unpack(mAssignments[key].load(std::memory_order_acquire));
    // A parameter has one assignment: a new one, ignored or not, takes the
    // place of the previous one (an ignored entry itself stays, as UnassignCC leaves it).
    const bool sameLive = previous.IsAssigned() && !previous.mDisabled && previous.mParamId == paramId;
    if (!sameLive)
        UnassignParam(paramId);
    // Starts from defaults, so range and relative flag are reset even when the same parameter is
    // assigned again. With parameter -1 and no ignore, the store below clears the key.
    MidiAssignment assignment;
    assignment.mParamId = paramId;
    assignment.mDisabled = ignore;
    // The take-over mode of an existing entry stays.
    if ((mAssignments[key].load(std::memory_order_acquire) & kAssignedBit) != 0)
        assignment.mTakeoverMode = previous.mTakeoverMode;
    SetAssignment(controller, channel, assignment);
    return true;
}

bool MidiAssignmentConfig::UnassignCC(std::int32_t controller, std::int32_t channel)
{
    std::uint32_t key = 0;
    if (!GetKey(controller, channel, key))
        return false;
    const std::uint64_t word = mAssignments[key].load(std::memory_order_acquire);
    if ((word & kAssignedBit) == 0 || Unpack(word).mDisabled)
        return false;
    mAssignments[key].store(kUnassigned, std::memory_order_release);
    return true;
}

bool MidiAssignmentConfig::SetRange(std::int32_t controller, std::int32_t channel, float min, float max)
{
    std::uint32_t key = 0;
    // The assigned bit must be tested first: Pack sets it, so changing an empty key would create
    // an entry without a parameter.
    if (!GetKey(controller, channel, key) || (mAssignments[key].load(std::memory_order_acquire) & kAssignedBit) == 0)
        return false;
    MidiAssignment assignment = Unpack(mAssignments[key].load(std::memory_order_acquire));
    assignment.mMin = ToStoredRange(min);
    assignment.mMax = ToStoredRange(max);
    // Load, change and store are separate steps, not one atomic exchange. This relies on edits
    // coming from a single thread.
    mAssignments[key].store(Pack(assignment), std::memory_order_release);
    return true;
}

bool MidiAssignmentConfig::SetRelative(std::int32_t controller, std::int32_t channel, bool relative)
{
    std::uint32_t key = 0;
    if (!GetKey(controller, channel, key) || (mAssignments[key].load(std::memory_order_acquire) & kAssignedBit) == 0)
        return false;
    MidiAssignment assignment = Unpack(mAssignments[key].load(std::memory_order_acquire));
    assignment.mRelative = relative;
    mAssignments[key].store(Pack(assignment), std::memory_order_release);
    return true;
}

bool MidiAssignmentConfig::SetTakeoverMode(std::int32_t controller, std::int32_t channel, std::int32_t mode)
{
    std::uint32_t key = 0;
    // Modes 6 and 7 would fit the three bits but have no take-over word, so they are refused.
    if (mode < kTakeoverNone || mode > kTakeoverGlobal || !GetKey(controller, channel, key) ||
        (mAssignments[key].load(std::memory_order_acquire) & kAssignedBit) == 0)
        return false;
    MidiAssignment assignment = Unpack(mAssignments[key].load(std::memory_order_acquire));
    assignment.mTakeoverMode = mode;
    mAssignments[key].store(Pack(assignment), std::memory_order_release);
    return true;
}

bool MidiAssignmentConfig::AssignRPN(std::int32_t number, std::int32_t channel, std::int32_t paramId,
                                     bool sendRPNByAction, bool isNRPN)
{
    std::uint32_t key = 0;
    if (!GetRPNKey(number, channel, key))
        return false;
    auto& map = isNRPN ? mNRPNAssignments : mRPNAssignments;
    if (paramId == -1)
    {
        // No parameter: the number is left unassigned, as a controller would be.
        UnassignRPN(number, channel, isNRPN);
        return true;
    }
    const auto found = map.find(key);
    // When the number already holds this parameter, nothing is removed, as that would erase the
    // entry along with its range.
    if (found == map.end() || found->second.mParamId != paramId)
        UnassignParam(paramId);
    // Creates the entry with the full range 0..16383 or reuses the existing one. A number that
    // changes its parameter therefore keeps its range until SetRPNRange is called.
    MidiRPNAssignment& entry = map[key];
    entry.mParamId = paramId;
    entry.mSendRPNByAction = sendRPNByAction;
    return true;
}

bool MidiAssignmentConfig::UnassignRPN(std::int32_t number, std::int32_t channel, bool isNRPN)
{
    std::uint32_t key = 0;
    if (!GetRPNKey(number, channel, key))
        return false;
    return (isNRPN ? mNRPNAssignments : mRPNAssignments).erase(key) != 0;
}

bool MidiAssignmentConfig::SetRPNRange(std::int32_t number, std::int32_t channel, float min, float max, bool isNRPN)
{
    std::uint32_t key = 0;
    if (!GetRPNKey(number, channel, key))
        return false;
    auto& map = isNRPN ? mNRPNAssignments : mRPNAssignments;
    const auto found = map.find(key);
    if (found == map.end())
        return false;
    found->second.mMin = ToStoredRPNRange(min);
    found->second.mMax = ToStoredRPNRange(max);
    return true;
}
} // namespace Veloran::JuceVeloranLib
