/*
 * Copies whole parameter blocks into a packed buffer and writes them back through the edit path.
 * Create checks the XML node and BoundIds lays out the bound list, which ParamOf and IndexStep
 * then read by position. The copy slots fill the buffer from its start and leave the number of
 * filled entries in mCopiedCount; the paste slots only read both, so one copy can serve several
 * pastes. PasteFirst opens an undo transaction that PasteLast closes, so pastes made between the
 * two fall inside it.
 */
#include "juceveloranlib/src/actions/ParamCopier.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/actions/ParameterData.h"

#include <functional>

namespace Veloran::JuceVeloranLib
{
ParamCopier::ParamCopier(UI::UIBuilder& builder, const std::string& title, const std::vector<std::uint32_t>& ids,
                         Settings settings)
    : IViewControlled(builder.GetBuildContext().mControllerGenerator, ids, nullptr), NonVisualAction(title),
      mBuilder(builder), mIds(ids), mSettings(std::move(settings))
{
    RegisterSignal("CopySignal", &mCopySignal);
    RegisterSignal("PasteSignal", &mPasteSignal);
    RegisterSignal("CopySignalVoid", &mCopySignalVoid);
    RegisterSignal("PasteSignalVoid", &mPasteSignalVoid);
    RegisterSlot("Copy", std::function<void()>([this] { Copy(mSettings.mReset); }));
    RegisterSlot("CopyAsReset", std::function<void()>([this] { Copy(true); }));
    RegisterSlot("Paste", std::function<void()>([this] { Paste(); }));
    RegisterSlot("PasteFirst", std::function<void()>([this] { PasteFirst(); }));
    RegisterSlot("PasteLast", std::function<void()>([this] { PasteLast(); }));
    RegisterSlot("CopyAtIndex", std::function<void(int)>([this](int block) { CopyAtIndex(block, mSettings.mReset); }));
    RegisterSlot("CopyAtIndexAsReset", std::function<void(int)>([this](int block) { CopyAtIndex(block, true); }));
    RegisterSlot("PasteAtIndex", std::function<void(int)>([this](int first) { PasteAtIndex(first); }));
    // Room for every block being selected at once, the most one copy can store: 3 selectors with
    // blocks of 4 give 12 entries. CopyBlock relies on this and writes without a bounds check.
    const auto entries =
        static_cast<std::size_t>(mSettings.mSelectors) * static_cast<std::size_t>(mSettings.mBlockSize);
    if (mSettings.mIsData)
        mData.resize(entries);
    else
        mValues.assign(entries, 0.0f);
}

ParamCopier::~ParamCopier()
{
    // The slot lambdas capture this, so their connections end here, before the buffers and
    // settings they use are destroyed.
    EndSlotConnections();
}

std::vector<std::uint32_t> ParamCopier::BoundIds(const std::vector<std::uint32_t>& listed, int selectors, int jump,
                                                 int& blockSize, const std::string& title)
{
    const auto s = static_cast<std::size_t>(selectors);
    // Widened to 64 bits so that a reversed pair gives a negative size instead of wrapping: 9 to 5
    // gives -3 and is refused below.
    const std::int64_t first = listed[s];
    const std::int64_t last = listed[s + 1];
    const std::int64_t size = last - first + 1;
    if (size < 1 || jump < 0 || size * selectors > kMaxBoundParameters)
        VELORAN_THROW("[ParamCopier] " + title + ": invalid block from parameter " + std::to_string(first) + " to " +
                      std::to_string(last));
    blockSize = static_cast<int>(size);
    std::vector<std::uint32_t> ids(listed.begin(), listed.begin() + selectors);
    for (std::int64_t j = 0; j < selectors; ++j)
        for (std::int64_t k = 0; k < size; ++k)
        {
            // The jump is the number of ids skipped between blocks. With first 10, size 4 and jump
            // 2, block 1 starts at 10 + 1 * 6 = 16 and covers 16 to 19.
            const std::int64_t id = first + j * (size + jump) + k;
            // Tested before the cast to 32 bits, which would otherwise wrap a too large id round
            // to a small one.
            if (id >= static_cast<std::int64_t>(kNoParam))
                VELORAN_THROW("[ParamCopier] " + title + ": block parameters beyond the last identifier");
            ids.push_back(static_cast<std::uint32_t>(id));
        }
    ids.push_back(listed[s + 2]);
    return ids;
}

std::unique_ptr<ParamCopier> ParamCopier::Create(const XmlTools::Node* node, const std::string& title,
                                                 UI::UIBuilder& builder)
{
    const std::vector<std::uint32_t> listed =
        ActionSupport::ParameterIds(ActionSupport::ReadParameters(node, title, builder), title);
    Settings settings;
    settings.mSelectors = ActionSupport::PlainIntAttribute(node, "selectors_count", 0);
    const int jump = ActionSupport::PlainIntAttribute(node, "jump", 0);
    // The three extra ids are the first and last parameter of block 0 and the index parameter, so
    // 2 selectors need 5 ids. The sign is tested separately because -1 cast to size_t plus 3 wraps
    // to 2, which a list of two would match.
    if (settings.mSelectors < 0 || listed.size() != static_cast<std::size_t>(settings.mSelectors) + 3)
        VELORAN_THROW("[ParamCopier] invalid number of parameters :" + std::to_string(listed.size()));
    settings.mIsData = ActionSupport::PlainFlagAttribute(node, "is_data");
    settings.mReset = ActionSupport::PlainFlagAttribute(node, "reset");
    settings.mPasteInSelected = ActionSupport::PlainFlagAttribute(node, "paste-in-selected");
    settings.mNotEmpty = ActionSupport::PlainFlagAttribute(node, "not-empty");
    ActionSupport::Attribute(node, "transaction_name", settings.mTransactionName);
    // Must run before the settings are moved from, since it also fills in mBlockSize.
    const std::vector<std::uint32_t> ids = BoundIds(listed, settings.mSelectors, jump, settings.mBlockSize, title);
    return std::make_unique<ParamCopier>(builder, title, ids, std::move(settings));
}

std::uint32_t ParamCopier::ParamOf(int block, int k) const
{
    // No jump appears here because BoundIds has already left the skipped ids out. With 2 selectors
    // and blocks of 4, parameter 2 of block 1 is at 2 + 4 + 2 = 8.
    return mIds[static_cast<std::size_t>(mSettings.mSelectors + block * mSettings.mBlockSize + k)];
}

// Appends at mCopiedCount, which the caller must have set to 0 for a new copy. A parameter of the
// wrong kind, or data above kMaxDataSize, ends it with false before any signal is emitted.
bool ParamCopier::CopyBlock(int block, bool reset, bool emitVoid)
{
    for (int k = 0; k < mSettings.mBlockSize; ++k)
    {
        UI::IParameterController& q = GetParameterController(ParamOf(block, k));
        if (mSettings.mIsData)
        {
            if (!q.IsDataParameter())
                return false;
            std::vector<std::uint8_t> bytes = ReadData(q);
            if (bytes.size() > kMaxDataSize)
            {
                VLOG("parameters", 4, "[Param Copier] : param data is bigger than max allowed : ", bytes.size());
                return false;
            }
            mData[mCopiedCount++] = std::move(bytes);
        }
        else
        {
            if (q.IsDataParameter())
                return false;
            // A reset copy stores the default in place of the current value, so a later paste
            // resets its target. Parameters that are not resettable still give their current
            // value.
            mValues[mCopiedCount++] = reset && q.IsResettable() ? q.GetDefaultValue() : q.GetValue();
        }
    }
    UI::EmitSignal(&mCopySignal, block);
    if (emitVoid)
        UI::EmitSignal(&mCopySignalVoid);
    return true;
}

// Selected blocks are packed without gaps and their origin is not kept: blocks 0 and 2 of size 4
// fill entries 0 to 3 and 4 to 7. CopySignalVoid is emitted once for the whole copy, hence the
// false passed to CopyBlock.
void ParamCopier::Copy(bool reset)
{
    mCopiedCount = 0;
    for (int i = 0; i < mSettings.mSelectors; ++i)
        if (GetParameterController(mIds[static_cast<std::size_t>(i)]).GetValue() == 1.0f)
            CopyBlock(i, reset, false);
    UI::EmitSignal(&mCopySignalVoid);
}

void ParamCopier::CopyAtIndex(int block, bool reset)
{
    // Returns before the count is cleared, so an index out of range keeps the previous copy.
    if (block < 0 || block >= mSettings.mSelectors)
        return;
    mCopiedCount = 0;
    CopyBlock(block, reset, true);
}

void ParamCopier::PasteFrom(int first, bool emitVoid)
{
    const int n = mSettings.mBlockSize;
    // The division is sound because BoundIds refuses blocks of less than one parameter.
    const int copiedBlocks = static_cast<int>(mCopiedCount) / n;
    for (int i = 0; i < mSettings.mSelectors; ++i)
    {
        int source = 0;
        // In this mode first is not used: source stays 0, so the first copied block goes into
        // every block whose selector is not zero.
        if (mSettings.mPasteInSelected)
        {
            if (GetParameterController(mIds[static_cast<std::size_t>(i)]).GetValue() == 0.0f)
                continue;
            if (copiedBlocks < 1)
                break;
        }
        else
        {
            // Copied blocks land side by side from first on: with first 1 and two blocks copied,
            // blocks 1 and 2 take sources 0 and 1. Those that would fall past the last block are
            // dropped.
            if (i < first)
                continue;
            if (i >= first + copiedBlocks)
                break;
            source = i - first;
        }
        for (int k = 0; k < n; ++k)
        {
            const std::size_t entry = static_cast<std::size_t>(source * n + k);
            if (mSettings.mIsData)
            {
                const std::vector<std::uint8_t>& bytes = mData[entry];
                ActionSupport::EditData(*this, ParamOf(i, k), bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                        true);
            }
            else
                ActionSupport::EditValue(*this, ParamOf(i, k), mValues[entry], true);
        }
        UI::EmitSignal(&mPasteSignal, i);
    }
    if (emitVoid)
        UI::EmitSignal(&mPasteSignalVoid);
}

int ParamCopier::IndexStep()
{
    return ActionSupport::StepOf(GetParameterController(mIds.back()));
}

void ParamCopier::Paste()
{
    // Without one complete block in the buffer nothing is written and no signal is emitted.
    if (mCopiedCount < static_cast<std::size_t>(mSettings.mBlockSize))
        return;
    const int step = IndexStep();
    // With mNotEmpty unset, step 0 names no block and step 3 means block 2; with it set, step 3
    // means block 3.
    PasteFrom(mSettings.mNotEmpty ? step : step - 1, false);
    UI::EmitSignal(&mPasteSignalVoid);
}

void ParamCopier::PasteAtIndex(int first)
{
    PasteFrom(first, true);
}

void ParamCopier::PasteFirst()
{
    IPresetManager* manager = mBuilder.GetPresetManager();
    // Without a preset manager or undo system the paste still takes place, just outside a
    // transaction.
    if (IUndoSystem* undo = manager != nullptr ? manager->GetUndoSystem() : nullptr)
    {
        std::string name = mSettings.mTransactionName;
        if (name.empty())
            name = mName;
        else if (const std::size_t at = name.find('@'); at != std::string::npos)
        {
            const int step = IndexStep();
            // Puts in the block Paste starts at, counted from one. Step 2 gives "3" with mNotEmpty
            // set (block 2) and "2" without (block 1). Only the first '@' is replaced.
            name.replace(at, 1, std::to_string(mSettings.mNotEmpty ? step + 1 : step));
        }
        undo->BeginTransaction(name, true);
    }
    Paste();
}

void ParamCopier::PasteLast()
{
    // Pastes before closing, so that these last writes still belong to the transaction.
    Paste();
    IPresetManager* manager = mBuilder.GetPresetManager();
    if (IUndoSystem* undo = manager != nullptr ? manager->GetUndoSystem() : nullptr)
        undo->EndTransaction(false);
}
} // namespace Veloran::JuceVeloranLib
