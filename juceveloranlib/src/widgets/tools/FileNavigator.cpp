/*
 * Lets the user pick a file, several files or a folder in a chooser, stores the chosen path in a
 * bound data parameter and reports it through signals. The three browser methods lead to Open,
 * which hands the work to the dialog runner and returns at once; the results come back later to
 * Accept, which checks them, writes the parameter and then emits. In the other direction,
 * UpdateViewFromModel reads the parameter back, and the path it finds serves only as a starting
 * location for the chooser. Create sets a navigator up from XML attributes, and their order there
 * matters because later steps use values from earlier ones.
 */
#include "juceveloranlib/src/widgets/tools/FileNavigator.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <filesystem>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kChannel = "gui";

// The text is UTF-8, so its size counts bytes, not characters. Accept measures the path limit on
// this same text.
std::string TextOf(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// Resolves links and dot segments. The tail of the path need not exist, and the error_code
// overload reports a failure as an empty path instead of throwing.
std::filesystem::path Resolved(const juce::File& file)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::path(TextOf(file)), error);
    if (error)
        return {};
    return path;
}

// Each mode opens existing items, none saves. An unexpected value is treated as a single file
// choice.
int FlagsOf(IFileDialogRunner::Mode mode)
{
    switch (mode)
    {
    case IFileDialogRunner::kMultiFile:
        return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
               juce::FileBrowserComponent::canSelectMultipleItems;
    case IFileDialogRunner::kFolder:
        return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    case IFileDialogRunner::kFile:
    default:
        return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    }
}
} // namespace

void NativeFileDialogRunner::Run(Mode mode, const juce::String& title, const juce::File& start,
                                 const juce::String& wildcard, Done done)
{
    // launchAsync returns before the user has chosen, so the chooser has to outlive this call and
    // is kept in the member. A second Run replaces it, which destroys the earlier chooser.
    mChooser = std::make_unique<juce::FileChooser>(title, start, wildcard, true);
    mChooser->launchAsync(FlagsOf(mode),
                          [done = std::move(done)](const juce::FileChooser& chooser) { done(chooser.getResults()); });
}

FileNavigator::FileNavigator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), ISmartComponentListener(name + "_Listener"),
      mRunner(std::make_unique<NativeFileDialogRunner>())
{
    // The signals are registered by address, so they must stay members of this object for as long
    // as the names can be looked up.
    RegisterSignal("FileChanged", &mFileChanged);
    RegisterSignal("MultiFileChanged", &mMultiFileChanged);
    RegisterSignal("FolderChanged", &mFolderChanged);
    RegisterSignal("FileChangedVoid", &mFileChangedVoid);
    RegisterSlot<void()>("OpenFileBrowser", [this] { OpenFileBrowser(true); });
    RegisterSlot<void()>("OpenMultiFileBrowser", [this] { OpenMultiFileBrowser(true); });
    RegisterSlot<void()>("OpenFolderBrowser", [this] { OpenFolderBrowser(true); });
    // A slot carries an int, so any value above zero turns the default path on, and zero or a
    // negative one turns it off.
    RegisterSlot<void(int)>("UseDefaultPath", [this](int value) { mUseDefaultPath = value > 0; });
}

FileNavigator::~FileNavigator()
{
    // A chooser still open must not call back into a navigator that has gone.
    mRunner.reset();
    // mSelector is a plain pointer that this object does not own; it is set only if
    // UpdateAfterChildrenLoading found the component.
    if (mSelector != nullptr)
        mSelector->RemoveListener(this);
}

std::unique_ptr<FileNavigator> FileNavigator::Create(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context)
{
    // Without "param" the navigator is bound to nothing and writes nothing.
    std::vector<std::uint32_t> ids;
    if (DeclarativeUI::FindAttribute("param", node, nullptr) != nullptr)
    {
        const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
        // A navigator is bound to one parameter at most: the first of a list, or the single id
        // when the list is empty.
        ids.push_back(params.mIds.empty() ? params.mId : params.mIds.front());
    }
    auto navigator = std::make_unique<FileNavigator>(name, context.mControllerGenerator, ids);

    if (const XmlTools::Attribute* wildcard = DeclarativeUI::FindAttribute("wildcard", node, nullptr))
        navigator->mWildcard = juce::String(DeclarativeUI::ValueOf(wildcard));
    // A missing or blank attribute must not leave an empty filter, so it becomes one that matches
    // everything.
    if (navigator->mWildcard.trim().isEmpty())
        navigator->mWildcard = "*";

    // This has to come before the default paths are read, since they may contain the constant. It
    // goes into the shared context, so it stays there after this navigator is built.
    std::string programData;
    if (GetKnownFolderPath(KnownFolder::ProgramData, programData))
        context.mStringConstants["__PROGRAM_DATA__"] = programData;

    // "default-path" may be given several times: the first that exists wins.
    for (const XmlTools::Attribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        if (DeclarativeUI::NameOf(attribute) != "default-path")
            continue;
        const std::string text =
            DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(attribute), context.mStringConstants);
        // Relative candidates are skipped, as juce::File needs an absolute path; this also drops
        // text that is still relative after the constants were put in.
        if (text.empty() || !juce::File::isAbsolutePath(text))
            continue;
        const juce::File candidate(text);
        if (candidate.exists())
        {
            navigator->SetDefaultPath(candidate);
            break;
        }
    }

    // Leaves the field's built-in value alone when the attribute is absent, while an attribute
    // that is present but empty does overwrite it.
    const auto text = [&](const char* attribute, std::string& field) {
        if (const XmlTools::Attribute* found = DeclarativeUI::FindAttribute(attribute, node, nullptr))
            field = DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(found), context.mStringConstants);
    };
    text("file-navigator-title", navigator->mFileTitle);
    text("multifile-navigator-title", navigator->mMultiFileTitle);
    text("folder-navigator-title", navigator->mFolderTitle);
    text("selector-name", navigator->mSelectorName);
    // Done after the default path is set, because a relative path stored in the parameter is
    // resolved against it.
    navigator->UpdateViewFromModel(kNoParam);
    return navigator;
}

void FileNavigator::SetDefaultPath(const juce::File& path)
{
    mDefaultPath = path;
}

const std::string& FileNavigator::GetTitle(IFileDialogRunner::Mode mode) const
{
    if (mode == IFileDialogRunner::kMultiFile)
        return mMultiFileTitle;
    if (mode == IFileDialogRunner::kFolder)
        return mFolderTitle;
    return mFileTitle;
}

// Compares whole path components, not text prefixes. With root /a/b, the target /a/b/c gives "c"
// and is inside, /a/b itself gives "." and is inside, but /a/bc gives "../bc" and is outside. A
// path that cannot be resolved counts as outside.
bool FileNavigator::IsInsideRoot(const juce::File& root, const juce::File& path)
{
    const std::filesystem::path base = Resolved(root);
    const std::filesystem::path target = Resolved(path);
    if (base.empty() || target.empty())
        return false;
    // The result is empty when no relative path exists, for example between two drives.
    const std::filesystem::path relative = target.lexically_relative(base);
    if (relative.empty() || relative.is_absolute())
        return false;
    return *relative.begin() != "..";
}

juce::File FileNavigator::GetStartLocation() const
{
    return mUseDefaultPath ? mDefaultPath : mCurrentPath;
}

void FileNavigator::UpdateAfterChildrenLoading()
{
    if (mSelectorName.empty())
        return;
    // FindChild logs a missing selector; the slots still open the chooser.
    mSelector = FindChild(mSelectorName, false);
    if (mSelector != nullptr)
        mSelector->AddListener(this);
}

void FileNavigator::OnMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    // The null test matters: without a selector, mSelector is null too and a null component would
    // compare equal.
    if (component != nullptr && component == mSelector)
        OpenFileBrowser(true);
}

// The tests run from left to right, so front() is reached only when a parameter exists. Reads and
// writes of the parameter both depend on this check.
bool FileNavigator::IsBound() const
{
    return !mParams.empty() && mParams.front()->mController != nullptr &&
           mParams.front()->mParamId != IViewControlled::kNoParam;
}

void FileNavigator::UpdateViewFromModel(std::uint32_t)
{
    if (!IsBound())
        return;
    DeclarativeUI::IParameterController& controller = *mParams.front()->mController;
    if (!controller.IsDataParameter())
        return;
    // Up to the first zero byte, never past the block.
    const std::vector<std::uint8_t> data = controller.GetData();
    std::string text;
    for (const std::uint8_t byte : data)
    {
        if (byte == 0)
            break;
        text.push_back(static_cast<char>(byte));
    }
    // An empty parameter leaves the current path as it was.
    if (text.empty())
        return;
    if (juce::File::isAbsolutePath(text))
    {
        mCurrentPath = juce::File(text);
        return;
    }
    // A file needs an absolute path: a relative text is taken below the
    // default path's folder, else the home folder.
    const juce::File base = mDefaultPath == juce::File()
                                ? juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                                : (mDefaultPath.isDirectory() ? mDefaultPath : mDefaultPath.getParentDirectory());
    mCurrentPath = base.getChildFile(text);
}

bool FileNavigator::OpenFileBrowser(bool notify)
{
    return Open(IFileDialogRunner::kFile, notify);
}

bool FileNavigator::OpenMultiFileBrowser(bool notify)
{
    return Open(IFileDialogRunner::kMultiFile, notify);
}

bool FileNavigator::OpenFolderBrowser(bool notify)
{
    return Open(IFileDialogRunner::kFolder, notify);
}

// True means only that the chooser was requested, not that anything was picked.
bool FileNavigator::Open(IFileDialogRunner::Mode mode, bool notify)
{
    if (mRunner == nullptr)
        return false;
    const juce::String wildcard = mWildcard.trim().isEmpty() ? juce::String("*") : mWildcard;
    // The navigator may be deleted while the chooser is open. The safe pointer turns null then,
    // and it is tested before this is used.
    juce::Component::SafePointer<juce::Component> alive(this);
    mRunner->Run(mode, juce::String(GetTitle(mode)), GetStartLocation(), wildcard,
                 [this, alive, mode, notify](const juce::Array<juce::File>& results) {
                     if (alive != nullptr)
                         Accept(mode, results, notify);
                 });
    return true;
}

// The path must be shorter than kPathBlockSize, since the copy has no bound of its own; Accept
// checks that first.
void FileNavigator::WritePath(const std::string& path)
{
    if (!IsBound())
        return;
    // Zeroing the whole block ends the path for the reader and leaves no stray bytes behind it.
    // Begin and end frame the write as a single edit.
    std::uint8_t block[kPathBlockSize] = {};
    std::copy(path.begin(), path.end(), block);
    DeclarativeUI::IParameterController& controller = *mParams.front()->mController;
    controller.BeginEdit();
    SetParamData(mParams.front()->mParamId, block, kPathBlockSize, true);
    controller.EndEdit();
}

// All checks come before the first write, so a refused choice changes neither the parameter nor
// the listeners. An unbound navigator still accepts and emits, as only WritePath is skipped.
bool FileNavigator::Accept(IFileDialogRunner::Mode mode, const juce::Array<juce::File>& results, bool notify)
{
    if (results.isEmpty())
        return false;
    const juce::File& first = results.getReference(0);
    switch (mode)
    {
    case IFileDialogRunner::kFile:
        if (!first.existsAsFile())
            return false;
        break;
    case IFileDialogRunner::kFolder:
        if (!first.isDirectory())
            return false;
        break;
    case IFileDialogRunner::kMultiFile:
        // One folder among the results refuses the entire selection.
        for (const juce::File& result : results)
            if (result.isDirectory())
                return false;
        break;
    }
    const std::string firstText = TextOf(first);
    // A cut path would name another file: refuse it whole.
    if (firstText.size() >= static_cast<std::size_t>(kPathBlockSize))
    {
        VLOG(kChannel, kLogError, "[FileNavigator] ", getName().toStdString(), " : path longer than ",
             kPathBlockSize - 1, " bytes refused: ", firstText);
        return false;
    }
    WritePath(firstText);
    if (mode != IFileDialogRunner::kMultiFile)
        mLastFile = first.getFullPathName().toWideCharPointer();
    if (!notify)
        return true;
    if (mode == IFileDialogRunner::kFile)
        DeclarativeUI::EmitSignal(&mFileChanged, firstText);
    else if (mode == IFileDialogRunner::kFolder)
        DeclarativeUI::EmitSignal(&mFolderChanged, firstText);
    else
    {
        // Each path is followed by a semicolon, the last one too: two files give
        // "/a/x.wav;/a/y.wav;".
        std::string list;
        for (const juce::File& result : results)
            list += TextOf(result) + ";";
        DeclarativeUI::EmitSignal(&mMultiFileChanged, list);
    }
    // Sent in every mode, after the signal that carries the path.
    DeclarativeUI::EmitSignal(&mFileChangedVoid);
    return true;
}
} // namespace Veloran::JuceVeloranLib
