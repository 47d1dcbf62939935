#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/buttons/ComboboxView.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class MessagePopup;
class TextInputPopup;

// A one-line drop-down of the current file ("mini_file_browser"): its menu
// lists the files of its folders and offers Save, Save as, Delete and Open.
// Choosing a file makes it current and announces its path and names. The
// browser never writes a file itself (the "SaveFile" listener does), and
// saves and deletes only regular files of one of its writable folders.
// Message thread.
class MiniFileBrowser : public ComboboxView
{
public:
    enum EntryKind : std::int32_t
    {
        kFolder = 0,
        kSeparator = 1,
        kSave = 2,
        kSaveAs = 3,
        kDelete = 4,
        kOpen = 5,
    };
    enum FolderFlags : std::uint8_t
    {
        kReadOnly = 1,
        kCreateIfMissing = 2,
        kNotListed = 4,
    };
    struct Entry
    {
        EntryKind mKind = kFolder;
        // A folder's full path, else the menu label.
        std::string mText;
        // Save as: the saved files' extension.
        std::string mExtension;
        std::uint8_t mFlags = 0;
    };
    // One item of the menu as it was opened.
    struct MenuItem
    {
        std::string mLabel;
        std::function<void()> mAction;
        bool mSeparator = false;
    };
    using TextSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_string>;

    static constexpr int kMaxNameLength = 32;

    MiniFileBrowser(const std::string& name, std::vector<Entry> entries, std::vector<std::string> extensions);
    ~MiniFileBrowser() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);
    // The regular files of folder (not its sub-folders) whose lower-cased
    // extension is one of extensions (every file when empty), by path.
    // A missing folder is made when create is set; otherwise, or when the
    // path is no folder, nothing is listed.
    static std::vector<std::string> ListFiles(const std::string& folder, const std::vector<std::string>& extensions,
                                              bool create);

    // ---- What the menu does ------------------------------------------------------------
    // The menu as it is now, with the path of the current file captured.
    std::vector<MenuItem> BuildMenu();
    void OpenMenu();
    virtual void Save(const std::string& path);
    virtual void SaveAs(const std::string& extension);
    virtual void SelectFile(const std::string& path);
    virtual void DeleteWithConfirmation(const std::string& path);
    virtual void FindAFile();
    virtual void ShowName(const std::string& name);
    // The Save as pop-up's Ok: false (the pop-up stays) for a refused name.
    bool SaveAsEntered(const std::string& folder, const std::string& extension, const std::string& name);
    // The delete confirmation's Ok.
    void RemoveFile(const std::string& path);
    // A regular file (or, with allowMissing, no file yet) directly inside a
    // folder entry that is not read only, with one of the extensions.
    bool IsWritableTarget(const std::string& path, bool allowMissing) const;
    // Whether the resolved path's folder is folder.
    static bool IsDirectlyIn(const std::filesystem::path& resolved, const std::string& folder);
    // The last folder entry that is not read only; empty when none is.
    std::string SaveFolder() const;

    // ---- Component -----------------------------------------------------------------------
    void mouseDown(const juce::MouseEvent& event) override;
    void PaintAssignmentOverlay(juce::Graphics&) override {}
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    bool CreateSignal(const std::string& name) override;

    // The file chooser pattern of the extensions ("*.xml;*.txt", "*" for none).
    std::string FilePattern() const;

    std::string mEmptySelectionText;

protected:
    // Makes path current, emits the three change signals and shows its name.
    void MakeCurrent(const std::string& path);

    std::vector<Entry> mEntries;
    std::vector<std::string> mExtensions;
    std::string mCurrentFile;
    TextInputPopup* mTextInputPopup = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    std::unique_ptr<TextSignal> mFileNameChanged;
    std::unique_ptr<TextSignal> mFileNameWithExtensionChanged;
    std::unique_ptr<TextSignal> mFilePathChanged;
    std::unique_ptr<TextSignal> mSaveFile;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// The browser bound to a "file-path" and a "file-name" data parameter
// (either may be left unbound): the path parameter holds the current file.
class MiniFileBrowserControlled : public MiniFileBrowser, public DeclarativeUI::IViewControlledWithParamList
{
public:
    MiniFileBrowserControlled(const std::string& name, std::vector<Entry> entries, std::vector<std::string> extensions,
                              DeclarativeUI::IParameterControllerGenerator* generator,
                              const std::vector<std::string>& titles, const std::vector<std::uint32_t>& ids);

    void SelectFile(const std::string& path) override;
    void ShowName(const std::string& name) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    std::uint32_t GetPathParam() const { return mParamIds[0]; }
    std::uint32_t GetNameParam() const { return mParamIds[1]; }

private:
    // Writes text into a data parameter; false when it does not fit.
    bool WriteText(std::uint32_t id, const std::string& text);
};
} // namespace Veloran::JuceVeloranLib
