/*
 * Ties a view component to an ordered list of parameter entries, some of which may have no
 * controller. Init fills the list through the generator; group edits then write to the bound
 * entries flagged as notified, while single-parameter calls resolve one entry in
 * GetParameterController. That lookup depends on mCurrentIndex: once SwitchParam has set it, it
 * overrides the id a caller passes. Signals and slots are created by name on request and refer
 * back to this object. The role-list class at the end keeps a second list of ids, indexed by role,
 * and follows id changes through the OnParamIdForIndexChanged hook.
 */
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <algorithm>
#include <utility>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
const char* const kSource = "juceveloranlib/src/DeclarativeUI/IViewControlled";

// The caller passes its own __LINE__, so the logged position is that of the failed lookup and not
// of this helper. A failed lookup is only logged here; the callers report it through their return
// value.
void LogLookupFailure(int line, const char* operation, const std::string& text)
{
    CLog* const log = CSingleton<CLog>::GetInstance();
    if (!log->IsEnabled("gui", 4))
        return;
    log->Log("gui", 4, SourcePositionPrefix(__FILE__, line, operation), text);
}
} // namespace

const std::string IViewControlled::kParameterValueChanged = "ParameterValueChanged";
const std::string IViewControlled::kParameterValueChangedWithParamId = "ParameterValueChangedWithParamId";
const std::string IViewControlled::kDiscreteParameterValueChanged = "DiscreteParameterValueChanged";

// An empty id list skips Init, so a view without parameters may have a null generator; with ids a
// null generator throws. The listener is set last, so a throw from Init never leaves the component
// pointing to an object that was not built.
IViewControlled::IViewControlled(IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids,
                                 SmartComponent* component)
    : mGenerator(generator), mComponent(component)
{
    if (!ids.empty())
        Init(ids);
    if (mComponent != nullptr)
        mComponent->SetRegisterListener(this);
}

// The list passed on always has one entry, so Init runs and needs a generator even when the id is
// kNoParam; that gives one unbound entry.
IViewControlled::IViewControlled(IParameterControllerGenerator* generator, std::uint32_t id, SmartComponent* component)
    : IViewControlled(generator, std::vector<std::uint32_t>{id}, component)
{}

IViewControlled::~IViewControlled()
{
    // Another view may have registered itself on the same component since, and its registration
    // must stay.
    if (mComponent != nullptr && mComponent->GetRegisterListener() == this)
        mComponent->SetRegisterListener(nullptr);
    // The controllers in mParams were given this object when they were created, so they are
    // destroyed while the signals used by the Emit methods still exist.
    mMacroController.reset();
    mParams.clear();
    mParameterValueChanged.reset();
    mParameterValueChangedWithParamId.reset();
    mDiscreteParameterValueChanged.reset();
}

std::string IViewControlled::ComponentName() const
{
    return mComponent != nullptr ? mComponent->GetName() : std::string();
}

// ---- Signals and slots ----------------------------------------------------------

bool IViewControlled::CreateSignal(const std::string& name)
{
    return mComponent != nullptr && CreateParameterSignalIn(*mComponent, name);
}

// The registry gets a raw pointer and this object keeps the ownership, so the signal lives no
// longer than the view. Until a signal has been requested here its pointer is null and the
// matching Emit method does nothing. False means that the name is not one of the three parameter
// signals.
bool IViewControlled::CreateParameterSignalIn(Signals& registry, const std::string& name)
{
    if (name == kParameterValueChanged)
    {
        mParameterValueChanged = std::make_unique<DoubleSignal>();
        registry.RegisterSignal(name, mParameterValueChanged.get());
        return true;
    }
    if (name == kParameterValueChangedWithParamId)
    {
        mParameterValueChangedWithParamId = std::make_unique<IntFloatSignal>();
        registry.RegisterSignal(name, mParameterValueChangedWithParamId.get());
        return true;
    }
    if (name == kDiscreteParameterValueChanged)
    {
        mDiscreteParameterValueChanged = std::make_unique<IntSignal>();
        registry.RegisterSignal(name, mDiscreteParameterValueChanged.get());
        return true;
    }
    return false;
}

bool IViewControlled::CreateSlot(const std::string& name)
{
    return mComponent != nullptr && CreateParameterSlotIn(*mComponent, name);
}

// The handlers capture this, so a registered slot must not be called once the view is destroyed.
// False means that the name is none of the view's slots and nothing was registered.
bool IViewControlled::CreateParameterSlotIn(Slots& c, const std::string& name)
{
    if (name == "SwitchParam")
        c.RegisterSlot(name, std::function<void(int)>([this](int index) { SwitchParam(index); }));
    else if (name == "ResetParam")
        c.RegisterSlot(name, std::function<void(const std::string&)>([this](const std::string&) {
                           // Reads one default, that of the current entry or of the first entry
                           // when none is current, and writes it to all notified parameters.
                           // ResetAllParams differs: it gives each parameter its own default.
                           SetNotifiedParamsValue(GetParamDefaultValue(kNoParam), true);
                       }));
    else if (name == "SetParamValue")
        c.RegisterSlot(name, std::function<void(double)>(
                                 [this](double value) { SetNotifiedParamsValue(static_cast<float>(value), true); }));
    else if (name == "Parameter_NotifyAll")
        c.RegisterSlot(name, std::function<void()>([this] {
                           // Only the flags change; mCurrentIndex stays, so queries still answer
                           // for the same entry as before.
                           for (auto& param : mParams)
                               param->mNotify = true;
                       }));
    else if (name == "Parameter_NotifyFirst")
        c.RegisterSlot(name, std::function<void()>([this] {
                           // Clearing all flags first makes the front entry the only notified one.
                           // Unlike SwitchParam, this neither moves mCurrentIndex nor updates the
                           // view.
                           for (auto& param : mParams)
                               param->mNotify = false;
                           if (!mParams.empty())
                               mParams.front()->mNotify = true;
                       }));
    else if (name == "Parameter_NotifyIdx")
        c.RegisterSlot(name, std::function<void(int, int)>([this](int index, int on) { SetParamNotified(index, on); }));
    else if (name == "SetParamIdForIndex")
        c.RegisterSlot(name, std::function<void(int, int)>([this](int index, int paramId) {
                           const auto id = static_cast<std::uint32_t>(paramId);
                           // The order matters: the entry is rebound first, then mHasController is
                           // derived from the new controllers, then the hook lets a derived class
                           // copy the id, and only then is the view refreshed, so that it reads
                           // the new state.
                           SetParamIdForIndex(index, id);
                           RecomputeHasController();
                           OnParamIdForIndexChanged(index, id);
                           UpdateViewFromModel(id);
                       }));
    else if (name == "UnselectControllerForAssignment" || name == "SelectControllerForAssignment")
    {
        // One handler serves both names: the Unselect name passes true to SetAssignmentSelection
        // and the Select name passes false. It reaches every bound entry, notified or not.
        const bool unselect = name == "UnselectControllerForAssignment";
        c.RegisterSlot(name, std::function<void()>([this, unselect] {
                           for (auto& param : mParams)
                               if (param->mController)
                                   param->mController->SetAssignmentSelection(unselect, true);
                       }));
    }
    else
        return false;
    return true;
}

// Qualified calls: a widget that derives from both the component and the view
// overrides the component's and the view's hook at once, and its override
// ends in the component's hook, which asks this one.
bool IViewControlled::CreateSignalFor(SmartComponent*, const std::string& name)
{
    return IViewControlled::CreateSignal(name);
}

bool IViewControlled::CreateSlotFor(SmartComponent*, const std::string& name)
{
    return IViewControlled::CreateSlot(name);
}

void IViewControlled::EmitParameterValueChanged(double value)
{
    if (mParameterValueChanged)
        (*mParameterValueChanged)(value);
}

void IViewControlled::EmitParameterValueChangedWithParamId(int id, float value)
{
    if (mParameterValueChangedWithParamId)
        (*mParameterValueChangedWithParamId)(id, value);
}

void IViewControlled::EmitDiscreteParameterValueChanged(int index)
{
    if (mDiscreteParameterValueChanged)
        (*mDiscreteParameterValueChanged)(index);
}

// ---- Queries --------------------------------------------------------------------------

std::int32_t IViewControlled::GetParamEngineIndex(std::uint32_t id)
{
    // As in the other queries that take an id, the id only counts while mCurrentIndex is -1, and
    // an exception is thrown when the entry found has no controller.
    return GetParameterController(id).GetParamEngineIndex();
}

std::string IViewControlled::GetParamName(std::uint32_t id)
{
    return GetParameterController(id).GetParamName();
}

std::string IViewControlled::GetParamDisplayName(std::uint32_t id)
{
    return GetParameterController(id).GetParamDisplayName();
}

std::string IViewControlled::GetParamValueText(std::uint32_t id)
{
    return GetParameterController(id).GetValueText();
}

std::string IViewControlled::GetParamDescription(std::uint32_t id)
{
    return GetParameterController(id).GetDescription();
}

std::string IViewControlled::GetParamValueAsText(std::uint32_t id)
{
    // Formats the controller's number itself, whereas GetParamValueText returns the text the
    // controller supplies.
    return FormatFixed6(GetParameterController(id).GetValue());
}

float IViewControlled::GetParamDefaultValue(std::uint32_t id)
{
    return GetParameterController(id).GetDefaultValue();
}

std::int32_t IViewControlled::GetParamSteps(std::uint32_t id)
{
    return GetParameterController(id).GetParamSteps();
}

std::int32_t IViewControlled::GetParamNbDiscreteValues(std::uint32_t id)
{
    return GetParameterController(id).GetParamNbDiscreteValues();
}

// Entries without a controller are skipped, so positions in the result are not positions in
// mParams. The names, value texts and values are filtered alike, so their items correspond as long
// as flags and controllers do not change between the calls.
std::vector<std::string> IViewControlled::GetNotifiedParamNames()
{
    std::vector<std::string> names;
    for (auto& param : mParams)
        if (param->mNotify && param->mController)
            names.push_back(param->mController->GetParamName());
    return names;
}

std::vector<std::string> IViewControlled::GetNotifiedParamValueTexts()
{
    std::vector<std::string> texts;
    for (auto& param : mParams)
        if (param->mNotify && param->mController)
            texts.push_back(param->mController->GetValueText());
    return texts;
}

std::vector<float> IViewControlled::GetNotifiedParamValues()
{
    std::vector<float> values;
    for (auto& param : mParams)
        if (param->mNotify && param->mController)
            values.push_back(param->mController->GetValue());
    return values;
}

std::string IViewControlled::GetTooltipName(std::uint32_t id)
{
    // A tooltip name set on the view wins over the parameter's display name, whichever id is asked
    // for.
    return mTooltipName.empty() ? GetParamDisplayName(id) : mTooltipName;
}

// Leaves exactly one item. The list is cleared before the controller lookup, so when that lookup
// throws, the caller is left with an empty list and not with the previous tooltip.
void IViewControlled::FillValueTooltip(std::vector<ParamTooltipInfo>& infos)
{
    infos.clear();
    ParamTooltipInfo info;
    IParameterController& controller = GetParameterController(kNoParam);
    info.mParamId = controller.mParamId;
    info.mName = GetTooltipName(kNoParam);
    info.mText = GetParamValueText(GetTooltipParamId());
    info.mValue = FormatFixed6(controller.GetValue());
    info.mParamName = GetParamName(kNoParam);
    infos.push_back(std::move(info));
}

void IViewControlled::FillDescriptionTooltip(std::vector<ParamTooltipInfo>& infos)
{
    infos.clear();
    ParamTooltipInfo info;
    // The id is stored as GetTooltipParamId returns it, while FillValueTooltip stores the id held
    // by the controller it found. The value and the parameter name stay unset here.
    info.mParamId = GetTooltipParamId();
    info.mName = GetTooltipName(kNoParam);
    info.mText = GetParamDescription(GetTooltipParamId());
    infos.push_back(std::move(info));
}

// Finds the one controller that single-parameter queries and edits work on. With entries 12 and 7
// and mCurrentIndex 1, a call for 12 still returns the controller of 7; with mCurrentIndex -1 it
// returns that of 12. The current position is turned into an id and searched again, so if two
// entries share an id, the first of them is used.
IParameterController& IViewControlled::GetParameterController(std::uint32_t paramId)
{
    if (mCurrentIndex != -1)
        paramId = GetParamIdFromIdx(mCurrentIndex);
    const ControlledParam* entry = nullptr;
    for (const auto& param : mParams)
    {
        // kNoParam matches the first entry whatever it holds. This also applies when the current
        // entry is unbound or the current index lies outside the list, because GetParamIdFromIdx
        // then returns kNoParam.
        if (paramId == kNoParam || param->mParamId == paramId)
        {
            entry = param.get();
            break;
        }
    }
    // Reached for an empty list, an unknown id or an entry without a controller. The id in the
    // message is the resolved one, which may differ from the one the caller passed.
    if (entry == nullptr || !entry->mController)
        throw CException("An IViewControlled does not have its IParameterController param_id " +
                             std::to_string(paramId),
                         kSource, __LINE__);
    return *entry->mController;
}

// ---- Edits ------------------------------------------------------------------------------

void IViewControlled::SetNotifiedParamsData(const std::uint8_t* bytes, std::int32_t length, bool notify)
{
    for (auto& param : mParams)
        if (param->mNotify && param->mController)
            param->mController->SetData(bytes, length, notify);
}

void IViewControlled::SetNotifiedParamsValue(float value, bool notify)
{
    for (auto& param : mParams)
        if (param->mNotify && param->mController)
            param->mController->SetValue(value, notify);
}

// The notified entries are looked up anew in EndNotifiedParamsEdit, so the flags must stay
// unchanged between the two calls for each BeginEdit to get its EndEdit.
void IViewControlled::BeginNotifiedParamsEdit()
{
    for (auto& param : mParams)
        if (param->mNotify && param->mController)
            param->mController->BeginEdit();
}

void IViewControlled::EndNotifiedParamsEdit()
{
    for (auto& param : mParams)
        if (param->mNotify && param->mController)
            param->mController->EndEdit();
}

void IViewControlled::SetParamData(std::uint32_t paramId, const std::uint8_t* bytes, std::int32_t length, bool notify)
{
    GetParameterController(paramId).SetData(bytes, length, notify);
}

void IViewControlled::SetParamValue(std::uint32_t paramId, double value, bool notify)
{
    GetParameterController(paramId).SetValue(static_cast<float>(value), notify);
}

// Sends a block of exactly GetDataSize bytes, padded with zeros. With a data size of 8, "abc"
// becomes three characters and five zeros, while a text of ten characters is cut to its first
// eight and has no terminating zero. A negative size counts as 0.
void IViewControlled::SetParamText(std::uint32_t paramId, const std::string& text, bool notify)
{
    IParameterController& controller = GetParameterController(paramId);
    const std::int32_t size = std::max<std::int32_t>(controller.GetDataSize(), 0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0);
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), bytes.size()), bytes.begin());
    controller.SetData(bytes.data(), size, notify);
}

// Maps a step to the normalized range, with the last item at 1. With 5 items, step 2 gives 2 / 4 =
// 0.5 and step 4 gives 1. The step is not clamped here, so the caller must keep it between 0 and
// the count minus 1.
void IViewControlled::SetParamDiscreteValue(std::uint32_t paramId, std::int32_t step, bool notify)
{
    const std::int32_t count = GetParameterController(paramId).GetParamNbDiscreteValues();
    // A parameter without items has no steps: it is set to 0, not divided by -1.
    const double value = count > 1 ? static_cast<double>(step) / static_cast<double>(count - 1) : 0.0;
    SetParamValue(paramId, value, notify);
}

void IViewControlled::ResetAllParams(bool notify)
{
    // Covers all bound entries regardless of mNotify, each with its own default.
    for (auto& param : mParams)
        if (param->mController)
            param->mController->SetValue(param->mController->GetDefaultValue(), notify);
}

// ---- Binding ------------------------------------------------------------------------------

void IViewControlled::Init(const std::vector<std::uint32_t>& ids)
{
    // Init appends to mParams and does not clear it, so the list must be empty beforehand, as it
    // is in the constructor and after the clear in SetParameters.
    if (mGenerator == nullptr)
        throw CException("Init failed, ParameterController Generator is null for component " + ComponentName(), kSource,
                         __LINE__);
    if (ids.empty())
        throw CException("Init failed, no param id defined for component" + ComponentName(), kSource, __LINE__);
    bool first = true;
    for (const std::uint32_t id : ids)
    {
        auto param = std::make_unique<ControlledParam>();
        // An unbound id still gets an entry, so that positions in mParams match positions in ids,
        // which the role lists rely on. Only the first real id is notified: for kNoParam, 7, 9
        // that is the entry of 7, at index 1.
        if (id != kNoParam)
        {
            param->mParamId = id;
            param->mNotify = first;
            first = false;
            // The entry is not in mParams yet, so a lookup made during this call would not find
            // it. When Init runs from the constructor, virtual calls on this object also reach
            // only IViewControlled's own versions.
            param->mController = mGenerator->CreateController(id, mComponent, this);
        }
        mParams.push_back(std::move(param));
    }
    RecomputeHasController();
}

void IViewControlled::SetParameters(const std::vector<std::uint32_t>& ids)
{
    // The first id must be read before the list is cleared, because it decides which entry is
    // selected afterwards. Going from 5, 8 to 8, 5 finds 5 at index 1 and switches there; going to
    // 9 alone finds nothing, and the -1 is raised to 0.
    const bool hadEntries = !mParams.empty();
    const std::uint32_t first = hadEntries ? mParams.front()->mParamId : kNoParam;
    for (auto& param : mParams)
        if (param->mController && mGenerator != nullptr)
            mGenerator->RebindController(param->mController.get(), kNoParam);
    mParams.clear();
    // Init throws on an empty id list before it recomputes the flag, so it is reset here to agree
    // with the cleared list.
    mHasController = false;
    Init(ids);
    std::int32_t index = 0;
    if (hadEntries)
        index = std::max(GetParamIdxFromId(first), 0);
    SwitchParam(index);
}

// Call this once the controllers exist, since unbound entries are skipped. A null component is an
// error only when there is a bound entry. SetParameters builds new entries, and their assignables
// have not been through this call.
void IViewControlled::InitMidiAssignables(IMidiAssignmentManager* manager, SmartComponent* component)
{
    for (auto& param : mParams)
    {
        if (!param->mController)
            continue;
        if (component == nullptr)
            throw CException("Cannot have a parent null", "Veloran::JuceVeloranLib::MidiAssignable::Init", __LINE__);
        param->mMidiAssignable.Init(manager, component, param->mController.get());
    }
}

// Never throws: a bad index is logged and gives kNoParam, which is also the result for a valid but
// unbound entry.
std::uint32_t IViewControlled::GetParamIdFromIdx(std::int32_t index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < mParams.size())
        return mParams[static_cast<std::size_t>(index)]->mParamId;
    LogLookupFailure(__LINE__, "Veloran::JuceVeloranLib::DeclarativeUI::IViewControlled::GetParamIdFromIdx",
                     "Cannot find index " + std::to_string(index) +
                         " on the parameter controller list (size:" + std::to_string(mParams.size()) + ")");
    return kNoParam;
}

// Returns the first match, so a repeated id gives its lowest position, and kNoParam finds the
// first unbound entry. SetParameters relies on -1 for a missing id.
std::int32_t IViewControlled::GetParamIdxFromId(std::uint32_t id)
{
    for (std::size_t i = 0; i < mParams.size(); ++i)
        if (mParams[i]->mParamId == id)
            return static_cast<std::int32_t>(i);
    LogLookupFailure(__LINE__, "Veloran::JuceVeloranLib::DeclarativeUI::IViewControlled::GetParamIdxFromId",
                     "Cannot find param id " + std::to_string(id) +
                         " on the parameter controller list (size:" + std::to_string(mParams.size()) + ")");
    return -1;
}

void IViewControlled::MakeFirstNotifiedCurrent()
{
    // While no entry has been made current, queries go by id, and a change of flags must not alter
    // that.
    if (mCurrentIndex == -1)
        return;
    for (auto& param : mParams)
    {
        if (param->mNotify)
        {
            // If no entry is notified the loop ends without reaching this, and the current entry
            // stays as it was.
            mCurrentIndex = GetParamIdxFromId(param->mParamId);
            UpdateViewFromModel(GetParamIdFromIdx(mCurrentIndex));
            return;
        }
    }
}

// Makes one entry the only notified one and the current one. With 3 entries, index 1 notifies and
// selects entry 1, and index -1 selects entry 0 without notifying any. After this call
// mCurrentIndex is no longer -1, so ids passed to GetParameterController are ignored from then on.
// The inner max keeps the clamp bounds in order for an empty list, where the index becomes 0.
void IViewControlled::SwitchParam(std::int32_t index)
{
    const auto count = static_cast<std::int32_t>(mParams.size());
    for (auto& param : mParams)
        param->mNotify = false;
    if (index >= 0 && index < count)
        mParams[static_cast<std::size_t>(index)]->mNotify = true;
    MakeFirstNotifiedCurrent();
    // An index past the list selects its last parameter.
    mCurrentIndex = std::clamp(index, 0, std::max(count - 1, 0));
    UpdateViewFromModel(GetParamIdFromIdx(mCurrentIndex));
}

void IViewControlled::SetParamNotified(std::int32_t index, int on)
{
    // Zero and negative values switch the flag off. The other entries keep theirs, so several can
    // be notified at once, unlike after SwitchParam.
    if (index >= 0 && static_cast<std::size_t>(index) < mParams.size())
        mParams[static_cast<std::size_t>(index)]->mNotify = on > 0;
    MakeFirstNotifiedCurrent();
}

// Changes one entry's parameter; an index outside the list is ignored. It does not update
// mHasController, call the hook or refresh the view, so the caller does that afterwards, as the
// SetParamIdForIndex slot shows.
void IViewControlled::SetParamIdForIndex(std::int32_t index, std::uint32_t id)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mParams.size())
        return;
    ControlledParam& param = *mParams[static_cast<std::size_t>(index)];
    param.mParamId = id;
    if (id == kNoParam)
    {
        // The assignable is detached before the controller is destroyed, so it does not keep a
        // pointer to a deleted object.
        param.mMidiAssignable.SetParameterController(nullptr);
        param.mController.reset();
        return;
    }
    // An existing controller is rebound and not replaced, so pointers to it remain valid. Without
    // a generator only the id is recorded and the controller stays as it is.
    if (param.mController && mGenerator != nullptr)
        mGenerator->RebindController(param.mController.get(), id);
    else if (mGenerator != nullptr)
        param.mController = mGenerator->CreateController(id, mComponent, this);
    param.mMidiAssignable.SetParameterController(param.mController.get());
}

// Works in two passes, so that the hook has run for all bound entries before the first view
// update. The updates go in ascending order of id and not in entry order, and an id bound twice is
// updated twice.
void IViewControlled::RefreshFromModel()
{
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < mParams.size(); ++i)
    {
        const std::uint32_t id = mParams[i]->mParamId;
        if (id != kNoParam)
            OnParamIdForIndexChanged(static_cast<std::int32_t>(i), id);
        ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    for (const std::uint32_t id : ids)
        if (id != kNoParam)
            UpdateViewFromModel(id);
}

MidiAssignable& IViewControlled::GetMidiAssignable(std::uint32_t id)
{
    // The cast is allowed because this overload is called on a non-const object; sharing the const
    // version keeps a single lookup rule.
    return const_cast<MidiAssignable&>(std::as_const(*this).GetMidiAssignable(id));
}

// This lookup ignores mCurrentIndex. An id that is not in the list falls back to the first entry
// and is not an error; only an empty list throws.
const MidiAssignable& IViewControlled::GetMidiAssignable(std::uint32_t id) const
{
    if (mParams.empty())
        throw CException("Calling GetMidiAssignable on IViewControlled \"" + ComponentName() + "\" with no parameters.",
                         kSource, __LINE__);
    // No id asks for the main parameter's, whatever an unbound entry holds.
    if (id != kNoParam)
        for (const auto& param : mParams)
            if (param->mParamId == id)
                return param->mMidiAssignable;
    return mParams.front()->mMidiAssignable;
}

// A count of 0 means that the parameter has no discrete values, so the returned count is never 0.
std::int32_t IViewControlled::CheckParamIsDiscrete(std::uint32_t id)
{
    const std::int32_t count = GetParamNbDiscreteValues(id);
    if (count != 0)
        return count;
    throw CException("IViewControlled - The parameter " + GetParamName(id) + "(attached to " +
                         (mComponent != nullptr ? mComponent->GetName() : std::string("None")) +
                         ") should be discrete but isn't, maybe you forgot to assign an item list for this parameter.",
                     kSource, __LINE__);
}

// The count must match exactly. A parameter that is not discrete already throws in
// CheckParamIsDiscrete, with that method's message.
void IViewControlled::CheckDiscreteValueCount(std::uint32_t id, std::int32_t expected)
{
    const std::int32_t count = CheckParamIsDiscrete(id);
    if (count == expected)
        return;
    throw CException("IViewControlled - The parameter " + GetParamName(id) + "(attached to " +
                         (mComponent != nullptr ? mComponent->GetName() : std::string("None")) + ") have " +
                         std::to_string(count) + " discrete values but this not match to the component nb values (" +
                         std::to_string(static_cast<std::uint32_t>(expected)) + ")",
                     kSource, __LINE__);
}

void IViewControlled::SetMacroController(std::unique_ptr<IParameterController> controller)
{
    // Takes ownership and destroys the previous macro controller; null just removes it.
    mMacroController = std::move(controller);
}

// mHasController is a stored result, so this must run after each change that adds or removes a
// controller. Ids alone do not count: an entry with an id but no controller leaves it false.
void IViewControlled::RecomputeHasController()
{
    mHasController =
        std::any_of(mParams.begin(), mParams.end(), [](const auto& param) { return !!param->mController; });
}

// ---- Role lists ------------------------------------------------------------------------------

const std::vector<std::uint32_t>& IViewControlledWithParamList::InitParamList(ParamList& list,
                                                                              SmartComponent* component,
                                                                              const ParamRoleSpecification& roles)
{
    // Turns named parameters into a list with one slot per role. With roles x, y, z, given names
    // z, x and the single id 7, z gets 7, x has no id and stays kNoParam like y, so the result is
    // kNoParam, kNoParam, 7. If a name is given twice, the last one wins.
    const std::string title = component != nullptr ? component->GetName() : std::string("IViewControlledWithParamList");
    if (roles.mCount != roles.mRoleNames.size())
        throw CException(title + " : param count and param name incompatible", kSource, __LINE__);
    list.mParamIds.assign(roles.mCount, kNoParam);
    for (std::size_t i = 0; i < roles.mGivenNames.size(); ++i)
    {
        const auto found = std::find(roles.mRoleNames.begin(), roles.mRoleNames.end(), roles.mGivenNames[i]);
        if (found == roles.mRoleNames.end())
            throw CException(title + " : unsupported parameter " + roles.mGivenNames[i], kSource, __LINE__);
        list.mParamIds[static_cast<std::size_t>(found - roles.mRoleNames.begin())] =
            i < roles.mGivenIds.size() ? roles.mGivenIds[i] : kNoParam;
    }
    return list.mParamIds;
}

// InitParamList writes into the ParamList base while the arguments for IViewControlled are being
// evaluated, so ParamList must already be constructed. C++ builds bases in the order the class
// declares them, not in the order written here, so that declaration order must be kept.
IViewControlledWithParamList::IViewControlledWithParamList(IParameterControllerGenerator* generator,
                                                           SmartComponent* component,
                                                           const ParamRoleSpecification& roles)
    : ParamList(), IViewControlled(generator, InitParamList(*this, component, roles), component)
{}

// Keeps the role list in step with the entries. The SetParamIdForIndex slot also calls it with
// kNoParam when a parameter is removed, while RefreshFromModel calls it for bound ids only. An
// index past the roles is ignored.
void IViewControlledWithParamList::OnParamIdForIndexChanged(std::int32_t index, std::uint32_t paramId)
{
    if (index >= 0 && static_cast<std::size_t>(index) < mParamIds.size())
        mParamIds[static_cast<std::size_t>(index)] = paramId;
}

void IViewControlledWithParamList::CheckRequiredParameter(const std::string& name, std::int32_t index) const
{
    // The index is a role position. An index outside the list counts as missing, just like a role
    // without an id; whether a controller exists is not checked here.
    if (index < 0 || static_cast<std::size_t>(index) >= mParamIds.size() ||
        mParamIds[static_cast<std::size_t>(index)] == kNoParam)
        throw CException(name + ": Missing required parameter " + ".", kSource, __LINE__);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
