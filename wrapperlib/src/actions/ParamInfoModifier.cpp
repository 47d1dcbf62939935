/*
 * Turns an element with a source, a destination and an ordered list of children into records, and
 * applies one record to the destination whenever the source changes. A child's position in the
 * element is the item number it serves, so the order of the records carries meaning. Creation does
 * the checking, so the notification only has to compute an index and guard its range. The
 * constructor applies no record itself: the destination keeps its presentation until the source
 * first notifies.
 */
#include "wrapperlib/src/actions/ParamInfoModifier.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/StringUtils.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/MappingAttributes.h"

#include <cmath>
#include <exception>
#include <string_view>

namespace Veloran::WrapperLib
{
namespace
{
constexpr const char* kLocation = "Veloran::WrapperLib::ParamInfoModifier::Create";

std::string Prefixed(const std::string& text)
{
    return std::string(ParamInfoModifier::kMessagePrefix) + text;
}

// The mapping attributes of the instrument description, read the way the
// description loader reads them, over the action file's constants and the
// mapping tables of the slot's instrument.
std::optional<ParamMapping> ReadChildMapping(const XmlTools::Node* element, const std::string& contextName,
                                             const std::map<std::string, double>& constants,
                                             const InstrumentParamDesc* descriptions)
{
    // An empty result means the child defines no mapping, in which case the destination's mapping
    // is left alone and a mapped default is refused.
    return ReadMappingAttributes(FindMappingAttributes(element), contextName, constants, descriptions);
}

// The descriptions of the slot's instrument, for mapping tables; null without
// a component or an instrument.
const InstrumentParamDesc* SlotDescriptions(const ActionCreation& creation)
{
    // The modifier is tested because it may be null even when other parts of the component are
    // set; instrument 0 stands for a slot without an instrument.
    IParametersModifier* modifier = creation.mComponent.mParametersModifier;
    if (modifier == nullptr)
        return nullptr;
    const std::uint32_t instrument = modifier->GetSlotInstrumentId(creation.mSlot);
    if (instrument == 0)
        return nullptr;
    return CSingleton<InstrumentParamDescArray>::GetInstance()->Find(instrument);
}

// Reads one of the two parameter names of the element and throws if the attribute is absent or the
// name resolves to nothing, so callers can use the identifier without a test. The lookup gets the
// name as read; variables are expanded here only to make the message readable.
ParamId ResolveRequired(const ActionCreation& creation, const char* attributeName, const char* role)
{
    const XmlTools::Attribute* attribute = XmlTools::FindAttribute(creation.mElement, attributeName);
    if (attribute == nullptr)
        throw CException(Prefixed(std::string("Attribute (") + attributeName + ") required not defined"), kLocation,
                         __LINE__);
    const std::string name = XmlTools::ValueOf(attribute);
    const ParamId id = creation.ResolveParamName(name);
    if (id == kUnknownParamId)
        throw CException(
            Prefixed(std::string(role) + " param not found: " + ExpandVariables(name, creation.StringConstants())),
            kLocation, __LINE__);
    return id;
}
} // namespace

std::unique_ptr<ParamInfoModifier> ParamInfoModifier::Create(const ActionCreation& creation)
{
    if (creation.mElement == nullptr)
        throw CException(Prefixed("no element"), kLocation, __LINE__);
    const XmlTools::Node* element = creation.mElement;

    const ParamId source = ResolveRequired(creation, "src", "src");
    const ParamId destination = ResolveRequired(creation, "dest", "dest");

    const std::map<std::string, double>& constants = creation.NumericConstants();
    const std::map<std::string, std::string>& texts = creation.StringConstants();
    // Fetched once for all children; null is a valid outcome and is handed on to the mapping
    // reader.
    const InstrumentParamDesc* descriptions = SlotDescriptions(creation);

    std::vector<ItemRecord> records;
    for (const XmlTools::Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the children are skipped and take no item number; any element
        // other than "child" is an error.
        if (!XmlTools::IsElement(child))
            continue;
        const std::string childName = std::string(XmlTools::NameOf(child));
        if (childName != "child")
            throw CException(Prefixed("Unknown node " + childName), kLocation, __LINE__);

        const XmlTools::Attribute* nameAttribute = XmlTools::FindAttribute(child, "name");
        if (nameAttribute == nullptr)
            throw CException("Attribute (name) required not defined", kLocation, __LINE__);

        ItemRecord record;
        record.mName = ExpandVariables(XmlTools::ValueOf(nameAttribute), texts);
        // Presence alone sets the flag; the text of the attribute is not read.
        record.mResetOnChange = XmlTools::FindAttribute(child, "reset_on_change") != nullptr;
        // Must come before the defaults, since a default given in mapped units is converted
        // through this record's own mapping.
        record.mMapping = ReadChildMapping(child, record.mName, constants, descriptions);

        const XmlTools::Attribute* mapped = XmlTools::FindAttribute(child, "defaultvalmapped");
        const XmlTools::Attribute* normalized = XmlTools::FindAttribute(child, "defaultvalnorm");
        if (mapped != nullptr && normalized != nullptr)
            throw CException("Param " + record.mName + ": can't have both defaultvalnorm and defaultvalmapped.",
                             kLocation, __LINE__);
        // Both forms end up as a normalized value, so applying a record needs no mapping. With
        // neither attribute the default stays empty, and then the reset flag has no effect either.
        if (mapped != nullptr)
        {
            if (!record.mMapping)
                throw CException("Param " + record.mName + ": can't defaultvalmapped without a mapping.", kLocation,
                                 __LINE__);
            record.mDefault =
                record.mMapping->MappedToNormalized(static_cast<float>(ParseLeadingDouble(XmlTools::ValueOf(mapped))));
        }
        else if (normalized != nullptr)
        {
            record.mDefault = static_cast<float>(ParseLeadingDouble(XmlTools::ValueOf(normalized)));
        }
        // Left empty when the attribute is absent, which differs from a unit given as empty text:
        // only the latter is written to the destination.
        if (const XmlTools::Attribute* unit = XmlTools::FindAttribute(child, "unit"))
            record.mUnit = XmlTools::ValueOf(unit);
        records.push_back(std::move(record));
    }

    // Every item the source can select needs its record.
    if (IParamManager* manager = creation.mComponent.mParamManager)
    {
        // These checks need the live descriptor, so an element created without a component passes
        // without them.
        const ParameterDescriptor& descriptor = manager->GetParamDescriptor(source);
        if (descriptor.mType != kParamTypeDiscrete)
            throw CException(Prefixed("src param must be discrete: " + descriptor.mName), kLocation, __LINE__);
        // Surplus records are accepted, missing ones are not. With 4 items, 3 children throw,
        // while 5 children pass and the fifth is not reached, because the highest position is 1.0
        // * (4 - 1) = 3.
        if (descriptor.GetNbItems() > records.size())
            throw CException(Prefixed("Number of child: " + std::to_string(records.size()) +
                                      " < Numbers of param values: " + std::to_string(descriptor.GetNbItems())),
                             kLocation, __LINE__);
    }

    return std::make_unique<ParamInfoModifier>(std::move(records), creation.mComponent, source, destination);
}

ParamInfoModifier::ParamInfoModifier(std::vector<ItemRecord> records, const ActionComponent& component, ParamId source,
                                     ParamId destination)
    : mItemRecords(std::move(records)), mComponent(component), mIds{source, destination}
{
    // Only the source is listened to. Writes to the destination therefore do not come back here
    // through a registration of this action.
    if (mComponent.mParamManager != nullptr)
        mComponent.mParamManager->RegisterParamListener(mIds[0], this);
}

void ParamInfoModifier::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource /*source*/)
{
    IParamManager* manager = mComponent.mParamManager;
    if (manager == nullptr || id != mIds[0])
        return;
    // A fault here must not leave the notifier: the source's other listeners
    // still have to hear of the change.
    try
    {
        // Asked for at each change instead of being stored, so the index follows the descriptor's
        // present item count.
        const std::size_t nbItems = manager->GetParamDescriptor(mIds[0]).GetNbItems();
        // Spreads 0..1 over the item numbers. With 5 items a value of 0.75 gives 0.75 * 4 = 3, the
        // fourth record; 1.0 gives 4, the fifth.
        const float position = value.GetFloat() * (static_cast<float>(nbItems) - 1.0f);
        const float truncated = std::trunc(position);
        // The negated comparison also catches NaN. Both bounds are tested while the number is
        // still a float, because converting a negative or NaN value to an index would be
        // undefined.
        if (!(truncated >= 0.0f) || truncated >= static_cast<float>(mItemRecords.size()))
        {
            VLOG("param", kLogError, kMessagePrefix, "no record for item ", truncated, " of parameter ", mIds[0]);
            return;
        }
        ApplyRecord(mItemRecords[static_cast<std::size_t>(truncated)]);
    }
    catch (const std::exception& error)
    {
        VLOG("param", kLogError, kMessagePrefix, "parameter ", mIds[1], ": ", error.what());
    }
}

// Writes the record in a fixed order: presentation first, then the default, then the value. Fields
// the record leaves empty are not touched, so the destination keeps what it had, including what an
// earlier record set. For example, moving from a record with a unit to one without keeps the first
// one's unit.
void ParamInfoModifier::ApplyRecord(const ItemRecord& record)
{
    IParamManager* manager = mComponent.mParamManager;
    const ParamId destination = mIds[1];
    manager->SetParamName(destination, record.mName);
    if (record.mMapping)
        manager->SetParamMapping(destination, *record.mMapping);
    if (record.mUnit)
        manager->SetParamUnit(destination, *record.mUnit);
    if (record.mDefault)
    {
        manager->SetParamDefaultNormalized(destination, *record.mDefault);
        // The reset is sent as an internal change, not with the source of the change that selected
        // the record.
        if (record.mResetOnChange)
            manager->performEdit(kChangeSourceInternal, destination, ParamValue(*record.mDefault));
    }
}

std::unique_ptr<IParamAction> CreateParamInfoModifier(const ActionCreation& creation)
{
    return ParamInfoModifier::Create(creation);
}
} // namespace Veloran::WrapperLib
