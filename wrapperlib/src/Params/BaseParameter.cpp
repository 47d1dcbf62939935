#include "wrapperlib/src/Params/BaseParameter.h"

#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <utility>

namespace Veloran::WrapperLib
{
BaseParameter::BaseParameter(ParamId id, std::string name, std::int32_t type, const ItemList& items, std::string unit,
                             float defaultNormalized, ParameterNotifier& notifier)
    : mValue(0.0f), mParamName(std::move(name)), mUnit(std::move(unit)), mItems(&items), mNotifier(&notifier), mId(id),
      mDefaultNormalized(defaultNormalized), mType(static_cast<std::int8_t>(type))
{}

void BaseParameter::SetName(const std::string& name)
{
    mParamName = name;
}

void BaseParameter::SetDefaultNormalized(float value)
{
    mDefaultNormalized = value;
}

void BaseParameter::NotifyListeners(const ParamValue& value, ChangeSource source)
{
    mNotifier->Notify(mId, value, source);
}

void BaseParameter::NotifyListeners(ChangeSource source)
{
    mChanged = false;
    // GetValue: a host-visible parameter notifies what the host kept.
    mNotifier->Notify(mId, GetValue(), source);
}

void BaseParameter::SetUnit(const std::string& unit)
{
    mUnit = unit;
}

void BaseParameter::SetValue(ParamValue value, ChangeSource source, NotifyMode mode)
{
    // Data always counts as changed: comparing blocks on every edit is not
    // worth it, and listeners of data expect every write.
    if (mChanged || !value.IsFloat() || !(value == mValue))
        mChanged = true;
    mValue = std::move(value);
    ApplyValue(mValue, source);
    if (mode == kNotifyAlways || (mode == kNotifyIfChanged && mChanged))
        NotifyListeners(source);
}

void BaseParameter::InitValue(ParamValue value)
{
    mValue = std::move(value);
}
} // namespace Veloran::WrapperLib
