#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Tutorials/TutorialReader.h"
#include "juceveloranlib/src/Tutorials/TutorialTypes.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
class MultipleStepComponentAnimator;
class TutoFocusComponent;
class TutoListComponent;
class TutoTextDisplay;
class ZoomableComponent;

// The in-app tutorials ("tuto_action"): reads the tutorial files, launches a
// tutorial, applies each step (preset, parameter values, slot calls) and
// hands its zones and texts to the overlay and the text display; offers the
// first-start tour and the host's routing help. Message thread only.
class TutorialAction : public NonVisualAction, public UI::IViewControlled, public UI::Slots, public UI::Signals
{
public:
    static constexpr const char* kStartPreference = "StartTutoOnLaunch";
    static constexpr const char* kPreActionPrefix = "__Internal_PreAction";

    // ids: the host-name parameter first, then every parameter that a step sets.
    TutorialAction(const std::string& name, IPresetManager* presetManager, UI::UIBuilder& builder,
                   const std::vector<std::uint32_t>& ids, std::vector<Tutorial> tutorials, bool hasCategories);
    ~TutorialAction() override;

    static std::unique_ptr<TutorialAction> Create(const XmlTools::Node* node, const std::string& name,
                                                  UI::UIBuilder& builder);

    // ---- Reading the tutorial files -------------------------------------------
    static void GetTutosAndParams(const std::vector<TutorialFileEntry>& entries, std::vector<Tutorial>& tutorials,
                                  bool& hasCategories, std::vector<std::int32_t>& paramIds, UI::UIBuilder& builder,
                                  const std::string& componentName);
    // Re-reads the files; a running tutorial goes on with its own copy of the steps.
    void ReloadTutos(UI::UIBuilder& builder);
    void ReloadTutos() { ReloadTutos(mBuilder); }
    std::int32_t GetTutoIdFromName(const std::string& name) const;
    std::vector<std::string> GetTutoNames() const;
    std::vector<std::pair<std::string, std::vector<std::string>>> GetTutosByCategory() const;

    // ---- Running a tutorial ------------------------------------------------------
    void RequestTutoByName(const std::string& name);
    void RequestTuto(std::int32_t id);
    bool LoadTuto(std::int32_t id);
    bool ShowStep(bool forward);
    bool CloseTuto();

    // ---- Step actions --------------------------------------------------------------
    bool ExecuteAction(const TutorialStep& step);
    bool SendPreSignal(const PreSignal& signal);
    bool CreateSignal(const std::string& name) override;

    // ---- Editor events -------------------------------------------------------------
    void onAllGUILoaded() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

    // ---- State ------------------------------------------------------------------------
    const std::string& GetName() const { return mName; }
    const std::string& GetListTitle() const { return mListTitle; }
    bool HasCategories() const { return mHasCategories; }
    const std::string& GetHelpTutoName() const { return mHelpTutoName; }
    const std::vector<Tutorial>& GetTutorials() const { return mTutorials; }
    const std::string& GetTutorialsFolder() const { return mTutorialsFolder; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    UI::SmartComponent* FindNamed(const std::string& name) const;
    void ShowPopup(const std::string& name, const std::string& title, const std::string& message,
                   std::function<bool()> ok, bool withCancel, bool keepOpen);
    void FillList();
    void SwitchPresetLibraryOff();
    bool ShowFirstStartTour();

    std::string mListTitle;
    IPresetManager* mPresetManager = nullptr;
    UI::UIBuilder& mBuilder;
    std::string mTutorialsFolder;
    std::vector<Tutorial> mTutorials;
    bool mHasCategories = false;
    std::string mHelpTutoName;
    bool mLaunched = false;
    std::int32_t mCurrentTutoId = -1;
    std::vector<TutorialStep> mRunningSteps;
    const TutorialStep* mCurrentStep = nullptr;
    std::size_t mStepIndex = 0;

    TutoFocusComponent* mFocus = nullptr;
    UI::SmartComponent* mMainPanel = nullptr;
    TutoListComponent* mList = nullptr;
    TutoTextDisplay* mTextDisplay = nullptr;
    UI::SmartComponent* mTitle = nullptr;
    ZoomableComponent* mTextViewport = nullptr;
    std::vector<MultipleStepComponentAnimator*> mAnimators;

    UI::SignalType<UI::e_void_int> mLaunchedSignal;
    UI::SignalType<UI::e_void_void> mLaunchedVoidSignal;
    UI::SignalType<UI::e_void_void> mHelpLaunchedSignal;
    UI::SignalType<UI::e_void_void> mClosedVoidSignal;
    // One pre-action signal per slot signature, made when first needed.
    std::array<std::shared_ptr<void>, UI::kSignalSignatureCount> mPreActionSignals;
};
} // namespace Veloran::JuceVeloranLib
