/*
 * Replays one parameter edit in either direction and builds the text that describes it. Redo and
 * Undo both go through Apply, which brackets the write with a begin and an end call and then marks
 * the current preset as modified. MergeWith folds a later change into this one, after which IsNoOp
 * can tell that the edits cancelled out. The name is built at construction and again after a
 * merge, when UpdateName asks ValueText for the text of each side.
 */
#include "wrapperlib/src/ParameterUndoableChange.h"

#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
// "%f" with its last three characters cut, independent of the locale.
std::string ThreeDecimals(float value)
{
    // The largest float takes 39 digits in fixed notation, plus sign, point and six decimals, so
    // 64 characters are enough.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string text(buffer, result.ptr);
    // Cutting truncates and does not round: 0.9996 gives "0.999600" and then "0.999". The texts
    // "inf" and "nan" have three characters and end up empty.
    text.resize(text.size() >= 3 ? text.size() - 3 : 0);
    return text;
}
} // namespace

ParameterUndoableChange::ParameterUndoableChange(ParamId id, ParamValue before, ParamValue after,
                                                 IParamManager& component,
                                                 IPresetManagerProvider* presetManagerProvider)
    : mParamId(id), mValueBefore(std::move(before)), mValueAfter(std::move(after)), mComponent(&component),
      mPresetManagerProvider(presetManagerProvider)
{
    // Reads mComponent and both values, so it has to follow their initialization. The component is
    // kept as a bare pointer and must outlive this change.
    UpdateName();
}

bool ParameterUndoableChange::Redo()
{
    Apply(mValueAfter);
    return true;
}

bool ParameterUndoableChange::Undo()
{
    Apply(mValueBefore);
    return true;
}

void ParameterUndoableChange::Apply(const ParamValue& value)
{
    mComponent->beginEdit(kChangeSourceInternal, mParamId);
    try
    {
        mComponent->performEdit(kChangeSourceInternal, mParamId, value);
    }
    catch (...)
    {
        // The host's gesture is closed even when the edit fails.
        mComponent->endEdit(kChangeSourceInternal, mParamId);
        // Leaving here skips the preset mark below, so a failed edit does not flag the preset as
        // modified.
        throw;
    }
    mComponent->endEdit(kChangeSourceInternal, mParamId);
    if (mPresetManagerProvider != nullptr)
    {
        if (JuceVeloranLib::IPresetManager* presetManager = mPresetManagerProvider->GetPresetManager())
            presetManager->MarkCurrentPresetModified();
    }
}

bool ParameterUndoableChange::MergeWith(UndoableChange& other)
{
    auto* later = dynamic_cast<ParameterUndoableChange*>(&other);
    if (later == nullptr || later->mParamId != mParamId)
        return false;
    // mValueBefore stays, so the merged change spans both edits: 0.2 to 0.5 followed by 0.5 to 0.7
    // becomes 0.2 to 0.7.
    mValueAfter = later->mValueAfter;
    UpdateName();
    return true;
}

bool ParameterUndoableChange::IsNoOp() const
{
    return mValueBefore == mValueAfter;
}

std::string ParameterUndoableChange::ValueText(float normalized)
{
    const ParameterDescriptor& descriptor = mComponent->GetParamDescriptor(mParamId);
    if (descriptor.mType == kParamTypeDiscrete)
    {
        const auto& items = descriptor.GetItemList().mItems;
        if (items.empty())
            return {};
        const int count = static_cast<int>(items.size());
        // Splits the range into equal steps: with 4 items, 0.5 scales to 2.0 and picks item 2,
        // while 1.0 scales to 4.0 and is held at item 3.
        const float scaled = static_cast<float>(count) * normalized;
        // NaN or huge positions end at an edge rather than out of range.
        const int index = scaled >= static_cast<float>(count) ? count - 1
                          : scaled > 0.0f                     ? static_cast<int>(scaled)
                                                              : 0;
        return items[static_cast<std::size_t>(std::clamp(index, 0, count - 1))];
    }
    if (IsInternalParamId(mParamId))
        return ThreeDecimals(normalized);

    auto* vstParam = dynamic_cast<VstParam*>(&mComponent->GetParamInterface(mParamId));
    if (vstParam == nullptr)
        return ThreeDecimals(normalized);
    Steinberg::Vst::String128 text = {};
    vstParam->toString(normalized, text);
    std::string result = HostTextToUtf8(text);
    const std::string units = HostTextToUtf8(vstParam->getInfo().units);
    if (!units.empty())
        result += " " + units;
    return result;
}

void ParameterUndoableChange::UpdateName()
{
    std::string paramName;
    ParamInterface* param = nullptr;
    try
    {
        param = &mComponent->GetParamInterface(mParamId);
        paramName = param->GetName();
    }
    catch (const std::out_of_range&)
    {
        // Logged by the component; the change keeps a readable name.
        paramName = mComponent->GetParamDescriptor(mParamId).mDisplayName;
    }

    if (!mValueBefore.IsFloat())
    {
        mName = paramName + " modified";
        return;
    }
    // ValueText can ask for the same interface, which would throw again outside the try block, so
    // both values are shown as plain numbers.
    if (param == nullptr)
    {
        mName = paramName + " : " + ThreeDecimals(mValueBefore.GetFloat()) + " > " +
                ThreeDecimals(mValueAfter.IsFloat() ? mValueAfter.GetFloat() : 0.0f);
        return;
    }
    const float after = mValueAfter.IsFloat() ? mValueAfter.GetFloat() : 0.0f;
    mName = paramName + " : " + ValueText(mValueBefore.GetFloat()) + " > " + ValueText(after);
}
} // namespace Veloran::WrapperLib
