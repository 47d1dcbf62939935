/*
 * Works on blocks of parameters: equally sized runs of ids in which parameter j of block k has the
 * id mFirst + k * mSize + j. ReadFamily finds mFirst and mSize by resolving one name pattern for
 * two neighbouring blocks, and the later steps rely on that even spacing. ParamBlockSelector
 * follows a selector parameter and moves the ids bound in its target views by whole blocks,
 * leaving parameter values alone. ParamBlockModifier does the reverse: its bindings stay fixed and
 * its slots reset, copy, cut or swap values between blocks, grouped for undo by ActionTransaction.
 * Both are built from a node by their Create method, which throws on a bad description.
 */
#include "juceveloranlib/src/actions/ParamBlocks.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/actions/ParameterData.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Stands for two things here: a name that resolves to no parameter, and a view entry that is bound
// to nothing.
constexpr std::uint32_t kNone = UI::IParameterController::kNoParam;
const std::string kBlockStart = "block-start-param";

// The "BLOCK_IDX" constant lives only while a name is expanded.
class ScopedMacro
{
public:
    // Writes into the builder's shared constant table, so while this object lives the macro is
    // visible to every expansion that uses the table.
    ScopedMacro(UI::UIBuilder& builder, const std::string& value)
        : mConstants(builder.GetBuildContext().mStringConstants)
    {
        mConstants[ParamBlocks::kMacro] = value;
    }
    // Erases the entry instead of restoring an earlier value. ReadFamily therefore refuses to run
    // when the macro is already defined, as that definition would be lost here.
    ~ScopedMacro() { mConstants.erase(ParamBlocks::kMacro); }
    ScopedMacro(const ScopedMacro&) = delete;
    ScopedMacro& operator=(const ScopedMacro&) = delete;

private:
    std::map<std::string, std::string>& mConstants;
};

std::uint32_t Resolve(UI::UIBuilder& builder, const std::string& title, const std::string& name)
{
    bool internal = false;
    return builder.GetParamIdx(title, name, internal);
}

// Collects every attribute of this name in document order, since one node may repeat it: each
// repeated block-start-param describes another family. The texts are returned raw, so callers
// expand constants themselves.
std::vector<std::string> AttributeTexts(const XmlTools::Node* node, const char* name)
{
    std::vector<std::string> texts;
    for (const XmlTools::Attribute* a = node->first_attribute(name); a != nullptr; a = a->next_attribute(name))
        texts.push_back(UI::ValueOf(a));
    return texts;
}

// The number that names the first block, 1 when the attribute is absent. It only affects how names
// are spelled; block indices in the rest of the code count from 0.
std::int64_t StartValue(const XmlTools::Node* node, const std::string& title, UI::UIBuilder& builder)
{
    (void)title;
    return UI::GetAttributeOrDefault<int>("start-value", node, nullptr, 1, builder.GetBuildContext().mNumericConstants);
}
} // namespace

namespace ParamBlocks
{
// Makes a one-character block name by counting on from the character '0': 1 gives "1", and 10
// gives ":", not "10". Numbers from -15 to 78 stay within the printable characters 33 to 126;
// others throw.
std::string DigitOf(const std::string& title, std::int64_t number)
{
    const std::int64_t code = '0' + number;
    if (code < 33 || code > 126)
        VELORAN_THROW(title + ": start-value " + std::to_string(number) + " gives no block name");
    return std::string(1, static_cast<char>(code));
}

// Expands the pattern with the names of the first two blocks and takes the distance between the
// resulting ids as the block size. If the first name resolves to id 100 and the second to 124, the
// family starts at 100 with size 24, and block 3 starts at 172.
ParamBlock ReadFamily(const std::string& title, const std::string& text, const std::string& first,
                      const std::string& second, UI::UIBuilder& builder)
{
    // The macro must occur exactly once. Without it both expansions would give the same name, and
    // so no distance to measure.
    const std::size_t at = text.find(kMacro);
    if (at == std::string::npos)
        VELORAN_THROW(title + ": " + kBlockStart + " attribute MUST contain the " + kMacro +
                      " macro. It's required to compute the block size.");
    if (text.find(kMacro, at + 1) != std::string::npos)
        VELORAN_THROW(title + ": " + kBlockStart + " attribute must contain the " + kMacro + " macro ONLY ONCE.");
    const UI::BuildContext& context = builder.GetBuildContext();
    // Both constant tables are checked, so the macro can't clash with a numeric constant either.
    // Since this has run for every family, Create of the modifier can define the macro again later
    // without repeating the check.
    if (context.mStringConstants.count(kMacro) != 0 || context.mNumericConstants.count(kMacro) != 0)
        VELORAN_THROW(title + ": macro " + kMacro + " is already defined. Can't use param_block_selector :(");
    std::string name0;
    std::string name1;
    {
        // Each expansion has its own scope, so the macro is gone again before the next one starts
        // and before the names are resolved.
        ScopedMacro macro(builder, first);
        name0 = UI::SubstituteConstants(text, builder.GetBuildContext().mStringConstants);
    }
    {
        ScopedMacro macro(builder, second);
        name1 = UI::SubstituteConstants(text, builder.GetBuildContext().mStringConstants);
    }
    const std::uint32_t id0 = Resolve(builder, title, name0);
    const std::uint32_t id1 = Resolve(builder, title, name1);
    // An unknown first name resolves to the highest id, above any second
    // one; an unknown second name alone would make a block reaching far past
    // the instrument's parameters.
    if (id0 != kNone && id1 == kNone)
        VELORAN_THROW(title + ": unknown parameter '" + name1 + "' in " + kBlockStart);
    // Equal ids are refused too, which keeps mSize at 1 or more. Two unknown names also end here,
    // because both resolve to the same id.
    if (id0 >= id1)
        VELORAN_THROW(title + ": bad parameter. '" + name0 + "' is greater than '" + name1 + "'");
    ParamBlock block;
    block.mFirst = id0;
    // The distance is unsigned and may exceed what the signed size can hold, so it is capped
    // before the cast.
    block.mSize = static_cast<std::int32_t>(std::min<std::uint32_t>(id1 - id0, 0x7FFFFFFFu));
    // The unexpanded text is the key by which copy_ignore and swap_ignore elements find their
    // family.
    block.mText = text;
    return block;
}
} // namespace ParamBlocks

// ---- Transactions --------------------------------------------------------------------------------

ActionTransaction::ActionTransaction(UI::UIBuilder& builder, const std::string& name)
{
    IPresetManager* presets = builder.GetPresetManager();
    IUndoSystem* undo = presets != nullptr ? presets->GetUndoSystem() : nullptr;
    if (undo == nullptr || undo->IsInTransaction())
        return;
    undo->BeginTransaction(name, true);
    mUndo = undo;
}

// Ends only the transaction this object began. As it runs on scope exit, the transaction is also
// closed when an edit throws.
ActionTransaction::~ActionTransaction()
{
    if (mUndo != nullptr)
        mUndo->EndTransaction(false);
}

// ---- Selector ----------------------------------------------------------------------------------

ParamBlockSelector::ParamBlockSelector(UI::UIBuilder& builder, const std::string& title, std::uint32_t selector,
                                       std::vector<ParamBlock> blocks, bool firstItemNone)
    : NonVisualAction(title),
      IViewControlled(builder.GetBuildContext().mControllerGenerator, std::vector<std::uint32_t>{selector}, nullptr),
      mBuilder(builder), mSelector(selector), mBlocks(std::move(blocks)), mFirstItemNone(firstItemNone)
{
    // Each family must be able to hold one block per selector value with a total that fits a
    // signed 32-bit number. With 128 values and a size of 24 the product is 3072, far below the
    // limit.
    const std::int64_t values = GetParamNbDiscreteValues(selector);
    for (const ParamBlock& block : mBlocks)
    {
        // The 32-bit product catches a negative value count, which the 64-bit test would let
        // through: -1 times 24 wraps to 4294967272 and is refused. The 64-bit test catches large
        // products whose low 32 bits happen to look small.
        const auto product =
            static_cast<std::uint32_t>(static_cast<std::uint32_t>(values) * static_cast<std::uint32_t>(block.mSize));
        if (product > 0x7FFFFFFFu || values * block.mSize > 0x7FFFFFFF)
            VELORAN_THROW(title + ": Block size is way too big, there must be a problem in the parameters you gave.");
    }
    RegisterSignal("BlockUpdated", &mBlockUpdated);
    RegisterSignal("BlockUpdating", &mBlockUpdating);
}

ParamBlockSelector::~ParamBlockSelector() = default;

// Reads the selector and the families first, then adds the targets, because AddTarget checks each
// target against the families. Components and actions named by child nodes must already be known
// to the builder, or this throws.
std::unique_ptr<ParamBlockSelector> ParamBlockSelector::Create(const XmlTools::Node* node, const std::string& title,
                                                               UI::UIBuilder& builder)
{
    const std::vector<std::uint32_t> ids =
        ActionSupport::ParameterIds(ActionSupport::ReadParameters(node, title, builder), title);
    if (ids.empty())
        VELORAN_THROW(title + ": param_block_selector needs a selector parameter");
    const std::int64_t start = StartValue(node, title, builder);
    std::vector<ParamBlock> blocks;
    // The names of blocks 0 and 1 come from start-value and its successor, so the default of 1
    // resolves each pattern with "1" and "2".
    for (const std::string& text : AttributeTexts(node, kBlockStart.c_str()))
        blocks.push_back(ParamBlocks::ReadFamily(title, text, ParamBlocks::DigitOf(title, start),
                                                 ParamBlocks::DigitOf(title, start + 1), builder));
    if (blocks.empty())
        VELORAN_THROW(title + ": param_block_selector needs at least one " + kBlockStart + " attribute.");
    const bool firstNone = ActionSupport::BoolAttribute(node, "param-first-item-none", title, builder, false);
    auto selector = std::make_unique<ParamBlockSelector>(builder, title, ids[0], std::move(blocks), firstNone);
    const int maxBlock =
        UI::GetAttributeOrDefault<int>("max-block", node, nullptr, 0, builder.GetBuildContext().mNumericConstants);
    // max-block is a count while SetHighestBlock takes an index: 4 allows blocks 0 to 3. A
    // missing, zero or negative value sets no limit.
    if (maxBlock > 0)
        selector->SetHighestBlock(maxBlock - 1);

    const char quote = '"';
    UI::ForEachChildNode(node, builder.GetBuildContext(), [&](const XmlTools::Node* child) {
        const std::string_view name = UI::NameOf(child);
        if (name == "smartcomponent")
        {
            const std::string childTitle =
                UI::GetRequiredAttribute("title", child, nullptr, builder.GetBuildContext().mStringConstants, title);
            UI::SmartComponent* component = builder.FindComponent(childTitle);
            if (component == nullptr)
                VELORAN_THROW(title + ": smartcomponent " + childTitle + " not found.");
            const bool withChildren = ActionSupport::BoolAttribute(child, "include-children", title, builder, false);
            std::vector<std::string> excluded;
            for (const std::string& text : AttributeTexts(child, "exclude"))
                excluded.push_back(UI::SubstituteConstants(text, builder.GetBuildContext().mStringConstants));
            if (!withChildren)
            {
                // A component that is no IViewControlled has nothing to rebind itself, so without
                // its children the element would silently do nothing. With include-children it may
                // be a plain container.
                if (dynamic_cast<UI::IViewControlled*>(component) == nullptr)
                    VELORAN_THROW(title + ": if include-children is false, smartcomponent " + quote + childTitle +
                                  quote + " must be a IViewControlled.");
                if (!excluded.empty())
                    VELORAN_THROW(title + ": exclude is accepted only if include-children is true");
            }
            selector->AddComponentTargets(*component, withChildren, excluded);
        }
        else if (name == "action")
        {
            const std::string childTitle =
                UI::GetRequiredAttribute("title", child, nullptr, builder.GetBuildContext().mStringConstants, title);
            UI::ISmartComponentListener* action = builder.FindAction(childTitle);
            if (action == nullptr)
                VELORAN_THROW(title + ": action " + childTitle + " not found.");
            auto* view = dynamic_cast<UI::IViewControlled*>(action);
            if (view == nullptr)
                VELORAN_THROW(title + ": action " + quote + childTitle + quote + " is not a IViewControlled.");
            // The mere presence of the attribute is refused, whatever its value, because an action
            // is added alone and no children are searched.
            if (child->first_attribute("include-children") != nullptr)
                VELORAN_THROW(title + ": include-children is not accepted on actions.");
            selector->AddTarget(*view, childTitle);
        }
    });
    return selector;
}

// Adds the component if it is bound to parameters, then walks down its children depth first. A
// component without bindings is still searched.
void ParamBlockSelector::AddComponentTargets(UI::SmartComponent& component, bool includeChildren,
                                             const std::vector<std::string>& excluded)
{
    if (auto* view = dynamic_cast<UI::IViewControlled*>(&component))
    {
        AddTarget(*view, component.getName().toStdString());
        // A target component that goes first is forgotten, not rebound.
        component.AddListener(this);
    }
    if (!includeChildren)
        return;
    for (int i = 0; i < component.getNumChildComponents(); ++i)
    {
        // A child that is no SmartComponent is passed over together with everything below it.
        auto* child = dynamic_cast<UI::SmartComponent*>(component.getChildComponent(i));
        if (child == nullptr)
            continue;
        const std::string name = child->getName().toStdString();
        // Excluding a name drops that child and its whole subtree. The component the walk starts
        // from is never compared with the list.
        if (std::find(excluded.begin(), excluded.end(), name) != excluded.end())
            continue;
        AddComponentTargets(*child, true, excluded);
    }
}

// Builds a temporary controller just to read a name for the error text, because the selector
// itself is bound only to its selector parameter. Gives an empty string when no generator or
// controller is available.
std::string ParamBlockSelector::NameOfParam(std::uint32_t id)
{
    UI::IParameterControllerGenerator* generator = GetGenerator();
    if (generator == nullptr)
        return std::string();
    std::unique_ptr<UI::IParameterController> controller = generator->CreateController(id, nullptr, nullptr);
    return controller != nullptr ? controller->GetParamName() : std::string();
}

// Works out once which family each entry of the view belongs to, so SelectBlock can later shift
// the entry by that family's size. Ids are tested against the first block of each family only, so
// a view has to be bound to block 0 when it is added.
void ParamBlockSelector::AddTarget(UI::IViewControlled& view, const std::string& title)
{
    Target target;
    target.mView = &view;
    target.mComponent = view.GetComponent();
    const char quote = '"';
    for (std::size_t entry = 0; entry < view.GetParamCount(); ++entry)
    {
        const std::uint32_t id = view.GetParamIdFromIdx(static_cast<std::int32_t>(entry));
        if (id == kNone)
        {
            // Unbound entries are recorded as -1 rather than left out, which keeps mBlockOfEntry
            // in step with the view's own entry indices.
            target.mBlockOfEntry.push_back(-1);
            continue;
        }
        int found = -1;
        for (std::size_t b = 0; b < mBlocks.size(); ++b)
        {
            // Widened to 64 bits so that first plus size can't wrap. The range is half open: start
            // 100 and size 24 accept ids 100 to 123, and 124 already belongs to block 1.
            const std::uint64_t first = mBlocks[b].mFirst;
            if (id >= first && id < first + static_cast<std::uint64_t>(mBlocks[b].mSize))
            {
                // An id inside two families would have two possible shifts, so the search goes on
                // after the first hit to detect this.
                if (found >= 0)
                    VELORAN_THROW(mName + ": blocks managed by the same param_block_selector can't overlap !");
                found = static_cast<int>(b);
            }
        }
        if (found < 0)
        {
            std::string list;
            for (std::size_t b = 0; b < mBlocks.size(); ++b)
            {
                const std::uint32_t first = mBlocks[b].mFirst;
                const std::uint32_t end = first + static_cast<std::uint32_t>(mBlocks[b].mSize);
                if (b > 0)
                    list += "  or ";
                list += "between " + NameOfParam(first) + " (id " + std::to_string(first) + ") and " +
                        NameOfParam(end) + " (id " + std::to_string(end) + ").\n";
            }
            VELORAN_THROW("ParamBlockSelector '" + mName + "': Bad parameter in target " + quote + title + quote +
                          ":\n  Got param " + view.GetParamName(id) + " (id " + std::to_string(id) +
                          ").\n  But expected a param " + list + "  You might want to add " + quote + title + quote +
                          " to the exclude list, or check the block-start-param attributes.\n");
        }
        target.mBlockOfEntry.push_back(found);
    }
    // Stored only after every entry has passed, so a target that throws leaves no partial record
    // behind.
    mTargets.push_back(std::move(target));
}

void ParamBlockSelector::onAllGUILoaded()
{
    // Views that must know a rebinding is under way say so with this slot.
    for (const Target& target : mTargets)
    {
        UI::SmartComponent* component = target.mView->GetComponent();
        UI::SignalSlotEntry slot;
        // Asking for the slot first lets targets without it be passed over. Only a slot that
        // exists but can't be connected is an error.
        if (component == nullptr || !component->GetSlot("UpdatingParamBlock", slot))
            continue;
        if (!UI::SignalConnector(*this, *component).Connect("BlockUpdating", "UpdatingParamBlock"))
            VELORAN_THROW("Cannot connect signal BlockUpdating from ParamBlockSelector to slot UpdatingParamBlock from "
                          "BasicMultiPointEnvelopEditor");
    }
}

void ParamBlockSelector::OnComponentDeleted(UI::SmartComponent* component)
{
    // Compares the pointer saved in AddTarget, so nothing is called on the view while its
    // component is being destroyed. Without this removal, SelectBlock would go on using the dead
    // view.
    mTargets.erase(std::remove_if(mTargets.begin(), mTargets.end(),
                                  [component](const Target& t) { return t.mComponent == component; }),
                   mTargets.end());
}

// Moves every target by the difference between the new and the current block, working from the ids
// the views hold now. mCurrentBlock must therefore always match what the views show. BlockUpdating
// brackets the work with 1 and 0, and BlockUpdated follows once all views are refreshed.
void ParamBlockSelector::SelectBlock(std::int32_t block)
{
    UI::EmitSignal(&mBlockUpdating, 1);
    // Signed, so moving back works too. With size 24, going from block 0 to 3 turns id 105 into
    // 177, and going on from 3 to 1 shifts by -2 blocks to 129.
    const std::int64_t shift = static_cast<std::int64_t>(block) - mCurrentBlock;
    for (const Target& target : mTargets)
    {
        for (std::size_t entry = 0; entry < target.mBlockOfEntry.size(); ++entry)
        {
            const int family = target.mBlockOfEntry[entry];
            const std::uint32_t id = target.mView->GetParamIdFromIdx(static_cast<std::int32_t>(entry));
            // The id is tested again because an entry that was bound when the target was added may
            // have been unbound since.
            if (family < 0 || id == kNone)
                continue;
            const std::int64_t next =
                static_cast<std::int64_t>(id) + shift * mBlocks[static_cast<std::size_t>(family)].mSize;
            target.mView->SetParamIdForIndex(static_cast<std::int32_t>(entry), static_cast<std::uint32_t>(next));
        }
        // Refreshes once per view after all its entries have moved, so the view doesn't redraw
        // from a mix of old and new blocks.
        target.mView->RefreshFromModel();
    }
    mCurrentBlock = block;
    UI::EmitSignal(&mBlockUpdating, 0);
    UI::EmitSignal(&mBlockUpdated);
}

void ParamBlockSelector::UpdateViewFromModel(std::uint32_t id)
{
    if (id != mSelector)
        return;
    std::int32_t v = GetParameterController(id).GetDiscreteValueIndex();
    // With a leading "none" item the selector's steps are one ahead of the blocks: step 1 is block
    // 0. Step 0 returns early and leaves the views on the block they last showed.
    if (mFirstItemNone)
    {
        if (v == 0)
            return;
        --v;
    }
    // Selecting the current block again causes no rebinding and sends no signals.
    if (v == mCurrentBlock)
        return;
    // A limit of -1 means no limit. The unsigned comparison also turns away a negative index,
    // which becomes a very large number.
    if (mHighestBlock != -1 && static_cast<std::uint32_t>(v) > static_cast<std::uint32_t>(mHighestBlock))
        return;
    SelectBlock(v);
}

// ---- Modifier ----------------------------------------------------------------------------------

ParamBlockModifier::ParamBlockModifier(UI::UIBuilder& builder, const std::string& title,
                                       const std::vector<std::uint32_t>& ids, std::vector<ParamBlock> blocks,
                                       std::int32_t highest, std::int32_t sizeLimit)
    : NonVisualAction(title), IViewControlled(builder.GetBuildContext().mControllerGenerator, ids, nullptr),
      mBuilder(builder), mBlocks(std::move(blocks)), mHighest(highest), mSizeLimit(sizeLimit)
{
    // The slots are the modifier's entry points and capture this, which is why the destructor has
    // to end their connections.
    RegisterSlot("ResetBlock", std::function<void(int)>([this](int b) { ResetBlock(b); }));
    RegisterSlot("CutPasteBlock", std::function<void(int, int)>([this](int a, int b) { CutPasteBlock(a, b); }));
    RegisterSlot("CopyPasteBlock", std::function<void(int, int)>([this](int a, int b) { CopyPasteBlock(a, b); }));
    RegisterSlot("SwapBlock", std::function<void(int, int)>([this](int a, int b) { SwapBlock(a, b); }));
    RegisterSignal("BeforePaste", &mBeforePaste);
    RegisterSignal("AfterPaste", &mAfterPaste);
    RegisterSignal("BeforeSwap", &mBeforeSwap);
    RegisterSignal("AfterSwap", &mAfterSwap);
}

ParamBlockModifier::~ParamBlockModifier()
{
    EndSlotConnections();
}

// Reads the families, then the parameters to leave out, and finally lists each id the slots may
// touch. The modifier is bound to that full list, so its methods can reach any of these parameters
// through GetParameterController.
std::unique_ptr<ParamBlockModifier> ParamBlockModifier::Create(const XmlTools::Node* node, const std::string& title,
                                                               UI::UIBuilder& builder)
{
    UI::BuildContext& context = builder.GetBuildContext();
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const std::int64_t start = StartValue(node, title, builder);
    const bool alphabetical = ActionSupport::BoolAttribute(node, "use-alphabetical-index", title, builder, false);
    std::vector<ParamBlock> blocks;
    for (const std::string& text : AttributeTexts(node, kBlockStart.c_str()))
        blocks.push_back(ParamBlocks::ReadFamily(title, text, alphabetical ? "A" : ParamBlocks::DigitOf(title, start),
                                                 alphabetical ? "B" : ParamBlocks::DigitOf(title, start + 1), builder));

    UI::ForEachElement(node, [&](const XmlTools::Node* child) {
        const std::string_view name = UI::NameOf(child);
        const bool copy = name == "copy_ignore";
        if (!copy && name != "swap_ignore")
            return;
        const std::string text = UI::GetRequiredAttribute(kBlockStart, child, nullptr, context.mStringConstants);
        const auto family =
            std::find_if(blocks.begin(), blocks.end(), [&text](const ParamBlock& b) { return b.mText == text; });
        if (family == blocks.end())
            VELORAN_THROW(text + " is not a valid param name");
        // Several elements of one kind may name the same family; their parameters gather in one
        // list.
        std::vector<std::uint32_t>& list = copy ? family->mCopyIgnore : family->mSwapIgnore;
        {
            ScopedMacro macro(builder, ParamBlocks::DigitOf(title, start));
            UI::ForEachElement(child, [&](const XmlTools::Node* param) {
                if (UI::NameOf(param) != "multiple_params")
                    return;
                const std::string paramName =
                    UI::GetRequiredAttribute("param", param, nullptr, context.mStringConstants);
                const std::uint32_t id = Resolve(builder, title, paramName);
                if (id == kNone)
                    VELORAN_THROW(title + ": unknown parameter '" + paramName + "' in " + std::string(name));
                list.push_back(id);
            });
        }
        if (list.empty())
            VELORAN_THROW("No parameters found to add to the list of parameters to ignore");
        // Ignored uses a binary search, so the list must be sorted again after each element that
        // adds to it.
        std::sort(list.begin(), list.end());
    });
    if (blocks.empty())
        VELORAN_THROW(title + ": param_block_selector needs at least one " + kBlockStart + " attribute.");

    const int maxBlock = UI::GetRequiredAttributeAs<int>("max-block", node, nullptr, context.mNumericConstants, title);
    // -1 means blocks are handled whole. A block-size handles only the leading parameters of each
    // block, while the distance between blocks stays mSize.
    int sizeLimit = -1;
    if (const XmlTools::Attribute* a = UI::FindAttribute("block-size", node, style))
        sizeLimit =
            UI::TruncateToInt(ArithmeticExpression::evaluate(UI::ValueOf(a), context.mNumericConstants), "block-size");
    std::vector<std::uint32_t> ids;
    std::int64_t total = 0;
    for (const ParamBlock& family : blocks)
    {
        if (sizeLimit >= 0 && family.mSize < sizeLimit)
            VELORAN_THROW(title + ": param_block_selector block-size is greater than the size of the block");
        const std::int64_t n = sizeLimit >= 0 ? sizeLimit : family.mSize;
        total += n * std::max(maxBlock, 0);
        // One past the highest id needed. For start 100, size 10, block-size 4 and max-block 3
        // this is 100 + 2 * 10 + 4 = 124, and the ids are 100 to 103, 110 to 113 and 120 to 123.
        // The total runs over all families, and both limits are tested before the ids are added,
        // so an absurd description can't fill memory first.
        const std::int64_t last = static_cast<std::int64_t>(family.mFirst) +
                                  static_cast<std::int64_t>(std::max(maxBlock, 1) - 1) * family.mSize + n;
        if (total > ParamBlocks::kMaxBoundParameters || last >= static_cast<std::int64_t>(kNone))
            VELORAN_THROW(title + ": too many block parameters (" + std::to_string(total) + ", at most " +
                          std::to_string(ParamBlocks::kMaxBoundParameters) + ")");
        for (std::int64_t k = 0; k < maxBlock; ++k)
            for (std::int64_t j = 0; j < n; ++j)
                ids.push_back(static_cast<std::uint32_t>(family.mFirst + k * family.mSize + j));
    }
    // With a max-block of zero or less the highest index is -1, so Usable turns down every block.
    return std::make_unique<ParamBlockModifier>(builder, title, ids, std::move(blocks),
                                                maxBlock > 0 ? maxBlock - 1 : -1, sizeLimit);
}

bool ParamBlockModifier::Usable(int block) const
{
    if (block >= 0 && block <= mHighest)
        return true;
    VLOG("gui", 4, "Trying to reset slot: " + std::to_string(block) + " whereas mMaxIndex=" + std::to_string(mHighest));
    return false;
}

// How many parameters of a block are edited, which is not the step from block to block: callers
// still multiply the block index by mSize.
std::int32_t ParamBlockModifier::Handled(const ParamBlock& family) const
{
    return mSizeLimit >= 0 ? mSizeLimit : family.mSize;
}

bool ParamBlockModifier::Ignored(const std::vector<std::uint32_t>& list, std::uint32_t id)
{
    return std::binary_search(list.begin(), list.end(), id);
}

// Data parameters carry bytes and the others a single value, so contents can only be passed
// between two of the same kind.
bool ParamBlockModifier::SameKind(std::uint32_t a, std::uint32_t b)
{
    UI::IParameterController& qa = GetParameterController(a);
    UI::IParameterController& qb = GetParameterController(b);
    return qa.IsDataParameter() == qb.IsDataParameter();
}

// Parameters that aren't resettable keep their content. The rest go back to empty data or to their
// default value, depending on their kind.
void ParamBlockModifier::Reset(std::uint32_t id)
{
    UI::IParameterController& q = GetParameterController(id);
    if (!q.IsResettable())
        return;
    if (q.IsDataParameter())
        ActionSupport::EditData(*this, id, nullptr, 0, true);
    else
        ActionSupport::EditValue(*this, id, q.GetDefaultValue(), true);
}

// Looks only at the kind of the source, so the caller must have checked SameKind first.
void ParamBlockModifier::CopyOne(std::uint32_t from, std::uint32_t to)
{
    UI::IParameterController& q = GetParameterController(from);
    if (q.IsDataParameter())
    {
        const std::vector<std::uint8_t> bytes = ReadData(q);
        ActionSupport::EditData(*this, to, bytes.data(), static_cast<std::int32_t>(bytes.size()), true);
    }
    else
        ActionSupport::EditValue(*this, to, q.GetValue(), true);
}

void ParamBlockModifier::ReportSkipped(const char* what, int source, int destination)
{
    if (mLastSkipped.empty())
        return;
    std::string ids;
    for (std::uint32_t id : mLastSkipped)
        ids += (ids.empty() ? "" : ", ") + std::to_string(id);
    VLOG("gui", 3,
         mName + ": " + what + " block " + std::to_string(source) + " to block " + std::to_string(destination) +
             " left " + std::to_string(mLastSkipped.size()) + " parameters whose partner is of another kind: " + ids);
}

// The ignore lists play no part here; they only limit copying and swapping. Clearing mLastSkipped
// keeps it about the latest operation.
void ParamBlockModifier::ResetBlock(int block)
{
    if (!Usable(block))
        return;
    mLastSkipped.clear();
    ActionTransaction transaction(mBuilder, mName + ": reset block " + std::to_string(block));
    for (const ParamBlock& family : mBlocks)
        for (std::int32_t j = 0; j < Handled(family); ++j)
            Reset(static_cast<std::uint32_t>(family.mFirst + static_cast<std::int64_t>(block) * family.mSize + j));
}

// Copies parameter by parameter from source to destination, resetting the source as it goes when
// cutting. Callers must have ruled out equal blocks: a cut onto itself would end with the block
// reset.
void ParamBlockModifier::Paste(int source, int destination, bool cut)
{
    mLastSkipped.clear();
    ActionTransaction transaction(mBuilder, mName + (cut ? ": cut block " : ": copy block ") + std::to_string(source) +
                                                " to " + std::to_string(destination));
    for (const ParamBlock& family : mBlocks)
        for (std::int32_t j = 0; j < Handled(family); ++j)
        {
            const auto i =
                static_cast<std::uint32_t>(family.mFirst + static_cast<std::int64_t>(source) * family.mSize + j);
            const auto partner =
                static_cast<std::uint32_t>(family.mFirst + static_cast<std::int64_t>(destination) * family.mSize + j);
            // Ignore lists are looked up by the matching id in block 0, whichever block is the
            // source. With start 100 and size 24, parameter 5 of block 2 is id 153, but 105 is
            // looked up.
            if (!Ignored(family.mCopyIgnore, family.mFirst + static_cast<std::uint32_t>(j)))
            {
                if (SameKind(i, partner))
                    CopyOne(i, partner);
                else
                    mLastSkipped.push_back(i);
            }
            // Must come after the copy, or the default would be copied instead of the value. A cut
            // resets the source parameter even when it was ignored or skipped above.
            if (cut)
                Reset(i);
        }
    ReportSkipped(cut ? "cut" : "copy", source, destination);
}

bool ParamBlockModifier::UsablePair(int source, int destination) const
{
    if (!Usable(source) || !Usable(destination))
        return false;
    if (source == destination)
    {
        VLOG("gui", 4,
             "inSrcIdx: " + std::to_string(source) + "must be different than inDestIdx:" + std::to_string(destination));
        return false;
    }
    return true;
}

void ParamBlockModifier::CopyPasteBlock(int source, int destination)
{
    if (!UsablePair(source, destination))
        return;
    // The transaction lives inside Paste, so it has ended by the time AfterPaste is sent, unless
    // an outer one is open.
    UI::EmitSignal(&mBeforePaste);
    Paste(source, destination, false);
    UI::EmitSignal(&mAfterPaste);
}

void ParamBlockModifier::CutPasteBlock(int source, int destination)
{
    if (!UsablePair(source, destination))
        return;
    Paste(source, destination, true);
}

// Exchanges two blocks family by family: all values of a family are read before any is written,
// since the first write would otherwise destroy a value still needed. A pair of unlike kinds is
// left as it is on both sides and noted once, by its left id.
void ParamBlockModifier::SwapBlock(int left, int right)
{
    if (!Usable(left) || !Usable(right))
        return;
    if (left == right)
    {
        VLOG("gui", 4, "inLIdx: " + std::to_string(left) + "must be different than inRIdx:" + std::to_string(right));
        return;
    }
    UI::EmitSignal(&mBeforeSwap);
    mLastSkipped.clear();
    {
        // The inner scope ends the transaction before the report and AfterSwap.
        ActionTransaction transaction(mBuilder,
                                      mName + ": swap block " + std::to_string(left) + " and " + std::to_string(right));
        for (const ParamBlock& family : mBlocks)
        {
            std::vector<std::pair<std::uint32_t, float>> values;
            std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> data;
            for (std::int32_t j = 0; j < Handled(family); ++j)
            {
                if (Ignored(family.mSwapIgnore, family.mFirst + static_cast<std::uint32_t>(j)))
                    continue;
                const auto i =
                    static_cast<std::uint32_t>(family.mFirst + static_cast<std::int64_t>(left) * family.mSize + j);
                const auto partner =
                    static_cast<std::uint32_t>(family.mFirst + static_cast<std::int64_t>(right) * family.mSize + j);
                if (!SameKind(i, partner))
                {
                    mLastSkipped.push_back(i);
                    continue;
                }
                UI::IParameterController& qi = GetParameterController(i);
                UI::IParameterController& qp = GetParameterController(partner);
                if (qi.IsDataParameter())
                {
                    // Each entry pairs a destination with the other side's content. Swapping
                    // blocks 0 and 2 with start 100 and size 24 stores for parameter 5 the content
                    // of 105 under 153 and that of 153 under 105.
                    data.emplace_back(partner, ReadData(qi));
                    data.emplace_back(i, ReadData(qp));
                }
                else
                {
                    values.emplace_back(partner, qi.GetValue());
                    values.emplace_back(i, qp.GetValue());
                }
            }
            // Within a family, plain values are written before data.
            for (const auto& [id, value] : values)
                ActionSupport::EditValue(*this, id, value, false);
            for (const auto& [id, bytes] : data)
                ActionSupport::EditData(*this, id, bytes.data(), static_cast<std::int32_t>(bytes.size()), false);
        }
    }
    ReportSkipped("swap", left, right);
    UI::EmitSignal(&mAfterSwap);
}
} // namespace Veloran::JuceVeloranLib
