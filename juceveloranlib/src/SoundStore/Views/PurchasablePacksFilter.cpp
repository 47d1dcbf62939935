/*
 * Lists purchasable packs and gives each item its own action, busy, download and progress
 * controls, cloned from hidden template children. UpdateAfterChildrenLoading finds the templates
 * and must run first; PlaceElement then clones them into an item, and OnElementUpdated writes the
 * pack's texts, icon and status. Later changes arrive by pack name through ShowPackStatus,
 * RefreshDownloadButtons and ShowPackProgress, which look up the item showing that pack. The
 * controls are found again by name, as the item's name plus a suffix, so both sides have to use
 * the same suffix constants. Clicks go back to the store controller through the button's item
 * index.
 */
#include "juceveloranlib/src/SoundStore/Views/PurchasablePacksFilter.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "juceveloranlib/src/SoundStore/StoreFilterControllers.h"
#include "juceveloranlib/src/dialogs/StatusBars.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/DrawableImage.h"
#include "juceveloranlib/src/graphics/DrawableLine.h"
#include "juceveloranlib/src/widgetbases/Spinner.h"

#include <boost/filesystem/operations.hpp>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Appended to an item's name to name its controls. ItemChild compares whole names, so " download"
// doesn't find the control ending in " downloaded".
const char* const kActionSuffix = " action";
const char* const kBusySuffix = " busy";
const char* const kDownloadSuffix = " download";
const char* const kDownloadedSuffix = " downloaded";
const char* const kProgressSuffix = " progress";

// These have to equal the drawables' names in the layout exactly. A drawable that isn't found is
// skipped by the code that would have changed it.
const char* const kNameDrawable = "Sound Bank Name";
const char* const kCountDrawable = "Sound Bank Count";
const char* const kBaselineDrawable = "Sound Bank Baseline";
const char* const kIconDrawable = "Sound Bank Icon";
const char* const kNewIconDrawable = "Sound Bank New Icon";
const char* const kPrice1Drawable = "Sound Bank Price 1";
const char* const kPrice2Drawable = "Sound Bank Price 2";
const char* const kStrikethroughDrawable = "Sound Bank Price Strikethrough";
const char* const kDelimiterDrawable = "Sound Bank Price Delimiter";
const char* const kPlayDrawable = "Sound Bank Play";

// Returns the first match, still owned by the vector, or null. Empty entries in the vector are
// passed over.
IDrawable* FindDrawable(const std::vector<std::unique_ptr<IDrawable>>& drawables, const std::string& name)
{
    for (const auto& drawable : drawables)
        if (drawable != nullptr && drawable->GetName() == name)
            return drawable.get();
    return nullptr;
}

// Lines take the colour for their stroke, the others for their text.
void SetDrawableColour(IDrawable* drawable, const juce::Colour& colour)
{
    // A null drawable fails both casts, so callers can pass on FindDrawable's result without a
    // check.
    if (auto* line = dynamic_cast<DrawableLine*>(drawable))
        line->mColour = colour;
    else if (auto* zd = dynamic_cast<ZDrawable*>(drawable))
        zd->SetTextColour(colour);
}

void SetDrawableText(IDrawable* drawable, const std::string& text, const juce::Colour& colour)
{
    // Does nothing for null or for a drawable that isn't a ZDrawable. The colour is set together
    // with the text, so a change of selection shows up whenever the text is written.
    if (auto* zd = dynamic_cast<ZDrawable*>(drawable))
    {
        zd->SetTextColour(colour);
        zd->SetText(text);
    }
}

juce::Rectangle<int> Scaled(const juce::Rectangle<int>& b, float scale)
{
    // The casts cut off fractions, so each value is scaled on its own and rounds towards zero: 10,
    // 5, 33, 20 at a scale of 1.5 become 15, 7, 49, 30.
    return {static_cast<int>(static_cast<float>(b.getX()) * scale),
            static_cast<int>(static_cast<float>(b.getY()) * scale),
            static_cast<int>(static_cast<float>(b.getWidth()) * scale),
            static_cast<int>(static_cast<float>(b.getHeight()) * scale)};
}

// The template's drawable look on a new control, sizes scaled.
void CopyLook(const DeclarativeUI::SmartComponent& from, DeclarativeUI::SmartComponent& to, float scale)
{
    to.mBackgroundColour = from.mBackgroundColour;
    to.mTextColour = from.mTextColour;
    to.mJustification = from.mJustification;
    to.mBorder = from.mBorder;
    to.mBorderColour = from.mBorderColour;
    to.mBorderThickness = from.mBorderThickness * scale;
    to.mRoundedCorners = from.mRoundedCorners;
    juce::Font font = from.mFont;
    // Works on a copy, so the template's font stays unscaled for the next item. The height never
    // falls below 1, however small the scale.
    font.setHeight(std::max(1.0f, from.mFont.getHeight() * scale));
    to.SetFont(font);
    to.SetText(from.GetText());
    // A control that only names a state is disabled: its text stays readable.
    to.mTextDisableColour =
        from.mTextDisableColour.isTransparent() ? from.mTextColour.withMultipliedAlpha(0.6f) : from.mTextDisableColour;
    to.mBackgroundDisableColour = from.mBackgroundDisableColour;
}

// Adds the colours and text that depend on a button's state to the common look.
void CopyButtonLook(const Button& from, Button& to, float scale)
{
    CopyLook(from, to, scale);
    to.mUseStateBackgroundColours = from.mUseStateBackgroundColours;
    to.mBackgroundColourActive = from.mBackgroundColourActive;
    to.mBackgroundColourInactive = from.mBackgroundColourInactive;
    to.mUseStateTextColours = from.mUseStateTextColours;
    to.mStateTextColours = from.mStateTextColours;
    to.mTextActive = from.mTextActive;
}
} // namespace

// Keeps the item's index and not a pack name: when an item is reused for another pack, the button
// acts for the pack shown at the time of the click. The kind tells OnClick which of the two
// actions to run.
PurchasablePacksFilter::IndexedButton::IndexedButton(const std::string& name, bool toggle, std::size_t index,
                                                     std::int32_t kind)
    : Button(name, toggle), mIndex(index), mKind(kind)
{
    mIgnoreAlphaHitTest = true;
}

PurchasablePacksFilter::PurchasablePacksFilter(const std::string& name, const FilledComponentParams& params,
                                               SoundStoreController& controller)
    : SmartFilledComponent(name, params), mSoundStoreController(controller)
{}

// Throws when the context leads to no SoundStoreController, since the pack data, states and
// installs all go through it.
std::unique_ptr<PurchasablePacksFilter> PurchasablePacksFilter::Create(const XmlTools::Node* node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::UIBuilderContext& context)
{
    FilledComponentParams params;
    ReadFilledComponentParams(params, node, context, name);
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    IPresetManager* presets = builder != nullptr ? builder->GetPresetManager() : nullptr;
    auto* store =
        presets != nullptr ? dynamic_cast<SoundStoreController*>(presets->GetPresetBrowserController()) : nullptr;
    if (store == nullptr)
        throw CException("Can't use PurchasablePacksFilter if there's no SoundStoreController !",
                         "SoundStore/PurchasablePacksFilter", 510);
    auto view = std::make_unique<PurchasablePacksFilter>(name, params, *store);
    // Both attributes are optional and are looked up with the node and its predefined style. If
    // one isn't found, the member keeps its default.
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("notification-color", node, style))
        view->mNotificationColour = AttributeReading::Colour(a, context, name);
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("preset-count-color-as-baseline", node, style))
        view->mPresetCountAsBaseline = AttributeReading::Flag(a, std::string(DeclarativeUI::NameOf(node)), name);
    return view;
}

void PurchasablePacksFilter::UpdateAfterChildrenLoading()
{
    SmartFilledComponent::UpdateAfterChildrenLoading();
    // The base step has made the view's drawables the items' decorations.
    if (auto* baseline = dynamic_cast<ZDrawable*>(FindDrawable(mElementDecorations, kBaselineDrawable)))
        mBaselineColour = baseline->mTextColour;
    // Templates are named after the view: in a view called "Packs" the busy template is "Packs
    // Busy Template".
    const std::string base = GetName();
    const auto find = [&](const char* suffix) -> DeclarativeUI::SmartComponent* {
        DeclarativeUI::SmartComponent* found = FindChild(base + suffix, false);
        if (found != nullptr)
        {
            // A template is only a pattern and is never shown itself. Its bounds are recorded now
            // because PlaceElement scales these for each item, whatever bounds the template gets
            // later.
            found->setVisible(false);
            mTemplateBounds[found] = found->getBounds();
        }
        return found;
    };
    // A template that is missing or of the wrong type leaves its pointer null, and the items are
    // then made without that control.
    mActionTemplate = dynamic_cast<Button*>(find(" Action Template"));
    mBusyTemplate = dynamic_cast<Spinner*>(find(" Busy Template"));
    mDownloadTemplate = dynamic_cast<Button*>(find(" Download Template"));
    mDownloadedTemplate = find(" Downloaded Template");
    mStatusBarTemplate = dynamic_cast<IStatusBar*>(find(" Status Bar Template"));
}

// Looks at the item's direct children only and returns null if there is no such control. Callers
// rely on that null both to skip absent controls and to tell whether an item has been equipped
// already.
DeclarativeUI::SmartComponent* PurchasablePacksFilter::ItemChild(const EditableButton& item, const std::string& suffix)
{
    const juce::String name = item.getName() + juce::String(suffix);
    for (juce::Component* child : item.getChildren())
        if (child->getName() == name)
            return dynamic_cast<DeclarativeUI::SmartComponent*>(child);
    return nullptr;
}

// Gives an item its controls the first time it is placed. They are made in a fixed order, and each
// kind depends only on its own template being there.
void PurchasablePacksFilter::PlaceElement(std::size_t index)
{
    SmartFilledComponent::PlaceElement(index);
    if (index >= mElements.size())
        return;
    EditableButton& item = *mElements[index];
    const float scale = GetScaleFactor();
    const std::string base = item.getName().toStdString();
    const auto add = [&](std::unique_ptr<DeclarativeUI::SmartComponent> control, const juce::Component& from,
                         bool visible) {
        // Takes the bounds recorded at loading, or the component's present bounds if none were
        // recorded.
        const auto known = mTemplateBounds.find(&from);
        control->setBounds(Scaled(known != mTemplateBounds.end() ? known->second : from.getBounds(), scale));
        control->setVisible(visible);
        // The raw pointer is taken before release() empties the unique_ptr, as the control is
        // still needed afterwards. addChildComponent leaves the visibility as it was set above, so
        // hidden controls stay hidden.
        DeclarativeUI::SmartComponent* made = control.get();
        item.addChildComponent(made);
        item.AddSmartChild(control.release());
        made->UpdateAfterChildrenLoading();
        return made;
    };
    // An item that is reused has its controls already: the first one found
    // ends the placing, with no update of the item either.
    const auto exists = [&](const char* suffix) { return ItemChild(item, suffix) != nullptr; };
    if (mActionTemplate != nullptr)
    {
        if (exists(kActionSuffix))
            return;
        // The action button is no toggle, unlike the download button below, whose toggle state
        // marks a running download.
        auto action = std::make_unique<IndexedButton>(base + kActionSuffix, false, index, kActionKind);
        CopyButtonLook(*mActionTemplate, *action, scale);
        action->AddListener(this);
        add(std::move(action), *mActionTemplate, true);
    }
    if (mBusyTemplate != nullptr)
    {
        if (exists(kBusySuffix))
            return;
        // Made hidden, with the template's period, so that it turns at the same speed.
        auto busy = std::make_unique<Spinner>(base + kBusySuffix, mBusyTemplate->GetPeriodSeconds());
        CopyLook(*mBusyTemplate, *busy, scale);
        add(std::move(busy), *mBusyTemplate, false);
    }
    if (mDownloadTemplate != nullptr)
    {
        if (exists(kDownloadSuffix))
            return;
        auto download = std::make_unique<IndexedButton>(base + kDownloadSuffix, true, index, kDownloadKind);
        CopyButtonLook(*mDownloadTemplate, *download, scale);
        download->AddListener(this);
        add(std::move(download), *mDownloadTemplate, true);
        // Brings the new button in line with the pack's state at once. The "downloaded" control
        // doesn't exist yet on a first placing, so the refresh is repeated after that one is
        // added.
        RefreshDownloadControls(item);
    }
    if (mDownloadedTemplate != nullptr)
    {
        if (exists(kDownloadedSuffix))
            return;
        auto downloaded = std::make_unique<DeclarativeUI::SmartComponent>(base + kDownloadedSuffix);
        CopyLook(*mDownloadedTemplate, *downloaded, scale);
        // This is no IndexedButton, so a click on it reaches the base class's handling in OnClick
        // and goes no further.
        downloaded->AddListener(this);
        add(std::move(downloaded), *mDownloadedTemplate, true);
        RefreshDownloadControls(item);
    }
    if (mStatusBarTemplate != nullptr)
    {
        if (exists(kProgressSuffix))
            return;
        std::unique_ptr<DeclarativeUI::SmartComponent> progress;
        // A circular bar gets its radius and thickness when it is constructed, so they are scaled
        // here: a radius of 12 at a scale of 1.5 becomes 18. Any other kind of bar is replaced by
        // a plain ProgressBar.
        if (const auto* circular = dynamic_cast<const CircularStatusBar*>(mStatusBarTemplate.getComponent()))
            progress = std::make_unique<CircularStatusBar>(base + kProgressSuffix, circular->mRadius * scale,
                                                           circular->mThickness * scale);
        else
            progress = std::make_unique<ProgressBar>(base + kProgressSuffix);
        CopyLook(*mStatusBarTemplate, *progress, scale);
        // CopyLook doesn't cover the foreground colour, so it is copied separately.
        progress->mForegroundColour = mStatusBarTemplate->mForegroundColour;
        add(std::move(progress), *mStatusBarTemplate, false);
    }
    // Comes last so that the update finds the controls just added.
    UpdateElement(static_cast<std::int32_t>(index));
}

// Asks the controller once for each name and remembers the answer, since the download controls
// need the id on every refresh. OnElementUpdated overwrites the entry whenever it reads the pack's
// data.
std::int32_t PurchasablePacksFilter::ProductIdOf(const std::string& packName)
{
    const auto known = mProductIds.find(packName);
    if (known != mProductIds.end())
        return known->second;
    const std::int32_t id = mSoundStoreController.GetPackProductId(packName);
    mProductIds[packName] = id;
    return id;
}

// Writes everything an item shows about its pack. The name is the key for fetching the pack, and
// the matching flag is only passed on to the base class.
void PurchasablePacksFilter::OnElementUpdated(EditableButton& element, const std::string& name, bool selected,
                                              bool matching)
{
    SmartFilledComponent::OnElementUpdated(element, name, selected, matching);
    // A selected item uses the active colour for both kinds of text. Otherwise the name has the
    // normal text colour and the baseline the colour read from the layout.
    const juce::Colour nameColour = selected ? mTextColourActive : mTextColour;
    const juce::Colour secondColour = selected ? mTextColourActive : mBaselineColour;
    const PresetPackInfo pack = mSoundStoreController.GetPackInfo(name);
    // Stored before RefreshDownloadControls runs below, which then finds the id without asking the
    // controller again.
    mProductIds[name] = pack.mProductId;
    const auto& drawables = element.mDrawables;
    SetDrawableText(FindDrawable(drawables, kNameDrawable), name, nameColour);
    SetDrawableText(FindDrawable(drawables, kCountDrawable), std::to_string(pack.mPresetCount) + " presets",
                    mPresetCountAsBaseline ? secondColour : nameColour);
    ClearPrices(element);
    SetDrawableText(FindDrawable(drawables, kBaselineDrawable), pack.mBaseline, secondColour);
    if (auto* icon = dynamic_cast<DrawableImage*>(FindDrawable(drawables, kIconDrawable)))
    {
        const std::string path = GetPackIconPath(pack);
        if (path != icon->mImagePath)
            icon->mImagePath = path;
    }
    // An alpha of zero hides the mark for packs that aren't new. The drawable itself stays, so the
    // item can show the mark for another pack later.
    SetDrawableColour(FindDrawable(drawables, kNewIconDrawable),
                      pack.mIsNew ? mNotificationColour : juce::Colour(0x00000000u));
    RefreshDownloadControls(element);
    // Passes false because the prices have already been cleared above.
    ApplyStatus(element, pack.mStatus, false);
}

// The list shows no prices: the places for them are emptied and the count
// takes the price's place.
void PurchasablePacksFilter::ClearPrices(EditableButton& item)
{
    const auto& drawables = item.mDrawables;
    // Acts only if the layout has both price places. With one or none, the count stays where the
    // layout put it.
    IDrawable* price1 = FindDrawable(drawables, kPrice1Drawable);
    IDrawable* price2 = FindDrawable(drawables, kPrice2Drawable);
    if (price1 == nullptr || price2 == nullptr)
        return;
    SetDrawableText(price1, std::string(), mTextColour);
    SetDrawableText(price2, std::string(), mTextColour);
    // The line is hidden by a colour with zero alpha, as it has no text to empty.
    SetDrawableColour(FindDrawable(drawables, kStrikethroughDrawable), juce::Colour(0x00FFFFFFu));
    if (auto* delimiter = dynamic_cast<ZDrawable*>(FindDrawable(drawables, kDelimiterDrawable)))
    {
        delimiter->SetText(std::string());
        delimiter->mTextX = 0.0f;
    }
    if (auto* count = dynamic_cast<ZDrawable*>(FindDrawable(drawables, kCountDrawable)))
        count->mTextX = 0.0f;
}

// Searches only the first mCount elements: with 10 elements and a count of 4, the last six are
// ignored even if their text equals the name. Returns null for a pack that isn't listed.
EditableButton* PurchasablePacksFilter::FindItem(const std::string& packName) const
{
    for (std::size_t i = 0; i < mElements.size() && i < mCount; ++i)
        if (mElements[i]->GetText() == packName)
            return mElements[i].get();
    return nullptr;
}

// Needs the action control: without it the method returns before it hides the busy control, clears
// the prices or repaints.
void PurchasablePacksFilter::ApplyStatus(EditableButton& item, std::int32_t status, bool refreshPackData)
{
    auto* action = dynamic_cast<Button*>(ItemChild(item, kActionSuffix));
    if (action == nullptr)
        return;
    if (DeclarativeUI::SmartComponent* busy = ItemChild(item, kBusySuffix))
        busy->setVisible(false);
    // Installing goes through the download button: the action only names the state.
    if (status > 8)
        action->setVisible(false);
    else
    {
        // Made visible again because a status above 8 may have hidden it earlier on the same item.
        // A status with no text of its own below keeps the text the button already had.
        action->setVisible(true);
        action->setEnabled(false);
        if (status == kPackStatusInstalled)
            action->SetText("Installed");
        else if (status == kPackStatusInstall || status == kPackStatusWorking)
            action->SetText("Owned");
    }
    // The prices are the only pack data an item redraws, and they stay empty.
    if (refreshPackData)
        ClearPrices(item);
    item.repaint();
}

// A status for a pack that isn't in the list at the moment is dropped; the item gets its status
// from the pack's data when it is next updated.
void PurchasablePacksFilter::ShowPackStatus(const std::string& packName, std::int32_t status)
{
    if (EditableButton* item = FindItem(packName))
        ApplyStatus(*item, status, true);
}

// Sets the download button and the "downloaded" mark to one of three states. Each branch sets the
// visibility of both, because a reused item can come from any other state. It does nothing unless
// the view's controller is a PurchasablePacksController.
void PurchasablePacksFilter::RefreshDownloadControls(EditableButton& item)
{
    if (dynamic_cast<PurchasablePacksController*>(GetController()) == nullptr)
        return;
    auto* download = dynamic_cast<Button*>(ItemChild(item, kDownloadSuffix));
    DeclarativeUI::SmartComponent* downloaded = ItemChild(item, kDownloadedSuffix);
    const std::string pack = item.GetText();
    const std::int32_t id = ProductIdOf(pack);
    // Takes null so that a layout with only one of the two controls works as well.
    const auto show = [](juce::Component* component, bool visible) {
        if (component != nullptr)
            component->setVisible(visible);
    };
    // Tested before the installed state, so a pack that is installed and is being downloaded again
    // shows the running download. The button stays visible but disabled, which keeps a second
    // click from starting another install.
    if (mSoundStoreController.IsPackDownloading(id))
    {
        if (download != nullptr)
        {
            download->SetToggleState(true);
            download->setEnabled(false);
        }
        show(download, true);
        show(downloaded, false);
    }
    else if (mSoundStoreController.IsPackInstalled(pack))
    {
        show(download, false);
        show(downloaded, true);
    }
    else
    {
        if (download != nullptr)
        {
            // Undoes the toggled, disabled state a download leaves behind, so the pack can be
            // installed, or tried again if nothing was installed.
            download->SetToggleState(false);
            download->setEnabled(true);
        }
        show(download, true);
        show(downloaded, false);
    }
}

// Reads the state from the controller again, so the caller has to change that state before calling
// this.
void PurchasablePacksFilter::RefreshDownloadButtons(const std::string& packName)
{
    if (EditableButton* item = FindItem(packName))
        RefreshDownloadControls(*item);
}

void PurchasablePacksFilter::ShowPackProgress(const std::string& packName, float fraction)
{
    if (mStatusBarTemplate == nullptr)
        return;
    EditableButton* item = FindItem(packName);
    if (item == nullptr)
        return;
    if (auto* bar = dynamic_cast<IStatusBar*>(ItemChild(*item, kProgressSuffix)))
    {
        // Exactly zero hides the bar and any other value shows it, so 0.0 serves as the signal to
        // take it away while 1.0 leaves it visible.
        bar->setVisible(fraction != 0.0f);
        bar->SetProgress(fraction, true);
    }
    item->repaint();
}

void PurchasablePacksFilter::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    // The base class's handling may delete this view or the clicked component. Both are watched
    // and checked again before any member or the component is used.
    const juce::Component::SafePointer<PurchasablePacksFilter> alive(this);
    const juce::Component::SafePointer<DeclarativeUI::SmartComponent> clicked(component);
    SmartFilledComponent::OnClick(component, event);
    if (alive == nullptr || clicked == nullptr)
        return;
    // Clicks on the items themselves end here, as only the buttons made in PlaceElement carry an
    // index and a kind. The index is compared with the list as it stands after the base step.
    auto* button = dynamic_cast<IndexedButton*>(component);
    if (button == nullptr || dynamic_cast<PurchasablePacksController*>(GetController()) == nullptr ||
        button->mIndex >= mElements.size())
        return;
    // Copies the name, so the calls below don't depend on the item staying alive.
    const std::string pack = mElements[button->mIndex]->GetText();
    if (button->mKind == kActionKind)
        mSoundStoreController.OnPackAction(pack);
    else if (button->mKind == kDownloadKind)
        mSoundStoreController.InstallPack(ProductIdOf(pack), pack);
}

void PurchasablePacksFilter::OnMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    SmartFilledComponent::OnMouseEnter(component, event);
    ShowPlayMark(component, true);
}

void PurchasablePacksFilter::OnMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    SmartFilledComponent::OnMouseExit(component, event);
    ShowPlayMark(component, false);
}

void PurchasablePacksFilter::ShowPlayMark(DeclarativeUI::SmartComponent* component, bool on)
{
    // A negative index means that the component isn't an item of the list, so there is no mark to
    // change.
    const std::int64_t index = IndexOf(component);
    if (index < 0)
        return;
    EditableButton& item = *mElements[static_cast<std::size_t>(index)];
    // The mark is always drawn: opaque white shows it while the mouse is over the item, and white
    // with zero alpha hides it.
    SetDrawableColour(FindDrawable(item.mDrawables, kPlayDrawable), juce::Colour(on ? 0xFFFFFFFFu : 0x00FFFFFFu));
    item.repaint();
}

bool PurchasablePacksFilter::CreateSlot(const std::string& name)
{
    const DeclarativeUI::NamedSlot slot(*this, name);
    // Refills the list with the packs whose name contains the text, highest product id first:
    // "pad" is bound as "%pad%", and an empty text as "%%", which matches any name. In the bound
    // pattern, % and _ still act as LIKE wildcards. The controller is looked up when the slot
    // runs, not when it is created.
    if (name == "FilterBanks")
        return slot.Text([this](const std::string& text) {
            auto* packs = dynamic_cast<PurchasablePacksController*>(GetController());
            if (packs == nullptr)
                return;
            // The text is a bound value: quotes and the like match literally.
            packs->FillNames(
                SqlFragment("SELECT name FROM Purchasable_Packs WHERE name LIKE ? ORDER BY product_id DESC",
                            {SqlParam("%" + text + "%")}));
            repaint();
        });
    return SmartFilledComponent::CreateSlot(name);
}

// Tries the pack's own icon first, then the folder's default, and returns an empty path if neither
// is found. For the folder "icons" and product id 42 that means "icons/42.png", then
// "icons/default.png". Without a folder the names are relative to the current directory.
std::string PurchasablePacksFilter::GetPackIconPath(const PresetPackInfo& pack)
{
    const std::string prefix = pack.mIconsFolder.empty() ? std::string() : pack.mIconsFolder + "/";
    const auto exists = [](const std::string& path) {
        // Passing an error code keeps status() from throwing on a file system error. Only "not
        // found" counts as missing, so a path whose state can't be read is still returned.
        boost::system::error_code error;
        return boost::filesystem::status(path, error).type() != boost::filesystem::file_not_found;
    };
    const std::string candidate = prefix + std::to_string(pack.mProductId) + ".png";
    if (exists(candidate))
        return candidate;
    const std::string fallback = prefix + "default.png";
    return exists(fallback) ? fallback : std::string();
}
} // namespace Veloran::JuceVeloranLib
