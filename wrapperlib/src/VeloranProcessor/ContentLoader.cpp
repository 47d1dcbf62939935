/*
 * Reads an instrument's XML description into its parameter descriptors and registers the
 * processors it declares. ReadContent wraps ReadDescription and turns its exceptions into a result
 * code. ReadDescription goes through the version, processors, constants, item lists and mapping
 * tables in that order, because the parameters read last refer to them. ReadParametersNode then
 * visits the vst and internal sections twice: a counting pass sizes the lists and loads the
 * constants of included files, and a walk creates the descriptors in document order. One
 * ParsingContext carries constants, open files, parsed documents and step counters through both
 * passes, while a BlockState per nesting level carries the name prefixes.
 */
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/StringUtils.h"
#include "basictools/Timing.h"
#include "basictools/math/mapping/PotardMapping.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include <boost/filesystem.hpp>

#include <locale.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
using XmlTools::Attribute;
using XmlTools::FindAttribute;
using XmlTools::FirstChildElement;
using XmlTools::IsElement;
using XmlTools::NameOf;
using XmlTools::NextSiblingElement;
using XmlTools::Node;
using XmlTools::ValueOf;

// Location text given to the exceptions thrown through Fail.
constexpr const char* kLocation = "ContentLoader";

// The reserved parameters the loader adds to each section.
constexpr std::uint64_t kReservedVstParams = 82;
// Used instead of the value above when the loader works with processors. Both only enter the size
// reserved before the walk.
constexpr std::uint64_t kReservedVstParamsWithHelpers = 82 + 2080;
constexpr std::uint64_t kReservedInternalParams = 57;

// The line comes from the call site, so the exception names the check that failed and not this
// function. Being noreturn, it lets callers use a pointer right after the test, or end a switch
// case without a break.
[[noreturn]] void Fail(const std::string& message, int line)
{
    throw Veloran::CException(message, kLocation, line);
}

bool IsElementNamed(const Node* node, std::string_view name)
{
    // The type is tested first because text and other node kinds can stand beside elements.
    return node->type() == rapidxml::node_element && NameOf(node) == name;
}

std::string MissingNodeMessage(const std::string& name)
{
    return "Node (" + name + ") required not defined ";
}

// Decimal text of a truncated count, for messages.
std::string CountText(double truncated)
{
    // The bound stays under the largest long long, about 9.22e18, since converting a double
    // outside that range is undefined. Infinity and NaN fail the isfinite test and take the
    // to_chars path.
    if (std::isfinite(truncated) && std::fabs(truncated) < 9.0e18)
        return std::to_string(static_cast<long long>(truncated));
    char buffer[64];
    // Writes the shortest text that reads back as the same double, which fits easily in 64
    // characters. No terminator is written, so the string is built from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), truncated);
    return std::string(buffer, result.ptr);
}

// The C locale, so that table values read alike whatever the host's locale.
locale_t CLocale()
{
    // Created once on first use and kept until the process ends, so callers never free it.
    static const locale_t kLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return kLocale;
}

// Bounds the total work of one read, which the depth limit alone can't do: three nested blocks of
// 100 instances each already make 1,000,000 innermost instances. The counter is shared by the
// counting pass and the walk and is reset in ReadDescription only. Exactly kMaxWalkSteps steps are
// accepted, the next one throws.
void CountStep(ContentLoader::ParsingContext& context)
{
    if (++context.mWalkSteps > ContentLoader::kMaxWalkSteps)
        Fail("Description too complex: more than " + std::to_string(ContentLoader::kMaxWalkSteps) +
                 " block instances, conditions and file inclusions",
             __LINE__);
}

// An inclusion costs one general step and one inclusion visit, so it can hit either limit. A file
// included again is charged again, even though its parsed document is reused.
void CountInclude(ContentLoader::ParsingContext& context)
{
    CountStep(context);
    if (++context.mIncludeVisits > ContentLoader::kMaxIncludeVisits)
        Fail("Description too complex: more than " + std::to_string(ContentLoader::kMaxIncludeVisits) +
                 " file inclusions",
             __LINE__);
}

// Guards the call stack of the two recursive passes. Blocks, conditions and inclusions each add
// one level, and a depth equal to the limit still passes.
void CheckDepth(unsigned depth, const Node* element)
{
    if (depth > ContentLoader::kMaxNestingDepth)
        Fail("Nesting of block, if and xmlfile_parameters deeper than " +
                 std::to_string(ContentLoader::kMaxNestingDepth) + " under " + std::string(NameOf(element)),
             __LINE__);
}

// Works on the text of the path, so "a/./b.xml" and "a/b.xml" give the same string. The cycle test
// and the document cache compare these strings and need one spelling per file.
std::string NormalizedAbsolute(const std::string& path)
{
    return boost::filesystem::absolute(boost::filesystem::path(path)).lexically_normal().string();
}

// Makes an included file the current one while it is counted or walked, and
// refuses an inclusion of a file that is already open (a cycle).
class IncludeScope
{
public:
    // The path must come from NormalizedAbsolute, or the comparison with the open files would miss
    // a cycle. Both refusals throw before anything is pushed, so the context is unchanged and no
    // destructor has to undo it.
    IncludeScope(ContentLoader::ParsingContext& context, const std::string& fullPath)
        : mContext(context), mPreviousFile(context.mCurrentFile)
    {
        // Only files still being read are compared. Including the same file twice side by side is
        // no cycle, because the first scope has closed by then.
        for (const std::string& open : context.mOpenFiles)
            if (open == fullPath)
                Fail("xml file '" + fullPath + "' includes itself (include cycle).", __LINE__);
        if (context.mOpenFiles.size() >= ContentLoader::kMaxIncludeDepth)
            Fail("xml file '" + fullPath + "': more than " + std::to_string(ContentLoader::kMaxIncludeDepth) +
                     " nested file inclusions.",
                 __LINE__);
        context.mOpenFiles.push_back(fullPath);
        // Inclusions found inside this file are resolved against its own folder through this
        // member.
        context.mCurrentFile = fullPath;
    }
    // Also runs when an exception passes through. Scopes nest strictly, so the last open file is
    // the one this object pushed.
    ~IncludeScope()
    {
        mContext.mOpenFiles.pop_back();
        mContext.mCurrentFile = mPreviousFile;
    }
    // A copy would pop the list of open files a second time.
    IncludeScope(const IncludeScope&) = delete;
    IncludeScope& operator=(const IncludeScope&) = delete;

private:
    // Held by reference: the context must outlive the scope.
    ContentLoader::ParsingContext& mContext;
    std::string mPreviousFile;
};

// Gives one clear error in place of a null dereference. The pointer can be null when the
// instrument was not found at construction, until ReadDescription sets it.
InstrumentParamDesc& RequireDescriptions(ContentLoader::ParsingContext& context)
{
    if (context.mDescriptions == nullptr)
        Fail("No instrument descriptions to read into", __LINE__);
    return *context.mDescriptions;
}
} // namespace

// ---------------------------------------------------------------------------
// Loader frame

ContentLoader::ContentLoader(std::int32_t instrumentId, bool processors, std::vector<std::string> controllerNames)
    : mInstrumentId(instrumentId), mProcessors(processors), mControllerNames(std::move(controllerNames))
{
    // The context points back to this object, so a loader copied or moved elsewhere would carry a
    // pointer to the old one.
    mParsingContext.mLoader = this;
    mParsingContext.mDescriptions =
        InstrumentParamDescArray::GetInstance()->Find(static_cast<std::uint32_t>(instrumentId));
}

ContentLoader::~ContentLoader() = default;

std::unique_ptr<ContentLoader> ContentLoader::CreateContentLoader(std::int32_t instrumentId, bool processors,
                                                                  std::vector<std::string> controllerNames)
{
    return std::make_unique<ContentLoader>(instrumentId, processors, std::move(controllerNames));
}

// The context argument must be null or point to a std::string holding the host's name; null gives
// an empty name. Any exception out of ReadDescription is logged and becomes kLoadFailed, so a bad
// description doesn't reach the caller as a throw.
std::uint32_t ContentLoader::ReadContent(void* context)
{
    const auto* hostName = static_cast<const std::string*>(context);
    mHostApplicationName = hostName != nullptr ? *hostName : std::string();
    const std::string path = mPath;
    mParsingContext.mCurrentFile = path;

    // Both separators are searched because the path may be in Windows form. The short name is only
    // used for the timing text.
    const std::size_t separator = path.find_last_of("\\/");
    const std::string fileName = separator == std::string::npos ? path : path.substr(separator + 1);
    Veloran::CTiming timing("Read Parameter XML " + fileName, kLogNotice, true);

    const auto instrument = static_cast<std::uint32_t>(mInstrumentId);
    // Done before the path is tested and before ReadDescription, which fetches this entry with
    // Get.
    InstrumentParamDescArray::GetInstance()->Add(instrument);

    if (path.empty())
    {
        VLOG("description", kLogNotice, "[XML] File not initialized, unlock and exit.");
        return kLoadFailed;
    }
    VLOG("description", kLogNotice, "Parsing processor contents file ", path);

    std::uint32_t result = kLoadFailed;
    try
    {
        result = ReadDescription(path);
    }
    catch (const std::exception& error)
    {
        VLOG("description", kLogError, "[XML] Error on parse file ", path, " : ", error.what());
    }
    catch (...)
    {
        VLOG("description", kLogError, "[XML] Error on parse file ", path);
    }
    // This cleanup serves success and failure alike. After an exception the document owned by
    // ReadDescription is already destroyed, so the root pointer would dangle. Clearing the
    // included documents frees their trees, and no node pointer into them may be kept past this
    // point.
    mRootNode = nullptr;
    mParsingContext.mOpenFiles.clear();
    mParsingContext.mCurrentFile = path;
    mParsingContext.mIncludedDocuments.clear();
    return result;
}

// Does the real reading and reports most problems by throwing; only a failed check of the
// mandatory parameters returns kLoadFailed directly. The document and its text are locals, so
// nodes are valid only within this call.
std::uint32_t ContentLoader::ReadDescription(const std::string& path)
{
    mParsingContext.mCurrentFile = path;
    std::unique_ptr<XmlTools::Document> document;
    std::string text;
    const Node* root = nullptr;
    if (XmlTools::ParseFile(XmlTools::ToNativePath(path), document, text))
    {
        for (const Node* node = document->first_node(); node != nullptr; node = node->next_sibling())
            if (IsElementNamed(node, "rootnode"))
            {
                root = node;
                break;
            }
    }
    // Reached both when the file can't be parsed and when it parses without a rootnode element, so
    // the two cases give the same message.
    if (root == nullptr)
        Fail(MissingNodeMessage("rootnode"), __LINE__);
    mRootNode = root;
    const std::string fullPath = NormalizedAbsolute(XmlTools::ToNativePath(path));
    // Every included file must later lie under this folder, whatever file includes it.
    mParsingContext.mRootFolder = boost::filesystem::path(fullPath).parent_path().string();
    // The description is open for the whole read: including it is a cycle.
    mParsingContext.mOpenFiles.assign(1, fullPath);
    mParsingContext.mWalkSteps = 0;
    mParsingContext.mIncludeVisits = 0;

    int major = 0;
    int minor = 0;
    int bugfix = 0;
    XmlTools::ReadVersion(root, major, minor, bugfix);
    const char* const versionLocation = "Veloran::WrapperLib::ContentLoader::ReadContent";
    // For each of the three parts 127 passes and 128 throws.
    if (major > 127)
        throw Veloran::CException("Version major should be inferior to 127", versionLocation, __LINE__);
    if (minor > 127)
        throw Veloran::CException("Version minor should be inferior to 127", versionLocation, __LINE__);
    if (bugfix > 127)
        throw Veloran::CException("Version bugfix should be inferior to 127", versionLocation, __LINE__);

    InstrumentParamDesc& descriptions =
        InstrumentParamDescArray::GetInstance()->Get(static_cast<std::uint32_t>(mInstrumentId));
    const Attribute* generated = FindAttribute(root, "instrument_version_generated");
    descriptions.mInstrumentVersionGenerated = generated != nullptr ? ValueOf(generated) : std::string();
    const Node* siblings = FirstChildElement(root, "sibling_products");
    // Gives an empty string both when the sibling_products element is absent and when only the
    // attribute is.
    const auto siblingKey = [siblings](const char* name) {
        const Attribute* key = siblings != nullptr ? FindAttribute(siblings, name) : nullptr;
        return key != nullptr ? ValueOf(key) : std::string();
    };
    descriptions.mLegacySiblingProductKey = siblingKey("legacy_widgets");
    descriptions.mSecondSiblingProductKey = siblingKey("toolbar_without_children");
    // These three flags are written only when their attribute is present; otherwise the member
    // keeps the value it already has.
    if (const Attribute* flag = FindAttribute(root, "ondine_params"))
        mOndineParams = XmlTools::GetBoolAttribute(flag, "rootnode");
    if (const Attribute* flag = FindAttribute(root, "allow-assignable-internal-param"))
        mAllowAssignableInternalParam = XmlTools::GetBoolAttribute(flag, "rootnode");
    if (const Attribute* flag = FindAttribute(root, "midi-assignable-by-default"))
        mMidiAssignableByDefault = XmlTools::GetBoolAttribute(flag, "rootnode");

    const Node* firstProcessor = FirstChildElement(root, "processor");
    const bool onlyOneProcessor =
        firstProcessor != nullptr && NextSiblingElement(firstProcessor, "processor") == nullptr;
    // Reset so that a second read doesn't keep the main processor found by the first.
    mMainOfThisRead.clear();
    if (mProcessors)
    {
        for (const Node* processor = firstProcessor; processor != nullptr;
             processor = NextSiblingElement(processor, "processor"))
            ReadProcessorNode(processor, onlyOneProcessor);
    }
    // A single processor is the main one whatever its is_main says. With several, a loader that
    // registers processors takes the first one marked in this description, and one that doesn't
    // register them asks the process-wide list, which must have been filled earlier.
    if (onlyOneProcessor)
        mMainProcessorInstance = XmlTools::GetRequiredAttribute(firstProcessor, "instance");
    else if (mProcessors)
    {
        // Only this description's own processors: the process-wide list also holds
        // the processors of other instruments loaded before.
        mMainProcessorInstance = mMainOfThisRead;
        if (mMainProcessorInstance.empty())
            VLOG("description", kLogError, "ProcessorDescriptors: main processor not found.");
    }
    else
        // Logs "ProcessorDescriptors: main processor not found." when none is marked.
        mMainProcessorInstance = ProcessorDescriptors::GetInstance()->GetMainDescriptor().mProcessorInstanceName;

    // Names left from an earlier read would be refused as conflicts, since a constant can't be
    // defined twice.
    mParsingContext.mConstants.clear();
    mParsingContext.mTextConstants.clear();
    // An unsupported constant kind is fatal here, at the root. In an included file the same result
    // is ignored.
    if (!ParseConstants(root, mParsingContext))
        Fail("[Param XML] Couldn't parse constants node.", __LINE__);

    // Must precede ReadMappingTables, which stores its tables in these descriptions through the
    // context.
    mParsingContext.mDescriptions = &descriptions;
    ReadItemLists(root, mParsingContext, true);
    ReadMappingTables(root, mParsingContext);
    OnContentRead(mParsingContext);
    ReadParametersNode();

    // The node pointer is dropped before the document that owns the node. From here on only the
    // descriptors remain, and the mandatory check below works without the XML.
    mRootNode = nullptr;
    document.reset();
    text.clear();

    VLOG("description", kLogInfo, "[XML] Check Internal Params Mandatory.");
    if (!CheckVeloranMandatoryParameterDescriptors(*this))
    {
        VLOG("description", kLogNotice, "[XML] CheckVeloranMandatoryParameterDescriptors failed, exit.", path);
        return kLoadFailed;
    }
    return kLoadRead;
}

// Hook called once the root's constants, item lists and mapping tables are known and before any
// parameter is read. It does nothing by itself.
void ContentLoader::OnContentRead(ParsingContext&) {}

// Only the root description passes clear as true; included files add their lists to those already
// known. A repeated name throws, so a file that declares item lists can be walked only once per
// read, for example not from inside a block of two instances.
void ContentLoader::ReadItemLists(const Node* element, ParsingContext& context, bool clear)
{
    if (clear)
        context.mItemLists.clear();
    for (const Node* list = FirstChildElement(element, "item_list"); list != nullptr;
         list = NextSiblingElement(list, "item_list"))
    {
        const std::string name = XmlTools::GetRequiredAttribute(list, "name");
        if (context.mItemLists.count(name) != 0)
            Fail("Duplicated Item List name " + name, __LINE__);
        ItemList* const items = ReadUnversionnedItemList(list, context, name, false);
        context.mItemLists[name] = items;
    }
}

// The separators are 'f', comma, space and tab, in any number. For "0.5f, 1" the conversion reads
// 0.5 and stops at the 'f', the loop skips "f, ", and the next conversion reads 1, giving two
// values. An empty text gives an empty table.
void ContentLoader::ReadMappingTables(const Node* element, ParsingContext& context)
{
    for (const Node* table = FirstChildElement(element, "mapping-table"); table != nullptr;
         table = NextSiblingElement(table, "mapping-table"))
    {
        const std::string name = XmlTools::GetRequiredAttribute(table, "name");
        const std::string values = XmlTools::GetRequiredAttribute(table, "values");

        std::vector<float> numbers;
        const char* position = values.c_str();
        const char* const end = position + values.size();
        while (position < end)
        {
            const char c = *position;
            if (c == 'f' || c == ',' || c == ' ' || c == '\t')
            {
                ++position;
                continue;
            }
            char* next = nullptr;
            // The C locale matters because the comma separates values here: "1,5" must read as 1
            // and 5, also on hosts whose decimal mark is a comma. The text is null-terminated, so
            // the conversion can't run past its end.
            const float number = strtof_l(position, &next, CLocale());
            // No progress means the text at this point is not a number. Without this test the loop
            // would never end.
            if (next == position)
                Fail("mapping-table '" + name + "': Can't convert value to float: " +
                         std::string(position, static_cast<std::size_t>(end - position)),
                     __LINE__);
            numbers.push_back(number);
            position = next;
        }

        auto mapping = std::make_unique<MappingTools::TablePotardMapping>(std::move(numbers));
        InstrumentParamDesc& descriptions = RequireDescriptions(context);
        // Table names must be unique across the description and its included files. As with item
        // lists, a second walk over the same file fails here.
        if (descriptions.mMappingTables.count(name) != 0)
            throw Veloran::CException("Custom mapping '" + name + "' already defined", "InstrumentParamDesc", __LINE__);
        descriptions.mMappingTables.emplace(name, std::move(mapping));
    }
}

// ---------------------------------------------------------------------------
// Processor declarations

void ContentLoader::ReadProcessorNode(const Node* element, bool onlyOne)
{
    const std::string instance = XmlTools::GetRequiredAttribute(element, "instance");
    const std::string libName = XmlTools::GetRequiredAttribute(element, "libname");
    XmlTools::GetRequiredAttribute(element, "libpath"); // required, not used
    const std::string libPath64 = XmlTools::GetRequiredAttribute(element, "libpath64");
    // Kept in the description's own form; the dynamic loader maps it to this platform.
    const std::string libraryPath = libPath64 + "\\" + libName + ".dll";

    // A sole processor is main by default, but an explicit is_main overrides this for the stored
    // descriptor.
    bool isMain = onlyOne;
    if (const Attribute* main = FindAttribute(element, "is_main"))
        isMain = XmlTools::GetBoolAttribute(main, "processor");

    // The duplicate test and the addition happen under one lock of the table.
    switch (ProcessorDescriptors::GetInstance()->AddUniqueDescriptor(libraryPath, instance, isMain))
    {
    case ProcessorDescriptors::AddResult::kDuplicateName:
        // Fail doesn't return, so this case can't fall into the next.
        Fail("Duplicate processor name " + instance, __LINE__);
    case ProcessorDescriptors::AddResult::kEmptyText:
        VLOG("description", kLogError, "processor descriptor could not be added", "\n", "[LOG] ## ", "instance_name",
             " = ", instance);
        break;
    case ProcessorDescriptors::AddResult::kAdded:
        // With several processors marked as main, the first in document order is kept.
        if (isMain && mMainOfThisRead.empty())
            mMainOfThisRead = instance;
        break;
    }
    VLOG("description", kLogInfo, "Processor : id=" + instance + ", name=" + libraryPath);
}

// ---------------------------------------------------------------------------
// Constants and conditions

namespace
{
// Refuses a name that contains, or is contained in, an existing one: "osc" clashes with
// "osc_count". An equal name contains itself and is refused too, so this is also the duplicate
// test. Numeric and text constants live in separate maps and are checked apart.
template <class Value>
void CheckConstantConflict(const std::map<std::string, Value>& constants, const std::string& name)
{
    for (const auto& [existing, value] : constants)
    {
        (void)value;
        if (existing.find(name) != std::string::npos || name.find(existing) != std::string::npos)
            Fail("Conflict in constant names (one is a substring of the other): " + name + " vs " + existing + " ",
                 __LINE__);
    }
}

// Only the exact value "1" counts; "true" does not.
bool IgnoreIfExists(const Node* element)
{
    const Attribute* ignore = FindAttribute(element, "ignore-if-exists");
    return ignore != nullptr && ValueOf(ignore) == "1";
}
} // namespace

// Reads the first constants element and ignores further ones. Constants are evaluated at once in
// document order, so a value can use those declared above it but not those below. On an
// unsupported kind it returns false and the constants read so far stay defined. A missing element
// is no error.
bool ContentLoader::ParseConstants(const Node* element, ParsingContext& context)
{
    const Node* constants = FirstChildElement(element, "constants");
    if (constants == nullptr)
        return true;
    for (const Node* constant = constants->first_node(); constant != nullptr; constant = constant->next_sibling())
    {
        if (constant->type() != rapidxml::node_element)
            continue;
        const std::string name = XmlTools::GetRequiredAttribute(constant, "name");
        if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))
            Fail("Constants can't begin with a '-' or a number: " + name, __LINE__);

        const std::string_view kind = NameOf(constant);
        if (kind == "double")
        {
            // Lets a file that is included several times declare its constants again. The first
            // value wins and the new one isn't even evaluated. Without the attribute the repeated
            // name goes on to the conflict check and throws.
            if (context.mConstants.count(name) != 0 && IgnoreIfExists(constant))
                continue;
            const std::string value = XmlTools::GetRequiredAttribute(constant, "value");
            const double number = Veloran::ArithmeticExpression::evaluate(value, context.mConstants);
            CheckConstantConflict(context.mConstants, name);
            context.mConstants.emplace(name, number);
        }
        else if (kind == "string")
        {
            if (context.mTextConstants.count(name) != 0 && IgnoreIfExists(constant))
                continue;
            const std::string value = XmlTools::GetRequiredAttribute(constant, "value");
            std::string expanded = Veloran::ExpandVariables(value, context.mTextConstants);
            CheckConstantConflict(context.mTextConstants, name);
            context.mTextConstants.emplace(name, std::move(expanded));
        }
        else
        {
            VLOG("gui", kLogError, __FILE__, ":", __LINE__, " [ ", "Veloran::WrapperLib::ContentLoader::ParseConstants",
                 " ] ", "[XML] Constants Node not supported in param xml: ", kind, " title = ", name);
            return false;
        }
    }
    return true;
}

// Text constants are substituted first, then the result is evaluated with the numeric ones. The
// value is truncated toward zero: 1.9 runs the action, 0.4 skips it and 2 throws. NaN equals
// neither 0 nor 1 and throws as well. The action receives the if element itself, whose children
// are then read as if they stood in its place.
void ContentLoader::ProcessIfNode(const Node* element, ParsingContext& context,
                                  const std::function<void(const Node*)>& action)
{
    const Attribute* condition = FindAttribute(element, "constant");
    if (condition == nullptr)
        Fail("if: Attribute (constant) required not defined", __LINE__);
    const std::string expanded = Veloran::ExpandVariables(ValueOf(condition), context.mTextConstants);
    const double value = std::trunc(Veloran::ArithmeticExpression::evaluate(expanded, context.mConstants));
    if (value == 1.0)
        action(element);
    else if (value != 0.0) // -0.5 truncates to -0, which counts as 0
        Fail("<if>: constant must evaluate to 0 or 1.", __LINE__);
}

// ---------------------------------------------------------------------------
// Parameter sections, blocks and included files

void ContentLoader::ReadParametersNode()
{
    const Node* root = mRootNode;
    if (root == nullptr)
        Fail(MissingNodeMessage("rootnode"), __LINE__);
    const Node* vst = FirstChildElement(root, "vst");
    if (vst == nullptr)
        Fail(MissingNodeMessage("vst"), __LINE__);
    if (NextSiblingElement(vst, "vst") != nullptr)
        Fail("Only one vst node is allowed", __LINE__);
    const Node* internal = FirstChildElement(root, "internal");
    if (internal == nullptr)
        Fail(MissingNodeMessage("internal"), __LINE__);
    if (NextSiblingElement(internal, "internal") != nullptr)
        Fail("Only one internal node is allowed", __LINE__);

    InstrumentParamDesc& descriptions = RequireDescriptions(mParsingContext);
    std::unique_ptr<ParametersParsingHelper> helper = CreateParametersParsingHelper(
        &descriptions, true, mProcessors, mAllowAssignableInternalParam, mMidiAssignableByDefault);
    helper->mMainProcessorInstance = mMainProcessorInstance;

    // Both sections are counted before either is walked. Counting also parses the constants of the
    // included files, and the walk relies on finding them there.
    const std::uint64_t nbVst = CountParameters(vst, *helper, mParsingContext) +
                                (mProcessors ? kReservedVstParamsWithHelpers : kReservedVstParams);
    const std::uint64_t nbInternal = CountParameters(internal, *helper, mParsingContext) + kReservedInternalParams;
    descriptions.Reserve(static_cast<std::size_t>(nbVst), static_cast<std::size_t>(nbInternal));
    descriptions.mParamIndexByName.reserve(static_cast<std::size_t>(nbVst + nbInternal));

    ReadSectionParams(vst, mParsingContext, *helper, mHostApplicationName);

    if (mProcessors && CSingleton<CLog>::GetInstance()->IsEnabled("parameters", kLogInfo))
    {
        std::string list = "VST Parameters:\n";
        const auto& vstDescriptors = descriptions.mVstParamDescriptors;
        // Stopping at the first parameter that can't be automated still lists all those that can,
        // because PrepareDescriptor keeps them at the front. The reserved parameters are not in
        // the list yet.
        for (std::size_t i = 0; i < vstDescriptors.size() && (vstDescriptors[i].mVstFlags & kVstFlagCanAutomate); ++i)
            list += std::to_string(i) + ": " + vstDescriptors[i].mDisplayName + "\n";
        VLOG("parameters", kLogInfo, list);
    }

    AssignVst3MidiControllerParams(descriptions);
    VLOG("description", kLogInfo, "[XML] Init Vst Reserved parameters.");
    AddVstReservedParams(*helper, mProcessors);
    VLOG("description", kLogInfo, "[XML] Init Vst Reserved parameters done.");

    // From here new descriptors go to the internal list and NextIndex marks their indices with the
    // internal flag.
    helper->mIsVstSection = false;
    helper->mPreviousAutomatable = true;
    ReadSectionParams(internal, mParsingContext, *helper, mHostApplicationName);
    AddInternalReservedParams(*helper);
}

std::unique_ptr<ContentLoader::ParametersParsingHelper> ContentLoader::CreateParametersParsingHelper(
    InstrumentParamDesc* descriptions, bool isVstSection, bool processors, bool allowAssignableInternalParam,
    bool midiAssignableByDefault)
{
    return std::make_unique<ParametersParsingHelper>(descriptions, isVstSection, processors,
                                                     allowAssignableInternalParam, midiAssignableByDefault);
}

namespace
{
// The "nbblock" of a block, truncated toward zero and checked.
std::int64_t ReadBlockCount(const Node* block, const std::string& name, ContentLoader::ParsingContext& context)
{
    // The expression is truncated, so 2.7 gives 2 and -0.5 gives 0. A count of zero is allowed and
    // makes no instances.
    const std::string text = XmlTools::GetRequiredAttribute(block, "nbblock");
    const double count = std::trunc(Veloran::ArithmeticExpression::evaluate(text, context.mConstants));
    // Written as a negation so that NaN, which fails every comparison, is refused too. The upper
    // bound below also makes the final conversion to an integer well defined.
    if (!(count >= 0.0))
        Fail("Bad nbblock in block " + name + ": " + CountText(count), __LINE__);
    if (count > static_cast<double>(ContentLoader::kMaxBlockCount))
        Fail("Bad nbblock in block " + name + ": " + CountText(count) + " (more than " +
                 std::to_string(ContentLoader::kMaxBlockCount) + " instances)",
             __LINE__);
    return static_cast<std::int64_t>(count);
}

// Takes the line of the caller, like Fail, so the message points to the test that was hit.
[[noreturn]] void FailTooManyParameters(const Node* element, int line)
{
    Fail("Too many parameters under " + std::string(NameOf(element)) + ": more than " +
             std::to_string(ContentLoader::kMaxParameterCount),
         line);
}
} // namespace

std::uint64_t ContentLoader::CountParameters(const Node* element, ParametersParsingHelper& helper,
                                             ParsingContext& context)
{
    return CountParametersAt(element, helper, context, 0);
}

// Returns how many descriptors the walk will add under an element. It looks only at the child
// kinds that matter for the count; unknown children pass silently here and are refused by the
// walk. Children are taken by kind and not in document order, so a block's nbblock is evaluated
// before the files included beside it are parsed for constants, while conditions are evaluated
// after them.
std::uint64_t ContentLoader::CountParametersAt(const Node* element, ParametersParsingHelper& helper,
                                               ParsingContext& context, unsigned depth)
{
    CheckDepth(depth, element);
    std::uint64_t total = 0;
    // The total is at most the limit before each addition, and so is the added count, so the sum
    // can't wrap round.
    const auto add = [&](std::uint64_t count) {
        total += count;
        if (count > kMaxParameterCount || total > kMaxParameterCount)
            FailTooManyParameters(element, __LINE__);
    };

    for (const Node* block = FirstChildElement(element, "block"); block != nullptr;
         block = NextSiblingElement(block, "block"))
    {
        CountStep(context);
        const std::string name = XmlTools::GetRequiredAttribute(block, "name");
        const auto instances = static_cast<std::uint64_t>(ReadBlockCount(block, name, context));
        // The content is counted once and multiplied: 4 instances of 3 parameters give 12. It is
        // counted even when the block has no instances, so files included inside still have their
        // constants parsed.
        const std::uint64_t perInstance = CountParametersAt(block, helper, context, depth + 1);
        // Divides instead of multiplying, so the product below can't overflow. With a limit of 100
        // and 30 parameters per instance, 100 / 30 gives 3 and a fourth instance is refused.
        if (perInstance != 0 && instances > kMaxParameterCount / perInstance)
            FailTooManyParameters(element, __LINE__);
        add(instances * perInstance);
    }
    for (const Node* param = FirstChildElement(element, "param"); param != nullptr;
         param = NextSiblingElement(param, "param"))
        add(1);
    for (const Node* include = FirstChildElement(element, "xmlfile_parameters"); include != nullptr;
         include = NextSiblingElement(include, "xmlfile_parameters"))
    {
        CountInclude(context);
        std::string fullPath;
        const Node* root = ReadXmlFileInclude(include, context, fullPath);
        // Opened only after ReadXmlFileInclude, which resolves the file name against the including
        // file. Opened earlier, it would search from the wrong folder.
        IncludeScope scope(context, fullPath);
        // An unsupported constant only stops this file's constants.
        ParseConstants(root, context);
        add(CountParametersAt(root, helper, context, depth + 1));
    }
    for (const Node* condition = FirstChildElement(element, "if"); condition != nullptr;
         condition = NextSiblingElement(condition, "if"))
    {
        // The step is counted inside the action, so a condition that evaluates to 0 costs nothing.
        ProcessIfNode(condition, context, [&](const Node* enabled) {
            CountStep(context);
            add(CountParametersAt(enabled, helper, context, depth + 1));
        });
    }
    return total;
}

// Starts a section with a default state, so its top-level parameters carry no block prefix.
void ContentLoader::ReadSectionParams(const Node* section, ParsingContext& context, ParametersParsingHelper& helper,
                                      const std::string& hostApplicationName)
{
    ReadAndInsertParamsTags(section, context, helper, hostApplicationName, BlockState{});
}

// Goes through the children strictly in document order, because a descriptor's index is its
// position in the list. Conditions and included files keep the name prefixes of the current state
// and only add one to the depth; a block supplies a new state for each instance. Unlike the
// counting pass, it refuses unknown elements and text.
void ContentLoader::ReadAndInsertParamsTags(const Node* element, ParsingContext& context,
                                            ParametersParsingHelper& helper, const std::string& hostApplicationName,
                                            const BlockState& state)
{
    CheckDepth(state.mDepth, element);
    VLOG("description", kLogInfo, "ReadAndInsertParamsTags ", NameOf(element),
         ", inBlockNodeName:", state.mInBlockNodeName);

    for (const Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Text is named "" and refused below like any unknown element.
        const std::string_view name = child->type() == rapidxml::node_element ? NameOf(child) : std::string_view();
        if (name == "if")
        {
            ProcessIfNode(child, context, [&](const Node* enabled) {
                CountStep(context);
                BlockState nested = state;
                ++nested.mDepth;
                ReadAndInsertParamsTags(enabled, context, helper, hostApplicationName, nested);
            });
        }
        else if (name == "param")
        {
            ParameterDescriptor descriptor;
            // The state gives the parameter its block prefixes; the section flag and the defaults
            // come from the helper.
            ReadParam(descriptor, child, context, helper.mIsVstSection, state, helper.mMainProcessorInstance,
                      helper.mAllowAssignableInternalParam, helper.mMidiAssignableByDefault, hostApplicationName);
            if (descriptor.mName == "PluginEnabled")
                VLOG("description", kLogWarning,
                     "Deprecated mandatory parameter PluginEnabled found in xml parameters file, consider "
                     "removing it.");
            // Runs before the descriptor is moved into the list, so changes made by the hook are
            // stored.
            helper.OnParamRead(descriptor, child);
            helper.AddParsedDescriptor(std::move(descriptor));
        }
        else if (name == "block")
        {
            for (const BlockState& instance : ReadBlockInstances(child, context, state))
            {
                // Charged for each instance, whereas the counting pass charged the whole block
                // once.
                CountStep(context);
                ReadAndInsertParamsTags(child, context, helper, hostApplicationName, instance);
            }
        }
        else if (name == "xmlfile_parameters")
        {
            CountInclude(context);
            std::string fullPath;
            // The constants are not parsed again here: the counting pass has done it, and a second
            // time would raise a conflict for names without ignore-if-exists. The item lists and
            // tables are read now, before the parameters of the file that may refer to them.
            const Node* root = ReadXmlFileInclude(child, context, fullPath);
            IncludeScope scope(context, fullPath);
            ReadItemLists(root, context, false);
            ReadMappingTables(root, context);
            BlockState nested = state;
            ++nested.mDepth;
            ReadAndInsertParamsTags(root, context, helper, hostApplicationName, nested);
        }
        else if (name == "constants" || name == "item_list" || name == "mapping-table")
        {
            // Read before the walk.
        }
        else
        {
            Fail("Node not enabled " + std::string(name) + " under parent " + std::string(NameOf(element)), __LINE__);
        }
    }
}

// Builds the naming state of every instance of a block before any is walked. A block "osc" with
// nbblock 3 gives osc1, osc2 and osc3; a second instance of "lfo" inside osc2 becomes "osc2_lfo2".
// With a single instance no number is added and the name stays "osc".
std::vector<ContentLoader::BlockState> ContentLoader::ReadBlockInstances(const Node* block, ParsingContext& context,
                                                                         const BlockState& state)
{
    const std::string name = XmlTools::GetRequiredAttribute(block, "name");
    const Attribute* displayName = FindAttribute(block, "display_name");
    const std::int64_t count = ReadBlockCount(block, name, context);

    unsigned long first = 1;
    // Sets the number of the first instance: firstblock 0 gives osc0, osc1, and so on. Text that
    // isn't a number makes stoul throw, which ends the read.
    if (const Attribute* firstBlock = FindAttribute(block, "firstblock"))
        first = std::stoul(ValueOf(firstBlock), nullptr, 10);
    const Attribute* underscore = FindAttribute(block, "underscore");
    // Applies to names inside this block. The join with the parent's prefix follows the parent's
    // own setting, held in state.
    const bool separator = underscore != nullptr ? XmlTools::GetBoolAttribute(underscore, "block") : true;
    const Attribute* noPrefixAttribute = FindAttribute(block, "block_procname_no_prefix");
    const bool noPrefix = noPrefixAttribute != nullptr ? XmlTools::GetBoolAttribute(noPrefixAttribute, "block") : false;

    const ItemList* nameList = nullptr;
    if (const Attribute* list = FindAttribute(block, "name_list"))
        nameList = GetBlockItemList(context, ValueOf(list), name, count);
    const ItemList* displayNameList = nullptr;
    if (const Attribute* list = FindAttribute(block, "display_name_list"))
        displayNameList = GetBlockItemList(context, ValueOf(list), name, count);
    // A list of another length than the block would be read past its end.
    const auto checkList = [&](const ItemList* list) {
        if (list != nullptr && list->mItems.size() != static_cast<std::size_t>(count))
            Fail("item_list of " + std::to_string(list->mItems.size()) + " values for block " + name +
                     " that expects " + std::to_string(count),
                 __LINE__);
    };
    checkList(nameList);
    checkList(displayNameList);

    const Attribute* procNameAttribute = FindAttribute(block, "block_procname");
    const std::string procBase = procNameAttribute != nullptr ? ValueOf(procNameAttribute) : std::string();

    std::vector<BlockState> instances;
    instances.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i)
    {
        // Attributes such as block1_name count positions from 1 and are not shifted by firstblock.
        const std::string k = std::to_string(i + 1);
        const unsigned long number = first + static_cast<unsigned long>(i);
        const std::string indexText = count == 1 ? std::string() : std::to_string(number);

        std::string instanceName;
        // A name written for this very instance wins over the list, and the list over the numbered
        // block name. Names from the first two sources are used as they are, without a number.
        if (const Attribute* own = FindAttribute(block, "block" + k + "_name"))
            instanceName = ValueOf(own);
        else if (nameList != nullptr)
            instanceName = nameList->mItems[static_cast<std::size_t>(i)];
        else
            instanceName = name + indexText;

        BlockState instance;
        // Set before the display name, because resolving IDX_ references searches this expanded
        // name for the numbers.
        instance.mInBlockNodeName = state.mInBlockNodeName.empty()
                                        ? instanceName
                                        : state.mInBlockNodeName + (state.mSeparator ? "_" : "") + instanceName;

        std::string instanceDisplay;
        if (const Attribute* own = FindAttribute(block, "block" + k + "_displayname"))
            instanceDisplay = ResolveBlockIndices(ValueOf(own), instance.mInBlockNodeName, 0);
        else if (displayNameList != nullptr)
            instanceDisplay = displayNameList->mItems[static_cast<std::size_t>(i)];
        else if (displayName != nullptr)
        {
            // An empty display_name stays empty and gets no number, so the parent's display prefix
            // passes through unchanged below.
            instanceDisplay = ResolveBlockIndices(ValueOf(displayName), instance.mInBlockNodeName, 0);
            if (!instanceDisplay.empty())
                instanceDisplay += indexText;
        }
        else
            instanceDisplay = instanceName;

        if (instanceDisplay.empty())
            instance.mDisplayPrefix = state.mDisplayPrefix;
        else
            instance.mDisplayPrefix = state.mDisplayPrefix.empty()
                                          ? instanceDisplay
                                          : state.mDisplayPrefix + (state.mSeparator ? " " : "") + instanceDisplay;

        // Built from block_procname and numbered like the block name: base "env" in a parent
        // prefixed "voice1" gives "voice1_env2" for the second instance. At the top level a block
        // without block_procname leaves the prefix empty.
        instance.mProcessorNamePrefix =
            (state.mProcessorNamePrefix.empty() ? std::string()
                                                : state.mProcessorNamePrefix + (state.mSeparator ? "_" : "")) +
            (procBase.empty() ? std::string() : procBase + indexText);
        // Both settings come from this block alone and are not inherited from the one around it.
        instance.mSeparator = separator;
        instance.mNoPrefix = noPrefix;
        instance.mDepth = state.mDepth + 1;
        instances.push_back(std::move(instance));
    }
    return instances;
}

// Returns the root of the included file's document and its normalized path, which the caller needs
// for its IncludeScope. The node belongs to the context's cache and stays valid until ReadContent
// clears it.
const Node* ContentLoader::ReadXmlFileInclude(const Node* element, ParsingContext& context, std::string& fullPath)
{
    const std::string fileName = XmlTools::GetRequiredAttribute(element, "filename");
    // Files made on Windows write "\" between folders.
    const std::string relative = XmlTools::ToNativePath(fileName);
    const boost::filesystem::path relativePath(relative);
    // Refuses an empty name, an absolute path and a drive letter such as "C:". Any ".." part is
    // refused as well, even in "a/../b.xml", which would end up inside the folder.
    bool escapes = relative.empty() || relative[0] == '/' || relativePath.has_root_path() ||
                   (relative.size() >= 2 && relative[1] == ':');
    for (const auto& part : relativePath)
        if (part == "..")
            escapes = true;
    if (escapes)
        Fail("xml file '" + fileName + "' must be a relative path inside the instrument's folder.", __LINE__);

    const std::string currentFile = XmlTools::ToNativePath(context.mCurrentFile);
    // Relative to the file holding the inclusion, so "sub/a.xml" can name its neighbour as just
    // "b.xml".
    const boost::filesystem::path folder = boost::filesystem::path(currentFile).parent_path();
    const boost::filesystem::path joined = folder / relativePath;
    boost::system::error_code error;
    // The overload with an error code doesn't throw; a path that can't be examined is reported as
    // not found.
    if (!boost::filesystem::exists(joined, error))
        Fail("xml file '" + joined.string() + "' not found.", __LINE__);

    fullPath = NormalizedAbsolute(joined.string());
    std::string rootFolder = context.mRootFolder.empty()
                                 ? boost::filesystem::path(NormalizedAbsolute(currentFile)).parent_path().string()
                                 : context.mRootFolder;
    // The closing slash makes the comparison stop at a folder boundary. Without it, root
    // "/content/a" would also accept "/content/ab/x.xml".
    if (rootFolder.empty() || rootFolder.back() != '/')
        rootFolder += '/';
    if (fullPath.compare(0, rootFolder.size(), rootFolder) != 0)
        Fail("xml file '" + fileName + "' must be a relative path inside the instrument's folder.", __LINE__);

    // A file is read and parsed once per load, though the counting pass and each block instance of
    // the walk may ask for it. The full path is the key, so different relative spellings share one
    // document.
    auto found = context.mIncludedDocuments.find(fullPath);
    if (found == context.mIncludedDocuments.end())
    {
        std::string text = XmlTools::ReadFile(fullPath);
        if (text.empty())
            Fail("Failed to parse xml file '" + fullPath + "'", __LINE__);
        auto document = std::make_unique<XmlTools::XmlFileDocument>(std::move(text), fullPath);
        found = context.mIncludedDocuments.emplace(fullPath, std::move(document)).first;
    }
    if (found->second->Root == nullptr)
        Fail("xml file '" + fullPath + "' has no root node.", __LINE__);
    return found->second->Root;
}

// Replaces each "IDX_" plus block name with the number that follows this block name in the
// expanded name, plus the offset. For "Osc IDX_osc Level" and "osc2_lfo1" with offset 0, the block
// is "osc", the digits after it are "2", and the result is "Osc 2 Level". Text without "IDX_"
// comes back unchanged.
std::string ContentLoader::ResolveBlockIndices(const std::string& text, const std::string& expandedName,
                                               std::int32_t offset)
{
    static constexpr std::string_view kIdx = "IDX_";
    std::string result = text;
    std::size_t position = 0;
    while ((position = result.find(kIdx, position)) != std::string::npos)
    {
        const std::size_t start = position + kIdx.size();
        // The block name ends at an underscore, a space or the next "IDX_". npos is the largest
        // value of its type, so std::min picks whichever end exists.
        std::size_t end = std::min(result.find_first_of("_ ", start), result.find(kIdx, start));
        if (end == std::string::npos)
            end = result.size();
        const std::string block = result.substr(start, end - start);
        if (block.empty())
            Fail("Empty block name in '" + text + "' for parameter " + expandedName, __LINE__);

        std::size_t digits = std::string::npos;
        // Skips matches with no digit behind them. In "oscmix_osc3" the first "osc" is followed by
        // "m", so the search goes on and finds 3. The first match with a digit is used.
        for (std::size_t at = expandedName.find(block); at != std::string::npos; at = expandedName.find(block, at + 1))
        {
            const std::size_t after = at + block.size();
            if (after < expandedName.size() && expandedName[after] >= '0' && expandedName[after] <= '9')
            {
                digits = after;
                break;
            }
        }
        // This also happens for a reference to a block with a single instance, since such a block
        // gets no number.
        if (digits == std::string::npos)
            Fail("Couldn't find idx in block " + block + " for parameter " + expandedName, __LINE__);
        std::size_t digitsEnd = digits;
        while (digitsEnd < expandedName.size() && expandedName[digitsEnd] >= '0' && expandedName[digitsEnd] <= '9')
            ++digitsEnd;
        const std::string number = expandedName.substr(digits, digitsEnd - digits);
        std::int32_t index = 0;
        // Fails cleanly on a number too large for 32 bits, which is reported below instead of
        // being cut.
        const auto parsed = std::from_chars(number.data(), number.data() + number.size(), index);
        if (parsed.ec != std::errc() || parsed.ptr != number.data() + number.size())
            Fail("Bad block index for parameter " + expandedName + ": " + number, __LINE__);

        // Widened first, so adding the offset can't overflow.
        const std::string replacement = std::to_string(static_cast<std::int64_t>(index) + offset);
        result.replace(position, kIdx.size() + block.size(), replacement);
        // Continues after the inserted number, so it isn't searched again and each round moves
        // forward.
        position += replacement.size();
    }
    return result;
}

// ---------------------------------------------------------------------------
// Parsing helper

ContentLoader::ParametersParsingHelper::ParametersParsingHelper(InstrumentParamDesc* descriptions, bool isVstSection,
                                                                bool processors, bool allowAssignableInternalParam,
                                                                bool midiAssignableByDefault)
    : mDescriptions(descriptions), mIsVstSection(isVstSection), mProcessors(processors),
      mAllowAssignableInternalParam(allowAssignableInternalParam), mMidiAssignableByDefault(midiAssignableByDefault)
{}

ContentLoader::ParametersParsingHelper::~ParametersParsingHelper() = default;

// Hook called for each param element between its parsing and its storing. It does nothing by
// itself.
void ContentLoader::ParametersParsingHelper::OnParamRead(ParameterDescriptor&, const Node*) {}

// Checks and completes a descriptor before it is stored. In the vst section the parameters that
// can be automated must all come first: after one that can't, a later one that can is refused.
// Internal parameters are free of this rule. An empty display name falls back to the name.
void ContentLoader::ParametersParsingHelper::PrepareDescriptor(ParameterDescriptor& descriptor)
{
    if (mDescriptions == nullptr)
        Fail("No instrument descriptions to read into", __LINE__);
    if (descriptor.mDisplayName.empty())
        descriptor.mDisplayName = descriptor.mName;
    if (!mIsVstSection)
        return;
    const bool automatable = (descriptor.mVstFlags & kVstFlagCanAutomate) != 0;
    if (automatable && !mPreviousAutomatable)
        Fail("Parameter " + descriptor.mName +
                 " can't be automatable because the previous parameter  is non automatable.",
             __LINE__);
    // Never set back to true here, so the ban lasts for the rest of the section and not just for
    // the next parameter.
    if (!automatable)
        mPreviousAutomatable = false;
}

// The index the next descriptor will get: its position in its own list. The flag keeps the two
// lists apart, so position 2 is index 2 in the vst section and 2 combined with the flag in the
// internal one.
std::uint32_t ContentLoader::ParametersParsingHelper::NextIndex() const
{
    if (mIsVstSection)
        return static_cast<std::uint32_t>(mDescriptions->mVstParamDescriptors.size());
    return static_cast<std::uint32_t>(mDescriptions->mInternalParamDescriptors.size()) | kInternalParamIdFlag;
}

void ContentLoader::ParametersParsingHelper::AddParsedDescriptor(const ParameterDescriptor& descriptor)
{
    // PrepareDescriptor may fill in the display name, so it works on a copy and the caller's
    // descriptor stays as it was.
    ParameterDescriptor copy(descriptor);
    AddParsedDescriptor(std::move(copy));
}

void ContentLoader::ParametersParsingHelper::AddParsedDescriptor(ParameterDescriptor&& descriptor)
{
    // Must run first: it checks mDescriptions, which the lines below dereference.
    PrepareDescriptor(descriptor);
    ParameterDescriptorList& list =
        mIsVstSection ? mDescriptions->mVstParamDescriptors : mDescriptions->mInternalParamDescriptors;
    // The index is computed before the call adds anything, so it equals the position the
    // descriptor takes.
    mDescriptions->AddDescriptor(list, std::move(descriptor), NextIndex());
}
} // namespace Veloran::WrapperLib
