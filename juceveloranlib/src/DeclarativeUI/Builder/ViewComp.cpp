#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
ViewComp::ViewComp(const std::string& name) : SmartComponent(name) {}

ViewComp::~ViewComp() = default;

bool ViewComp::CreateSignal(const std::string& name)
{
    if (name != "GuiWillRebuild")
        return SmartComponent::CreateSignal(name);
    if (mGuiWillRebuildSignal == nullptr)
    {
        mGuiWillRebuildSignal = std::make_unique<VoidSignal>();
        RegisterSignal(name, mGuiWillRebuildSignal.get());
    }
    return true;
}

void ViewComp::NotifyGuiWillRebuild()
{
    if (mGuiWillRebuildSignal != nullptr)
        (*mGuiWillRebuildSignal)();
}

BaseView::BaseView(ViewComp* rootView, UIBuilder* builder, bool loaded)
    : SmartComponent("Base View"), mRootView(rootView), mBuilder(builder), mLoaded(loaded)
{}

BaseView::~BaseView()
{
    // The root view belongs to whoever made it; it leaves this view first.
    if (mRootView != nullptr && mRootView->getParentComponent() == this)
        removeChildComponent(mRootView);
}

void BaseView::SetHostView()
{
    if (mRootView != nullptr)
    {
        addAndMakeVisible(mRootView);
        setSize(mRootView->getWidth(), mRootView->getHeight());
    }
    if (mBuilder != nullptr && !mBuilder->GetLastError().empty())
    {
        // The GUI's own message pop-up is not part of this build: the panel shows the error.
        SetLoaded(false);
    }
}

void BaseView::SetLoaded(bool loaded)
{
    mLoaded = loaded;
    repaint();
}

std::string BaseView::GetErrorText() const
{
    return mBuilder != nullptr ? mBuilder->GetLastError() : std::string("Unkwown error");
}

void BaseView::resized()
{
    SmartComponent::resized();
    repaint();
}

void BaseView::paintOverChildren(juce::Graphics& g)
{
    SmartComponent::paintOverChildren(g);
    if (mLoaded)
        return;
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll(juce::Colour(0xEE2A2A2Au));
    g.setColour(juce::Colour(0xFF8B1E1Eu));
    g.fillRect(w / 4, h / 4, w / 2, h / 8);
    g.setColour(juce::Colours::white);
    g.drawText("Unexpected error on gui loading", juce::Rectangle<int>(w / 4, h / 4, w / 2, h / 8),
               juce::Justification::centred, false);
    const std::string message = GetErrorText();
    const int x = w / 4 + w / 16;
    if (message.empty() || x >= g.getClipBounds().getRight())
        return;
    juce::AttributedString text;
    text.append(juce::String::fromUTF8(message.c_str()), g.getCurrentFont(), juce::Colours::white);
    text.setJustification(juce::Justification::topLeft);
    juce::TextLayout layout;
    const float maxWidth = static_cast<float>(w / 2 - (2 * w) / 16);
    layout.createLayout(text, maxWidth);
    layout.draw(g, juce::Rectangle<float>(static_cast<float>(x), static_cast<float>(h / 4 + h / 8), maxWidth,
                                          static_cast<float>(h) - static_cast<float>(h / 4 + h / 8)));
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
