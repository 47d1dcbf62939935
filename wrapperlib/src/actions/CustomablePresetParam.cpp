/*
 * Writes stored value sets into a group of affected parameters when a discrete preset parameter
 * changes, and moves that preset to its last item when one of the group is edited. Create reads
 * the element into Settings, then the constructor registers the listeners and checks the item
 * count against the sets. A notification passes through Guarded into HandleNotification, which
 * handles the lock, preset or state loads, the choice of an item and edits of the group, in that
 * order. mApplying is true while a set is being written, so that notifications arriving then don't
 * count as edits by the user. mCustomValues runs parallel to mAffected and holds what the last
 * item recalls.
 */
#include "wrapperlib/src/actions/CustomablePresetParam.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Veloran::WrapperLib
{
namespace
{
namespace DeclUI = JuceVeloranLib::DeclarativeUI;

constexpr const char* kOrigin = "Veloran::WrapperLib::CustomablePresetParam";

// Bounds a notification: nothing thrown here reaches the notifier.
template <class Function>
void Guarded(const char* what, ParamId id, Function&& function)
{
    try
    {
        function();
    }
    catch (const std::exception& error)
    {
        VLOG("parameters", kLogError, what, " change of parameter ", id, " not applied: ", error.what());
    }
    catch (...)
    {
        VLOG("parameters", kLogError, what, " change of parameter ", id, " not applied");
    }
}
} // namespace

// Each field keeps its place, so "0.5,x,1" gives 0.5, 0 and 1. A field left out does not: "0.5,,1"
// gives only two values, which Create then refuses for three affected parameters.
std::vector<float> CustomablePresetParam::ParseValues(const std::string& text)
{
    std::vector<std::string> fields;
    SplitString(text, fields, ",", false);
    std::vector<float> values;
    values.reserve(fields.size());
    for (const std::string& field : fields)
        values.push_back(ParseLeadingFloat(field));
    return values;
}

// mCustomValues takes its size from mSettings, not from the settings argument, which has been
// moved from by then; this relies on mSettings being declared first. Without a valid component
// nothing is registered and mNbItems stays 1.
CustomablePresetParam::CustomablePresetParam(Settings settings, const ActionComponent& component)
    : mSettings(std::move(settings)), mComponent(component), mCustomValues(mSettings.mAffected.size(), 0.0f)
{
    if (!mComponent.IsValid())
        return;
    IParamManager& manager = *mComponent.mParamManager;
    for (const ParamId id : mSettings.mAffected)
        manager.RegisterParamListener(id, this);
    ParamInterface& preset = manager.RegisterParamListener(mSettings.mPresetParam, this);
    if (mSettings.mLockParam != kNoParam)
        manager.RegisterParamListener(mSettings.mLockParam, this);
    if (preset.GetType() == kParamTypeContinuous)
        throw CException("[CustomablePresetParam] preset param must be discrete", kOrigin, __LINE__);
    // With 4 items at least 3 sets are needed, for items 0 to 2; further sets are accepted but
    // never selected. Once the check below has passed, mNbItems is at least 1, so the mNbItems - 1
    // used by the other methods can't wrap.
    mNbItems = preset.GetNbItems();
    // The last item is the custom one; every other item needs its set. An
    // item list without items leaves no custom item and is refused too.
    if (mNbItems == 0 || mSettings.mPresetSets.size() < mNbItems - 1)
        throw CException("[CustomablePresetParam] not enough preset nodes were given", kOrigin, __LINE__);
}

CustomablePresetParam::~CustomablePresetParam()
{
    if (!mComponent.IsValid())
        return;
    mComponent.mParamManager->UnregisterParamListener(mSettings.mPresetParam, this);
    if (mSettings.mLockParam != kNoParam)
        mComponent.mParamManager->UnregisterParamListener(mSettings.mLockParam, this);
}

std::unique_ptr<CustomablePresetParam> CustomablePresetParam::Create(const ActionCreation& creation)
{
    const XmlTools::Node* element = creation.mElement;
    if (element == nullptr)
        throw CException("[CustomablePresetParam] no element", kOrigin, __LINE__);
    const auto& strings = creation.StringConstants();
    // Used only when the creation brings no context, because BuildArrayNodes needs one to refer
    // to.
    ActionParsingContext localContext;
    ActionParsingContext& context = creation.mContext != nullptr ? *creation.mContext : localContext;

    Settings settings;
    if (const XmlTools::Attribute* noRecall = element->first_attribute("no-recall"))
        settings.mNoRecall = XmlTools::GetBoolAttribute(noRecall, creation.mElementName, creation.NumericConstants());

    DeclUI::BuildArrayNodes(element, context, "preset_param", [&](const XmlTools::Node* child) {
        settings.mPresetParam =
            creation.ResolveParamName(DeclUI::GetRequiredAttribute("name", child, nullptr, strings));
    });
    // mPresetParam starts as kNoParam, which has the same value as kUnknownParamId, so this one
    // test catches both a missing node and a name that did not resolve.
    if (settings.mPresetParam == kUnknownParamId)
        throw CException("[CustomablePresetParam] should declare one preset_param node", kOrigin, __LINE__);

    // Read before the preset nodes, because each set is checked against the number of affected
    // parameters. The order of these nodes decides which value of a set belongs to which
    // parameter.
    DeclUI::BuildArrayNodes(element, context, "param", [&](const XmlTools::Node* child) {
        const std::string name = DeclUI::GetRequiredAttribute("name", child, nullptr, strings);
        const ParamId id = creation.ResolveParamName(name);
        // Registering on an unknown parameter would fail later with a message
        // that names no parameter.
        if (id == kUnknownParamId)
            throw CException("[CustomablePresetParam] affected parameter not found: " + name, kOrigin, __LINE__);
        settings.mAffected.push_back(id);
    });

    DeclUI::BuildArrayNodes(element, context, "lock_param", [&](const XmlTools::Node* child) {
        // A lock name that does not resolve gives the same value as kNoParam: the action is then
        // created without a lock and no error is raised.
        settings.mLockParam = creation.ResolveParamName(DeclUI::GetRequiredAttribute("name", child, nullptr, strings));
    });

    DeclUI::BuildArrayNodes(element, context, "preset", [&](const XmlTools::Node* child) {
        std::vector<float> values =
            ParseValues(DeclUI::GetAttributeOrDefault("values", child, nullptr, std::string(), strings));
        if (values.size() != settings.mAffected.size())
            throw CException("[CustomablePresetParam] not enough or too many values given in preset node "
                             "according to the number of affected parameter given",
                             kOrigin, __LINE__);
        settings.mPresetSets.push_back(std::move(values));
    });

    return std::make_unique<CustomablePresetParam>(std::move(settings), creation.mComponent);
}

// Reads what the manager holds now, and takes a value that is not a float as 0.
float CustomablePresetParam::GetCurrentValue(ParamId id)
{
    const ParamValue& value = mComponent.mParamManager->GetParamInterface(id).GetValue();
    return value.IsFloat() ? value.GetFloat() : 0.0f;
}

// Maps the preset's value to an item by truncating items * value and limiting the result to the
// last item. With 4 items, 0.5 gives 2, while 1.0 gives 4 and is limited to 3. The negated
// comparison also sends NaN to item 0, before the cast to an integer.
std::uint64_t CustomablePresetParam::GetPresetIndex()
{
    const float v = GetCurrentValue(mSettings.mPresetParam);
    const double scaled = std::trunc(static_cast<double>(mNbItems) * static_cast<double>(v));
    if (mNbItems == 0 || !(scaled > 0.0))
        return 0;
    if (scaled >= static_cast<double>(mNbItems - 1))
        return mNbItems - 1;
    return static_cast<std::uint64_t>(scaled);
}

// The value passed in is not used: the handler reads current values itself, since it needs those
// of the whole group and not just the changed one.
void CustomablePresetParam::ParamChangedNotification(ParamId id, const ParamValue& /*value*/, ChangeSource source)
{
    Guarded("[CustomablePresetParam]", id, [&] { HandleNotification(id, source); });
}

void CustomablePresetParam::HandleNotification(ParamId id, ChangeSource source)
{
    if (!mComponent.IsValid())
        return;
    IParamManager& manager = *mComponent.mParamManager;
    if (mSettings.mLockParam != kNoParam && id == mSettings.mLockParam)
    {
        // Without a modifier the lock reads as -1, which counts as unlocked.
        const float lock = mComponent.mParametersModifier != nullptr
                               ? mComponent.mParametersModifier->GetParamValue(mSettings.mLockParam)
                               : -1.0f;
        // Treats the lock as a switch with two halves: 0.5 gives 1 and locks, 0.49 gives 0.98,
        // truncated to 0, and unlocks.
        mLocked = std::trunc(2.0 * static_cast<double>(lock)) >= 1.0;
    }

    // Comes after the lock update, so a loaded lock value still takes effect, and before
    // everything else, so that no stored set is written over the values being loaded.
    if (mComponent.IsPresetOrStateChange(source))
    {
        std::fill(mCustomValues.begin(), mCustomValues.end(), 0.0f);
        return;
    }

    if (id == mSettings.mPresetParam)
        ApplyPresetSet(source);

    // Without the mApplying test, writing the set of item 1 would look like a user's edit and push
    // the preset straight on to the last item.
    if (mApplying || std::find(mSettings.mAffected.begin(), mSettings.mAffected.end(), id) == mSettings.mAffected.end())
        return;
    if (!mSettings.mNoRecall)
    {
        // Records the whole group, not only the edited parameter. If item 1 set 0.2 and 0.7 and
        // the user moves the first to 0.3, the last item recalls 0.3 and 0.7.
        for (std::size_t i = 0; i < mSettings.mAffected.size(); ++i)
            mCustomValues[i] = GetCurrentValue(mSettings.mAffected[i]);
    }
    // A value of 1.0 always maps to the last item. The recording above has to come first:
    // selecting that item makes ApplyPresetSet write mCustomValues back, and older values there
    // would undo the edit just made.
    if (GetPresetIndex() != mNbItems - 1)
        manager.performEdit(source, mSettings.mPresetParam, ParamValue(1.0f));
}

void CustomablePresetParam::ApplyPresetSet(ChangeSource source)
{
    IParamManager& manager = *mComponent.mParamManager;
    // Restores the previous state: another action may bring a nested change
    // of the preset parameter.
    struct ApplyingScope
    {
        bool& mFlag;
        bool mPrevious;
        explicit ApplyingScope(bool& flag) : mFlag(flag), mPrevious(flag) { mFlag = true; }
        ~ApplyingScope() { mFlag = mPrevious; }
    } applying(mApplying);
    // While locked, choosing an item leaves the affected parameters as they are.
    if (mLocked)
        return;
    const std::size_t nbAffected = mSettings.mAffected.size();
    const std::uint64_t index = GetPresetIndex();
    if (index == mNbItems - 1)
    {
        // With no-recall nothing was recorded, so the last item keeps the current values instead
        // of writing the zeros in mCustomValues.
        if (mSettings.mNoRecall)
            return;
        // The edits carry the source of the change that caused them. Notifications they bring stop
        // at the mApplying test, before the recording step could overwrite mCustomValues in the
        // middle of this loop.
        for (std::size_t i = 0; i < nbAffected; ++i)
            manager.performEdit(source, mSettings.mAffected[i], ParamValue(mCustomValues[i]));
    }
    else if (index < mSettings.mPresetSets.size())
    {
        const std::vector<float>& set = mSettings.mPresetSets[index];
        // Create guarantees sets of matching size, but the constructor accepts any Settings, hence
        // the second bound.
        for (std::size_t i = 0; i < nbAffected && i < set.size(); ++i)
            manager.performEdit(source, mSettings.mAffected[i], ParamValue(set[i]));
    }
}

std::unique_ptr<IParamAction> CreateCustomablePresetParam(const ActionCreation& creation)
{
    return CustomablePresetParam::Create(creation);
}
} // namespace Veloran::WrapperLib
