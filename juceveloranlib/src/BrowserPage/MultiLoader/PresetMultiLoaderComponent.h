/*
 * Declares a component that keeps one MultiLoaderVoice record per strip and listens to several
 * sources at once: clicks on child components, notifications of the preset manager and the save
 * popup's confirmation. Strips are addressed by their index in mVoices, and IsVoice is the range
 * test for such an index. A change of the current preset leads straight to RefreshFromPreset. The
 * attributes struct is a base class, so the values read from the page's XML are members of the
 * component itself.
 */
#pragma once
// The voice strips of a multi-part preset ("presetmultiloader"): one preset
// loader per part; parts holding presets of the same name form a group that
// loads, renames and steps together. Every change goes through the preset
// manager; assignments and renames are undoable. Message thread only.
#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/SavePopupListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;
class IMessagePopup;
class IToolbarSavePopup;
class PresetLoaderComponent;

// Read returns a filled copy, which the constructor takes by reference. The zero in mNbChild is
// only the state before reading.
struct PresetMultiLoaderAttributes
{
    std::int32_t mNbChild = 0;
    std::string mSingleType = "single";
    std::string mResetPresetName;

    // "nb-child" is required; the errors name the element's title.
    static PresetMultiLoaderAttributes Read(const XmlTools::Node* node, const std::string& name,
                                            DeclarativeUI::UIBuilderContext& context);
};

// One voice strip.
struct MultiLoaderVoice
{
    // IsVoice refuses this default, so a record that has not been numbered can't pass for a strip.
    std::int32_t mIndex = -1;
    // The record has no destructor and deletes none of these pointers. Copies of it, such as those
    // GroupList returns, point at the same components.
    Button* mNext = nullptr;
    Button* mPrevious = nullptr;
    Button* mSave = nullptr;
    Button* mReset = nullptr;
    Button* mSingle = nullptr;
    PresetLoaderComponent* mLoader = nullptr;
    PresetDataId mPreset;
    DeclarativeUI::SmartComponent* mGroupComponent = nullptr;
    // Starts at -1, the value ChooseNextGroup also returns when it finds no group.
    std::int32_t mGroup = -1;
    // The preset name carries a group suffix added by an assignment.
    bool mSuffixed = false;
};

class PresetMultiLoaderComponent : public DeclarativeUI::SmartComponent,
                                   public DeclarativeUI::ISmartComponentListener,
                                   public IPresetManager::IListener,
                                   public SavePopupListener,
                                   public PresetMultiLoaderAttributes
{
public:
    PresetMultiLoaderComponent(const std::string& name, IPresetManager* manager,
                               const PresetMultiLoaderAttributes& attributes, std::uint32_t slotIndex);
    ~PresetMultiLoaderComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    // Receives a root component, from which components outside this one can be reached.
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    void PresetManagerChangedNotification() override;
    void CurrentPresetChangedNotification() override { RefreshFromPreset(); }
    void EditedIdentityChangedNotification(const PresetDataId& identity, std::int32_t part,
                                           std::int32_t index) override;

    void PopupSaveOk(const PresetDataId& identity, bool directSave) override;

    void RefreshFromPreset();
    void LoadIntoGroup(const std::string& loaderName);
    void RefreshModifiedNames(std::int32_t voice);
    void EditNextGroup();
    void EditPreviousGroup();
    void AssignVoiceToGroup(std::int32_t voice, std::int32_t target);
    void RenameGroupPreset(const std::string& name, std::int32_t voice);
    void StepVoice(std::int32_t voice, bool next);
    void SaveVoice(std::int32_t voice);
    void AskResetVoice(std::int32_t voice);
    void ResetVoice(std::int32_t voice);
    // The assignment menu of the voice's group component, without waiting.
    void ShowAssignMenu(std::int32_t voice);
    PresetDataId GetVoicePresetId(std::int32_t voice) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    using IntIntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int_int>;

    PresetDataId SlotPreset(const PresetData& edited) const;
    std::vector<PresetDataId> PartsList(const PresetData& edited) const;
    bool IsSlotMulti() const;
    void ComputeGroups();
    void SendGroupState();
    void WriteVoicesToPreset();
    // Returned by value: changing a record in this list leaves the one in mVoices as it was.
    std::vector<MultiLoaderVoice> GroupList() const;
    bool IsEligible(const MultiLoaderVoice& record, std::int32_t reference) const;
    // The next eligible group; -1 (logged) when none is free.
    std::int32_t ChooseNextGroup() const;
    void ShowGroup(MultiLoaderVoice& voice);
    void SaveVoicePreset(PresetData& data);
    static void ShowPreset(PresetLoaderComponent& loader, const PresetDataId& preset);
    // The sign is tested before the cast to an unsigned type. With four voices, 0 to 3 pass while
    // -1 and 4 don't; as long as mVoices is empty, no index passes.
    bool IsVoice(std::int32_t voice) const { return voice >= 0 && static_cast<std::size_t>(voice) < mVoices.size(); }

    // Has no default initializer, so its value is indeterminate unless the constructor sets it.
    IPresetManager* mPresetManager;
    IToolbarSavePopup* mSavePopup = nullptr;
    IMessagePopup* mMessagePopup = nullptr;
    // PopupSaveOk receives an identity but no voice index, so the strip concerned has to be
    // remembered here until the popup answers. -1 stands for no strip.
    std::int32_t mSavedVoice = -1;
    std::uint32_t mSlotIndex = 0;
    std::vector<MultiLoaderVoice> mVoices;
    std::int32_t mCurrentGroup = -1;
    // These signals are owned here. As members they are destroyed before the SmartComponent base,
    // so nothing may emit them from the base's destructor on.
    std::unique_ptr<IntIntSignal> mChildrenStateSignal;
    std::unique_ptr<StringSignal> mGroupNameSignal;
    std::unique_ptr<StringSignal> mGroupIdSignal;
    std::unique_ptr<IntSignal> mResetSignal;
};
} // namespace Veloran::JuceVeloranLib
