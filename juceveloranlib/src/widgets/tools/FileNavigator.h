#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// Shows a file chooser and hands back what the user chose (an empty list when
// the chooser was cancelled). Tests replace it to script the choices.
class IFileDialogRunner
{
public:
    enum Mode
    {
        kFile,
        kMultiFile,
        kFolder,
    };
    using Done = std::function<void(const juce::Array<juce::File>& results)>;

    virtual ~IFileDialogRunner() = default;
    virtual void Run(Mode mode, const juce::String& title, const juce::File& start, const juce::String& wildcard,
                     Done done) = 0;
};

// The system's own chooser, shown asynchronously (modal loops stay off). On
// Linux the toolkit starts zenity or kdialog with an argument list, never a shell.
class NativeFileDialogRunner : public IFileDialogRunner
{
public:
    void Run(Mode mode, const juce::String& title, const juce::File& start, const juce::String& wildcard,
             Done done) override;

private:
    std::unique_ptr<juce::FileChooser> mChooser;
};

// "file_navigator": picks a file, several files or a folder with the
// chooser, writes the chosen path into its data parameter and tells it
// through signals. The user's choice is taken wherever it lies: a stored
// path only decides where the chooser opens. Message thread.
class FileNavigator : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlled,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    // The block the parameter holds: the path's bytes, zero-filled.
    static constexpr int kPathBlockSize = 256;

    FileNavigator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::uint32_t>& ids);
    ~FileNavigator() override;

    static std::unique_ptr<FileNavigator> Create(const XmlTools::Node* node, const std::string& name,
                                                 DeclarativeUI::UIBuilderContext& context);

    // Start the chooser; false when it could not be started. The choice is
    // taken later by Accept.
    virtual bool OpenFileBrowser(bool notify);
    virtual bool OpenMultiFileBrowser(bool notify);
    virtual bool OpenFolderBrowser(bool notify);

    // Takes a chooser's results: true when the choice was accepted (and
    // written to the parameter, and told when notify is set).
    bool Accept(IFileDialogRunner::Mode mode, const juce::Array<juce::File>& results, bool notify);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    void SetDefaultPath(const juce::File& path);
    // Where the next chooser starts; an unset file lets the toolkit choose.
    juce::File GetStartLocation() const;
    const std::string& GetTitle(IFileDialogRunner::Mode mode) const;

    // True when path, its links resolved, is root or lies below it (for
    // browsers that must keep to a folder).
    static bool IsInsideRoot(const juce::File& root, const juce::File& path);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool Open(IFileDialogRunner::Mode mode, bool notify);
    bool IsBound() const;
    void WritePath(const std::string& path);

    DeclarativeUI::SmartComponent* mSelector = nullptr;
    std::string mSelectorName;
    std::string mFileTitle = "Please select a file to load...";
    std::string mMultiFileTitle = "Please select one or multiple files to load...";
    std::string mFolderTitle = "Please select a folder to load...";
    juce::File mDefaultPath;
    juce::File mCurrentPath;
    juce::String mWildcard = "*";
    std::wstring mLastFile;
    bool mUseDefaultPath = false;
    // The system's file chooser.
    std::unique_ptr<IFileDialogRunner> mRunner;

    using StringSignal = boost::signals2::signal<void(const std::string&)>;
    using VoidSignal = boost::signals2::signal<void()>;
    StringSignal mFileChanged;
    StringSignal mMultiFileChanged;
    StringSignal mFolderChanged;
    VoidSignal mFileChangedVoid;
};
} // namespace Veloran::JuceVeloranLib
