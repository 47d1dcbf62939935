/*
 * Builds the column titles of the preset list, turns clicks on two toggle buttons into listener
 * calls, and sends out the preset counts as text. Create sets up the columns,
 * UpdateAfterChildrenLoading then finds the toggles and starts listening to them, and
 * InitAfterAllGUILoaded looks up the popup and lays the toggles out. Clicks pass through one
 * nested listener to the two Notify methods, which reach those header listeners that implement the
 * preset interface. The toggles are borrowed pointers, null before loading and again after
 * deletion, so code that uses them checks first.
 */
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultListHeader.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultList.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kElement = "presetbrowserresultlistheader";
constexpr const char* kFavoritesSuffix = " Favorites Button";
constexpr const char* kFeaturedSuffix = " Featured Button";
constexpr int kLeftJustification = 33;

// Asks the browser controller when the chain builder, preset manager, controller is complete; a
// null or another type at any link falls back to the instrument index of the running product.
bool IsEffectProductOf(DeclarativeUI::UIBuilderContext& context)
{
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    IPresetManager* manager = builder != nullptr ? builder->GetPresetManager() : nullptr;
    auto* browser =
        manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->GetPresetBrowserController()) : nullptr;
    return browser != nullptr ? browser->IsEffectProduct() : IsEffectInstrument(OwnInstrumentIndex);
}
} // namespace

// The component is matched by address, so one listener serves both toggles. A click passes
// refilter as true.
void PresetsResultListHeader::TogglesListener::OnClick(DeclarativeUI::SmartComponent* component,
                                                       const juce::MouseEvent&)
{
    if (component == mOwner.mFavoritesButton)
        mOwner.NotifyFavoritesChanged(mOwner.mFavoritesButton->GetToggleState(), true);
    else if (component == mOwner.mFeaturedButton)
        mOwner.NotifyFeaturedChanged(mOwner.mFeaturedButton->GetToggleState(), true);
}

// Forgets a dying button, so that neither the layout nor the destructor touches it afterwards.
void PresetsResultListHeader::TogglesListener::OnComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mOwner.mFavoritesButton)
        mOwner.mFavoritesButton = nullptr;
    if (component == mOwner.mFeaturedButton)
        mOwner.mFeaturedButton = nullptr;
}

PresetsResultListHeader::PresetsResultListHeader(const std::string& name, const ResultListStyle& style)
    : ResultListHeader(name, style), mTogglesListener(*this, name + "_Toggles_Listener")
{
    // The signals are registered by bare pointer while the header keeps ownership, so they must
    // not be replaced or reset while registered.
    mNumSelectedTextSignal = std::make_unique<StringSignal>();
    RegisterSignal("NumSelectedText", mNumSelectedTextSignal.get());
    mNumSelectedShowResultsTextSignal = std::make_unique<StringSignal>();
    RegisterSignal("NumSelectedShowResultsText", mNumSelectedShowResultsTextSignal.get());
    // The counts are published, never drawn: the title line stays off.
    mDisplayTitle = false;
    mHeaderColour = style.mTextGreyColour;
}

PresetsResultListHeader::~PresetsResultListHeader()
{
    // A button that outlives the header must not keep a pointer to mTogglesListener, which dies
    // with it. Deleted buttons are null by now, and the lookup in GetComponents skips one the
    // listener is not attached to.
    for (Button* button : {mFavoritesButton, mFeaturedButton})
        if (button != nullptr && mTogglesListener.GetComponents().count(button) != 0)
            button->RemoveListener(&mTogglesListener);
}

std::unique_ptr<DeclarativeUI::SmartComponent> PresetsResultListHeader::Create(const XmlTools::Node* node,
                                                                               const std::string& name,
                                                                               DeclarativeUI::UIBuilderContext& context)
{
    auto header =
        std::make_unique<PresetBrowserResultListHeader>(name, ResultList::ReadListStyleAttributes(node, name, context));
    const XmlTools::Attribute* twoColumns = DeclarativeUI::FindAttribute(
        "display-only-two-columns", node, DeclarativeUI::GetPredefinedStyle(node, context));
    // Without the attribute the header gets three columns. This call has to come before the access
    // to mColumns[2] below.
    header->SetupColumns(twoColumns != nullptr && AttributeReading::Flag(twoColumns, kElement, name));
    // The test for two columns comes first, as index 2 exists only with three. For effects the
    // third column keeps a single title, so SetColumnTitleIndex ignores a request for index 1
    // there.
    if (!header->mDisplayOnlyTwoColumns && IsEffectProductOf(context))
        header->mColumns[2].SetTitles({"DESIGNER"});
    return header;
}

void PresetsResultListHeader::SetupColumns(bool twoColumns)
{
    // The columns are replaced outright: a title index or mSortButton set on the old ones is lost.
    mDisplayOnlyTwoColumns = twoColumns;
    if (twoColumns)
    {
        mColumns = {ResultListColumn("NAME", 0.61f, 0.07f, kLeftJustification),
                    ResultListColumn("TYPE", 0.35f, 0.0f, kLeftJustification)};
        return;
    }
    mColumns = {ResultListColumn("NAME", 0.36f, 0.067f, kLeftJustification),
                ResultListColumn("TYPE", 0.30f, 0.021f, kLeftJustification),
                ResultListColumn("DESIGNER", 0.30f, 0.046f, kLeftJustification)};
    // The order matters: GetThirdColumnTitleIndex reports the position in this list.
    mColumns[2].SetTitles({"DESIGNER", "BANK"});
}

// For example, 3 of 120 gives "120 presets ( 3 selected )", and 1 of 1 gives "1 preset": a single
// selected row is not mentioned, and a total of 0 or 1 keeps the singular.
std::string PresetsResultListHeader::CountText(std::int32_t selected, std::int32_t total)
{
    std::string text = std::to_string(total) + " preset";
    if (total > 1)
        text += "s";
    if (selected > 1)
        text += " ( " + std::to_string(selected) + " selected )";
    return text;
}

void PresetsResultListHeader::SetCounts(std::int32_t selected, std::int32_t total)
{
    // The second signal carries the total alone, so 3 of 120 reads "Show results (120)" there.
    mSubtitle = CountText(selected, total);
    (*mNumSelectedTextSignal)(mSubtitle);
    (*mNumSelectedShowResultsTextSignal)("Show results (" + std::to_string(total) + ")");
    repaint();
}

void PresetsResultListHeader::ResetSortIndicators()
{
    // Only the first two titles go back to their first entry; the third column keeps its choice of
    // designer or bank.
    for (std::size_t i = 0; i < mColumns.size() && i < 2; ++i)
        SetColumnTitleIndex(i, 0);
    const std::size_t sorted = mDisplayOnlyTwoColumns ? 2 : 3;
    for (std::size_t i = 0; i < mColumns.size() && i < sorted; ++i)
        if (mColumns[i].mSortButton != nullptr)
            mColumns[i].mSortButton->SetToggleState(false);
    SelectColumn(0);
}

void PresetsResultListHeader::SetColumnTitleIndex(std::size_t column, std::int64_t index)
{
    if (column >= mColumns.size())
        return;
    ResultListColumn& c = mColumns[column];
    // A bad index leaves the title as it was. The sign is tested before the cast to size_t, where
    // a negative value would turn into a huge one.
    if (index < 0 || index >= static_cast<std::int64_t>(c.mTitles.size()))
        return;
    c.mTitleIndex = index;
    c.mTitle = c.mTitles[static_cast<std::size_t>(index)];
    repaint();
}

std::int64_t PresetsResultListHeader::GetThirdColumnTitleIndex() const
{
    return mColumns.size() > 2 ? mColumns[2].mTitleIndex : 0;
}

void PresetsResultListHeader::NotifyFavoritesChanged(bool on, bool refilter)
{
    // Iterates over a copy, since a callback may add or remove listeners and so upset a loop over
    // the set itself. The lookup before each call skips a listener removed by an earlier callback;
    // it must precede the dynamic_cast, which already reads the object. Listeners added meanwhile
    // wait for the next notification.
    const std::vector<ResultListHeader::IListener*> listeners(mHeaderListeners.begin(), mHeaderListeners.end());
    for (ResultListHeader::IListener* listener : listeners)
        if (mHeaderListeners.count(listener) != 0)
            if (auto* presets = dynamic_cast<IListener*>(listener))
                presets->OnFavoritesChanged(on, refilter);
}

void PresetsResultListHeader::NotifyFeaturedChanged(bool on, bool refilter)
{
    // Copy and lookup serve the same purpose as in NotifyFavoritesChanged; a change to one loop
    // belongs in both.
    const std::vector<ResultListHeader::IListener*> listeners(mHeaderListeners.begin(), mHeaderListeners.end());
    for (ResultListHeader::IListener* listener : listeners)
        if (mHeaderListeners.count(listener) != 0)
            if (auto* presets = dynamic_cast<IListener*>(listener))
                presets->OnFeaturedChanged(on, refilter);
}

Button* PresetsResultListHeader::FindToggle(const char* suffix)
{
    // A header named "List" looks for "List Favorites Button". A child of that name that is not a
    // Button counts as missing and throws too.
    const std::string child = getName().toStdString() + suffix;
    auto* button = dynamic_cast<Button*>(FindChild(child, true));
    if (button == nullptr)
        throw CException("PRL component is missing : " + child,
                         "Veloran::JuceVeloranLib::PresetsResultListHeader::UpdateAfterChildrenLoading", __LINE__);
    button->AddListener(&mTogglesListener);
    return button;
}

void PresetsResultListHeader::UpdateAfterChildrenLoading()
{
    ResultListHeader::UpdateAfterChildrenLoading();
    // Both toggles are mandatory, and each lookup also attaches the listener, which is why this
    // waits until the children exist.
    mFavoritesButton = FindToggle(kFavoritesSuffix);
    mFeaturedButton = FindToggle(kFeaturedSuffix);
}

void PresetsResultListHeader::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    ResultListHeader::InitAfterAllGUILoaded(root);
    // A null root ends in the same exception as a missing popup.
    mMessagePopup = root != nullptr ? dynamic_cast<MessagePopup*>(root->FindChild("MessagePopup", true)) : nullptr;
    if (mMessagePopup == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" + " not found");
    UpdateChildrenBounds();
}

void PresetsResultListHeader::UpdateChildrenBounds()
{
    // The base goes first, so that the column positions read below include whatever it changes.
    ResultListHeader::UpdateChildrenBounds();
    if (mColumns.empty())
        return;
    const int padding = static_cast<int>(static_cast<float>(getWidth()) * mPaddingX);
    const float s = GetScaleFactor();
    const ResultListColumn& first = mColumns[0];
    // Centres the button 40 scaled pixels left of padding plus the first column's width. With
    // padding 20, width 360, scale 1 and a button 20 wide, x is 20 - 40 - 10 + 360 = 330. The y
    // position stays.
    if (mFeaturedButton != nullptr)
        mFeaturedButton->setTopLeftPosition(padding + static_cast<int>(-40.0f * s) - mFeaturedButton->getWidth() / 2 +
                                                first.mWidth,
                                            mFeaturedButton->getY());
    // Centres the button in the gap between the first column's start and its text: a gap of 60,
    // padding 20 and a button 24 wide give 30 + 20 - 12 = 38.
    if (mFavoritesButton != nullptr)
        mFavoritesButton->setTopLeftPosition((first.mTextX - first.mX) / 2 + padding - mFavoritesButton->getWidth() / 2,
                                             mFavoritesButton->getY());
}
} // namespace Veloran::JuceVeloranLib
