/*
 * Shows the name and bounds of the last component clicked or entered in a desktop window. The
 * window owns its controller and shows the controller's content without owning it, so the two are
 * unhooked before the controller goes. Closing is left to the callback given at construction.
 */
#include "juceveloranlib/src/DeclarativeUI/Builder/DebugWindow.h"

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
BasicDebugController::BasicDebugController() : IDebugController("Debug Controller")
{
    mText.setColour(juce::Label::textColourId, juce::Colours::white);
    mText.setJustificationType(juce::Justification::topLeft);
    mText.setSize(500, 500);
}

void BasicDebugController::Show(const char* what, SmartComponent* component)
{
    if (component == nullptr)
        return;
    const juce::Rectangle<int> b = component->getBounds();
    mText.setText(juce::String(what) + ": " + juce::String::fromUTF8(component->GetName().c_str()) + " " +
                      juce::String(b.getX()) + "," + juce::String(b.getY()) + "," + juce::String(b.getWidth()) + "," +
                      juce::String(b.getHeight()),
                  juce::dontSendNotification);
}

void BasicDebugController::OnClick(SmartComponent* component, const juce::MouseEvent&)
{
    Show("Clicked", component);
}

void BasicDebugController::OnMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    Show("Entered", component);
}

DebugWindow::DebugWindow(std::unique_ptr<IDebugController> controller, std::function<void()> onClose)
    : juce::DocumentWindow(kTitle, juce::Colour(0xFF1B1B20u), juce::DocumentWindow::allButtons, true),
      mController(std::move(controller)), mOnClose(std::move(onClose))
{
    setUsingNativeTitleBar(true);
    // The content belongs to the controller; false keeps the window's size instead of fitting it
    // to the content.
    setContentNonOwned(&mController->GetContent(), false);
}

DebugWindow::~DebugWindow()
{
    // mController is destroyed before the base class, so the window must let go of the content
    // first.
    clearContentComponent();
}

void DebugWindow::closeButtonPressed()
{
    // The callback deletes this window: nothing of it is used afterwards.
    if (mOnClose)
    {
        // A local copy, since deleting the window destroys mOnClose while the call is still
        // running.
        auto onClose = mOnClose;
        onClose();
    }
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
