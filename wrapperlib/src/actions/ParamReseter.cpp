/*
 * Runs an action that rewrites groups of parameters when a discrete master parameter moves to
 * another item. Create reads the XML element into lists of finished floats and byte blocks, so no
 * expression is evaluated once the action runs. The constructor registers the action, and from
 * then on the parameter manager drives it through ParamChangedNotification. That method drops
 * bypassed, suspended and repeated changes, and Reset writes the lists for the others. The last
 * master value, the bypass flag and the nesting count carry over from one notification to the
 * next.
 */
#include "wrapperlib/src/actions/ParamReseter.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "wrapperlib/src/Params/IParamManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string_view>

namespace Veloran::WrapperLib
{
namespace
{
namespace DeclUI = JuceVeloranLib::DeclarativeUI;

constexpr const char* kLocation = "Veloran::WrapperLib::ParamReseter::Create";

std::string Prefixed(const std::string& text)
{
    return std::string(ParamReseter::kMessagePrefix) + text;
}

// What the creation reads of the component's descriptors; without a
// component every parameter reads as the default descriptor.
const ParameterDescriptor& DescriptorOf(const ActionCreation& creation, ParamId id)
{
    // Static because the function returns a reference; a plain local would be gone by the time the
    // caller reads it.
    static const ParameterDescriptor kDefaultDescriptor;
    if (creation.mComponent.mParamManager == nullptr)
        return kDefaultDescriptor;
    return creation.mComponent.mParamManager->GetParamDescriptor(id);
}

// Picks the float to write: "defaultvalnorm" is taken as a normalized value, "defaultvalmapped"
// goes through the descriptor's mapping first, and "default_item" is an item index turned into its
// normalized position. With none of the three, the parameter's own reset value is used. The result
// is computed once, at creation, so later changes of the constants have no effect on it.
float ResetValueOf(const XmlTools::Node* element, const ParameterDescriptor& descriptor,
                   const std::map<std::string, double>& constants)
{
    const XmlTools::Attribute* normalized = XmlTools::FindAttribute(element, "defaultvalnorm");
    const XmlTools::Attribute* mapped = XmlTools::FindAttribute(element, "defaultvalmapped");
    const XmlTools::Attribute* item = XmlTools::FindAttribute(element, "default_item");
    // At most one of the three may be present: the first half catches "defaultvalnorm" beside
    // either of the others, the second half catches the remaining pair.
    if ((normalized != nullptr && (mapped != nullptr || item != nullptr)) || (mapped != nullptr && item != nullptr))
        throw CException(Prefixed("param " + descriptor.mName +
                                  ": \"defaultvalnorm\", \"defaultvalmapped\", and \"default_item\" are exclusive."),
                         kLocation, __LINE__);
    if (normalized != nullptr)
        return static_cast<float>(ArithmeticExpression::evaluate(XmlTools::ValueOf(normalized), constants));
    if (mapped != nullptr)
        return descriptor.mMapping.MappedToNormalized(
            static_cast<float>(ArithmeticExpression::evaluate(XmlTools::ValueOf(mapped), constants)));
    if (item != nullptr)
    {
        const double value = ArithmeticExpression::evaluate(XmlTools::ValueOf(item), constants);
        const std::size_t count = descriptor.GetNbItems();
        const double truncated = std::trunc(value);
        // Written as a negated comparison so that NaN is refused along with negative indexes. A
        // parameter without items refuses every index, since even 0 is not below a count of 0.
        // Fractions are cut before the test, so 2.9 means item 2.
        if (!(truncated >= 0.0) || truncated >= static_cast<double>(count))
        {
            // A value beyond any integer type has no meaningful decimal form
            // as an integer; it is written as the expression gave it.
            const std::string shown = std::fabs(truncated) < 1e18 ? std::to_string(static_cast<long long>(truncated))
                                                                  : std::to_string(truncated);
            throw CException(Prefixed(descriptor.mName + ": default_item " + shown + " invalid. Parameter has " +
                                      std::to_string(count) + " discrete values."),
                             kLocation, __LINE__);
        }
        const auto index = static_cast<std::size_t>(truncated);
        // Items are spread evenly over 0..1 with the last one at 1, so item 2 of 5 gives 2 / 4 =
        // 0.5. A single item would divide by zero and is given 0 instead.
        return count == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
    }
    return descriptor.mResetValueNorm;
}

// Builds the whole block to write for a data parameter by repeating one value over the size of the
// parameter's default data. A float value of 1 on a 16-byte parameter gives four copies of 1.0f.
// There is no fallback as there is for floats: without "datainitval" creation fails.
std::vector<std::uint8_t> DataResetOf(const XmlTools::Node* element, const ParameterDescriptor& descriptor)
{
    const XmlTools::Attribute* initValue = XmlTools::FindAttribute(element, "datainitval");
    if (initValue == nullptr)
        throw CException(Prefixed("When using data, you must provide a data reset value."), kLocation, __LINE__);
    const std::uint64_t size = descriptor.mDefaultValue.GetSize();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0);

    const XmlTools::Attribute* initType = XmlTools::FindAttribute(element, "datainitype");
    const std::string type = initType != nullptr ? XmlTools::ValueOf(initType) : std::string("float");
    if (type == "float")
    {
        // The fill loop copies a whole float at each step, so a size with a remainder would make
        // the last memcpy run past the end of the block.
        if (size % sizeof(float) != 0)
            throw CException("When using datainitval, the datasize should be a multiple of " +
                                 std::to_string(sizeof(float)),
                             kLocation, __LINE__);
        const auto value = static_cast<float>(ParseLeadingDouble(XmlTools::ValueOf(initValue)));
        for (std::size_t offset = 0; offset < bytes.size(); offset += sizeof(float))
            std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
    else if (type == "byte")
    {
        const std::int32_t value = ParseLeadingInt(XmlTools::ValueOf(initValue));
        // Checked before the cast below, which would otherwise wrap silently: 256 would become 0.
        if (value < 0 || value > 255)
            throw CException("byte datainitval must be between 0 and 255.", kLocation, __LINE__);
        std::fill(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(value));
    }
    return bytes;
}

// One "param" element into a pair of lists.
void ReadParamElement(const XmlTools::Node* element, const ActionCreation& creation,
                      std::vector<ParamReseter::FloatReset>& floats, std::vector<ParamReseter::DataReset>& data)
{
    const XmlTools::Attribute* name = XmlTools::FindAttribute(element, "name");
    const XmlTools::Attribute* first = XmlTools::FindAttribute(element, "first");
    const XmlTools::Attribute* nb = XmlTools::FindAttribute(element, "nb");
    // Exactly two forms pass: "name" alone, or "first" together with "nb". The first half refuses
    // a mix of the forms, the second half an incomplete run or an element with none of them.
    if ((name != nullptr && (first != nullptr || nb != nullptr)) ||
        (name == nullptr && (first == nullptr || nb == nullptr)))
        throw CException(
            Prefixed("param must either have a \"name\" attribute, or have the \"first\" and \"nb\" attributes."),
            kLocation, __LINE__);

    std::vector<ParamId> ids;
    if (name != nullptr)
    {
        const ParamId id = creation.ResolveParamName(XmlTools::ValueOf(name));
        // An unknown target only costs its own reset and a warning, whereas an unknown master in
        // Create is an error.
        if (id == kUnknownParamId)
            VLOG("description", kLogWarning, kLocation, " ", ParamReseter::kMessagePrefix,
                 "param not found: ", XmlTools::ValueOf(name), ", not reset");
        else
            ids.push_back(id);
    }
    else
    {
        const ParamId firstId = creation.ResolveParamName(XmlTools::ValueOf(first));
        // A count of zero or less yields no identifiers and no message, so the element then has no
        // effect.
        const std::int32_t count = ParseLeadingInt(XmlTools::ValueOf(nb));
        if (firstId == kUnknownParamId)
        {
            VLOG("description", kLogWarning, kLocation, " ", ParamReseter::kMessagePrefix,
                 "param not found: ", XmlTools::ValueOf(first), ", run not reset");
        }
        else if (count > 0)
        {
            // A run stays among the parameters of the first one's slot and kind.
            if (std::uint64_t(GetParamIdIndex(firstId)) + std::uint64_t(count) > kParamIdSlotStride)
                throw CException(Prefixed("param " + XmlTools::ValueOf(first) + ": nb " + std::to_string(count) +
                                          " goes beyond the slot's parameters."),
                                 kLocation, __LINE__);
            // Identifiers in a run are consecutive: with "nb" 3 the list holds the first
            // identifier, then that plus 1 and plus 2. The check above did its sum in 64 bits, so
            // a large count cannot wrap around and slip through.
            ids.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i)
                ids.push_back(firstId + static_cast<ParamId>(i));
        }
    }

    for (const ParamId id : ids)
    {
        // Values are worked out for each parameter of a run separately, because the same
        // "default_item" or mapped value can give different results with different descriptors.
        // The descriptor's default value decides which list the parameter joins, and with it which
        // attributes are read.
        const ParameterDescriptor& descriptor = DescriptorOf(creation, id);
        if (descriptor.mDefaultValue.IsFloat())
            floats.push_back({id, ResetValueOf(element, descriptor, creation.NumericConstants())});
        else
            data.push_back({id, DataResetOf(element, descriptor)});
    }
}

// The "param" children of a "child" or "all" element, after template expansion.
void ReadParamElements(const XmlTools::Node* element, const ActionCreation& creation, DeclUI::ParsingContext& context,
                       std::vector<ParamReseter::FloatReset>& floats, std::vector<ParamReseter::DataReset>& data)
{
    DeclUI::BuildArrayNodes(
        element, context, "param",
        [&](const XmlTools::Node* param) { ReadParamElement(param, creation, floats, data); },
        DeclUI::kPublishNumericConstants);
}
} // namespace

// Resolves the master first, since its item list is what the "child" elements are checked against.
// The action is only constructed, and so only registered, after every check has passed; a throw on
// the way leaves no listener behind.
std::unique_ptr<ParamReseter> ParamReseter::Create(const ActionCreation& creation)
{
    if (creation.mElement == nullptr)
        throw CException(Prefixed("no element"), kLocation, __LINE__);
    const XmlTools::Node* element = creation.mElement;
    const std::string elementName =
        creation.mElementName.empty() ? std::string(XmlTools::NameOf(element)) : creation.mElementName;

    const XmlTools::Attribute* src = XmlTools::FindAttribute(element, "src");
    if (src == nullptr)
        throw CException(Prefixed("Attribute (src) required not defined"), kLocation, __LINE__);
    const ParamId master = creation.ResolveParamName(XmlTools::ValueOf(src));
    if (master == kUnknownParamId)
        throw CException(Prefixed("master param not found"), kLocation, __LINE__);

    ParamId bypass = kUnknownParamId;
    // A bypass name that does not resolve leaves the unknown identifier here, which the rest of
    // the class treats exactly like an element without the attribute.
    if (const XmlTools::Attribute* bypassName = XmlTools::FindAttribute(element, "bypass-param"))
        bypass = creation.ResolveParamName(XmlTools::ValueOf(bypassName));

    const ParameterDescriptor& masterDescriptor = DescriptorOf(creation, master);
    if (masterDescriptor.mType == kParamTypeContinuous)
        throw CException(Prefixed("SrcParam must be discrete: " + masterDescriptor.mName + " [" + elementName + "]"),
                         kLocation, __LINE__);
    // A reference into the master's descriptor, used by the callback below for each "child" and
    // again for the final count.
    const std::vector<std::string>& items = masterDescriptor.GetItemList().mItems;

    // The reader may have no context of its own (tests, direct callers).
    DeclUI::ParsingContext localContext;
    DeclUI::ParsingContext& context = creation.mContext != nullptr ? *creation.mContext : localContext;

    std::vector<ItemRecord> records;
    std::vector<FloatReset> allFloats;
    std::vector<DataReset> allData;
    DeclUI::ForEachChildNode(
        element, context,
        [&](const XmlTools::Node* child) {
            const std::string childName = std::string(XmlTools::NameOf(child));
            if (childName == "child")
            {
                const XmlTools::Attribute* name = XmlTools::FindAttribute(child, "name");
                if (name == nullptr)
                    throw CException("Attribute (name) required not defined", kLocation, __LINE__);
                ItemRecord record;
                record.mName = XmlTools::ValueOf(name);
                // The text must equal an item exactly, because Reset finds the record by comparing
                // the same texts.
                if (std::find(items.begin(), items.end(), record.mName) == items.end())
                    throw CException(Prefixed("Child name:  " + record.mName + " not in params names."), kLocation,
                                     __LINE__);
                ReadParamElements(child, creation, context, record.mFloats, record.mData);
                records.push_back(std::move(record));
            }
            else if (childName == "all")
            {
                // Several "all" elements add up, as they append to the same two lists.
                ReadParamElements(child, creation, context, allFloats, allData);
            }
            else
            {
                throw CException(Prefixed("Unknown node " + childName), kLocation, __LINE__);
            }
        },
        DeclUI::kPublishNumericConstants);

    // Each item needs its own "child", even one with nothing to reset: a master with 3 items takes
    // 3 of them. The "all" elements do not count.
    if (records.size() != items.size())
        throw CException(Prefixed("Number of child:  " + std::to_string(records.size()) +
                                  " != Numbers of param values: " + std::to_string(items.size())),
                         kLocation, __LINE__);

    bool bypassOnUndoRedo = false;
    if (const XmlTools::Attribute* undo = XmlTools::FindAttribute(element, "bypass-on-undo-redo"))
        bypassOnUndoRedo = XmlTools::GetBoolAttribute(undo, elementName, creation.NumericConstants());

    auto action = std::make_unique<ParamReseter>(master, bypass, std::move(records), std::move(allFloats),
                                                 std::move(allData), creation.mComponent);
    action->SetBypassOnUndoRedo(bypassOnUndoRedo);
    return action;
}

// The manager receives the address of this object, so the action has to stay where it was built
// while it is registered. Without a manager it registers nowhere and can only be driven by direct
// calls.
ParamReseter::ParamReseter(ParamId master, ParamId bypass, std::vector<ItemRecord> records,
                           std::vector<FloatReset> allFloats, std::vector<DataReset> allData,
                           const ActionComponent& component)
    : mAllFloats(std::move(allFloats)), mAllData(std::move(allData)), mMaster(master), mItemRecords(std::move(records)),
      mComponent(component), mBypassParam(bypass)
{
    if (mComponent.mParamManager == nullptr)
        return;
    mComponent.mParamManager->RegisterParamListener(mMaster, this);
    if (mBypassParam != kUnknownParamId)
        mComponent.mParamManager->RegisterParamListener(mBypassParam, this);
}

// Tells whether a change must pass without a reset. The bypass flag and the change source are
// tested first because they need no host; without a host, nothing else can suspend.
bool ParamReseter::IsResetSuspended(ChangeSource source) const
{
    if (mBypassed || IsStoreWithoutNotify(source))
        return true;
    IActionHost* host = mComponent.mHost;
    if (host == nullptr)
        return false;
    // Loading a preset or a state brings its own value for the other parameters, and a reset
    // triggered by the master would write over them.
    if (host->IsLoadingPreset() || host->IsSettingStateFromPresetData())
        return true;
    // One slot whose view is being built is enough to suspend, whichever slot the master belongs
    // to.
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (host->IsBuildingSlotView(slot))
            return true;
    }
    if (mBypassOnUndoRedo)
    {
        const JuceVeloranLib::IUndoSystem* undo = host->GetUndoSystem();
        if (undo != nullptr && undo->IsBusy())
            return true;
    }
    return false;
}

void ParamReseter::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source)
{
    // Handled ahead of the suspension test, so the bypass state still follows its parameter while
    // a preset loads or while the action is already bypassed. Releasing the bypass resets nothing
    // by itself; the next real change of the master does.
    if (mBypassParam != kUnknownParamId && id == mBypassParam)
    {
        mBypassed = value.GetFloat() >= 0.5f;
        return;
    }
    if (IsResetSuspended(source))
    {
        // The same value arriving later must not reset either.
        if (id == mMaster)
            mLastMasterValue = value.GetFloat();
        return;
    }
    if (id != mMaster)
        return;
    // Exact comparison is meant: only a repeat of the very same value is dropped. The stored value
    // starts at -1, outside 0..1, so the first regular notification counts as a change.
    if (value.IsFloat() && value.GetFloat() == mLastMasterValue)
        return;
    // Stored before any write. If a reset leads back to the master with the same value, the
    // comparison above ends the loop at once; only differing values go on to the nesting limit
    // below.
    mLastMasterValue = value.GetFloat();

    if (mComponent.mParamManager == nullptr)
        return;
    if (mNestedResets >= kMaxNestedResets)
    {
        VLOG("param", kLogError, kMessagePrefix, "resets of parameter ", mMaster,
             " keep triggering each other; the nested reset is dropped");
        return;
    }
    ++mNestedResets;
    // A fault in a write must not leave the notifier: the master's other
    // listeners still have to hear of the change.
    try
    {
        // The value is passed as a copy, so a nested change of the stored value does not alter the
        // item this reset selects.
        Reset(mLastMasterValue, source);
    }
    catch (const std::exception& error)
    {
        VLOG("param", kLogError, kMessagePrefix, "reset of parameter ", mMaster, " failed: ", error.what());
    }
    // Reached after a caught failure too, so a failing write does not use up one of the nesting
    // levels for good.
    --mNestedResets;
}

// Finds the record of the current item by its text, writes it, then writes the common lists. Each
// write passes on the source of the master's change. A write that throws ends the reset, and the
// parameters after it keep their values.
void ParamReseter::Reset(float masterValue, ChangeSource source)
{
    IParamManager* manager = mComponent.mParamManager;
    const ParameterDescriptor& descriptor = manager->GetParamDescriptor(mMaster);
    const std::vector<std::string>& items = descriptor.GetItemList().mItems;

    const ItemRecord* selected = nullptr;
    // The inverse of the spacing used for "default_item": with 4 items, 0.5 gives 1.5, which is
    // cut to item 1. With no items the factor is -1 and the range test below lets nothing through.
    const float position = masterValue * (static_cast<float>(items.size()) - 1.0f);
    // A position outside the items (a value outside 0..1) selects no record.
    if (position >= 0.0f && position < static_cast<float>(items.size()))
    {
        const std::string& itemText = items[static_cast<std::size_t>(position)];
        for (const ItemRecord& record : mItemRecords)
        {
            if (record.mName == itemText)
            {
                selected = &record;
                break;
            }
        }
    }

    // No match is not an error: the item's own lists are skipped and the common ones are still
    // written.
    if (selected != nullptr)
    {
        for (const FloatReset& reset : selected->mFloats)
            manager->performEdit(source, reset.mId, ParamValue(reset.mValue));
        for (const DataReset& reset : selected->mData)
            manager->performEdit(source, reset.mId, ParamValue(reset.mBytes.data(), reset.mBytes.size()));
    }
    // Written last, so a parameter listed both for the item and for all items ends up with the
    // common value.
    for (const FloatReset& reset : mAllFloats)
        manager->performEdit(source, reset.mId, ParamValue(reset.mValue));
    for (const DataReset& reset : mAllData)
        manager->performEdit(source, reset.mId, ParamValue(reset.mBytes.data(), reset.mBytes.size()));
}

std::unique_ptr<IParamAction> CreateParamReseter(const ActionCreation& creation)
{
    return ParamReseter::Create(creation);
}
} // namespace Veloran::WrapperLib
