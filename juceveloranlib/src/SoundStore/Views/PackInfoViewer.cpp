#include "juceveloranlib/src/SoundStore/Views/PackInfoViewer.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/dialogs/StatusBars.h"

namespace Veloran::JuceVeloranLib
{
PackInfoViewer::PackInfoViewer(const std::string& name, SoundStoreController& controller)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mController(controller)
{}

PackInfoViewer::~PackInfoViewer()
{
    if (mActionButton != nullptr)
        mActionButton->RemoveListener(this);
}

std::unique_ptr<PackInfoViewer> PackInfoViewer::Create(const XmlTools::Node*, const std::string& name,
                                                       DeclarativeUI::UIBuilderContext& context)
{
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    IPresetManager* presets = builder != nullptr ? builder->GetPresetManager() : nullptr;
    auto* store =
        presets != nullptr ? dynamic_cast<SoundStoreController*>(presets->GetPresetBrowserController()) : nullptr;
    if (store == nullptr)
        throw CException("Can't use PackInfoViewer if there's no SoundStoreController !", "SoundStore/PackInfoViewer",
                         245);
    return std::make_unique<PackInfoViewer>(name, *store);
}

DeclarativeUI::SmartComponent* PackInfoViewer::Child(const char* name) const
{
    return FindChild(name, true);
}

void PackInfoViewer::SetChildText(const char* name, const std::string& text)
{
    if (DeclarativeUI::SmartComponent* child = Child(name))
    {
        child->SetText(text);
        child->repaint();
    }
}

void PackInfoViewer::UpdateAfterChildrenLoading()
{
    mActionButton = dynamic_cast<Button*>(Child("Pack Action Button"));
    if (mActionButton != nullptr)
        mActionButton->AddListener(this);
    mBusy = Child("Pack Action Busy");
    mStatusBar = dynamic_cast<IStatusBar*>(Child("Pack Status Bar"));
}

void PackInfoViewer::OnComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mActionButton.getComponent())
        mActionButton = nullptr;
}

void PackInfoViewer::Show()
{
    SmartComponent::Show();
    ShowPackInfo(mController.GetCurrentPackInfo());
}

bool PackInfoViewer::CreateSlot(const std::string& name)
{
    const DeclarativeUI::NamedSlot slot(*this, name);
    if (name == "UpdatePackInfo")
        return slot.Int([this](int) { ShowPackInfo(mController.GetCurrentPackInfo()); });
    if (name == "PackStateChanged")
        return slot.Void([this] { UpdatePriceAndCount(mController.GetStoreState()); });
    return SmartComponent::CreateSlot(name);
}

void PackInfoViewer::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component == mActionButton.getComponent())
        mController.OnCurrentPackAction();
}

void PackInfoViewer::ShowPackInfo(const PresetPackInfo& pack)
{
    mPack = pack;
    SetChildText("Pack Info Name", pack.mName);
    SetChildText("Pack Info Baseline", pack.mBaseline);
    std::string instruments;
    for (const auto& [id, parent] : pack.mParents)
        instruments += (instruments.empty() ? "" : ", ") + parent;
    SetChildText("Pack Info Instruments", instruments);
    mShownPresetCount = pack.mPresetCount;
    UpdatePriceAndCount(mController.GetStoreState());
    UpdateActionButton(pack.mStatus);
    repaint();
    SetChildText("Pack Info Description", pack.mDescription);
    SetChildText("Pack Info Description Short", pack.mDescription);
}

void PackInfoViewer::UpdatePriceAndCount(std::int32_t)
{
    // Every pack counts as the user's own: no price is shown.
    SetChildText("Pack Info Price", std::string());
    SetChildText("Pack Info Count", std::to_string(mShownPresetCount) + " Sound" + (mShownPresetCount >= 2 ? "s" : ""));
    UpdateChildrenBounds();
}

void PackInfoViewer::UpdateActionButton(std::int32_t packStatus)
{
    Button* button = mActionButton.getComponent();
    if (button == nullptr)
        return;
    button->setVisible(true);
    button->setEnabled(true);
    if (mBusy != nullptr)
        mBusy->setVisible(false);
    if (packStatus == kPackStatusInstall)
        button->SetText("Install");
    else if (packStatus == kPackStatusInstalled)
    {
        button->SetText("Installed");
        button->setEnabled(false);
    }
    button->repaint();
}

IStoreStatusBar* PackInfoViewer::GetStatusBar()
{
    return mStatusBar != nullptr ? &mStatusBarLink : nullptr;
}

void PackInfoViewer::StatusBarLink::SetProgress(double fraction, bool)
{
    if (IStatusBar* bar = mOwner.mStatusBar.getComponent())
    {
        bar->setVisible(true);
        bar->SetProgress(fraction, true);
    }
}

void PackInfoViewer::StatusBarLink::StopAnimation()
{
    if (IStatusBar* bar = mOwner.mStatusBar.getComponent())
        bar->Stop();
}
} // namespace Veloran::JuceVeloranLib
