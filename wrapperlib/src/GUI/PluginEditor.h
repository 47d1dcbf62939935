#pragma once

// The component's editor: the root component and the slot's GUI builder,
// built at the first view and kept across views, and the view the host holds.
// Message thread.

#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "wrapperlib/src/VST3/IEditorHost.h"

#include <functional>
#include <memory>
#include <string>

namespace Veloran::WrapperLib
{
class BaseController;
class RidedBaseView;
class RidedUIBuilder;
class RidedViewComp;
class PluginEditorResizer;
class RemoteEditor;
class NksRefreshTimer;

class PluginEditor final : public IEditorHost
{
public:
    // How a product builds its editor: its builder for the slot, and the file
    // that builder reads for the component's GUI XML file.
    struct Builds
    {
        std::function<std::unique_ptr<RidedUIBuilder>(BaseController&, RidedViewComp*, unsigned)> mMakeBuilder;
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
    void ShowSampleRateWarning() override;
    bool RebuildGui() override;
    IRemoteEditor* GetMainUIBuilder() override;

    // A GUI file of its own in place of the instrument's (empty: the
    // instrument's); taken by the next build, which builds it as a GUI XML
    // file even where the product's builder reads another form.
    void SetGuiFile(std::string path) { mGuiFileOverride = std::move(path); }
    // Shows a message in the GUI's "MessagePopup" (texts shown as they are);
    // false when the GUI has none.
    bool ShowMessage(const std::string& title, const std::string& text);
    // Hosts with the vendor callbacks see the views refreshed once more this
    // long after a view opens (their colours arrive late).
    static constexpr int kNksRefreshDelayMs = 500;
    bool IsNksRefreshPending() const;
    // The resolution the user chose last, kept in slot 0's preferences.
    static constexpr const char* kGuiSizePreference = "GUI Size";

    // Builds the GUI from the instrument's GUI XML into a new root component;
    // false when the build reported an error (the error panel shows it).
    bool BuildGui();
    // Every bound view shows its parameters' current values.
    void RefreshViews();
    RidedViewComp* GetRootComponent() const { return mRoot.get(); }
    RidedUIBuilder* GetBuilder() const { return mBuilder.get(); }
    RidedBaseView* GetView() const { return mView; }
    const std::string& GetGuiFile() const { return mGuiFile; }

private:
    friend class PluginEditorResizer;
    // The editor's size when a view opens: the saved "GUI Size", else the
    // largest resolution that fits the display.
    void ApplyGuiSize();
    void SaveGuiSize();
    // The samples managers of the slots reach the missing-sample pop-up.
    void LinkSamplesManagers();
    // The mini and local preset managers of the GUI store sample paths relative to the samples folder.
    void LinkMiniPresetManagers();

    BaseController& mController;
    Builds mBuilds;
    std::unique_ptr<JuceVeloranLib::ZLookAndFeel::EditorScope> mLookAndFeel;
    std::unique_ptr<PluginEditorResizer> mResizer;
    std::unique_ptr<NksRefreshTimer> mNksRefresh;
    std::unique_ptr<RidedViewComp> mRoot;
    std::unique_ptr<RidedUIBuilder> mBuilder;
    // Over mBuilder; goes with it.
    std::unique_ptr<RemoteEditor> mRemoteEditor;
    RidedBaseView* mView = nullptr;
    std::string mGuiFile;
    std::string mGuiFileOverride;
    bool mBuildResult = false;
    bool mApplyingGuiSize = false;
};
} // namespace Veloran::WrapperLib
