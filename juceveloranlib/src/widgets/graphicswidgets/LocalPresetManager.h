#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <boost/signals2.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;

namespace DeclarativeUI
{
class UIBuilder;
}

// Local presets ("localpresetmanager"): small files holding the values of a
// group of parameters (one envelope, say), apart from the instrument's
// presets. Each "controlled-block" of the declaration is a target, an
// ordered list of parameters; a file goes into any target of the same layout,
// by position. The factory presets lie in "Factory" below the preset folder
// of the installation, which is only read; the user's are saved in "User"
// below the same path in the instrument's user data folder. Presets that
// earlier versions saved in the installation's "User" are still listed and
// loaded, never changed there; one of the same name in the user folder wins.
// A load checks the whole file before it changes anything, as one undoable
// step; a save goes to a temporary file renamed over the old one. The
// handlers it names (the MSEG preset browser) show and load its presets.
// Message thread.
class LocalPresetManager : public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::Slots,
                           public DeclarativeUI::Signals
{
public:
    // The base of the widgets that show and load local presets: the manager
    // that names one in a "handler" attribute links itself to it. Neither
    // side calls the other once it went: a manager that goes unlinks its
    // handlers, and never calls one whose lifetime token has expired.
    class GuiHandler
    {
    public:
        virtual ~GuiHandler() { mManager = nullptr; }
        // The name shown for a target changed.
        virtual void OnTargetPresetNameChanged(std::size_t /*target*/, const std::string& /*name*/) {}

    protected:
        LocalPresetManager* mManager = nullptr;

    private:
        VELORAN_TESTS_LOOK_INSIDE;
        friend class LocalPresetManager;
        std::shared_ptr<const void> mLifetime = std::make_shared<int>(0);
    };

    enum Error : std::int32_t
    {
        kNoError = 0,
        kParamsError = 1,
        kFileNotFound = 2,
        kCannotOpenFile = 3,
        kCorruptedFile = 4,
        kCannotReadFile = 5,
        kPresetAlreadyExists = 6,
        kCannotCreateFile = 7,
        kInvalidFileName = 8,
        kCannotWriteFile = 9,
        kFactoryRemovalForbidden = 10,
    };
    static std::string ErrorText(std::int32_t error);
    // Larger files are refused before they are parsed.
    static constexpr std::size_t kMaxFileSize = 4u * 1024u * 1024u;

    // One entry of a target: a parameter, or a view standing for all the
    // parameters bound to it when the target is used.
    struct TargetEntry
    {
        DeclarativeUI::IViewControlled* mView = nullptr;
        std::uint32_t mParamId = kNoParam;
    };
    struct Settings
    {
        std::vector<std::vector<TargetEntry>> mTargets;
        // One per target; kNoParam: none.
        std::vector<std::uint32_t> mNameParamIds;
        std::string mExtension;
        std::string mHistoryDescription;
        // The "path" of the declaration: the preset folder below the resources,
        // and below the user data folder.
        std::string mPath;
        bool mShowSubfolders = false;
        bool mSaveOnlyShownTargets = false;
        bool mSaveAllTargets = false;
        bool mReverseUndo = false;
        bool mVerboseSave = false;
        // Index, within each view entry's parameters, of the one that goes
        // first in the working list; -1: none.
        std::int32_t mPrioritaryParam = -1;
    };
    // One parameter of a load or save; a save writes it when mSave is set.
    struct ParamIdEntry
    {
        std::uint32_t mParamId = kNoParam;
        bool mSave = true;
    };

    LocalPresetManager(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<std::uint32_t>& ids, Settings settings, IPresetManager* presetManager);
    ~LocalPresetManager() override;

    // Reads the declaration; configuration errors throw CException.
    static std::unique_ptr<LocalPresetManager> Create(const XmlTools::Node* node, const std::string& title,
                                                      DeclarativeUI::UIBuilder& builder);

    // The installation's folder that holds "Factory" (and an older version's
    // "User"); it is only read. Lists again.
    void SetPresetPath(const std::string& folder);
    // The instrument's folder in the user's data folder (the build context's):
    // the user's presets go to the preset path's "User" below it, made by the
    // first save. Empty, or a path that would leave it: nothing can be saved.
    // Lists again.
    void SetUserFolder(const std::string& folder);
    // Sample paths are stored relative to this folder (empty: stored empty).
    void SetSamplesRoot(const std::string& root) { mSamplesRoot = root; }
    void Refresh();

    bool LoadPreset(std::size_t presetIndex, std::size_t target);
    bool SavePreset(const std::string& name, std::size_t target, bool failIfExists);
    bool RemovePreset(std::size_t presetIndex);
    std::string GetPresetNameFromIdx(std::size_t presetIndex);
    std::string GetPresetPathFromIdx(std::size_t presetIndex);
    void SetTargetPresetName(std::size_t target, const std::string& name);

    const std::vector<std::string>& GetFactoryPresets() const { return mFactoryPresets; }
    const std::vector<std::string>& GetUserPresets() const { return mUserPresets; }
    const std::vector<std::string>& GetTargetPresetNames() const { return mTargetPresetNames; }

    // Links a handler (the manager unlinks it when it goes).
    void AddHandler(GuiHandler* handler);

    // Factory presets first, then the user's.
    std::size_t GetPresetCount() const { return mFactoryPresets.size() + mUserPresets.size(); }
    std::string GetPresetName(std::size_t index) const;
    std::string GetErrorMessage() const { return ErrorText(mLastError); }

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // A value read from a file, checked before anything is applied.
    struct Change
    {
        std::uint32_t mParamId = kNoParam;
        bool mIsData = false;
        std::vector<std::uint8_t> mData;
        float mValue = 0.0f;
    };

    bool WorkingList(std::size_t target, std::vector<ParamIdEntry>& entries);
    void AppendTargetParamIds(const TargetEntry& entry, std::vector<ParamIdEntry>& entries);
    bool IsData(std::uint32_t id);
    bool HoldsFilePath(std::uint32_t id);
    bool Fail(std::int32_t error, const char* operation, int line, const std::string& detail);
    bool FailInFile(std::int32_t error, const char* operation, int line, const std::string& text,
                    const std::string& path);
    // An error line on the manager's channel, after the source position and operation.
    void LogError(const char* operation, int line, const std::string& text);
    bool ReadFile(const std::string& path, const std::vector<std::uint32_t>& ids, std::vector<Change>& changes);
    void ListFolder(const std::string& folder, std::vector<std::string>& names, const std::string& prefix) const;
    void ListFolders(const std::vector<std::string>& folders, std::vector<std::string>& names, bool factory) const;
    // The installation's "User" of an older version (read only), then the user folder.
    std::vector<std::string> UserFolders() const;

    Settings mSettings;
    IPresetManager* mPresetManager;
    std::vector<std::string> mTargetPresetNames;
    std::string mPresetPath;
    std::string mUserPresetPath;
    std::string mSamplesRoot;
    std::vector<std::string> mFactoryPresets;
    std::vector<std::string> mUserPresets;
    // With each handler's lifetime token: a handler that went is skipped.
    std::vector<std::pair<GuiHandler*, std::weak_ptr<const void>>> mHandlers;
    // The handlers still there.
    std::vector<GuiHandler*> LiveHandlers();
    std::int32_t mLastError = kNoError;
    std::string mLastErrorDetail;
    std::size_t mCurrentTarget = 0;
    std::size_t mCurrentPreset = 0;
    bool mIsLoading = false;
    boost::signals2::signal<void(int)> mLoadingSignal;
};
} // namespace Veloran::JuceVeloranLib
