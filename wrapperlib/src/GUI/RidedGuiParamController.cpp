/*
 * Connects one view to one parameter of the parameter manager and keeps the view's assignment
 * marks up to date. The view's questions are answered from the parameter's descriptor or live
 * value. Edits go to the manager first, then to its edit observer and back to the view. Changes
 * come in through ParamChangedNotification, which sends the bound parameter's to the base class
 * and those of the reserved MIDI-learn and macro parameters to UpdateMarks. View updates run on
 * the message thread or under its lock; from other threads they are posted with a liveness token,
 * which the destructor clears.
 */
#include "wrapperlib/src/GUI/RidedGuiParamController.h"

#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/DeclarativeUI/Views/MidiAssignable.h"
#include "juceveloranlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/VeloranProcessor/IProcessController.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using JuceVeloranLib::DeclarativeUI::IViewControlled;

// Ids are laid out in blocks of a million per slot, with the top bit masked off first: 2000015
// gives slot 2, and so does the same id with its top bit set.
std::uint32_t SlotOf(ParamId id)
{
    return (id & 0x7FFFFFFFu) / 1000000u;
}

// Decides whether a view may be touched right now. Without a message manager the answer is no, and
// asking does not create one.
bool IsMessageThreadOrLocked()
{
    const auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && (manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager());
}

// A test of a parameter's descriptor; false for no parameter or one the
// manager does not know.
template <class Test>
bool DescriptorSays(IParamManager& manager, ParamId id, Test test)
{
    if (id == RidedGuiParamController::kNoParam)
        return false;
    // The lookup throws for an id the manager does not know. Any standard exception, also one from
    // the test itself, therefore counts as a "no".
    try
    {
        return test(manager.GetParamDescriptor(id));
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace

// The id is handed to both base classes, since each keeps its own mParamId. They are built before
// the body runs, so RegisterMarks can already read the id and reach the manager.
RidedGuiParamController::RidedGuiParamController(IParamManager& manager, ParamId id, IViewControlled* view,
                                                 JuceVeloranLib::DeclarativeUI::SmartComponent* component)
    : GuiParamController(manager, id, view), IParameterController(id), mView(view), mComponent(component),
      mAlive(std::make_shared<std::atomic<bool>>(true))
{
    RegisterMarks();
}

RidedGuiParamController::~RidedGuiParamController()
{
    // The marks go first, while the object is still whole, so the manager holds no mark
    // registration of a dead controller. Updates already posted find the token false or expired
    // and do nothing.
    UnregisterMarks();
    mAlive->store(false);
}

const ParameterDescriptor& RidedGuiParamController::Descriptor() const
{
    // The id is qualified because both base classes have an mParamId. An exception for an unknown
    // id passes through to the caller, so code that must survive one has to catch it, as
    // RegisterMarks does.
    return GetParamManager().GetParamDescriptor(GuiParamController::mParamId);
}

// A view always gets a number: no parameter, an id without an interface and a value that holds
// data instead of a float all read as 0.
float RidedGuiParamController::GetValue() const
{
    if (GuiParamController::mParamId == kNoParam)
        return 0.0f;
    try
    {
        const ParamValue& value = GetParamManager().GetParamInterface(GuiParamController::mParamId).GetValue();
        return value.IsFloat() ? value.GetFloat() : 0.0f;
    }
    catch (const std::out_of_range&)
    {
        return 0.0f;
    }
}

std::int32_t RidedGuiParamController::GetParamNbDiscreteValues() const
{
    return static_cast<std::int32_t>(Descriptor().GetNbItems());
}

float RidedGuiParamController::GetDefaultValue() const
{
    try
    {
        // The default comes from the live parameter in normalized form, not from the descriptor's
        // mDefaultValue, which may hold data.
        return GetParamManager().GetParamInterface(GuiParamController::mParamId).GetDefaultNormalized();
    }
    catch (const std::out_of_range&)
    {
        return 0.0f;
    }
}

std::int32_t RidedGuiParamController::GetParamEngineIndex() const
{
    return Descriptor().mEngineParamIndex;
}

std::string RidedGuiParamController::GetParamName() const
{
    return Descriptor().mName;
}

std::string RidedGuiParamController::GetParamDisplayName() const
{
    try
    {
        // The live parameter's name wins over the descriptor's display name, which only serves
        // when the manager has no interface for the id.
        return GetParamManager().GetParamInterface(GuiParamController::mParamId).GetName();
    }
    catch (const std::out_of_range&)
    {
        return Descriptor().mDisplayName;
    }
}

std::optional<std::string> FormatSecondsOrMilliseconds(const std::string& unit, double value)
{
    // rfind with position 0 can only match at the start, so this is a prefix test that does not
    // search the rest of the string.
    const bool secondsFirst = unit.rfind("s-ms", 0) == 0;
    if (!secondsFirst && unit.rfind("ms-s", 0) != 0)
        return std::nullopt;
    int seconds = 3;
    int milliseconds = 0;
    // A missing or non-digit character leaves the default precision in place.
    const auto digit = [&](std::size_t at, int& out) {
        if (at < unit.size() && unit[at] >= '0' && unit[at] <= '9')
            out = unit[at] - '0';
    };
    // Both prefixes are four characters and a dash, so "prec-" starts at 5 in either. In
    // "s-ms-prec-2-1" the seconds digit is at 10, the dash at 11 and the milliseconds digit at 12;
    // "s-ms-prec-2" sets only the seconds.
    if (unit.size() >= 11 && unit.compare(5, 5, "prec-") == 0)
    {
        digit(10, seconds);
        if (unit.size() >= 13 && unit[11] == '-')
            digit(12, milliseconds);
    }
    // With a point whatever the locale, as the view's own value texts.
    const auto fixed = [](double v, int decimals, const char* suffix) {
        return FormatFixed(v, decimals) + " " + suffix;
    };
    if (secondsFirst)
        return value >= 1.0 ? fixed(value, seconds, "s") : fixed(value * 1000.0, milliseconds, "ms");
    return value >= 1000.0 ? fixed(value * 0.001, seconds, "s") : fixed(value, milliseconds, "ms");
}

// An item list takes precedence over the view: only parameters without items are written through
// the view's own text.
std::string RidedGuiParamController::GetValueText() const
{
    const ParameterDescriptor& descriptor = Descriptor();
    const std::string& unit = descriptor.mUnit;
    if (descriptor.GetNbItems() > 0)
    {
        // The item a view shows, in the views' single precision: 10 items at
        // 0.7 is item 7, not the 6 of a double product.
        const std::string& item = descriptor.GetItemList().mItems[static_cast<std::size_t>(GetDiscreteValueIndex())];
        return unit.empty() ? item : item + " " + unit;
    }
    // The value as its view writes it: a slider in its own mapping and
    // precision, a joystick's axis in the axis's. Without a view there is
    // no text.
    if (mView == nullptr)
        return {};
    const std::string shown = mView->GetParamValueAsText(GuiParamController::mParamId);
    // The number is read back from the text the view shows, so the view's rounding carries over
    // into the s/ms form. Units of this kind bring their own suffix, hence the return before the
    // unit is appended.
    if (std::optional<std::string> text = FormatSecondsOrMilliseconds(unit, ParseLeadingFloat(shown)))
        return *text;
    return unit.empty() ? shown : shown + " " + unit;
}

std::string RidedGuiParamController::GetDescription() const
{
    return Descriptor().mDescription;
}

std::int32_t RidedGuiParamController::GetDataSize() const
{
    // Judged by the default value, not the current one. A float parameter reports 0 here although
    // GetData returns four bytes for it.
    const ParamValue& value = Descriptor().mDefaultValue;
    return value.IsFloat() ? 0 : static_cast<std::int32_t>(value.GetSize());
}

std::vector<std::uint8_t> RidedGuiParamController::GetData() const
{
    if (GuiParamController::mParamId == kNoParam)
        return {};
    try
    {
        const ParamValue& value = GetParamManager().GetParamInterface(GuiParamController::mParamId).GetValue();
        if (value.IsFloat())
        {
            // A float's bytes are the ones it holds in itself.
            const float number = value.GetFloat();
            // The bytes are copied in the machine's own order. The vector owns them, so the result
            // stays valid when the parameter changes later.
            std::vector<std::uint8_t> bytes(sizeof number);
            std::memcpy(bytes.data(), &number, sizeof number);
            return bytes;
        }
        // A data value without a buffer gives an empty vector; building one from a null pointer
        // and a nonzero size would read invalid memory.
        if (value.GetData() == nullptr)
            return {};
        return std::vector<std::uint8_t>(value.GetData(), value.GetData() + value.GetSize());
    }
    catch (const std::out_of_range&)
    {
        return {};
    }
}

std::vector<std::string> RidedGuiParamController::GetItemTexts() const
{
    const ParameterDescriptor& descriptor = Descriptor();
    if (descriptor.GetNbItems() == 0)
        return {};
    return descriptor.GetItemList().mItems;
}

std::string RidedGuiParamController::GetUnitText() const
{
    return Descriptor().mUnit;
}

std::string RidedGuiParamController::GetLabelPrefix() const
{
    return Descriptor().mMidiPrefixName;
}

ParamMapping RidedGuiParamController::GetParamMapping() const
{
    return Descriptor().mMapping;
}

bool RidedGuiParamController::IsMidiLearnable() const
{
    return (Descriptor().mFlags & kParamFlagMidiAssignable) != 0;
}

bool RidedGuiParamController::IsMappable() const
{
    return (Descriptor().mMappingFlags & kMappingFlagMappable) != 0;
}

bool RidedGuiParamController::IsMapAssignable() const
{
    const ParameterDescriptor& descriptor = Descriptor();
    // Both conditions are needed: a parameter with 0 or 1 mappings passes if the host can automate
    // it, one with 2 does not.
    return (descriptor.mVstFlags & kVstFlagCanAutomate) != 0 && descriptor.mNbMapping < 2;
}

bool RidedGuiParamController::IsSelectedForMidiLearn() const
{
    if (GuiParamController::mParamId == kNoParam)
        return false;
    IParamManager& manager = GetParamManager();
    // There may be no MIDI assignment manager, and then nothing is selected. The last picked id
    // counts only while learn is on, so an old pick does not show as selected afterwards.
    JuceVeloranLib::IMidiAssignmentManager* midi = manager.GetMidiAssignmentManager();
    return midi != nullptr && midi->IsMidiLearnOn() &&
           manager.MIDICCAssignmentParamChanged() == GuiParamController::mParamId;
}

// True means that the request was passed on, not that the manager accepted the selection.
bool RidedGuiParamController::SetAssignmentSelection(bool unselect, bool flag)
{
    if (GuiParamController::mParamId == kNoParam)
        return false;
    GetParamManager().SetLastSelectedParameterId(GuiParamController::mParamId, unselect, flag);
    return true;
}

// True tells the caller that the press was used up as a pick; false lets it act as an ordinary
// press. A pick can be made and still return false, as for the learn switch.
bool RidedGuiParamController::HandleMidiLearnClick(bool rightButton, bool toggleLearn)
{
    const ParamId id = GuiParamController::mParamId;
    if (id == kNoParam)
        return false;
    IParamManager& manager = GetParamManager();
    const std::uint32_t slot = SlotOf(id);
    // Read before the pick: picking a macro's destination ends map-assign mode.
    const bool mapMode = IsMapAssignModeOn();
    const std::optional<ParamId> own = ViewMidiParam();
    if (own && mapMode)
        return false;
    JuceVeloranLib::IMidiAssignmentManager* midi = manager.GetMidiAssignmentManager();
    // An ordinary press, with no mode on, is not the component's business (it
    // would only log the refusal of an internal parameter at every click).
    if (!mapMode && !toggleLearn && (midi == nullptr || !midi->IsMidiLearnOn()))
        return false;
    // With a MIDI parameter of its own, the view offers that one for learning in place of the
    // bound parameter.
    manager.SetLastSelectedParameterId(own.value_or(id), rightButton, toggleLearn);
    // The learn state is asked again because the pick may have changed it; the answer has to fit
    // the state the pick leaves behind.
    if (midi != nullptr && midi->IsMidiLearnOn())
    {
        // The "MIDI Assign" switch itself still works as a switch.
        const bool isLearnSwitch =
            manager.HasReservedInternalParam(kReservedInternalMIDIAssign, slot) &&
            manager.GetReservedInternalParamInterface(kReservedInternalMIDIAssign, slot).GetId() == id;
        return !isLearnSwitch;
    }
    // Uses the mode read before the pick. Asked now, it could already be off, and the press that
    // chose the destination would also move the control.
    return mapMode && IsMapAssignable();
}

bool RidedGuiParamController::IsDataParameter() const
{
    return !Descriptor().mDefaultValue.IsFloat();
}

bool RidedGuiParamController::IsStreamData() const
{
    return Descriptor().mHasStream;
}

std::uint8_t RidedGuiParamController::GetDescriptorFlag() const
{
    // The description's byte flag: the stream mark is the one such member.
    return static_cast<std::uint8_t>(Descriptor().mHasStream);
}

bool RidedGuiParamController::IsResettable() const
{
    return Descriptor().mResetable;
}

bool RidedGuiParamController::HasStorageFlag7() const
{
    return (Descriptor().mFlags & kParamFlagIsAudioSamplePath) != 0;
}

bool RidedGuiParamController::HasStorageFlag6() const
{
    return (Descriptor().mFlags & kParamFlagIsAudioSampleObject) != 0;
}

JuceVeloranLib::DeclarativeUI::IParameterController::SaveFlags RidedGuiParamController::GetSaveFlags() const
{
    const std::uint32_t flags = Descriptor().mFlags;
    // Being saved in the state or a preset outweighs the "not set modified" flag. A parameter with
    // that flag alone does not count as a modification; with the flag and saved in presets, it
    // does.
    const bool held = (flags & (kParamFlagSavedInState | kParamFlagSavedInPreset)) != 0;
    SaveFlags save;
    save.mCountsAsModification = (flags & kParamFlagNotSetModified) == 0 || held;
    save.mOptimizedLoad = (flags & kParamFlagOptimizeLoad) != 0;
    return save;
}

bool RidedGuiParamController::IsBypass() const
{
    return IsBypassParam(GetParamManager(), GuiParamController::mParamId);
}

bool RidedGuiParamController::IsBypassParam(IParamManager& manager, ParamId id)
{
    // The lookup goes through DescriptorSays, so an unknown id gives false where Descriptor()
    // would throw.
    return DescriptorSays(manager, id,
                          [](const auto& descriptor) { return (descriptor.mVstFlags & kVstFlagIsBypass) != 0; });
}

bool RidedGuiParamController::IsPresetRelevant() const
{
    return SavedInPreset(GetParamManager(), GuiParamController::mParamId);
}

bool RidedGuiParamController::SavedInPreset(IParamManager& manager, ParamId id)
{
    return DescriptorSays(manager, id,
                          [](const auto& descriptor) { return (descriptor.mFlags & kParamFlagSavedInPreset) != 0; });
}

bool RidedGuiParamController::IsLoadingPreset() const
{
    return GetParamManager().IsLoadingPreset();
}

bool RidedGuiParamController::IsControllerBusy() const
{
    return GetParamManager().IsAnythingLoading();
}

bool RidedGuiParamController::GetPresetManagerFlag() const
{
    return GetParamManager().GetPresetManagerFlag();
}

// Opens the gesture at the manager before the observer hears of it; EndEdit closes it in the same
// order. Each call needs its counterpart, with the same parameter bound in between.
void RidedGuiParamController::BeginEdit()
{
    const ParamId id = GuiParamController::mParamId;
    if (id == kNoParam)
        return;
    GetParamManager().beginEdit(GetChangeSource(), id);
    if (IEditObserver* observer = GetParamManager().GetEditObserver())
        observer->OnEditBegin(id, mComponent);
}

void RidedGuiParamController::EndEdit()
{
    const ParamId id = GuiParamController::mParamId;
    if (id == kNoParam)
        return;
    GetParamManager().endEdit(GetChangeSource(), id);
    if (IEditObserver* observer = GetParamManager().GetEditObserver())
        observer->OnEditEnd(id, mComponent);
}

void RidedGuiParamController::NotifyShownEdit(ParamId id)
{
    // The observer comes before the view. Callers store the value first, since the view reads it
    // back from the model.
    if (IEditObserver* observer = GetParamManager().GetEditObserver())
        observer->OnValueEdited(id, mComponent);
    if (mView != nullptr)
        mView->UpdateViewFromModel(id);
}

// Without notify the value still reaches the manager, but this method tells neither the observer
// nor the view.
void RidedGuiParamController::SetValue(float value, bool notify)
{
    const ParamId id = GuiParamController::mParamId;
    if (id == kNoParam)
        return;
    VLOG("gui", 1, "Gui change to ", value, " - update value for parameter ", Descriptor().mName, " id:", id);
    GetParamManager().performEdit(GetChangeSource(), id, ParamValue(value));
    if (notify)
        NotifyShownEdit(id);
}

void RidedGuiParamController::SetData(const std::uint8_t* bytes, std::int32_t length, bool notify)
{
    const ParamId id = GuiParamController::mParamId;
    // A negative length is refused before the cast to unsigned, which would turn -1 into an
    // enormous size. Length 0 is valid and stores empty data.
    if (id == kNoParam || length < 0)
        return;
    // A null pointer is always paired with length 0, whatever length the caller gave, so no size
    // is claimed for bytes that do not exist.
    GetParamManager().performEdit(GetChangeSource(), id,
                                  ParamValue(bytes, static_cast<std::uint64_t>(bytes != nullptr ? length : 0)));
    if (notify)
        NotifyShownEdit(id);
}

void RidedGuiParamController::StoreDataQuietly(const std::uint8_t* bytes, std::int32_t length)
{
    const ParamId id = GuiParamController::mParamId;
    if (id == kNoParam || length < 0)
        return;
    // The silent source sets this apart from SetData, and neither the observer nor the view is
    // called from here.
    GetParamManager().performEdit(kChangeSourceSilent, id,
                                  ParamValue(bytes, static_cast<std::uint64_t>(bytes != nullptr ? length : 0)));
}

// The value passed in is ignored because the view reads the model. An update posted from another
// thread therefore shows whatever is current when it runs, not what was current when it was sent.
void RidedGuiParamController::OnValueChanged(const ParamValue&, ChangeSource)
{
    if (IsMessageThreadOrLocked())
    {
        if (mView != nullptr)
            mView->UpdateViewFromModel(GuiParamController::mParamId);
        return;
    }
    // Never touch the view from another thread: the message thread shows the
    // change.
    std::weak_ptr<std::atomic<bool>> alive = mAlive;
    // The lambda holds this as a bare pointer, so it must check the token before it touches any
    // member. The weak pointer lets the token die with the controller while the call is still
    // queued.
    juce::MessageManager::callAsync([this, alive] {
        const auto token = alive.lock();
        if (token && token->load() && mView != nullptr)
            mView->UpdateViewFromModel(GuiParamController::mParamId);
    });
}

// Unlike OnValueChanged, this shows the value it was given, which need not be the one in the
// model. Data values have no such display and are skipped.
void RidedGuiParamController::OnValueShown(const ParamValue& value)
{
    if (!value.IsFloat() || mView == nullptr)
        return;
    if (IsMessageThreadOrLocked())
    {
        mView->UpdateViewFromNotifiedValue(GuiParamController::mParamId, value.GetFloat());
        return;
    }
    std::weak_ptr<std::atomic<bool>> alive = mAlive;
    // The number is copied out now, because the referenced value may be gone by the time the
    // message thread runs the lambda.
    const float shown = value.GetFloat();
    juce::MessageManager::callAsync([this, alive, shown] {
        const auto token = alive.lock();
        if (token && token->load() && mView != nullptr)
            mView->UpdateViewFromNotifiedValue(GuiParamController::mParamId, shown);
    });
}

void RidedGuiParamController::Rebind(ParamId id)
{
    const ParamId old = GuiParamController::mParamId;
    // Binding to the same id again keeps the registrations as they are.
    if (old == id)
        return;
    // The marks the new parameter needs may differ from the old one's.
    UnregisterMarks();
    GetParamManager().ChangeRegisteredController(this, old, id);
    // Both copies of the id must change together, and before RegisterMarks, which picks the new
    // marks by the id and its slot.
    GuiParamController::mParamId = id;
    IParameterController::mParamId = id;
    RegisterMarks();
}

// mMarkParams and mMarkKinds run in parallel: entry i of one belongs to entry i of the other. Add
// to both or to neither.
void RidedGuiParamController::RegisterMarks()
{
    const ParamId id = GuiParamController::mParamId;
    if (id == kNoParam)
        return;
    IParamManager& manager = GetParamManager();
    const std::uint32_t slot = SlotOf(id);
    bool midi = false, mappable = false;
    try
    {
        // These questions read the descriptor and throw for an unknown id. They come before any
        // registration, so an early return leaves nothing half done.
        midi = IsMidiLearnable();
        mappable = IsMappable() || IsMapAssignable();
    }
    catch (const std::exception&)
    {
        return; // no descriptor: no marks
    }
    // Not every slot has each reserved parameter; one that is absent is skipped and simply never
    // updates its mark.
    const auto internal = [&](unsigned entry, Mark mark) {
        if (!manager.HasReservedInternalParam(entry, slot))
            return;
        const ParamId reserved = manager.GetReservedInternalParamInterface(entry, slot).GetId();
        manager.RegisterController(reserved, this);
        mMarkParams.push_back(reserved);
        mMarkKinds.push_back(mark);
    };
    auto* process = manager.GetProcessController();
    // The general parameters are found through the process controller's table. Without a process
    // controller or a table entry, the mark is left out.
    const auto general = [&](unsigned position, Mark mark) {
        const std::optional<ParamId> reserved =
            process != nullptr ? process->GetGeneralParamIdInTable(IProcessController::kPrimaryTable, slot, position)
                               : std::nullopt;
        if (!reserved)
            return;
        manager.RegisterController(*reserved, this);
        mMarkParams.push_back(*reserved);
        mMarkKinds.push_back(mark);
    };
    // The selection mark serves both modes. A parameter that is only learnable gets up to three
    // marks, one that is only mappable up to four, one that is both up to six, and any other none.
    if (midi || mappable)
        internal(kReservedInternalCurrentParamIdSelectedForMidiCCAssignment, Mark::kSelectedForMidiLearn);
    if (midi)
    {
        internal(kReservedInternalParamIdMidiAssignmentChanged, Mark::kMidiAssignmentChanged);
        internal(kReservedInternalMIDIAssign, Mark::kMidiAssign);
    }
    if (mappable)
    {
        general(kGeneralMapAssignModeOn, Mark::kMapAssignMode);
        general(kGeneralCurrentMapAssignTargetParamId, Mark::kMapAssignTarget);
        general(kGeneralMacroAssignedParamIdChanged, Mark::kMacroAssignmentChanged);
    }
}

// Works from the remembered ids, not from the bound parameter, so it fits whatever was registered.
// With both lists cleared, a second call does nothing.
void RidedGuiParamController::UnregisterMarks()
{
    for (const ParamId reserved : mMarkParams)
        GetParamManager().UnregisterController(reserved, this);
    mMarkParams.clear();
    mMarkKinds.clear();
}

void RidedGuiParamController::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source)
{
    // This comes before the sorting below and does not replace it: a learnt change is both passed
    // on and handled as usual.
    if (source == kEditOriginMidiLearn)
        FollowViewMidiParam(id, value);
    const auto found = std::find(mMarkParams.begin(), mMarkParams.end(), id);
    // A controller can be bound to a reserved parameter itself, such as the "MIDI Assign" switch.
    // Its own id then goes to the base as a value, although it is also in the mark list.
    if (found == mMarkParams.end() || id == GuiParamController::mParamId)
    {
        GuiParamController::ParamChangedNotification(id, value, source);
        return;
    }
    // Source 6 shows a value without changing the marks.
    if (source == kChangeSourceShowOnly)
        return;
    const Mark mark = mMarkKinds[static_cast<std::size_t>(found - mMarkParams.begin())];
    if (IsMessageThreadOrLocked())
    {
        UpdateMarks(mark, id, value);
        return;
    }
    std::weak_ptr<std::atomic<bool>> alive = mAlive;
    // The value is copied into the lambda, since the caller's reference does not last until the
    // message thread gets to it.
    juce::MessageManager::callAsync([this, alive, mark, id, copy = value] {
        const auto token = alive.lock();
        if (token && token->load())
            UpdateMarks(mark, id, copy);
    });
}

std::optional<ParamId> RidedGuiParamController::ViewMidiParam() const
{
    if (mView == nullptr)
        return std::nullopt;
    const IParameterController* own = mView->GetMacroController();
    if (own == nullptr || own->mParamId == kNoParam)
        return std::nullopt;
    return own->mParamId;
}

void RidedGuiParamController::FollowViewMidiParam(ParamId id, const ParamValue& value)
{
    if (!IsMessageThreadOrLocked())
    {
        // The view is the message thread's.
        std::weak_ptr<std::atomic<bool>> alive = mAlive;
        // Posts the same method again, so all the checks below run on the message thread with the
        // state of that moment.
        juce::MessageManager::callAsync([this, alive, id, copy = value] {
            const auto token = alive.lock();
            if (token && token->load())
                FollowViewMidiParam(id, copy);
        });
        return;
    }
    // Only the view's MIDI parameter's own controller passes the value on, once.
    if (mView == nullptr || mView->GetMacroController() != this || id != GuiParamController::mParamId)
        return;
    // The ids are collected first, so that the edits do not run while the view's parameter list is
    // being walked.
    std::vector<ParamId> targets;
    for (const auto& param : mView->GetParams())
        if (param->mNotify && param->mParamId != kNoParam)
            targets.push_back(param->mParamId);
    for (const ParamId target : targets)
        GetParamManager().performEdit(kChangeSourceInternal, target, value);
}

bool RidedGuiParamController::IsMapAssignModeOn() const
{
    IParamManager& manager = GetParamManager();
    IProcessController* process = manager.GetProcessController();
    const std::optional<ParamId> reserved =
        process != nullptr
            ? process->GetGeneralParamIdInTable(IProcessController::kPrimaryTable, SlotOf(GuiParamController::mParamId),
                                                kGeneralMapAssignModeOn)
            : std::nullopt;
    if (!reserved)
        return false;
    // The mode is itself a parameter and is read live from the manager; any float above 0 means
    // on.
    const ParamValue& value = manager.GetParamInterface(*reserved).GetValue();
    return value.IsFloat() && value.GetFloat() > 0.0f;
}

std::optional<std::int32_t> RidedGuiParamController::MappedMacro() const
{
    auto* process = GetParamManager().GetProcessController();
    ParamMappingMgr* mapping = process != nullptr ? process->GetParamMappingMgr() : nullptr;
    // FindMappingOfParam fills this in when it finds a mapping. The -1 never leaves the method,
    // because a failed search returns nothing.
    std::int32_t macro = -1;
    if (mapping == nullptr || !IsMappable() ||
        !mapping->FindMappingOfParam(static_cast<std::int32_t>(GuiParamController::mParamId), macro))
        return std::nullopt;
    return macro;
}

// Marks are only changed where the view's flags allow them. Cases that break end in the repaint at
// the bottom; those that return have repainted already or have nothing to show.
void RidedGuiParamController::UpdateMarks(Mark mark, ParamId notified, const ParamValue& value)
{
    JuceVeloranLib::MidiAssignable* marks = IParameterController::mMidiAssignable;
    if (marks == nullptr)
        return;
    const ParamId id = GuiParamController::mParamId;
    const auto number = [&] { return value.IsFloat() ? value.GetFloat() : 0.0f; };
    // A little-endian 32-bit integer of a data notice.
    const auto field = [&](std::size_t offset) {
        // The lowest byte comes first: 01 02 00 00 gives 513, and FF FF FF FF gives -1. There is
        // no bounds check here, so each case tests the notice's size before it reads a field.
        std::uint32_t bits = 0;
        const std::uint8_t* bytes = value.GetData();
        for (std::size_t i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
        return static_cast<std::int32_t>(bits);
    };
    const bool midiMarks = marks->mIsAssignable;
    const bool mapMarks = marks->mIsMappable;
    const bool macroMarks = marks->mCanBeMapDestination;
    switch (mark)
    {
    case Mark::kMidiAssign:
        if (midiMarks)
            marks->mMidiLearnOn = number() > 0.0f;
        break;
    case Mark::kSelectedForMidiLearn:
    {
        if (!midiMarks && !mapMarks)
            break;
        const double selected = number();
        // Converting an out-of-range float to an integer is undefined in C++, so the range is
        // tested first. NaN fails both comparisons and ends up as -1 too.
        const std::int32_t chosen =
            selected >= -2147483648.0 && selected <= 2147483647.0 ? static_cast<std::int32_t>(selected) : -1;
        // In map-assign mode the selection names a macro, so the view is marked when its driving
        // macro is the chosen one. Otherwise the selection names the parameter itself.
        if (IsMapAssignModeOn())
        {
            const std::optional<std::int32_t> macro = MappedMacro();
            // A macro knob shows the selection only while it is the macro being mapped.
            auto* process = GetParamManager().GetProcessController();
            const ParamMappingMgr* mapping = process != nullptr ? process->GetParamMappingMgr() : nullptr;
            const auto self = static_cast<std::int32_t>(id);
            const bool otherMacro =
                mapping != nullptr && mapping->IsMacroParam(self) && self != mapping->GetSelectedMappingParam();
            marks->mIsSelected = macro.has_value() && *macro == chosen && !otherMacro;
        }
        else
            marks->mIsSelected = chosen == static_cast<std::int32_t>(id);
        break;
    }
    case Mark::kMidiAssignmentChanged:
    {
        // A wrong size is only logged. The notice is still used if it holds at least the 12 bytes
        // read below: id at 0, controller at 4, channel at 8.
        if (value.GetSize() != kMidiAssignmentNoticeSize)
            VLOG("gui", 4, "ParamIdMidiAssignmentChanged data value size is wrong for param :", notified, ", is ",
                 value.GetSize(), " should be :", kMidiAssignmentNoticeSize);
        // A notice too short for the fields read is skipped (reading it would
        // run past its end).
        if (value.IsFloat() || value.GetData() == nullptr || value.GetSize() < kMidiAssignmentNoticeFieldsSize)
            return;
        const std::int32_t target = field(0);
        const std::optional<std::int32_t> macro = MappedMacro();
        const std::optional<ParamId> own = ViewMidiParam();
        // A target of -1 concerns every controller. Otherwise the notice counts if it names the
        // bound parameter, the view's own MIDI parameter or the macro that drives the bound one.
        if (target == -1 || target == static_cast<std::int32_t>(id) ||
            (own && target == static_cast<std::int32_t>(*own)) || (macro && *macro == target))
        {
            if (midiMarks)
            {
                marks->mControllerNumber = field(4);
                marks->mChannel = field(8);
            }
            marks->RepaintView();
            if (mView != nullptr)
                mView->UpdateViewFromNotifiedValue(id, -1.0f);
        }
        // Returns past the final repaint, so a notice about some other parameter does not redraw
        // this view.
        return;
    }
    case Mark::kMacroAssignmentChanged:
    {
        if (value.GetSize() != kMacroAssignmentNoticeSize)
            VLOG("gui", 4, "MacroAssignedParamIdChanged data value size is wrong for param :", notified, ", is ",
                 value.GetSize(), " should be :", kMacroAssignmentNoticeSize);
        if (value.IsFloat() || value.GetData() == nullptr || value.GetSize() < kMacroAssignmentNoticeSize)
            return;
        const std::int32_t target = field(0);
        // Target -1 clears the mark on every possible destination; a notice for another parameter
        // leaves this one's mark unchanged.
        if (macroMarks && target == static_cast<std::int32_t>(id))
            marks->mIsMacroDestination = field(4) != 0;
        else if (macroMarks && target == -1)
            marks->mIsMacroDestination = false;
        break;
    }
    // Both sides are compared as 64-bit integers, so an id above 2147483647 stays positive instead
    // of wrapping to a negative number.
    case Mark::kMapAssignTarget:
        if (macroMarks)
            marks->mIsMapAssignTarget = static_cast<std::int64_t>(number()) == static_cast<std::int64_t>(id);
        break;
    case Mark::kMapAssignMode:
    {
        auto* process = GetParamManager().GetProcessController();
        ParamMappingMgr* mapping = process != nullptr ? process->GetParamMappingMgr() : nullptr;
        const bool on = number() > 0.0f;
        // Counts as mapped only if a macro drives the parameter and the mapping manager confirms
        // it; without a mapping manager it is unmapped.
        const bool mapped =
            MappedMacro().has_value() && mapping != nullptr && mapping->IsMappedParam(static_cast<std::int32_t>(id));
        if (mapMarks || macroMarks)
            marks->mMapAssignOnUnmapped = on && !mapped;
        if (macroMarks)
            marks->mMapAssignOn = on;
        break;
    }
    }
    marks->RepaintView();
}

std::unique_ptr<JuceVeloranLib::DeclarativeUI::IParameterController> GuiParamControllerGenerator::CreateController(
    std::uint32_t paramId, JuceVeloranLib::DeclarativeUI::SmartComponent* component, IViewControlled* view)
{
    // The caller owns the controller. It goes on using the generator's manager, which must
    // therefore outlive it.
    return std::make_unique<RidedGuiParamController>(mManager, paramId, view, component);
}

void GuiParamControllerGenerator::RebindController(JuceVeloranLib::DeclarativeUI::IParameterController* controller,
                                                   std::uint32_t paramId)
{
    // A null pointer or a controller of another class fails the cast and is left alone.
    if (auto* own = dynamic_cast<RidedGuiParamController*>(controller))
        own->Rebind(paramId);
}
} // namespace Veloran::WrapperLib
