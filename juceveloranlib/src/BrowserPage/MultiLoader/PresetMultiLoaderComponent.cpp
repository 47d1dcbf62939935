#include "juceveloranlib/src/BrowserPage/MultiLoader/PresetMultiLoaderComponent.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/PresetLoaderComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/Preset/InstrumentPartNames.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <cctype>
#include <limits>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kGui = "gui";

template <class Kind>
Kind* FindAs(const DeclarativeUI::SmartComponent& parent, const std::string& name)
{
    return dynamic_cast<Kind*>(parent.FindChild(name, true));
}

// The name without a trailing " (digits)" group suffix.
std::string WithoutGroupSuffix(const std::string& name)
{
    if (name.size() < 4 || name.back() != ')')
        return name;
    const std::size_t open = name.rfind(" (");
    if (open == std::string::npos || open + 3 > name.size() - 1)
        return name;
    for (std::size_t i = open + 2; i + 1 < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return name;
    return name.substr(0, open);
}
} // namespace

PresetMultiLoaderAttributes PresetMultiLoaderAttributes::Read(const XmlTools::Node* node, const std::string& name,
                                                              DeclarativeUI::UIBuilderContext& context)
{
    PresetMultiLoaderAttributes attributes;
    attributes.mNbChild =
        DeclarativeUI::GetRequiredAttributeAs<int>("nb-child", node, nullptr, context.mNumericConstants, name);
    if (attributes.mNbChild < 0)
        throw CException(name + ": attribute nb-child must not be negative: " + std::to_string(attributes.mNbChild),
                         __FILE__, __LINE__);
    attributes.mSingleType =
        DeclarativeUI::GetAttributeOrDefault("single-type", node, nullptr, "single", context.mStringConstants);
    attributes.mResetPresetName =
        DeclarativeUI::GetAttributeOrDefault("reset-preset-name", node, nullptr, "", context.mStringConstants);
    return attributes;
}

PresetMultiLoaderComponent::PresetMultiLoaderComponent(const std::string& name, IPresetManager* manager,
                                                       const PresetMultiLoaderAttributes& attributes,
                                                       std::uint32_t slotIndex)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), PresetMultiLoaderAttributes(attributes),
      mPresetManager(manager), mSlotIndex(slotIndex)
{
    if (mPresetManager != nullptr)
        mPresetManager->AddListener(this);
    mChildrenStateSignal = std::make_unique<IntIntSignal>();
    RegisterSignal("Children_State_Changed", mChildrenStateSignal.get());
    mGroupNameSignal = std::make_unique<StringSignal>();
    RegisterSignal("CurrentGroupChanged_PresetName", mGroupNameSignal.get());
    mGroupIdSignal = std::make_unique<StringSignal>();
    RegisterSignal("CurrentGroupChanged_Id", mGroupIdSignal.get());
    mResetSignal = std::make_unique<IntSignal>();
    RegisterSignal("SingleWasReset", mResetSignal.get());
    RegisterSlot("presetchanged",
                 std::function<void(const std::string&)>([this](const std::string& n) { LoadIntoGroup(n); }));
    RegisterSlot("presetmodified", std::function<void(int)>([this](int voice) {
                     if (mPresetManager != nullptr)
                         mPresetManager->MarkEditedPresetModified(voice);
                     RefreshModifiedNames(voice);
                 }));
    RegisterSlot("EditPreviousGroup",
                 std::function<void(const std::string&)>([this](const std::string&) { EditPreviousGroup(); }));
    RegisterSlot("EditNextGroup",
                 std::function<void(const std::string&)>([this](const std::string&) { EditNextGroup(); }));
    RegisterSlot("SetSingleName", std::function<void(const std::string&, int)>(
                                      [this](const std::string& n, int voice) { RenameGroupPreset(n, voice); }));
}

PresetMultiLoaderComponent::~PresetMultiLoaderComponent()
{
    for (MultiLoaderVoice& voice : mVoices)
    {
        for (Button* button : {voice.mNext, voice.mPrevious, voice.mSave, voice.mReset, voice.mSingle})
            if (button != nullptr)
                button->RemoveListener(this);
        if (voice.mGroupComponent != nullptr)
            voice.mGroupComponent->RemoveListener(this);
    }
    if (mPresetManager != nullptr)
        mPresetManager->RemoveListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> PresetMultiLoaderComponent::Create(
    const XmlTools::Node* node, const std::string& name, DeclarativeUI::UIBuilderContext& context)
{
    const PresetMultiLoaderAttributes attributes = PresetMultiLoaderAttributes::Read(node, name, context);
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    return std::make_unique<PresetMultiLoaderComponent>(
        name, builder != nullptr ? builder->GetPresetManager() : nullptr, attributes,
        builder != nullptr ? builder->GetBuildContext().mSlotIndex : 0);
}

void PresetMultiLoaderComponent::UpdateAfterChildrenLoading()
{
    if (!mVoices.empty())
        return;
    for (std::int32_t i = 1; i <= mNbChild; ++i)
    {
        const std::string n = std::to_string(i);
        MultiLoaderVoice voice;
        voice.mIndex = i - 1;
        voice.mSingle = FindAs<Button>(*this, "PresetMultiLoader_Button_Single" + n);
        voice.mPrevious = FindAs<Button>(*this, "PresetMultiLoader_Button_previous" + n);
        voice.mNext = FindAs<Button>(*this, "PresetMultiLoader_Button_next" + n);
        voice.mSave = FindAs<Button>(*this, "PresetMultiLoader_Button_save" + n);
        voice.mReset = FindAs<Button>(*this, "PresetMultiLoader_Button_reset" + n);
        voice.mGroupComponent = FindChild("PresetMultiLoader_SC_Group" + n, true);
        for (Button* button : {voice.mSingle, voice.mPrevious, voice.mNext, voice.mSave, voice.mReset})
            if (button != nullptr)
                button->AddListener(this);
        if (voice.mGroupComponent != nullptr)
            voice.mGroupComponent->AddListener(this);
        voice.mLoader = FindAs<PresetLoaderComponent>(*this, "PresetMultiLoader_Preset_Single" + n);
        if (voice.mLoader == nullptr)
        {
            mVoices.push_back(voice); // so that the destructor leaves the buttons found
            throw CException("The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single" + n,
                             __FILE__, __LINE__);
        }
        voice.mLoader->GetPopupMenu().mShowFilterMenu = false;
        DeclarativeUI::SignalConnector connector(*voice.mLoader, *this);
        if (!connector.Connect("ComponentChanged", "presetchanged"))
        {
            mVoices.push_back(voice);
            throw CException("Cannot connect signal ComponentChanged from PresetLoaderComponent to slot presetchanged "
                             "from PresetMultiLoaderComponent",
                             __FILE__, __LINE__);
        }
        mVoices.push_back(voice);
    }
}

void PresetMultiLoaderComponent::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    mSavePopup = root != nullptr ? dynamic_cast<IToolbarSavePopup*>(root->FindChild("PresetSavePopup", true)) : nullptr;
    if (mSavePopup == nullptr)
        throw std::runtime_error("Mandatory component preset save popup not found in PresetMultiLoaderComponent");
    bool resets = false;
    for (const MultiLoaderVoice& voice : mVoices)
        resets = resets || voice.mReset != nullptr;
    if (resets)
    {
        mMessagePopup = root != nullptr ? dynamic_cast<IMessagePopup*>(root->FindChild("MessagePopup", true)) : nullptr;
        if (mMessagePopup == nullptr)
            throw std::runtime_error("PresetMultiLoaderComponent: Mandatory component MessagePopup not found. "
                                     "(Required if you have Reset buttons)");
    }
    RefreshFromPreset();
}

void PresetMultiLoaderComponent::PresetManagerChangedNotification()
{
    VLOG(kGui, kLogNotice, "PresetMultiLoaderComponent : the preset manager has changed ");
    RefreshFromPreset();
}

void PresetMultiLoaderComponent::EditedIdentityChangedNotification(const PresetDataId& /*identity*/, std::int32_t part,
                                                                   std::int32_t index)
{
    if (part == static_cast<std::int32_t>(mSlotIndex) && index != -1)
        RefreshModifiedNames(index);
}

PresetDataId PresetMultiLoaderComponent::SlotPreset(const PresetData& edited) const
{
    if (mSlotIndex >= 1 && edited.mChildren.size() >= mSlotIndex)
        return edited.mChildren[mSlotIndex - 1];
    return edited.mId;
}

std::vector<PresetDataId> PresetMultiLoaderComponent::PartsList(const PresetData& edited) const
{
    if (mSlotIndex >= 1 && edited.mChildGroups.size() >= mSlotIndex)
        return edited.mChildGroups[mSlotIndex - 1];
    return edited.mChildren;
}

bool PresetMultiLoaderComponent::IsSlotMulti() const
{
    return mPresetManager != nullptr && SlotPreset(mPresetManager->GetEditedPreset()).mMode == 1;
}

void PresetMultiLoaderComponent::ShowPreset(PresetLoaderComponent& loader, const PresetDataId& preset)
{
    loader.GetPopupMenu().mSelectedPreset = preset;
    if (loader.DisplaysPresetName())
        loader.SetText(preset.mName);
    loader.repaint();
}

void PresetMultiLoaderComponent::ShowGroup(MultiLoaderVoice& voice)
{
    if (voice.mGroupComponent == nullptr)
        return;
    voice.mGroupComponent->SetText(std::to_string(voice.mGroup + 1));
    voice.mGroupComponent->repaint();
}

void PresetMultiLoaderComponent::RefreshFromPreset()
{
    const PresetData edited = mPresetManager != nullptr ? mPresetManager->GetEditedPreset() : PresetData();
    const PresetDataId slot = SlotPreset(edited);
    const std::vector<PresetDataId> parts = PartsList(edited);
    VLOG(kGui, kLogNotice, "PresetMultiLoaderComponent : the current preset has changed ", slot.ToDebugString());
    const int shown = parts.empty() ? 0 : 1;
    for (MultiLoaderVoice& voice : mVoices)
    {
        const auto index = static_cast<std::size_t>(voice.mIndex);
        voice.mPreset = index < parts.size() ? parts[index] : slot;
        ShowPreset(*voice.mLoader, voice.mPreset);
        voice.mLoader->setEnabled(shown == 1);
        for (DeclarativeUI::SmartComponent* part :
             {static_cast<DeclarativeUI::SmartComponent*>(voice.mNext),
              static_cast<DeclarativeUI::SmartComponent*>(voice.mPrevious),
              static_cast<DeclarativeUI::SmartComponent*>(voice.mSave),
              static_cast<DeclarativeUI::SmartComponent*>(voice.mReset), voice.mGroupComponent})
            if (part != nullptr)
                part->ShowIf(shown);
    }
    ComputeGroups();
    SendGroupState();
}

void PresetMultiLoaderComponent::ComputeGroups()
{
    mCurrentGroup = -1;
    if (!IsSlotMulti())
    {
        for (MultiLoaderVoice& voice : mVoices)
            voice.mGroup = 0;
    }
    else
    {
        std::vector<const MultiLoaderVoice*> leaders;
        for (MultiLoaderVoice& voice : mVoices)
        {
            voice.mGroup = -1;
            if (voice.mGroupComponent != nullptr)
                for (std::size_t j = 0; j < leaders.size(); ++j)
                    if (leaders[j]->mPreset.mName == voice.mPreset.mName)
                    {
                        voice.mGroup = static_cast<std::int32_t>(j);
                        break;
                    }
            if (voice.mGroup == -1)
            {
                voice.mGroup = static_cast<std::int32_t>(leaders.size());
                leaders.push_back(&voice);
            }
        }
    }
    for (MultiLoaderVoice& voice : mVoices)
        ShowGroup(voice);
    if (!mVoices.empty())
        mCurrentGroup = mVoices.front().mGroup;
}

void PresetMultiLoaderComponent::SendGroupState()
{
    VLOG(kGui, kLogNotice, "PresetMultiLoaderComponent : send single state changed ");
    const bool multi = IsSlotMulti();
    for (const MultiLoaderVoice& voice : mVoices)
    {
        const int inGroup = multi ? (voice.mGroup == mCurrentGroup ? 1 : 0) : (voice.mIndex == 0 ? 1 : 0);
        DeclarativeUI::EmitSignal(mChildrenStateSignal, static_cast<int>(voice.mIndex), inGroup);
    }
    for (const MultiLoaderVoice& voice : mVoices)
        if (voice.mGroup == mCurrentGroup)
        {
            const std::string marker = mPresetManager != nullptr ? mPresetManager->GetModifiedMarker() : std::string();
            DeclarativeUI::EmitSignal(mGroupNameSignal, voice.mPreset.mName + marker);
            DeclarativeUI::EmitSignal(mGroupIdSignal, std::to_string(mCurrentGroup + 1));
            break;
        }
}

void PresetMultiLoaderComponent::LoadIntoGroup(const std::string& loaderName)
{
    MultiLoaderVoice* picked = nullptr;
    for (MultiLoaderVoice& voice : mVoices)
        if (voice.mLoader->getName().toStdString() == loaderName)
        {
            picked = &voice;
            break;
        }
    if (picked == nullptr || mPresetManager == nullptr)
        return;
    const PresetDataId preset = picked->mLoader->GetPopupMenu().mSelectedPreset;
    const std::int32_t part = picked->mLoader->GetPopupMenu().mSelectedChildIndex;
    if (preset.mMode == 1 && part == -1)
    {
        VLOG(kGui, kLogError, "Cannot copy a complete multi into a part of a multi");
        return;
    }
    const std::int32_t group = picked->mGroup;
    IUndoSystem* undo = mPresetManager->GetUndoSystem();
    const bool transaction = undo != nullptr && !undo->IsInTransaction();
    if (transaction)
        undo->BeginTransaction("Group " + std::to_string(group + 1) + " Load : " + preset.mName, true);
    struct Closer
    {
        IUndoSystem* mUndo;
        ~Closer()
        {
            if (mUndo != nullptr)
                mUndo->EndTransaction(false);
        }
    } closer{transaction ? undo : nullptr};

    bool loadedAny = false;
    for (MultiLoaderVoice& voice : mVoices)
    {
        if (voice.mGroup != group)
            continue;
        // A part whose load is refused keeps its preset and its values.
        if (!mPresetManager->LoadPresetIntoPart(preset, part, voice.mIndex))
        {
            ShowPreset(*voice.mLoader, voice.mPreset);
            continue;
        }
        ShowPreset(*voice.mLoader, preset);
        voice.mPreset = preset;
        loadedAny = true;
    }
    if (loadedAny)
        WriteVoicesToPreset();
    SendGroupState();
}

void PresetMultiLoaderComponent::WriteVoicesToPreset()
{
    if (mPresetManager == nullptr)
        return;
    std::vector<PresetDataId> presets;
    presets.reserve(mVoices.size());
    for (const MultiLoaderVoice& voice : mVoices)
        presets.push_back(voice.mPreset);
    mPresetManager->SetCurrentChildList(presets);
    mPresetManager->MarkEditedPresetModified(mPresetManager->GetCurrentSlot());
}

void PresetMultiLoaderComponent::RefreshModifiedNames(std::int32_t voice)
{
    if (!IsVoice(voice))
        return;
    MultiLoaderVoice& edited = mVoices[static_cast<std::size_t>(voice)];
    const std::string marker = mPresetManager != nullptr ? mPresetManager->GetModifiedMarker() : std::string();
    const std::string text = edited.mLoader->GetText();
    const bool marked = marker.size() == 1 && !text.empty() && text.back() == marker.front();
    for (MultiLoaderVoice& other : mVoices)
        if (other.mIndex == voice || other.mGroup == edited.mGroup)
            other.mLoader->UpdateModifiedMarker();
    if (!marked && edited.mGroup == mCurrentGroup)
        DeclarativeUI::EmitSignal(mGroupNameSignal, edited.mPreset.mName + marker);
}

std::vector<MultiLoaderVoice> PresetMultiLoaderComponent::GroupList() const
{
    std::vector<MultiLoaderVoice> records(mVoices.size());
    for (const MultiLoaderVoice& voice : mVoices)
    {
        if (voice.mGroup < 0 || static_cast<std::size_t>(voice.mGroup) >= records.size())
            continue;
        MultiLoaderVoice& record = records[static_cast<std::size_t>(voice.mGroup)];
        if (record.mGroup == -1)
            record = voice;
        else if (voice.mSingle != nullptr && voice.mSingle->GetToggleState())
            record.mSingle = voice.mSingle;
    }
    return records;
}

bool PresetMultiLoaderComponent::IsEligible(const MultiLoaderVoice& record, std::int32_t reference) const
{
    return record.mGroup != -1 && record.mGroup != reference &&
           (record.mSingle == nullptr || record.mSingle->GetToggleState());
}

std::int32_t PresetMultiLoaderComponent::ChooseNextGroup() const
{
    const std::vector<MultiLoaderVoice> records = GroupList();
    std::size_t start = records.size();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].mGroup == mCurrentGroup)
        {
            start = i;
            break;
        }
    if (start == records.size())
    {
        for (const MultiLoaderVoice& record : records)
            if (IsEligible(record, mCurrentGroup))
                return record.mGroup;
        VLOG(kGui, kLogNotice, "PresetMultiLoaderComponent : No free group - dont change the active one's");
        return -1;
    }
    for (std::size_t i = start + 1; i < records.size(); ++i)
        if (IsEligible(records[i], mCurrentGroup))
            return records[i].mGroup;
    for (std::size_t i = 0; i < start; ++i)
        if (IsEligible(records[i], mCurrentGroup))
            return records[i].mGroup;
    return mCurrentGroup;
}

void PresetMultiLoaderComponent::EditNextGroup()
{
    const std::int32_t chosen = ChooseNextGroup();
    if (chosen == -1)
        return;
    mCurrentGroup = chosen;
    SendGroupState();
}

void PresetMultiLoaderComponent::EditPreviousGroup()
{
    const std::vector<MultiLoaderVoice> records = GroupList();
    std::size_t start = records.size();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].mGroup == mCurrentGroup)
        {
            start = i;
            break;
        }
    std::int32_t chosen = -1;
    if (start == records.size())
    {
        for (std::size_t i = records.size(); i-- > 0;)
            if (IsEligible(records[i], mCurrentGroup))
            {
                chosen = records[i].mGroup;
                break;
            }
        if (chosen == -1)
        {
            VLOG(kGui, kLogNotice, "PresetMultiLoaderComponent : No free group - dont change the active one's");
            return;
        }
    }
    else
    {
        chosen = mCurrentGroup;
        bool found = false;
        for (std::size_t i = start; i-- > 0 && !found;)
            if (IsEligible(records[i], mCurrentGroup))
            {
                chosen = records[i].mGroup;
                found = true;
            }
        for (std::size_t i = records.size(); !found && i-- > start + 1;)
            if (IsEligible(records[i], mCurrentGroup))
            {
                chosen = records[i].mGroup;
                found = true;
            }
    }
    mCurrentGroup = chosen;
    SendGroupState();
}

void PresetMultiLoaderComponent::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& /*event*/)
{
    for (MultiLoaderVoice& voice : mVoices)
    {
        const std::int32_t index = voice.mIndex;
        if (component == voice.mGroupComponent)
            return ShowAssignMenu(index);
        if (component == voice.mNext)
            return StepVoice(index, true);
        if (component == voice.mPrevious)
            return StepVoice(index, false);
        if (component == voice.mSave)
            return SaveVoice(index);
        if (component == voice.mReset)
            return AskResetVoice(index);
        if (component == voice.mSingle)
        {
            const std::vector<MultiLoaderVoice> records = GroupList();
            const bool keep = mCurrentGroup >= 0 && static_cast<std::size_t>(mCurrentGroup) < records.size() &&
                              records[static_cast<std::size_t>(mCurrentGroup)].mGroup != -1 &&
                              (records[static_cast<std::size_t>(mCurrentGroup)].mSingle == nullptr ||
                               records[static_cast<std::size_t>(mCurrentGroup)].mSingle->GetToggleState());
            if (!keep)
            {
                VLOG(kGui, kLogNotice,
                     "PresetMultiLoaderComponent : No enabled voice with current group id - we "
                     "have to change the active one's");
                const std::int32_t chosen = ChooseNextGroup();
                if (chosen == -1)
                    return;
                mCurrentGroup = chosen;
            }
            SendGroupState();
            return;
        }
    }
}

void PresetMultiLoaderComponent::ShowAssignMenu(std::int32_t voice)
{
    if (!IsVoice(voice) || mVoices[static_cast<std::size_t>(voice)].mGroupComponent == nullptr)
        return;
    const std::vector<MultiLoaderVoice> records = GroupList();
    juce::PopupMenu menu;
    menu.addSectionHeader("Assign To");
    std::int32_t free = -1;
    for (std::size_t j = 0; j < records.size(); ++j)
    {
        const auto id = static_cast<int>(j);
        if (records[j].mGroup == -1)
        {
            if (free == -1)
                free = id;
        }
        else
            menu.addItem(id + 1, "G" + std::to_string(id + 1) + ": " + records[j].mPreset.mName);
    }
    menu.addSeparator();
    menu.addItem(free + 1, "Create New group");
    const juce::Component::SafePointer<PresetMultiLoaderComponent> self(this);
    ShowMenuAt(menu, {}, *mVoices[static_cast<std::size_t>(voice)].mGroupComponent, [self, voice](int result) {
        if (self != nullptr && result >= 1)
            self->AssignVoiceToGroup(voice, result - 1);
    });
}

void PresetMultiLoaderComponent::AssignVoiceToGroup(std::int32_t voice, std::int32_t target)
{
    if (!IsVoice(voice) || target < 0 || static_cast<std::size_t>(target) >= mVoices.size())
        return;
    MultiLoaderVoice& moved = mVoices[static_cast<std::size_t>(voice)];
    const std::int32_t present = moved.mGroup;
    if (IUndoSystem* undo = mPresetManager != nullptr ? mPresetManager->GetUndoSystem() : nullptr)
    {
        // The history may outlive the editor: a change of a gone component does nothing.
        const juce::Component::SafePointer<PresetMultiLoaderComponent> self(this);
        undo->AddLambdaChange(
            [self, voice, target] {
                if (self != nullptr)
                    self->AssignVoiceToGroup(voice, target);
                return self != nullptr;
            },
            [self, voice, present] {
                if (self != nullptr)
                    self->AssignVoiceToGroup(voice, present);
                return self != nullptr;
            },
            "Assign Voice " + std::to_string(voice + 1) + " to Group : " + std::to_string(present + 1) + " --> " +
                std::to_string(target + 1));
    }
    const std::vector<MultiLoaderVoice> records = GroupList();
    moved.mGroup = target;
    ShowGroup(moved);
    const MultiLoaderVoice& record = records[static_cast<std::size_t>(target)];
    if (record.mIndex == -1)
    {
        bool shared = false;
        for (const MultiLoaderVoice& other : mVoices)
            if (other.mPreset.mName == moved.mPreset.mName && other.mGroup != target)
            {
                shared = true;
                break;
            }
        if (!shared)
            return;
        // A previous suffix is replaced whole, whatever the number of digits.
        const std::string base = moved.mSuffixed ? WithoutGroupSuffix(moved.mPreset.mName) : moved.mPreset.mName;
        moved.mPreset.mName = base + " (" + std::to_string(target) + ")";
        moved.mSuffixed = true;
        VLOG(kGui, kLogNotice, "Update Preset Name on voice ", voice, " to ", moved.mPreset.mName);
        ShowPreset(*moved.mLoader, moved.mPreset);
        WriteVoicesToPreset();
        return;
    }
    const std::int32_t leader = record.mIndex;
    VLOG(kGui, kLogNotice, "Copy voice ", leader, " to ", voice, " onto group ", target);
    moved.mPreset = mVoices[static_cast<std::size_t>(leader)].mPreset;
    ShowPreset(*moved.mLoader, moved.mPreset);
    WriteVoicesToPreset();
    SendGroupState();
    if (mPresetManager != nullptr && leader != voice)
        mPresetManager->CopySingleInCurrentPart(leader, voice);
}

void PresetMultiLoaderComponent::RenameGroupPreset(const std::string& name, std::int32_t voice)
{
    if (!IsVoice(voice) || mPresetManager == nullptr)
        return;
    const std::int32_t group = mVoices[static_cast<std::size_t>(voice)].mGroup;
    IUndoSystem* undo = mPresetManager->GetUndoSystem();
    for (MultiLoaderVoice& member : mVoices)
    {
        if (member.mGroup != group)
            continue;
        const std::string old = member.mLoader->GetPopupMenu().mSelectedPreset.mName;
        if (undo != nullptr && !undo->IsBusy() && old != name)
        {
            const juce::Component::SafePointer<PresetMultiLoaderComponent> self(this);
            undo->AddLambdaChange(
                [self, name, voice] {
                    if (self != nullptr)
                        self->RenameGroupPreset(name, voice);
                    return self != nullptr;
                },
                [self, old, voice] {
                    if (self != nullptr)
                        self->RenameGroupPreset(old, voice);
                    return self != nullptr;
                },
                "Single " + std::to_string(voice + 1) + " rename : " + old + " --> " + name);
        }
        mPresetManager->SetChildName(name, static_cast<std::int32_t>(mSlotIndex), member.mIndex);
        const std::vector<PresetDataId> parts = PartsList(mPresetManager->GetEditedPreset());
        if (static_cast<std::size_t>(member.mIndex) < parts.size())
        {
            member.mPreset = parts[static_cast<std::size_t>(member.mIndex)];
            ShowPreset(*member.mLoader, member.mPreset);
            member.mLoader->UpdateModifiedMarker();
        }
    }
}

void PresetMultiLoaderComponent::StepVoice(std::int32_t voice, bool next)
{
    if (!IsVoice(voice))
        return;
    PresetLoaderComponent& loader = *mVoices[static_cast<std::size_t>(voice)].mLoader;
    PresetPopupMenu& menu = loader.GetPopupMenu();
    if (menu.mEntries.empty())
        menu.ShowPopupMenu(PresetPopupMenu::kPacksMenu, false);
    const std::vector<PresetPopupMenu::PopupEntry>& entries = menu.mEntries;
    const bool block = menu.mLoaderMode == 0 && menu.mSelectedPreset.mMode == 1;
    const auto parts = static_cast<std::int32_t>(GetNbParts(static_cast<std::uint32_t>(menu.mQueryInstrument)));
    std::size_t current = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (!menu.IsSelected(entries[i].mPreset))
            continue;
        if (block && (next ? entries[i].mChildIndex + 1 != parts : entries[i].mChildIndex != 0))
            continue;
        current = i;
        break;
    }
    if (current == entries.size() || (next ? current + 1 >= entries.size() : current == 0))
        return;
    const PresetDataId picked = entries[next ? current + 1 : current - 1].mPreset;
    menu.mSelectedPreset = picked;
    menu.mSelectedChildIndex = 0;
    ShowPreset(loader, picked);
    LoadIntoGroup(loader.getName().toStdString());
}

void PresetMultiLoaderComponent::SaveVoice(std::int32_t voice)
{
    if (!IsVoice(voice) || mSavePopup == nullptr)
        return;
    mSavedVoice = voice;
    mSavePopup->OpenSavePopup(GetVoicePresetId(voice), this, voice + 1);
    mSavePopup->ShowSavePopup();
}

void PresetMultiLoaderComponent::PopupSaveOk(const PresetDataId& identity, bool /*directSave*/)
{
    if (!IsVoice(mSavedVoice) || mPresetManager == nullptr)
        return;
    const std::int32_t voice = mSavedVoice;
    const std::int32_t slot = mPresetManager->GetCurrentSlot();
    mPresetManager->CheckPresetParamWrapper();
    IPresetParamWrapper& wrapper = *mPresetManager->GetPresetParamWrapper();
    PresetData data =
        wrapper.ReadSingleValues(voice, static_cast<std::uint32_t>(std::max(slot, 0)), PresetParamFilter::PresetSave());
    if (slot != 0)
    {
        data.mId.mInstrumentIndex = OwnInstrumentIndex;
        data.mChildren.clear();
        data.mChildGroups.clear();
        data.ConvertOndineSlotToPluginSingle(static_cast<unsigned>(slot));
    }
    data.mId = GetVoicePresetId(voice);
    data.ConvertPresetChildXToChildY(voice, 0);
    data.mId.mMode = 0;
    data.mChildren.clear();
    data.mChildGroups.clear();
    data.mId = identity;
    SaveVoicePreset(data);
}

void PresetMultiLoaderComponent::SaveVoicePreset(PresetData& data)
{
    if (!data.mId.mName.empty() && !data.mId.mPackName.empty() && IsVoice(mSavedVoice))
    {
        mPresetManager->CheckPresetParamWrapper();
        mPresetManager->GetPresetParamWrapper()->StampVersions(data);
        if (mPresetManager->SavePresetFileAndUpdatePresetList(data, 0, false, true))
        {
            PresetLoaderComponent& loader = *mVoices[static_cast<std::size_t>(mSavedVoice)].mLoader;
            ShowPreset(loader, data.mId);
            loader.GetPopupMenu().mSelectedChildIndex = 0;
            LoadIntoGroup(loader.getName().toStdString());
        }
    }
    RefreshFromPreset();
}

void PresetMultiLoaderComponent::AskResetVoice(std::int32_t voice)
{
    if (mMessagePopup == nullptr)
        throw std::runtime_error("PresetMultiLoaderComponent: MessagePopup not found. (Required if you have Reset "
                                 "buttons)");
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Reset");
    mMessagePopup->SetMessage("Are you sure you want to reset this " + mSingleType + " ?");
    const juce::Component::SafePointer<PresetMultiLoaderComponent> self(this);
    mMessagePopup->SetButton(
        0, "Reset",
        [self, voice] {
            if (self != nullptr)
                self->ResetVoice(voice);
            return true;
        },
        true, true);
    mMessagePopup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    mMessagePopup->GetSmartComponent()->Show();
}

void PresetMultiLoaderComponent::ResetVoice(std::int32_t voice)
{
    if (!IsVoice(voice) || mPresetManager == nullptr)
        return;
    MultiLoaderVoice& reset = mVoices[static_cast<std::size_t>(voice)];
    ShowPreset(*reset.mLoader, PresetDataId());
    if (!mResetPresetName.empty())
    {
        PresetDataId factory;
        factory.mName = mResetPresetName;
        factory.mPackName = "Factory";
        // A factory preset: the lookup of its file matches the factory kind too.
        factory.mFactory = true;
        factory.mInstrumentIndex = reset.mPreset.mInstrumentIndex;
        if (mPresetManager->LoadPresetIntoPart(factory, 0, voice))
        {
            const std::vector<PresetDataId> parts = PartsList(mPresetManager->GetEditedPreset());
            if (static_cast<std::size_t>(voice) < parts.size())
            {
                reset.mPreset = parts[static_cast<std::size_t>(voice)];
                ShowPreset(*reset.mLoader, reset.mPreset);
            }
        }
        else
            ShowPreset(*reset.mLoader, reset.mPreset);
    }
    else
        mPresetManager->ResetSingleToDefaults(voice);
    DeclarativeUI::EmitSignal(mResetSignal, static_cast<int>(voice));
    WriteVoicesToPreset();
    SendGroupState();
}

PresetDataId PresetMultiLoaderComponent::GetVoicePresetId(std::int32_t voice) const
{
    return IsVoice(voice) ? mVoices[static_cast<std::size_t>(voice)].mLoader->GetPopupMenu().mSelectedPreset
                          : PresetDataId();
}
} // namespace Veloran::JuceVeloranLib
