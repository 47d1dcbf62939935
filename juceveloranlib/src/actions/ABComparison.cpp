/*
 * Holds two states of the preset parameters, the one in use and the other one, and swaps them or
 * makes them equal on request. Create works out which parameters take part, the constructor sorts
 * them into plain values and data blocks, and UpdateViewFromModel keeps the copy of the state in
 * use up to date. SwitchStates and DuplicateState run from the slots and again from the undo
 * history, so they must not rely on a click.
 */
#include "juceveloranlib/src/actions/ABComparison.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"

#include <algorithm>
#include <functional>

namespace Veloran::JuceVeloranLib
{
namespace
{
const std::string kSwitchName = "Switch A / B";
const std::string kDuplicateName = "Duplicate A / B";

// One step of its own in the history: a click right after an edit must not
// join the edit's step.
void AddStep(IUndoSystem& undo, const std::string& name, std::function<bool()> redo, std::function<bool()> back)
{
    // A transaction that is already open is left for its opener to end; the change just goes into
    // it.
    const bool open = undo.IsInTransaction();
    if (!open)
        undo.BeginTransaction(name, false);
    undo.AddLambdaChange(std::move(redo), std::move(back), name);
    if (!open)
        undo.EndTransaction(false);
}
} // namespace

ABComparison::ABComparison(UI::UIBuilder& builder, const std::string& title, const std::vector<std::uint32_t>& ids)
    : IViewControlled(builder.GetBuildContext().mControllerGenerator, ids, nullptr), NonVisualAction(title),
      mBuilder(builder), mAlive(std::make_shared<bool>(true))
{
    RegisterSlot("SwitchStates", std::function<void()>([this] { SwitchStates(); }));
    RegisterSlot("DuplicateState", std::function<void()>([this] { DuplicateState(); }));
    RegisterSignal("StartSwitchingStates", &mStartSignal);
    if (ids.empty())
        return;
    // The last id is the A/B view parameter, which Create appends, so the loop stops before it.
    for (std::size_t i = 0; i + 1 < ids.size(); ++i)
    {
        UI::IParameterController& controller = GetParameterController(ids[i]);
        if (controller.IsDataParameter())
        {
            // A negative size is raised to 0 first, as -1 cast to size_t would ask for a huge
            // block.
            const auto size = static_cast<std::size_t>(std::max(0, controller.GetDataSize()));
            mCurrentData[ids[i]].assign(size, 0);
            mOtherData[ids[i]].assign(size, 0);
        }
        else
        {
            mCurrentValues[ids[i]] = 0.0f;
            mOtherValues[ids[i]] = controller.GetDefaultValue();
        }
    }
    mABViewParam = ids.back();
}

ABComparison::~ABComparison()
{
    // The slots capture this, so they are cut off here, while the members they use still exist.
    EndSlotConnections();
}

std::unique_ptr<ABComparison> ABComparison::Create(const XmlTools::Node* node, const std::string& title,
                                                   UI::UIBuilder& builder)
{
    const UI::ParametersAttributes record = ActionSupport::ReadParameters(node, title, builder);
    std::vector<std::uint32_t> listed = record.mIds;
    if (listed.empty() && record.mId != UI::ParametersAttributes::kNoParam)
        listed.push_back(record.mId);
    UI::IParameterControllerGenerator* generator = builder.GetBuildContext().mControllerGenerator;
    // A role is named by the entry's title, else by its parameter's name; a
    // later entry of a name replaces an earlier one.
    std::uint32_t lastVst = kNoParam;
    std::uint32_t lastInternal = kNoParam;
    std::uint32_t abView = kNoParam;
    for (std::size_t i = 0; i < listed.size(); ++i)
    {
        std::string name = i < record.mTitles.size() ? record.mTitles[i] : std::string();
        if (name.empty() && generator != nullptr && listed[i] != kNoParam)
            if (auto controller = generator->CreateController(listed[i], nullptr, nullptr))
                name = controller->GetParamName();
        if (name == kLastVstParam)
            lastVst = listed[i];
        else if (name == kLastInternalParam)
            lastInternal = listed[i];
        else if (name == kABView)
            abView = listed[i];
    }
    if (lastVst == kNoParam || lastInternal == kNoParam || abView == kNoParam)
        VELORAN_THROW("[AB Comparison] last VST, last Internal, AB View, and preset loading params must be defined.");

    std::vector<std::uint32_t> ids;
    const auto probe = [&](std::uint32_t id) {
        if (generator != nullptr && id != kNoParam && generator->IsPresetRelevantParam(id))
            ids.push_back(id);
    };
    // Two ranges are tried: with 2 as the last VST id, the first asks about 0, 1 and 2. A bound on
    // the wrong side of kFirstInternalId skips its range, so the two loops never ask about the
    // same id.
    if (lastVst < kFirstInternalId)
        for (std::uint32_t id = 0; id <= lastVst; ++id)
            probe(id);
    if (lastInternal >= kFirstInternalId)
        for (std::uint32_t id = kFirstInternalId; id <= lastInternal && id != kNoParam; ++id)
            probe(id);
    ids.push_back(abView);
    return std::make_unique<ABComparison>(builder, title, ids);
}

IUndoSystem* ABComparison::UndoSystem() const
{
    IPresetManager* presets = mBuilder.GetPresetManager();
    return presets != nullptr ? presets->GetUndoSystem() : nullptr;
}

std::vector<std::uint8_t> ABComparison::ReadData(std::uint32_t id)
{
    return GetParameterController(id).GetData();
}

void ABComparison::UpdateViewFromModel(std::uint32_t paramId)
{
    // Parameters set by SwitchStates can come back here as updates; without this check they would
    // overwrite the current state halfway through the swap.
    if (mSwitching)
        return;
    if (auto value = mCurrentValues.find(paramId); value != mCurrentValues.end())
        value->second = GetParameterController(paramId).GetValue();
    else if (auto data = mCurrentData.find(paramId); data != mCurrentData.end())
        data->second = ReadData(paramId);
}

void ABComparison::onAllGUILoaded()
{
    for (const auto& entry : mCurrentValues)
        UpdateViewFromModel(entry.first);
    for (const auto& entry : mCurrentData)
        UpdateViewFromModel(entry.first);
    // Has to follow the reads above: both states then start out equal, and a first switch changes
    // no value.
    DuplicateState();
}

void ABComparison::SwitchStates()
{
    IUndoSystem* undo = UndoSystem();
    const bool recording = undo != nullptr && undo->IsEnabled() && !undo->IsBusy();
    if (recording)
    {
        // The history outlives the editor: a replay after it closed does nothing.
        std::weak_ptr<bool> alive = mAlive;
        // A swap is its own inverse, so one function serves as undo and redo. It also flips the
        // view parameter, 0 to 1 or 1 to 0, which SwitchStates itself leaves alone.
        std::function<bool()> replay = [this, alive] {
            if (alive.expired())
                return false;
            SwitchStates();
            if (mABViewParam != kNoParam)
                SetParamValue(mABViewParam, 1.0 - GetParameterController(mABViewParam).GetValue(), false);
            return true;
        };
        AddStep(*undo, kSwitchName, replay, replay);
        // Kept off while the parameters are set, so that the swap is one step and not one for each
        // parameter. It is turned on again below only if it was turned off here.
        undo->SetEnabled(false);
    }
    UI::EmitSignal(&mStartSignal, 1);
    mSwitching = true;

    // With 0.2 in use and 0.7 in the other state, 0.7 is sent and 0.2 becomes the other value;
    // equal values are not sent. The copy is needed because mCurrentValues is overwritten first.
    const std::map<std::uint32_t, float> kept = mCurrentValues;
    for (const auto& [id, value] : mOtherValues)
        if (value != mCurrentValues[id])
            SetParamValue(id, value, false);
    mCurrentValues = mOtherValues;
    mOtherValues = kept;

    for (auto& [id, other] : mOtherData)
    {
        std::vector<std::uint8_t>& current = mCurrentData[id];
        // The bytes are sent while other still holds them, before the swap exchanges the two
        // blocks.
        SetParamData(id, other.data(), static_cast<std::int32_t>(other.size()), false);
        current.swap(other);
    }

    mSwitching = false;
    UI::EmitSignal(&mStartSignal, 0);
    if (recording)
        undo->SetEnabled(true);
}

void ABComparison::DuplicateState()
{
    IUndoSystem* undo = UndoSystem();
    if (undo != nullptr && !undo->IsBusy())
    {
        std::weak_ptr<bool> alive = mAlive;
        std::function<bool()> redo = [this, alive] {
            if (alive.expired())
                return false;
            DuplicateState();
            return true;
        };
        // The lambda copies the other state as it is now, so the step has to be added before the
        // assignments below replace it.
        std::function<bool()> back = [this, alive, values = mOtherValues, data = mOtherData] {
            if (alive.expired())
                return false;
            mOtherValues = values;
            mOtherData = data;
            return true;
        };
        AddStep(*undo, kDuplicateName, std::move(redo), std::move(back));
    }
    mOtherValues = mCurrentValues;
    mOtherData = mCurrentData;
}
} // namespace Veloran::JuceVeloranLib
