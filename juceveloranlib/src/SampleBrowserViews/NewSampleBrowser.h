#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBankList.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleList.h"

#include <boost/signals2.hpp>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class ISamplesManager;
class MessagePopup;

// "newsamplebrowser": the panel in which the user picks the sample of a
// sample slot, previews one, imports files and folders into the user banks
// of the samples folder, deletes them and steps through them. It writes
// paths into the slots' sample-path parameters; the samples manager takes
// it from there. Message thread.
class NewSampleBrowser : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::IViewControlled,
                         public NewSampleBankList::Owner,
                         public NewSampleList::Owner,
                         public juce::MessageListener
{
public:
    static constexpr std::size_t kMaxPathLength = 256;

    struct Config
    {
        std::string mSamplesFolder;
        std::string mDefaultBank;
        std::string mDefaultSample;
        std::string mDefaultUserBank;
        std::string mBankSubfolder;
        std::vector<std::uint32_t> mSamplePathParams;
        std::uint32_t mCurrentSampleParam = kNoParam;
        std::uint32_t mCueParam = kNoParam;
        // The older element: its slots' additional parameters (one per
        // slot, in slot order) and its own signals and slots.
        bool mOlderBrowser = false;
        bool mAdditionalParams = false;
        std::vector<std::uint32_t> mAdditionalParamIds;
    };

    NewSampleBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::uint32_t>& ids, Config config);
    ~NewSampleBrowser() override;

    static std::unique_ptr<NewSampleBrowser> Create(const XmlTools::Node* node, const std::string& name,
                                                    DeclarativeUI::UIBuilderContext& context);
    // "samplebrowser": its parameter list is the slot selector followed by
    // the slots' sample paths, then, with "additional-parameters", one
    // additional parameter per slot; one entry alone is the one slot's path.
    // The browser made is the content of the element's panel, named after
    // it with "_Browser", so that the element's name stays the panel's.
    static std::unique_ptr<NewSampleBrowser> CreateOlder(const XmlTools::Node* node, const std::string& name,
                                                         DeclarativeUI::UIBuilderContext& context);

    // ---- What the GUI reaches through slots ------------------------------------------------
    // Copies a file into the viewed user bank (never over another file).
    bool AddSample(const std::string& path, bool update, bool select);
    // Copies a folder's top-level sample files into a new user bank, or,
    // in the folder view, adds it to the user folder index.
    bool AddFolder(const std::string& path, bool update);
    void AddMultipleSamples(const std::string& paths);
    void StepSample(int step, bool notify);
    void LoadInSampleRoot(const std::string& text);
    void ViewFactoryBankList(int value);
    void ShowLoadingFailed(const std::string& detail);
    void RefreshLists(bool forceBanks, bool forceSamples, bool refreshSamples, bool selectCue);
    void ShowBank(bool factory, const std::string& bank);

    // ---- Owners of the lists ---------------------------------------------------------------
    void OnBankSelected(const std::string& bank, bool factory) override;
    void DeleteBank(const std::string& bank) override;
    void FocusSampleList() override;
    void FocusBankList() override;
    void LoadSample(const std::string& path, bool emptyChoice, std::int64_t depth) override;
    void CueSample(const std::string& path, std::int64_t depth) override;
    void DeleteSample(const std::string& path) override;
    void CloseBrowser(const std::string& path) override;

    // ---- Component -------------------------------------------------------------------------
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void Show() override;
    void Hide() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void handleMessage(const juce::Message& message) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // ---- The older element's panel ---------------------------------------------------------
    // The panel that opens and closes for the browser (the older element):
    // the browser's show and hide go through it, and the children carry its name.
    void SetHolder(DeclarativeUI::SmartComponent& holder) { mHolder = &holder; }
    // What the older browser does before it becomes visible.
    void PrepareShowing();

    // ---- State -----------------------------------------------------------------------------
    std::uint32_t GetCurrentPathParam();
    // The additional parameter of the current slot, or none.
    std::uint32_t GetCurrentAdditionalParam();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::string KindPath(bool factory) const;
    std::string BankFolder(const std::string& kindPath, const std::string& bank) const;
    bool WritePath(std::uint32_t param, const std::string& path);
    void Refuse(const std::string& log, const std::string& detail);
    std::string SamplesFolderText() const;
    std::size_t GetCurrentSlot();
    // The older browser shows the factory banks and the user banks in
    // lists of their own: the list of the viewed kind becomes current.
    void FollowViewedKind();
    // The older browser shows the bank of the loaded sample.
    void SelectBankOfSample();
    // The browser asks for the keyboard and takes it, so its Up and Down keys step through the samples.
    void TakeKeyboardFocus();
    void SetAdditionalParam(double value);

    Config mConfig;
    std::string mLoadedKindPath;
    std::string mLoadedBank;
    std::string mCurrentSamplePath;
    std::string mCueSamplePath;
    std::string mViewedKindPath;
    std::string mViewedBank;
    bool mViewedBankIsFactory = false;
    bool mFolderView = false;
    std::int64_t mSelectedDepth = 0;
    bool mEmitting = false;
    bool mSelectorUpdate = false;

    NewSampleBankList* mBankList = nullptr;
    NewSampleBankList* mFolderList = nullptr;
    NewSampleBankList* mCurrentBankList = nullptr;
    NewSampleList* mSampleList = nullptr;
    DeclarativeUI::SmartComponent* mClose = nullptr;
    DeclarativeUI::SmartComponent* mImportFolder = nullptr;
    DeclarativeUI::SmartComponent* mImportSample = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    DeclarativeUI::SmartComponent* mHolder = nullptr;

    using TextSignal = boost::signals2::signal<void(const std::string&)>;
    using NoArgumentSignal = boost::signals2::signal<void()>;
    using NumberSignal = boost::signals2::signal<void(int)>;
    TextSignal mFileNameChanged;
    NoArgumentSignal mOpenFolderNavigator;
    NoArgumentSignal mOpenFileNavigator;
    TextSignal mRemovedSample;
    TextSignal mRemovedFolder;
    NumberSignal mSwitchedToFactoryBankList;
    NoArgumentSignal mSampleDoubleClicked;
    boost::signals2::signal<void(const std::string&, int)> mFileNameChangedOnIdx;
    NumberSignal mAdditionalDisplaySelected;
};

// The message the browser posts itself after a deletion.
class NewSampleBrowserMessage : public juce::Message
{
public:
    explicit NewSampleBrowserMessage(int kind) : mKind(kind) {}
    int mKind;
};
} // namespace Veloran::JuceVeloranLib
