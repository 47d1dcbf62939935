#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <cstdint>
#include <string>

namespace Veloran::WrapperLib
{
class ParameterNotifier;

// How BaseParameter::SetValue notifies.
enum NotifyMode : std::int32_t
{
    kNotifyNever = 0,
    kNotifyAlways = 1,
    // Only when this or an earlier kNotifyNever call may have changed the value.
    kNotifyIfChanged = 2,
};

// The common part of host-visible and internal parameter objects: the value,
// the descriptor facts used on every change and the component's notifier.
class BaseParameter : public ParamInterface
{
public:
    // `items` must outlive the parameter (the descriptions own item lists; a
    // parameter without items gets the shared empty list). The value starts
    // as the float 0.0 until the creator assigns the initial one.
    BaseParameter(ParamId id, std::string name, std::int32_t type, const ItemList& items, std::string unit,
                  float defaultNormalized, ParameterNotifier& notifier);
    BaseParameter(const BaseParameter&) = delete;
    BaseParameter& operator=(const BaseParameter&) = delete;
    ~BaseParameter() override = default;

    const std::string& GetName() const override { return mParamName; }
    ParamId GetId() const override { return mId; }
    float GetDefaultNormalized() const override { return mDefaultNormalized; }
    std::int32_t GetType() const override { return mType; }
    std::size_t GetNbItems() const override { return mItems->mItems.size(); }

    // Brings the derived object in line with a newly stored value.
    virtual void ApplyValue(const ParamValue& value, ChangeSource source) = 0;
    virtual void SetName(const std::string& name);
    virtual void SetDefaultNormalized(float value);
    // Calls the listeners of this parameter with the value and source without
    // storing anything. The pending mark stays: what they heard need not be
    // the stored value.
    virtual void NotifyListeners(const ParamValue& value, ChangeSource source);
    // Calls the listeners with the stored value and clears the pending mark:
    // they now know the value.
    void NotifyListeners(ChangeSource source);
    virtual void SetUnit(const std::string& unit);

    // Stores the value (a moved-from caller value is left as the float 0.0),
    // applies it and notifies as the mode says, synchronously.
    void SetValue(ParamValue value, ChangeSource source, NotifyMode mode);
    // The initial value: stored without applying or notifying.
    void InitValue(ParamValue value);

    // Set while a stored value may differ from the last notified one.
    bool IsChanged() const { return mChanged; }
    // A value carried over from another set keeps that set's pending mark.
    void SetChanged(bool changed) { mChanged = changed; }

protected:
    VELORAN_TESTS_LOOK_INSIDE;
    ParamValue mValue;
    std::string mParamName;
    std::string mUnit;
    // Never null.
    const ItemList* mItems;
    ParameterNotifier* mNotifier;
    ParamId mId;
    float mDefaultNormalized;
    std::int8_t mType;
    bool mChanged = false;
};
} // namespace Veloran::WrapperLib
