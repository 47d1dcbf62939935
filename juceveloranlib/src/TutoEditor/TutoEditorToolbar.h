#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/TutoEditor/TELookAndFeel.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class TutorialAction;
class VeloranDialog;
} // namespace Veloran::JuceVeloranLib

namespace Veloran::JuceVeloranLib::TutoEditor
{
class ContentWindow;

// What the editor's bar uses of the tutorial runtime: its tutorials and a
// run of one of them. Empty when the instrument view has no runtime.
struct TutoRuntime
{
    TutorialSource mSource;
    // Closes the running tutorial and launches the one of that index.
    std::function<void(std::int32_t)> mRun;

    bool IsPresent() const { return static_cast<bool>(mSource.mTutorials); }
    static TutoRuntime Of(TutorialAction& action);
};

enum class TutoEditorBarState : std::int32_t
{
    Normal = 0,
    TitlePrompt = 1,
    DeletePrompt = 2,
};

// The bar at the top left of the tutorial editor: the file menu, the name of
// the open tutorial and "Save"; in its prompt states it asks for a new
// tutorial's name or confirms a deletion, with the step views hidden.
class TutoEditorToolbar : public juce::Component, public juce::Button::Listener
{
public:
    enum MenuItem
    {
        kNewItem = 1,
        kDuplicateItem = 2,
        kDeleteItem = 3,
        kExportItem = 4,
        kExportAllItem = 5,
        kRunItem = 6,
        kParseItem = 7,
        kFirstLoadItem = 8,
    };
    static constexpr const char* kWrongCharacter = "Wrong character in tutorial name !";

    TutoEditorToolbar(TutoEditorController& controller, ContentWindow& content);
    ~TutoEditorToolbar() override;

    void SetBarState(TutoEditorBarState state);
    TutoEditorBarState GetBarState() const { return mState; }
    // The converter dialog's "Parse": true closes the dialog.
    bool OnParseTutorials(VeloranDialog& dialog);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ShowMenu();
    void OnMenuChosen(int result, const std::vector<std::string>& names);
    void LoadTutoFromName(const std::string& name);
    void Export(bool all);
    void Run();
    void OpenConverterDialog();
    void ConfirmName();

    TELookAndFeel mLook;
    TutoEditorController& mController;
    ContentWindow& mContent;
    juce::TextButton mMenu{"Menu"};
    juce::Label mTitle;
    juce::TextButton mSave{"Save"};
    juce::Label mPrompt;
    juce::TextEditor mName;
    juce::TextButton mConfirm{"Save"};
    juce::TextButton mCancel{"Cancel"};
    juce::Label mNameExists;
    juce::TextButton mYes{"Yes"};
    juce::TextButton mNo{"No"};
    juce::Label mDeleteLabel;
    std::unique_ptr<VeloranDialog> mConverter;
    juce::Colour mBackground{0xFF27272Du};
    bool mDuplicate = false;
    TutoEditorBarState mState = TutoEditorBarState::Normal;
};
} // namespace Veloran::JuceVeloranLib::TutoEditor
