/*
 * Shows the current file in a combobox and opens a menu that lists the files of configured folders
 * along with save, save as, delete and open commands. Create turns the child nodes into entries,
 * BuildMenu turns those into menu items at each opening, and a chosen file goes through SelectFile
 * to MakeCurrent, which stores it and emits the signals. Saving writes no file here: the path is
 * handed to whatever is connected to the SaveFile signal. Paths to be saved or deleted must pass
 * IsWritableTarget, both when the menu is built and again when the action runs. The controlled
 * variant routes the choice through parameters, and UpdateViewFromModel brings it back to
 * MakeCurrent. The pop-ups are looked up in InitAfterAllGUILoaded, which has to run before save as
 * or delete can ask anything.
 */
#include "juceveloranlib/src/widgets/selectors/MiniFileBrowser.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "juceveloranlib/src/buttons/FileChooserRunner.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
namespace fs = std::filesystem;

namespace
{
constexpr const char* kSource = "MiniFileBrowser.cpp";

std::string Lower(std::string text)
{
    // Works byte by byte. The unsigned char parameter matters, because std::tolower is undefined
    // for the negative values a plain char can have in UTF-8 text.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "a.XML" gives ".xml"; a text without a dot gives itself with one.
std::string ExtensionOf(const std::string& item)
{
    const fs::path path(item);
    std::string extension = path.extension().string();
    // A path made of ".xml" alone has no extension for std::filesystem, as the leading dot belongs
    // to the stem, so it is taken as it stands. "xml" becomes ".xml", and "*.xml" already gave
    // ".xml" above.
    if (extension.empty() && !item.empty())
        extension = item.front() == '.' ? item : "." + item;
    return Lower(extension);
}

// A missing attribute reads as false. No style is passed, so a flag has to stand on the child node
// itself.
bool BoolOf(const XmlTools::Node* node, const char* name, UI::UIBuilderContext& context)
{
    return UI::GetAttributeOrDefault<bool>(name, node, nullptr, false, context.mNumericConstants);
}
} // namespace

MiniFileBrowser::MiniFileBrowser(const std::string& name, std::vector<Entry> entries,
                                 std::vector<std::string> extensions)
    : ComboboxView(name), mEntries(std::move(entries)), mExtensions(std::move(extensions))
{}

MiniFileBrowser::~MiniFileBrowser() = default;

// Builds the browser from its node and throws CException on an unknown child, an unusable folder
// or a bound parameter of the wrong kind. The extensions are read before the children, because a
// save_as entry depends on how many there are.
std::unique_ptr<UI::SmartComponent> MiniFileBrowser::Create(const XmlTools::Node* node, const std::string& name,
                                                            UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    std::vector<std::string> extensions;
    const std::string extensionList = UI::GetAttributeOrDefault("extension", node, style, "", context.mStringConstants);
    // "xml; .WAV;" gives ".xml" and ".wav": spaces are trimmed and empty pieces dropped. An empty
    // list later means that files of every extension are accepted.
    for (const juce::String& token :
         juce::StringArray::fromTokens(juce::String::fromUTF8(extensionList.c_str()), ";", ""))
    {
        const std::string item = token.trim().toStdString();
        if (!item.empty())
            extensions.push_back(ExtensionOf(item));
    }
    const std::string resources = CSingleton<Resources>::GetInstance()->GetResourcesFolder();
    std::vector<Entry> entries;
    for (const XmlTools::Node* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements are nodes too and would otherwise end in the
        // exception for invalid sub-nodes.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string element(UI::NameOf(child));
        const auto label = [&](const char* fallback) {
            return UI::GetAttributeOrDefault("text", child, nullptr, fallback, context.mStringConstants);
        };
        Entry entry;
        // Makes no menu entry, but is a permitted child, so it must be passed over before the
        // chain below rejects it.
        if (element == "multiple_params")
            continue;
        if (element == "folder")
        {
            const std::string relative =
                UI::GetRequiredAttribute("path", child, nullptr, context.mStringConstants, name);
            std::string base = resources;
            // Without a samples manager the base is empty and the path stays as written in the
            // node.
            if (BoolOf(child, "is-sample-path", context))
                base = context.mSamplesManager != nullptr ? context.mSamplesManager->GetSamplesFolder() : std::string();
            entry.mKind = kFolder;
            // The normalization works on the text alone and touches no disk: base "/a/b" with
            // "../c" gives "/a/c". If the attribute holds an absolute path, operator/ drops the
            // base.
            entry.mText = (fs::path(base) / relative).lexically_normal().generic_string();
            if (BoolOf(child, "is-read-only", context))
                entry.mFlags |= kReadOnly;
            if (BoolOf(child, "create-if-doesnt-exist", context))
                entry.mFlags |= kCreateIfMissing;
            if (BoolOf(child, "dont-show-in-list", context))
                entry.mFlags |= kNotListed;
            // The overload with an error code reports a missing folder through the status instead
            // of throwing, so the messages below can name the path and the remedy.
            std::error_code error;
            const fs::file_status status = fs::status(entry.mText, error);
            // A missing folder passes when it may be created. That happens later, in ListFiles,
            // when the menu lists the folder.
            if (!fs::exists(status) && (entry.mFlags & kCreateIfMissing) == 0)
                throw CException("MiniFileBrowser : folder path " + entry.mText + " doesn't exist. Add " +
                                     "create-if-doesnt-exist" +
                                     "=\"1\" to this node to force creating the folder "
                                     "at runtime.",
                                 kSource, __LINE__);
            if (fs::exists(status) && !fs::is_directory(status))
                throw CException("MiniFileBrowser : folder path " + entry.mText + " is not a directory.", kSource,
                                 __LINE__);
        }
        else if (element == "separator")
            entry.mKind = kSeparator;
        else if (element == "save")
        {
            entry.mKind = kSave;
            entry.mText = label("Save");
        }
        else if (element == "save_as")
        {
            entry.mKind = kSaveAs;
            entry.mText = label("Save as...");
            // With exactly one extension in the list there is nothing to choose, so it is used and
            // the child's own attribute is not read. With none or several, the child must name
            // one, and it goes through ExtensionOf to match the form of the list.
            entry.mExtension = extensions.size() == 1
                                   ? extensions.front()
                                   : ExtensionOf(UI::GetRequiredAttribute("extension", child, nullptr,
                                                                          context.mStringConstants, name));
        }
        else if (element == "delete")
        {
            entry.mKind = kDelete;
            entry.mText = label("Delete");
        }
        else if (element == "open")
        {
            entry.mKind = kOpen;
            entry.mText = label("Open...");
        }
        else
            throw CException("MiniFileBrowser : invalid sub-node " + element, kSource, __LINE__);
        entries.push_back(std::move(entry));
    }

    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::unique_ptr<MiniFileBrowser> browser;
    // Without any parameter the plain browser is enough, and it keeps the current file only in
    // itself.
    if (params.mIds.empty() && params.mId == UI::ParametersAttributes::kNoParam)
        browser = std::make_unique<MiniFileBrowser>(name, std::move(entries), std::move(extensions));
    else
    {
        std::vector<std::uint32_t> ids = params.mIds;
        std::vector<std::string> titles = params.mTitles;
        if (ids.empty())
            ids.push_back(params.mId);
        // A single parameter without a title is the file path.
        if (titles.empty() && ids.size() == 1)
            titles.push_back("file-path");
        // Titles and ids are matched by position, so missing titles are filled with empty ones and
        // surplus titles cut.
        titles.resize(ids.size());
        auto controlled = std::make_unique<MiniFileBrowserControlled>(name, std::move(entries), std::move(extensions),
                                                                      context.mControllerGenerator, titles, ids);
        // Both roles are optional, but a bound one carries text and therefore has to be a data
        // parameter. The checks need the controlled type, so they stand before the pointer is
        // moved to the base type.
        if (controlled->GetPathParam() != UI::IParameterController::kNoParam &&
            !controlled->GetParameterController(controlled->GetPathParam()).IsDataParameter())
            throw CException("MiniFileBrowser : file path param must be a data.", kSource, __LINE__);
        if (controlled->GetNameParam() != UI::IParameterController::kNoParam &&
            !controlled->GetParameterController(controlled->GetNameParam()).IsDataParameter())
            throw CException("MiniFileBrowser : file name param must be a data.", kSource, __LINE__);
        browser = std::move(controlled);
    }
    browser->mEmptySelectionText =
        UI::GetAttributeOrDefault("empty-selection-text", node, style, "", context.mStringConstants);
    browser->SetUpDropDown(node, context);
    // No file is current yet, so the text for an empty selection is shown, which is why it is read
    // first.
    browser->SetDisplayedText(browser->mEmptySelectionText);
    return browser;
}

// Returns the full paths of the matching files directly in the folder, sorted, without descending
// into subfolders. Disk errors do not throw: an unusable folder is logged and gives an empty list,
// and an error during the walk ends it with the files found so far. The extensions must be in
// lower case with their dot, as ExtensionOf makes them.
std::vector<std::string> MiniFileBrowser::ListFiles(const std::string& folder,
                                                    const std::vector<std::string>& extensions, bool create)
{
    std::error_code error;
    const fs::path path(folder);
    // A failed creation needs no handling of its own, since the directory test that follows
    // catches it.
    if (!fs::exists(path, error) && create)
        fs::create_directories(path, error);
    if (!fs::is_directory(path, error))
    {
        VLOG("gui", kLogError, "[MiniFileBroswer] Trying to read in an invalid path ", folder);
        return {};
    }
    std::vector<std::string> files;
    for (fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
    {
        // Kept apart from the loop's error, so that one entry whose status can't be read is
        // skipped without ending the whole walk.
        std::error_code statusError;
        if (!it->is_regular_file(statusError))
            continue;
        // A link is listed only when it leads to a file of the folder itself.
        if (it->is_symlink(statusError) && !IsDirectlyIn(fs::weakly_canonical(it->path(), statusError), folder))
            continue;
        // The file's extension is lowered to match the list, so "Lead.XML" is found by ".xml".
        const std::string extension = Lower(it->path().extension().string());
        if (extensions.empty() || std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
            files.push_back(it->path().string());
    }
    // Directory iteration has no defined order. The comparison is by bytes, so "B.xml" comes
    // before "a.xml".
    std::sort(files.begin(), files.end());
    return files;
}

// The last writable folder wins: with A writable, B read-only and C writable, the result is C. It
// is empty when no folder is writable, and the callers test for that.
std::string MiniFileBrowser::SaveFolder() const
{
    std::string folder;
    for (const Entry& entry : mEntries)
        if (entry.mKind == kFolder && (entry.mFlags & kReadOnly) == 0)
            folder = entry.mText;
    return folder;
}

// Tells whether a file may be saved or deleted at this path: it needs an accepted extension and
// must lie directly in a folder entry that is not read-only. allowMissing is true for saving,
// where the file may be new, and false for deleting. Folders hidden from the list count as well.
bool MiniFileBrowser::IsWritableTarget(const std::string& path, bool allowMissing) const
{
    if (path.empty())
        return false;
    if (!mExtensions.empty() && std::find(mExtensions.begin(), mExtensions.end(),
                                          Lower(fs::path(path).extension().string())) == mExtensions.end())
        return false;
    // Where the path really leads, past "..", links and relative forms.
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and keeps the rest, so a file
    // still to be created can be judged too.
    const fs::path resolved = fs::weakly_canonical(fs::path(path), error);
    if (error)
        return false;
    const fs::file_status status = fs::status(resolved, error);
    // Something that exists must be a regular file, so a directory named "x.xml" is refused even
    // for saving. Something that doesn't exist passes only with allowMissing.
    if (fs::exists(status) ? !fs::is_regular_file(status) : !allowMissing)
        return false;
    for (const Entry& entry : mEntries)
        if (entry.mKind == kFolder && (entry.mFlags & kReadOnly) == 0 && IsDirectlyIn(resolved, entry.mText))
            return true;
    return false;
}

// The path must already be resolved by the caller, since only its parent is compared. For the
// folder "/p", "/p/a.xml" passes and "/p/sub/a.xml" does not.
bool MiniFileBrowser::IsDirectlyIn(const std::filesystem::path& resolved, const std::string& folder)
{
    std::error_code error;
    // equivalent compares the directories on disk and not their spelling, so two ways to write the
    // same folder match. If one can't be examined, the error makes the answer false.
    return fs::equivalent(resolved.parent_path(), folder, error) && !error;
}

// Builds the items anew from the entries, in their order, so that files added or removed since the
// last opening are seen. One folder entry can give many items or none, and save and delete are
// left out when the current file doesn't allow them.
std::vector<MiniFileBrowser::MenuItem> MiniFileBrowser::BuildMenu()
{
    std::vector<MenuItem> items;
    // What Save and Delete act on is the file current now, not when they are chosen.
    const std::string current = mCurrentFile;
    // An action runs after the menu has closed, when the browser may be gone. SafePointer then
    // reads as null and the action does nothing.
    const juce::Component::SafePointer<MiniFileBrowser> self(this);
    const auto guarded = [self](std::function<void(MiniFileBrowser&)> action) {
        return [self, action = std::move(action)] {
            if (self != nullptr)
                action(*self);
        };
    };
    for (const Entry& entry : mEntries)
    {
        switch (entry.mKind)
        {
        case kFolder:
            if ((entry.mFlags & kNotListed) != 0)
                break;
            // The label is the name without its extension, while the action keeps the full path,
            // so files with equal labels still lead to different paths.
            for (const std::string& file : ListFiles(entry.mText, mExtensions, (entry.mFlags & kCreateIfMissing) != 0))
                items.push_back({fs::path(file).stem().string(),
                                 guarded([file](MiniFileBrowser& browser) { browser.SelectFile(file); })});
            break;
        case kSeparator:
            items.push_back({{}, {}, true});
            break;
        case kSave:
            // With no current file the path is empty and the entry is left out. A current file
            // that has vanished from disk can still be saved, but not deleted.
            if (IsWritableTarget(current, true))
                items.push_back({entry.mText, guarded([current](MiniFileBrowser& browser) { browser.Save(current); })});
            break;
        case kSaveAs:
            // Offered even without a current file, as the name is asked for later.
            items.push_back({entry.mText, guarded([extension = entry.mExtension](MiniFileBrowser& browser) {
                                 browser.SaveAs(extension);
                             })});
            break;
        case kDelete:
            if (IsWritableTarget(current, false))
                items.push_back({entry.mText, guarded([current](MiniFileBrowser& browser) {
                                     browser.DeleteWithConfirmation(current);
                                 })});
            break;
        case kOpen:
            items.push_back({entry.mText, guarded([](MiniFileBrowser& browser) { browser.FindAFile(); })});
            break;
        }
    }
    return items;
}

void MiniFileBrowser::OpenMenu()
{
    // Shared with the callback, which can run after this method has returned.
    auto items = std::make_shared<std::vector<MenuItem>>(BuildMenu());
    juce::PopupMenu menu;
    int id = 0;
    for (const MenuItem& item : *items)
    {
        // Ids start at 1 because JUCE reports 0 for a dismissed menu. Separators use up a number
        // too, so that id - 1 stays the index: for file, separator, file the last item has id 3
        // and is found at index 2.
        ++id;
        if (item.mSeparator)
            menu.addSeparator();
        else
            menu.addItem(id, juce::String::fromUTF8(item.mLabel.c_str()));
    }
    ShowMenuAt(menu, juce::PopupMenu::Options().withMinimumWidth(getWidth()), *this, [items](int result) {
        if (result > 0 && static_cast<std::size_t>(result) <= items->size())
            if (const auto& action = (*items)[static_cast<std::size_t>(result - 1)].mAction)
                action();
    });
}

void MiniFileBrowser::mouseDown(const juce::MouseEvent& event)
{
    // Goes to SmartComponent directly, and the menu built here is what a click opens.
    SmartComponent::mouseDown(event);
    OpenMenu();
}

// Only announces the path, the writing is up to the receivers of the signal. The current file
// stays as it is.
void MiniFileBrowser::Save(const std::string& path)
{
    // The path may have changed on disk since the menu opened.
    if (IsWritableTarget(path, true))
        UI::EmitSignal(mSaveFile, path);
}

void MiniFileBrowser::SaveAs(const std::string& extension)
{
    // The folder is fixed when the question is asked and travels with the callback, as does the
    // extension.
    const std::string folder = SaveFolder();
    if (mTextInputPopup == nullptr || folder.empty())
        return;
    const juce::Component::SafePointer<MiniFileBrowser> self(this);
    // The shared pop-up may still show another question's message.
    mTextInputPopup->SetMessage("");
    // Proposes the current file's name without its extension, or an empty name when no file is
    // current.
    mTextInputPopup->AskName("", 0, fs::path(mCurrentFile).stem().string(), kMaxNameLength,
                             [self, folder, extension](const std::string& name) {
                                 return self != nullptr && self->SaveAsEntered(folder, extension, name);
                             });
}

// Returns false when the name is refused, in which case nothing is saved or selected. "Lead" with
// ".xml" in the folder "/p" becomes "/p/Lead.xml".
bool MiniFileBrowser::SaveAsEntered(const std::string& folder, const std::string& extension, const std::string& name)
{
    // The name becomes one file name inside the save folder, nothing else.
    if (name.empty() || ValidateName(name) != kNameValid || !IsSafeFileNameComponent(name + extension))
        return false;
    const std::string path = (fs::path(folder) / (name + extension)).generic_string();
    // True lets a new file pass. The extension still has to be in the browser's list if there is
    // one, so an entry with ".txt" is refused when the list holds ".xml" and ".wav".
    if (!IsWritableTarget(path, true))
        return false;
    // Announced before it is selected, so a receiver that writes at once has the file in place
    // when it becomes current.
    UI::EmitSignal(mSaveFile, path);
    SelectFile(path);
    return true;
}

// Asks first and removes only on "Ok". The path is captured by value, so the answer concerns the
// file that was asked about, even if another has been selected meanwhile.
void MiniFileBrowser::DeleteWithConfirmation(const std::string& path)
{
    if (mMessagePopup == nullptr)
        return;
    const juce::Component::SafePointer<MiniFileBrowser> self(this);
    // Comes before the title, message and buttons are set, as the pop-up may have served another
    // question.
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Delete");
    mMessagePopup->SetMessage("Are you sure you want to remove this file ?");
    mMessagePopup->SetButton(
        0, "Ok",
        [self, path] {
            if (self != nullptr)
                self->RemoveFile(path);
            return true;
        },
        true, true);
    mMessagePopup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    mMessagePopup->Show();
}

void MiniFileBrowser::RemoveFile(const std::string& path)
{
    std::error_code error;
    // Checked again: the folder's content may have changed while the question was open.
    if (!IsWritableTarget(path, false))
        VLOG("MiniFileBrowser", kLogError, "Failed to remove file", path,
             "Error code:", "not a file of a writable folder");
    else if (!fs::remove(path, error))
        VLOG("MiniFileBrowser", kLogError, "Failed to remove file", path, "Error code:", error.message());
    // An empty path means no file is current: the signals carry empty strings and the
    // empty-selection text is shown.
    MiniFileBrowser::MakeCurrent({});
}

void MiniFileBrowser::FindAFile()
{
    const juce::Component::SafePointer<MiniFileBrowser> self(this);
    std::string folder = SaveFolder();
    // Reached with an empty folder only when no entry is writable. The dialog then starts in the
    // first folder listed, since the test for empty stops later ones from replacing it.
    for (const Entry& entry : mEntries)
        if (folder.empty() && entry.mKind == kFolder)
            folder = entry.mText;
    GetFileChooserRunner()("Find a file", folder, FilePattern(), false, [self](std::string path) {
        // An empty path brings no choice and keeps the current file. A chosen file may lie outside
        // the configured folders, and the menu then offers neither save nor delete for it.
        if (self != nullptr && !path.empty())
            self->SelectFile(path);
    });
}

std::string MiniFileBrowser::FilePattern() const
{
    std::string pattern;
    // ".xml" and ".wav" give "*.xml;*.wav". Without extensions the pattern stays empty and becomes
    // "*" below.
    for (const std::string& extension : mExtensions)
        pattern += (pattern.empty() ? "*" : ";*") + extension;
    return juce::String(pattern).trim().isEmpty() ? "*" : pattern;
}

// The single way in for a choice made by the user. The controlled browser replaces it to write the
// path parameter instead.
void MiniFileBrowser::SelectFile(const std::string& path)
{
    MakeCurrent(path);
}

// Stores the file and tells the receivers. For "/p/Lead.xml" the three signals carry
// "/p/Lead.xml", "Lead.xml" and "Lead", and the last is also shown. It doesn't check that the file
// exists.
void MiniFileBrowser::MakeCurrent(const std::string& path)
{
    mCurrentFile = path;
    const fs::path file(path);
    UI::EmitSignal(mFilePathChanged, path);
    UI::EmitSignal(mFileNameWithExtensionChanged, file.filename().string());
    UI::EmitSignal(mFileNameChanged, file.stem().string());
    ShowName(file.stem().string());
}

void MiniFileBrowser::ShowName(const std::string& name)
{
    SetDisplayedText(name.empty() ? mEmptySelectionText : name);
}

// Finds the shared pop-ups, which is possible only once the whole component tree exists. Each is
// required only if an entry needs it, so a browser that just lists files works without them.
void MiniFileBrowser::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    ComboboxView::InitAfterAllGUILoaded(root);
    const auto has = [this](EntryKind kind) {
        return std::any_of(mEntries.begin(), mEntries.end(), [kind](const Entry& e) { return e.mKind == kind; });
    };
    if (has(kSaveAs))
    {
        mTextInputPopup =
            root != nullptr ? dynamic_cast<TextInputPopup*>(root->FindChild("TextInputPopup", true)) : nullptr;
        if (mTextInputPopup == nullptr)
            throw CException("Mandatory component TextInputPopup not found", kSource, __LINE__);
        // Checked at load time, because SaveAs itself returns silently when there is no folder to
        // save in.
        if (SaveFolder().empty())
            throw CException("[MiniFileBrowser] You're adding a SaveAs option but all folders are read only.", kSource,
                             __LINE__);
    }
    if (has(kDelete))
    {
        mMessagePopup = root != nullptr ? FindMessagePopup(*root) : nullptr;
        if (mMessagePopup == nullptr)
            throw CException("Mandatory component MessagePopup not found", kSource, __LINE__);
    }
}

// Signals are made on request by name. A name not known here is passed on to ComboboxView, whose
// answer is returned.
bool MiniFileBrowser::CreateSignal(const std::string& name)
{
    if (name == "FileNameChanged")
        return UI::CreateNamedSignal(*this, name, mFileNameChanged);
    if (name == "FileNameWithExtensionChanged")
        return UI::CreateNamedSignal(*this, name, mFileNameWithExtensionChanged);
    if (name == "FilePathChanged")
        return UI::CreateNamedSignal(*this, name, mFilePathChanged);
    if (name == "SaveFile")
        return UI::CreateNamedSignal(*this, name, mSaveFile);
    return ComboboxView::CreateSignal(name);
}

// ---- The bound browser -----------------------------------------------------------------------------------------

namespace
{
// Describes the two roles a parameter can take here. Titles and ids go in side by side, so both
// lists must have the same length, which Create sees to.
UI::ParamRoleSpecification Roles(const std::vector<std::string>& titles, const std::vector<std::uint32_t>& ids)
{
    UI::ParamRoleSpecification roles;
    roles.mCount = 2;
    roles.mRoleNames = {"file-path", "file-name"};
    roles.mGivenNames = titles;
    roles.mGivenIds = ids;
    return roles;
}
} // namespace

// A role that none of the titles names stays without a parameter, and the methods below then fall
// back on the plain browser's behavior.
MiniFileBrowserControlled::MiniFileBrowserControlled(const std::string& name, std::vector<Entry> entries,
                                                     std::vector<std::string> extensions,
                                                     UI::IParameterControllerGenerator* generator,
                                                     const std::vector<std::string>& titles,
                                                     const std::vector<std::uint32_t>& ids)
    : MiniFileBrowser(name, std::move(entries), std::move(extensions)),
      IViewControlledWithParamList(generator, this, Roles(titles, ids))
{}

bool MiniFileBrowserControlled::WriteText(std::uint32_t id, const std::string& text)
{
    // The text must be shorter than the data size: with 256 bytes, 255 pass and 256 are refused. A
    // negative size is raised to 0 before the cast, where it would turn into a huge number and let
    // everything through. At size 0 even an empty text is refused.
    IParameterController& controller = GetParameterController(id);
    // A cut path would name another file: it is refused whole.
    if (text.size() >= static_cast<std::size_t>(std::max(controller.GetDataSize(), 0)))
    {
        VLOG("gui", kLogError, "[MiniFileBrowser] ", GetName(), ": text too long for its parameter: ", text);
        return false;
    }
    // BeginEdit and EndEdit enclose the write, so that it counts as one complete edit.
    controller.BeginEdit();
    SetParamText(id, text, true);
    controller.EndEdit();
    return true;
}

// With a path parameter only that is written here. The current file, the signals and the display
// follow when UpdateViewFromModel is called for it, so a path refused as too long leaves the old
// file current.
void MiniFileBrowserControlled::SelectFile(const std::string& path)
{
    if (GetPathParam() == kNoParam)
        MiniFileBrowser::SelectFile(path);
    else
        WriteText(GetPathParam(), path);
}

void MiniFileBrowserControlled::ShowName(const std::string& name)
{
    if (GetNameParam() == kNoParam)
        MiniFileBrowser::ShowName(name);
    // The same name again (the editor opening, a restored path) is no edit of the host's.
    else if (GetParameterController(GetNameParam()).GetDataAsText() == name || !WriteText(GetNameParam(), name))
        MiniFileBrowser::ShowName(name);
}

void MiniFileBrowserControlled::UpdateViewFromModel(std::uint32_t paramId)
{
    // A role without a parameter also has the id kNoParam, so this value would be taken for the
    // path.
    if (paramId == kNoParam)
        return;
    if (paramId == GetPathParam())
        MakeCurrent(GetParameterController(paramId).GetDataAsText());
    else if (paramId == GetNameParam())
        MiniFileBrowser::ShowName(GetParameterController(paramId).GetDataAsText());
}

bool MiniFileBrowserControlled::CreateSignal(const std::string& name)
{
    // The browser's own names are tried first, and the parameter side is asked only when they
    // don't match.
    return MiniFileBrowser::CreateSignal(name) || IViewControlled::CreateSignal(name);
}

bool MiniFileBrowserControlled::CreateSlot(const std::string& name)
{
    return MiniFileBrowser::CreateSlot(name) || IViewControlled::CreateSlot(name);
}
} // namespace Veloran::JuceVeloranLib
