/*
 * Keeps several parameters in step by answering a change of one with edits of the others.
 * ViewLinked spreads a value over its linked list according to its mode, ViewLinkedControlled lets
 * a further parameter switch that link on and off, and ViewLinkedGroup links only parameters that
 * share a nonzero group number. The create functions build an object and then apply its options,
 * after which updates arrive through UpdateViewFromModel and edits leave through
 * ActionSupport::EditValue. The mUpdating flag is held during a spread, so that an edit reported
 * back to the same object does not start another one.
 */
#include "juceveloranlib/src/actions/ViewLinked.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Holds a flag true for the length of a scope and clears it on every way out, early returns and
// exceptions included. It clears to false and does not bring back the earlier value, so callers
// must first return if the flag is already set. A copy would clear the flag too early, hence the
// deleted copy operations.
struct FlagScope
{
    explicit FlagScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~FlagScope() { mFlag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    bool& mFlag;
};
} // namespace

// The bound list holds the parameters this view is attached to, the linked list those kept in
// step; they differ when a switch parameter is bound too. The size for mResetOnUnlink comes from
// the member mLinked, as the argument has been moved from, so mLinked must be declared before
// mResetOnUnlink.
ViewLinked::ViewLinked(UI::IParameterControllerGenerator* generator, const std::string& title,
                       const std::vector<std::uint32_t>& bound, std::vector<std::uint32_t> linked,
                       IPresetManager* presetManager, SynchronousMode mode)
    : NonVisualAction(title), IViewControlled(generator, bound, nullptr), mLinked(std::move(linked)),
      mResetOnUnlink(mLinked.size(), false), mPresetManager(presetManager), mMode(mode)
{
    for (auto& param : mParams)
        param->mNotify = true;
    RegisterSignal("IsLinkedAlready", &mIsLinkedAlready);
    // Answers for another index are ignored. While mLinkedAlready is set, UpdateLinked spreads
    // nothing.
    RegisterSlot("CheckLink", std::function<void(int, int)>([this](int index, int linked) {
                     if (mIgnoreUpdatesCondition && index == mConditionIndex)
                         mLinkedAlready = linked != 0;
                 }));
    RegisterSlot("Parameter_NotifyIdx",
                 std::function<void(int, int)>([this](int index, int on) { SetParamNotified(index, on); }));
    RegisterSlot("ToggleLinkedViewActive",
                 std::function<void(int)>([this](int on) { ToggleLinkedViewActive(on > 0); }));
}

ViewLinked::~ViewLinked()
{
    // The slot functions capture this, so their connections have to end before the members they
    // touch are destroyed.
    EndSlotConnections();
}

ViewLinked::SynchronousMode ViewLinked::GetSynchronousModeFromXml(const XmlTools::Node* node)
{
    std::string text;
    if (!ActionSupport::Attribute(node, "mode", text))
        return kNotified;
    if (text == "notified")
        return kNotified;
    if (text == "increasing")
        return kIncreasing;
    if (text == "discrete-increasing")
        return kDiscreteIncreasing;
    VELORAN_THROW("Unknown mode " + text + " for ViewLinked");
}

std::unique_ptr<ViewLinked> ViewLinked::CreateVL(const XmlTools::Node* node, const std::string& title,
                                                 UI::UIBuilder& builder, bool controlled)
{
    const UI::ParametersAttributes record = ActionSupport::ReadParameters(node, title, builder);
    const SynchronousMode mode = GetSynchronousModeFromXml(node);
    const bool startAsUnlinked = ActionSupport::BoolAttribute(node, "start-as-unlinked", title, builder, false);
    UI::IParameterControllerGenerator* generator = builder.GetBuildContext().mControllerGenerator;
    std::unique_ptr<ViewLinked> action;
    if (controlled)
    {
        std::vector<std::uint32_t> listed = record.mIds;
        // The switch must be a parameter of its own: one equal to the first listed id is refused
        // just like a missing one.
        if (listed.empty() || record.mId == UI::ParametersAttributes::kNoParam || record.mId == listed.front())
            throw std::runtime_error("ViewLinkedControlled requires a paramId");
        ActionSupport::ParameterIds(record, title);
        std::vector<std::uint32_t> bound = listed;
        bound.push_back(record.mId);
        // The switch is bound but must not be linked, or the spread would overwrite it. With 10,
        // 11 and 12 listed and 20 as the switch, bound is 10, 11, 12, 20 and linked is 10, 11, 12.
        listed.erase(std::remove(listed.begin(), listed.end(), record.mId), listed.end());
        action = std::make_unique<ViewLinkedControlled>(generator, title, bound, std::move(listed),
                                                        builder.GetPresetManager(), mode, record.mId);
    }
    else
    {
        const std::vector<std::uint32_t> ids = ActionSupport::ParameterIds(record, title);
        if (ids.empty())
            VELORAN_THROW("[ViewLinked] " + title + ": no parameter");
        action = std::make_unique<ViewLinked>(generator, title, ids, ids, builder.GetPresetManager(), mode);
    }
    action->ReadOptions(node, title, startAsUnlinked);
    return action;
}

void ViewLinked::ReadOptions(const XmlTools::Node* node, const std::string& title, bool startAsUnlinked)
{
    // Runs before "rst-on-unlink" is read, while mResetOnUnlink is still all false, so starting
    // unlinked does not reset the parameters named there.
    ToggleLinkedViewActive(!startAsUnlinked);
    std::string text;
    if (ActionSupport::Attribute(node, "link-affinity", text))
    {
        if (text == "min")
            mAffinity = kMin;
        else if (text == "max")
            mAffinity = kMax;
        else if (text == "reset")
            mAffinity = kReset;
        else
            VELORAN_THROW("Unknown affinity " + text + " for ViewLinked");
    }
    // This mode compares steps and divides by the step count, so each linked parameter needs a
    // positive one.
    if (mMode == kDiscreteIncreasing)
        for (const std::uint32_t id : mLinked)
            if (GetParameterController(id).GetParamNbDiscreteValues() <= 0)
                VELORAN_THROW("Trying to use the discrete inscreasing mode with non discrete parameters");
    if (ActionSupport::Attribute(node, "rst-on-unlink", text))
        for (const std::string& piece : ActionSupport::Split(text, ';'))
        {
            // The numbers are positions in mLinked, not parameter ids: "0;2" marks the first and
            // third linked parameter. The range check guards the write below.
            const int index = ActionSupport::PlainInt(piece);
            if (index < 0 || index >= static_cast<int>(mLinked.size()))
                VELORAN_THROW("[ViewLinked] Resettable idx bigger than param list size.");
            mResetOnUnlink[static_cast<std::size_t>(index)] = true;
        }
    if (ActionSupport::PlainIntAttribute(node, "ignore-updates-condition", 0) == 1)
    {
        if (!ActionSupport::Attribute(node, "idx", text))
            VELORAN_THROW("[ViewLinked] " + title +
                          " have ignore-updates-condition attribute set to 1 but no idx is set. ");
        mIgnoreUpdatesCondition = true;
        // ToggleLinkedViewActive sends this index with "IsLinkedAlready", and "CheckLink" accepts
        // only answers that carry it.
        mConditionIndex = ActionSupport::PlainInt(text);
    }
}

void ViewLinked::UpdateViewFromModel(std::uint32_t paramId)
{
    UpdateLinked(paramId);
}

// Spreads the value of one linked parameter to the others. The position in mLinked matters in the
// two increasing modes, where it is the rank that values must follow.
void ViewLinked::UpdateLinked(std::uint32_t paramId)
{
    if (!mActive || (mIgnoreUpdatesCondition && mLinkedAlready) || mUpdating)
        return;
    // A preset brings its own value for its parameters; spreading during the load would overwrite
    // some of them.
    if (mPresetManager != nullptr && mPresetManager->IsLoadingPreset())
        return;
    FlagScope updating(mUpdating);
    const std::int32_t bindingIndex = GetParamIdxFromId(paramId);
    VLOG("gui", 1,
         "Update view for param " + std::to_string(paramId) + ", (idx:" + std::to_string(bindingIndex) +
             ") on component " + mName);
    // A parameter whose notify flag is off does not spread its changes. The index here is that of
    // the binding, which can differ from the position in mLinked used below.
    if (bindingIndex < 0 || !mParams[static_cast<std::size_t>(bindingIndex)]->mNotify)
        return;
    const auto found = std::find(mLinked.begin(), mLinked.end(), paramId);
    if (found == mLinked.end())
        return;
    const auto c = static_cast<std::size_t>(found - mLinked.begin());
    const float v = ValueOf(paramId);
    const std::int32_t m = ActionSupport::StepOf(GetParameterController(paramId));
    for (std::size_t i = 0; i < mLinked.size(); ++i)
    {
        const std::uint32_t q = mLinked[i];
        if (i == c)
            continue;
        switch (mMode)
        {
        // Plain copy, in which the target's notify flag counts as well as the source's. Equal
        // values are skipped to avoid needless edits.
        case kNotified:
        {
            const std::int32_t index = GetParamIdxFromId(q);
            if (index >= 0 && mParams[static_cast<std::size_t>(index)]->mNotify && ValueOf(q) != v)
                ActionSupport::EditValue(*this, q, v, true);
            break;
        }
        // Keeps values from falling along the list by moving only those out of order. From 0.2,
        // 0.5, 0.8, setting the second to 0.9 lifts the third to 0.9 and leaves the first; setting
        // it to 0.1 lowers the first to 0.1 instead.
        case kIncreasing:
        {
            const float value = ValueOf(q);
            if ((i < c && v < value) || (i > c && value < v))
                ActionSupport::EditValue(*this, q, v, true);
            break;
        }
        case kDiscreteIncreasing:
        {
            UI::IParameterController& controller = GetParameterController(q);
            const std::int32_t steps = controller.GetParamNbDiscreteValues();
            // Expresses the source's step on the target's own scale: step 2 becomes 0.5 for a
            // target with 4 values. A step beyond the target's count is clamped to 1.
            const float u =
                std::clamp(steps > 0 ? static_cast<float>(m) / static_cast<float>(steps) : 0.0f, 0.0f, 1.0f);
            const std::int32_t step = ActionSupport::StepOf(controller);
            if ((i < c && m < step) || (i > c && step < m))
                ActionSupport::EditValue(*this, q, u, true);
            break;
        }
        }
    }
}

void ViewLinked::ToggleLinkedViewActive(bool on)
{
    if (on == mActive)
        return;
    // Set before any edit or replay below: UpdateLinked spreads only while this is true, so resets
    // on unlinking stay with their own parameter and replays on linking take effect.
    mActive = on;
    if (!on)
        for (std::size_t i = 0; i < mLinked.size(); ++i)
            if (mResetOnUnlink[i])
                ActionSupport::EditValue(*this, mLinked[i], GetParameterController(mLinked[i]).GetDefaultValue(),
                                         false);
    switch (mAffinity)
    {
    case kMin:
    case kMax:
    {
        // The values are copied first so that the sort works on fixed numbers while the replay
        // changes the parameters.
        std::vector<std::pair<std::uint32_t, float>> values;
        for (const std::uint32_t id : mLinked)
            values.emplace_back(id, ValueOf(id));
        std::stable_sort(values.begin(), values.end(), [this](const auto& a, const auto& b) {
            return mAffinity == kMin ? a.second < b.second : a.second > b.second;
        });
        // The preferred value goes first and wins in notified mode. With kMin and 0.7, 0.2, 0.5,
        // all notified, the 0.2 is copied to the others and the later replays find nothing to
        // change. After switching off, these calls end at the active check.
        for (const auto& [id, value] : values)
            UpdateViewFromModel(id);
        break;
    }
    case kReset:
        for (const std::uint32_t id : mLinked)
            ActionSupport::EditValue(*this, id, GetParameterController(id).GetDefaultValue(), true);
        break;
    case kNone:
        // Replays in list order, so in notified mode the first linked parameter that has its
        // notify flag on sets the value for the other notified ones.
        for (const std::uint32_t id : mLinked)
            UpdateViewFromModel(id);
        break;
    }
    if (mIgnoreUpdatesCondition)
        UI::EmitSignal(&mIsLinkedAlready, mConditionIndex);
}

// ---- Controlled ---------------------------------------------------------------------------

ViewLinkedControlled::ViewLinkedControlled(UI::IParameterControllerGenerator* generator, const std::string& title,
                                           const std::vector<std::uint32_t>& bound, std::vector<std::uint32_t> linked,
                                           IPresetManager* presetManager, SynchronousMode mode,
                                           std::uint32_t linkSwitch)
    : ViewLinked(generator, title, bound, std::move(linked), presetManager, mode), mManager(presetManager),
      mSwitch(linkSwitch)
{}

// Separates the switch from the linked parameters. ToggleLinkedViewActive calls back into this
// override for each linked id, and those calls take the UpdateLinked path.
void ViewLinkedControlled::UpdateViewFromModel(std::uint32_t paramId)
{
    if (mUpdating)
        return;
    if (paramId != mSwitch)
    {
        UpdateLinked(paramId);
        return;
    }
    // Has to come before the toggle, whose edits follow directly. Without a preset manager or undo
    // system this step is skipped.
    if (IUndoSystem* undo = mManager != nullptr ? mManager->GetUndoSystem() : nullptr)
        undo->SetUndoNewestFirst(false);
    // Any value above 0 counts as on. A repeated report of the same state has no effect, because
    // the toggle returns when nothing changes.
    ToggleLinkedViewActive(GetParameterController(mSwitch).GetValue() > 0.0f);
}

// ---- Groups -------------------------------------------------------------------------------

ViewLinkedGroup::ViewLinkedGroup(UI::IParameterControllerGenerator* generator, const std::string& title,
                                 const std::vector<std::uint32_t>& ids)
    : NonVisualAction(title), IViewControlled(generator, ids, nullptr)
{
    // Everyone starts in group 0, which links nothing, until "ChangeGroupValue" assigns another
    // number.
    for (const std::uint32_t id : ids)
        mGroups.emplace_back(id, 0);
    RegisterSlot("ChangeGroupValue",
                 std::function<void(int, int)>([this](int index, int group) { ChangeGroupValue(index, group); }));
    RegisterSlot("SuspendLinks", std::function<void(int)>([this](int on) { SuspendLinks(on > 0); }));
}

ViewLinkedGroup::~ViewLinkedGroup()
{
    EndSlotConnections();
}

std::unique_ptr<ViewLinkedGroup> ViewLinkedGroup::Create(const XmlTools::Node* node, const std::string& title,
                                                         UI::UIBuilder& builder)
{
    const std::vector<std::uint32_t> ids =
        ActionSupport::ParameterIds(ActionSupport::ReadParameters(node, title, builder), title);
    if (ids.empty())
        VELORAN_THROW("[ViewLinkedGroup] " + title + ": no parameter");
    auto action = std::make_unique<ViewLinkedGroup>(builder.GetBuildContext().mControllerGenerator, title, ids);
    std::string text;
    if (ActionSupport::Attribute(node, "mode", text) && text == "offset")
        action->SetMode(kOffset);
    if (ActionSupport::Attribute(node, "suspend-link", text))
        action->SetSuspendKey(text == "alt" ? kAlt : text == "ctrlcmd" ? kCtrlCmd : text == "shift" ? kShift : kNoKey);
    return action;
}

// Offset mode needs a starting value per parameter, since later changes are measured against it.
// The loop appends, so this expects a single call, as Create makes; the values are those held at
// that moment.
void ViewLinkedGroup::SetMode(GroupLinkMode mode)
{
    mMode = mode;
    if (mode == kOffset)
        for (const auto& [id, group] : mGroups)
            mOffsets.emplace_back(id, GetParameterController(id).GetValue());
}

// The index is the position in the id list given to the constructor; one out of range is ignored.
// Joining a group changes no values until a member next moves.
void ViewLinkedGroup::ChangeGroupValue(int index, int group)
{
    if (index >= 0 && index < static_cast<int>(mGroups.size()))
        mGroups[static_cast<std::size_t>(index)].second = group;
}

bool ViewLinkedGroup::KeyHeld() const
{
    // Read afresh at each update, so a key suspends the link only for changes that arrive while it
    // is held.
    const juce::ModifierKeys keys = juce::ModifierKeys::currentModifiers;
    switch (mSuspendKey)
    {
    case kAlt:
        return keys.isAltDown();
    case kCtrlCmd:
        return keys.isCommandDown() || keys.isCtrlDown();
    case kShift:
        return keys.isShiftDown();
    case kNoKey:
        break;
    }
    return false;
}

void ViewLinkedGroup::UpdateViewFromModel(std::uint32_t paramId)
{
    if (mUpdating)
        return;
    FlagScope updating(mUpdating);
    const auto member = std::find_if(mGroups.begin(), mGroups.end(), [&](const auto& e) { return e.first == paramId; });
    if (member == mGroups.end())
        return;
    const int group = member->second;
    const float current = GetParameterController(paramId).GetValue();
    // In copy mode e is the value to hand on; in offset mode it becomes the old value minus the
    // new one, so a rise gives a negative e.
    float e = current;
    if (mMode == kOffset)
    {
        e = 0.0f;
        for (auto& [id, stored] : mOffsets)
            if (id == paramId && stored != current)
            {
                e = stored - current;
                // Stored before the suspend and group checks below, so a move made while unlinked
                // is not added to the next linked one.
                stored = current;
                break;
            }
    }
    if (mSuspended || KeyHeld() || group == 0)
        return;
    for (const auto& [id, g] : mGroups)
    {
        if (g != group)
            continue;
        if (mMode == kCopy)
        {
            // The changed parameter is in this loop too, but it already equals e and is not
            // edited.
            if (e != GetParameterController(id).GetValue())
                ActionSupport::EditValue(*this, id, e, true);
        }
        else if (e != 0.0f && id != paramId)
            for (auto& [offsetId, stored] : mOffsets)
                if (offsetId == id)
                {
                    // The stored value may leave 0 to 1 while the written one is clamped, which
                    // preserves the distance between members. If another member rises by 0.1, a
                    // stored 0.95 becomes 1.05 and 1.0 is written; when that member falls back by
                    // 0.1, this one returns to 0.95.
                    stored -= e;
                    ActionSupport::EditValue(*this, id, std::clamp(stored, 0.0f, 1.0f), true);
                    break;
                }
    }
}
} // namespace Veloran::JuceVeloranLib
