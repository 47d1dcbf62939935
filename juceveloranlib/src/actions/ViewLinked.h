#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;

// Keeps a list of parameters in step ("view_linked"): a change of one sets
// the others ("notified"), or pushes them so the values never decrease along
// the list ("increasing", and its step form). The link can be switched off
// and on; switching can first align the parameters.
class ViewLinked : public NonVisualAction, public UI::IViewControlled, public UI::Slots, public UI::Signals
{
public:
    enum SynchronousMode
    {
        kNotified = 0,
        kIncreasing = 1,
        kDiscreteIncreasing = 2,
    };
    enum LinkAffinity
    {
        kMin = 0,
        kMax = 1,
        kReset = 2,
        kNone = 3,
    };

    ViewLinked(UI::IParameterControllerGenerator* generator, const std::string& title,
               const std::vector<std::uint32_t>& bound, std::vector<std::uint32_t> linked,
               IPresetManager* presetManager, SynchronousMode mode);
    ~ViewLinked() override;

    // Both "view_linked" and "view_linked_controlled".
    static std::unique_ptr<ViewLinked> CreateVL(const XmlTools::Node* node, const std::string& title,
                                                UI::UIBuilder& builder, bool controlled);
    static SynchronousMode GetSynchronousModeFromXml(const XmlTools::Node* node);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void ToggleLinkedViewActive(bool on);


protected:
    void UpdateLinked(std::uint32_t paramId);

    bool mUpdating = false;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ReadOptions(const XmlTools::Node* node, const std::string& title, bool startAsUnlinked);
    float ValueOf(std::uint32_t id) { return GetParameterController(id).GetValue(); }

    std::vector<std::uint32_t> mLinked;
    LinkAffinity mAffinity = kNone;
    std::vector<bool> mResetOnUnlink;
    IPresetManager* mPresetManager;
    SynchronousMode mMode;
    bool mActive = true;
    bool mIgnoreUpdatesCondition = false;
    bool mLinkedAlready = false;
    int mConditionIndex = 0;
    UI::SignalType<UI::e_void_int> mIsLinkedAlready;
};

// A ViewLinked whose link is switched by one more parameter ("view_linked_controlled").
class ViewLinkedControlled : public ViewLinked
{
public:
    ViewLinkedControlled(UI::IParameterControllerGenerator* generator, const std::string& title,
                         const std::vector<std::uint32_t>& bound, std::vector<std::uint32_t> linked,
                         IPresetManager* presetManager, SynchronousMode mode, std::uint32_t linkSwitch);

    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    IPresetManager* mManager;
    std::uint32_t mSwitch;
};

// Parameters carry group numbers ("view_linked_group"); a change is copied,
// or added as an offset, to the other members of its group. A held key or
// a signal suspends the link.
class ViewLinkedGroup : public NonVisualAction, public UI::IViewControlled, public UI::Slots
{
public:
    enum GroupLinkMode
    {
        kCopy = 0,
        kOffset = 1,
    };
    enum SuspendKey
    {
        kNoKey = 0,
        kAlt = 1,
        kCtrlCmd = 2,
        kShift = 3,
    };

    ViewLinkedGroup(UI::IParameterControllerGenerator* generator, const std::string& title,
                    const std::vector<std::uint32_t>& ids);
    ~ViewLinkedGroup() override;

    static std::unique_ptr<ViewLinkedGroup> Create(const XmlTools::Node* node, const std::string& title,
                                                   UI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void SetMode(GroupLinkMode mode);
    void SetSuspendKey(SuspendKey key) { mSuspendKey = key; }
    void ChangeGroupValue(int index, int group);
    void SuspendLinks(bool on) { mSuspended = on; }

private:
    bool KeyHeld() const;

    GroupLinkMode mMode = kCopy;
    std::vector<std::pair<std::uint32_t, int>> mGroups;
    std::vector<std::pair<std::uint32_t, float>> mOffsets;
    bool mUpdating = false;
    SuspendKey mSuspendKey = kNoKey;
    bool mSuspended = false;
};
} // namespace Veloran::JuceVeloranLib
