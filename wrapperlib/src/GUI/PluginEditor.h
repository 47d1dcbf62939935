#pragma once

// The component's editor: the root component and the slot's GUI builder,
// built at the first view and kept across views, and the view the host holds.
// Message thread.

#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "wrapperlib/src/VST3/IEditorHost.h"

#include <memory>
#include <string>

namespace Veloran::WrapperLib
{
class BaseController;
class RidedBaseView;
class RidedUIBuilder;
class RidedViewComp;
class PluginEditorResizer;

class PluginEditor final : public IEditorHost
{
public:
    explicit PluginEditor(BaseController& controller);
    ~PluginEditor() override;

    Steinberg::IPlugView* CreateView() override;
    void ForgetView(Steinberg::IPlugView* view) override;
    void Release() override;
    bool GrabKeyboardFocus() override;
    void SetResolution(const std::string& resolution) override;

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
    BaseController& mController;
    std::unique_ptr<JuceVeloranLib::ZLookAndFeel::EditorScope> mLookAndFeel;
    std::unique_ptr<PluginEditorResizer> mResizer;
    std::unique_ptr<RidedViewComp> mRoot;
    std::unique_ptr<RidedUIBuilder> mBuilder;
    RidedBaseView* mView = nullptr;
    std::string mGuiFile;
    bool mBuildResult = false;
};
} // namespace Veloran::WrapperLib
