/*
 * Switches between pages of UI components, by visibility or by stacking order, and keeps toggle
 * buttons in step with the page. AddConnection fills mPages, one button with its components per
 * entry; clicks and slots then lead to SetActive, or to SetOpen when the group has a single page
 * that is either open or closed. The controlled classes derive the page index from a parameter and
 * write the parameter when a button picks a page. The sliding class moves pages on a timer, and
 * the resizable classes fit a base component to the page on show. Attributes must be read before
 * pages are added.
 */
#include "juceveloranlib/src/actions/TabbedGroup.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/BlurableComponent.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/widgetbases/Easing.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Veloran::JuceVeloranLib
{
namespace
{
bool Contains(const std::vector<UI::SmartComponent*>& list, const UI::SmartComponent* component)
{
    return std::find(list.begin(), list.end(), component) != list.end();
}

// "0" or "1" (or a numeric constant's name) on the element, else on its predefined style.
bool StyledBool(const XmlTools::Node* node, const XmlTools::Node* style, const char* name, const std::string& title,
                UI::UIBuilder& builder, bool defaultValue)
{
    const XmlTools::Attribute* attribute = UI::FindAttribute(name, node, style);
    if (attribute == nullptr)
        return defaultValue;
    return XmlTools::GetBoolAttribute(attribute, title, builder.GetBuildContext().mNumericConstants);
}

double StyledNumber(const XmlTools::Node* node, const XmlTools::Node* style, const char* name, double defaultValue,
                    UI::UIBuilder& builder)
{
    return UI::GetAttributeOrDefault<double>(name, node, style, defaultValue,
                                             builder.GetBuildContext().mNumericConstants);
}

// The bound parameter of a group: the parameter attributes of its first
// "default" child; none without that child or without parameter attributes.
std::uint32_t DefaultParameter(const XmlTools::Node* node, const std::string& title, UI::UIBuilder& builder)
{
    // Only the first id found is used, so a group follows at most one parameter even if the child
    // names several. kNoParam is a valid result: TabbedGroupControlled then runs without a
    // controller.
    const XmlTools::Node* defaultNode = UI::FindChildElement(node, "default");
    if (defaultNode == nullptr)
        return UI::IViewControlled::kNoParam;
    const std::vector<std::uint32_t> ids =
        ActionSupport::ParameterIds(ActionSupport::ReadParameters(defaultNode, title, builder), title);
    return ids.empty() ? UI::IViewControlled::kNoParam : ids.front();
}

// Tests only that the attribute is present, without resolving it. Create uses this to choose
// between the plain and the controlled class before anything is built.
bool HasDefaultParam(const XmlTools::Node* node)
{
    const XmlTools::Node* defaultNode = UI::FindChildElement(node, "default");
    return defaultNode != nullptr && defaultNode->first_attribute("param") != nullptr;
}

// The rest of a creation: attributes, then the builder's "controller" and "default" children.
template <class Group>
std::unique_ptr<UI::ISmartComponentListener> Configure(std::unique_ptr<Group> group, const XmlTools::Node* node,
                                                       const std::string& title, UI::UIBuilder& builder)
{
    // The attributes come first because AddConnection reads mBringToFront and mCloseInsteadOfOpen
    // to decide how a page looks when it is added. Pages added earlier would start in the wrong
    // state.
    group->InitFromXML(node, title, builder);
    // Only the resizable groups have ReadBaseAttributes, so the test must be made at compile time
    // for the other groups to build.
    if constexpr (std::is_base_of_v<ResizableTabbedGroupBase, Group>)
        group->ReadBaseAttributes(node, builder);
    builder.ConfigureTabbedGroup(group.get(), node, title);
    return group;
}
} // namespace

// ---- TabbedGroup ---------------------------------------------------------------------------------------

TabbedGroup::TabbedGroup(const std::string& title) : NonVisualAction(title)
{
    RegisterSignal("SwitchVisible", &mSwitchVisible);
    RegisterSignal("SwitchVisibleByClick", &mSwitchVisibleByClick);
    RegisterSignal("ChangeFinished", &mChangeFinished);
    RegisterSignal("ChangeFinishedForComponent", &mChangeFinishedForComponent);
    RegisterSlot("AllVisible", std::function<void()>([this] { Guarded("AllVisible", [this] { AllVisible(); }); }));
    // SetActive throws on a bad index, so the slots that reach it go through Guarded. HidePage and
    // ShowPage check and log the index themselves and need no guard.
    RegisterSlot("SetActive", std::function<void(int)>([this](int page) {
                     Guarded("SetActive", [this, page] { SetActive(page, false); });
                 }));
    RegisterSlot("HidePage", std::function<void(int)>([this](int page) { HidePage(page); }));
    RegisterSlot("ShowPage", std::function<void(int)>([this](int page) { ShowPage(page); }));
    RegisterSlot("SetPrevious", std::function<void()>([this] {
                     Guarded("SetPrevious", [this] {
                         if (mPreviousIndex == -1)
                             return;
                         // SetActive overwrites mPreviousIndex, so the index is copied first and
                         // the field is cleared afterwards. Going from page 0 to page 2 stores 0;
                         // this slot returns to 0, during which 2 is stored and then replaced by
                         // -1, so a second call in a row does nothing instead of swapping back.
                         const int previous = mPreviousIndex;
                         SetActive(previous, false);
                         mPreviousIndex = -1;
                     });
                 }));
    // Index 0 is the first page in a group of several pages, but the closed state in a group with
    // a single page, because SetActive opens that page only for an index above 0.
    RegisterSlot("ResetActive",
                 std::function<void()>([this] { Guarded("ResetActive", [this] { SetActive(0, false); }); }));
}

TabbedGroup::~TabbedGroup()
{
    // No slot may run while the group is torn down.
    EndSlotConnections();
}

std::unique_ptr<UI::ISmartComponentListener> TabbedGroup::Create(const XmlTools::Node* node, const std::string& title,
                                                                 UI::UIBuilder& builder)
{
    // Without a "param" on the "default" child, the group is driven by its buttons and slots alone
    // and gets no controller.
    if (HasDefaultParam(node))
        return Configure(std::make_unique<TabbedGroupControlled>(builder.GetBuildContext().mControllerGenerator, title,
                                                                 DefaultParameter(node, title, builder)),
                         node, title, builder);
    return Configure(std::make_unique<TabbedGroup>(title), node, title, builder);
}

// Stops a std::exception at the edge of a slot or mouse callback and logs it with the group's
// name. Other thrown types pass through, and whatever the function changed before throwing stays
// changed.
void TabbedGroup::Guarded(const char* where, const std::function<void()>& function) const
{
    try
    {
        function();
    }
    catch (const std::exception& error)
    {
        VLOG("gui", kLogError, "TabbedGroup ", mName, " (", where, "): ", error.what());
    }
}

void TabbedGroup::LogInvalidPage(int line, const char* operation, const char* text, int index) const
{
    VLOG("gui", kLogError, SourcePositionPrefix(__FILE__, line, operation), text, "\n[LOG] ## inIdx = ", index,
         "\n[LOG] ## mName = ", mName);
}

void TabbedGroup::InitFromXML(const XmlTools::Node* node, const std::string& name, UI::UIBuilder& builder)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, builder.GetBuildContext());
    // These three attributes are read from the element alone, while bring-to-front and
    // close-instead-of-open below may also come from the predefined style. An mAllOffIndex of -1
    // means that there is no page for the state with every button off.
    mSelectOnMouseEntry = ActionSupport::BoolAttribute(node, "select-on-mouse-entry", name, builder, false);
    mSetActiveOnShow = ActionSupport::BoolAttribute(node, "set-active-on-show", name, builder, true);
    mAllOffIndex = ActionSupport::PlainIntAttribute(node, "all-off-idx", -1);
    mBringToFront = StyledBool(node, style, "bring-to-front", name, builder, false);
    mCloseInsteadOfOpen = StyledBool(node, style, "close-instead-of-open", name, builder, false);
    // Bring-to-front restacks the pages instead of hiding them, so there would be no visibility
    // for close-instead-of-open to invert.
    if (mBringToFront && mCloseInsteadOfOpen)
        VELORAN_THROW("Attributes bring-to-front and close-instead-of-open are exclusives");
}

bool TabbedGroup::AcceptsControl(const UI::SmartComponent& control) const
{
    return dynamic_cast<const Button*>(&control) != nullptr;
}

void TabbedGroup::AddController(UI::SmartComponent* control, const std::vector<UI::SmartComponent*>& components,
                                UI::SmartComponent* off)
{
    // AddConnection dereferences every component it gets, so null entries are dropped here. The
    // off component may stay null, which means that there is none.
    std::vector<UI::SmartComponent*> present;
    for (UI::SmartComponent* component : components)
        if (component != nullptr)
            present.push_back(component);
    AddConnection(control, present, off);
}

bool TabbedGroup::ControllerShows(std::size_t index, const UI::SmartComponent* component) const
{
    return index < mPages.size() && Contains(mPages[index].mComponents, component);
}

// A page's slots may already be there (an off component's "HidePage_1"
// beside page 1's): asked without a lookup that would log the missing name.
void TabbedGroup::RegisterSlotOnce(const std::string& name, const std::function<void()>& slot)
{
    if (!HasSlot(name))
        RegisterSlot(name, slot);
}

// Adds one page and registers its slots. The page index is the position in mPages and is captured
// by value in those slots, so existing pages must keep their positions when others are added.
void TabbedGroup::AddConnection(UI::SmartComponent* button, const std::vector<UI::SmartComponent*>& components,
                                UI::SmartComponent* offComponent)
{
    mPages.push_back({button, components});
    const int i = static_cast<int>(mPages.size()) - 1;
    const std::size_t n = mPages.size();
    const std::string index = std::to_string(i);
    RegisterSlotOnce("HidePage_" + index, [this, i] { HidePage(i); });
    RegisterSlotOnce("SetActivePage_" + index,
                     [this, i] { Guarded("SetActivePage", [this, i] { SetActive(i, false); }); });
    if (button != nullptr)
    {
        // A second button with the same name gets no slot of its own by name: the slot stays bound
        // to the page that registered it first. The slot by index still reaches the later page.
        RegisterSlotOnce("SetActivePage_" + button->GetName(),
                         [this, i] { Guarded("SetActivePage", [this, i] { SetActive(i, false); }); });
        button->AddListener(this);
        // The first page added starts as the active one, with its button on; buttons of later
        // pages start off.
        SetButton(button, n == 1);
    }
    for (UI::SmartComponent* component : components)
    {
        component->AddListener(this);
        // In bring-to-front mode, visibility is left alone and only the first page is raised.
        // Otherwise Reveal shows the first page and hides later ones, or the reverse with
        // close-instead-of-open.
        if (!mBringToFront)
            Reveal(component, n == 1);
        else if (n == 1)
            component->toFront(false);
    }
    // An off component stands for the closed state of a single toggle, so no page may follow the
    // connection that brought it.
    if (mOffComponent != nullptr)
        VELORAN_THROW(
            "Cannot add another connection when using a tabbed group controlled by one toggle for component " + mName);
    if (offComponent != nullptr)
    {
        mOffComponent = offComponent;
        offComponent->AddListener(this);
        RegisterSlotOnce("HidePage_1", [this] { HidePage(1); });
        // With one page, SetActive treats 1 as open and 0 as closed. This gives the open state a
        // slot name although mPages has no entry 1.
        RegisterSlotOnce("SetActivePage_1", [this] { Guarded("SetActivePage", [this] { SetActive(1, false); }); });
    }
}

// The one place where show and hide are swapped for close-instead-of-open; callers pass the
// logical state. Null is accepted because a page may have no button. SetOpen does the same
// inversion for itself.
void TabbedGroup::Reveal(UI::SmartComponent* component, bool show) const
{
    if (component != nullptr)
        component->setVisible(mCloseInsteadOfOpen ? !show : show);
}

void TabbedGroup::SetButton(UI::SmartComponent* button, bool on)
{
    if (auto* toggle = dynamic_cast<Button*>(button))
        toggle->SetToggleState(on);
}

bool TabbedGroup::ButtonIsOn(const UI::SmartComponent* button)
{
    const auto* toggle = dynamic_cast<const Button*>(button);
    return toggle != nullptr && toggle->GetToggleState();
}

// Gives null for an index out of range and for a page without components, so callers can pass a
// parameter's page or a slot's argument unchecked.
UI::SmartComponent* TabbedGroup::FirstComponentOf(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= mPages.size() || mPages[index].mComponents.empty())
        return nullptr;
    return mPages[index].mComponents.front();
}

// Makes one page active: first turns the other buttons off and hides their components, then turns
// on the target, then emits the signals, so that listeners find the group in its final state. With
// one page it hands over to SetOpen, where any index above 0 means open.
void TabbedGroup::SetActive(int index, bool byClick)
{
    const int n = static_cast<int>(mPages.size());
    if (n == 1)
    {
        SetOpen(index > 0);
        return;
    }
    if (index < 0 || index >= n)
        VELORAN_THROW("Idx " + std::to_string(index) + " not valid for tabbed button group " + mName);
    // Copies: a toggle listener may change the group.
    const std::vector<Page> pages = mPages;
    const Page& target = pages[static_cast<std::size_t>(index)];
    bool buttonWasOn = false;
    for (int i = 0; i < n; ++i)
    {
        if (i == index)
            continue;
        const Page& page = pages[static_cast<std::size_t>(i)];
        if (page.mButton != nullptr)
        {
            // The button that was on marks the page being left, so its state must be read before
            // it is switched off. If several were on, the last one is kept as the previous page.
            if (ButtonIsOn(page.mButton))
            {
                mPreviousIndex = i;
                buttonWasOn = true;
            }
            SetButton(page.mButton, false);
        }
        if (!mBringToFront)
            for (UI::SmartComponent* component : page.mComponents)
                if (!Contains(target.mComponents, component))
                    Reveal(component, false);
    }
    // With no other button on, the group was in its all-off state, so SetPrevious should lead back
    // there. With an all-off index of 3 and no button on, choosing page 1 stores 3. Without an
    // all-off index, the old value is kept.
    if (!buttonWasOn && mAllOffIndex != -1)
        mPreviousIndex = mAllOffIndex;
    SetButton(target.mButton, true);
    for (UI::SmartComponent* component : target.mComponents)
    {
        if (mBringToFront)
            component->toFront(false);
        else
            Reveal(component, true);
    }
    if (byClick)
        UI::EmitSignal(&mSwitchVisibleByClick, index);
    UI::EmitSignal(&mSwitchVisible, index);
    UI::EmitSignal(&mChangeFinishedForComponent, index);
}

// Opens or closes the single page. The button takes the logical state, while the page takes the
// inverted one under close-instead-of-open and the off component takes the opposite of the page.
// Only ChangeFinished is emitted here, not the signals that carry an index.
void TabbedGroup::SetOpen(bool open)
{
    const bool shown = mCloseInsteadOfOpen ? !open : open;
    if (mOffComponent != nullptr)
        mOffComponent->setVisible(!shown);
    if (!mPages.empty())
    {
        // Copied because a toggle listener may change mPages while the button is being set.
        const Page page = mPages.front();
        SetButton(page.mButton, open);
        for (UI::SmartComponent* component : page.mComponents)
        {
            if (!mBringToFront)
                component->setVisible(shown);
            else if (shown)
                component->toFront(false);
        }
    }
    UI::EmitSignal(&mChangeFinished);
}

void TabbedGroup::OnButtonClicked(UI::SmartComponent* component)
{
    const auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr)
        return;
    if (mPages.size() == 1)
    {
        // The toggle state is read as it stands at the click and taken as the wanted state: on
        // opens the page, off closes it.
        SetOpen(button->GetToggleState());
        return;
    }
    for (std::size_t i = 0; i < mPages.size(); ++i)
        if (mPages[i].mButton == component)
            SetActive(mAllOffIndex == -1 || button->GetToggleState() ? static_cast<int>(i) : mAllOffIndex, true);
}

void TabbedGroup::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    if (mSelectOnMouseEntry)
        return;
    for (const Page& page : mPages)
        if (page.mButton == component)
        {
            Guarded("click", [this, component] { OnButtonClicked(component); });
            // Leaves the loop at once: the handler may have changed mPages, which would make the
            // loop's iterator invalid.
            return;
        }
}

void TabbedGroup::OnMouseEnter(UI::SmartComponent* component, const juce::MouseEvent&)
{
    // Page components send this event too; OnButtonClicked ignores those that aren't a Button.
    if (mSelectOnMouseEntry)
        Guarded("mouse entry", [this, component] { OnButtonClicked(component); });
}

void TabbedGroup::OnComponentDeleted(UI::SmartComponent*)
{
    // The group holds raw pointers that it doesn't own. When a component it listens to goes, all
    // pages are dropped, not just the one concerned. From then on, SetActive finds no page and
    // throws for any index.
    mPages.clear();
    mOffComponent = nullptr;
}

// Shows a page and its button without hiding other pages, changing toggle states or emitting
// signals, unlike SetActive. A bad index is logged and ignored.
void TabbedGroup::ShowPage(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mPages.size())
    {
        LogInvalidPage(__LINE__, "Veloran::JuceVeloranLib::TabbedGroup::ShowPage",
                       "Invalid index for TabbedGroup::ShowPage ", index);
        return;
    }
    const Page page = mPages[static_cast<std::size_t>(index)];
    Reveal(page.mButton, true);
    for (UI::SmartComponent* component : page.mComponents)
    {
        if (mBringToFront)
            component->toFront(false);
        else
            Reveal(component, true);
    }
}

void TabbedGroup::HidePage(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mPages.size())
    {
        LogInvalidPage(__LINE__, "Veloran::JuceVeloranLib::TabbedGroup::HidePage",
                       "Inavlid index for TabbedGroup::HidePage ", index);
        return;
    }
    const Page page = mPages[static_cast<std::size_t>(index)];
    Reveal(page.mButton, false);
    // In bring-to-front mode, only the button is affected, since pages there are told apart by
    // their stacking and not by visibility.
    if (!mBringToFront)
        for (UI::SmartComponent* component : page.mComponents)
            Reveal(component, false);
}

void TabbedGroup::AllVisible()
{
    const std::vector<Page> pages = mPages;
    for (const Page& page : pages)
    {
        Reveal(page.mButton, true);
        for (UI::SmartComponent* component : page.mComponents)
            Reveal(component, true);
    }
}

// ---- TabbedGroupControlled ---------------------------------------------------------------------------

TabbedGroupControlled::TabbedGroupControlled(UI::IParameterControllerGenerator* generator, const std::string& title,
                                             std::uint32_t id)
    : TabbedGroup(title),
      IViewControlled(generator, id == kNoParam ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{id},
                      nullptr),
      mParamId(id)
{
    RegisterSlot("ActivateParameter", std::function<void(int)>([this](int page) {
                     Guarded("ActivateParameter", [this, page] {
                         // Writes only on a change of page, so a repeated call with the same page
                         // leaves the parameter untouched. The ActivateParameterIdx slots below
                         // write each time.
                         if (GetParameterPage() != page)
                             WritePage(page);
                     });
                 }));
    // There is one slot per discrete value of the parameter, counted once at construction. A group
    // without a parameter has an item count of 0 and gets none.
    const std::int32_t items = ItemCount();
    for (std::int32_t i = 0; i < items; ++i)
        RegisterSlot("ActivateParameterIdx_" + std::to_string(i), std::function<void()>([this, i] {
                         Guarded("ActivateParameterIdx", [this, i] { WritePage(i); });
                     }));
    RegisterSlot("ResetParameter", std::function<void()>([this] {
                     Guarded("ResetParameter", [this] {
                         if (HasParameter())
                             WriteValue(GetParameterController(mParamId).GetDefaultValue());
                         // Names the base version because this class's SetActive does nothing
                         // while Frozen() holds; an explicit reset or refresh must still show the
                         // page. Without a parameter, it shows page 0.
                         TabbedGroup::SetActive(GetParameterPage(), false);
                     });
                 }));
    RegisterSlot("RefreshParameter", std::function<void()>([this] {
                     Guarded("RefreshParameter", [this] { TabbedGroup::SetActive(GetParameterPage(), false); });
                 }));
}

void TabbedGroupControlled::InitFromXML(const XmlTools::Node* node, const std::string& name, UI::UIBuilder& builder)
{
    TabbedGroup::InitFromXML(node, name, builder);
    mNoChangeAfterInit = ActionSupport::BoolAttribute(node, "no-change-after-init", name, builder, false);
}

std::int32_t TabbedGroupControlled::ItemCount()
{
    return HasParameter() ? GetParameterController(mParamId).GetParamNbDiscreteValues() : 0;
}

void TabbedGroupControlled::WriteValue(float value)
{
    if (HasParameter())
        ActionSupport::EditValue(*this, mParamId, value, true);
}

// Scales the value by the item count and cuts off the fraction. With 4 items, 0.5 gives 2.0 and
// page 2, while 1.0 gives 4.0 and is held to page 3, the last one. Without a parameter or items,
// the result is 0.
int TabbedGroupControlled::GetParameterPage()
{
    const std::int32_t n = ItemCount();
    if (n < 1)
        return 0;
    const UI::IParameterController& controller = GetParameterController(mParamId);
    // In single precision, as every discrete step is read: 10 x 0.7f is page 7.
    const float product = static_cast<float>(n) * controller.GetValue();
    // Written as a negated range test so that NaN fails it as well. Converting NaN or a value
    // outside the range of int would be undefined behaviour, so this must come before the cast.
    if (!(product >= -2147483648.0f && product < 2147483648.0f))
        return 0;
    return std::clamp(static_cast<int>(product), 0, n - 1);
}

// Writes the parameter before showing the page, so that a reader of the parameter during the
// switch finds the new value.
void TabbedGroupControlled::WritePage(int page)
{
    WriteValue(ActionSupport::ValueOfStep(page, ItemCount()));
    TabbedGroup::SetActive(page, false);
}

// Without a parameter there is nothing for the parameter signals and slots to
// read or write: a connection to them is refused as to any unknown name.
bool TabbedGroupControlled::CreateSignal(const std::string& name)
{
    // The group's own names are tried first, so a parameter signal can't replace one of them.
    return TabbedGroup::CreateSignal(name) || (HasParameter() && CreateParameterSignalIn(*this, name));
}

bool TabbedGroupControlled::CreateSlot(const std::string& name)
{
    return TabbedGroup::CreateSlot(name) || (HasParameter() && CreateParameterSlotIn(*this, name));
}

void TabbedGroupControlled::EmitParameterSignals()
{
    if (!HasParameter())
        return;
    const float value = GetParameterController(mParamId).GetValue();
    EmitParameterValueChanged(value);
    EmitParameterValueChangedWithParamId(static_cast<int>(mParamId), value);
    EmitDiscreteParameterValueChanged(GetParameterPage());
}

void TabbedGroupControlled::UpdateViewFromModel(std::uint32_t)
{
    // The parameter signals go out even while the group is frozen; only the change of page is held
    // back. The id is ignored because the group is bound to at most one parameter.
    EmitParameterSignals();
    if (!Frozen())
        Guarded("parameter change", [this] { TabbedGroup::SetActive(GetParameterPage(), false); });
}

// Both arguments are ignored: the parameter decides the page. A caller who wants another page must
// change the parameter, as WritePage does.
void TabbedGroupControlled::SetActive(int, bool)
{
    if (!Frozen())
        TabbedGroup::SetActive(GetParameterPage(), false);
}

void TabbedGroupControlled::OnButtonClicked(UI::SmartComponent* component)
{
    const auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr)
        return;
    const std::int32_t items = ItemCount();
    if (mPages.size() == 1)
    {
        const bool on = button->GetToggleState();
        SetOpen(on);
        // The two states of a single page sit at the ends of the range. With 2 items, 1.0 reads
        // back as 2.0, held to page 1, which means open, and 0.0 reads back as page 0, which means
        // closed.
        WriteValue(on ? 1.0f : 0.0f);
        return;
    }
    for (std::size_t i = 0; i < mPages.size(); ++i)
    {
        if (mPages[i].mButton != component)
            continue;
        const int target = mAllOffIndex == -1 || button->GetToggleState() ? static_cast<int>(i) : mAllOffIndex;
        // The base version is needed here. This class's own SetActive would show the page of the
        // parameter, which still has its old value until the write below. Passing true also emits
        // SwitchVisibleByClick.
        TabbedGroup::SetActive(target, true);
        WriteValue(ActionSupport::ValueOfStep(target, items));
    }
}

void TabbedGroupControlled::ValidateParameter()
{
    // A sliding group may have no parameter: it then has no item count to check.
    if (!HasParameter())
        return;
    const std::int32_t items = ItemCount();
    // One toggle has two states, open and closed, so its parameter needs 2 items although mPages
    // has a single entry. Otherwise each page needs an item of its own, or some pages couldn't be
    // reached by the parameter.
    if (mPages.size() == 1)
    {
        if (items != 2)
            VELORAN_THROW("Parameter used for tabbed group '" + mName +
                          "' with 2 elements should have 2 items instead of " + std::to_string(items));
        return;
    }
    if (static_cast<std::size_t>(items) != mPages.size())
        VELORAN_THROW("There is not as many parameter id as buttons in the tabbed group '" + mName +
                      "'. comp: " + std::to_string(mPages.size()) + " param: " + std::to_string(items));
}

void TabbedGroupControlled::onAllGUILoaded()
{
    // Tells listeners the starting page once the GUI is there to receive it. The signal alone is
    // sent; no page is shown or hidden here.
    UI::EmitSignal(&mSwitchVisible, GetParameterPage());
    mLoaded = true;
}

// ---- SlidingTabbedGroupControlled ---------------------------------------------------------------------

SlidingTabbedGroupControlled::SlidingTabbedGroupControlled(UI::IParameterControllerGenerator* generator,
                                                           const std::string& title, std::uint32_t id)
    : TabbedGroupControlled(generator, title, id)
{}

SlidingTabbedGroupControlled::~SlidingTabbedGroupControlled()
{
    // Stops the callbacks before the fields they use are destroyed.
    stopTimer();
}

std::unique_ptr<UI::ISmartComponentListener> SlidingTabbedGroupControlled::Create(const XmlTools::Node* node,
                                                                                  const std::string& title,
                                                                                  UI::UIBuilder& builder)
{
    return Configure(std::make_unique<SlidingTabbedGroupControlled>(builder.GetBuildContext().mControllerGenerator,
                                                                    title, DefaultParameter(node, title, builder)),
                     node, title, builder);
}

void SlidingTabbedGroupControlled::InitFromXML(const XmlTools::Node* node, const std::string& name,
                                               UI::UIBuilder& builder)
{
    TabbedGroupControlled::InitFromXML(node, name, builder);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, builder.GetBuildContext());
    // These flags are read as numbers, and any value other than 0 turns them on.
    mCircularOrder = StyledNumber(node, style, "circular-order", 0.0, builder) != 0.0;
    mHorizontalSliding = StyledNumber(node, style, "horizontal-sliding", 0.0, builder) != 0.0;
    if (UI::FindAttribute("time-ms", node, style) != nullptr)
    {
        const double ms = StyledNumber(node, style, "time-ms", 0.0, builder);
        mDurationMs = UI::TruncateToInt(ms, name + ": time-ms");
        // At least one step: a slide of no steps would never show its target.
        const float steps = static_cast<float>(mDurationMs) / static_cast<float>(kTickMs);
        // The ratio is limited before the cast, so a huge duration can't overflow int and a
        // negative one counts as 0. A duration shorter than one tick gives 0 and is raised to 1.
        mStepCount = std::max(1, static_cast<int>(std::clamp(steps, 0.0f, 100000.0f)));
    }
    std::string easing;
    if (const XmlTools::Attribute* attribute = UI::FindAttribute("easing", node, style))
        mEasing =
            EasingFromName(UI::SubstituteConstants(UI::ValueOf(attribute), builder.GetBuildContext().mStringConstants));
}

void SlidingTabbedGroupControlled::onAllGUILoaded()
{
    TabbedGroupControlled::onAllGUILoaded();
    // A slide moves one outgoing and one incoming component, so a page with several would leave
    // the rest in place. An empty page is accepted.
    for (const Page& page : mPages)
        if (page.mComponents.size() > 1)
            VELORAN_THROW("SlidingTabbedGroupControlled can only deal with 1 component per controller. Name:" + mName);
}

void SlidingTabbedGroupControlled::UpdateViewFromModel(std::uint32_t)
{
    EmitParameterSignals();
    Guarded("parameter change", [this] { SetActive(GetParameterPage(), false); });
}

// Starts or redirects a slide to the parameter's page; the arguments are ignored. mCurrent is the
// page being left, mTarget the one coming in, and mShown tells whether a page has been set before.
// timerCallback does the movement and makes the target current at the end.
void SlidingTabbedGroupControlled::SetActive(int, bool)
{
    const int p = GetParameterPage();
    const int count = static_cast<int>(mPages.size());
    // Nothing to do when the group is already sliding to this page or resting on it. It still
    // counts as shown, so the next change slides.
    if ((isTimerRunning() && p == mTarget) || (!isTimerRunning() && p == mCurrent))
    {
        mShown = true;
        return;
    }
    if (isTimerRunning())
    {
        // A new target during a slide cuts that slide short: its target becomes the page to leave,
        // and the new slide starts from there. The old outgoing page takes no further part, so its
        // blur must end now.
        EndMotionBlur(SlidingComponentOf(mCurrent));
        mCurrent = mTarget;
    }
    mTarget = p;
    // A target or current page outside mPages, as after the pages were cleared, leaves nothing to
    // move. This also keeps count above 0 for the modulo below.
    if (p < 0 || p >= count || mCurrent < 0 || mCurrent >= count)
        return;
    if (UI::SmartComponent* current = SlidingComponentOf(mCurrent))
        current->setVisible(true);
    for (int i = 0; i < count; ++i)
        if (i != mCurrent)
            if (UI::SmartComponent* other = SlidingComponentOf(i); other != nullptr && other->isVisible())
                other->setVisible(false);
    mStep = 0;
    if (mCircularOrder)
    {
        // The extra count is needed because % keeps the sign of a negative operand. With 5 pages,
        // going from 4 to 0 gives -4, then 1 step forward against 4 backward, so it slides
        // forwards; from 0 to 4 it is 4 against 1, so backwards. A tie goes forwards.
        const int forward = ((mTarget - mCurrent) % count + count) % count;
        const int backward = count - forward;
        mBackwards = forward > backward;
    }
    else
        mBackwards = mCurrent > mTarget;
    // The running timer carries on with the new target, starting from step 0.
    if (isTimerRunning())
        return;
    if (mShown)
    {
        // Both directions ease from 0: a first step of a forward slide is not a jump of 0.9.
        mLastEased = 0.0f;
        startTimer(kTickMs);
        return;
    }
    // The very first page appears at once, without a slide and without signals.
    mShown = true;
    for (int i = 0; i < count; ++i)
        if (UI::SmartComponent* component = SlidingComponentOf(i))
            component->setVisible(i == mTarget);
    mCurrent = mTarget;
}

void SlidingTabbedGroupControlled::SetMotionBlur(UI::SmartComponent* page, float delta) const
{
    if (auto* blurable = dynamic_cast<UI::BlurableComponent*>(page))
        blurable->SetBlur(delta, mHorizontalSliding);
}

void SlidingTabbedGroupControlled::EndMotionBlur(UI::SmartComponent* page)
{
    if (auto* blurable = dynamic_cast<UI::BlurableComponent*>(page))
        blurable->EndBlur();
}

// Runs one tick of a slide. Ticks below mStepCount move both pages, the tick equal to it ends the
// blur and hides the old page, and the one after stops the timer and settles the new page. With 5
// steps, ticks 1 to 4 move, tick 5 swaps and tick 6 finishes.
void SlidingTabbedGroupControlled::timerCallback()
{
    ++mStep;
    UI::SmartComponent* outgoing = SlidingComponentOf(mCurrent);
    if (outgoing == nullptr)
    {
        stopTimer();
        return;
    }
    UI::SmartComponent* incoming = SlidingComponentOf(mTarget);
    if (mStep < mStepCount)
    {
        const float e = ApplyEasing(static_cast<float>(mStep) / static_cast<float>(mStepCount), mEasing);
        const int W = outgoing->getWidth();
        const int H = outgoing->getHeight();
        // Forward slides run from the full width down to 0, backward ones from 0 up. With a width
        // of 200 and e at 0.25, forward gives X = 150: the old page goes to -50 and the new one to
        // 150. Backward gives X = 50: the old page goes to 50 and the new one to -150.
        const int X = mBackwards ? static_cast<int>(static_cast<float>(W) * e)
                                 : static_cast<int>(static_cast<float>(W) - static_cast<float>(W) * e);
        const int Y = mBackwards ? static_cast<int>(static_cast<float>(H) * e)
                                 : static_cast<int>(static_cast<float>(H) - static_cast<float>(H) * e);
        // With no incoming page nothing is moved, but the timer goes on counting and stops itself
        // after the last step.
        if (incoming == nullptr)
            return;
        // The progress made since the last tick, so the blur follows the speed of the slide. The
        // absolute value covers easings that move back for a moment.
        const float delta = std::fabs(e - mLastEased);
        mLastEased = e;
        SetMotionBlur(outgoing, delta);
        SetMotionBlur(incoming, delta);
        if (mHorizontalSliding)
        {
            // Both positions come from the same X and the width of the outgoing page, so they stay
            // exactly one width apart whatever the rounding.
            outgoing->setTopLeftPosition(mBackwards ? X : X - W, 0);
            incoming->setTopLeftPosition(mBackwards ? X - W : X, 0);
        }
        else
        {
            outgoing->setTopLeftPosition(0, mBackwards ? Y : Y - H);
            incoming->setTopLeftPosition(0, mBackwards ? Y - H : Y);
        }
        if (!outgoing->isVisible())
            outgoing->setVisible(true);
        if (!incoming->isVisible())
            incoming->setVisible(true);
    }
    if (mStep == mStepCount)
    {
        EndMotionBlur(outgoing);
        EndMotionBlur(incoming);
        // A slide of one step never ran the step that shows both pages.
        if (incoming != nullptr && !incoming->isVisible())
            incoming->setVisible(true);
        UI::EmitSignal(&mSwitchVisible, mTarget);
        UI::EmitSignal(&mChangeFinishedForComponent, mTarget);
        // Looked up again because a listener to the signals above may have changed or cleared the
        // pages.
        if (UI::SmartComponent* out = SlidingComponentOf(mCurrent))
            out->setVisible(false);
    }
    if (mStep > mStepCount)
    {
        stopTimer();
        if (incoming != nullptr)
        {
            // The last moving tick stops short of the full distance, so the page is put exactly in
            // place here. Only now does it become mCurrent; until then SetActive treats the slide
            // as running.
            incoming->setTopLeftPosition(0, 0);
            incoming->repaint();
            mCurrent = mTarget;
        }
        UI::EmitSignal(&mChangeFinished);
    }
}

// ---- Resizable groups -----------------------------------------------------------------------------------

void ResizableTabbedGroupBase::SetBaseComponent(UI::SmartComponent* component, int width, int height)
{
    mBase = component;
    // A width of 0 or less means the component's present width; a width above 0 is taken as given.
    // ResizeBase later adds this value to the page's width, and the height works the same way.
    mBaseWidth = width > 0 || component == nullptr ? width : component->getWidth();
    mBaseHeight = height > 0 || component == nullptr ? height : component->getHeight();
}

void ResizableTabbedGroupBase::ReadBaseAttributes(const XmlTools::Node* node, UI::UIBuilder& builder)
{
    const auto& numbers = builder.GetBuildContext().mNumericConstants;
    const auto integer = [&](const char* name, int defaultValue) {
        return UI::TruncateToInt(UI::GetAttributeOrDefault<double>(name, node, nullptr, defaultValue, numbers), name);
    };
    std::string name;
    // mBase is replaced only when the attribute is given, while the sizes and flags below are set
    // in any case.
    if (ActionSupport::SubstitutedAttribute(node, "base-component", builder, name))
        mBase = builder.FindComponent(name);
    mBaseWidth = integer("base-w", 0);
    mBaseHeight = integer("base-h", 0);
    // The default of 2 lets only the height of the base follow the page.
    mResizeFlags = integer("resize-flags", 2);
}

// Bit 1 of mResizeFlags makes the width follow the page and bit 2 the height; a side without its
// bit keeps its size. With flags 2, a page 120 high and mBaseHeight 40, the base becomes 160 high.
// A null component counts as size 0, leaving just the base size. The position is kept.
void ResizableTabbedGroupBase::ResizeBase(UI::SmartComponent* component)
{
    mCurrent = component;
    if (mBase == nullptr)
        return;
    const int width =
        (mResizeFlags & 1) != 0 ? (component != nullptr ? component->getWidth() : 0) + mBaseWidth : mBase->getWidth();
    const int height = (mResizeFlags & 2) != 0 ? (component != nullptr ? component->getHeight() : 0) + mBaseHeight
                                               : mBase->getHeight();
    mBase->setBounds(mBase->getX(), mBase->getY(), width, height);
}

// The off component is asked first, then the pages in order, each judged by its first component
// alone. Null means that nothing is visible.
UI::SmartComponent* ResizableTabbedGroupBase::ComponentOnShow(const TabbedGroup& group)
{
    if (group.GetOffComponent() != nullptr && group.GetOffComponent()->isVisible())
        return group.GetOffComponent();
    for (const TabbedGroup::Page& page : group.GetPages())
        if (!page.mComponents.empty() && page.mComponents.front()->isVisible())
            return page.mComponents.front();
    return nullptr;
}

ResizableTabbedGroup::~ResizableTabbedGroup() = default;

std::unique_ptr<UI::ISmartComponentListener> ResizableTabbedGroup::Create(const XmlTools::Node* node,
                                                                          const std::string& title,
                                                                          UI::UIBuilder& builder)
{
    if (HasDefaultParam(node))
        return Configure(
            std::make_unique<ResizableTabbedGroupControlled>(builder.GetBuildContext().mControllerGenerator, title,
                                                             DefaultParameter(node, title, builder)),
            node, title, builder);
    return Configure(std::make_unique<ResizableTabbedGroup>(title), node, title, builder);
}

void ResizableTabbedGroup::SetBaseComponent(UI::SmartComponent* component, int width, int height)
{
    ResizableTabbedGroupBase::SetBaseComponent(component, width, height);
    if (component != nullptr)
        component->AddListener(this);
}

void ResizableTabbedGroup::OnResized(UI::SmartComponent* component)
{
    UI::SmartComponent* shown = ComponentOnShow(*this);
    // Only the component on show may size the base. The base is listened to as well, and its own
    // resize ends here unless it is itself that component, so ResizeBase doesn't call itself in a
    // loop.
    if (shown != nullptr && shown == component)
        ResizeBase(shown);
}

void ResizableTabbedGroup::OnComponentDeleted(UI::SmartComponent* component)
{
    // Losing the base costs only the resizing, so the pages stay. Losing any other component goes
    // on to the base class, which drops them all, and mCurrent is cleared as it may point to the
    // deleted one.
    if (component == mBase)
    {
        mBase = nullptr;
        return;
    }
    mCurrent = nullptr;
    TabbedGroup::OnComponentDeleted(component);
}

void ResizableTabbedGroup::onAllGUILoaded()
{
    for (const Page& page : mPages)
        if (page.mComponents.size() > 1)
            VELORAN_THROW("ResizableTabbedGroup can only deal with 1 component per controller. Name:" + mName);
}

void ResizableTabbedGroup::SetActive(int index, bool byClick)
{
    TabbedGroup::SetActive(index, byClick);
    // With a single page, the call above has already gone through SetOpen, which does the
    // resizing. The index there means open or closed and is no position in mPages.
    if (mPages.size() != 1)
        ResizeBase(FirstComponentOf(index));
}

void ResizableTabbedGroup::SetOpen(bool open)
{
    TabbedGroup::SetOpen(open);
    // This runs after the base version so that visibility is settled first. Without an off
    // component, closing passes null and the base shrinks to its own size.
    ResizeBase(open ? FirstComponentOf(0) : mOffComponent);
}

ResizableTabbedGroupControlled::~ResizableTabbedGroupControlled() = default;

void ResizableTabbedGroupControlled::SetBaseComponent(UI::SmartComponent* component, int width, int height)
{
    ResizableTabbedGroupBase::SetBaseComponent(component, width, height);
    if (component != nullptr)
        component->AddListener(this);
}

void ResizableTabbedGroupControlled::OnResized(UI::SmartComponent* component)
{
    UI::SmartComponent* shown = ComponentOnShow(*this);
    if (shown != nullptr && shown == component)
        ResizeBase(shown);
}

void ResizableTabbedGroupControlled::OnComponentDeleted(UI::SmartComponent* component)
{
    if (component == mBase)
    {
        mBase = nullptr;
        return;
    }
    mCurrent = nullptr;
    TabbedGroup::OnComponentDeleted(component);
}

void ResizableTabbedGroupControlled::UpdateViewFromModel(std::uint32_t paramId)
{
    TabbedGroupControlled::UpdateViewFromModel(paramId);
    Guarded("parameter change", [this] {
        // With one page, the parameter's page is a state: 0 stands for the off component and 1 for
        // the only page, whose position in mPages is 0. Looking up position 1 would find nothing.
        const int p = GetParameterPage();
        if (mPages.size() == 1)
            ResizeBase(p == 0 ? mOffComponent : FirstComponentOf(0));
        else
            ResizeBase(FirstComponentOf(p));
    });
}
} // namespace Veloran::JuceVeloranLib
