#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// "param_reseter": when a discrete master parameter changes, writes the values
// its selected item lists, then the values listed for every item. A bypass
// parameter, and optionally an undo or redo in progress, switch it off.
class ParamReseter : public IParamAction
{
public:
    static constexpr const char* kMessagePrefix = "[ParamReseter] ";
    // Nested resets of one action (a reset that comes back to its own master
    // through other parameters) beyond this depth are dropped.
    static constexpr unsigned kMaxNestedResets = 16;

    struct FloatReset
    {
        ParamId mId;
        float mValue;
    };
    struct DataReset
    {
        ParamId mId;
        std::vector<std::uint8_t> mBytes;
    };
    struct ItemRecord
    {
        // An item text of the master.
        std::string mName;
        std::vector<FloatReset> mFloats;
        std::vector<DataReset> mData;
    };

    // Validates the element completely; throws Veloran::CException.
    static std::unique_ptr<ParamReseter> Create(const ActionCreation& creation);

    // Registers on the master, then on the bypass parameter when there is one
    // (with a component).
    ParamReseter(ParamId master, ParamId bypass, std::vector<ItemRecord> records, std::vector<FloatReset> allFloats,
                 std::vector<DataReset> allData, const ActionComponent& component);

    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

    void SetBypassOnUndoRedo(bool bypass) { mBypassOnUndoRedo = bypass; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool IsResetSuspended(ChangeSource source) const;
    void Reset(float masterValue, ChangeSource source);

    std::vector<FloatReset> mAllFloats;
    std::vector<DataReset> mAllData;
    ParamId mMaster;
    float mLastMasterValue = -1.0f;
    std::vector<ItemRecord> mItemRecords;
    bool mBypassOnUndoRedo = false;
    ActionComponent mComponent;
    ParamId mBypassParam;
    bool mBypassed = false;
    unsigned mNestedResets = 0;
};
} // namespace Veloran::WrapperLib
