/*
 * Three GUI actions that keep editor components and parameters in step: copying one item's
 * settings to others, putting nodes into coloured groups, and assigning voices to groups. Each is
 * built by a Create that looks up its components by name and throws if one is missing, then
 * listens to them for clicks and deletion. Clicks become parameter edits and signals, while
 * parameter changes come back through UpdateViewFromModel, which refreshes cached flags, frames or
 * buttons. Slots let other objects drive the actions, and a paste needs one of them, PasteDone, to
 * finish.
 */
#include "juceveloranlib/src/actions/GroupActions.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/actions/ParamBlocks.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/Combobox.h"

#include <algorithm>
#include <set>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr std::uint32_t kNone = UI::IParameterController::kNoParam;

IUndoSystem* UndoOf(UI::UIBuilder& builder)
{
    IPresetManager* presets = builder.GetPresetManager();
    return presets != nullptr ? presets->GetUndoSystem() : nullptr;
}

// Discrete step i of a parameter with k values as a normalised value.
float StepValue(std::int64_t step, std::int32_t values)
{
    // With 5 values step 2 gives 2 / 4 = 0.5; a parameter with one value or none has only 0.
    return values > 1 ? static_cast<float>(static_cast<double>(step) / static_cast<double>(values - 1)) : 0.0f;
}
} // namespace

ActionMenuShower& GetActionMenuShower()
{
    // The menu comes in as const, so a copy is shown. showMenuAsync returns at once and calls
    // chosen later, with 0 if the menu is dismissed. The static object is handed out by reference,
    // so a caller can put another function in its place.
    static ActionMenuShower shower = [](const juce::PopupMenu& menu, juce::Component& target,
                                        std::function<void(int)> chosen) {
        juce::PopupMenu shown(menu);
        shown.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&target), std::move(chosen));
    };
    return shower;
}

// ---- Copy selector -----------------------------------------------------------------------------

CopySelector::CopySelector(UI::UIBuilder& builder, const std::string& title, const std::vector<std::uint32_t>& ids,
                           std::uint64_t items, bool showOnCopy)
    : NonVisualAction(title), IViewControlled(builder.GetBuildContext().mControllerGenerator, ids, nullptr),
      mBuilder(builder), mIds(ids), mItems(items), mFlags(items, false), mShowOnCopy(showOnCopy)
{
    RegisterSlot("PasteDone", std::function<void()>([this] { PasteDone(); }));
    RegisterSignal("TrigCopy", &mTrigCopy);
    RegisterSignal("TrigPaste", &mTrigPaste);
}

CopySelector::~CopySelector()
{
    // The slot lambdas hold this and use this class's members, so the connections end before those
    // members are destroyed.
    EndSlotConnections();
}

std::unique_ptr<CopySelector> CopySelector::Create(const XmlTools::Node* node, const std::string& title,
                                                   UI::UIBuilder& builder)
{
    const std::vector<std::uint32_t> ids =
        ActionSupport::ParameterIds(ActionSupport::ReadParameters(node, title, builder), title);
    // The count fixes the layout of mIds: position 0 is the selection, then come the on/off
    // parameters of the icons, then the multi-selection flags. With 6 components these are 0, 1 to
    // 6 and 7 to 12, so 13 parameters at most.
    const int items = ActionSupport::PlainIntAttribute(node, "nb-components", 6);
    if (items < 0 || items > 4096)
        VELORAN_THROW("[Copy Selector] " + title + ": nb-components must be between 0 and 4096");
    // Parameters past the multi-selection ones would address flags that do not exist.
    if (ids.empty() || ids.size() > 2 * static_cast<std::size_t>(items) + 1)
        VELORAN_THROW("[Copy Selector] " + title + ": needs 1 to " + std::to_string(2 * items + 1) +
                      " parameters, got " + std::to_string(ids.size()));
    auto selector = std::make_unique<CopySelector>(builder, title, ids, static_cast<std::uint64_t>(items),
                                                   ActionSupport::PlainFlagAttribute(node, "show-on-copy"));
    ActionSupport::Attribute(node, "transaction_name", selector->mTransactionName);
    std::string copy;
    std::string copied;
    std::string paste;
    // The three texts count only together: if one is absent, the members keep all their defaults.
    if (ActionSupport::Attribute(node, "copy-text", copy) && ActionSupport::Attribute(node, "copied-text", copied) &&
        ActionSupport::Attribute(node, "paste-text", paste))
    {
        selector->mCopyText = copy;
        selector->mCopiedText = copied;
        selector->mPasteText = paste;
    }
    UI::ForEachElement(node, [&](const XmlTools::Node* child) {
        if (UI::NameOf(child) != "component")
            return;
        std::string name;
        ActionSupport::Attribute(child, "name", name);
        UI::SmartComponent* component = builder.FindComponent(name);
        if (component == nullptr)
            VELORAN_THROW("[Copy Selector] Component " + name + " does not exist.");
        auto* icon = dynamic_cast<ICopyIcon*>(component);
        if (icon == nullptr)
            VELORAN_THROW("[Copy Selector] Component " + name + " is not an CopyIcon.");
        component->AddListener(selector.get());
        icon->SetIconText(selector->mCopyText);
        icon->UpdateColours();
        // Only components that passed both checks get here, which is why UpdateIcons and PasteDone
        // use the result of the cast without a null test.
        selector->mIcons.push_back(component);
    });
    selector->mResetToFirst = ActionSupport::BoolAttribute(node, "reset-to-first-index", title, builder, true);
    return selector;
}

// Selects item n, counted from 1 with 0 for none, and writes the on/off parameters to match. In
// copy mode only item n goes on. In paste mode, if n belongs to the multi-selection, the flagged
// items go on together: with items 2 and 3 flagged, a click on 2 turns on both.
void CopySelector::SetSelection(std::uint64_t n)
{
    const std::int32_t values = GetParamNbDiscreteValues(mIds[0]);
    ActionSupport::EditValue(*this, mIds[0], StepValue(static_cast<std::int64_t>(n), values), true);
    mSelected = n;
    const std::size_t icons = std::min(mIcons.size(), mIds.size() - 1);
    const bool multi = mMode == 1 && n >= 1 && n - 1 < mFlags.size() && mFlags[n - 1];
    for (std::size_t i = 1; i <= icons; ++i)
    {
        const bool on = multi ? (i - 1 < mFlags.size() && mFlags[i - 1]) : i == n;
        ActionSupport::EditValue(*this, mIds[i], on ? 1.0f : 0.0f, true);
    }
}

void CopySelector::UpdateIcons()
{
    for (UI::SmartComponent* component : mIcons)
    {
        auto* icon = dynamic_cast<ICopyIcon*>(component);
        icon->SetPasteMode(mMode == 1);
        // In paste mode this runs right after the first click, so mSelected is still the source:
        // that icon reads as copied and the others offer to paste.
        if (mMode == 0)
            icon->SetIconText(mCopyText);
        else
            icon->SetIconText(static_cast<std::uint64_t>(icon->GetIndex()) == mSelected ? mCopiedText : mPasteText);
        component->repaint();
    }
}

// The first click picks the source and the next one a destination, told apart by mMode. A paste is
// not finished here: mMode stays 1 until PasteDone arrives, and further clicks before that paste
// again.
void CopySelector::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    auto* icon = dynamic_cast<ICopyIcon*>(component);
    if (icon == nullptr)
        return;
    const std::int32_t index = icon->GetIndex();
    // The selection is written before TrigCopy or TrigPaste goes out, so a receiver that reads the
    // parameters finds the clicked item. A negative index counts as 0, no item.
    SetSelection(static_cast<std::uint64_t>(std::max(index, 0)));
    if (mMode == 0)
    {
        UI::EmitSignal(&mTrigCopy);
        mMode = 1;
        if (mShowOnCopy)
            for (UI::SmartComponent* other : mIcons)
                other->setVisible(true);
        icon->Flash();
        UpdateIcons();
        return;
    }
    IUndoSystem* undo = UndoOf(mBuilder);
    // A transaction that is already running is left to its owner; mTransactionHeld records that
    // this one was begun here and must be ended in PasteDone.
    if (!mTransactionHeld && undo != nullptr && !undo->IsInTransaction())
    {
        std::string name = mTransactionName;
        // The first '@' in the transaction name is replaced by the icon's index: "Paste to @" with
        // index 3 becomes "Paste to 3".
        if (name.empty())
            name = mName;
        else if (const std::size_t at = name.find('@'); at != std::string::npos)
            name.replace(at, 1, std::to_string(index));
        undo->BeginTransaction(name, true);
        mTransactionHeld = true;
    }
    // A second destination before "PasteDone" keeps the transaction held, so
    // that "PasteDone" still ends it.
    UI::EmitSignal(&mTrigPaste);
}

// Ends a paste: closes the transaction begun by OnClick, flashes the pasted icons and returns to
// copy mode. By now mSelected is the destination, and a flagged one stands for the whole
// multi-selection, as in SetSelection.
void CopySelector::PasteDone()
{
    IUndoSystem* undo = UndoOf(mBuilder);
    if (undo != nullptr && mTransactionHeld)
        undo->EndTransaction(false);
    mTransactionHeld = false;
    const std::uint64_t n = mSelected;
    const bool multi = n >= 1 && n - 1 < mFlags.size() && mFlags[n - 1];
    for (std::size_t p = 0; p < mIcons.size(); ++p)
    {
        auto* icon = dynamic_cast<ICopyIcon*>(mIcons[p]);
        const bool pasted = multi ? (p < mFlags.size() && mFlags[p]) : p + 1 == n;
        if (pasted)
            icon->Flash();
        else if (mShowOnCopy && icon->GetStatus() != 3)
            mIcons[p]->setVisible(false);
    }
    // SetSelection and UpdateIcons both read mMode, so it goes back to 0 before them; otherwise
    // the icons would keep the paste texts.
    mMode = 0;
    if (mResetToFirst)
        SetSelection(0);
    UpdateIcons();
}

void CopySelector::UpdateViewFromModel(std::uint32_t id)
{
    const auto found = std::find(mIds.begin(), mIds.end(), id);
    if (found == mIds.end())
        return;
    const auto k = static_cast<std::uint64_t>(found - mIds.begin());
    // Positions up to mItems are the selection and the on/off parameters, which are not cached
    // here. With 6 items position 7 is flag 0 and position 12 is flag 5.
    if (k <= mItems)
        return;
    const std::uint64_t flag = k - mItems - 1;
    if (flag < mFlags.size())
        mFlags[flag] = GetParameterController(id).GetValue() > 0.0f;
}

void CopySelector::OnComponentDeleted(UI::SmartComponent*)
{
    // One deleted icon empties the whole list, so no dangling pointer is left; later selections
    // then write only mIds[0].
    mIcons.clear();
}

// ---- Group dispatcher --------------------------------------------------------------------------

const std::array<std::uint32_t, GroupDispatcher::kGroups> GroupDispatcher::kGroupColours{
    0xFF5E5E62u, 0xFF28C897u, 0xFFEC9CF9u, 0xFF46C6F5u, 0xFFFF9187u};

namespace
{
std::vector<std::uint32_t> NodeParams(const std::vector<GroupDispatcher::Node>& nodes)
{
    std::vector<std::uint32_t> ids;
    for (const GroupDispatcher::Node& node : nodes)
        ids.push_back(node.mParam);
    return ids;
}
} // namespace

// The base classes are built before the members, so NodeParams reads nodes while it is still full;
// the move into mNodes comes after.
GroupDispatcher::GroupDispatcher(UI::UIBuilder& builder, const std::string& title, std::vector<Node> nodes)
    : NonVisualAction(title),
      IViewControlled(builder.GetBuildContext().mControllerGenerator, NodeParams(nodes), nullptr), mBuilder(builder),
      mNodes(std::move(nodes))
{
    for (const Node& node : mNodes)
    {
        // The colour table has five groups: a node of more values would index past it.
        if (GetParamNbDiscreteValues(node.mParam) > kGroups)
            VELORAN_THROW("[Group Dispatcher] " + title + " : The node " + node.mName + " has more than " +
                          std::to_string(kGroups) + " groups");
        for (UI::SmartComponent* component : node.mComponents)
            component->AddListener(this);
    }
    RegisterSignal("GroupChanged", &mGroupChanged);
    RegisterSignal("SelectGroup", &mSelectGroup);
    RegisterSignal("GroupIsEmpty", &mGroupIsEmpty);
    RegisterSignal("GroupIsNonEmpty", &mGroupIsNonEmpty);
    RegisterSlot("CurrentGroupNumberChanged", std::function<void(int)>([this](int g) { SetCurrentGroup(g); }));
    RegisterSlot("ClearGroup", std::function<void()>([this] { ClearCurrentGroup(); }));
    RegisterSlot("ClearGroupInt", std::function<void(int)>([this](int g) { ClearGroup(g); }));
    RegisterSlot("EditModeChanged", std::function<void(int)>([this](int on) { SetEditMode(on != 0); }));
    RegisterSlot("RefreshGroup", std::function<void(int)>([this](int i) { RefreshGroup(i); }));
    RegisterSlot("RefreshEmptyness", std::function<void()>([this] { RecountGroups(); }));
}

GroupDispatcher::~GroupDispatcher()
{
    EndSlotConnections();
}

std::unique_ptr<GroupDispatcher> GroupDispatcher::Create(const XmlTools::Node* node, const std::string& title,
                                                         UI::UIBuilder& builder)
{
    std::vector<Node> nodes;
    UI::ForEachElement(node, [&](const XmlTools::Node* child) {
        if (UI::NameOf(child) != "node")
            return;
        Node entry;
        ActionSupport::SubstitutedAttribute(child, "name", builder, entry.mName);
        const UI::ParametersAttributes params = ActionSupport::ReadParameters(child, entry.mName, builder);
        std::uint32_t id = params.mIds.empty() ? params.mId : params.mIds.front();
        if (id == kNone)
            VELORAN_THROW("[Group Dispatcher] " + title + " : The node " + entry.mName + " does not have a parameter ");
        entry.mParam = id;
        UI::ForEachElement(child, [&](const XmlTools::Node* part) {
            if (UI::NameOf(part) != "component")
                return;
            std::string name;
            ActionSupport::SubstitutedAttribute(part, "name", builder, name);
            UI::SmartComponent* component = builder.FindComponent(name);
            if (component == nullptr)
                VELORAN_THROW("[Group Dispatcher] " + title + " : Child component " + name + " of node " + entry.mName +
                              " does not exist.");
            entry.mComponents.push_back(component);
        });
        nodes.push_back(std::move(entry));
    });
    return std::make_unique<GroupDispatcher>(builder, title, std::move(nodes));
}

// Group numbers read from a parameter pass through this clamp, so they can index kGroupColours and
// mCounts.
int GroupDispatcher::GroupOf(const Node& node)
{
    return std::clamp(GetParameterController(node.mParam).GetDiscreteValueIndex(), 0, kGroups - 1);
}

void GroupDispatcher::SetGroup(const Node& node, int group)
{
    const std::int32_t values = GetParamNbDiscreteValues(node.mParam);
    ActionSupport::EditValue(*this, node.mParam, StepValue(group, values), true);
}

// Ungrouped nodes show the mode: white while editing, the first table colour otherwise. Grouped
// ones look the same in both modes.
void GroupDispatcher::Frame(UI::SmartComponent& component, int group)
{
    component.mBorder = true;
    if (group != 0)
    {
        component.mBorderColour = juce::Colour(kGroupColours[static_cast<std::size_t>(group)]);
        component.SetAttribute("border-dash-length", AttributeValue(static_cast<double>(mGroupedDash)));
    }
    else
    {
        component.mBorderColour = juce::Colour(mEditMode ? 0xFFFFFFFFu : kGroupColours[0]);
        component.SetAttribute("border-dash-length", AttributeValue(static_cast<double>(mUngroupedDash)));
    }
    component.repaint();
}

// Brings one node's frames into line with its parameter, then reports the node and its group. The
// node is named by its position in mNodes, the same number RefreshGroup takes.
void GroupDispatcher::UpdateViewFromModel(std::uint32_t id)
{
    const auto found = std::find_if(mNodes.begin(), mNodes.end(), [id](const Node& n) { return n.mParam == id; });
    if (found == mNodes.end())
        return;
    const int group = GroupOf(*found);
    for (UI::SmartComponent* component : found->mComponents)
        Frame(*component, group);
    UI::EmitSignal(&mGroupChanged, static_cast<int>(found - mNodes.begin()), group);
    RecountGroups();
}

void GroupDispatcher::RecountGroups()
{
    for (int g = 1; g < kGroups; ++g)
        mCounts[static_cast<std::size_t>(g)] = 0;
    for (const Node& node : mNodes)
        ++mCounts[static_cast<std::size_t>(GroupOf(node))];
    // Groups 1 to 4 are reported on every recount, changed or not: with nodes in groups 0, 2 and
    // 2, group 2 is non-empty and 1, 3 and 4 are empty. Group 0 means ungrouped and is not
    // reported.
    for (int g = 1; g < kGroups; ++g)
        UI::EmitSignal(mCounts[static_cast<std::size_t>(g)] != 0 ? &mGroupIsNonEmpty : &mGroupIsEmpty, g);
}

void GroupDispatcher::RefreshForEditing()
{
    for (const Node& node : mNodes)
    {
        const int group = GroupOf(node);
        for (UI::SmartComponent* component : node.mComponents)
        {
            component->setEnabled(mEditMode);
            // While editing, the component takes the clicks itself and its children get none, so a
            // click on a node reaches OnClick instead of a control inside it; outside editing it
            // is the other way round.
            component->setInterceptsMouseClicks(mEditMode, !mEditMode);
            component->SetAttribute("border-dash-length", AttributeValue(static_cast<double>(mGroupedDash)));
            if (group == 0)
                Frame(*component, 0);
            component->repaint();
        }
    }
}

// Toggles the clicked node: with current group 2, a node in group 2 goes to 0 and one in another
// group goes to 2. The match is by component name, and the first match ends the search.
void GroupDispatcher::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    const std::string name = component->getName().toStdString();
    for (const Node& node : mNodes)
        for (UI::SmartComponent* c : node.mComponents)
            if (c->getName().toStdString() == name)
            {
                const int before = GroupOf(node);
                ActionTransaction transaction(mBuilder, mName);
                SetGroup(node, before == mCurrentGroup ? 0 : mCurrentGroup);
                return;
            }
}

void GroupDispatcher::OnComponentDeleted(UI::SmartComponent* component)
{
    // Just the deleted pointer goes; the node and its parameter stay and still count in their
    // group.
    for (Node& node : mNodes)
        node.mComponents.erase(std::remove(node.mComponents.begin(), node.mComponents.end(), component),
                               node.mComponents.end());
}

void GroupDispatcher::SetCurrentGroup(int group)
{
    // 7 becomes 4 and -1 becomes 0, so OnClick gives SetGroup a group the colour table has.
    mCurrentGroup = std::clamp(group, 0, kGroups - 1);
    RefreshForEditing();
}

void GroupDispatcher::ClearGroup(int group)
{
    ClearGroupAsRead([group] { return group; });
}

void GroupDispatcher::ClearCurrentGroup()
{
    // A reaction to "GroupChanged" may change the current group while the
    // nodes are cleared: each read takes the group current at that moment.
    ClearGroupAsRead([this] { return mCurrentGroup; });
}

// Moves the nodes of a group back to 0. The group comes as a function because it is asked again
// for each node and once more for the signal: ClearGroup gives a constant, ClearCurrentGroup the
// member as it stands.
void GroupDispatcher::ClearGroupAsRead(const std::function<int()>& group)
{
    if (const int first = group(); first < 0 || first >= kGroups)
    {
        VLOG("gui", 4, mName + ": no group " + std::to_string(first));
        return;
    }
    {
        // The inner block ends the transaction before the signals below go out, so what their
        // receivers do is not part of it.
        ActionTransaction transaction(mBuilder, mName);
        for (const Node& node : mNodes)
            if (GroupOf(node) == group())
                SetGroup(node, 0);
    }
    // The current group is kept within the counters, a given one was checked.
    const int cleared = std::clamp(group(), 0, kGroups - 1);
    mCounts[static_cast<std::size_t>(cleared)] = 0;
    UI::EmitSignal(&mGroupIsEmpty, cleared);
    UI::EmitSignal(&mSelectGroup, 0);
}

// Turning the mode on only records it; the nodes take it over at the next SetCurrentGroup. Turning
// it off refreshes them at once.
void GroupDispatcher::SetEditMode(bool on)
{
    mEditMode = on;
    if (!on)
        RefreshForEditing();
}

void GroupDispatcher::RefreshGroup(int position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= mNodes.size())
        return;
    UI::EmitSignal(&mGroupChanged, position, GroupOf(mNodes[static_cast<std::size_t>(position)]));
}

// ---- Group voice manager -----------------------------------------------------------------------

GroupVoiceManager::GroupVoiceManager(UI::UIBuilder& builder, const std::string& title, std::uint32_t editedParam,
                                     std::int32_t voices)
    : NonVisualAction(title + "_Listener"),
      IViewControlled(builder.GetBuildContext().mControllerGenerator, std::vector<std::uint32_t>{editedParam}, nullptr),
      mBuilder(builder), mEditedParam(editedParam), mVoiceCount(voices)
{
    RegisterSignal("CurrentEditedGroupChanged", &mEditedGroupChanged);
    RegisterSlot("EditGroup1", std::function<void()>([this] { EditGroup1(); }));
}

// A menu opened by OnClick may answer after this object is gone. The flag it checks is cleared
// first, then the slot connections end while the members still exist.
GroupVoiceManager::~GroupVoiceManager()
{
    *mAlive = false;
    EndSlotConnections();
}

std::unique_ptr<GroupVoiceManager> GroupVoiceManager::Create(const XmlTools::Node* node, const std::string& title,
                                                             UI::UIBuilder& builder)
{
    UI::BuildContext& context = builder.GetBuildContext();
    const XmlTools::Attribute* count = node->first_attribute("nb-voices");
    if (count == nullptr)
        VELORAN_THROW("Attribute (nb-voices) required not defined");
    const int voices =
        UI::TruncateToInt(ArithmeticExpression::evaluate(UI::ValueOf(count), context.mNumericConstants), "nb-voices");
    if (voices < 1 || voices > 1024)
        VELORAN_THROW(title + ": nb-voices must be between 1 and 1024");
    const std::vector<std::uint32_t> ids =
        ActionSupport::ParameterIds(ActionSupport::ReadParameters(node, title, builder), title);
    if (ids.empty())
        VELORAN_THROW(title + ": groupvoicemanager needs the edited-group parameter");
    auto manager = std::make_unique<GroupVoiceManager>(builder, title, ids[0], voices);
    std::string prefix;
    if (ActionSupport::Attribute(node, "group-prefix", prefix))
        manager->SetGroupPrefix(prefix);
    UI::ForEachChildNode(node, context, [&](const XmlTools::Node* child) {
        if (UI::NameOf(child) != "children")
            return;
        const std::string groupName = ActionSupport::RequiredAttribute(child, "group_component", builder);
        const std::string editName = ActionSupport::RequiredAttribute(child, "edit_component", builder);
        UI::SmartComponent* group = builder.FindComponent(groupName);
        if (group == nullptr)
            VELORAN_THROW("Child component " + groupName + " not found for GroupVoiceManager " + title);
        UI::SmartComponent* edit = builder.FindComponent(editName);
        if (edit == nullptr)
            VELORAN_THROW("Child component " + editName + " not found for GroupVoiceManager " + title);
        auto* box = dynamic_cast<Combobox*>(group);
        if (box == nullptr)
            VELORAN_THROW("Child component " + groupName + " should be a combobox for GroupVoiceManager " + title);
        auto* button = dynamic_cast<Button*>(edit);
        if (button == nullptr)
            VELORAN_THROW("Child component " + editName + " should be a button for GroupVoiceManager " + title);
        manager->AddVoice(*button, *box);
    });
    return manager;
}

// Voices are numbered in the order they are added, so the order of the "children" elements decides
// which voice is which. The check comes first: with nb-voices 2 the third call throws and adds
// nothing.
void GroupVoiceManager::AddVoice(Button& edit, Combobox& group)
{
    if (static_cast<std::int32_t>(mVoices.size()) >= mVoiceCount)
        VELORAN_THROW("Too many children [" + std::to_string(mVoices.size() + 1) + "] for component " + mName +
                      "[Max=" + std::to_string(mVoiceCount) + "]");
    group.AddListener(this);
    edit.AddListener(this);
    mVoices.push_back({static_cast<std::int32_t>(mVoices.size()), &edit, &group});
}

// Gives a usable group number in all cases: there are as many groups as voices, so 0 to
// mVoiceCount - 1, and a bad voice or a combobox showing nothing is logged and counts as 0.
// RefreshEditButtons uses SelectedGroupOf instead, which keeps that case apart from group 0.
std::int32_t GroupVoiceManager::GetVoiceGroupIdx(std::int32_t voice)
{
    if (voice < 0 || voice >= mVoiceCount || static_cast<std::size_t>(voice) >= mVoices.size())
    {
        VLOG("parameters", 4, "GroupVoiceManager : Invalid Voice Idx : " + std::to_string(voice));
        return 0;
    }
    const std::int32_t v = SelectedGroupOf(static_cast<std::size_t>(voice));
    if (v >= 0 && v < mVoiceCount)
        return v;
    VLOG("parameters", 4,
         "GroupVoiceManager : Invalid Value for GroupID recorded for combobox " +
             mVoices[static_cast<std::size_t>(voice)].mGroup->getName().toStdString() + " : " + std::to_string(v));
    return 0;
}

std::int32_t GroupVoiceManager::SelectedGroupOf(std::size_t voice)
{
    // The item shown, through the combobox's display order; nothing shown is -1.
    return static_cast<std::int32_t>(mVoices[voice].mGroup->GetParamIdxDisplayed());
}

void GroupVoiceManager::RefreshEditButtons()
{
    VLOG("gui", 2, "GroupVoiceManager : GroupChanged ");
    // The combobox's own value: a voice whose value is no group lights nothing.
    for (std::size_t i = 0; i < mVoices.size(); ++i)
        mVoices[i].mEdit->SetToggleState(SelectedGroupOf(i) == mEditedGroup);
    UI::EmitSignal(&mEditedGroupChanged, mEditedGroup);
}

void GroupVoiceManager::UpdateViewFromModel(std::uint32_t id)
{
    if (id != mEditedParam)
        return;
    const std::int32_t g = GetParameterController(id).GetDiscreteValueIndex();
    // A repeat of the same group ends here, without a signal.
    if (g == mEditedGroup)
        return;
    mEditedGroup = g;
    RefreshEditButtons();
}

void GroupVoiceManager::EditGroup1()
{
    // Without voices the edited group stays as it is, and the signal still goes out.
    if (!mVoices.empty())
        mEditedGroup = GetVoiceGroupIdx(0);
    RefreshEditButtons();
}

void GroupVoiceManager::onAllGUILoaded()
{
    EditGroup1();
}

// Offers each group in use once, in rising order, and a new one while some are free. Item ids are
// the group plus 1, because JUCE uses 0 for a dismissed menu. With 4 voices in groups 0, 0, 2 and
// 0 the ids are 1, 3 and, for a new group, 5.
juce::PopupMenu GroupVoiceManager::BuildAssignMenu()
{
    std::set<std::int32_t> used;
    for (std::size_t i = 0; i < mVoices.size(); ++i)
        used.insert(GetVoiceGroupIdx(static_cast<std::int32_t>(i)));
    juce::PopupMenu menu;
    menu.addSectionHeader("Assign To");
    for (std::int32_t g : used)
        menu.addItem(g + 1, mPrefix + std::to_string(g + 1), true, false);
    if (static_cast<std::int32_t>(used.size()) != mVoiceCount)
    {
        menu.addSeparator();
        menu.addItem(mVoiceCount + 1, "Create New group");
    }
    return menu;
}

void GroupVoiceManager::OnAssignChosen(std::int32_t voice, int chosen)
{
    if (voice < 0 || static_cast<std::size_t>(voice) >= mVoices.size())
        return;
    // Undoes the + 1 of BuildAssignMenu: a dismissed menu gives -1, which the range check below
    // turns away, and mVoiceCount stands for a new group.
    std::int32_t n = chosen - 1;
    const bool create = n == mVoiceCount;
    if (create)
    {
        // The menu answers later than it was built, so the groups in use are gathered again. The
        // lowest free one wins: with 0 and 2 used it is 1. If none is free, n stays -1 and nothing
        // is changed.
        std::set<std::int32_t> used;
        for (std::size_t i = 0; i < mVoices.size(); ++i)
            used.insert(GetVoiceGroupIdx(static_cast<std::int32_t>(i)));
        n = -1;
        for (std::int32_t g = 0; g < mVoiceCount; ++g)
            if (used.count(g) == 0)
            {
                n = g;
                break;
            }
        VLOG("gui", 2, "Assign Voice " + std::to_string(voice) + " to NEW group " + std::to_string(n));
    }
    else
        VLOG("gui", 2, "Assign Voice " + std::to_string(voice) + " to group " + std::to_string(n));
    if (n < 0 || n >= mVoiceCount)
        return;
    // The copied settings and the voice's move undo together.
    ActionTransaction transaction(mBuilder, mName);
    // Without a preset manager the voice still moves, but no settings are copied.
    if (create)
        if (IPresetManager* presets = mBuilder.GetPresetManager())
        {
            // The menu answers from the message loop, where an exception would end the process.
            try
            {
                // The source is the group being edited, which need not be the voice's own, so the
                // copy must come before mEditedGroup changes.
                presets->CopyPresetChild(mEditedGroup, n);
            }
            catch (const CException& error)
            {
                VLOG("gui", 4, "GroupVoiceManager : group ", mEditedGroup, " not copied into group ", n, ", voice ",
                     voice, " not moved: ", error.what());
                return;
            }
        }
    // As a pick in the combobox's own menu: every bound parameter, and its listeners told.
    mVoices[static_cast<std::size_t>(voice)].mGroup->SwitchToParamIdx(n);
    mEditedGroup = n;
    RefreshEditButtons();
}

void GroupVoiceManager::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    for (std::size_t i = 0; i < mVoices.size(); ++i)
    {
        if (component == mVoices[i].mEdit)
        {
            mEditedGroup = GetVoiceGroupIdx(static_cast<std::int32_t>(i));
            RefreshEditButtons();
        }
        else if (component == mVoices[i].mGroup)
        {
            // The menu answers after this call has returned. The lambda keeps the voice number,
            // which OnAssignChosen checks against mVoices, and a weak pointer to the alive flag,
            // tested before this is used.
            const auto voice = static_cast<std::int32_t>(i);
            std::weak_ptr<bool> alive = mAlive;
            GetActionMenuShower()(BuildAssignMenu(), *mVoices[i].mGroup, [this, alive, voice](int chosen) {
                if (const std::shared_ptr<bool> live = alive.lock(); live && *live)
                    OnAssignChosen(voice, chosen);
            });
            return;
        }
    }
}

void GroupVoiceManager::OnComponentDeleted(UI::SmartComponent*)
{
    // All voices go when one component is deleted, so no entry keeps a dead pointer. A menu answer
    // that comes later is refused by the range check in OnAssignChosen.
    mVoices.clear();
}
} // namespace Veloran::JuceVeloranLib
