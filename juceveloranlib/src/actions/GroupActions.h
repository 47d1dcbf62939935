#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;
class Combobox;

// What the copy selector needs of a copy icon component (the widget that
// shows one item's copy/paste state); the icon widget implements it.
class ICopyIcon
{
public:
    virtual ~ICopyIcon() = default;
    // The icon's item, from 1.
    virtual std::int32_t GetIndex() const = 0;
    virtual void SetPasteMode(bool paste) = 0;
    virtual void SetIconText(const std::string& text) = 0;
    virtual void Flash() = 0;
    // Takes the disc and text colours of the icon's status, which a flash
    // returns to when it ends.
    virtual void UpdateColours() = 0;
    // 3: the icon stays shown after a paste.
    virtual std::int32_t GetStatus() const = 0;
};

// Shows a menu at a component and hands the chosen id (0 when dismissed) to
// the callback, later; tests replace it to answer at once.
using ActionMenuShower =
    std::function<void(const juce::PopupMenu& menu, juce::Component& target, std::function<void(int)> chosen)>;
ActionMenuShower& GetActionMenuShower();

// Two clicks over copy icons: the first picks the source, the second the
// destination, where the paste runs as one undo transaction ("copyselector").
class CopySelector : public NonVisualAction, public UI::IViewControlled, public UI::Signals, public UI::Slots
{
public:
    CopySelector(UI::UIBuilder& builder, const std::string& title, const std::vector<std::uint32_t>& ids,
                 std::uint64_t items, bool showOnCopy);
    ~CopySelector() override;

    static std::unique_ptr<CopySelector> Create(const XmlTools::Node* node, const std::string& title,
                                                UI::UIBuilder& builder);

    void OnClick(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;
    void UpdateViewFromModel(std::uint32_t id) override;

    void PasteDone();
    void SetSelection(std::uint64_t index);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void UpdateIcons();
    void ClickIcon(std::int32_t index);

    UI::UIBuilder& mBuilder;
    std::vector<std::uint32_t> mIds;
    std::uint64_t mSelected = 0;
    int mMode = 0;
    std::vector<UI::SmartComponent*> mIcons;
    std::string mCopyText;
    std::string mCopiedText;
    std::string mPasteText;
    std::uint64_t mItems;
    std::vector<bool> mFlags;
    bool mTransactionHeld = false;
    std::string mTransactionName;
    bool mShowOnCopy;
    bool mResetToFirst = true;
    UI::SignalType<UI::e_void_void> mTrigCopy;
    UI::SignalType<UI::e_void_void> mTrigPaste;
};

// Sorts nodes (one discrete parameter each) into four coloured groups by
// clicks while an edit mode is on ("group_dispatcher").
class GroupDispatcher : public NonVisualAction, public UI::IViewControlled, public UI::Signals, public UI::Slots
{
public:
    static constexpr int kGroups = 5;
    static const std::array<std::uint32_t, kGroups> kGroupColours;

    struct Node
    {
        std::uint32_t mParam = UI::IParameterController::kNoParam;
        std::string mName;
        std::vector<UI::SmartComponent*> mComponents;
    };

    GroupDispatcher(UI::UIBuilder& builder, const std::string& title, std::vector<Node> nodes);
    ~GroupDispatcher() override;

    static std::unique_ptr<GroupDispatcher> Create(const XmlTools::Node* node, const std::string& title,
                                                   UI::UIBuilder& builder);

    void OnClick(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;
    void UpdateViewFromModel(std::uint32_t id) override;

    void SetCurrentGroup(int group);
    void ClearGroup(int group);
    // Clears the group that is current as each node is reached.
    void ClearCurrentGroup();
    void SetEditMode(bool on);
    void RefreshGroup(int position);
    void RecountGroups();

    int GroupOf(const Node& node);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void SetGroup(const Node& node, int group);
    void ClearGroupAsRead(const std::function<int()>& group);
    void Frame(UI::SmartComponent& component, int group);
    void RefreshForEditing();

    UI::UIBuilder& mBuilder;
    std::vector<Node> mNodes;
    std::array<std::int32_t, kGroups> mCounts{};
    int mCurrentGroup = 0;
    bool mEditMode = false;
    float mGroupedDash = -1.0f;
    float mUngroupedDash = 2.0f;
    UI::SignalType<UI::e_void_int_int> mGroupChanged;
    UI::SignalType<UI::e_void_int> mSelectGroup;
    UI::SignalType<UI::e_void_int> mGroupIsEmpty;
    UI::SignalType<UI::e_void_int> mGroupIsNonEmpty;
};

// Voices in voice groups: a voice's edit button makes its group the edited
// one, its group combobox offers "Assign To" a group in use or a new group
// made from the edited group's settings ("groupvoicemanager").
class GroupVoiceManager : public NonVisualAction, public UI::IViewControlled, public UI::Signals, public UI::Slots
{
public:
    struct Voice
    {
        std::int32_t mIndex = 0;
        Button* mEdit = nullptr;
        Combobox* mGroup = nullptr;
    };

    GroupVoiceManager(UI::UIBuilder& builder, const std::string& title, std::uint32_t editedParam, std::int32_t voices);
    ~GroupVoiceManager() override;

    static std::unique_ptr<GroupVoiceManager> Create(const XmlTools::Node* node, const std::string& title,
                                                     UI::UIBuilder& builder);

    void OnClick(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void onAllGUILoaded() override;

    void AddVoice(Button& edit, Combobox& group);
    std::int32_t GetVoiceGroupIdx(std::int32_t voice);
    // The discrete index the voice's combobox holds, -1 without a parameter.
    std::int32_t SelectedGroupOf(std::size_t voice);
    void RefreshEditButtons();
    void EditGroup1();
    // What the "Assign To" menu of voice i does with the chosen id (0: dismissed).
    void OnAssignChosen(std::int32_t voice, int chosen);
    juce::PopupMenu BuildAssignMenu();

    void SetGroupPrefix(std::string prefix) { mPrefix = std::move(prefix); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    UI::UIBuilder& mBuilder;
    std::uint32_t mEditedParam;
    std::int32_t mVoiceCount;
    std::vector<Voice> mVoices;
    std::int32_t mEditedGroup = -1;
    std::string mPrefix = "G";
    UI::SignalType<UI::e_void_int> mEditedGroupChanged;
    // Menus answer later: a manager that went first must not be called.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
} // namespace Veloran::JuceVeloranLib
