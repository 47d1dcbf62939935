/*
 * Keeps the cables of a patch bay in step with its parameters and turns mouse work on the jacks
 * into parameter values. Create builds the manager and its menus; UpdateAfterChildrenLoading then
 * binds the jacks, and until it has run there are no input cables. From then on mInputs, mCables
 * and mParamIds share one index, while mOutputs is indexed by a parameter's item. Drags, menus and
 * hidden jacks change a connection through Write; UpdateViewFromModel redraws the cable from the
 * parameter, which holds the connection. A timer moves the ropes while the manager shows.
 */
#include "juceveloranlib/src/widgets/CableManager/CableManager.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/widgets/CableManager/CableJacks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/CableManager";
// Menu ids: JUCE keeps 0 for a menu closed without a choice, so the two commands take 1 and 2 and
// the jacks start at kFirstItem. Jack 3 gets id 13, and the menu callbacks subtract 10 to get 3
// back.
constexpr int kRemove = 2;
constexpr int kBypass = 1;
constexpr int kFirstItem = 10;
// A count that no patch bay has: the vectors it sizes stay small.
constexpr std::int32_t kMaxJacks = 4096;

// A steady clock does not jump when the system time is set, so the steps of the ropes stay even.
std::int32_t SteadyMilliseconds()
{
    return static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

std::int32_t RequiredInt(const XmlTools::Node* node, const char* name)
{
    const XmlTools::Attribute* attribute = node->first_attribute(name);
    if (attribute == nullptr)
        throw CException(std::string("Attribute (") + name + ") required not defined", kSource, __LINE__);
    return std::atoi(UI::ValueOf(attribute).c_str());
}

// Turns "0_2_1" into items 0, 2 and 1, all enabled, in the order they are to be shown. find gives
// npos after the last underscore, which min cuts to the length of the text; start then lands one
// past it and ends the loop. std::stoi throws on a piece that does not begin with a number, an
// empty text included.
std::vector<CableMenuItem> SplitOrder(const std::string& displayOrder)
{
    std::vector<CableMenuItem> items;
    std::size_t start = 0;
    while (start <= displayOrder.size())
    {
        const std::size_t end = std::min(displayOrder.find('_', start), displayOrder.size());
        items.push_back({std::stoi(displayOrder.substr(start, end - start)), true});
        start = end + 1;
    }
    return items;
}

// With items false, number picks a whole submenu; with items true it counts entries through all
// submenus in the order they were added. Numbers below zero or past the end change nothing.
void SetEnabled(std::vector<CableSubMenu>& menus, int number, bool enabled, bool items)
{
    if (number < 0)
        return;
    if (!items)
    {
        if (static_cast<std::size_t>(number) < menus.size())
            menus[static_cast<std::size_t>(number)].enabled = enabled;
        return;
    }
    for (CableSubMenu& menu : menus)
    {
        if (static_cast<std::size_t>(number) < menu.items.size())
        {
            menu.items[static_cast<std::size_t>(number)].enabled = enabled;
            return;
        }
        // Leaves the position within the submenus still to come. With submenus of 3 and 4 entries,
        // number 4 is not below 3, becomes 1, and picks the second entry of the second submenu.
        number -= static_cast<int>(menu.items.size());
    }
}
} // namespace

CableManager::CableManager(const std::string& name, UI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& ids, std::int32_t nbInputs, std::int32_t nbOutputs,
                           std::int32_t noneIndex, const CableParams& params)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), IViewControlled(generator, ids, this),
      mNbInputs(nbInputs), mNbOutputs(nbOutputs), mNoneIndex(noneIndex), mCurrentOutputIndex(noneIndex),
      mCableParams(params), mClock(SteadyMilliseconds)
{
    // The cables are given the address of the manager's own parameters, the same object into which
    // the timer writes the finger position. mCableParams is declared before the cables, so it is
    // destroyed after them.
    mCurrentCable =
        std::make_unique<Cable>("Current Cable", &mCableParams, juce::Point<double>(), juce::Point<double>());
    // UpdateAfterChildrenLoading sizes its tables by mNbInputs but fills them by position in
    // mParamIds, so the two counts must agree. The check also turns away a negative nb-inputs.
    if (mNbInputs != static_cast<std::int32_t>(ids.size()))
        throw CException("Cable Manager - The number of cable inputs does not match the number of parameters", kSource,
                         __LINE__);
    if (mNbOutputs < 0 || mNbOutputs > kMaxJacks)
        throw CException("Cable Manager - nb-outputs out of range: " + std::to_string(mNbOutputs), kSource, __LINE__);
    mParamIds = ids;
    for (std::uint32_t id : mParamIds)
    {
        // A parameter that is not discrete is only logged: the manager is still built and the
        // remaining ids are still checked.
        try
        {
            CheckParamIsDiscrete(id);
        }
        catch (const CException& error)
        {
            VLOG("gui", kLogWarning, name, ": ", error.what());
        }
    }
    addChildComponent(mCurrentCable->GetComponent());
    mCurrentCable->SetMousePressed(true);
    // The four slots share one body and differ in the list they address and in whether the number
    // means an entry or a submenu. The menus are read again at each right click, so a change shows
    // the next time one opens.
    const auto slot = [this](const char* slotName, bool inputs, bool items) {
        RegisterSlot<void(int, int)>(slotName, [this, inputs, items](int number, int enabled) {
            SetEnabled(inputs ? mInputSubMenus : mOutputSubMenus, number, enabled != 0, items);
        });
    };
    slot("SetInputMenuItemEnabled", true, true);
    slot("SetInputSubMenuEnabled", true, false);
    slot("SetOutputMenuItemEnabled", false, true);
    slot("SetOutputSubMenuEnabled", false, false);
}

CableManager::~CableManager()
{
    stopTimer();
    // An editor closed during a drag leaves no transaction or edit open.
    EndGesture();
    // The transaction flag is set only once an undo system has been found, so ending one here uses
    // the stored pointer and does not go looking through the generator.
    EndUndo();
    // The jacks hold this manager as their listener; without the removal one that outlives it
    // would call a destroyed object. The null checks matter when loading threw halfway and left
    // slots unfilled.
    for (CableInput* input : mInputs)
        if (input != nullptr)
            input->RemoveListener(this);
    for (CableOutput* output : mOutputs)
        if (output != nullptr)
            output->RemoveListener(this);
}

// The three counts are required and throw when absent, whereas a missing rope attribute leaves the
// default of CableParams in place.
std::unique_ptr<CableManager> CableManager::Create(const XmlTools::Node* node, const std::string& name,
                                                   UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    // A node with a single parameter fills mId and not the list; it becomes a list of one so that
    // the constructor can compare its size with nb-inputs.
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    const std::int32_t nbInputs = RequiredInt(node, "nb-inputs");
    const std::int32_t nbOutputs = RequiredInt(node, "nb-outputs");
    const std::int32_t noneIndex = RequiredInt(node, "none-index");
    CableParams cable;
    const auto number = [node](const char* attributeName, double& field) {
        if (const XmlTools::Attribute* attribute = node->first_attribute(attributeName))
            field = static_cast<double>(ReadFloatLikeStof(UI::ValueOf(attribute)));
    };
    number("gravity", cable.mGravity);
    number("spring_damping", cable.mSpringDamping);
    number("air_damping", cable.mAirDamping);
    number("spring_strength", cable.mSpringStrength);
    number("delta_time", cable.mTimeStep);
    if (const XmlTools::Attribute* finger = node->first_attribute("finger_active"))
        cable.mFingerActive = XmlTools::GetBoolAttribute(finger, name);
    number("finger_size", cable.mFingerSize);
    number("finger_strength", cable.mFingerStrength);
    number("cable_tension", cable.mCableTension);
    number("mass", cable.mMass);
    // The manager has to exist before its submenus are read, because the checks in AddInputSubMenu
    // and AddOutputSubMenu ask its controllers for the item texts.
    auto manager =
        std::make_unique<CableManager>(name, context.mControllerGenerator, ids, nbInputs, nbOutputs, noneIndex, cable);
    UI::ForEachElement(node, [&](const XmlTools::Node* child) {
        const std::string_view element = UI::NameOf(child);
        if (element != "input-submenu" && element != "output-submenu")
            return;
        const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
        const XmlTools::Attribute* title = UI::FindAttribute("title", child, style);
        const XmlTools::Attribute* order = UI::FindAttribute("display-order", child, style);
        // A submenu without a title or an order is left out silently; one with a bad order throws.
        if (title == nullptr || order == nullptr)
            return;
        if (element == "input-submenu")
            manager->AddInputSubMenu(UI::ValueOf(title), UI::ValueOf(order));
        else
            manager->AddOutputSubMenu(UI::ValueOf(title), UI::ValueOf(order));
    });
    return manager;
}

// Goes from a position to its id and then searches the parameters by that id, so the order of
// GetParams does not matter. Callers must expect null, both for a position past the end and for a
// parameter that has no controller.
UI::IParameterController* CableManager::Controller(std::size_t position) const
{
    if (position >= mParamIds.size())
        return nullptr;
    for (const auto& param : GetParams())
        if (param->mController && param->mParamId == mParamIds[position])
            return param->mController.get();
    return nullptr;
}

// The item texts of the first parameter stand for those of all inputs, so the inputs are expected
// to share one item list. Without a controller the list is empty, and no output target can then be
// matched.
std::vector<std::string> CableManager::OutputNames() const
{
    const UI::IParameterController* first = Controller(0);
    return first != nullptr ? first->GetItemTexts() : std::vector<std::string>();
}

// The numbers in displayOrder are positions in mParamIds. They are checked here because OnClick
// later passes them to Controller as unsigned positions. A submenu that fails throws before it is
// stored, so the list keeps only checked ones.
void CableManager::AddInputSubMenu(const std::string& title, const std::string& displayOrder)
{
    CableSubMenu menu{title, SplitOrder(displayOrder), true};
    const std::string prefix = "display-order " + displayOrder + " attribute on component " + GetName();
    const std::size_t items = OutputNames().size();
    if (menu.items.size() > items)
        throw CException(prefix + " not well formed (idxVstX_idxVstY_...)",
                         "Veloran::JuceVeloranLib::CableManager::AddInputSubMenu", __LINE__);
    for (const CableMenuItem& item : menu.items)
        if (item.index < 0 || static_cast<std::size_t>(item.index) >= mParamIds.size())
            throw CException(prefix + " out of order for indexParam " + std::to_string(item.index),
                             "Veloran::JuceVeloranLib::CableManager::AddInputSubMenu", __LINE__);
    mInputSubMenus.push_back(std::move(menu));
}

// Here the numbers are items of the parameter, in other words outputs, and are checked against the
// texts of the first parameter. OnClick writes the chosen number as the value of the clicked
// input.
void CableManager::AddOutputSubMenu(const std::string& title, const std::string& displayOrder)
{
    CableSubMenu menu{title, SplitOrder(displayOrder), true};
    const std::string prefix = "display-order " + displayOrder + " attribute on component " + GetName();
    const std::size_t items = OutputNames().size();
    if (menu.items.size() > mParamIds.size())
        throw CException(prefix + " not well formed (idxVstX_idxVstY_...)",
                         "Veloran::JuceVeloranLib::CableManager::AddOutputSubMenu", __LINE__);
    for (std::size_t i = 0; i < menu.items.size(); ++i)
    {
        if (menu.items[i].index < 0 || static_cast<std::size_t>(menu.items[i].index) >= items)
            throw CException(prefix + " out of order for indexParam " + std::to_string(menu.items[i].index),
                             "Veloran::JuceVeloranLib::CableManager::AddOutputSubMenu", __LINE__);
        if (i >= items)
            throw CException(prefix + " out of order for indexDisplay " + std::to_string(i),
                             "Veloran::JuceVeloranLib::CableManager::AddOutputSubMenu", __LINE__);
    }
    mOutputSubMenus.push_back(std::move(menu));
}

// Needs the child jacks to exist and be named "<name> In 1" and "<name> Out 1" onwards. A jack
// that is missing, or that matches no parameter or item text, throws and leaves mLoaded false, so
// the timer does not start.
void CableManager::UpdateAfterChildrenLoading()
{
    mInputs.assign(static_cast<std::size_t>(mNbInputs), nullptr);
    mCables.clear();
    mCables.resize(static_cast<std::size_t>(mNbInputs));
    mOutputs.assign(static_cast<std::size_t>(mNbOutputs), nullptr);
    const std::string name = GetName();
    for (std::int32_t i = 1; i <= mNbInputs; ++i)
    {
        const std::string jackName = name + " In " + std::to_string(i);
        auto* input = dynamic_cast<CableInput*>(FindChild(jackName, true));
        if (input == nullptr)
            throw CException("Cable Manager - Cable input not found: " + jackName, kSource, __LINE__);
        const auto found = std::find(mParamIds.begin(), mParamIds.end(), input->mParamId);
        if (found == mParamIds.end())
            throw CException("Cable Manager - Param id for cable input: " + jackName +
                                 " not found in the cable manager param list",
                             kSource, __LINE__);
        // The slot comes from the parameter and not from the number in the jack's name. With ids
        // {20, 10}, a jack "In 1" whose parameter is 10 goes to slot 1, beside mParamIds[1].
        const auto k = static_cast<std::size_t>(found - mParamIds.begin());
        mInputs[k] = input;
        input->AddListener(this);
        // Both ends start at the same corner; the cable gets its real ends when
        // UpdateChildrenBounds reaches UpdateCable.
        const juce::Point<double> corner = input->getPosition().toDouble();
        mCables[k] = std::make_unique<Cable>("Cable Input " + std::to_string(i), &mCableParams, corner, corner);
        addChildComponent(mCables[k]->GetComponent());
    }
    // The input cables were added after the dragged one and would be drawn over it.
    mCurrentCable->GetComponent().toFront(false);
    const std::vector<std::string> targets = OutputNames();
    for (std::int32_t j = 1; j <= mNbOutputs; ++j)
    {
        const std::string jackName = name + " Out " + std::to_string(j);
        auto* output = dynamic_cast<CableOutput*>(FindChild(jackName, true));
        if (output == nullptr)
            throw CException("Cable Manager - Cable output not found: " + jackName, kSource, __LINE__);
        // The position of the target among the item texts becomes the output's index, so a
        // parameter's item index can be used directly in mOutputs.
        const auto found = std::find(targets.begin(), targets.end(), output->mTarget);
        if (found == targets.end())
            throw CException("Cable Manager - Target : " + output->mTarget + ", for cable ouput: " + jackName +
                                 " not found in the cable manager out target list",
                             kSource, __LINE__);
        // A target past the outputs, or a second jack on one, would leave the table with holes.
        const auto position = static_cast<std::size_t>(found - targets.begin());
        if (position >= mOutputs.size() || mOutputs[position] != nullptr)
            throw CException("Cable Manager - Target : " + output->mTarget + ", for cable ouput: " + jackName +
                                 " is outside the nb-outputs first items or taken by another output",
                             kSource, __LINE__);
        mOutputs[position] = output;
        output->AddListener(this);
    }
    SetJackBorders(false, false);
    // Must come before FollowShowing, which starts no timer while this is false.
    mLoaded = true;
    UpdateChildrenBounds();
    FollowShowing();
}

// Also reached before the jacks are bound, when there is nothing to measure. Afterwards the first
// input's width serves all cables, and each rope is laid again because the jacks may have moved.
void CableManager::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (mInputs.empty() || mInputs.front() == nullptr)
        return;
    const int width = mInputs.front()->getWidth();
    for (auto& cable : mCables)
        if (cable != nullptr)
            cable->GetComponent().SetWidth(width);
    mCurrentCable->GetComponent().SetWidth(width);
    for (std::size_t k = 0; k < mCables.size(); ++k)
        UpdateCable(k);
}

// Does not stop at the first match, so inputs that share a parameter id are all redrawn. Changes
// that arrive before loading are dropped; loading reads the current values itself.
void CableManager::UpdateViewFromModel(std::uint32_t id)
{
    if (mCables.empty())
        return;
    for (std::size_t k = 0; k < mParamIds.size(); ++k)
        if (mParamIds[k] == id)
            UpdateCable(k);
}

std::int32_t CableManager::GetItemIndex(std::size_t input)
{
    const UI::IParameterController* controller = Controller(input);
    return controller != nullptr ? controller->GetDiscreteValueIndex() : 0;
}

// Taking the difference of screen positions gives a point in the manager's coordinates however
// deeply the jack is nested. The halves are whole pixels: a jack 25 wide has its centre at 12.
juce::Point<double> CableManager::CentreOf(const juce::Component& jack) const
{
    const juce::Point<int> at =
        jack.getScreenPosition() - getScreenPosition() + juce::Point<int>(jack.getWidth() / 2, jack.getHeight() / 2);
    return at.toDouble();
}

// Draws one cable from the parameter's current value. Both jacks must be visible, otherwise the
// cable is hidden. With mNoneIndex 0 and 5 outputs, items 1 to 4 show a cable, while item 0 and
// items from 5 on show none.
void CableManager::UpdateCable(std::size_t k)
{
    if (k >= mCables.size() || mCables[k] == nullptr || mInputs[k] == nullptr)
        return;
    Cable& cable = *mCables[k];
    const std::int32_t j = GetItemIndex(k);
    // Item indices past the outputs count as unconnected.
    CableOutput* output = j > mNoneIndex && j >= 0 && static_cast<std::size_t>(j) < mOutputs.size()
                              ? mOutputs[static_cast<std::size_t>(j)]
                              : nullptr;
    if (output != nullptr && mInputs[k]->isVisible() && output->isVisible())
    {
        cable.SetColour(output->mCableColour);
        const juce::Point<double> from = CentreOf(*mInputs[k]);
        const juce::Point<double> to = CentreOf(*output);
        cable.ResetRope(from.x, from.y, to.x, to.y);
        cable.RedrawIfMoved();
        cable.GetComponent().setVisible(true);
    }
    else
        cable.GetComponent().setVisible(false);
}

// Converts an item to the 0 to 1 range of the parameter: item 2 of 5 gives 2 / 4 = 0.5. A list of
// one item would divide by zero and gives 0 instead. Only the parameter is set here; the cable
// follows through UpdateViewFromModel. Without a controller nothing happens.
void CableManager::Write(std::size_t input, std::int32_t item)
{
    UI::IParameterController* controller = Controller(input);
    if (controller == nullptr)
        return;
    const std::int32_t items = controller->GetParamNbDiscreteValues();
    const float value = items - 1 > 0 ? static_cast<float>(item) / static_cast<float>(items - 1) : 0.0f;
    // Each connection change is an edit for the host, like a knob's drag; the
    // input pulled out by a drag is already inside one.
    const bool own = static_cast<std::int32_t>(input) != mGestureInput;
    if (own)
        controller->BeginEdit();
    controller->SetValue(std::clamp(value, 0.0f, 1.0f), true);
    if (own)
        controller->EndEdit();
}

void CableManager::EndGesture()
{
    const std::int32_t input = mGestureInput;
    // Cleared before EndEdit, so a call that comes back in during it finds no gesture and cannot
    // end the edit twice. With no gesture open the method does nothing, which lets OnMouseUp and
    // the destructor call it freely.
    mGestureInput = -1;
    if (input < 0)
        return;
    if (UI::IParameterController* controller = Controller(static_cast<std::size_t>(input)))
        controller->EndEdit();
}

std::int32_t CableManager::InputPosition(const UI::SmartComponent* component) const
{
    const auto found = std::find(mInputs.begin(), mInputs.end(), component);
    return found == mInputs.end() ? -1 : static_cast<std::int32_t>(found - mInputs.begin());
}

// Gives the item index of a jack, or -1 for any other component. A loaded table has no empty
// slots, so a null component also comes back as -1.
std::int32_t CableManager::OutputPosition(const UI::SmartComponent* component) const
{
    const auto found = std::find(mOutputs.begin(), mOutputs.end(), component);
    return found == mOutputs.end() ? -1 : static_cast<std::int32_t>(found - mOutputs.begin());
}

// The event's position is taken as relative to the jack; adding the jack's place on screen and
// subtracting the manager's moves it into the coordinates the ropes use.
juce::Point<double> CableManager::PointerOf(const UI::SmartComponent* jack, const juce::MouseEvent& event) const
{
    return (event.getPosition() + jack->getScreenPosition() - getScreenPosition()).toDouble();
}

// During a drag the borders mark the kind of jack on which a release makes a connection: outputs
// for a free input, inputs for the other two drags.
void CableManager::SetJackBorders(bool inputs, bool outputs)
{
    for (CableInput* input : mInputs)
        if (input != nullptr)
        {
            input->mBorder = inputs;
            input->repaint();
        }
    for (CableOutput* output : mOutputs)
        if (output != nullptr)
        {
            output->mBorder = outputs;
            output->repaint();
        }
}

IUndoSystem* CableManager::UndoSystem()
{
    // The second flag remembers a search that found nothing, so it is not repeated on later drags.
    if (mUndo == nullptr && !mUndoLookedUp)
    {
        mUndoLookedUp = true;
        if (auto* builder = dynamic_cast<UI::UIBuilder*>(GetGenerator()))
            if (IPresetManager* presets = builder->GetPresetManager())
                mUndo = presets->GetUndoSystem();
    }
    return mUndo;
}

void CableManager::EndUndo()
{
    // Ends only a transaction this manager began; one that was already running when the drag
    // started is left to its owner.
    if (!mUndoTransactionOpen)
        return;
    mUndoTransactionOpen = false;
    if (IUndoSystem* undo = UndoSystem())
        undo->EndTransaction(false);
}

// The first event on a jack chooses the kind of drag and sets up the loose cable; later events
// only move its free end. Right-button drags are left to OnClick.
void CableManager::OnMouseDrag(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || component == nullptr)
        return;
    const juce::Point<double> p = PointerOf(component, event);
    UI::EmitSignal(mComponentDraggedYSignal, static_cast<int>(p.y));
    if (mDragState != kNoDrag)
    {
        mCurrentCable->DragFreeEnd(p.x, p.y);
        mCurrentCable->RedrawIfMoved();
        return;
    }
    const std::int32_t k = InputPosition(component);
    const std::int32_t j = OutputPosition(component);
    if (k >= 0)
    {
        const std::int32_t c = GetItemIndex(static_cast<std::size_t>(k));
        // Has to be kept before the input is set to none below: OnMouseUp needs the old output to
        // connect it to the input the plug is dropped on.
        mCurrentOutputIndex = c;
        CableOutput* output =
            c >= 0 && static_cast<std::size_t>(c) < mOutputs.size() ? mOutputs[static_cast<std::size_t>(c)] : nullptr;
        if (output != nullptr)
            mCurrentCable->SetColour(output->mCableColour);
        juce::Point<double> from;
        // Dragging a connected input pulls its plug out, so the rope hangs from the output at the
        // far end. An unconnected input is itself the fixed end.
        if (c > mNoneIndex && output != nullptr)
        {
            mDragState = kDragConnectedInput;
            from = CentreOf(*output);
            SetJackBorders(true, false);
        }
        else
        {
            mDragState = kDragFreeInput;
            from = CentreOf(*component);
            SetJackBorders(false, true);
        }
        mCurrentCable->ResetRope(from.x, from.y, p.x, p.y);
        IUndoSystem* undo = UndoSystem();
        // The transaction opens before the plug comes out, so pulling out and plugging in again
        // undo together. If one is already running, the drag joins it and mUndoTransactionOpen
        // stays false.
        if (!mUndoTransactionOpen && undo != nullptr && !undo->IsInTransaction())
        {
            undo->BeginTransaction(std::string(), true);
            mUndoTransactionOpen = true;
        }
        mCurrentCable->RedrawIfMoved();
        // The plug comes out at once; the input's edit ends at the release.
        if (UI::IParameterController* controller = Controller(static_cast<std::size_t>(k)))
        {
            controller->BeginEdit();
            // Set before Write, which would otherwise open a second edit on the same parameter.
            mGestureInput = k;
        }
        Write(static_cast<std::size_t>(k), mNoneIndex);
    }
    else if (j >= 0)
    {
        // An output can feed several inputs, so dragging from it disconnects nothing and no
        // parameter changes before the release.
        mDragState = kDragOutput;
        SetJackBorders(true, false);
        mCurrentCable->SetColour(mOutputs[static_cast<std::size_t>(j)]->mCableColour);
        const juce::Point<double> from = CentreOf(*component);
        mCurrentCable->ResetRope(from.x, from.y, p.x, p.y);
        mCurrentCable->RedrawIfMoved();
    }
    else
        return;
    mPressed = component;
    mCurrentCable->GetComponent().setVisible(true);
}

void CableManager::OnMouseUp(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    // Starts the timer again if it had stopped itself while the manager was not showing.
    FollowShowing();
    if (mDragState != kNoDrag && component != nullptr)
    {
        const juce::Point<int> p = PointerOf(component, event).toInt();
        juce::Component* found = getComponentAt(p);
        // The jack itself or a child of it.
        while (found != nullptr && found != this && dynamic_cast<CableInput*>(found) == nullptr &&
               dynamic_cast<CableOutput*>(found) == nullptr)
            found = found->getParentComponent();
        auto* smart = dynamic_cast<UI::SmartComponent*>(found);
        const std::int32_t m = InputPosition(smart);
        const std::int32_t j = OutputPosition(smart);
        const std::int32_t pressedInput = InputPosition(mPressed);
        const std::int32_t pressedOutput = OutputPosition(mPressed);
        // Any other pairing writes nothing, so a plug dropped beside the inputs stays
        // disconnected. Moving output 3 from input 0 to input 2 leaves input 0 at none and writes
        // 3 to input 2; dropping it back on input 0 restores 3 within the same edit.
        if (mDragState == kDragFreeInput && pressedInput >= 0 && j >= 0)
            Write(static_cast<std::size_t>(pressedInput), j);
        else if (mDragState == kDragConnectedInput && m >= 0)
            Write(static_cast<std::size_t>(m), mCurrentOutputIndex);
        else if (mDragState == kDragOutput && m >= 0 && pressedOutput >= 0)
            Write(static_cast<std::size_t>(m), pressedOutput);
    }
    // Runs after the writes, so the last change still falls inside the edit and the transaction.
    // The clean-up is done for every release, even one without a drag.
    EndGesture();
    EndUndo();
    SetJackBorders(false, false);
    mCurrentCable->GetComponent().setVisible(false);
    mDragState = kNoDrag;
    mPressed = nullptr;
}

// A right click on an output lists the inputs to connect to it, and one on an input lists the
// outputs it can take. Any other component gets no menu.
void CableManager::OnClick(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown() || component == nullptr)
        return;
    const std::vector<std::string> names = OutputNames();
    juce::PopupMenu menu;
    const std::int32_t j = OutputPosition(component);
    const std::int32_t k = InputPosition(component);
    if (j >= 0)
    {
        menu.addSectionHeader(static_cast<std::size_t>(j) < names.size() ? names[static_cast<std::size_t>(j)] : "");
        for (const CableSubMenu& sub : mInputSubMenus)
        {
            juce::PopupMenu items;
            for (const CableMenuItem& item : sub.items)
            {
                UI::IParameterController* controller = Controller(static_cast<std::size_t>(item.index));
                items.addItem(item.index + kFirstItem, controller != nullptr ? controller->GetParamName() : "",
                              item.enabled, false);
            }
            menu.addSubMenu(sub.title, items, sub.enabled, nullptr, false);
        }
        // The remove entry appears only if at least one input is on this output.
        bool connected = false;
        for (std::size_t i = 0; i < mInputs.size(); ++i)
            connected = connected || GetItemIndex(i) == j;
        if (connected)
        {
            menu.addSeparator();
            menu.addItem(kRemove, "Remove Connections");
        }
        ShowMenuAt(menu, juce::PopupMenu::Options(), *component, [this, j](int result) {
            if (result == kRemove)
            {
                // The inputs are read again when the entry is chosen, so connections changed while
                // the menu was open are treated as they are then.
                for (std::size_t i = 0; i < mInputs.size(); ++i)
                    if (GetItemIndex(i) == j)
                        Write(i, mNoneIndex);
            }
            else if (result >= kFirstItem && static_cast<std::size_t>(result - kFirstItem) < mInputs.size())
                Write(static_cast<std::size_t>(result - kFirstItem), j);
        });
        return;
    }
    if (k < 0)
        return;
    const CableInput* input = mInputs[static_cast<std::size_t>(k)];
    const std::int32_t c = GetItemIndex(static_cast<std::size_t>(k));
    UI::IParameterController* controller = Controller(static_cast<std::size_t>(k));
    menu.addSectionHeader(controller != nullptr ? controller->GetParamName() : "");
    // These are the input's own texts, which may be fewer than those of the first parameter that
    // the submenus were checked against; an item past their end is shown without text.
    const std::vector<std::string> own = controller != nullptr ? controller->GetItemTexts() : names;
    for (const CableSubMenu& sub : mOutputSubMenus)
    {
        juce::PopupMenu items;
        bool ticked = false;
        for (const CableMenuItem& item : sub.items)
        {
            const std::string text =
                static_cast<std::size_t>(item.index) < own.size() ? own[static_cast<std::size_t>(item.index)] : "";
            items.addItem(item.index + kFirstItem, text, item.enabled, item.index == c);
            // The submenu that holds the current item is ticked as well, so the connection can be
            // found without opening them all.
            ticked = ticked || item.index == c;
        }
        menu.addSubMenu(sub.title, items, sub.enabled, nullptr, ticked);
    }
    menu.addSeparator();
    if (c != input->mNoneIndex)
        menu.addItem(kRemove, "Remove Connection");
    // Offered only for a jack that has a bypass-index and is unconnected at the moment.
    if (input->mBypassIndex != -1 && c == mNoneIndex)
        menu.addItem(kBypass, "Bypass Default Connection");
    // Copied out so that the callback does not need the jack itself.
    const std::int32_t none = input->mNoneIndex;
    const std::int32_t bypass = input->mBypassIndex;
    ShowMenuAt(menu, juce::PopupMenu::Options(), *component, [this, k, none, bypass](int result) {
        if (result == kRemove)
            Write(static_cast<std::size_t>(k), none);
        else if (result == kBypass)
            Write(static_cast<std::size_t>(k), bypass);
        else if (result >= kFirstItem)
            Write(static_cast<std::size_t>(k), result - kFirstItem);
    });
}

void CableManager::OnVisibilityChanged(UI::SmartComponent* component, bool visible)
{
    // Jacks also change while the manager is off screen, and that must not cost the user the
    // connections.
    if (visible || !isShowing())
        return;
    // A preset or state that hides jacks brings its own connections.
    if (const UI::IParameterController* first = Controller(0); first != nullptr && first->IsControllerBusy())
        return;
    const std::int32_t k = InputPosition(component);
    if (k >= 0)
    {
        Write(static_cast<std::size_t>(k), mNoneIndex);
        return;
    }
    const std::int32_t j = OutputPosition(component);
    if (j < 0)
        return;
    // An output may feed several inputs, so the search goes through all of them; an input has only
    // one connection to drop.
    for (std::size_t i = 0; i < mInputs.size(); ++i)
        if (GetItemIndex(i) == j)
            Write(i, mNoneIndex);
}

void CableManager::FollowShowing()
{
    // The cables move only while someone can see them.
    if (mLoaded && isShowing())
        startTimer(kTimerMs);
    else
        stopTimer();
}

void CableManager::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    FollowShowing();
}

// isShowing depends on the parents too, so being added to or taken out of a window has to be
// checked as well as the manager's own visibility.
void CableManager::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    FollowShowing();
}

void CableManager::timerCallback()
{
    // Hiding a parent does not call visibilityChanged here, so the timer checks for itself and
    // stops.
    if (!isShowing())
    {
        stopTimer();
        return;
    }
    // Read once, so all cables step to the same moment.
    const std::int32_t now = mClock();
    const bool down = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    // The finger follows the mouse while no button is down. During a press it stays where it was,
    // except in a drag with mFingerActive off, when it keeps following.
    if (!down || (!mCableParams.mFingerActive && mDragState != kNoDrag))
    {
        const juce::Point<float> mouse = getMouseXYRelative().toFloat();
        mCableParams.mFingerX = mouse.x;
        mCableParams.mFingerY = mouse.y;
    }
    mCurrentCable->SetMousePressed(down);
    mCurrentCable->Step(now);
    mCurrentCable->RedrawIfMoved();
    // Hidden cables are not stepped; UpdateCable lays the rope anew before it shows one again.
    for (auto& cable : mCables)
        if (cable != nullptr && cable->GetComponent().isVisible() && cable->GetComponent().isShowing())
        {
            cable->Step(now);
            cable->RedrawIfMoved();
        }
}
} // namespace Veloran::JuceVeloranLib
