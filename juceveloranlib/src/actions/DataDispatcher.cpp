/*
 * Carries a change of one source parameter over to other parameters and, if asked, back again.
 * UpdateViewFromModel is the entry point: a change of the source goes to DispatchValue or
 * DispatchData depending on mDataMode, and a change of a destination goes to
 * UpdateViewWhenChildrenChange, which rebuilds the source's bytes. The block list sets the order
 * and size of the pieces in both directions. mBusy is held for the whole of an update, so that the
 * edits made here do not start another one.
 */
#include "juceveloranlib/src/actions/DataDispatcher.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/actions/ParameterData.h"

#include <algorithm>
#include <cstring>

namespace Veloran::JuceVeloranLib
{
namespace
{
// The source comes first, then the destinations in block order. Skipped blocks have no parameter
// and are left out.
std::vector<std::uint32_t> BoundIds(std::uint32_t source, const std::vector<DataDispatcher::DataBlock>& blocks)
{
    std::vector<std::uint32_t> ids{source};
    for (const DataDispatcher::DataBlock& block : blocks)
        if (block.mDestination != DataDispatcher::kNoParam)
            ids.push_back(block.mDestination);
    return ids;
}

std::int32_t BlockSize(const std::string& text, const std::string& title)
{
    const int size = ActionSupport::PlainInt(text);
    // 0 is let through. A negative size must not be, since the dispatch code casts it to size_t,
    // where -1 would become a huge number.
    if (size < 0)
        VELORAN_THROW("[DATA DISPATCHER] " + title + ": invalid block size " + text);
    return size;
}

// Clears a flag on every way out.
struct BusyScope
{
    // The flag is cleared, not put back to its former value, so scopes on one flag must not be
    // nested. UpdateViewFromModel tests the flag before it makes one.
    explicit BusyScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~BusyScope() { mFlag = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    bool& mFlag;
};
} // namespace

// BoundIds reads blocks while the base is initialised, which comes before the members, so the
// later std::move into mBlocks does not empty the list too early.
DataDispatcher::DataDispatcher(UI::IParameterControllerGenerator* generator, const std::string& title,
                               std::uint32_t source, std::vector<DataBlock> blocks, bool dataMode, float ifDestEquals,
                               float destOffset)
    : IViewControlled(generator, BoundIds(source, blocks), nullptr), NonVisualAction(title), mSource(source),
      mDataMode(dataMode), mBlocks(std::move(blocks)), mIfDestEquals(ifDestEquals), mDestOffset(destOffset)
{}

// Turns the XML into the block list. A node without child elements gives a single block whose
// forward_to sits on the node itself; otherwise each data_block child gives one block, in document
// order. That order matters, because a block's offset is the sum of the sizes before it.
std::vector<DataDispatcher::DataBlock> DataDispatcher::GetDispatchDataBlocks(const XmlTools::Node* node,
                                                                             const std::string& title,
                                                                             UI::UIBuilder& builder)
{
    std::vector<DataBlock> blocks;
    bool hasChild = false;
    UI::ForEachElement(node, [&](const XmlTools::Node*) { hasChild = true; });
    if (!hasChild)
    {
        DataBlock block;
        block.mDestination = ActionSupport::ParameterFromAttribute(node, "forward_to", title, builder);
        blocks.push_back(block);
        return blocks;
    }
    UI::ForEachChildNode(node, builder.GetBuildContext(), [&](const XmlTools::Node* child) {
        const std::string element(UI::NameOf(child));
        if (element != "data_block")
            VELORAN_THROW("[DATA DISPATCHER] Unknown node " + element);
        DataBlock block;
        std::string text;
        if (ActionSupport::Attribute(child, "skip", text))
        {
            // A skip keeps kNoParam as destination: its bytes are stepped over, and the other
            // attributes of the child are not read.
            block.mSize = BlockSize(text, title);
            blocks.push_back(block);
            return;
        }
        block.mDestination = ActionSupport::ParameterFromAttribute(child, "forward_to", title, builder);
        if (ActionSupport::Attribute(child, "block_size", text))
            block.mSize = BlockSize(text, title);
        const int check = UI::GetAttributeOrDefault<int>("check_value", child, nullptr, 1,
                                                         builder.GetBuildContext().mNumericConstants);
        // The low byte is kept, so 256 becomes 0 and -1 becomes 255. DispatchData just asks
        // whether it is 0.
        block.mCheckValue = static_cast<std::uint8_t>(check & 0xFF);
        blocks.push_back(block);
    });
    return blocks;
}

// Reads the source, blocks and options from XML and builds the dispatcher. If several parameters
// are given, the first is the source.
std::unique_ptr<DataDispatcher> DataDispatcher::Create(const XmlTools::Node* node, const std::string& title,
                                                       UI::UIBuilder& builder)
{
    const UI::ParametersAttributes record = ActionSupport::ReadParameters(node, title, builder);
    const std::vector<std::uint32_t> ids = ActionSupport::ParameterIds(record, title);
    if (ids.empty())
        VELORAN_THROW("Attribute (" + std::string("param") + ") required not defined");
    bool dataMode = false;
    // The same test as in GetDispatchDataBlocks, so value mode goes with the single block made
    // from the node's own forward_to.
    UI::ForEachElement(node, [&](const XmlTools::Node*) { dataMode = true; });
    std::vector<DataBlock> blocks = GetDispatchDataBlocks(node, title, builder);
    // -1 means no condition; DispatchValue compares against exactly this value.
    float ifDestEquals = -1.0f;
    float destOffset = 0.0f;
    std::string text;
    if (ActionSupport::Attribute(node, "if_dest_equals", text))
        ifDestEquals = ReadFloatLikeStof(text);
    if (ActionSupport::Attribute(node, "dest_offset", text))
        destOffset = ReadFloatLikeStof(text);
    auto dispatcher =
        std::make_unique<DataDispatcher>(builder.GetBuildContext().mControllerGenerator, title, ids.front(),
                                         std::move(blocks), dataMode, ifDestEquals, destOffset);
    if (const XmlTools::Attribute* attribute = node->first_attribute("build_data_when_children_changed"))
        dispatcher->SetBuildDataWhenChildrenChanged(XmlTools::GetBoolAttribute(attribute, title));
    return dispatcher;
}

void DataDispatcher::UpdateViewFromModel(std::uint32_t paramId)
{
    // An edit below can report back to this method. Without this test, a destination changed by
    // the dispatch could rebuild the source, which would dispatch again.
    if (mBusy)
        return;
    BusyScope busy(mBusy);
    if (paramId != mSource)
    {
        UpdateViewWhenChildrenChange(paramId);
        return;
    }
    if (mDataMode)
        DispatchData();
    else
        DispatchValue();
}

// Copies the source to the first block's destination. A discrete destination is handled in steps,
// with the offset added; a continuous one takes the source's value as it is, without the offset.
void DataDispatcher::DispatchValue()
{
    if (mBlocks.empty() || mBlocks.front().mDestination == kNoParam)
        return;
    const std::uint32_t destination = mBlocks.front().mDestination;
    UI::IParameterController& source = GetParameterController(mSource);
    UI::IParameterController& dest = GetParameterController(destination);
    if (dest.GetParamNbDiscreteValues() > 0)
    {
        const std::int32_t current = ActionSupport::StepOf(dest);
        // The condition looks at the destination before the copy: with if_dest_equals at 2, the
        // source is passed on while the destination stands at step 2.
        if (mIfDestEquals != -1.0f && static_cast<float>(current) != mIfDestEquals)
            return;
        // The offset loses its fraction: 1.7 adds 1 and -0.5 adds 0.
        const std::int32_t target = ActionSupport::StepOf(source) + static_cast<std::int32_t>(mDestOffset);
        if (target == current)
            return;
        const std::int32_t last = dest.GetParamNbDiscreteValues() - 1;
        // Steps past the ends are held at the ends: a normalised value stays in 0..1.
        const std::int32_t step = std::clamp(target, 0, last);
        // Holding at the ends can lead back to the current step. With 4 values, source step 3 and
        // offset 2, the target 5 is held at 3; a destination already at 3 is not edited, another
        // one gets 3 / 3 = 1.
        if (step == current)
            return;
        // A parameter with one value has last == 0, and 0 / 0 would not be a number.
        ActionSupport::EditValue(*this, destination, last == 0 ? 0.0f : static_cast<float>(step) / last, false);
        return;
    }
    if (mIfDestEquals != -1.0f && dest.GetValue() != mIfDestEquals)
        return;
    if (source.GetValue() == dest.GetValue())
        return;
    ActionSupport::EditValue(*this, destination, source.GetValue(), false);
}

// Cuts the source's bytes into blocks from the front and sets each destination. The size picks the
// meaning: 1 byte is a value scaled to 0..1, 4 bytes are a float, other sizes are passed on as raw
// bytes.
void DataDispatcher::DispatchData()
{
    const std::vector<std::uint8_t> data = ReadData(GetParameterController(mSource));
    std::size_t offset = 0;
    for (const DataBlock& block : mBlocks)
    {
        const auto size = static_cast<std::size_t>(block.mSize);
        // The first block that does not fit ends the dispatch, even if a smaller one follows.
        // Blocks before it have already been sent.
        if (offset + size > data.size())
        {
            VLOG("parameters", 4,
                 SourcePositionPrefix(__FILE__, __LINE__,
                                      "Veloran::JuceVeloranLib::DataDispatcher::UpdateViewFromModel"),
                 "Data Dispatcher : there is more target blocks than available data !");
            return;
        }
        if (block.mDestination != kNoParam)
        {
            // Byte 0 gives 0, byte 51 gives 0.2 and byte 255 gives 1.
            if (size == 1)
                ActionSupport::EditValue(*this, block.mDestination, data[offset] * (1.0f / 255.0f), true);
            else if (size == 4)
            {
                float value = 0.0f;
                // Copied instead of cast, since the offset need not be aligned for a float. The
                // bytes are taken in the machine's own order.
                std::memcpy(&value, data.data() + offset, sizeof value);
                UI::IParameterController& dest = GetParameterController(block.mDestination);
                // A check value of 0 sends the float even when the destination already holds it;
                // otherwise an equal value is not sent again.
                if (block.mCheckValue == 0 || dest.GetValue() != value)
                    ActionSupport::EditValue(*this, block.mDestination, value, false);
            }
            else
                ActionSupport::EditData(*this, block.mDestination, data.data() + offset,
                                        static_cast<std::int32_t>(size), false);
        }
        offset += size;
    }
}

// Rebuilds the source from all destinations, whichever of them changed. Positions count 4-byte
// floats here, so a block of 8 bytes moves the position on by 2.
void DataDispatcher::UpdateViewWhenChildrenChange(std::uint32_t)
{
    if (!mDataMode || !mBuildData)
        return;
    // Bytes that no block writes keep the source's previous bytes.
    std::vector<std::uint8_t> buffer = ReadData(GetParameterController(mSource));
    const std::size_t length = buffer.size();
    const std::size_t floats = length / 4;
    std::size_t position = 0;
    for (const DataBlock& block : mBlocks)
    {
        const auto size = static_cast<std::size_t>(block.mSize);
        if (position + size / 4 > floats)
        {
            VLOG("parameters", 4,
                 SourcePositionPrefix(__FILE__, __LINE__,
                                      "Veloran::JuceVeloranLib::DataDispatcher::UpdateViewWhenChildrenChange"),
                 "Data Dispatcher : there is more target blocks than available data !");
            // Leaves the loop but not the method: the blocks copied so far are still written to
            // the source below.
            break;
        }
        if (block.mDestination != kNoParam)
        {
            UI::IParameterController& dest = GetParameterController(block.mDestination);
            if (size == 4)
            {
                const float value = dest.GetValue();
                std::memcpy(buffer.data() + position * 4, &value, sizeof value);
            }
            else
            {
                // Bounded by what the buffer holds from this position on.
                const std::vector<std::uint8_t> bytes = ReadData(dest);
                const std::size_t room = length - position * 4;
                // Example: a 12-byte buffer at position 1 has room for 8 bytes. A block of 8 whose
                // destination holds 6 bytes copies 6, and the last 2 keep what the source had.
                const std::size_t count = std::min({size, bytes.size(), room});
                std::copy_n(bytes.begin(), count, buffer.begin() + static_cast<std::ptrdiff_t>(position * 4));
            }
        }
        position += size / 4;
    }
    // One edit for the whole buffer. If it reports the source as changed while UpdateViewFromModel
    // is still running, mBusy drops that update, so the blocks are not sent out again.
    ActionSupport::EditData(*this, mSource, buffer.data(), static_cast<std::int32_t>(length), false);
}
} // namespace Veloran::JuceVeloranLib
