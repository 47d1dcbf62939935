/*
 * Shows one pack by writing into child components that are looked up by fixed names, so a layout
 * decides which parts of the page exist and a missing child is passed over. Loading the children
 * caches the action button, the busy indicator and the status bar. After that, showing the page or
 * the "UpdatePackInfo" slot fetches the controller's current pack and hands it to ShowPackInfo,
 * which fills the texts and icons and then runs the price, count and button updates. Clicks on the
 * action button travel the other way, to the controller.
 */
#include "juceveloranlib/src/SoundStore/Views/PackInfoViewer.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "juceveloranlib/src/SoundStore/Views/PurchasablePacksFilter.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/dialogs/StatusBars.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <cmath>

namespace Veloran::JuceVeloranLib
{
// Only stores its arguments: the children don't exist yet, so they are looked up in
// UpdateAfterChildrenLoading. The controller is held by reference and has to outlive the view.
PackInfoViewer::PackInfoViewer(const std::string& name, SoundStoreController& controller, StoreFonts fonts,
                               StoreColours colours, const IPresetManager* presets)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mController(controller),
      mStoreFonts(std::move(fonts)), mStoreColours(std::move(colours)), mPresets(presets)
{}

PackInfoViewer::~PackInfoViewer()
{
    // The safe pointer is null once the button has been deleted, so the view unregisters only from
    // a button that still exists.
    if (mActionButton != nullptr)
        mActionButton->RemoveListener(this);
}

std::unique_ptr<PackInfoViewer> PackInfoViewer::Create(const XmlTools::Node*, const std::string& name,
                                                       DeclarativeUI::UIBuilderContext& context)
{
    StoreFonts fonts;
    for (const char* font : {"STORE_FONT", "STORE_BOLD_FONT"})
        fonts[font] = GetConstStringAlias(context, font);
    StoreColours colours;
    for (const char* colour : {"STORE_TEXT_COLOR", "STORE_BRIGHT_TEXT_COLOR"})
        colours[colour] = ZColour::ColourFromString(context, colour).getARGB();

    // The store is reached in steps: the context's generator must be a UIBuilder, the builder must
    // have a preset manager, and that manager's browser controller must be a SoundStoreController.
    // A failure at any step leaves store null and ends in the exception below, so a view never
    // exists without a controller.
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    IPresetManager* presets = builder != nullptr ? builder->GetPresetManager() : nullptr;
    auto* store =
        presets != nullptr ? dynamic_cast<SoundStoreController*>(presets->GetPresetBrowserController()) : nullptr;
    if (store == nullptr)
        throw CException("Can't use PackInfoViewer if there's no SoundStoreController !", "SoundStore/PackInfoViewer",
                         245);
    return std::make_unique<PackInfoViewer>(name, *store, std::move(fonts), std::move(colours), presets);
}

DeclarativeUI::SmartComponent* PackInfoViewer::Child(const char* name) const
{
    return FindChild(name, true);
}

// Does nothing if the layout has no child of that name, which is why callers write to optional
// elements without a check.
void PackInfoViewer::SetChildText(const char* name, const std::string& text)
{
    if (DeclarativeUI::SmartComponent* child = Child(name))
    {
        child->SetText(text);
        child->repaint();
    }
}

// Must run before clicks or status updates can have an effect, as it fills the cached pointers. A
// child that is missing, or is of another type than the cast asks for, leaves its pointer null,
// and the methods that use it then skip that part.
void PackInfoViewer::UpdateAfterChildrenLoading()
{
    mActionButton = dynamic_cast<Button*>(Child("Pack Action Button"));
    if (mActionButton != nullptr)
        mActionButton->AddListener(this);
    mBusy = Child("Pack Action Busy");
    mStatusBar = dynamic_cast<IStatusBar*>(Child("Pack Status Bar"));
}

// Forgets the button when it is deleted before the view, so that neither the destructor nor
// UpdateActionButton touches it afterwards.
void PackInfoViewer::OnComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mActionButton.getComponent())
        mActionButton = nullptr;
}

// Reads the current pack again on each showing, so a pack chosen while the page was hidden appears
// without a signal.
void PackInfoViewer::Show()
{
    SmartComponent::Show();
    ShowPackInfo(mController.GetCurrentPackInfo());
}

bool PackInfoViewer::CreateSlot(const std::string& name)
{
    // The integer that comes with "UpdatePackInfo" is ignored: the pack is read from the
    // controller when the slot runs. "PackStateChanged" refreshes the price and count alone and
    // leaves the other texts and the button as they are. Other names are left to the base class.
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
    // A pack without an icons folder keeps the icon shown before.
    DeclarativeUI::SmartComponent* icon = Child("Pack Info Icon");
    if (icon != nullptr && !pack.mIconsFolder.empty())
    {
        // The path is empty when neither the pack's own icon nor the default one is found; the old
        // image is then removed instead of staying under another pack's name. An unchanged path
        // skips both the image change and the repaint.
        const std::string path = PurchasablePacksFilter::GetPackIconPath(pack);
        if (path != icon->GetBackgroundImagePath())
        {
            if (path.empty())
                icon->RemoveDrawableImage("bg-image");
            else
                icon->SetDrawableImagePath("bg-image", path);
            icon->repaint();
        }
    }
    // Joins the names with a comma before each one but the first: parents "Alpha" and "Beta" give
    // "Alpha, Beta", and a pack without parents gives an empty text.
    std::string instruments;
    for (const auto& [id, parent] : pack.mParents)
        instruments += (instruments.empty() ? "" : ", ") + parent;
    SetChildText("Pack Info Instruments", instruments);
    if (auto* icons = dynamic_cast<SmartFilledComponent*>(Child("Pack Info Inst Icons")))
    {
        // Only the icons leave out excluded instruments; the text above names them all. Without a
        // preset manager nothing is excluded. Each path is built from the instrument's id, so id
        // 12 in the folder "icons" gives "icons/12.png".
        std::vector<std::string> paths;
        for (const auto& [id, parent] : pack.mParents)
            if (mPresets == nullptr ||
                (!mPresets->IsInstrumentExcludedPrimary(id) && !mPresets->IsInstrumentExcludedSecondary(id)))
                paths.push_back(pack.mIconsFolder + "/" + std::to_string(id) + ".png");
        icons->FillWithNames(paths);
    }
    // Has to be set before the next call, which builds the count's text from this member and not
    // from the pack.
    mShownPresetCount = pack.mPresetCount;
    UpdatePriceAndCount(mController.GetStoreState());
    UpdateActionButton(pack.mStatus);
    repaint();
    // Both children get the full description, so a layout can use either one or both.
    SetChildText("Pack Info Description", pack.mDescription);
    SetChildText("Pack Info Description Short", pack.mDescription);
}

// Also runs on its own from the "PackStateChanged" slot, so it takes the preset count from
// mShownPresetCount. The store state doesn't affect the result.
void PackInfoViewer::UpdatePriceAndCount(std::int32_t)
{
    // Every pack counts as the user's own: no price is shown.
    SetChildText("Pack Info Price", std::string());
    if (DeclarativeUI::SmartComponent* count = Child("Pack Info Count"))
    {
        // The count follows the price's text.
        if (DeclarativeUI::SmartComponent* price = Child("Pack Info Price"))
        {
            // The count starts 8 scaled pixels right of the price's text, with the text's width
            // rounded up. With the price at x 100, a text 30.2 wide and a scale of 1.5, that is
            // 100 + 31 + 12 = 143.
            const int x = price->getX() +
                          static_cast<int>(std::ceil(price->GetScaledFont().getStringWidthFloat(
                              juce::String::fromUTF8(price->GetText().c_str())))) +
                          static_cast<int>(8.0f * GetScaleFactor());
            if (x != count->getX())
            {
                // Its parent keeps the place for the layouts to come.
                count->setTopLeftPosition(x, count->getY());
                if (auto* parent = dynamic_cast<DeclarativeUI::SmartComponent*>(count->getParentComponent()))
                    parent->SetChildBounds(count, x, count->getY(), count->getWidth(), count->getHeight());
                count->UpdateChildrenBounds();
            }
        }
        // The plural starts at two: 0 gives "0 Sound", 1 gives "1 Sound" and 2 gives "2 Sounds".
        count->SetText(std::to_string(mShownPresetCount) + " Sound" + (mShownPresetCount >= 2 ? "s" : ""));
        count->repaint();
    }
    UpdateChildrenBounds();
}

void PackInfoViewer::UpdateChildrenBounds()
{
    // The base layout comes first, because the position below is worked out from the bounds it
    // leaves on the busy indicator and the icons.
    SmartComponent::UpdateChildrenBounds();
    auto* icons = dynamic_cast<SmartFilledComponent*>(Child("Pack Info Inst Icons"));
    DeclarativeUI::SmartComponent* busy = Child("Pack Action Busy");
    if (icons == nullptr || busy == nullptr)
        return;
    // Aligns the left edges and leaves a gap of 10 scaled pixels: with busy at y 200, icons 40
    // high and a scale of 1.5, the icons go to 200 - 40 - 15 = 145. Their own children are laid
    // out again after the move.
    icons->setTopLeftPosition(busy->getX(),
                              busy->getY() - icons->getHeight() - static_cast<int>(10.0f * GetScaleFactor()));
    icons->UpdateChildrenBounds();
}

void PackInfoViewer::UpdateActionButton(std::int32_t packStatus)
{
    Button* button = mActionButton.getComponent();
    if (button == nullptr)
        return;
    // Starts from a visible, enabled button, since an installed pack shown earlier has left it
    // disabled. A status that matches neither case below keeps this state and the button's
    // previous text.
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

// Null tells the caller that the layout has no status bar. Otherwise the link belongs to this
// view, so the pointer must not be deleted or kept longer than the view.
IStoreStatusBar* PackInfoViewer::GetStatusBar()
{
    return mStatusBar != nullptr ? &mStatusBarLink : nullptr;
}

void PackInfoViewer::StatusBarLink::SetProgress(double fraction, bool)
{
    // Looks the bar up on each call, because it may have been deleted since the link was handed
    // out. The caller's animate flag is ignored and the bar is given true each time.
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
