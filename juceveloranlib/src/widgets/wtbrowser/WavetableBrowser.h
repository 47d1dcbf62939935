#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/wtbrowser/WavetableBankList.h"
#include "juceveloranlib/src/widgets/wtbrowser/WavetableList.h"

#include <boost/signals2.hpp>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class MessagePopup;
}

namespace Veloran::JuceVeloranLib::LumoraShared
{
// "wavetablebrowser": the panel in which the user picks a wavetable file
// from the factory and user banks below the sample root. It writes the
// chosen file's full path into its data parameter and follows that
// parameter; it imports files and folders into the user banks, deletes
// user wavetables and banks, and steps through the wavetables across the
// banks. Message thread.
class WavetableBrowser : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::IViewControlled,
                         public DeclarativeUI::ISmartComponentListener,
                         public WavetableBankList::Owner,
                         public WavetableList::Owner,
                         public juce::MessageListener
{
public:
    // The parameter holds at most this many bytes of path.
    static constexpr std::size_t kMaxPathBytes = 256;

    struct Config
    {
        std::string mSampleRoot;
        std::string mDefaultBank;
        std::string mDefaultWavetable;
        std::string mDefaultUserBank;
        std::string mBankSubfolder;
    };

    WavetableBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     std::uint32_t paramId, Config config);
    ~WavetableBrowser() override;

    static std::unique_ptr<WavetableBrowser> Create(const XmlTools::Node* node, const std::string& name,
                                                    DeclarativeUI::UIBuilderContext& context);

    // ---- What the slots do ------------------------------------------------------------
    bool AddFolder(const std::string& path, bool refresh);
    bool AddFile(const std::string& path, bool refresh, bool choose);
    void AddMultipleFiles(const std::string& text);
    void Step(int delta);
    void ShowLoadingFailed();
    void LoadInSampleRoot(const std::string& text);
    void RefreshLists(bool rescanBanks, bool rescanWavetables);

    // ---- Owners of the lists ------------------------------------------------------------
    void OnBankChosen(const std::string& name, bool factory) override;
    void OnDeleteBank(const std::string& name) override;
    void OnWavetableChosen(const std::string& name, bool isDefault) override;
    void OnDeleteWavetable(const std::string& name) override;
    void OnWavetableDoubleClicked(const std::string& name) override;

    // ---- Component ------------------------------------------------------------------------
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void Show() override;
    void Hide() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void handleMessage(const juce::Message& message) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::string Category(bool factory) const;
    std::string BankFolder(const std::string& category, const std::string& bank) const;
    // Shows an import or delete that the file system refused.
    void ShowFailure(const std::string& title, const std::string& message, const std::string& log);

    std::uint32_t mParamId;
    Config mConfig;
    std::string mCurrentCategory;
    std::string mCurrentBank;
    std::string mCurrentWavetable;
    std::string mBrowsedCategory;
    std::string mBrowsedBank;

    WavetableList* mWavetableList = nullptr;
    WavetableBankList* mBankList = nullptr;
    DeclarativeUI::SmartComponent* mClose = nullptr;
    DeclarativeUI::SmartComponent* mImportFolder = nullptr;
    DeclarativeUI::SmartComponent* mImportFile = nullptr;
    MessagePopup* mMessagePopup = nullptr;

    boost::signals2::signal<void(const std::string&)> mWTNameChanged;
    boost::signals2::signal<void(const std::string&)> mBankChanged;
    boost::signals2::signal<void()> mOpenFolderNavigator;
    boost::signals2::signal<void()> mOpenFileNavigator;
};

// Posted by the browser to itself after a deletion: 0 the banks changed,
// 1 the wavetables of the browsed bank changed.
class WTBrowserMessage : public juce::Message
{
public:
    explicit WTBrowserMessage(int kind) : mKind(kind) {}
    int mKind;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
