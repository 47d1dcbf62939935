/*
 * Builds a GUI from XML strings for a test and lets the test hover over it with a mouse.
 * DialogsGui wraps the two strings in one document, writes it into its temporary folder and has
 * DialogsBuilder fill the root view from it. A test checks mOk first, then looks components up
 * with Find. Hover and Leave need ShowOnDesktop to have run, as it creates the window and the
 * mouse they send through.
 */
#pragma once

#include "juceveloranlib/src/dialogs/DialogsFactory.h"
#include "juceveloranlib/src/widgetbases/tests/WidgetBasesTestSupport.h"

#include <memory>
#include <string>

namespace DialogsTest
{
using namespace WidgetBasesTest;

// The tests' builder with the dialogs' widget and shared-component rows.
class DialogsBuilder : public Builder
{
public:
    // The rows go in here so that they are registered before BuildUI reads any XML.
    DialogsBuilder(UI::SmartComponent* root, MemoryGenerator& generator) : Builder(root, generator)
    {
        AddWidgetFactoryRows(JVL::GetDialogsFactoryRows());
        AddSharedComponentRows(JVL::GetDialogsSharedComponentRows());
    }
};

// A GUI built from its shared components and components, under a root view
// that may be put in a window on the desktop.
struct DialogsGui
{
    // The root takes its size before the build, and the components element gets the same width and
    // height.
    DialogsGui(MemoryGenerator& generator, const std::string& shared, const std::string& components, int width = 300,
               int height = 120)
        : mRoot(std::make_unique<Root>()), mBuilder(mRoot.get(), generator)
    {
        mRoot->setSize(width, height);
        const std::string xml = "<rootnode><sharedcomponents>" + shared +
                                "</sharedcomponents><components x=\"0\" y=\"0\" w=\"" + std::to_string(width) +
                                "\" h=\"" + std::to_string(height) + "\">" + components + "</components></rootnode>";
        // The result is kept, not asserted, so that a test of bad XML can expect false and read
        // the builder's last error.
        mOk = mBuilder.BuildUI(WriteGui(mFolder.Path(), xml));
    }
    // The mouse refers to the window and the window to the root, so they go in that order. The
    // root's children are cleared while the builder is still alive, since members are destroyed
    // only after this body.
    ~DialogsGui()
    {
        mMouse.reset();
        mWindow.reset();
        mRoot->ClearSmartChildren();
    }
    void ShowOnDesktop()
    {
        mWindow = std::make_unique<Window>(*mRoot, mRoot->getWidth(), mRoot->getHeight());
        mMouse = std::make_unique<Mouse>(*mWindow->mWindow);
    }
    // The pointer first goes to the root's corner, so that moving onto the component is an entry
    // even when it was already there.
    void Hover(UI::SmartComponent& component)
    {
        mMouse->Send(*mRoot, {1, 1});
        mMouse->Send(component, {5, 5});
    }
    void Leave() { mMouse->Send(*mRoot, {1, mRoot->getHeight() - 1}); }
    UI::SmartComponent* Find(const std::string& name) const { return mBuilder.FindComponent(name); }

    logtest::TempDir mFolder;
    // Declared before mBuilder, whose constructor receives this pointer.
    std::unique_ptr<Root> mRoot;
    DialogsBuilder mBuilder;
    std::unique_ptr<Window> mWindow;
    std::unique_ptr<Mouse> mMouse;
    bool mOk = false;
};
} // namespace DialogsTest
