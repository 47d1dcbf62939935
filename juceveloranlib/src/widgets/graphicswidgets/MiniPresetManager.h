#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
namespace DeclarativeUI
{
class SmartComponent;
class UIBuilder;
} // namespace DeclarativeUI

// Saves a chosen group of parameters to a small XML file and loads them back
// ("mini_preset_manager"): a small preset of one section of the instrument.
// Each parameter is stored under a key of its own and may be saved only
// while condition parameters show listed values. A file is checked whole
// before anything is applied, so a malformed one changes nothing; errors are
// shown in the editor's message pop-up. Message thread.
class MiniPresetManager : public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Slots
{
public:
    enum Result : int
    {
        kOk = 0,
        kCannotOpen = 2,
        kCorrupted = 3,
        kCannotCreate = 4,
        kCannotWrite = 5,
    };

    struct SaveCondition
    {
        std::uint32_t mParamId = kNoParam;
        std::vector<std::string> mValues;
    };

    struct Param
    {
        std::string mKey;
        std::uint32_t mParamId = kNoParam;
        // Outermost first.
        std::vector<SaveCondition> mConditions;
    };

    struct Settings
    {
        std::uint32_t mLoadParam = kNoParam;
        std::uint32_t mLoadingParam = kNoParam;
        std::vector<Param> mParams;
        bool mDontReload = false;
    };

    MiniPresetManager(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::uint32_t>& ids, Settings settings, IPresetManager* presetManager,
                      DeclarativeUI::SmartComponent* root);
    ~MiniPresetManager() override;

    static std::unique_ptr<MiniPresetManager> Create(const XmlTools::Node* node, const std::string& title,
                                                     DeclarativeUI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    // Loads the file and reports a failure.
    void Load(const std::string& path);
    // The result code; nothing is changed unless it is kOk.
    int LoadInternal(const std::string& path);
    int SaveInternal(const std::string& path);
    // Shows the message of a failure code in the editor's message pop-up.
    void ReportError(int code, const std::string& path);
    static std::string ErrorMessage(int code, const std::string& path);
    // The name of the current item for a parameter with an item list (empty
    // when the value names none); otherwise the value its mapping shows, with
    // six decimals whatever the locale.
    static std::string MappedValueText(const DeclarativeUI::IParameterController& controller);

    // The folder that sample paths are stored relative to (the samples
    // folder); empty: sample paths are saved and loaded as empty.
    void SetBaseFolder(const std::string& folder) { mBaseFolder = folder; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // One change a load makes, checked before any is made.
    struct Change
    {
        std::uint32_t mParamId = kNoParam;
        bool mIsData = false;
        std::vector<std::uint8_t> mData;
        float mValue = 0.0f;
    };

    bool IsData(std::uint32_t id);
    bool HoldsFilePath(std::uint32_t id);
    bool IsResetable(std::uint32_t id);
    bool ConditionsHold(const Param& param);
    std::string CurrentValueName(std::uint32_t id);
    static std::string CurrentItemText(const DeclarativeUI::IParameterController& controller);
    bool DecodeEntry(const Param& param, const std::string& value, Change& change);
    int Fail(int code, const std::string& detail);

    Settings mSettings;
    IPresetManager* mPresetManager;
    DeclarativeUI::SmartComponent* mRoot;
    juce::Component::SafePointer<juce::Component> mMessagePopup;
    bool mPopupSearched = false;
    std::string mBaseFolder;
    std::string mCurrentPath;
    std::string mLastErrorDetail;
};
} // namespace Veloran::JuceVeloranLib
