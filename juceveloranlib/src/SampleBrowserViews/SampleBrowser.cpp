#include "juceveloranlib/src/SampleBrowserViews/SampleBrowser.h"

#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowser.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
SampleBrowser::SampleBrowser(const std::string& name, std::unique_ptr<NewSampleBrowser> browser)
    // Placed where the GUI XML puts it and closed by its own button: no
    // centring, no darkening, no closing on a panel click or on Escape.
    : ZTopLevelComponent(name, 0), mOwnedBrowser(std::move(browser)), mBrowser(mOwnedBrowser.get())
{
    mBrowser->SetHolder(*this);
}

SampleBrowser::~SampleBrowser()
{
    // The browser's slots, offered here, must not run while it is torn down.
    EndSlotConnections();
}

std::unique_ptr<SampleBrowser> SampleBrowser::Create(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context)
{
    return std::make_unique<SampleBrowser>(name, NewSampleBrowser::CreateOlder(node, name, context));
}

void SampleBrowser::UpdateAfterChildrenLoading()
{
    ZTopLevelComponent::UpdateAfterChildrenLoading();
    if (mOwnedBrowser != nullptr)
    {
        // The children of the element become the browser's, in their order
        // and places: the browser covers the panel.
        std::vector<DeclarativeUI::SmartComponent*> children;
        for (unsigned i = 0; i < GetSmartChildCount(); ++i)
            children.push_back(GetSmartChild(i));
        mBrowser->setBounds(getLocalBounds());
        addAndMakeVisible(*mBrowser);
        AddSmartChild(mOwnedBrowser.release());
        mBrowser->InheritViewContext();
        for (DeclarativeUI::SmartComponent* child : children)
        {
            DetachSmartChild(child);
            removeChildComponent(child);
            mBrowser->addChildComponent(child);
            mBrowser->AddSmartChild(child);
        }
        mBrowser->UpdateAfterChildrenLoading();
    }
}

void SampleBrowser::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    ZTopLevelComponent::InitAfterAllGUILoaded(root);
    mBrowser->InitAfterAllGUILoaded(root);
}

void SampleBrowser::Show()
{
    mBrowser->PrepareShowing();
    ZTopLevelComponent::Show();
    // Up and Down then step through the banks.
    mBrowser->FocusBankList();
}

void SampleBrowser::Hide()
{
    setWantsKeyboardFocus(false);
    mBrowser->setWantsKeyboardFocus(false);
    ZTopLevelComponent::Hide();
}

bool SampleBrowser::keyPressed(const juce::KeyPress& key)
{
    return mBrowser->keyPressed(key);
}

bool SampleBrowser::CreateSignal(const std::string& name)
{
    return AdoptSignal(*mBrowser, name) || ZTopLevelComponent::CreateSignal(name);
}

bool SampleBrowser::CreateSlot(const std::string& name)
{
    return AdoptSlot(*mBrowser, name) || ZTopLevelComponent::CreateSlot(name);
}
} // namespace Veloran::JuceVeloranLib
