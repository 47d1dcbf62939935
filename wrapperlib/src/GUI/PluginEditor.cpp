#include "wrapperlib/src/GUI/PluginEditor.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "wrapperlib/src/GUI/HostApplicationDetection.h"
#include "wrapperlib/src/GUI/RidedBaseView.h"
#include "wrapperlib/src/GUI/RidedUIBuilder.h"
#include "wrapperlib/src/GUI/RidedViewComp.h"
#include "wrapperlib/src/GUI/X11Window.h"
#include "wrapperlib/src/ReservedParamIdTable.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veloran::WrapperLib
{
// Follows the builder's resolution changes: the view and the host take the
// root's new size.
class PluginEditorResizer final : public JuceVeloranLib::DeclarativeUI::IWindowResizer
{
public:
    explicit PluginEditorResizer(PluginEditor& editor) : mEditor(editor) {}
    void OnResolutionChanged() override
    {
        if (RidedViewComp* root = mEditor.GetRootComponent())
            root->FitParentToSize();
    }

private:
    PluginEditor& mEditor;
};

PluginEditor::PluginEditor(BaseController& controller) : mController(controller) {}

PluginEditor::~PluginEditor()
{
    Release();
}

bool PluginEditor::BuildGui()
{
    X11Window::PrepareServer();
    mBuilder.reset();
    mRoot.reset();
    if (mLookAndFeel == nullptr)
        mLookAndFeel = std::make_unique<JuceVeloranLib::ZLookAndFeel::EditorScope>();
    mRoot = std::make_unique<RidedViewComp>("RIDED_VIEW_COMP");
    mBuilder = std::make_unique<RidedUIBuilder>(mController, mRoot.get(), 0);
    if (mResizer == nullptr)
        mResizer = std::make_unique<PluginEditorResizer>(*this);
    mBuilder->AddResolutionListener(mResizer.get());
    mBuilder->SetFlags(RidedUIBuilder::kStrictParameters);
    mGuiFile = mController.GetGuiXmlPath();
    if (mGuiFile.empty())
        VLOG("description", 4, "[XML] File not found ", "_gui.xml");
    const bool built = mBuilder->BuildUI(mGuiFile);
    // The first editor of the GUI takes the largest size that fits the screen.
    const auto& resolutions = mBuilder->GetBuildContext().mResolutions;
    if (!resolutions.empty())
    {
        const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        if (display != nullptr)
            mBuilder->FitResolution(display->userArea.getWidth(), display->userArea.getHeight(),
                                    static_cast<float>(display->scale));
        else
            mBuilder->SetResolution(resolutions.back().mName);
    }
    mRoot->EmitGuiLoaded();
    return built;
}

Steinberg::IPlugView* PluginEditor::CreateView()
{
    if (mRoot == nullptr || mBuilder == nullptr)
        mBuildResult = BuildGui();
    // One view shows the root at a time: an older view the host still holds
    // shows nothing from now on.
    if (mView != nullptr)
        mView->ForgetRoot();
    auto* view = new RidedBaseView(mController, Steinberg::ViewRect(0, 0, mRoot->getWidth(), mRoot->getHeight()),
                                   mBuilder.get(), mRoot.get(), mBuildResult);
    mView = view;
    mRoot->SetParentBaseView(view);
    view->SetHostView();
    // Every widget shows the parameters' current values. The views are asked
    // directly: notifying every parameter's listeners again would run the
    // parameter actions, which recompute (and report to the host) values the
    // user never touched.
    RefreshViews();
    mRoot->FitParentToSize();
    if (mController.HasReservedInternalParam(kReservedInternalPluginHostType, 0))
    {
        const ParamId id = mController.GetReservedInternalParamInterface(kReservedInternalPluginHostType, 0).GetId();
        mController.performEdit(kChangeSourceInternal, id,
                                ParamValue(static_cast<float>(DetectHostApplication()) * (1.0f / 47.0f)));
    }
    return view;
}

void PluginEditor::RefreshViews()
{
    if (mBuilder == nullptr)
        return;
    for (const auto& [name, component] : mBuilder->GetBuildContext().mNamedComponents)
        if (auto* view = dynamic_cast<JuceVeloranLib::DeclarativeUI::IViewControlled*>(component))
            for (const auto& param : view->GetParams())
                if (param != nullptr &&
                    param->mParamId != JuceVeloranLib::DeclarativeUI::IParameterController::kNoParam)
                    view->UpdateViewFromModel(param->mParamId);
}

void PluginEditor::ForgetView(Steinberg::IPlugView* view)
{
    if (view != nullptr && view == static_cast<Steinberg::IPlugView*>(mView))
        mView = nullptr;
}

void PluginEditor::Release()
{
    if (mView != nullptr)
    {
        mView->ForgetRoot();
        mView = nullptr;
    }
    mRoot.reset();
    mBuilder.reset();
    mLookAndFeel.reset();
}

bool PluginEditor::GrabKeyboardFocus()
{
    if (mView == nullptr || !mView->isShowing())
        return false;
    mView->grabKeyboardFocus();
    return true;
}

void PluginEditor::SetResolution(const std::string& resolution)
{
    if (mBuilder != nullptr)
        mBuilder->SetResolution(resolution);
}
} // namespace Veloran::WrapperLib
