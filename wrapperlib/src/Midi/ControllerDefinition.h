#pragma once

#include "wrapperlib/src/Params/ParamId.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veloran::WrapperLib
{
enum class MidiForwardMode : int
{
    kNone = 0,
    kAll = 1,
    kParts = 2,
};

enum class ControllerActionType : std::int64_t
{
    kSetValue = 0,
    kSetLed = 1,
    kSetLedColor = 2,
    kLcd = 3,
    kSendCurrentValues = 4,
    kRpn = 5,
    kNrpn = 6,
    kSetValueWide = 7,
};
constexpr int kNbActionTypes = 8;
constexpr int kMaxProtocolVersion = 2;

// The type word of the file ("set_value", ...); empty for an unknown type.
const char* GetActionTypeWord(ControllerActionType type);
// Whether an action of that type and protocol version can be sent.
bool IsActionSupported(ControllerActionType type, int version);

enum class TransmitMode : int
{
    kDefault = 0,            // changes from the controller are not echoed; others held back 50 ms after one
    kFromController = 1,     // every change is sent
    kOnlyFromController = 2, // only changes from the controller are sent
};

enum ControllerFlag : std::uint32_t
{
    kFlagDisplayValues = 1,
    kFlagCanSelectFilteringMode = 2,
    kFlagFixBrowsingParams = 4,
    kFlagLockInCategory = 8,
    kFlagAddBackButtonInCategory = 16,
    kFlagSelectFirstPresetOnCategoryChange = 32,
    kFlagSendThirdLine = 64,
    kFlagDontDisplayLikeAnimation = 128,
};

struct ControllerAction
{
    ControllerActionType mType = ControllerActionType::kSetValue;
    int mVersion = 0;
    int mParamId = -1; // -1 for an init action
    int mSubCommandId = -1;
    int mItemId = -1;
    std::vector<int> mItems; // 0 stands for all items off
    int mOnValue = -1;
    int mNbDiscreteValues = 0;
    TransmitMode mTransmitMode = TransmitMode::kDefault;
    std::int64_t mLastControllerChangeTime = 0; // steady clock, ns
};

// The three-byte extended system exclusive id the controllers answer to.
using SysExMakerId = std::array<std::uint8_t, 3>;
constexpr SysExMakerId kDefaultSysExMakerId = {0x00, 0x00, 0x00};

struct ControllerDefinition
{
    std::string mName;
    std::vector<std::string> mMidiNames;
    std::vector<std::string> mInputNames;
    std::unordered_map<int, ControllerAction> mParamActions;
    std::vector<ControllerAction> mInitActions;
    bool mOpenOutput = true;
    bool mSynth = false;
    MidiForwardMode mMidiForward = MidiForwardMode::kNone;
    bool mSubstr = false;
    std::uint32_t mFlags = 0;
    SysExMakerId mMakerId = kDefaultSysExMakerId; // "makerid", three hex bytes
};

// Parameter name to identifier; -1 when no parameter has that name.
using ParamNameResolver = std::function<int(const std::string&)>;
} // namespace Veloran::WrapperLib
