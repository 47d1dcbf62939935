#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <boost/signals2.hpp>

#include <memory>
#include <optional>
#include <regex>
#include <string>

namespace Veloran::JuceVeloranLib
{
struct FileDropTargetAttributes
{
    bool mAcceptFiles = true;
    bool mAcceptFolders = false;
    bool mAcceptSeveral = false;
    bool mUseBackgroundColour = false;
    std::optional<std::regex> mPattern;
    juce::Colour mDragColour{0u};
    std::string mDragText;
};

// An area that takes files or folders dropped from the desktop
// ("filedroptarget"). A drag is accepted by the kind of its paths, their
// number and a name pattern; the dropped paths (never their contents) are
// announced through signals for the widgets and actions that import them.
// Message thread.
class FileDropTarget : public DeclarativeUI::SmartComponentOver,
                       public FileDropTargetAttributes,
                       public juce::FileDragAndDropTarget
{
public:
    // Longer paths are refused before the recursive matcher sees them.
    static constexpr std::size_t kMaxMatchedPath = 4096;

    FileDropTarget(const std::string& name, FileDropTargetAttributes attributes);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);
    static FileDropTargetAttributes ReadAttributes(const XmlTools::Node* node,
                                                   DeclarativeUI::UIBuilderContext& context);
    // ";" separates alternatives, "*" and "?" are wildcards, the other
    // special characters of a regular expression are taken literally.
    static std::string WildcardToRegex(const std::string& wildcard);
    // Whether one path may be dropped here, by its kind and the pattern.
    bool AcceptsPath(const juce::String& path) const;

    void UpdateAfterChildrenLoading() override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;


private:
    void SetDragColour(juce::Colour colour);
    void RestoreLook();

    juce::Colour mSavedColour;
    std::string mSavedText;
    boost::signals2::signal<void(const std::string&)> mFileDropped;
    boost::signals2::signal<void(const std::string&, int, int)> mFileDroppedCoords;
    boost::signals2::signal<void()> mFileDroppedVoid;
    boost::signals2::signal<void(const std::string&)> mMultipleFilesDropped;
};
} // namespace Veloran::JuceVeloranLib
