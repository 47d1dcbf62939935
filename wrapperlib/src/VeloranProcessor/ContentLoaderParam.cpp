/*
 * Translates one parameter element into a ParameterDescriptor, and builds program change
 * descriptors without any XML. ReadParam first sorts the element's attributes into an array of
 * slots, using a name-to-position table, and then works through numbered steps that read only
 * those slots and a few child nodes. The steps share the descriptor as their state: later ones
 * test or overwrite flags and values stored by earlier ones, so their order is part of the
 * behaviour. Contradictory or incomplete attributes are reported by throwing, which leaves the
 * descriptor partly filled.
 */
#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "wrapperlib/src/Params/FilePathIndexer.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/HostDetection.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using XmlTools::FindAttribute;
using XmlTools::FirstChildElement;
using XmlTools::IsElement;
using XmlTools::NameOf;
using XmlTools::NextSiblingElement;
using XmlTools::ValueOf;
// Positions in the attribute table.
enum ParamAttribute : std::size_t
{
    // Each value indexes both the name table below and the slot array in ReadParam. The order must
    // therefore match the strings in AttributeNames one for one; moving an entry in only one place
    // makes a step read a different attribute.
    kAttrName,
    kAttrDisplayName,
    kAttrTextDesc,
    kAttrProcessorInstance,
    kAttrProcessorParamName,
    kAttrUnit,
    kAttrResetable,
    kAttrResetValNorm,
    kAttrDefaultValNorm,
    kAttrDefaultValNormEval,
    kAttrDefaultValMapped,
    kAttrDefaultItem,
    kAttrMidiAssignable,
    kAttrMidiPrefixName,
    kAttrMappable,
    kAttrMappingParam,
    kAttrNbMapping,
    kAttrMappedSlot,
    kAttrMapAssignable,
    kAttrIsMappingParam,
    kAttrIsMappingAmountParam,
    kAttrIsMappingAmountEnvParam,
    kAttrIsMappingBaseValueParam,
    kAttrIsMappingTotalValueParam,
    kAttrIsMappingMinValueParam,
    kAttrIsMappingMaxValueParam,
    kAttrMappableParam,
    kAttrMappingIndex,
    kAttrIsMacroNameParam,
    kAttrIgnoreOnLoad,
    kAttrResetOnLoad,
    kAttrNotSetModified,
    kAttrSendAtEndLoading,
    kAttrSingleId,
    kAttrEngineListener,
    kAttrCanLoseMessageFromProcessor,
    kAttrStream,
    kAttrOptimizeSave,
    kAttrOptimizeLoad,
    kAttrOptimizeSaveLoad,
    kAttrHideOnMono,
    kAttrDataSize,
    kAttrVariableSize,
    kAttrDataInitVal,
    kAttrDataInitType,
    kAttrVstUnitId,
    kAttrVstNoFlag,
    kAttrBypass,
    kAttrAutomatable,
    kAttrMidiCC,
    kAttrIsMeterValue,
    kAttrIsProgramChange,
    kAttrSavedInState,
    kAttrSavedInPreset,
    kAttrSavedInPrefFile,
    kAttrSavedInPresetIfUserChangeMacro,
    kAttrTransmittedToProcessor,
    kAttrUpdatePresetChangeFromEngine,
    kAttrHistoryIgnoreFromUI,
    kAttrHistoryIgnoreFromProcessor,
    kAttrIsFileIndexer,
    kAttrIndexerMaxPathsCount,
    kAttrIsAudioSampleObject,
    kAttrIsAudioSamplePath,
    kAttrRpnScaleFactor,
    kAttrRealtimeMidi,
    kAttrMapping,
    kAttrMappingMin,
    kAttrMappingMax,
    kAttrMappingPrecision,
    kAttrMappingPrecisionFinetune,
    kAttrMappingFlipped,
    kAttrMappingTable,
    kAttrNb,
    kAttrStep,
    kAttrCount
};
// GetParamAttributeName checks its argument against the class constant and then indexes the local
// table, so the two sizes must agree. This compares the counts only, not the order of the entries.
static_assert(kAttrCount == ContentLoader::kParamAttributeCount);

const std::array<std::string, kAttrCount>& AttributeNames()
{
    // The array is sized by kAttrCount, so a string left out still compiles and leaves an empty
    // name at the end. Being static, the strings also outlive the views that the position map
    // keeps of them.
    static const std::array<std::string, kAttrCount> names = {
        "name",
        "display_name",
        "text_desc",
        "processor_instance",
        "processor_paramname",
        "unit",
        "resetable",
        "resetvalnorm",
        "defaultvalnorm",
        "defaultvalnormeval",
        "defaultvalmapped",
        "default_item",
        "midiassignable",
        "midiprefixname",
        "mappable",
        "mapping_param",
        "nb_mapping",
        "mapped_slot",
        "map_assignable",
        "is_mapping_param",
        "is_mapping_amount_param",
        "is_mapping_amount_env_param",
        "is_mapping_basevalue_param",
        "is_mapping_totalvalue_param",
        "is_mapping_minvalue_param",
        "is_mapping_maxvalue_param",
        "mappable_param",
        "mapping_index",
        "is_macro_name_param",
        "ignoreonload",
        "resetonload",
        "notsetmodified",
        "sendatendloading",
        "singleid",
        "enginelistener",
        "can-lose-message-from-processor",
        "stream",
        "optimizesave",
        "optimizeload",
        "optimizesaveload",
        "hide-on-mono",
        "datasize",
        "variablesize",
        "datainitval",
        "datainittype",
        "vstunitid",
        "vstnoflag",
        "bypass",
        "automatable",
        "midicc",
        "ismetervalue",
        "isprogramchange",
        "savedinstate",
        "savedinpreset",
        "savedinpreffile",
        "savedinpresetifuserchangemacro",
        "transmittedtoprocessor",
        "updatepresetchangefromengine",
        "historyignorefromUI",
        "historyignorefromprocessor",
        "is_file_indexer",
        "indexer_max_paths_count",
        "is_audio_sample_object",
        "is_audio_sample_path",
        "rpnscalefactor",
        "realtimemidi",
        "mapping",
        "mapping-min",
        "mapping-max",
        "mapping-precision",
        "mapping-precision-finetune",
        "mapping-flipped",
        "mapping-table",
        "nb",
        "step",
    };
    return names;
}

// Host parameter flags the reader stores.
constexpr std::int32_t kVstFlagNone = 0;
constexpr std::int32_t kVstFlagReadOnly = 0x2;
constexpr std::int32_t kVstFlagMidiCCHelper = 0x400;
// Contains the read-only bit 0x2 as well as 0x800, so a meter needs no separate read-only flag.
constexpr std::int32_t kVstFlagMeter = 0x802; // read-only meter
constexpr std::int32_t kVstFlagProgramChange = 0x8000;
constexpr std::int32_t kVstFlagBypass = 0x10001; // can automate, bypass

// Data value sizes.
constexpr std::size_t kMappingParamDataSize = 4;
constexpr std::size_t kAudioSamplePathSize = 260;

// Capacities beyond what a stored index may hold are refused rather than cut.
constexpr std::int32_t kMaxIndexerCapacity = FilePathIndexer::kMaxCapacity;

bool ValueIs(const XmlTools::Attribute* attribute, std::string_view text)
{
    // Compares the raw text exactly, using its stored length: "1" matches "1", but "01" or "true"
    // does not.
    return std::string_view(attribute->value(), attribute->value_size()) == text;
}

void SetBit(std::uint32_t& flags, std::uint32_t bit, bool on)
{
    // The bit argument may be a mask of several bits, which are then set or cleared together;
    // optimizesaveload relies on this.
    if (on)
        flags |= bit;
    else
        flags &= ~bit;
}

double Evaluate(const XmlTools::Attribute* attribute, const ContentLoader::ParsingContext& context)
{
    return Veloran::ArithmeticExpression::evaluate(ValueOf(attribute), context.mConstants);
}

// Block index references only exist where "IDX_" is written.
std::string ResolveIndices(const std::string& text, const std::string& expandedName, std::int32_t offset)
{
    // Text without a reference is returned unchanged, so the resolver and its offset matter only
    // where "IDX_" occurs.
    if (text.find("IDX_") == std::string::npos)
        return text;
    return ContentLoader::ResolveBlockIndices(text, expandedName, offset);
}

[[noreturn]] void ThrowRequired(std::size_t position)
{
    VELORAN_THROW("Attribute (" + ContentLoader::GetParamAttributeName(position) + ") required not defined");
}

// prefix + "_" + value (or the prefix alone for an empty value, or the value
// alone without a prefix).
std::string JoinPrefix(const std::string& prefix, const std::string& value, bool separator)
{
    if (prefix.empty())
        return value;
    if (value.empty())
        return prefix;
    // With the separator "osc" and "gain" give "osc_gain", without it "oscgain".
    return separator ? prefix + "_" + value : prefix + value;
}

void SetData(ParameterDescriptor& descriptor, const void* bytes, std::size_t size)
{
    descriptor.mDefaultValue.SetData(bytes, size);
}
} // namespace

int ContentLoader::GetParamAttributePosition(std::string_view name)
{
    // Built once, on first use; only read afterwards.
    static const std::unordered_map<std::string_view, int> positions = [] {
        // The keys are views into the static name table, not copies, so they stay valid for as
        // long as the map does.
        std::unordered_map<std::string_view, int> map;
        const auto& names = AttributeNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            map.emplace(names[i], static_cast<int>(i));
        return map;
    }();
    const auto found = positions.find(name);
    // The -1 for an unknown name is what lets ReadParam pass over attributes it does not know.
    return found != positions.end() ? found->second : -1;
}

const std::string& ContentLoader::GetParamAttributeName(std::size_t position)
{
    if (position >= kParamAttributeCount)
        VELORAN_THROW("Parameter attribute position out of range: " + std::to_string(position));
    return AttributeNames()[position];
}

// Handles one of the mapping value roles, which differ only in attribute position and flag. An
// absent attribute leaves the descriptor untouched. The bit argument is a shift count, not a mask:
// 3 selects 1u << 3, which is 8.
void ContentLoader::ReadMappingRoleAttribute(const ParamAttributeSlots& slots, std::size_t position,
                                             ParameterDescriptor& descriptor, unsigned bit,
                                             const ParsingContext& context)
{
    const XmlTools::Attribute* attribute = slots[position];
    if (attribute == nullptr)
        return;
    const std::string& name = descriptor.mName;
    const bool on = XmlTools::GetBoolAttribute(attribute, name);
    SetBit(descriptor.mMappingFlags, 1u << bit, on);
    // Relies on the mapping parameter flag being settled already, so ReadParam calls this only
    // after its step 13. A role written as off does not conflict.
    if (on && (descriptor.mMappingFlags & kMappingFlagIsMappingParam) != 0)
        VELORAN_THROW("Param " + name + " can't have " + ContentLoader::GetParamAttributeName(kAttrIsMappingParam) +
                      " and " + ContentLoader::GetParamAttributeName(position) + " at the same time.");

    // The target parameter and the index are demanded as soon as the role attribute is present,
    // even when its value is off.
    if (slots[kAttrMappableParam] == nullptr)
        ThrowRequired(kAttrMappableParam);
    descriptor.mMappableParam = ResolveIndices(ValueOf(slots[kAttrMappableParam]), name, 0);

    if (slots[kAttrMappingIndex] == nullptr)
        ThrowRequired(kAttrMappingIndex);
    // Block references are replaced first, because the result is then evaluated as an arithmetic
    // expression that may also use constants.
    const std::string index = ResolveIndices(ValueOf(slots[kAttrMappingIndex]), name, 0);
    descriptor.mMappingIndex = TruncateToInt32(Veloran::ArithmeticExpression::evaluate(index, context.mConstants));
}

// Fills the descriptor in place, starting from the values the caller put there: many fields and
// flags keep them when their attribute is absent. Since later steps depend on earlier ones, a step
// can't be moved freely: for instance transmission must be known before data sizes are checked,
// and the mapping before a mapped default is converted. The returned reference is the descriptor
// passed in.
ParameterDescriptor& ContentLoader::ReadParam(ParameterDescriptor& descriptor, const XmlTools::Node* element,
                                              ParsingContext& context, bool isVstSection, const BlockState& state,
                                              const std::string& mainProcessorInstance,
                                              bool allowAssignableInternalParam, bool midiAssignableByDefault,
                                              const std::string& hostApplicationName)
{
    // 1. One slot per recognised name; a repeated attribute's later occurrence counts.
    ParamAttributeSlots slots{};
    // The slots start out null, so null means the attribute was not written. Unknown names are
    // skipped without an error, which makes a misspelt optional attribute act as if it were
    // absent.
    for (const XmlTools::Attribute* attribute = element->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const int position = GetParamAttributePosition(std::string_view(attribute->name(), attribute->name_size()));
        if (position >= 0)
            slots[static_cast<std::size_t>(position)] = attribute;
    }
    auto has = [&slots](std::size_t position) { return slots[position] != nullptr; };
    auto text = [&slots](std::size_t position) { return ValueOf(slots[position]); };

    // 2. Name.
    if (!has(kAttrName))
        ThrowRequired(kAttrName);
    // The unprefixed name is kept because it is the fallback display name. In block "osc1" with a
    // separator, "gain" is stored as "osc1_gain" but shown as "gain".
    const std::string rawName = text(kAttrName);
    descriptor.mName = JoinPrefix(state.mInBlockNodeName, rawName, state.mSeparator);
    const std::string& name = descriptor.mName;

    auto readBool = [&](std::size_t position) { return XmlTools::GetBoolAttribute(slots[position], name); };
    auto readBoolOrConstant = [&](std::size_t position) {
        // Passes the constants along too, for flags whose value may be written as a constant.
        // Attributes read through readBool do not get them.
        return XmlTools::GetBoolAttribute(slots[position], name, context.mConstants);
    };

    // 3. Display name.
    std::string displayName = has(kAttrDisplayName) ? ResolveIndices(text(kAttrDisplayName), name, 0) : rawName;
    // The display prefix is joined with a space, whatever mSeparator says: "Osc 1" and "Gain" give
    // "Osc 1 Gain". An empty display name leaves the prefix alone, without a trailing space.
    if (!state.mDisplayPrefix.empty())
        displayName = displayName.empty() ? state.mDisplayPrefix : state.mDisplayPrefix + " " + displayName;
    descriptor.mDisplayName = std::move(displayName);

    // 4.
    if (has(kAttrTextDesc))
        descriptor.mDescription = text(kAttrTextDesc);

    // 5. Processor.
    std::string instance;
    // The element's own instance takes precedence over the main one; with neither, the attribute
    // is reported as required.
    if (has(kAttrProcessorInstance))
        instance = text(kAttrProcessorInstance);
    else if (!mainProcessorInstance.empty())
        instance = mainProcessorInstance;
    else
        ThrowRequired(kAttrProcessorInstance);
    const ProcessorDescriptor processor = ProcessorDescriptors::GetInstance()->GetDescriptorByName(instance);
    // A negative id marks a name the registry does not know.
    if (processor.mProcessorId < 0)
        VELORAN_THROW("Processor name not defined " + instance);
    descriptor.mProcessorId = processor.mProcessorId;

    // 6. Transmission.
    if (has(kAttrTransmittedToProcessor) && !readBool(kAttrTransmittedToProcessor))
    {
        // Only an explicit false gets here, and the processor name is then left unset by this
        // step. In the other branch the flag is not raised to true; it stays as the caller set it.
        descriptor.mTransmittedToProcessor = false;
    }
    else
    {
        if (has(kAttrProcessorParamName))
        {
            const std::string value = text(kAttrProcessorParamName);
            // A processor prefix comes first, even if mNoPrefix is set; otherwise the block name
            // is used unless mNoPrefix suppresses it. For "gain" in block "osc1" with a separator,
            // prefix "eng" gives "eng_gain", no prefix gives "osc1_gain", and mNoPrefix without a
            // prefix gives "gain".
            if (!state.mProcessorNamePrefix.empty())
                descriptor.mProcessorParamName = JoinPrefix(state.mProcessorNamePrefix, value, state.mSeparator);
            else if (!state.mNoPrefix)
                descriptor.mProcessorParamName = JoinPrefix(state.mInBlockNodeName, value, state.mSeparator);
            else
                descriptor.mProcessorParamName = value;
        }
        else
        {
            // The fallback is the full parameter name, which already carries the block prefix, so
            // it is not prefixed again.
            descriptor.mProcessorParamName = name;
        }
        if (has(kAttrUpdatePresetChangeFromEngine))
            descriptor.mUpdatePresetChangeFromEngine = readBool(kAttrUpdatePresetChangeFromEngine);
    }

    // 7. Children.
    const XmlTools::Node* firstItem = element->first_node("item");
    const XmlTools::Node* firstItemList = element->first_node("item_list");

    // 8. Value kind.
    const std::string type = has(kAttrDataInitType) ? text(kAttrDataInitType) : std::string("float");
    if (type == "string")
    {
        if (isVstSection)
            VELORAN_THROW("Param Data not allowed in vst params " + name);
        // Without "datainitval" the text parameter starts empty.
        const std::string initial = has(kAttrDataInitVal) ? text(kAttrDataInitVal) : std::string();
        // The stored size is the text length alone, without a terminator.
        SetData(descriptor, initial.data(), initial.size());
    }
    else if (has(kAttrDataSize))
    {
        if (isVstSection)
            VELORAN_THROW("Param Data not allowed in vst params " + name);
        const double requested = Evaluate(slots[kAttrDataSize], context);
        const std::int32_t size = TruncateToInt32(requested);
        // The bounds are checked before the size is cast to size_t for the allocation, where a
        // negative number would turn into a huge one. Zero is allowed and gives an empty value.
        if (size < 0 || size > kMaxDataSize)
            VELORAN_THROW(name + ": datasize " + std::to_string(size) + " invalid, it must be between 0 and " +
                          std::to_string(kMaxDataSize) + ".");
        if (has(kAttrVariableSize) && readBool(kAttrVariableSize))
        {
            // Depends on step 6 having decided transmission: a variable size is accepted only for
            // parameters that stay out of the processor.
            if (descriptor.mTransmittedToProcessor)
                VELORAN_THROW(name + ": variablesize param MUST have transmittedtoprocessor=\"0\"");
            descriptor.mFlags |= kParamFlagVariableSize;
        }

        // Zero-filled, so a sized parameter without datainitval starts as all zero bytes.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0);
        if (has(kAttrDataInitVal))
        {
            if (type == "float")
            {
                // The loop below writes whole floats. With a size of 18 the copy at offset 16
                // would run to byte 19, past the end, so such sizes are refused.
                if (size % 4 != 0)
                    VELORAN_THROW(name + ": When using datainitval, the datasize should be a multiple of " + "4");
                const float value = ParseLeadingFloat(text(kAttrDataInitVal));
                // A size of 16 receives the same float at offsets 0, 4, 8 and 12. memcpy is used
                // because the buffer is a plain byte array, not an array of floats.
                for (std::size_t offset = 0; offset < bytes.size(); offset += sizeof(float))
                    std::memcpy(bytes.data() + offset, &value, sizeof(float));
            }
            else if (type == "byte")
            {
                // The cast to unsigned lets one comparison catch both ends: -1 becomes 4294967295
                // and is refused just like 256.
                const auto value = static_cast<std::uint32_t>(ParseLeadingInt(text(kAttrDataInitVal)));
                if (value > 255u)
                    VELORAN_THROW(name + ": byte datainitval must be between 0 and 255.");
                std::memset(bytes.data(), static_cast<int>(value), bytes.size());
            }
        }
        SetData(descriptor, bytes.data(), bytes.size());
    }
    else if (firstItem != nullptr || firstItemList != nullptr)
    {
        ReadParamItems(element, context, descriptor);
    }

    // 9.
    if (has(kAttrSingleId))
        descriptor.mSingleId = std::stoi(ResolveIndices(text(kAttrSingleId), name, -1), nullptr, 10);

    // 10. MIDI assignment.
    if (isVstSection || allowAssignableInternalParam)
    {
        // An explicit attribute decides. Without one, midiAssignableByDefault keeps the bit as it
        // came in rather than setting it, and its absence clears the bit.
        if (has(kAttrMidiAssignable))
            SetBit(descriptor.mFlags, kParamFlagMidiAssignable, readBool(kAttrMidiAssignable));
        else if (!midiAssignableByDefault)
            descriptor.mFlags &= ~kParamFlagMidiAssignable;
    }
    else
    {
        // For an internal parameter the mere presence of the attribute is an error, even with the
        // value off.
        if (has(kAttrMidiAssignable))
            VELORAN_THROW("An internal parameter cannot be midiassignable : " + name);
        descriptor.mFlags &= ~kParamFlagMidiAssignable;
    }

    // 11.
    if (has(kAttrMidiPrefixName))
        descriptor.mMidiPrefixName = text(kAttrMidiPrefixName);

    // 12. Mappable role.
    if (has(kAttrMappable))
    {
        // The presence of mappable, not its value, triggers the rest of this step, so
        // mapping_param is required even for an explicit off.
        SetBit(descriptor.mMappingFlags, kMappingFlagMappable, readBool(kAttrMappable));
        if (!has(kAttrMappingParam))
            ThrowRequired(kAttrMappingParam);
        descriptor.mMappingParam = ResolveIndices(text(kAttrMappingParam), name, 0);
        // The count may be an expression with constants. mapped_slot below instead goes through
        // std::stoi after its block references are resolved, so it must begin with a plain integer
        // or a standard exception is thrown.
        if (has(kAttrNbMapping))
            descriptor.mNbMapping = TruncateToUInt64(Evaluate(slots[kAttrNbMapping], context));
        if (has(kAttrMappedSlot))
            descriptor.mMappedSlot = std::stoi(ResolveIndices(text(kAttrMappedSlot), name, 0), nullptr, 10);
        // Assignable is the default here: leaving the attribute out sets the flag, and only an
        // explicit off clears it.
        if (has(kAttrMapAssignable))
            SetBit(descriptor.mMappingFlags, kMappingFlagMapAssignable, readBool(kAttrMapAssignable));
        else
            descriptor.mMappingFlags |= kMappingFlagMapAssignable;
    }

    // 13. Mapping parameter role.
    if (has(kAttrIsMappingParam))
    {
        const bool on = readBool(kAttrIsMappingParam);
        SetBit(descriptor.mMappingFlags, kMappingFlagIsMappingParam, on);
        if (on)
        {
            // Both save flags are forced on, but only provisionally, since the flag attributes in
            // step 22 are applied later and can still clear them.
            descriptor.mFlags |= kParamFlagSavedInState | kParamFlagSavedInPreset;
            // Four 0xFF bytes read as a signed 32-bit integer are -1 in either byte order. They
            // replace any value stored in step 8.
            const std::array<std::uint8_t, kMappingParamDataSize> unset = {0xFF, 0xFF, 0xFF, 0xFF};
            SetData(descriptor, unset.data(), unset.size());
        }
        if (!has(kAttrMappableParam))
            ThrowRequired(kAttrMappableParam);
        descriptor.mMappableParam = ResolveIndices(text(kAttrMappableParam), name, 0);
    }

    // 14. Mapping value roles.
    ReadMappingRoleAttribute(slots, kAttrIsMappingAmountParam, descriptor, 3, context);
    ReadMappingRoleAttribute(slots, kAttrIsMappingAmountEnvParam, descriptor, 4, context);
    ReadMappingRoleAttribute(slots, kAttrIsMappingBaseValueParam, descriptor, 5, context);
    ReadMappingRoleAttribute(slots, kAttrIsMappingTotalValueParam, descriptor, 6, context);
    ReadMappingRoleAttribute(slots, kAttrIsMappingMinValueParam, descriptor, 7, context);
    ReadMappingRoleAttribute(slots, kAttrIsMappingMaxValueParam, descriptor, 8, context);

    // 15. Macro-name role.
    if (has(kAttrIsMacroNameParam))
    {
        SetBit(descriptor.mMappingFlags, kMappingFlagIsMacroNameParam, readBool(kAttrIsMacroNameParam));
        // Tests the stored flags rather than the attributes, so roles written as off cause no
        // conflict. It needs steps 13 and 14 to have run.
        if ((descriptor.mMappingFlags & kMappingFlagIsMacroNameParam) != 0 &&
            (descriptor.mMappingFlags & (kMappingFlagIsMappingParam | kMappingFlagIsMappingAmountParam)) != 0)
            VELORAN_THROW("Param " + name + " can't have " +
                          ContentLoader::GetParamAttributeName(kAttrIsMacroNameParam) + " and " +
                          ContentLoader::GetParamAttributeName(kAttrIsMappingParam) + " or " +
                          ContentLoader::GetParamAttributeName(kAttrIsMappingAmountParam) + " at the same time.");
        // Step 8 has already settled the kind of value, so a float here means that no text or data
        // was declared. This applies even when the role itself is off.
        if (descriptor.mDefaultValue.IsFloat())
            VELORAN_THROW("Parameter with " + ContentLoader::GetParamAttributeName(kAttrIsMacroNameParam) +
                          " must be a data parameter. " + "(requires attribute " +
                          ContentLoader::GetParamAttributeName(kAttrDataSize) + ")");
    }

    // 16.
    if (has(kAttrVstUnitId))
        descriptor.mVstUnitId = ParseLeadingInt(text(kAttrVstUnitId));

    // 17. Mapping.
    MappingAttributeSet mappingAttributes;
    // Absent attributes are handed over as null pointers. The set only points into the parsed
    // document and copies no values.
    mappingAttributes.mNodeName = "param";
    mappingAttributes.mMapping = slots[kAttrMapping];
    mappingAttributes.mMappingMin = slots[kAttrMappingMin];
    mappingAttributes.mMappingMax = slots[kAttrMappingMax];
    mappingAttributes.mMappingPrecision = slots[kAttrMappingPrecision];
    mappingAttributes.mMappingPrecisionFinetune = slots[kAttrMappingPrecisionFinetune];
    mappingAttributes.mMappingFlipped = slots[kAttrMappingFlipped];
    mappingAttributes.mMappingTable = slots[kAttrMappingTable];
    // Must stay ahead of the defaults, because defaultvalmapped is converted through the mapping
    // stored by this call.
    ReadVersionnedMappings(element, mappingAttributes, descriptor, context);

    // 18. Defaults.
    if (has(kAttrDefaultValNorm) && has(kAttrDefaultValNormEval))
        VELORAN_THROW("Param " + name + ": can't have both defaultvalnorm and defaultvalnormeval.");
    if ((has(kAttrDefaultValNorm) || has(kAttrDefaultValNormEval)) && has(kAttrDefaultValMapped))
        VELORAN_THROW("Param " + name + ": can't have both defaultvalnorm and defaultvalmapped.");
    // Stays empty when none of the three spellings is present, so a value from an earlier step is
    // not overwritten. The checks above ensure that at most one applies.
    std::optional<float> defaultValue;
    if (has(kAttrDefaultValNorm))
        defaultValue = ParseLeadingFloat(text(kAttrDefaultValNorm));
    else if (has(kAttrDefaultValNormEval))
        defaultValue = static_cast<float>(Evaluate(slots[kAttrDefaultValNormEval], context));
    else if (has(kAttrDefaultValMapped))
        defaultValue = descriptor.mMapping.MappedToNormalized(ParseLeadingFloat(text(kAttrDefaultValMapped)));
    if (defaultValue)
    {
        // The default also becomes the reset value until resetvalnorm replaces it in the next
        // step: defaultvalnorm 0.5 with resetvalnorm 0.25 ends as default 0.5 and reset 0.25.
        descriptor.mDefaultValue.SetFloat(*defaultValue);
        descriptor.mResetValueNorm = *defaultValue;
    }

    // 19.
    if (has(kAttrResetable))
        descriptor.mResetable = readBool(kAttrResetable);
    if (has(kAttrResetValNorm))
        descriptor.mResetValueNorm = ParseLeadingFloat(text(kAttrResetValNorm));

    // 20. Host flags.
    int exclusive = 0;
    // These five count by presence alone, whatever their value.
    for (const std::size_t position :
         {kAttrIsProgramChange, kAttrIsMeterValue, kAttrMidiCC, kAttrBypass, kAttrVstNoFlag})
        exclusive += has(position) ? 1 : 0;
    // automatable counts only when it reads as 1, so automatable="0" may stand beside one of the
    // others. bypass="1" with automatable="1" makes two and throws.
    if (has(kAttrAutomatable) && ParseLeadingInt(text(kAttrAutomatable)) == 1)
        ++exclusive;
    if (exclusive > 1)
        VELORAN_THROW("Attributes " + ContentLoader::GetParamAttributeName(kAttrVstNoFlag) + ", " +
                      ContentLoader::GetParamAttributeName(kAttrBypass) + ", " +
                      ContentLoader::GetParamAttributeName(kAttrAutomatable) + ", " +
                      ContentLoader::GetParamAttributeName(kAttrMidiCC) + ", and " +
                      ContentLoader::GetParamAttributeName(kAttrIsProgramChange) + " are exclusive.");
    if (!isVstSection)
    {
        if (exclusive > 0)
            VELORAN_THROW("Internal parameter " + name + " can't have vst flags.");
        descriptor.mVstFlags = kVstFlagNone;
    }
    if (has(kAttrVstNoFlag))
    {
        // Only the exact text "1" is accepted, so the attribute can't be written just to state
        // that the flag is off.
        if (!ValueIs(slots[kAttrVstNoFlag], "1"))
            VELORAN_THROW("Useless parameters vstnoflag");
        descriptor.mVstFlags = kVstFlagNone;
    }
    if (has(kAttrBypass))
    {
        if (!ValueIs(slots[kAttrBypass], "1"))
            VELORAN_THROW("Useless parameters bypass");
        descriptor.mVstFlags = kVstFlagBypass;
    }
    if (has(kAttrAutomatable))
    {
        // A non-zero value changes nothing and is only logged, leaving the flags as they are; only
        // zero has an effect.
        if (TruncateToInt32(Evaluate(slots[kAttrAutomatable], context)) != 0)
        {
            VLOG("description", kLogNotice, "Useless parameters CanAutomate for param ", name);
        }
        else if (DetectHostApplication(hostApplicationName) == kHostStudioOne)
        {
            // That host wants the other flags kept.
            descriptor.mVstFlags &= ~kVstFlagCanAutomate;
        }
        else
        {
            // Assigns rather than adds, so the flags collected so far are replaced by read-only
            // alone.
            descriptor.mVstFlags = kVstFlagReadOnly;
        }
    }
    if (has(kAttrMidiCC))
    {
        // Only the exact text "0" is refused; any other value switches the flag on. The meter
        // attribute below works the same way.
        if (ValueIs(slots[kAttrMidiCC], "0"))
            VELORAN_THROW("Useless parameters IsMidiCCHelper");
        descriptor.mVstFlags = kVstFlagMidiCCHelper;
    }
    if (has(kAttrIsMeterValue))
    {
        if (ValueIs(slots[kAttrIsMeterValue], "0"))
            VELORAN_THROW("Useless parameters metervalue");
        descriptor.mVstFlags = kVstFlagMeter;
        // A meter does not mark the preset as modified and drops both save flags. savedinstate or
        // savedinpreset in step 22 can set them again.
        descriptor.mFlags |= kParamFlagNotSetModified;
        descriptor.mFlags &= ~(kParamFlagSavedInState | kParamFlagSavedInPreset);
    }
    // An explicit false leaves the flags alone here, although the attribute has already counted
    // towards the exclusive set.
    if (has(kAttrIsProgramChange) && readBool(kAttrIsProgramChange))
        descriptor.mVstFlags = kVstFlagProgramChange;

    // 21.
    if (has(kAttrUnit))
    {
        const std::string unit = text(kAttrUnit);
        // "noUnit" is a keyword for an empty unit. Leaving the attribute out is different: it
        // keeps the unit the descriptor came with.
        descriptor.mUnit = unit == "noUnit" ? std::string() : unit;
    }

    // 22. Saving, loading and history flags; a later attribute may undo an earlier one.
    if (has(kAttrSavedInPrefFile))
    {
        // Switching this on takes the parameter out of state and preset saving, while switching it
        // off clears only its own bit and does not bring those two back.
        if (readBoolOrConstant(kAttrSavedInPrefFile))
        {
            descriptor.mFlags |= kParamFlagSavedInPrefFile | kParamFlagNotSetModified;
            descriptor.mFlags &= ~(kParamFlagSavedInState | kParamFlagSavedInPreset);
        }
        else
        {
            descriptor.mFlags &= ~kParamFlagSavedInPrefFile;
        }
    }
    if (has(kAttrNotSetModified))
    {
        // Runs after the preference file attribute and can refine it: savedinpreffile="1" with
        // notsetmodified="0" keeps the preference file bit, clears the not-modified bit and leaves
        // both save bits off.
        if (readBoolOrConstant(kAttrNotSetModified))
        {
            descriptor.mFlags |= kParamFlagNotSetModified;
            descriptor.mFlags &= ~(kParamFlagSavedInState | kParamFlagSavedInPreset);
        }
        else
        {
            descriptor.mFlags &= ~kParamFlagNotSetModified;
        }
    }
    // Applied after the two blocks above so that an explicit savedinstate or savedinpreset has the
    // last word over the bits they clear. Each entry touches only its own bit, and only when its
    // attribute is present.
    const std::pair<std::size_t, std::uint32_t> boolOrConstantFlags[] = {
        {kAttrSavedInState, kParamFlagSavedInState},
        {kAttrSavedInPreset, kParamFlagSavedInPreset},
        {kAttrSavedInPresetIfUserChangeMacro, kParamFlagSavedInPresetIfUserChangeMacro},
        {kAttrHistoryIgnoreFromUI, kParamFlagHistoryIgnoreFromUI},
        {kAttrHistoryIgnoreFromProcessor, kParamFlagHistoryIgnoreFromProcessor},
    };
    for (const auto& [position, bit] : boolOrConstantFlags)
        if (has(position))
            SetBit(descriptor.mFlags, bit, readBoolOrConstant(position));
    if (has(kAttrIgnoreOnLoad))
        SetBit(descriptor.mFlags, kParamFlagIgnoreOnLoad, readBool(kAttrIgnoreOnLoad));
    if (has(kAttrResetOnLoad))
        SetBit(descriptor.mFlags, kParamFlagResetOnLoad, readBool(kAttrResetOnLoad));
    if (has(kAttrEngineListener))
        descriptor.mEngineListener = readBool(kAttrEngineListener);
    if (has(kAttrCanLoseMessageFromProcessor))
        descriptor.mCanLoseMessageFromProcessor = readBool(kAttrCanLoseMessageFromProcessor);

    // 23. Optimisation.
    const bool ignoredOnLoad = (descriptor.mFlags & kParamFlagIgnoreOnLoad) != 0;
    auto throwIgnoreOnLoad = [&name]() {
        VELORAN_THROW(name + ": Can't have " + ContentLoader::GetParamAttributeName(kAttrOptimizeLoad) + " and " +
                      ContentLoader::GetParamAttributeName(kAttrIgnoreOnLoad) + " on a parameter.");
    };
    if (has(kAttrOptimizeSaveLoad))
    {
        // The combined attribute excludes the two single ones by presence, so even
        // optimizesave="0" beside it is an error.
        for (const std::size_t excluded : {kAttrOptimizeSave, kAttrOptimizeLoad})
            if (has(excluded))
                VELORAN_THROW(name + ": Can't have " + ContentLoader::GetParamAttributeName(excluded) + " if " +
                              ContentLoader::GetParamAttributeName(kAttrOptimizeSaveLoad) + " is present.");
        if (ignoredOnLoad)
            throwIgnoreOnLoad();
        SetBit(descriptor.mFlags, kParamFlagOptimizeSave | kParamFlagOptimizeLoad, readBool(kAttrOptimizeSaveLoad));
    }
    else
    {
        if (has(kAttrOptimizeSave))
            SetBit(descriptor.mFlags, kParamFlagOptimizeSave, readBool(kAttrOptimizeSave));
        if (has(kAttrOptimizeLoad))
        {
            // The conflict is raised for optimizeload="0" as well, since presence alone is tested.
            if (ignoredOnLoad)
                throwIgnoreOnLoad();
            SetBit(descriptor.mFlags, kParamFlagOptimizeLoad, readBool(kAttrOptimizeLoad));
        }
    }

    // 24.
    if (has(kAttrStream))
    {
        // Placed after step 22 so that the saving attributes can't restore the bits cleared below;
        // no later step sets them.
        descriptor.mStreamId = std::stoi(text(kAttrStream), nullptr, 10);
        descriptor.mHasStream = true;
        // The value names a live stream of this run only: a stored one would
        // name another run's stream, so it is never saved.
        descriptor.mFlags &= ~(kParamFlagSavedInState | kParamFlagSavedInPreset | kParamFlagSavedInPrefFile |
                               kParamFlagSavedInPresetIfUserChangeMacro);
    }
    if (has(kAttrHideOnMono))
        SetBit(descriptor.mFlags, kParamFlagHideOnMono, readBool(kAttrHideOnMono));

    // 25. Special data values, first match only.
    if (has(kAttrIsFileIndexer) && readBool(kAttrIsFileIndexer))
    {
        // Without the attribute the capacity is -1. Only the upper limit is checked here, so a
        // negative number is passed on to the indexer.
        const std::int32_t capacity =
            has(kAttrIndexerMaxPathsCount) ? ParseLeadingInt(text(kAttrIndexerMaxPathsCount)) : -1;
        if (capacity > kMaxIndexerCapacity)
            VELORAN_THROW(name + ": indexer_max_paths_count " + std::to_string(capacity) +
                          " invalid, it must be at most " + std::to_string(kMaxIndexerCapacity) + ".");
        // The default record: id -1, no entry in use.
        const std::string bytes = FilePathIndexer(-1, capacity).SaveToBytes();
        // Replaces any value from step 8 or the defaults with the serialised record, so datasize
        // and datainitval have no lasting effect on an indexer.
        SetData(descriptor, bytes.data(), bytes.size());
        descriptor.mFlags |= kParamFlagIsFileIndexer | kParamFlagVariableSize;
        // The record has a variable size, so the rule from step 8 is enforced here too; setting
        // the flag directly would otherwise bypass that check.
        if (descriptor.mTransmittedToProcessor)
            VELORAN_THROW(name + ": file indexer param MUST have transmittedtoprocessor=\"0\"");
    }
    else if (has(kAttrIsAudioSampleObject) && readBool(kAttrIsAudioSampleObject))
    {
        // The starting value is a default-constructed sample in serialised form, so the parameter
        // holds a complete record before any sample is chosen.
        const std::string bytes =
            Veloran::JuceVeloranLib::SaveAudioSample(Veloran::JuceVeloranLib::ISamplesManager::AudioSample());
        SetData(descriptor, bytes.data(), bytes.size());
        descriptor.mFlags |= kParamFlagIsAudioSampleObject | kParamFlagVariableSize;
        if (descriptor.mTransmittedToProcessor)
            VELORAN_THROW(name +
                          ": audio sample object param MUST have processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
    }
    else if (has(kAttrIsAudioSamplePath) && readBool(kAttrIsAudioSamplePath))
    {
        // Unlike the two cases above, a path has a fixed size, does not get the variable size flag
        // and may be transmitted to the processor.
        descriptor.mFlags |= kParamFlagIsAudioSamplePath;
        SetData(descriptor, nullptr, kAudioSamplePathSize);
    }

    // 26.
    if (has(kAttrRpnScaleFactor))
    {
        const float factor = ParseLeadingFloat(text(kAttrRpnScaleFactor));
        // A zero factor is ignored and the descriptor keeps the one it had.
        if (factor != 0.0f)
            descriptor.mRpnScaleFactor = factor;
    }
    if (has(kAttrRealtimeMidi))
        SetBit(descriptor.mFlags, kParamFlagRealtimeMidi, readBoolOrConstant(kAttrRealtimeMidi));

    return descriptor;
}

ParameterDescriptor& ContentLoader::MakeProgramChangeDescriptor(ParameterDescriptor& descriptor,
                                                                ParametersParsingHelper& helper, int channel)
{
    // Checked before anything is changed, so a failed call leaves the descriptor as it was. The
    // item list below can't be created without the descriptions.
    if (helper.mDescriptions == nullptr)
        VELORAN_THROW("Program change parameters need the instrument's descriptions");
    // Starts again from a blank descriptor, so nothing from an earlier use survives. The flags
    // below are assigned rather than added for the same reason.
    descriptor = ParameterDescriptor();
    descriptor.mDefaultValue.SetFloat(0.0f);
    descriptor.mVstFlags = kVstFlagProgramChange;
    descriptor.mVstUnitId = 1;
    descriptor.mTransmittedToProcessor = false;
    // Ignored on load only: not saved, not MIDI-assignable.
    descriptor.mFlags = kParamFlagIgnoreOnLoad;
    descriptor.mType = kParamTypeDiscrete;
    ItemList& items = descriptor.CreateItemList(*helper.mDescriptions);
    constexpr int kProgramCount = 128;
    items.mItems.reserve(kProgramCount);
    // The items are the plain numbers "0" to "127", so an item's index and its text always agree.
    for (int program = 0; program < kProgramCount; ++program)
        items.mItems.push_back(std::to_string(program));
    // Channel 3 gives "VST_ProgramChange_3". The number is used as passed in, without an offset,
    // and it is what keeps the names of different channels apart. The internal name is then copied
    // from the display name, so this assignment has to come first.
    descriptor.mDisplayName = "VST_ProgramChange_" + std::to_string(channel);
    descriptor.mName = descriptor.mDisplayName;
    return descriptor;
}
} // namespace Veloran::WrapperLib
