/*
 * Lets the user assign modulation sources to destinations, where a source and a destination form a
 * pair with its own parameter ids. Create reads the declaration from XML, and the constructor
 * checks it against the parameters and hooks up the controls. After that a model change, a hover
 * timer or a slot picks a source or a destination, and the controls are rebound to the ids of the
 * matching pairs and refreshed. A selected source and a selected destination exclude each other:
 * choosing one resets the other parameter to 0.
 */
#include "juceveloranlib/src/actions/ModulationManager.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/actions/GroupActions.h"
#include "juceveloranlib/src/actions/ParamBlocks.h"
#include "juceveloranlib/src/actions/SignalDispatcher.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <set>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr std::uint32_t kNone = UI::IParameterController::kNoParam;
// Transparent white marks a colour that was not given, so Create refuses it as a real value.
const juce::Colour kUnset(0x00FFFFFFu);

// Collects the attributes of one name, which a node may repeat: two title attributes give two
// texts, in document order. An absent attribute gives an empty list. Constants are substituted in
// each text.
std::vector<std::string> Texts(const XmlTools::Node* node, const char* name, UI::UIBuilder& builder)
{
    std::vector<std::string> texts;
    for (const XmlTools::Attribute* a = node->first_attribute(name); a != nullptr; a = a->next_attribute(name))
        texts.push_back(UI::SubstituteConstants(UI::ValueOf(a), builder.GetBuildContext().mStringConstants));
    return texts;
}

// Splits at commas and reads plain base 10 numbers: "1,3" gives {1, 3}. A piece that starts with
// no number reads 0 without an error. The range is tested before the cast, since long can be wider
// than int.
std::vector<int> IntList(const std::string& text, const std::string& title, const char* what)
{
    std::vector<int> values;
    for (const std::string& piece : ActionSupport::Split(text, ','))
    {
        const long value = std::strtol(piece.c_str(), nullptr, 10);
        if (value > INT_MAX || value < INT_MIN)
            VELORAN_THROW(title + ": " + what + " value too big: " + piece);
        values.push_back(static_cast<int>(value));
    }
    return values;
}

int NodeInt(const XmlTools::Node* node, const char* name, UI::UIBuilder& builder, int fallback)
{
    return UI::GetAttributeOrDefault<int>(name, node, nullptr, fallback, builder.GetBuildContext().mNumericConstants,
                                          INT_MAX);
}

// Eight upper-case digits with alpha first: opaque red gives FFFF0000. ColourSource passes this
// text to a button slot that takes a string.
std::string Hex(juce::Colour colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(colour.getARGB()));
    return text;
}

// Null for a component that is no parameter view; the readers turn that into an error naming the
// component.
UI::IViewControlled* Bound(UI::SmartComponent* component)
{
    return dynamic_cast<UI::IViewControlled*>(component);
}

// The selection a discrete value names: none (-1) for index 0, else index - 1.
std::int64_t SelectionIndex(std::int32_t values, float value)
{
    if (values < 1)
        return -1;
    // Scales the normalized value to an index: with 5 values, 0.5 gives 2.5, cut to 2, which is
    // selection 1. The range is tested before the cast because converting a double that doesn't
    // fit is undefined. NaN fails the test as well, becomes INT_MIN and ends as -1.
    const double scaled = static_cast<double>(values) * static_cast<double>(value);
    std::int64_t d = (scaled >= static_cast<double>(INT_MIN) && scaled <= static_cast<double>(INT_MAX))
                         ? static_cast<std::int64_t>(scaled)
                         : static_cast<std::int64_t>(INT_MIN);
    // A value of 1.0 scales to one past the last index: with 5 values it gives 5, held to 4, which
    // is selection 3.
    d = std::min<std::int64_t>(d, values - 1);
    return d < 1 ? -1 : d - 1;
}

// Treats the attributes as parallel lists: the k-th title, amount, sidechain, sc-amount and
// activated make one SrcEntry. The longest list sets the count, so two titles and one amount give
// two entries, the second without an amount. The entries of one src share its index and group. A
// src with none of these attributes adds no entry but still counts as a source.
void ReadSource(const XmlTools::Node* node, std::uint64_t index, const std::string& title, UI::UIBuilder& builder,
                ModulationManager::Declaration& decl)
{
    const std::vector<std::string> titles = Texts(node, "title", builder);
    const std::vector<std::string> amounts = Texts(node, "amount", builder);
    const std::vector<std::string> sidechains = Texts(node, "sidechain", builder);
    const std::vector<std::string> scAmounts = Texts(node, "sc-amount", builder);
    const std::vector<std::string> activated = Texts(node, "activated", builder);
    const int group = NodeInt(node, "group", builder, 0);
    const int scIndex = NodeInt(node, "sc-amount-param-index", builder, 0);
    const std::size_t count =
        std::max({titles.size(), amounts.size(), sidechains.size(), scAmounts.size(), activated.size()});
    // Fills the component and its parameter view together, or leaves both as they were when the
    // list has no k-th name. A name that is given but can't be resolved throws.
    const auto bound = [&](const std::vector<std::string>& names, std::size_t k, const std::string& kind,
                           UI::SmartComponent*& component, UI::IViewControlled*& view) {
        if (k >= names.size())
            return;
        component = builder.FindComponent(names[k]);
        if (component == nullptr)
            VELORAN_THROW(title + ": " + kind + " Component " + names[k] + " not found.");
        view = Bound(component);
        if (view == nullptr)
            VELORAN_THROW(title + ": " + kind + " Component " + names[k] + " doesn't control a parameter.");
    };
    for (std::size_t k = 0; k < count; ++k)
    {
        ModulationManager::SrcEntry entry;
        entry.mIndex = index;
        entry.mGroup = group;
        entry.mScAmountIndex = scIndex;
        if (k < titles.size())
        {
            UI::SmartComponent* component = builder.FindComponent(titles[k]);
            if (component == nullptr)
                VELORAN_THROW(title + ": src: Component " + titles[k] + " not found.");
            entry.mTitle = dynamic_cast<ButtonControlled*>(component);
            if (entry.mTitle == nullptr)
                VELORAN_THROW(title + ": src: Component " + titles[k] + " not a buttoncontrolled.");
        }
        bound(amounts, k, "Amount", entry.mAmount, entry.mAmountView);
        bound(scAmounts, k, "sc-amount", entry.mScAmount, entry.mScAmountView);
        bound(sidechains, k, "sidechain", entry.mSidechain, entry.mSidechainView);
        bound(activated, k, "activated", entry.mActivated, entry.mActivatedView);
        decl.mSources.push_back(entry);
    }
    // Stored by source index, so one list holds for each entry of the src. A source without a list
    // is not limited by groups.
    std::string only;
    if (ActionSupport::Attribute(node, "only-assign-to-groups", only) && !only.empty())
        decl.mSrcGroups[index] = IntList(only, title, "only-assign-to-groups");
}

// The mouse handlers look a component up and take the first match, so it may stand for one
// destination in one role only. The search covers what has been read so far, which also catches a
// name given twice in the same dest.
bool UsedAnywhere(const ModulationManager::Declaration& decl, UI::SmartComponent* component)
{
    for (const ModulationManager::DestEntry& d : decl.mDests)
        if (d.mComponent == component)
            return true;
    for (const ModulationManager::SelectEntry& s : decl.mSelects)
        if (s.mComponent == component)
            return true;
    return false;
}

// Reads one destination. Titles may repeat, and each may hold several names split at ';', so one
// destination can own several DestEntry items with the same index. The select components go to a
// list of their own and need no parameter for a modulation amount.
void ReadDest(const XmlTools::Node* node, std::uint64_t index, const std::string& title, UI::UIBuilder& builder,
              ModulationManager::Declaration& decl)
{
    const bool onlyOne = ActionSupport::BoolAttribute(node, "only-one-src", title, builder, false);
    // Places that aren't filled hold 0, which is also the group of a src that names none.
    std::array<int, ModulationManager::kMaxDestGroups> groups{};
    std::string groupText;
    if (ActionSupport::Attribute(node, "group", groupText) && !groupText.empty())
    {
        const std::vector<int> list = IntList(groupText, title, "group");
        // The copy below writes into an array of fixed size, so a longer list has to be refused
        // first.
        if (list.size() > ModulationManager::kMaxDestGroups)
            VELORAN_THROW(title + ": dests are currently limited to " +
                          std::to_string(ModulationManager::kMaxDestGroups) + " groups maximum.");
        std::copy(list.begin(), list.end(), groups.begin());
    }
    for (const std::string& text : Texts(node, "title", builder))
        for (const std::string& name : ActionSupport::Split(text, ';'))
        {
            UI::SmartComponent* component = builder.FindComponent(name);
            if (component == nullptr)
                VELORAN_THROW(title + ": Component " + name + " not found.");
            if (UsedAnywhere(decl, component))
                VELORAN_THROW(title + ": title Component " + name +
                              " already used in another select or in another title");
            UI::IViewControlled* view = Bound(component);
            if (view == nullptr)
                VELORAN_THROW(title + ": Component " + name + " doesn't control a parameter.");
            auto* dest = dynamic_cast<ModulationManagerDest*>(component);
            if (dest == nullptr)
                VELORAN_THROW(title + ": Component " + name + " doesn't have a parameter for modulation amount.");
            // The component gets the same zero-based index that the pair ids are built from.
            dest->SetDestinationIndex(static_cast<std::int32_t>(index));
            decl.mDests.push_back({index, component, view, dest, onlyOne, groups});
        }
    for (const std::string& name : Texts(node, "select", builder))
    {
        UI::SmartComponent* component = builder.FindComponent(name);
        if (component == nullptr)
            VELORAN_THROW(title + ": select Component " + name + " not found.");
        if (UsedAnywhere(decl, component))
            VELORAN_THROW(title + ": Component " + name + " already used in another select or in a title");
        decl.mSelects.push_back({index, component});
    }
}

// Reads the "dest", "src" and "misc" children of one node; false when it had none of the kind.
void ReadChildren(const XmlTools::Node* node, const std::string& title, UI::UIBuilder& builder,
                  ModulationManager::Declaration& decl, std::uint64_t& dests, std::uint64_t& sources)
{
    // The caller's counters number the children of each kind in document order and run on from one
    // call to the next. These numbers become the source and destination indices in the pair ids,
    // so reordering the children changes which parameters they address. Slot and signal children
    // are passed over here; ReadGroupChildren handles them.
    UI::ForEachElement(node, [&](const XmlTools::Node* child) {
        const std::string_view name = UI::NameOf(child);
        if (name == "src")
            ReadSource(child, sources++, title, builder, decl);
        else if (name == "dest")
            ReadDest(child, dests++, title, builder, decl);
        else if (name == "misc")
        {
            const std::string miscTitle =
                UI::GetRequiredAttribute("title", child, nullptr, builder.GetBuildContext().mStringConstants, "misc");
            UI::SmartComponent* component = builder.FindComponent(miscTitle);
            if (component == nullptr)
                VELORAN_THROW(title + ": misc Component " + miscTitle + " not found.");
            const int group = UI::GetRequiredAttributeAs<int>(
                "group", child, nullptr, builder.GetBuildContext().mNumericConstants, "misc", INT_MAX);
            decl.mMisc.push_back({group, component});
        }
    });
}
} // namespace

// One set of hooks for the whole process. While mStart or mStop is set, it is called in place of
// the JUCE timer.
ModulationManager::TimerHooks& ModulationManager::GetTimerHooksOverride()
{
    static TimerHooks hooks;
    return hooks;
}

// ---- Creation ----------------------------------------------------------------------------------

std::unique_ptr<ModulationManager> ModulationManager::Create(const XmlTools::Node* node, const std::string& title,
                                                             UI::UIBuilder& builder)
{
    const UI::ParametersAttributes params = ActionSupport::ReadParameters(node, title, builder);
    // The list of ids comes first; a lone id is taken only when that list is empty, and then fails
    // the check for two parameters below.
    std::vector<std::uint32_t> ids = params.mIds;
    if (ids.empty() && params.mId != kNone)
        ids.push_back(params.mId);
    UI::BuildContext& context = builder.GetBuildContext();
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    Declaration decl;
    for (const char* name : {"src-color-assigned", "src-color-default"})
    {
        const XmlTools::Attribute* a = UI::FindAttribute(name, node, style);
        if (a == nullptr)
            continue;
        const juce::Colour colour(UI::ColourFromString(context, UI::ValueOf(a)));
        if (colour == kUnset)
            VELORAN_THROW("Cannot use transparentwhite colour for attribute " + std::string(name) +
                          " on component modulationmanageras it is the default value");
        (std::string(name) == "src-color-assigned" ? decl.mAssignedColour : decl.mDefaultColour) = colour;
    }
    // One colour is enough to turn the colouring on; the other then keeps the value the
    // declaration began with.
    decl.mColoursEnabled = decl.mAssignedColour != kUnset || decl.mDefaultColour != kUnset;
    if (ids.size() < 2)
        VELORAN_THROW(title +
                      ": ModulationManager requires at least 2 parameters: first mod amount and current mod src");
    if (ids.size() > kEntries)
        VELORAN_THROW(title + ": ModulationManager takes at most " + std::to_string(kEntries) + " parameters");
    // The flags, like the colours, may come from the predefined style.
    const auto flag = [&](const char* name) {
        const XmlTools::Attribute* a = UI::FindAttribute(name, node, style);
        return a != nullptr && XmlTools::GetBoolAttribute(a, title, context.mNumericConstants);
    };
    decl.mHoverOnSrc = flag("hover-on-src");
    decl.mSignalAssignedToDst = flag("signal-assigned-to-dst");
    decl.mAllowRmPopup = flag("allow-rm-popup");
    std::uint64_t dests = 0;
    std::uint64_t sources = 0;
    ReadChildren(node, title, builder, decl, dests, sources);
    if (style != nullptr)
    {
        // Counts taken before the style is read; growth after that means the style added children
        // too. As indices follow the order of reading, node and style can't both supply the same
        // kind. A node with only dests and a style with only srcs is accepted.
        const std::uint64_t ownDests = dests;
        const std::uint64_t ownSources = sources;
        ReadChildren(style, title, builder, decl, dests, sources);
        if (ownDests > 0 && dests > ownDests)
            VELORAN_THROW(title + ": can't have dest nodes in the predefined-style if there are dests in the "
                                  "modulationmanager node. (the order would be ambiguous)");
        if (ownSources > 0 && sources > ownSources)
            VELORAN_THROW(title + ": can't have src nodes in the predefined-style if there are srcs in the "
                                  "modulationmanager node. (the order would be ambiguous)");
    }
    decl.mDestCount = dests;
    decl.mSrcCount = sources;
    // Fills up with kNone, so that the constructor can read kEntries ids; a parameter left off the
    // end is then known to be absent.
    ids.resize(kEntries, kNone);
    auto manager = std::make_unique<ModulationManager>(builder, title, ids, std::move(decl));
    // Comes after construction, because it finds the group members in the manager's own
    // declaration and registers slots and signals on the manager.
    manager->ReadGroupChildren(node, builder);
    return manager;
}

ModulationManager::ModulationManager(UI::UIBuilder& builder, const std::string& title,
                                     const std::vector<std::uint32_t>& ids, Declaration declaration)
    : NonVisualAction(title), IViewControlled(builder.GetBuildContext().mControllerGenerator, ids, nullptr),
      mBuilder(builder), mDecl(std::move(declaration))
{
    // Holds one pointer for each destination index, to its first entry, or null where the
    // destination has no title component. The pointers aim into mDecl.mDests, so whatever changes
    // that vector must set them again, as OnComponentDeleted does.
    mDestList.assign(mDecl.mDestCount, nullptr);
    for (const DestEntry& entry : mDecl.mDests)
        if (mDestList[entry.mIndex] == nullptr)
            mDestList[entry.mIndex] = &entry;
    mLocked.assign(mDecl.mSrcCount, false);
    mRestrictions = !mDecl.mSrcGroups.empty();
    // The first ids of the blocks are kept apart, because ReadPair and WritePair later point the
    // manager's own parameter slots at single pairs.
    for (std::size_t i = 0; i < kEntries; ++i)
        mBases[i] = ids[i];
    // The current source and the first amount are required. The other bases may be kNone, and the
    // code that uses them tests for it.
    if (mBases[kCurrentSrc] == kNone || mBases[kFirstAmount] == kNone)
        VELORAN_THROW(title + ": Missing required parameter " + ".");

    RegisterSignal("FocusedSrc", &mFocusedSrc);
    RegisterSignal("HoveredDest", &mHoveredDestSignal);
    // Sends the hovered source, or the selected one when none is hovered. The signal carries the
    // index plus 1, so that 0 can mean none.
    RegisterSlot("NotifyFocusedSrc", std::function<void()>([this] {
                     UI::EmitSignal(&mFocusedSrc, static_cast<int>((mHoveredSrc >= 0 ? mHoveredSrc : mCurrentSrc) + 1));
                 }));
    RegisterSlot("UnselectModSrc", std::function<void()>([this] { SetSelection(kCurrentSrc, 0.0f); }));
    RegisterSlot("SrcAmountChanged",
                 std::function<void(int, float)>([this](int id, float v) { SrcAmountChanged(kFirstAmount, id, v); }));
    RegisterSlot("SrcSCAmountChanged", std::function<void(int, float)>([this](int id, float v) {
                     SrcAmountChanged(kFirstSidechainAmount, id, v);
                 }));
    RegisterSlot("SrcSCChanged", std::function<void(int, float)>(
                                     [this](int id, float v) { SrcAmountChanged(kFirstSidechain, id, v); }));
    RegisterSlot("LockSrc", std::function<void(int, int)>([this](int s, int lock) { LockSrc(s, lock); }));
    if (mDecl.mSignalAssignedToDst)
    {
        RegisterSignal("SrcAssignedToCurrentDst", &mSrcAssigned);
        RegisterSignal("AtLeastOneSrcAssignedToCurrentDst", &mAtLeastOneAssigned);
    }
    RegisterSlot("SetCurrentSrcHovered", std::function<void(int)>([this](int s) { SetCurrentSrcHovered(s); }));

    // The parameter needs one value for each source and one for none: 4 sources take 5 values.
    // With another count, SelectionIndex would map values to the wrong sources, so creation fails
    // here.
    const std::int64_t srcValues = GetParamNbDiscreteValues(mBases[kCurrentSrc]);
    if (srcValues != static_cast<std::int64_t>(mDecl.mSrcCount) + 1)
        VELORAN_THROW(title + ": modulationmanager has " + std::to_string(mDecl.mSrcCount) +
                      " sources, but the param for current mod source has " + std::to_string(srcValues) +
                      " discrete values. It should have " + std::to_string(mDecl.mSrcCount + 1) +
                      " values. (counting the value 0 for no src)");
    std::int64_t destValues = 0;
    if (mBases[kCurrentDest] != kNone)
    {
        destValues = GetParamNbDiscreteValues(mBases[kCurrentDest]);
        if (destValues != static_cast<std::int64_t>(mDecl.mDestCount) + 1)
            VELORAN_THROW(title + ": modulationmanager has " + std::to_string(mDecl.mDestCount) +
                          " destinations, but the param for current mod dest has " + std::to_string(destValues) +
                          " discrete values. It should have " + std::to_string(mDecl.mDestCount + 1) +
                          " values. (counting the value 0 for no dest)");
    }
    // Connects a control's value signal to one of the manager's slots and turns a failed
    // connection into an error at creation.
    const auto connect = [this](UI::SmartComponent* component, const char* slot, const std::string& error) {
        if (!UI::SignalConnector(*component, *this)
                 .Connect(UI::IViewControlled::kParameterValueChangedWithParamId, slot))
            VELORAN_THROW(error);
    };
    for (const SrcEntry& entry : mDecl.mSources)
    {
        if (entry.mTitle != nullptr)
        {
            // The on value set below is a value of the current-source parameter, so the button has
            // to be bound to that one.
            if (entry.mTitle->GetParamIdFromIdx(0) != mBases[kCurrentSrc])
                VELORAN_THROW(title + ": src " + std::to_string(entry.mIndex) + ": component " +
                              entry.mTitle->getName().toStdString() +
                              " should be a buttoncontrolled connected to the current-mod-src param.");
            // The normalized value that selects this source: with 4 sources and 5 values, source 1
            // gets 2 / 4 = 0.5, which SelectionIndex turns back into 1. The test avoids a division
            // by 0 for a parameter with one value.
            entry.mTitle->mStateOnValue =
                srcValues > 1 ? static_cast<float>(entry.mIndex + 1) / static_cast<float>(srcValues - 1) : 0.0f;
            // The button shows on exactly while its source is current.
            entry.mTitle->RefreshFromModel();
            if (mDecl.mHoverOnSrc)
                entry.mTitle->AddListener(this);
        }
        if (entry.mAmount != nullptr)
        {
            connect(entry.mAmount, "SrcAmountChanged",
                    "ModulationManager: Src Amount component should have a signal ParameterValueChangedWithParamId");
            // Amounts are listened to whether or not mHoverOnSrc is set, unlike the titles above.
            entry.mAmount->AddListener(this);
        }
        if (entry.mScAmount != nullptr && mBases[kFirstSidechainAmount] != kNone)
            connect(entry.mScAmount, "SrcSCAmountChanged",
                    "ModulationManager: Src SC Amount component should have a signal ParameterValueChangedWithParamId");
        if (entry.mSidechain != nullptr && mBases[kFirstSidechain] != kNone)
            connect(entry.mSidechain, "SrcSCChanged",
                    "ModulationManager: Src Sidechain component should have a signal ParameterValueChangedWithParamId");
        if (entry.mActivated != nullptr && mBases[kFirstActivated] != kNone)
            connect(entry.mActivated, "SrcSCAmountChanged",
                    "ModulationManager: Src Activated component should have a signal ParameterValueChangedWithParamId");
    }
    for (const DestEntry& entry : mDecl.mDests)
    {
        // One listener brings both hovers and clicks: the first are for hover-on-src, the second
        // for a destination that takes a single source.
        if (mDecl.mHoverOnSrc || entry.mOnlyOneSrc)
            entry.mComponent->AddListener(this);
        const std::int32_t assigned = entry.mDest->GetAssignedParamIndex();
        if (mBases[kFirstDestAssigned] != kNone && assigned >= 0)
        {
            // These parameters come one for each destination, not for each pair, hence base plus
            // index: base 40 and destination 2 give 42.
            Rebind(*entry.mView, assigned, mBases[kFirstDestAssigned] + static_cast<std::uint32_t>(entry.mIndex));
            entry.mView->RefreshFromModel();
        }
    }
    if (mBases[kCurrentDest] != kNone)
        for (const SelectEntry& entry : mDecl.mSelects)
        {
            if (auto* button = dynamic_cast<ButtonControlled*>(entry.mComponent))
            {
                if (button->GetParamIdFromIdx(0) != mBases[kCurrentDest])
                    VELORAN_THROW(title + ": dest " + std::to_string(entry.mIndex) + ": 'select' component " +
                                  button->getName().toStdString() +
                                  " should be a buttoncontrolled connected to the current-mod-dest param.");
                // Same mapping as for the source buttons, over the values of the destination
                // parameter.
                button->mStateOnValue =
                    destValues > 1 ? static_cast<float>(entry.mIndex + 1) / static_cast<float>(destValues - 1) : 0.0f;
                button->RefreshFromModel();
            }
            entry.mComponent->AddListener(this);
        }
    // Takes the selection over from the model, so that the cached indices and the controls match
    // the parameters before the first change arrives.
    UpdateViewFromModel(mBases[kCurrentSrc]);
    if (mBases[kCurrentDest] != kNone)
        UpdateViewFromModel(mBases[kCurrentDest]);
}

// Clears the alive flag for menus that are still open, then stops the timers and the slot
// connections. Each of these could otherwise call into an object that is going away.
ModulationManager::~ModulationManager()
{
    *mAlive = false;
    for (int id = 0; id < 3; ++id)
        stopTimer(id);
    EndSlotConnections();
}

// ---- Pairs -------------------------------------------------------------------------------------

std::uint32_t ModulationPairParamId(std::uint32_t base, std::int64_t source, std::int64_t destination,
                                    std::uint64_t sources, std::uint64_t destinations)
{
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    if (base == kNone)
        return kNone;
    // An index outside the block would give the id of some other pair or parameter, so the answer
    // is kNone and a log line.
    if (source < 0 || static_cast<std::uint64_t>(source) >= sources)
    {
        VLOG("param", 4, "ModulationManager: out of range src index.");
        return kNone;
    }
    if (destination < 0 || static_cast<std::uint64_t>(destination) >= destinations)
    {
        VLOG("param", 4, "ModulationManager: out of range dest index.");
        return kNone;
    }
    // A block runs through the sources of destination 0, then those of destination 1, and so on.
    // With base 100 and 4 sources, source 1 on destination 2 gives 100 + 2 * 4 + 1 = 109.
    // SrcAmountChanged undoes this sum, so the two have to change together.
    const std::uint64_t id =
        base + static_cast<std::uint64_t>(destination) * sources + static_cast<std::uint64_t>(source);
    // The sum is made in 64 bits, so a result too large for an id shows as such instead of
    // wrapping round to a small id that looks valid.
    return id < kNone ? static_cast<std::uint32_t>(id) : kNone;
}

std::uint32_t ModulationManager::GetPairParamId(std::uint32_t base, std::int64_t source, std::int64_t destination) const
{
    return ModulationPairParamId(base, source, destination, mDecl.mSrcCount, mDecl.mDestCount);
}

// Points one parameter slot of a view at another id. An index the view doesn't have, -1 included,
// is ignored, and an id that is already in place is not set again.
void ModulationManager::Rebind(UI::IViewControlled& view, std::int32_t index, std::uint32_t id)
{
    if (index < 0 || static_cast<std::size_t>(index) >= view.GetParamCount())
        return;
    if (view.GetParamIdFromIdx(index) != id)
        view.SetParamIdForIndex(index, id);
}

// Moves the manager's own slot for this kind of parameter to the pair before it reads, and the
// slot stays there afterwards. mBases isn't touched, so the next pair is again counted from the
// start of the block. A pair without an id reads 0.
float ModulationManager::ReadPair(Entry entry, std::int64_t source, std::int64_t destination)
{
    const std::uint32_t id = GetPairParamId(mBases[static_cast<std::size_t>(entry)], source, destination);
    if (id == kNone)
        return 0.0f;
    Rebind(*this, entry, id);
    return GetParameterController(id).GetValue();
}

// Does nothing for a kind whose base is absent, so callers can write the optional activation and
// sidechain parameters without asking first.
void ModulationManager::WritePair(Entry entry, std::int64_t source, std::int64_t destination, float value)
{
    const std::uint32_t id = GetPairParamId(mBases[static_cast<std::size_t>(entry)], source, destination);
    if (id == kNone)
        return;
    Rebind(*this, entry, id);
    ActionSupport::EditValue(*this, id, value, false);
}

// Null also for a valid index when the destination has no title component or its first one was
// deleted, so callers have to test the result.
const ModulationManager::DestEntry* ModulationManager::Representative(std::int64_t destination) const
{
    if (destination < 0 || static_cast<std::uint64_t>(destination) >= mDestList.size())
        return nullptr;
    return mDestList[static_cast<std::size_t>(destination)];
}

// The neutral amount is the value that counts as no modulation, and comparing against it decides
// whether a pair is assigned. Each destination component supplies its own; 0.5 is used when there
// is none to ask.
float ModulationManager::NeutralOf(std::int64_t destination) const
{
    const DestEntry* entry = Representative(destination);
    return entry != nullptr && entry->mDest != nullptr ? entry->mDest->GetNeutralAmount() : 0.5f;
}

// ---- Selection ---------------------------------------------------------------------------------

std::int64_t ModulationManager::SelectionOf(Entry entry)
{
    const std::uint32_t id = mBases[static_cast<std::size_t>(entry)];
    UI::IParameterController& controller = GetParameterController(id);
    return SelectionIndex(controller.GetParamNbDiscreteValues(), controller.GetValue());
}

// Takes a normalized value, not an index; 0 is the entry for none, which is how the callers clear
// a selection.
void ModulationManager::SetSelection(Entry entry, float value)
{
    const std::uint32_t id = mBases[static_cast<std::size_t>(entry)];
    if (id == kNone)
        return;
    ActionSupport::EditValue(*this, id, value, true);
}

void ModulationManager::UpdateViewFromModel(std::uint32_t id)
{
    // A missing current-destination base is kNone as well. Without this return, such an id would
    // match it below and a parameter that doesn't exist would be read.
    if (id == kNone)
        return;
    if (id == mBases[kCurrentSrc])
    {
        mCurrentSrc = SelectionOf(kCurrentSrc);
        FocusSrcOnDests(mCurrentSrc, -1);
        // The cached source is set before this edit. If the edit comes back here for the
        // destination, that branch finds no selection and doesn't clear the source in turn, so the
        // two resets can't chase each other.
        if (mCurrentSrc >= 0 && mCurrentDest >= 0 && mBases[kCurrentDest] != kNone)
            SetSelection(kCurrentDest, 0.0f);
        UI::EmitSignal(&mFocusedSrc, static_cast<int>(mCurrentSrc + 1));
    }
    else if (id == mBases[kCurrentDest])
    {
        mCurrentDest = SelectionOf(kCurrentDest);
        ShowDestAssignments(mCurrentDest);
        if (mCurrentDest >= 0)
        {
            // A selection replaces a hover, so the hovered destination is forgotten and its
            // pending timer dropped.
            mHoveredDest = -1;
            StopHoverTimer(kDestHoverTimer);
            if (mCurrentSrc >= 0)
                SetSelection(kCurrentSrc, 0.0f);
        }
    }
}

// Binds the amount parameter inside each destination component to its pair with this source. A
// value of only from 0 up limits this to one destination, whose components are then each updated;
// -1 takes them all. A negative source just turns the modulated display off and leaves the
// bindings as they are.
void ModulationManager::FocusSrcOnDests(std::int64_t source, std::int64_t only)
{
    for (const DestEntry& entry : mDecl.mDests)
    {
        if (only >= 0 && static_cast<std::int64_t>(entry.mIndex) != only)
            continue;
        if (source < 0)
        {
            entry.mDest->SetModulated(false);
            continue;
        }
        if (entry.mView == nullptr)
            continue;
        const auto d = static_cast<std::int64_t>(entry.mIndex);
        Rebind(*entry.mView, entry.mDest->GetAmountParamIndex(), GetPairParamId(mBases[kFirstAmount], source, d));
        const std::int32_t activated = entry.mDest->GetActivationParamIndex();
        // An index of -1 marks a component without an activation parameter.
        if (mBases[kFirstActivated] != kNone && activated != -1)
            Rebind(*entry.mView, activated, GetPairParamId(mBases[kFirstActivated], source, d));
        entry.mView->RefreshFromModel();
        // Shown as modulated when the source may be assigned, not just when it already is.
        entry.mDest->SetModulated(CanAssignSrcToDest(source, entry));
    }
}

// The order of the tests matters. An existing assignment passes before the lock and the groups are
// looked at, so it can still be edited or removed once its source is locked. After that a lock
// refuses, a source without a group list is allowed, and otherwise one shared group is enough: a
// source limited to 2 and 3 fits a destination in group 3.
bool ModulationManager::CanAssignSrcToDest(std::int64_t source, const DestEntry& entry)
{
    if (!mRestrictions)
        return true;
    const auto d = static_cast<std::int64_t>(entry.mIndex);
    if (ReadPair(kFirstAmount, source, d) != NeutralOf(d))
        return true;
    if (source >= 0 && static_cast<std::size_t>(source) < mLocked.size() && mLocked[static_cast<std::size_t>(source)])
        return false;
    const auto found = mDecl.mSrcGroups.find(static_cast<std::uint64_t>(source));
    if (found == mDecl.mSrcGroups.end() || found->second.empty())
        return true;
    for (int group : found->second)
        if (std::find(entry.mGroups.begin(), entry.mGroups.end(), group) != entry.mGroups.end())
            return true;
    return false;
}

void ModulationManager::ColourSource(const SrcEntry& entry, bool assigned)
{
    if (!mDecl.mColoursEnabled || entry.mTitle == nullptr)
        return;
    // The button's own slot sets its off colour (its current one while off).
    const std::string slotName = "SetBackgroundColorInactive";
    UI::SignalSlotEntry slot;
    // A button may not have the slot yet, so it is created on demand and looked up again. If that
    // fails too, the colour is left alone.
    if (!entry.mTitle->GetSlot(slotName, slot) &&
        !(static_cast<Button*>(entry.mTitle)->CreateSlot(slotName) && entry.mTitle->GetSlot(slotName, slot)))
        return;
    // The pointer form of any_cast gives null for a slot with another signature, where the value
    // form would throw.
    if (const auto* call = boost::any_cast<std::function<void(const std::string&)>>(&slot.mValue))
        (*call)(Hex(assigned ? mDecl.mAssignedColour : mDecl.mDefaultColour));
    entry.mTitle->repaint();
}

void ModulationManager::ShowDestAssignments(std::int64_t d)
{
    // A hovered destination is reported only while none is selected: hovering index 2 then sends
    // 3, and in other cases 0 goes out.
    UI::EmitSignal(&mHoveredDestSignal, static_cast<int>(mHoveredDest >= 0 && mCurrentDest < 0 ? mHoveredDest + 1 : 0));
    if (d < 0)
    {
        // With no destination to show, the titles go back to the default colour and each source is
        // signalled as not assigned.
        for (const SrcEntry& entry : mDecl.mSources)
            ColourSource(entry, false);
        if (mDecl.mSignalAssignedToDst)
            for (std::uint64_t i = 0; i < mDecl.mSrcCount; ++i)
                UI::EmitSignal(&mSrcAssigned, 0, static_cast<int>(i));
        return;
    }
    // The first component answers for the whole destination: its neutral amount and its groups
    // decide for each source below.
    const DestEntry* representative = Representative(d);
    if (representative == nullptr || representative->mDest == nullptr)
        return;
    const float neutral = representative->mDest->GetNeutralAmount();
    for (const SrcEntry& entry : mDecl.mSources)
    {
        const auto s = static_cast<std::int64_t>(entry.mIndex);
        const bool enabled = CanAssignSrcToDest(s, *representative);
        // The colour follows the amount that is set, while enabled follows permission. A source
        // that could be assigned but isn't thus has the default colour and working controls.
        ColourSource(entry, ReadPair(kFirstAmount, s, d) != neutral);
        // Moves one control of the source to this pair, then reads its value and enables or
        // disables it. A control that wasn't declared, or was deleted since, is skipped. The index
        // is needed because an sc-amount may use another parameter slot of its view than the
        // first.
        const auto show = [&](UI::SmartComponent* component, UI::IViewControlled* view, std::int32_t index,
                              Entry kind) {
            if (component == nullptr || view == nullptr)
                return;
            Rebind(*view, index, GetPairParamId(mBases[kind], s, d));
            view->RefreshFromModel();
            component->setEnabled(enabled);
        };
        show(entry.mAmount, entry.mAmountView, 0, kFirstAmount);
        show(entry.mScAmount, entry.mScAmountView, entry.mScAmountIndex, kFirstSidechainAmount);
        show(entry.mSidechain, entry.mSidechainView, 0, kFirstSidechain);
        show(entry.mActivated, entry.mActivatedView, 0, kFirstActivated);
    }
    if (mDecl.mSignalAssignedToDst)
        UpdateAssignedToCurrentDst(d, neutral);
}

void ModulationManager::UpdateAssignedToCurrentDst(std::int64_t d, float neutral)
{
    const bool sidechains = mBases[kFirstSidechain] != kNone && mBases[kFirstSidechainAmount] != kNone;
    // The flags are gathered before a signal is sent, because a source can count as assigned in
    // two ways: by its own amount, or because the sidechain of a pair on this destination names
    // it. The second can mark a source that the loop has already passed.
    std::vector<bool> flags(mDecl.mSrcCount, false);
    for (std::uint64_t i = 0; i < mDecl.mSrcCount; ++i)
    {
        const auto s = static_cast<std::int64_t>(i);
        if (ReadPair(kFirstAmount, s, d) != neutral)
            flags[i] = true;
        if (!sidechains)
            continue;
        const std::uint32_t sideId = GetPairParamId(mBases[kFirstSidechain], s, d);
        if (sideId == kNone)
            continue;
        Rebind(*this, kFirstSidechain, sideId);
        UI::IParameterController& side = GetParameterController(sideId);
        // Turns the result back into a number where 0 is none: with 5 values, 0.75 scales to 3.75,
        // cut to 3, so k is 3 and the flag to mark is flags[2].
        const std::int64_t k =
            std::max<std::int64_t>(SelectionIndex(side.GetParamNbDiscreteValues(), side.GetValue()) + 1, 0);
        if (k == 0)
            continue;
        const std::uint32_t amountId = GetPairParamId(mBases[kFirstSidechainAmount], s, d);
        if (amountId == kNone)
            continue;
        Rebind(*this, kFirstSidechainAmount, amountId);
        UI::IParameterController& amount = GetParameterController(amountId);
        // Compared in mapped units, because the normalized value of a zero amount depends on the
        // mapping: in a linear range from -1 to 1 it would be 0.5.
        const double plain = amount.GetParamMapping().NormalizedToMapped(amount.GetValue());
        // A sidechain index that names no source marks nothing.
        if (plain != 0.0 && static_cast<std::uint64_t>(k - 1) < flags.size())
            flags[static_cast<std::size_t>(k - 1)] = true;
    }
    const bool any = std::find(flags.begin(), flags.end(), true) != flags.end();
    UI::EmitSignal(&mAtLeastOneAssigned, any ? 1 : 0);
    for (std::uint64_t i = 0; i < mDecl.mSrcCount; ++i)
        UI::EmitSignal(&mSrcAssigned, flags[i] ? 1 : 0, static_cast<int>(i));
}

// ---- Slots -------------------------------------------------------------------------------------

void ModulationManager::SrcAmountChanged(Entry base, int id, float value)
{
    // Three slots share this method; base says which block of parameters the id has to lie in.
    const std::uint32_t first = mBases[static_cast<std::size_t>(base)];
    const std::uint64_t pairs = mDecl.mSrcCount * mDecl.mDestCount;
    // The signal carries the id as an int: an internal (bit-31) id arrives negative.
    const auto changed = static_cast<std::uint32_t>(id);
    // Ignores ids outside the block. The subtraction is unsigned, so a smaller id has to be ruled
    // out before it, and a source count of 0 must not reach the division below.
    if (first == kNone || changed < first || static_cast<std::uint64_t>(changed - first) >= pairs ||
        mDecl.mSrcCount == 0)
        return;
    const std::uint64_t offset = changed - first;
    // Undoes the sum in ModulationPairParamId: with base 100 and 4 sources, id 109 has offset 9,
    // so the destination is 9 / 4 = 2 and the source 9 % 4 = 1.
    const auto d = static_cast<std::int64_t>(offset / mDecl.mSrcCount);
    const auto s = static_cast<std::int64_t>(offset % mDecl.mSrcCount);
    const float neutral = NeutralOf(d);
    if (base == kFirstAmount)
        for (const SrcEntry& entry : mDecl.mSources)
            if (static_cast<std::int64_t>(entry.mIndex) == s)
                ColourSource(entry, value != neutral);
    // The assignment signals describe the selected destination, so a change on another one ends
    // here.
    if (!mDecl.mSignalAssignedToDst || d != mCurrentDest)
        return;
    // A sidechain can mark a source other than the one that changed, so once sidechains play a
    // part the flags are worked out again from the parameters.
    if (base != kFirstAmount || (mBases[kFirstSidechain] != kNone && mBases[kFirstSidechainAmount] != kNone))
        UpdateAssignedToCurrentDst(d, neutral);
    else
        UI::EmitSignal(&mSrcAssigned, value != neutral ? 1 : 0, static_cast<int>(s));
}

void ModulationManager::LockSrc(int source, int lock)
{
    // Turns on the full check in CanAssignSrcToDest, which would otherwise return true before it
    // looked at a lock.
    mRestrictions = true;
    if (source < 0 || static_cast<std::size_t>(source) >= mLocked.size())
    {
        VLOG("gui", 4, mName + ": LockSrc: no source " + std::to_string(source));
        return;
    }
    const bool locked = lock > 0;
    if (mLocked[static_cast<std::size_t>(source)] == locked)
        return;
    mLocked[static_cast<std::size_t>(source)] = locked;
    // The destinations show whether the selected source may be assigned, so they have to be asked
    // again when its lock changes.
    if (source == mCurrentSrc)
        FocusSrcOnDests(mCurrentSrc, -1);
}

void ModulationManager::SetCurrentSrcHovered(int source)
{
    // Lets a hover be reported by signal. The source counts from 0 and a negative value ends the
    // hover; when the timer fires, a source hovered on the manager's own controls goes first.
    mExternalHoveredSrc = source;
    StartHoverTimer(kSrcHoverTimer);
}

// ---- Mouse and timers --------------------------------------------------------------------------

void ModulationManager::StartHoverTimer(int id)
{
    // Starting a JUCE timer that is already running restarts its countdown, so quick moves over
    // several controls end in one update for the last of them.
    if (GetTimerHooksOverride().mStart)
        GetTimerHooksOverride().mStart(id, kHoverMs);
    else
        startTimer(id, kHoverMs);
}

void ModulationManager::StopHoverTimer(int id)
{
    if (GetTimerHooksOverride().mStop)
        GetTimerHooksOverride().mStop(id);
    else
        stopTimer(id);
}

// The destination is written only on a match, so callers give it a start value.
bool ModulationManager::IsDestTitle(UI::SmartComponent* component, std::int64_t& destination) const
{
    for (const DestEntry& entry : mDecl.mDests)
        if (entry.mComponent == component)
        {
            destination = static_cast<std::int64_t>(entry.mIndex);
            return true;
        }
    return false;
}

bool ModulationManager::IsSelectComponent(UI::SmartComponent* component, std::int64_t& destination) const
{
    for (const SelectEntry& entry : mDecl.mSelects)
        if (entry.mComponent == component)
        {
            destination = static_cast<std::int64_t>(entry.mIndex);
            return true;
        }
    return false;
}

void ModulationManager::OnMouseEnter(UI::SmartComponent* component, const juce::MouseEvent&)
{
    // Entering only notes what is hovered and starts a timer; the display itself changes in
    // timerCallback. Source titles are tried first, then amounts, then destinations.
    for (const SrcEntry& entry : mDecl.mSources)
        if (entry.mTitle != nullptr && entry.mTitle == component)
        {
            mHoveredSrc = static_cast<std::int64_t>(entry.mIndex);
            StartHoverTimer(kSrcHoverTimer);
            return;
        }
    for (const SrcEntry& entry : mDecl.mSources)
        if (entry.mAmount != nullptr && entry.mAmount == component)
        {
            // An amount control stands for a pair only through the selected destination; without
            // one there is nothing to preview.
            if (mCurrentDest < 0)
                return;
            mHoveredDest = mCurrentDest;
            mHoveredSrc = static_cast<std::int64_t>(entry.mIndex);
            StartHoverTimer(kAmountHoverTimer);
            return;
        }
    // While a destination is selected its assignments stay on display, so hovering another one
    // changes nothing.
    if (mCurrentDest >= 0)
        return;
    std::int64_t d = -1;
    if (IsDestTitle(component, d) || IsSelectComponent(component, d))
    {
        mHoveredDest = d;
        StartHoverTimer(kDestHoverTimer);
    }
}

void ModulationManager::OnMouseExit(UI::SmartComponent* component, const juce::MouseEvent&)
{
    for (const SrcEntry& entry : mDecl.mSources)
        if (entry.mTitle != nullptr && entry.mTitle == component)
        {
            if (mHoveredSrc < 0)
                return;
            // Leaving starts the same timer as entering. If the mouse reaches the next title
            // before it fires, that title has set mHoveredSrc again, and the display goes straight
            // to the new source without falling back to the selection in between.
            mHoveredSrc = -1;
            StartHoverTimer(kSrcHoverTimer);
            return;
        }
    for (const SrcEntry& entry : mDecl.mSources)
        if (entry.mAmount != nullptr && entry.mAmount == component)
        {
            // Entering an amount set both hovers, so both are cleared, and each of the two
            // displays goes back to the selection through its own timer.
            mHoveredSrc = -1;
            mHoveredDest = -1;
            StartHoverTimer(kSrcHoverTimer);
            StartHoverTimer(kDestHoverTimer);
            return;
        }
    if (mCurrentDest >= 0)
        return;
    std::int64_t d = -1;
    if ((IsDestTitle(component, d) || IsSelectComponent(component, d)) && mHoveredDest >= 0)
    {
        mHoveredDest = -1;
        StartHoverTimer(kDestHoverTimer);
    }
}

void ModulationManager::timerCallback(int id)
{
    // JUCE timers repeat until they are stopped; stopping first makes each hover timer fire once
    // for each start.
    StopHoverTimer(id);
    if (id == kSrcHoverTimer)
    {
        const std::int64_t s = mHoveredSrc >= 0 ? mHoveredSrc : mExternalHoveredSrc;
        if (s < 0)
        {
            UI::EmitSignal(&mFocusedSrc, static_cast<int>(mCurrentSrc + 1));
            // Nothing is hovered any more, so the path for a selection runs again: it binds the
            // destinations to the selected source, or turns their modulated display off when there
            // is none.
            UpdateViewFromModel(mBases[kCurrentSrc]);
        }
        else
        {
            UI::EmitSignal(&mFocusedSrc, static_cast<int>(s + 1));
            FocusSrcOnDests(s, -1);
        }
    }
    else if (id == kDestHoverTimer)
        ShowDestAssignments(mCurrentDest >= 0 ? mCurrentDest : mHoveredDest);
    else if (id == kAmountHoverTimer)
    {
        // Leaving the amount clears both indices but doesn't stop this timer, so it may still fire
        // with nothing left to preview.
        if (mHoveredSrc < 0 || mHoveredDest < 0)
            return;
        UI::EmitSignal(&mFocusedSrc, static_cast<int>(mHoveredSrc + 1));
        // Limited to the destination noted on entering, so the other destinations keep what they
        // show.
        FocusSrcOnDests(mHoveredSrc, mHoveredDest);
    }
}

void ModulationManager::OnClick(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    for (const DestEntry& entry : mDecl.mDests)
        if (entry.mComponent == component)
        {
            // Clicking a destination that takes a single source makes the selected source the only
            // one. With 4 sources and source 1 selected, the amounts of 0, 2 and 3 go to neutral,
            // and the amount of source 1 is not touched.
            if (!entry.mOnlyOneSrc || mCurrentSrc < 0 || mDecl.mSrcCount == 0)
                return;
            const float neutral = entry.mDest->GetNeutralAmount();
            const auto d = static_cast<std::int64_t>(entry.mIndex);
            // Lives until the return, so that it spans the writes of the loop.
            ActionTransaction transaction(mBuilder, mName);
            for (std::uint64_t i = 0; i < mDecl.mSrcCount; ++i)
                if (static_cast<std::int64_t>(i) != mCurrentSrc)
                    WritePair(kFirstAmount, static_cast<std::int64_t>(i), d, neutral);
            return;
        }
    // A title component has returned above by now. What is left needs a right click and the
    // allow-rm-popup flag, and opens the menu on select components only.
    if (!mDecl.mAllowRmPopup || !event.mods.isRightButtonDown())
        return;
    for (const SelectEntry& entry : mDecl.mSelects)
        if (entry.mComponent == component)
        {
            ShowAssignmentsPopup(entry);
            return;
        }
}

juce::PopupMenu ModulationManager::BuildAssignmentsMenu(std::int64_t d, std::vector<std::uint64_t>& listed)
{
    const float neutral = NeutralOf(d);
    listed.clear();
    // Reads the amounts afresh, so the destination doesn't have to be the selected one. A source
    // with several entries is listed once.
    for (const SrcEntry& entry : mDecl.mSources)
        if (std::find(listed.begin(), listed.end(), entry.mIndex) == listed.end() &&
            ReadPair(kFirstAmount, static_cast<std::int64_t>(entry.mIndex), d) != neutral)
            listed.push_back(entry.mIndex);
    juce::PopupMenu menu;
    if (listed.empty())
    {
        // A disabled item, so that the menu shows a reason instead of nothing and can't be chosen
        // from.
        menu.addItem(1, "No modulation assigned", false);
        return menu;
    }
    const std::vector<std::string> names = GetParameterController(mBases[kCurrentSrc]).GetItemTexts();
    const int n = static_cast<int>(listed.size());
    // The item ids are an agreement with OnAssignmentsChosen: 1 to n remove one source, n + 1
    // mutes, n + 2 unmutes and n + 3 removes all. With 3 listed sources these are 1 to 3, 4, 5 and
    // 6. They start at 1 because JUCE reports a dismissed menu as 0.
    menu.addSectionHeader("Modulators");
    for (int i = 0; i < n; ++i)
    {
        // Item 0 of the current-source parameter is the one for none, so source 2 takes its name
        // from item 3. The number itself is shown when the parameter has too few texts.
        const std::size_t item = listed[static_cast<std::size_t>(i)] + 1;
        menu.addItem(i + 1, "Remove " + (item < names.size() ? names[item] : std::to_string(item)));
    }
    menu.addSeparator();
    menu.addItem(n + 1, "Mute All");
    menu.addItem(n + 2, "Unmute All");
    if (n > 1)
        menu.addItem(n + 3, "Remove All");
    return menu;
}

void ModulationManager::ShowAssignmentsPopup(const SelectEntry& entry)
{
    std::vector<std::uint64_t> listed;
    const auto d = static_cast<std::int64_t>(entry.mIndex);
    juce::PopupMenu menu = BuildAssignmentsMenu(d, listed);
    menu.setLookAndFeel(&entry.mComponent->getLookAndFeel());
    std::weak_ptr<bool> alive = mAlive;
    // The choice may arrive after this method has returned, so the callback holds copies of the
    // index and the list. The entry may be deleted by then, and the copied list keeps the item
    // numbers tied to the sources the menu showed.
    GetActionMenuShower()(menu, *entry.mComponent, [this, alive, d, listed](int chosen) {
        // An expired pointer or a false flag means the manager is gone, and this must not be used.
        // With an empty list the menu held only its disabled item, so there is nothing to carry
        // out.
        if (const std::shared_ptr<bool> live = alive.lock(); live && *live && !listed.empty())
            OnAssignmentsChosen(d, listed, chosen);
    });
}

void ModulationManager::OnAssignmentsChosen(std::int64_t d, const std::vector<std::uint64_t>& listed, int chosen)
{
    const int n = static_cast<int>(listed.size());
    // Drops 0 for a dismissed menu, ids past the end, and the id for removing all when a single
    // source is listed, as the menu doesn't offer it then.
    if (chosen < 1 || chosen > n + 3 || (chosen == n + 3 && n < 2))
        return;
    const float neutral = NeutralOf(d);
    ActionTransaction transaction(mBuilder, mName);
    const auto remove = [&](std::uint64_t source) {
        const auto s = static_cast<std::int64_t>(source);
        // Removing puts the pair back to its resting state in each kind of parameter. Activation
        // returns to 1, so a source that was muted doesn't come back muted when it is assigned
        // again.
        WritePair(kFirstAmount, s, d, neutral);
        WritePair(kFirstActivated, s, d, 1.0f);
        WritePair(kFirstSidechain, s, d, 0.0f);
        WritePair(kFirstSidechainAmount, s, d, neutral);
    };
    // With 3 sources listed, 2 removes the second and 6 removes them all. 4 and 5 write 0 or 1 to
    // the activation only, so the amounts are still there after unmuting.
    if (chosen <= n)
        remove(listed[static_cast<std::size_t>(chosen - 1)]);
    else if (chosen == n + 3)
        for (std::uint64_t s : listed)
            remove(s);
    else
        for (std::uint64_t s : listed)
            WritePair(kFirstActivated, static_cast<std::int64_t>(s), d, chosen == n + 1 ? 0.0f : 1.0f);
    // Comes after the writes, so that colours and controls are read from the new values.
    ShowDestAssignments(d);
}

// Takes the component out of each list of the declaration that points to it. The source and
// destination counts stay as they are, so the remaining pairs keep their parameter ids.
void ModulationManager::OnComponentDeleted(UI::SmartComponent* component)
{
    // The list points into the vector: remember which entry each slot had, by
    // its place among the survivors; a slot of the deleted one stays empty.
    std::vector<std::ptrdiff_t> survivors(mDestList.size(), -1);
    std::ptrdiff_t kept = 0;
    for (const DestEntry& entry : mDecl.mDests)
    {
        if (entry.mComponent == component)
            continue;
        // Has to run before the erase, while the old addresses still tell the entries apart. With
        // A, B and C in slots 0 to 2 and A deleted, survivors becomes -1, 0, 1.
        for (std::size_t i = 0; i < mDestList.size(); ++i)
            if (mDestList[i] == &entry)
                survivors[i] = kept;
        ++kept;
    }
    mDecl.mDests.erase(std::remove_if(mDecl.mDests.begin(), mDecl.mDests.end(),
                                      [component](const DestEntry& e) { return e.mComponent == component; }),
                       mDecl.mDests.end());
    // The erase moved later entries forward, so each pointer is set again from the noted position.
    for (std::size_t i = 0; i < mDestList.size(); ++i)
        mDestList[i] = survivors[i] >= 0 ? &mDecl.mDests[static_cast<std::size_t>(survivors[i])] : nullptr;
    mDecl.mSelects.erase(std::remove_if(mDecl.mSelects.begin(), mDecl.mSelects.end(),
                                        [component](const SelectEntry& e) { return e.mComponent == component; }),
                         mDecl.mSelects.end());
    // A deleted title takes its whole entry along, with the amount and sidechain pointers in it.
    // The loop ends right after the erase, which makes the iterator invalid.
    for (auto it = mDecl.mSources.begin(); it != mDecl.mSources.end(); ++it)
        if (it->mTitle != nullptr && it->mTitle == component)
        {
            mDecl.mSources.erase(it);
            break;
        }
    for (SrcEntry& entry : mDecl.mSources)
    {
        // The component and its view are two pointers to the same object, so they are cleared
        // together.
        if (entry.mAmount == component)
        {
            entry.mAmount = nullptr;
            entry.mAmountView = nullptr;
        }
        // The other controls go with the amount's entry in the declaration, but
        // any of them may be deleted on its own.
        if (entry.mScAmount == component)
            entry.mScAmount = nullptr, entry.mScAmountView = nullptr;
        if (entry.mSidechain == component)
            entry.mSidechain = nullptr, entry.mSidechainView = nullptr;
        if (entry.mActivated == component)
            entry.mActivated = nullptr, entry.mActivatedView = nullptr;
    }
    mDecl.mMisc.erase(std::remove_if(mDecl.mMisc.begin(), mDecl.mMisc.end(),
                                     [component](const MiscEntry& e) { return e.mComponent == component; }),
                      mDecl.mMisc.end());
}

// ---- Group slots and signals -------------------------------------------------------------------

std::vector<UI::SmartComponent*> ModulationManager::GroupMembers(const std::vector<int>& groups) const
{
    const auto in = [&groups](int g) { return std::find(groups.begin(), groups.end(), g) != groups.end(); };
    // Sources come first, then destinations, then misc components, each in declaration order.
    // ReadGroupChildren numbers the inputs of a combined signal by this position. A destination
    // joins if one of its groups matches, and a component it already put in the list is not added
    // twice.
    std::vector<UI::SmartComponent*> members;
    for (const SrcEntry& entry : mDecl.mSources)
        if (entry.mTitle != nullptr && in(entry.mGroup))
            members.push_back(entry.mTitle);
    for (const DestEntry& entry : mDecl.mDests)
        if (std::any_of(entry.mGroups.begin(), entry.mGroups.end(), in) &&
            std::find(members.begin(), members.end(), entry.mComponent) == members.end())
            members.push_back(entry.mComponent);
    for (const MiscEntry& entry : mDecl.mMisc)
        if (in(entry.mGroup))
            members.push_back(entry.mComponent);
    return members;
}

void ModulationManager::ReadGroupChildren(const XmlTools::Node* node, UI::UIBuilder& builder)
{
    UI::BuildContext& context = builder.GetBuildContext();
    const auto required = [&](const XmlTools::Node* child, const char* name, const std::string& owner) {
        return UI::GetRequiredAttribute(name, child, nullptr, context.mStringConstants, owner);
    };
    // Each item may be an expression with numeric constants, while the lists read by IntList take
    // plain numbers only.
    const auto groupsOf = [&](const std::string& text) {
        std::vector<int> groups;
        for (const std::string& token : ActionSupport::Split(text, ','))
            groups.push_back(
                UI::TruncateToInt(ArithmeticExpression::evaluate(token, context.mNumericConstants), "group"));
        return groups;
    };
    const std::string dispatcherName = mName + "_internal_dispatcher";
    // For a slot child the manager gets a slot named by title, and a call to it is passed on to
    // the given slot of each group member. The type picks the dispatcher's family and with it the
    // signature. Members are looked up once, here.
    UI::ForEachElement(node, [&](const XmlTools::Node* child) {
        if (UI::NameOf(child) != "slot")
            return;
        const std::string title = required(child, "title", mName);
        const std::vector<int> groups = groupsOf(required(child, "transfer-to-group", title));
        const std::string slot = required(child, "slot", title);
        const std::string type = required(child, "type", title);
        std::string family;
        if (type == "string")
            family = "SignalAllString";
        else if (type == "int")
            family = "SignalAllInt";
        else if (type == "void")
            family = "SignalAllVoid";
        else
            VELORAN_THROW(mName + ": slot \"type\" must be \"string\", \"int\" or \"void\".");
        auto dispatcher =
            std::make_unique<SignalDispatcher>(dispatcherName, family, 0, std::vector<std::string>{}, false);
        for (UI::SmartComponent* member : GroupMembers(groups))
            dispatcher->AddTarget({member, member->getName().toStdString(), slot, nullptr});
        dispatcher->BuildFamilySlots();
        UI::SignalSlotEntry entry;
        // Taken before the move, which leaves the object where it is. mDispatchers keeps the
        // dispatcher after this lambda ends, since the slot registered below comes from it.
        SignalDispatcher* target = dispatcher.get();
        mDispatchers.push_back(std::move(dispatcher));
        if (!target->GetSlot(family, entry))
            VELORAN_THROW(mName + ": slot " + title + " has no dispatcher");
        // The cast has to name the exact function type of the chosen family; the value form of
        // any_cast throws on another one.
        if (type == "void")
            RegisterSlot(title, boost::any_cast<std::function<void()>>(entry.mValue));
        else if (type == "int")
            RegisterSlot(title, boost::any_cast<std::function<void(int)>>(entry.mValue));
        else
            RegisterSlot(title, boost::any_cast<std::function<void(const std::string&)>>(entry.mValue));
    });
    // Signal children run the other way: the members' signals feed an Or or And dispatcher, its
    // result calls the manager's slot named by title, and that slot emits the manager's signal of
    // the same name.
    UI::ForEachElement(node, [&](const XmlTools::Node* child) {
        if (UI::NameOf(child) != "signal")
            return;
        const std::string title = required(child, "title", mName);
        const std::vector<int> groups = groupsOf(required(child, "from-group", title));
        const std::string signal = required(child, "signal", title);
        const std::string type = required(child, "type", title);
        const std::string combine = required(child, "combine", title);
        if (type != "int")
            VELORAN_THROW(mName + ": signal \"type\" only supports \"int\".");
        if (combine != "Or" && combine != "And")
            VELORAN_THROW(mName + ": signal \"combine\" method must be \"Or\" or \"And\".");
        const std::vector<UI::SmartComponent*> members = GroupMembers(groups);
        auto& combined = mCombined[title];
        // Allocated on its own, so the address given to the signal table and captured by the slot
        // stays the same while mCombined grows.
        combined = std::make_unique<UI::SignalType<UI::e_void_int>>();
        RegisterSignal(title, combined.get());
        UI::SignalType<UI::e_void_int>* out = combined.get();
        RegisterSlot(title, std::function<void(int)>([out](int v) { UI::EmitSignal(out, v); }));
        auto dispatcher = std::make_unique<SignalDispatcher>(dispatcherName, combine, static_cast<int>(members.size()),
                                                             std::vector<std::string>{}, false);
        // The dispatcher's target is the manager itself, through the slot registered just above.
        dispatcher->AddTarget({this, mName, title, nullptr});
        dispatcher->BuildFamilySlots();
        // Each member has an input of its own: Or with three members uses Or_0, Or_1 and Or_2,
        // which agrees with the member count given to the dispatcher.
        for (std::size_t i = 0; i < members.size(); ++i)
            UI::SignalConnector(*members[i], *dispatcher).Connect(signal, combine + "_" + std::to_string(i));
        mDispatchers.push_back(std::move(dispatcher));
    });
}
} // namespace Veloran::JuceVeloranLib
