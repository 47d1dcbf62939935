#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class UIBuilder;

// An OpenGL background drawn in the renderer's background pass.
class IOpenGLBackground
{
public:
    virtual ~IOpenGLBackground() = default;
    virtual void RenderBackground() = 0;
};

// The root component of a GUI built from XML: every other component hangs
// below it.
class ViewComp : public SmartComponent
{
public:
    explicit ViewComp(const std::string& name = "View Component");
    ~ViewComp() override;

    void SetResolutionChanging(bool changing) { mResolutionChanging = changing; }
    bool IsResolutionChanging() const { return mResolutionChanging; }
    void SetOpenGLBackground(IOpenGLBackground* background) { mOpenGLBackground = background; }
    IOpenGLBackground* GetOpenGLBackground() const { return mOpenGLBackground; }

    // "GuiWillRebuild": sent before the editor view rebuilds the GUI.
    bool CreateSignal(const std::string& name) override;
    void NotifyGuiWillRebuild();

private:
    std::unique_ptr<VoidSignal> mGuiWillRebuildSignal;
    bool mResolutionChanging = false;
    IOpenGLBackground* mOpenGLBackground = nullptr;
};

// The host-side view that holds the root view and the builder; when the GUI
// failed to load it paints an error panel with the builder's error text over
// whatever was built.
class BaseView : public SmartComponent
{
public:
    BaseView(ViewComp* rootView, UIBuilder* builder, bool loaded);
    ~BaseView() override;

    // Places the root view inside this view and shows a loading error: in the
    // GUI's "MessagePopup" when it has one, else in the error panel.
    void SetHostView();
    bool IsLoaded() const { return mLoaded; }
    void SetLoaded(bool loaded);
    std::string GetErrorText() const;

    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

private:
    ViewComp* mRootView = nullptr;
    UIBuilder* mBuilder = nullptr;
    bool mLoaded = true;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
