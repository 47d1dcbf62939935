#pragma once

#include "basictools/MultiThreadLoader.h"
#include "basictools/TestAccess.h"
#include "basictools/math/mapping/ParamMapping.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/MappingAttributes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Veloran::WrapperLib
{
class ParameterDescriptor;
class ItemList;
class InstrumentParamDesc;

// Reads an instrument description XML once per process into the instrument's
// parameter descriptions and the process-wide processor descriptors.
class ContentLoader : public Veloran::MultiThreadLoader
{
public:
    // ---- Limits on what a description may ask for (checked before any
    // allocation or loop; a description beyond them is refused).
    // Parameters of one section, declared and generated.
    static constexpr std::uint64_t kMaxParameterCount = 100000;
    // Instances of one block.
    static constexpr std::int64_t kMaxBlockCount = 100000;
    // Items of one list, and counts of item generators.
    static constexpr std::uint64_t kMaxItemCount = 100000;
    // Bytes of one data value.
    static constexpr std::int64_t kMaxDataSize = 64 * 1024 * 1024;
    // Nesting of blocks, "if" and included files within one section.
    static constexpr unsigned kMaxNestingDepth = 64;
    // Included files open at once (the include chain).
    static constexpr unsigned kMaxIncludeDepth = 32;
    // Block instances, enabled "if" elements and file inclusions met by one
    // read (counting pass and walk together); bounds the work of hostile
    // nestings that declare few parameters.
    static constexpr std::uint64_t kMaxWalkSteps = 1000000;
    // File inclusions met by one read (counting pass and walk together).
    static constexpr std::uint64_t kMaxIncludeVisits = 10000;

    class ParametersParsingHelper;

    // State shared by every reader of one read.
    struct ParsingContext
    {
        // Lists declared by root-level "item_list" elements and generated lists;
        // the lists belong to the instrument's descriptions.
        std::unordered_map<std::string, ItemList*> mItemLists;
        // Constants of type "double"; the variables of every expression.
        std::map<std::string, double> mConstants;
        // Constants of type "string".
        std::map<std::string, std::string> mTextConstants;
        // Files included by "xmlfile_parameters", each parsed once per read,
        // under their absolute normalised path.
        std::map<std::string, std::unique_ptr<XmlTools::XmlFileDocument>> mIncludedDocuments;
        // Path of the file being read (the description, or an included file).
        std::string mCurrentFile;
        InstrumentParamDesc* mDescriptions = nullptr;
        ContentLoader* mLoader = nullptr;
        // Full paths of the included files being walked or counted, outermost
        // first: an include of one of them is a cycle.
        std::vector<std::string> mOpenFiles;
        // Folder that included files must stay in: the description's folder
        // (the folder of the current file when empty).
        std::string mRootFolder;
        // Work done so far by this read, against kMaxWalkSteps.
        std::uint64_t mWalkSteps = 0;
        std::uint64_t mIncludeVisits = 0;
    };

    // The walk's state, copied into each nested level.
    struct BlockState
    {
        // Instance names of the enclosing blocks joined by the separator.
        std::string mInBlockNodeName;
        // Display names of the enclosing block instances joined by blanks.
        std::string mDisplayPrefix;
        // "block_procname" parts of the enclosing block instances.
        std::string mProcessorNamePrefix;
        // Whether "_" (between display parts: a blank) joins a prefix and what follows.
        bool mSeparator = true;
        // Whether the processor parameter name ignores the name prefix.
        bool mNoPrefix = false;
        // Nesting of blocks, "if" and included files under the section.
        unsigned mDepth = 0;
    };

    // The mapping attributes of one element, each null when absent.
    using MappingAttributeSet = WrapperLib::MappingAttributeSet;

    // The recognised attributes of "param" (73), then "nb" and "step" of the
    // item generators.
    static constexpr std::size_t kParamAttributeCount = 75;
    // One slot per recognised attribute name; the later of repeated attributes.
    using ParamAttributeSlots = std::array<const XmlTools::Attribute*, kParamAttributeCount>;

    // ---------------------------------------------------------------------
    // Loader frame, root item lists and mapping tables (ContentLoader.cpp)
    ContentLoader(std::int32_t instrumentId, bool processors, std::vector<std::string> controllerNames);
    ~ContentLoader() override;

    static std::unique_ptr<ContentLoader> CreateContentLoader(std::int32_t instrumentId, bool processors,
                                                              std::vector<std::string> controllerNames);

    // context: the host application name, a const std::string* (may be null).
    // kLoadRead when the description was read and passed its final checks,
    // kLoadFailed otherwise; never throws.
    std::uint32_t ReadContent(void* context) override;

    // Hook between the root-level mapping tables and the parameter sections.
    virtual void OnContentRead(ParsingContext& context);

    static void ReadItemLists(const XmlTools::Node* element, ParsingContext& context, bool clear);
    static void ReadMappingTables(const XmlTools::Node* element, ParsingContext& context);

    std::int32_t GetInstrumentId() const { return mInstrumentId; }
    bool GetProcessorsFlag() const { return mProcessors; }
    ParsingContext& GetParsingContext() { return mParsingContext; }

    // ---------------------------------------------------------------------
    // Processor declarations (ContentLoader.cpp)
    void ReadProcessorNode(const XmlTools::Node* element, bool onlyOne);

    // ---------------------------------------------------------------------
    // Constants and conditions (ContentLoader.cpp)
    static bool ParseConstants(const XmlTools::Node* element, ParsingContext& context);
    // Runs action on the element when its "constant" condition is 1.
    static void ProcessIfNode(const XmlTools::Node* element, ParsingContext& context,
                              const std::function<void(const XmlTools::Node*)>& action);

    // ---------------------------------------------------------------------
    // Parameter sections, blocks and included files (ContentLoader.cpp)
    void ReadParametersNode();
    virtual std::unique_ptr<ParametersParsingHelper> CreateParametersParsingHelper(InstrumentParamDesc* descriptions,
                                                                                   bool isVstSection, bool processors,
                                                                                   bool allowAssignableInternalParam,
                                                                                   bool midiAssignableByDefault);
    std::uint64_t CountParameters(const XmlTools::Node* element, ParametersParsingHelper& helper,
                                  ParsingContext& context);
    void ReadSectionParams(const XmlTools::Node* section, ParsingContext& context, ParametersParsingHelper& helper,
                           const std::string& hostApplicationName);
    void ReadAndInsertParamsTags(const XmlTools::Node* element, ParsingContext& context,
                                 ParametersParsingHelper& helper, const std::string& hostApplicationName,
                                 const BlockState& state);
    // The root of the included file (held by the context); fullPath receives
    // the file's absolute normalised path.
    static const XmlTools::Node* ReadXmlFileInclude(const XmlTools::Node* element, ParsingContext& context,
                                                    std::string& fullPath);
    static std::string ResolveBlockIndices(const std::string& text, const std::string& expandedName,
                                           std::int32_t offset);
    // The walk state of each instance of a "block" element, in order.
    static std::vector<BlockState> ReadBlockInstances(const XmlTools::Node* block, ParsingContext& context,
                                                      const BlockState& state);

    // ---------------------------------------------------------------------
    // Reserved parameters and mandatory checks (ContentLoaderReserved.cpp)
    // Assigns the parameters named after the VST 3 MIDI controllers to them.
    void AssignVst3MidiControllerParams(InstrumentParamDesc& descriptions);
    bool AddVstReservedParams(ParametersParsingHelper& helper, bool processors);
    bool AddInternalReservedParams(ParametersParsingHelper& helper);

    // ---------------------------------------------------------------------
    // Parameter element (ContentLoaderParam.cpp)
    ParameterDescriptor& ReadParam(ParameterDescriptor& descriptor, const XmlTools::Node* element,
                                   ParsingContext& context, bool isVstSection, const BlockState& state,
                                   const std::string& mainProcessorInstance, bool allowAssignableInternalParam,
                                   bool midiAssignableByDefault, const std::string& hostApplicationName);
    // The context gives the constants of "mapping_index".
    static void ReadMappingRoleAttribute(const ParamAttributeSlots& slots, std::size_t position,
                                         ParameterDescriptor& descriptor, unsigned bit, const ParsingContext& context);
    static ParameterDescriptor& MakeProgramChangeDescriptor(ParameterDescriptor& descriptor,
                                                            ParametersParsingHelper& helper, int channel);
    // Position of a recognised attribute name, or -1.
    static int GetParamAttributePosition(std::string_view name);
    // The name at a position, as the reader's error messages give it.
    static const std::string& GetParamAttributeName(std::size_t position);

    // ---------------------------------------------------------------------
    // Item lists (ContentLoaderItems.cpp)
    static void ReadParamItems(const XmlTools::Node* paramElement, ParsingContext& context,
                               ParameterDescriptor& descriptor);
    static ItemList* ReadUnversionnedItemList(const XmlTools::Node* element, ParsingContext& context,
                                              const std::string& contextName, bool processorValuesMandatory);
    static void ReadVersionnedItemList(ParsingContext& context, ParameterDescriptor& descriptor,
                                       const XmlTools::Node* itemListElement);
    static ItemList* GetPrecomputedFromToList(ItemList* list, const XmlTools::Node* generator,
                                              const std::string& contextName, ParsingContext& context,
                                              std::int32_t& automaticValue);
    // The named list for a block's "name_list" or "display_name_list".
    static ItemList* GetBlockItemList(ParsingContext& context, const std::string& listName,
                                      const std::string& blockName, std::int64_t expectedCount);

    // ---------------------------------------------------------------------
    // Mapping declarations and mapping tables (ContentLoaderMappings.cpp)
    virtual Veloran::ParamMapping CreateParamMapping(const std::string& text, ParsingContext& context);
    static void ReadVersionnedMappings(const XmlTools::Node* paramElement, const MappingAttributeSet& attributes,
                                       ParameterDescriptor& descriptor, ParsingContext& context);
    static std::optional<Veloran::ParamMapping> ReadMappingAttributes(const MappingAttributeSet& attributes,
                                                                      const std::string& contextName,
                                                                      ParsingContext& context);
    static std::optional<Veloran::ParamMapping> ReadNodeMapping(const XmlTools::Node* element,
                                                                const std::string& contextName,
                                                                ParsingContext& context);

protected:
    std::uint64_t CountParametersAt(const XmlTools::Node* element, ParametersParsingHelper& helper,
                                    ParsingContext& context, unsigned depth);
    std::uint32_t ReadDescription(const std::string& path);

    std::int32_t mInstrumentId;
    bool mProcessors;
    std::vector<std::string> mControllerNames;
    ParsingContext mParsingContext;
    const XmlTools::Node* mRootNode = nullptr;
    std::string mHostApplicationName;
    std::string mMainProcessorInstance;
    // The first processor marked main among those this read registered.
    std::string mMainOfThisRead;
    bool mOndineParams = true;
    bool mAllowAssignableInternalParam = false;
    bool mMidiAssignableByDefault = true;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// Helper of one parameter walk: where parameters go and the section's flags.
class ContentLoader::ParametersParsingHelper
{
public:
    ParametersParsingHelper(InstrumentParamDesc* descriptions, bool isVstSection, bool processors,
                            bool allowAssignableInternalParam, bool midiAssignableByDefault);
    virtual ~ParametersParsingHelper();

    // Called for each "param" after it was read, before it is added.
    virtual void OnParamRead(ParameterDescriptor& descriptor, const XmlTools::Node* element);

    // Appends to the host-visible or internal list of the descriptions.
    void AddParsedDescriptor(const ParameterDescriptor& descriptor);
    void AddParsedDescriptor(ParameterDescriptor&& descriptor);

    InstrumentParamDesc* mDescriptions;
    bool mIsVstSection;
    bool mProcessors;
    bool mPreviousAutomatable = true;
    bool mAllowAssignableInternalParam;
    bool mMidiAssignableByDefault;
    std::string mMainProcessorInstance;

private:
    // Checks the automatable order and fills an empty display name.
    void PrepareDescriptor(ParameterDescriptor& descriptor);
    std::uint32_t NextIndex() const;
};

// The checks of the parameter series and names other parts rely on, after a
// successful read.
bool CheckVeloranMandatoryParameterDescriptors(ContentLoader& loader);
} // namespace Veloran::WrapperLib
