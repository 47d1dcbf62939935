#pragma once

// The component's editor: the root component and the slot's GUI builder,
// built at the first view and kept across views, and the view the host holds.
// Message thread.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/VST3/IEditorHost.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class SampleMissingPopup;
}

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class IOpenGLBackground;
}

namespace Veloran::WrapperLib
{
class BaseController;
class RidedBaseView;
class RidedUIBuilder;
class RidedViewComp;
class PluginEditorResizer;
class RemoteEditor;

class PluginEditor final : public IEditorHost
{
public:
    // How a product builds its editor: its builder for the slot (over the
    // slot's root component), and the file that builder reads for the
    // component's GUI XML file.
    struct Builds
    {
        std::function<std::unique_ptr<RidedUIBuilder>(BaseController&, JuceVeloranLib::DeclarativeUI::SmartComponent*,
                                                      unsigned)>
            mMakeBuilder;
        std::function<std::string(const std::string& guiXml)> mEditorFile;
    };

    // Without builds: the plug-in UI builder over the GUI XML file itself.
    explicit PluginEditor(BaseController& controller, Builds builds = {});
    ~PluginEditor() override;

    Steinberg::IPlugView* CreateView() override;
    void ForgetView(Steinberg::IPlugView* view) override;
    void Release() override;
    EditorFocus GrabKeyboardFocus() override;
    void FocusFirstStartPopup() override;
    void SetResolution(const std::string& resolution) override;
    void SetAntiAliasing(bool on) override;
    void SetSwapInterval(std::int32_t frames) override;
    void ShowSampleRateWarning() override;
    void OpenAboutBox() override;
    void SetNotificationText(const std::string& text) override;
    bool RebuildGui() override;
    IRemoteEditor* GetMainUIBuilder() override;
    bool IsGuiBuilt() const override { return mRoot != nullptr; }
    // A light slot view is built as any other (see BuildGui).
    bool BuildSlotView(std::uint32_t slot, const std::string& instrumentName, bool sidePanel, bool light) override;
    void CloseSlotView(std::uint32_t slot) override;
    void HideParameterHelp() override;
    // "CurrentSlotEdited" and the splash; then the splash cleared, the slot's
    // activation recorded and "SlotLoaded", "CurrentGuiBuildInvalid" or
    // "CurrentGuiNotActivated".
    void BeginSlotLoad(std::uint32_t slot, const std::string& instrumentName) override;
    void EndSlotLoad(std::uint32_t slot, SlotGuiResult result) override;
    JuceVeloranLib::SoundDesignManager::SoundDesignerWindow* GetSoundDesignWindow() override;
    void SetSlotsAvailable(bool slot1, bool slot2) override;
    void AddSamplesManager(JuceVeloranLib::ISamplesManager* manager) override;
    JuceVeloranLib::DeclarativeUI::IParameterControllerGenerator* GetUIBuilder(std::uint32_t slot) override;

    // Shows a message in the GUI's "MessagePopup" (texts shown as they are);
    // false when the GUI has none.
    bool ShowMessage(const std::string& title, const std::string& text);
    // Hosts with the vendor callbacks see the views refreshed once more this
    // long after a view opens (their colours arrive late).
    static constexpr int kNksRefreshDelayMs = 500;
    // The resolution the user chose last, kept in slot 0's preferences.
    static constexpr const char* kGuiSizePreference = "GUI Size";

    // Builds the GUI from the instrument's GUI XML into a new root component;
    // false when the build reported an error (the error panel shows it).
    // With check the build records the components it used and the image
    // manager checks the case of every image path it opens. A light build is
    // built as a full one: no build empties the image cache.
    bool BuildGui(bool check = false, bool light = false) override;
    // Every bound view shows its parameters' current values.
    void RefreshViews();
    RidedViewComp* GetRootComponent() const { return mRoot.get(); }
    // The builder of slot 1's or 2's view; null while the slot shows none.
    RidedUIBuilder* GetSlotBuilder(std::uint32_t slot) const
    {
        return slot != 0 && slot < mSlotViews.size() ? mSlotViews[slot].mBuilder.get() : nullptr;
    }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    friend class PluginEditorResizer;
    // The editor's size when a view opens: the saved "GUI Size", else the
    // largest resolution that fits the display.
    void ApplyGuiSize();
    void SaveGuiSize();
    // A new GUI in a view that is open: the view shows it at its size.
    void ShowInView(RidedBaseView& view);
    // The samples managers of the slots reach the missing-sample pop-up.
    void LinkSamplesManagers();
    JuceVeloranLib::SampleMissingPopup* BuiltSampleMissingPopup() const;
    // The mini and local preset managers of the GUI store sample paths relative to the samples folder.
    void LinkMiniPresetManagers();
    std::unique_ptr<RidedUIBuilder> MakeBuilder(JuceVeloranLib::DeclarativeUI::SmartComponent* root, unsigned slot);
    // A slot's toolbars and settings panel go into the main GUI's places for
    // them; false (nothing moved) when the slot's top toolbar does not fit.
    bool MergeSlotToolbars(std::uint32_t slot, RidedUIBuilder& builder);
    void MergeSlotSettings(std::uint32_t slot, RidedUIBuilder& builder);

    // What the main GUI holds of the view of slot 1 or 2.
    struct SlotView
    {
        std::unique_ptr<RidedUIBuilder> mBuilder;
        // The slot's message area, shown in the main GUI's bottom toolbar,
        // and its place in the slot's view.
        juce::Component::SafePointer<JuceVeloranLib::DeclarativeUI::SmartComponent> mMessageManager;
        juce::Component::SafePointer<JuceVeloranLib::DeclarativeUI::SmartComponent> mMessageManagerHome;
    };

    BaseController& mController;
    Builds mBuilds;
    std::unique_ptr<JuceVeloranLib::ZLookAndFeel::EditorScope> mLookAndFeel;
    std::unique_ptr<PluginEditorResizer> mResizer;
    // The late refresh of the views in a host with the vendor callbacks.
    std::unique_ptr<juce::Timer> mNksRefresh;
    std::unique_ptr<RidedViewComp> mRoot;
    std::unique_ptr<RidedUIBuilder> mBuilder;
    // Over mBuilder; goes with it.
    std::unique_ptr<RemoteEditor> mRemoteEditor;
    RidedBaseView* mView = nullptr;
    std::array<SlotView, kSlotCount> mSlotViews;
    // The main GUI's own OpenGL background, given back when a slot's view
    // that took the root's goes.
    JuceVeloranLib::DeclarativeUI::IOpenGLBackground* mOwnOpenGLBackground = nullptr;
    std::string mGuiFile;
    // Built in place of the instrument's when set (a GUI file of the tests' own).
    std::string mGuiFileOverride;
    bool mBuildResult = false;
    bool mApplyingGuiSize = false;
};
} // namespace Veloran::WrapperLib
