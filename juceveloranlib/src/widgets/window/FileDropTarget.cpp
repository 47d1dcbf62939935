/*
 * Takes paths dragged in from the desktop, shows a different colour and text while they hover, and
 * announces a drop through signals. ReadAttributes turns the XML node into the settings that the
 * widget inherits, and UpdateAfterChildrenLoading then saves the normal look. Entering a drag
 * replaces that look, and leaving or dropping brings it back. The same test,
 * isInterestedInFileDrag, decides about the hovering drag and again about the drop.
 */
#include "juceveloranlib/src/widgets/window/FileDropTarget.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <filesystem>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
namespace fs = std::filesystem;

FileDropTarget::FileDropTarget(const std::string& name, FileDropTargetAttributes attributes)
    : SmartComponentOver(name), FileDropTargetAttributes(std::move(attributes))
{
    RegisterSignal("FileDropped", &mFileDropped);
    RegisterSignal("FileDroppedCoords", &mFileDroppedCoords);
    RegisterSignal("FileDroppedVoid", &mFileDroppedVoid);
    RegisterSignal("MultipleFilesDropped", &mMultipleFilesDropped);
}

std::string FileDropTarget::WildcardToRegex(const std::string& wildcard)
{
    std::string out;
    for (const char c : wildcard)
    {
        switch (c)
        {
        case ';':
            out += '|';
            break;
        case '*':
            out += ".*";
            break;
        case '?':
            out += '.';
            break;
        case '\\':
        case '^':
        case '.':
        case '$':
        case '(':
        case ')':
        case '[':
        case ']':
        case '+':
        case '/':
            out += '\\';
            out += c;
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

FileDropTargetAttributes FileDropTarget::ReadAttributes(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto& numbers = context.mNumericConstants;
    FileDropTargetAttributes a;
    a.mAcceptFiles = UI::GetAttributeOrDefault<bool>("accept-file", node, style, true, numbers);
    a.mAcceptFolders = UI::GetAttributeOrDefault<bool>("accept-folder", node, style, false, numbers);
    a.mAcceptSeveral = UI::GetAttributeOrDefault<bool>("accept-multiple", node, style, false, numbers);
    a.mUseBackgroundColour = UI::GetAttributeOrDefault<bool>("use-bg-color", node, style, false, numbers);
    const std::string wildcard = UI::GetAttributeOrDefault("wildcard", node, style, "", context.mStringConstants);
    const std::string regex = UI::GetAttributeOrDefault("regex", node, style, "", context.mStringConstants);
    if (!wildcard.empty() && !regex.empty())
        VELORAN_THROW("filedroptarget: pattern and regex are mutually exclusive.");
    // Compiles while the XML is read, so a bad expression fails there and not during a drag. The
    // message quotes the text as written in the attribute, not its translation. Matching ignores
    // case.
    const auto compile = [&a](const std::string& expression, const std::string& kind, const std::string& text) {
        try
        {
            a.mPattern.emplace(expression, std::regex::ECMAScript | std::regex::icase);
        }
        catch (const std::regex_error& error)
        {
            VELORAN_THROW("Bad " + kind + " in filedroptarget: \"" + text + "\" : " + error.what());
        }
    };
    if (!wildcard.empty())
        compile(WildcardToRegex(wildcard), "wildcard", wildcard);
    else if (!regex.empty())
        compile(regex, "regex", regex);
    // Without the attribute mDragColour keeps its default, a fully transparent black.
    if (const XmlTools::Attribute* colour = UI::FindAttribute("fg-color-drag", node, style))
        a.mDragColour = ZColour::ColourFromAttribute(colour, context);
    a.mDragText = UI::GetAttributeOrDefault("drag-text", node, style, "", context.mStringConstants);
    return a;
}

std::unique_ptr<UI::SmartComponent> FileDropTarget::Create(const XmlTools::Node* node, const std::string& name,
                                                           UI::UIBuilderContext& context)
{
    return std::make_unique<FileDropTarget>(name, ReadAttributes(node, context));
}

bool FileDropTarget::AcceptsPath(const juce::String& text) const
{
    const std::string path = text.toStdString();
    const fs::path p(path);
    // Only whole absolute paths: a relative one or one that steps up with
    // ".." could name something other than what the user dragged.
    if (path.empty() || !p.is_absolute())
        return false;
    // Compares whole path components, so "/a/../b" is refused while a file called "a..b" passes.
    for (const fs::path& part : p)
        if (part == "..")
            return false;
    // The overload with an error code does not throw; a path whose status can't be read gets a
    // type that is neither file nor folder.
    std::error_code error;
    // Links count as what they point at: a link to a device is a device.
    const fs::file_type type = fs::status(p, error).type();
    const bool file = type == fs::file_type::regular;
    const bool folder = type == fs::file_type::directory;
    if (mAcceptFiles && !mAcceptFolders && !file)
        return false;
    if (mAcceptFolders && !mAcceptFiles && !folder)
        return false;
    // A path that doesn't exist passes here, but the two tests above have already refused it if
    // only files or only folders are accepted. Devices, pipes and sockets stop here.
    if (!file && !folder && type != fs::file_type::not_found)
        return false;
    // The pattern applies to regular files only; a folder is accepted whatever its name.
    if (file && mPattern)
    {
        if (path.size() > kMaxMatchedPath)
            return false;
        try
        {
            if (!std::regex_match(path, *mPattern))
                return false;
        }
        catch (const std::regex_error&)
        {
            // A pattern too complex for this path refuses it.
            return false;
        }
    }
    return true;
}

// The cheap tests come first, as AcceptsPath queries the file system for each path. One refused
// path refuses the whole drag.
bool FileDropTarget::isInterestedInFileDrag(const juce::StringArray& files)
{
    if (isCurrentlyBlockedByAnotherModalComponent() || (!mAcceptFiles && !mAcceptFolders) || files.isEmpty())
        return false;
    if (files.size() > 1 && !mAcceptSeveral)
        return false;
    for (const juce::String& file : files)
        if (!AcceptsPath(file))
            return false;
    return true;
}

void FileDropTarget::UpdateAfterChildrenLoading()
{
    // Saves just the colour that SetDragColour overwrites, so both must choose by the same flag.
    mSavedColour = mUseBackgroundColour ? mBackgroundColour : mForegroundColour;
    mSavedText = GetText();
}

void FileDropTarget::SetDragColour(juce::Colour colour)
{
    if (mUseBackgroundColour)
        mBackgroundColour = colour;
    else
        mForegroundColour = colour;
}

void FileDropTarget::fileDragEnter(const juce::StringArray&, int, int)
{
    SetDragColour(mDragColour);
    SetText(mDragText);
    repaint();
}

void FileDropTarget::RestoreLook()
{
    SetDragColour(mSavedColour);
    SetText(mSavedText);
    repaint();
}

void FileDropTarget::fileDragExit(const juce::StringArray&)
{
    RestoreLook();
}

void FileDropTarget::filesDropped(const juce::StringArray& files, int x, int y)
{
    // Runs before the test below, so that a refused drop also gets the normal look back, and
    // before the signals, whose slots may delete this widget.
    RestoreLook();
    // The toolkit drops only what isInterestedInFileDrag took; a direct call
    // with anything else announces nothing.
    if (!isInterestedInFileDrag(files))
        return;
    // Becomes null when the widget is deleted. It is tested after each signal that is followed by
    // another use of a member, since the signals themselves are members.
    const juce::Component::SafePointer<FileDropTarget> alive(this);
    std::string joined;
    for (const juce::String& file : files)
    {
        const std::string path = file.toStdString();
        UI::EmitSignal(&mFileDropped, path);
        if (alive == nullptr)
            return;
        UI::EmitSignal(&mFileDroppedCoords, path, x, y);
        if (alive == nullptr)
            return;
        // Dropping "/a/x.wav" and "/a/y.wav" sends the two single-file signals for the first path,
        // then for the second, then one FileDroppedVoid, and last "/a/x.wav;/a/y.wav". A single
        // file is sent through the last signal too, without a separator.
        if (!joined.empty())
            joined += ';';
        joined += path;
    }
    UI::EmitSignal(&mFileDroppedVoid);
    if (alive == nullptr)
        return;
    UI::EmitSignal(&mMultipleFilesDropped, joined);
}
} // namespace Veloran::JuceVeloranLib
