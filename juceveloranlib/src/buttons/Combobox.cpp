/*
 * Implements a drop-down box that shows and sets the item of a discrete parameter. Two tables
 * translate between the parameter's item index and the position in the menu: mParamToDisplay and
 * mDisplayToParam, with -1 for an item or position that is not displayed. A change of the
 * parameter goes through UpdateViewFromModel, which sets mDisplayValue and the text; a menu choice
 * or a step sets mDisplayValue first and goes through UpdateParamFromDisplayValue. Creation must
 * set the display order before it adds sub-menus, because these take the positions the order left
 * free.
 */
#include "juceveloranlib/src/buttons/Combobox.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/buttons/ParameterClicks.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/Combobox";

// "<file>:<line> [ Veloran::JuceVeloranLib::Combobox::<operation> ] ", before a run-time error.
std::string At(int line, const char* operation)
{
    // The line comes from the caller because __LINE__ written here would give the position of this
    // helper, not of the place that logs.
    return SourcePositionPrefix(__FILE__, line,
                                (std::string("Veloran::JuceVeloranLib::Combobox::") + operation).c_str());
}

// The non-empty pieces of text between separators, in order.
std::vector<std::string> Split(const std::string& text, char separator)
{
    // Empty pieces are dropped, so "a,,b," gives "a" and "b". Callers that count pieces rely on
    // this: "a," split at the comma has one piece and fails a test for a pair.
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text)
    {
        if (c == separator)
        {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        }
        else
            piece += c;
    }
    // The last piece has no separator after it, so the loop has not stored it yet.
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

// A custom entry of a menu with icons: it shows the item component it owns.
class IconEntry : public juce::PopupMenu::CustomComponent
{
public:
    // The parameter has been moved from by the time the body runs, so the child is added through
    // mItem. The entry owns the item for as long as the menu keeps the entry, and reports the
    // fixed size given here as its ideal size.
    IconEntry(std::unique_ptr<ComboboxIconItem> item, int width, int height)
        : mItem(std::move(item)), mWidth(width), mHeight(height)
    {
        addAndMakeVisible(*mItem);
    }
    void getIdealSize(int& width, int& height) override
    {
        width = mWidth;
        height = mHeight;
    }
    void resized() override { mItem->setBounds(getLocalBounds()); }
    void paint(juce::Graphics&) override {}

private:
    std::unique_ptr<ComboboxIconItem> mItem;
    int mWidth;
    int mHeight;
};
} // namespace

Combobox::Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::uint32_t paramId)
    : ComboboxView(name), IViewControlled(generator, paramId, this)
{
    Initialise();
}

Combobox::Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::uint32_t>& paramIds)
    : ComboboxView(name), IViewControlled(generator, paramIds, this)
{
    Initialise();
}

Combobox::~Combobox()
{
    // Weak references to the box must become null before it is destroyed. The menu callback of
    // ShowDropDown holds one and may run after the box has gone.
    masterReference.clear();
}

void Combobox::Initialise()
{
    // A missing item list is logged and not treated as fatal: the box is still built, with empty
    // tables, and mouseDown later ignores clicks on it.
    if (HasMainController(*this) && NbItems() == 0)
        VLOG("parameters", kLogError, "IViewControlled - The parameter ", GetParamName(kNoParam),
             " should be discrete but isn't, maybe you forgot to assign an item list for this parameter.");
    mClickOnMouseDown = true;
    const std::int32_t n = NbItems();
    // The flags are sized here because UpdateViewFromModel resizes them when the table size
    // differs from the item count, and ResetDisplayOrder has just made those two equal.
    mDisabledItems.assign(static_cast<std::size_t>(n), false);
    ResetDisplayOrder();
    mDisplayValue = 0;
    UpdateViewFromModel(kNoParam);
    // Called again on its own because UpdateViewFromModel leaves the text alone when
    // mUpdateSelectedText is off, and the box needs a first text in that case too.
    UpdateTextValue();
}

// The item texts only: a discrete parameter without texts offers nothing to choose.
std::vector<std::string> Combobox::Texts()
{
    // The list is fetched anew on each call instead of being cached, so a parameter whose items
    // change at run time is seen with its current ones. The tables may be out of step with it
    // until UpdateViewFromModel has run.
    return HasMainController(*this) ? GetParameterController(kNoParam).GetItemTexts() : std::vector<std::string>();
}

std::int32_t Combobox::NbItems()
{
    return static_cast<std::int32_t>(Texts().size());
}

// ---- Creation ---------------------------------------------------------------------------------------

std::unique_ptr<Combobox> Combobox::Create(const XmlTools::Node* node, const std::string& name,
                                           IMidiAssignmentManager* midiManager,
                                           DeclarativeUI::UIBuilderContext& context)
{
    // Parameters can be given by title or by position. With a "main-param" title the box binds
    // that one and, if present, "additional-param" as a second; an additional parameter without a
    // main one is ignored.
    DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    std::uint32_t mainParam = DeclarativeUI::ParametersAttributes::kNoParam;
    std::uint32_t additional = DeclarativeUI::ParametersAttributes::kNoParam;
    for (std::size_t i = 0; i < params.mTitles.size() && i < params.mIds.size(); ++i)
    {
        if (params.mTitles[i] == "main-param")
            mainParam = params.mIds[i];
        else if (params.mTitles[i] == "additional-param")
            additional = params.mIds[i];
    }
    std::unique_ptr<Combobox> box;
    bool single = true;
    if (mainParam != DeclarativeUI::ParametersAttributes::kNoParam)
    {
        // The main parameter must come first: the menu code reads the additional one as
        // GetParams()[1].
        std::vector<std::uint32_t> ids{mainParam};
        if (additional != DeclarativeUI::ParametersAttributes::kNoParam)
            ids.push_back(additional);
        box = std::make_unique<Combobox>(name, context.mControllerGenerator, ids);
        single = false;
        // Narrows the list to the parameters the box really binds, as the attribute and tooltip
        // steps in SetComboboxAttributes receive it afterwards.
        params.mIds = ids;
        if (additional != DeclarativeUI::ParametersAttributes::kNoParam)
        {
            const auto& second = box->GetParams();
            // The additional parameter appears as a tick entry that toggles between 0 and 1, which
            // suits two values. Another count is logged, and the entry is offered all the same.
            if (second.size() < 2 || second[1]->mController == nullptr || ItemCount(*second[1]->mController) != 2)
                VLOG("parameters", kLogError, "Combobox ", name, ": the additional parameter should have 2 values");
            box->mHasAdditionalParam = true;
        }
    }
    else
    {
        // Without a main-param title, the first id of a list wins over the single id.
        const std::uint32_t id = params.mIds.empty() ? params.mId : params.mIds.front();
        box = std::make_unique<Combobox>(name, context.mControllerGenerator, id);
    }
    SetComboboxAttributes(*box, node, context, params, midiManager, single);
    return box;
}

void Combobox::SetComboboxAttributes(Combobox& box, const XmlTools::Node* node,
                                     DeclarativeUI::UIBuilderContext& context,
                                     const DeclarativeUI::ParametersAttributes& params,
                                     IMidiAssignmentManager* midiManager, bool singleParam)
{
    // Applies the node's attributes in an order that matters: parameters first, then the display
    // order, then the names and sub-menus that depend on it, and the text last. Attributes are
    // looked up with both the node and its predefined style, while those of a sub-menu are read
    // from the child node alone.
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string nodeName(DeclarativeUI::NameOf(node));
    const std::string& name = box.mName;
    const auto find = [&](std::string_view n) { return DeclarativeUI::FindAttribute(n, node, style); };
    const auto text = [&](const XmlTools::Attribute* a) {
        return DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(a), context.mStringConstants);
    };
    const auto flag = [&](std::string_view n, bool fallback) {
        const XmlTools::Attribute* a = find(n);
        return a != nullptr ? XmlTools::GetBoolAttribute(a, nodeName) : fallback;
    };
    DeclarativeUI::ApplyParameterAttributes(node, name, context, params, box, singleParam);
    box.InitMidiAssignables(midiManager, &box);
    box.SetUpDropDown(node, context);
    // The height may be an arithmetic expression with named constants. The cast drops the
    // fraction, so a result of 20.8 becomes 20.
    if (const XmlTools::Attribute* a = find("item-height"))
        box.mItemHeight = static_cast<std::int32_t>(
            ArithmeticExpression::evaluate(DeclarativeUI::ValueOf(a), context.mNumericConstants));
    box.mShowHeader = flag("header", true);
    box.mUsesIcon = flag("uses-icon", false);
    if (box.mUsesIcon)
        if (const XmlTools::Attribute* a = find("bg-active-color"))
            box.mBgActiveColour = ZColour::ColourFromAttribute(a, context);
    if (const XmlTools::Attribute* a = find("header-name"))
        box.mHeaderName = text(a);
    const XmlTools::Attribute* order = find("display-order");
    const XmlTools::Attribute* exclude = find("exclude-elements");
    // Excluding elements is itself carried out as a display order made of the items that remain.
    // With both attributes, the second would overwrite the tables the first had filled.
    if (order != nullptr && exclude != nullptr)
        throw CException(name + ": display-order and exclude-elements are not compatible",
                         "Combobox::SetComboboxAttributes", 809);
    // This has to precede the sub-menus. At construction all items hold a top-level position, so
    // with no order that leaves some out, the first entry of a sub-menu finds no free position and
    // throws. With five items and "0_1_2", a sub-menu "3_4" gets positions 3 and 4.
    if (order != nullptr)
        box.SetDisplayOrder(text(order));
    else if (exclude != nullptr)
        box.SetExcludedElements(Split(text(exclude), ','));
    if (const XmlTools::Attribute* a = find("disable-elements"))
        box.SetDisabledElements(Split(text(a), ','));
    if (const XmlTools::Attribute* a = find("renamed-elements"))
    {
        // The format is "item,replacement;item,replacement". An item named twice keeps its last
        // replacement. An entry that is not a pair, or names an unknown item, throws here, whereas
        // the AddRenamedElements slot logs it and goes on.
        std::map<std::string, std::string> replacements;
        for (const std::string& entry : Split(text(a), ';'))
        {
            const std::vector<std::string> pair = Split(entry, ',');
            if (pair.size() != 2)
                throw CException(name + ": renamed-elements badly formatted", "Combobox::SetComboboxAttributes", 835);
            replacements[pair[0]] = pair[1];
        }
        const std::vector<std::string> texts = box.Texts();
        for (const auto& [item, replacement] : replacements)
            if (std::find(texts.begin(), texts.end(), item) == texts.end())
                throw CException(name + ": renamed-elements: '" + item + "' not found in text array.", kSource, 399);
        // These replacements are keyed by the original item text and change what the closed box
        // shows. The menu entries take their text from ItemText, which does not look at them.
        box.mMainViewReplacements.clear();
        for (const auto& [item, replacement] : replacements)
            box.mMainViewReplacements[item] = replacement;
        box.UpdateTextValue();
    }
    DeclarativeUI::ForEachElement(node, [&](const XmlTools::Node* child) {
        if (DeclarativeUI::NameOf(child) != "submenu")
            return;
        const XmlTools::Attribute* title = DeclarativeUI::FindAttribute("title", child, nullptr);
        const XmlTools::Attribute* childOrder = DeclarativeUI::FindAttribute("display-order", child, nullptr);
        const std::string titleText = title != nullptr ? text(title) : std::string();
        const std::string orderText = childOrder != nullptr ? text(childOrder) : std::string();
        // A sub-menu without a title or without an order is skipped without a message.
        if (!titleText.empty() && !orderText.empty())
            box.AddSubMenu(titleText, orderText);
    });
    box.mShowPopup = flag("show-popup", true);
    box.mUpdateSelectedText = flag("update-selected-text", true);
    box.mForceNotifyParam = flag("force-notify-param", false);
    // The text shown at construction did not know the text attributes yet.
    box.UpdateTextValue();
    DeclarativeUI::RegisterParamTooltip(&box, box, context.mTooltipManager, params);
}

// ---- Display tables -------------------------------------------------------------------------------------

void Combobox::ResetDisplayOrder()
{
    // Restores the identity mapping: every item at top level, at the position equal to its index.
    // Sub-menus and disabled flags are not touched, so a caller that resets for a changed list has
    // to deal with them.
    const std::int32_t n = NbItems();
    mParamToDisplay.resize(static_cast<std::size_t>(n));
    mDisplayToParam.resize(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
        mParamToDisplay[static_cast<std::size_t>(i)] = mDisplayToParam[static_cast<std::size_t>(i)] = i;
    mNbDisplayed = mNbTopLevel = n;
}

void Combobox::SetDisplayOrder(const std::string& text)
{
    // The text lists item indices in menu order, separated by underscores: "2_0" shows item 2
    // first and item 0 second. More entries than items are rejected before any number is parsed.
    const std::vector<std::string> pieces = Split(text, '_');
    if (static_cast<std::size_t>(NbItems()) < pieces.size())
        throw CException("display-order " + text + " attribute on component " + mName +
                             " not well formed (idxVstX_idxVstY_...)",
                         "Combobox::SetDisplayOrder", 326);
    std::vector<unsigned> items;
    // std::stoi throws on a piece that does not begin with a number. A negative number turns into
    // a very large unsigned one, which the range test of the other overload then rejects.
    for (const std::string& piece : pieces)
        items.push_back(static_cast<unsigned>(std::stoi(piece)));
    SetDisplayOrder(items);
}

void Combobox::SetDisplayOrder(const std::vector<unsigned>& items)
{
    // Items that are not listed keep -1, which marks them as not displayed. With four items and
    // the order {2, 0}, mParamToDisplay becomes {1, -1, 0, -1}, mDisplayToParam becomes {2, 0, -1,
    // -1}, and mNbDisplayed is 2.
    std::fill(mParamToDisplay.begin(), mParamToDisplay.end(), -1);
    std::fill(mDisplayToParam.begin(), mDisplayToParam.end(), -1);
    const std::size_t size = mParamToDisplay.size();
    for (std::size_t j = 0; j < items.size(); ++j)
    {
        const unsigned item = items[j];
        if (item >= size)
            throw CException("display-order attribute on component " + mName + " out of order for indexParam " +
                                 std::to_string(item),
                             "Combobox::SetDisplayOrder", 347);
        // The item test does not limit the number of entries: a list that repeats items can be
        // longer than the tables, and this test stops it before it writes past their end.
        if (j >= size)
            throw CException("display-order attribute on component " + mName + " out of order for indexDisplay " +
                                 std::to_string(j),
                             "Combobox::SetDisplayOrder", 350);
        mParamToDisplay[item] = static_cast<std::int32_t>(j);
        mDisplayToParam[j] = static_cast<std::int32_t>(item);
        mNbDisplayed = static_cast<std::int32_t>(j + 1);
    }
    mNbTopLevel = static_cast<std::int32_t>(items.size());
    // mDisplayValue still holds a position of the previous order, so it is derived again from the
    // parameter.
    UpdateViewFromModel(kNoParam);
}

void Combobox::SetExcludedElements(const std::vector<std::string>& texts)
{
    // Works on item texts, so all items that share an excluded text go. An unknown text throws
    // before the tables change.
    const std::vector<std::string> items = Texts();
    for (const std::string& t : texts)
        if (std::find(items.begin(), items.end(), t) == items.end())
            throw CException(mName + ": exclude-elements: '" + t + "' not found in text array.", kSource, 366);
    // The remaining items keep their order: with A, B, C, D and B excluded, kept is {0, 2, 3}, so
    // C moves up to position 1. The positions freed at the end can then be used by sub-menus.
    std::vector<unsigned> kept;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (std::find(texts.begin(), texts.end(), items[i]) == texts.end())
            kept.push_back(static_cast<unsigned>(i));
    SetDisplayOrder(kept);
}

void Combobox::SetDisabledElements(const std::vector<std::string>& texts)
{
    const std::vector<std::string> items = Texts();
    for (const std::string& t : texts)
        if (std::find(items.begin(), items.end(), t) == items.end())
            throw CException(mName + ": disable-elements: '" + t + "' not found in text array.", kSource, 384);
    // Flags are added and none is cleared, so elements disabled earlier stay disabled.
    for (std::size_t i = 0; i < items.size() && i < mDisabledItems.size(); ++i)
        if (std::find(texts.begin(), texts.end(), items[i]) != texts.end())
            mDisabledItems[i] = true;
}

void Combobox::AddSubMenu(const std::string& title, const std::string& text)
{
    ComboboxSubMenu menu;
    menu.mTitle = title;
    // Entries of a sub-menu continue the numbering of the positions already in use, while
    // mNbTopLevel stays as it was. That is how BuildMenu tells top-level entries from those in
    // sub-menus although both share the same tables.
    const std::vector<std::string> pieces = Split(text, '_');
    const std::int32_t n = NbItems();
    if (static_cast<std::size_t>(n) < pieces.size())
        throw CException("display-order " + text + " attribute on component " + mName +
                             " not well formed (idxVstX_idxVstY_...)",
                         "Combobox::AddSubMenu", 674);
    for (const std::string& piece : pieces)
    {
        const int value = std::stoi(piece);
        if (value < 0 || value >= n)
            throw CException("display-order " + text + " attribute on component " + mName +
                                 " out of order for indexParam " + std::to_string(value),
                             "Combobox::AddSubMenu", 682);
        // No position is left, for example because an item is listed at top level and in a
        // sub-menu too. Without this test the write to mDisplayToParam would go past its end.
        if (mNbDisplayed >= n)
            throw CException("display-order " + text + " attribute on component " + mName +
                                 " out of order for indexParam " + std::to_string(mNbDisplayed),
                             "Combobox::AddSubMenu", 682);
        menu.mPositions.push_back(static_cast<unsigned>(mNbDisplayed));
        mParamToDisplay[static_cast<std::size_t>(value)] = mNbDisplayed;
        mDisplayToParam[static_cast<std::size_t>(mNbDisplayed)] = value;
        ++mNbDisplayed;
    }
    mSubMenus.push_back(std::move(menu));
}

void Combobox::AddMainViewReplacementText(const std::map<std::string, std::string>& replacements)
{
    // Adds to the existing replacements instead of starting afresh. Each valid item is applied at
    // once, and an unknown one is logged without stopping the rest.
    const std::vector<std::string> texts = Texts();
    for (const auto& [item, replacement] : replacements)
    {
        if (std::find(texts.begin(), texts.end(), item) != texts.end())
        {
            mMainViewReplacements[item] = replacement;
            UpdateTextValue();
        }
        else
            VLOG("gui", kLogError, At(__LINE__, "AddMainViewReplacementText"),
                 "Combobox \n[LOG] ## getName() = ", mName, " received a non valid replacement text: ", item);
    }
}

// ---- Model and view -------------------------------------------------------------------------------------------

void Combobox::UpdateViewFromModel(std::uint32_t)
{
    if (!HasMainController(*this))
        return;
    // Derives the view from the parameter. The id passed in is ignored, so a change of any bound
    // parameter reads the main one again.
    const std::int32_t n = NbItems();
    if (mParamToDisplay.size() != static_cast<std::size_t>(n))
    {
        // The item list has changed its length, so a custom order or exclusion no longer fits and
        // all items are shown again. This must happen before the lookup below, which would
        // otherwise use a new item index on a table of the old size.
        ResetDisplayOrder();
        mDisabledItems.assign(static_cast<std::size_t>(n), false);
        // Sub-menu positions of the old list would lie outside the new tables.
        if (!mSubMenus.empty())
        {
            VLOG("gui", kLogWarning, "Combobox ", mName, ": the item list changed, its sub-menus are dropped");
            mSubMenus.clear();
        }
    }
    float v = GetParameterController(kNoParam).GetValue();
    // NaN needs its own test because every comparison with it is false: it would pass both range
    // checks and reach the index calculation.
    if (std::isnan(v) || v < 0.0f)
    {
        VLOG("gui", kLogError, At(__LINE__, "UpdateViewFromModel"),
             "Combobox updated to a negative value\n[LOG] ## getName() = ", mName, "\n[LOG] ## param_value = ", v);
        v = 0.0f;
    }
    else if (v > 1.0f)
    {
        VLOG("gui", kLogError, At(__LINE__, "UpdateViewFromModel"),
             "Combobox updated to a > 1 value\n[LOG] ## getName() = ", mName, "\n[LOG] ## param_value = ", v);
        v = 1.0f;
    }
    const std::int32_t i = ItemIndex(n, v);
    // This becomes -1 when the parameter is at an item that is not displayed; no menu entry then
    // counts as the current one. The closed box can still show that item's text, as
    // UpdateTextValue works from the item index.
    mDisplayValue = mParamToDisplay.empty() ? 0 : mParamToDisplay[static_cast<std::size_t>(i)];
    if (mUpdateSelectedText)
        UpdateTextValue();
    // Listeners get the item index, not the position in the menu, and they get it on each update,
    // even if the item is the same as before.
    EmitDiscreteParameterValueChanged(i);
}

std::string Combobox::ItemText(std::int32_t item)
{
    // A text set through the SetItemText slot takes precedence over the parameter's own. An index
    // outside the list, such as the -1 of a position that holds no item, gives an empty text
    // unless it was renamed.
    const auto renamed = mRenamedItems.find(item);
    if (renamed != mRenamedItems.end())
        return renamed->second;
    const std::vector<std::string> texts = Texts();
    return item >= 0 && static_cast<std::size_t>(item) < texts.size() ? texts[static_cast<std::size_t>(item)]
                                                                      : std::string();
}

void Combobox::UpdateTextValue()
{
    if (!HasMainController(*this))
        return;
    const std::vector<std::string> texts = Texts();
    const std::int32_t i = ItemIndex(NbItems(), ClampedValue(GetParameterController(kNoParam)));
    // Reached for instance when the parameter has no item texts; the box then keeps its previous
    // text and SwitchIdx is not sent.
    if (i < 0 || static_cast<std::size_t>(i) >= texts.size())
    {
        VLOG("parameters", kLogError, At(__LINE__, "UpdateTextValue"),
             "Combobox::UpdateTextValue failed\n[LOG] ## item_index = ", i, "\n[LOG] ## getName() = ", mName,
             "\n[LOG] ## GetParameterController().GetTextArray().size() = ", texts.size());
        return;
    }
    const std::string& t = texts[static_cast<std::size_t>(i)];
    // Three sources in order of precedence: a replacement keyed by the original text, a text set
    // for this index by SetItemText, and the parameter's own text. An item that has both of the
    // first two therefore shows the replacement here and the other one in the menu.
    std::string shown = t;
    if (const auto replaced = mMainViewReplacements.find(t); replaced != mMainViewReplacements.end())
        shown = replaced->second;
    else if (const auto renamed = mRenamedItems.find(i); renamed != mRenamedItems.end())
        shown = renamed->second;
    SetDisplayedText(shown);
    // Sent on every refresh of the text, renaming included, so receivers can get the same index
    // several times in a row.
    DeclarativeUI::EmitSignal(mSwitchIdx, i);
}

void Combobox::UpdateParamFromDisplayValue()
{
    if (!HasMainController(*this))
        return;
    // Writes the item at mDisplayValue to the parameter. With mDisplayToParam {2, 0, -1, -1} and
    // mDisplayValue 1, item 0 is written. A position outside the table or without an item returns
    // before BeginEdit, so no edit is opened that would have to be closed.
    std::int32_t p = 0;
    if (!mDisplayToParam.empty())
    {
        if (mDisplayValue < 0 || static_cast<std::size_t>(mDisplayValue) >= mDisplayToParam.size())
            return;
        p = mDisplayToParam[static_cast<std::size_t>(mDisplayValue)];
    }
    if (p == -1)
        return;
    IParameterController& controller = GetParameterController(kNoParam);
    controller.BeginEdit();
    const float x = ItemValue(p, NbItems());
    // Choosing the current item again writes nothing unless mForceNotifyParam is set. The edit
    // bracket and the signal after it happen either way.
    if (mForceNotifyParam || x != controller.GetValue())
        SetNotifiedParamsValue(x, true);
    controller.EndEdit();
    EmitParameterValueChangedWithParamId(static_cast<int>(controller.mParamId), x);
}

unsigned Combobox::GetParamIdxDisplayed()
{
    // Gives the item index behind the displayed position, or 0xFFFFFFFF when there is none. A
    // table entry of -1 turns into the same value through the cast, so callers have one value to
    // test for.
    if (mDisplayValue == -1)
        return 0xFFFFFFFFu;
    if (mDisplayToParam.empty() && mDisplayValue == 0)
        return 0;
    if (mDisplayValue >= 0 && static_cast<std::size_t>(mDisplayValue) < mDisplayToParam.size())
        return static_cast<unsigned>(mDisplayToParam[static_cast<std::size_t>(mDisplayValue)]);
    VLOG("parameters", kLogError, At(__LINE__, "GetParamIdxDisplayed"),
         "Combobox::UpdateTextValue failed - invalid mDisplayValue\n[LOG] ## mDisplayValue = ", mDisplayValue,
         "\n[LOG] ## mDisplayToParam.size() = ", mDisplayToParam.size());
    return 0xFFFFFFFFu;
}

void Combobox::SwitchToParamIdx(std::int32_t index)
{
    if (!HasMainController(*this))
        return;
    // Takes an item index and not a menu position, so it also reaches items that the display order
    // leaves out. Unlike a menu choice, it writes even when the value is unchanged and opens no
    // edit around the write.
    const float x = ItemValue(index, NbItems());
    SetNotifiedParamsValue(x, true);
    EmitParameterValueChangedWithParamId(static_cast<int>(GetParameterController(kNoParam).mParamId), x);
}

void Combobox::StepDisplay(int direction)
{
    // Nothing is displayed: no position to step to.
    if (mNbDisplayed <= 0)
        return;
    // Steps wrap over all displayed positions, sub-menu entries included, and do not pass over
    // disabled items. With four positions, a step forward from 3 gives 4 % 4 = 0.
    if (direction > 0)
        mDisplayValue =
            static_cast<std::int32_t>(static_cast<unsigned>(mDisplayValue + 1) % static_cast<unsigned>(mNbDisplayed));
    else
    {
        // The remainder of a negative number is negative in C++, hence the correction: from 0 with
        // four positions, -1 % 4 is -1, and adding 4 gives 3.
        mDisplayValue = (mDisplayValue - 1) % mNbDisplayed;
        if (mDisplayValue < 0)
            mDisplayValue += mNbDisplayed;
    }
    UpdateParamFromDisplayValue();
}

// ---- Mouse and menu -------------------------------------------------------------------------------------------------

void Combobox::mouseDown(const juce::MouseEvent& event)
{
    // MIDI learn sees the click first. The menu opens only if learn did not take the click or the
    // parameter cannot be learned, and if the box and its parent are enabled and there are items
    // to choose from.
    const bool taken = HasMainController(*this) &&
                       GetParameterController(kNoParam).HandleMidiLearnClick(event.mods.isRightButtonDown(), false);
    const bool valid = HasMainController(*this);
    const bool assignable = valid && GetParameterController(kNoParam).IsMidiLearnable();
    const juce::Component* parent = getParentComponent();
    if (isEnabled() && (parent == nullptr || parent->isEnabled()) && (!taken || !assignable) && valid &&
        !Texts().empty())
    {
        // The base class handler may run code that destroys the box, so the pointer is tested
        // before mShowPopup, a member, is read.
        const juce::Component::SafePointer<Combobox> alive(this);
        SmartComponent::mouseDown(event);
        if (alive != nullptr && mShowPopup)
            ShowDropDown();
        return;
    }
    if (!valid)
        VLOG("parameters", kLogError, "invalid controller for param ",
             GetParams().empty() ? kNoParam : GetParams().front()->mParamId);
}

juce::PopupMenu Combobox::BuildMenu()
{
    // The refresh may rebuild the tables for a changed item list; comparing the sizes before and
    // after detects that, and then no top-level text entry is ticked. Sub-menus need no such test
    // because the same rebuild removes them. The caller must have made sure that there is a main
    // controller.
    const std::size_t before = mDisplayToParam.size();
    UpdateViewFromModel(kNoParam);
    const bool tick = before == mDisplayToParam.size();
    IParameterController& controller = GetParameterController(kNoParam);
    const std::string header = mHeaderName.empty() ? controller.GetParamName() : mHeaderName;
    juce::PopupMenu menu;
    if (mShowHeader)
        menu.addSectionHeader(juce::String::fromUTF8(header.c_str()));
    const auto position = [this](std::int32_t i) {
        return i >= 0 && static_cast<std::size_t>(i) < mDisplayToParam.size()
                   ? mDisplayToParam[static_cast<std::size_t>(i)]
                   : -1;
    };
    const auto disabled = [this](std::int32_t i) {
        return i >= 0 && static_cast<std::size_t>(i) < mDisabledItems.size() &&
               mDisabledItems[static_cast<std::size_t>(i)];
    };
    for (std::int32_t i = 0; i < mNbTopLevel; ++i)
    {
        // The id of an entry is its display position plus one, because a JUCE menu reports 0 when
        // it is closed without a choice. OnMenuResult subtracts the one again.
        const std::string text = ItemText(position(i));
        if (mUsesIcon)
        {
            auto item = std::make_unique<ComboboxIconItem>(text);
            item->ZDrawable::SetText(text);
            item->mFont = GetScaledFont();
            item->SetHoverColour(mHoverColour);
            item->ZDrawable::SetTextColour(mTextColour);
            item->mIgnoreAlphaHitTest = true;
            if (i == mDisplayValue)
                item->mBackgroundColour = mBgActiveColour;
            // Scales the entry with the box: an item height of 20 laid out in a box 40 high gives
            // a ratio of 0.5, so a box that has grown to 80 gets entries of 40. Without an item
            // height, entries are as high as the box.
            const int height =
                mItemHeight >= 1 ? static_cast<int>(static_cast<float>(getHeight()) * mItemHeightRatio) : getHeight();
            menu.addCustomItem(i + 1, std::make_unique<IconEntry>(std::move(item), getWidth(), height), nullptr,
                               juce::String::fromUTF8(text.c_str()));
        }
        else
        {
            const bool ticked = tick && i == mDisplayValue;
            // The current item stays selectable even if it is flagged as disabled.
            menu.addItem(i + 1, juce::String::fromUTF8(text.c_str()), i == mDisplayValue || !disabled(i), ticked);
        }
    }
    // Ids go on after the top-level ones and match the sub-menu positions, which were handed out
    // in the same sequence. With three top-level entries and a sub-menu of two, positions 3 and 4
    // get ids 4 and 5.
    int c = mNbTopLevel;
    for (const ComboboxSubMenu& sub : mSubMenus)
    {
        juce::PopupMenu subMenu;
        for (unsigned q : sub.mPositions)
        {
            const auto at = static_cast<std::int32_t>(q);
            const bool ticked = at == mDisplayValue;
            ++c;
            subMenu.addItem(c, juce::String::fromUTF8(ItemText(position(at)).c_str()), ticked || !disabled(at), ticked);
        }
        menu.addSubMenu(juce::String::fromUTF8(sub.mTitle.c_str()), subMenu, sub.mEnabled);
    }
    // Zero means that the menu has no entry for the additional parameter. If it has one, its id is
    // the next free number, 6 for five displayed items, and is kept for OnMenuResult to recognise.
    mAdditionalId = 0;
    if (GetParamCount() > 1 && mHasAdditionalParam && GetParams()[1]->mController)
    {
        menu.addSeparator();
        ++c;
        mAdditionalId = c;
        const IParameterController& second = *GetParams()[1]->mController;
        menu.addItem(c, juce::String::fromUTF8(second.GetParamName().c_str()), true, second.GetValue() > 0.5f);
    }
    menu.setLookAndFeel(&getLookAndFeel());
    return menu;
}

void Combobox::ShowDropDown()
{
    if (!HasMainController(*this))
        return;
    juce::PopupMenu menu = BuildMenu();
    juce::PopupMenu::Options options;
    if (mItemHeight >= 1)
        options = options.withMaximumNumColumns(1).withStandardItemHeight(
            static_cast<int>(GetScaleFactor() * static_cast<float>(mItemHeight)));
    // The result can arrive after the box was destroyed, so the callback holds a weak reference
    // and does nothing once that is null.
    juce::WeakReference<Combobox> self(this);
    ShowMenuAt(menu, options, *this, [self](int result) {
        if (Combobox* box = self.get())
            box->OnMenuResult(result);
    });
}

void Combobox::OnMenuResult(int result)
{
    if (!HasMainController(*this))
        return;
    // Must come before the range test below: this id is one above the displayed positions and
    // would be discarded there. The entry flips the second parameter around 0.5 and leaves the
    // selected item as it is.
    if (mAdditionalId != 0 && result == mAdditionalId && GetParamCount() > 1 && GetParams()[1]->mController)
    {
        IParameterController& second = *GetParams()[1]->mController;
        second.SetValue(second.GetValue() > 0.5f ? 0.0f : 1.0f, false);
        return;
    }
    // 0 is a menu closed without a choice.
    if (result <= 0 || result > mNbDisplayed)
        return;
    mDisplayValue = result - 1;
    // Writing the parameter and sending a signal both run listeners that may destroy the box, so
    // the pointer is tested after each of them.
    const juce::Component::SafePointer<Combobox> alive(this);
    UpdateParamFromDisplayValue();
    if (alive == nullptr)
        return;
    // Sends the display position and not the item index: with the display order {2, 0}, a click on
    // the second entry writes item 0 but sends 1.
    DeclarativeUI::EmitSignal(mClickOnItem, mDisplayValue);
    if (alive != nullptr)
        DeclarativeUI::EmitSignal(mClickOnItemString, mText);
}

// ---- Drawing and layout ---------------------------------------------------------------------------------------------

void Combobox::PaintAssignmentOverlay(juce::Graphics& g)
{
    if (GetParams().empty())
        return;
    const MidiAssignable& assignable = GetParams().front()->mMidiAssignable;
    const juce::Component* parent = getParentComponent();
    // PaintOverlay stands first so that it runs for a disabled box too; the shape below is then
    // filled only if the box and its parent are enabled.
    if (!assignable.PaintOverlay(g) || !isEnabled() || (parent != nullptr && !parent->isEnabled()))
        return;
    const juce::Image& background = GetDrawableImage("bg-image");
    // The last argument makes JUCE fill the image's alpha channel with the current brush, so the
    // overlay follows the outline of the background. Without an image it covers the whole
    // rectangle.
    if (background.isValid())
        g.drawImage(background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, true);
    else
        g.fillRect(getLocalBounds());
}

void Combobox::UpdateAfterChildrenLoading()
{
    // The ratio relates the item height to the height the box has at this point, and BuildMenu
    // applies it to later heights. The test for a positive height avoids a division by zero.
    if (mItemHeight > 0 && getHeight() > 0)
        mItemHeightRatio = static_cast<float>(mItemHeight) / static_cast<float>(getHeight());
    ComboboxView::UpdateAfterChildrenLoading();
}

std::unique_ptr<juce::AccessibilityHandler> Combobox::createAccessibilityHandler()
{
    return std::make_unique<ComboboxAH>(*this);
}

// ---- Signals, slots, attributes --------------------------------------------------------------------------------------

bool Combobox::CreateSignal(const std::string& name)
{
    // A signal object is created when its name is asked for. The member owns it and the registry
    // gets a plain pointer, so the object has to live as long as the registration.
    if (name == "SwitchIdx")
    {
        mSwitchIdx = std::make_unique<IntSignal>();
        RegisterSignal(name, mSwitchIdx.get());
        return true;
    }
    if (name == "ClickOnItem")
    {
        mClickOnItem = std::make_unique<IntSignal>();
        RegisterSignal(name, mClickOnItem.get());
        return true;
    }
    if (name == "ClickOnItemString")
    {
        mClickOnItemString = std::make_unique<StringSignal>();
        RegisterSignal(name, mClickOnItemString.get());
        return true;
    }
    return SmartComponent::CreateSignal(name);
}

void Combobox::SetItemDisabled(int item, bool disabled)
{
    // Indices outside the list are ignored. The flags are also reset whenever the number of items
    // changes, so they have to be set again after that.
    if (item >= 0 && static_cast<std::size_t>(item) < mDisabledItems.size())
        mDisabledItems[static_cast<std::size_t>(item)] = disabled;
}

bool Combobox::CreateSlot(const std::string& name)
{
    // Each slot is registered when its name is asked for, and its function captures this box by
    // plain pointer. Names not handled here go on to SmartComponent.
    if (name == "SetNextItem")
        RegisterSlot<void()>(name, [this] { StepDisplay(1); });
    else if (name == "SetPreviousItem")
        RegisterSlot<void()>(name, [this] { StepDisplay(-1); });
    else if (name == "SwitchToIdx")
        RegisterSlot<void(int)>(name, [this](int index) { SwitchToParamIdx(index); });
    else if (name == "SetItemDisabled")
        RegisterSlot<void(int, int)>(name, [this](int index, int on) { SetItemDisabled(index, on != 0); });
    else if (name == "SetAllItemDisabled")
        RegisterSlot<void(int)>(name,
                                [this](int on) { std::fill(mDisabledItems.begin(), mDisabledItems.end(), on != 0); });
    else if (name == "SetItemText")
        RegisterSlot<void(const std::string&, int)>(name, [this](const std::string& text, int index) {
            // Stored by item index, so the name stays with that index even if the parameter's
            // texts change. The menu picks it up through ItemText the next time it is built.
            mRenamedItems[index] = text;
            UpdateTextValue();
        });
    else if (name == "OpenDropDown")
        RegisterSlot<void()>(name, [this] { ShowDropDown(); });
    else if (name == "SetTextColorHover")
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            mTextColourHover = ZDrawable::ParseHexColour(text);
            repaint();
        });
    else if (name == "AddRenamedElements")
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            if (text.empty())
                return;
            std::map<std::string, std::string> replacements;
            for (const std::string& entry : Split(text, ';'))
            {
                const std::vector<std::string> pair = Split(entry, ',');
                if (pair.size() != 2)
                {
                    VLOG("gui", kLogError, At(__LINE__, "CreateSlot"), "Combobox \n[LOG] ## getName() = ", mName,
                         " received a badly formatted replacement text: ", entry);
                    // A badly formed entry is skipped and the others still apply, since this text
                    // arrives at run time, when an exception would have no creation step to abort.
                    continue;
                }
                replacements[pair[0]] = pair[1];
            }
            AddMainViewReplacementText(replacements);
        });
    else
        return SmartComponent::CreateSlot(name);
    return true;
}

const AttributeDefinitions& Combobox::GetAttributeDefinitions() const
{
    // The table is built once, by the first box that asks, and shared by all later ones, so
    // nothing in it may depend on a single instance. It starts as a copy of the SmartComponent
    // definitions, to which the combo box attributes are added.
    static const AttributeDefinitions kTable = [this] {
        AttributeDefinitions table = SmartComponent::GetAttributeDefinitions();
        table.mKindName = "combobox";
        AttributesHolder::DeclareMemberAttribute(table, "header", &Combobox::mShowHeader, AttributeValue(true));
        AttributesHolder::DeclareMemberAttribute(table, "header-name", &Combobox::mHeaderName,
                                                 AttributeValue(std::string()));
        AttributesHolder::DeclareMemberAttribute(table, "show-popup", &Combobox::mShowPopup, AttributeValue(true));
        AttributesHolder::DeclareMemberAttribute(table, "uses-icon", &Combobox::mUsesIcon, AttributeValue(false));
        AttributesHolder::DeclareMemberAttribute(table, "bg-active-color", &Combobox::mBgActiveColour,
                                                 AttributeValue(juce::Colour(0x00FFFFFFu)));
        AttributesHolder::DeclareMemberAttribute(table, "default-text", &Combobox::mDefaultText,
                                                 AttributeValue(std::string()));
        // The default of -1 stands for no item height; the menu code tests for at least 1 before
        // it uses the value.
        AttributesHolder::DeclareMemberAttribute(table, "item-height", &Combobox::mItemHeight, AttributeValue(-1));
        return table;
    }();
    return kTable;
}
} // namespace Veloran::JuceVeloranLib
