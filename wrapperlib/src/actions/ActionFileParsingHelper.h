#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/ParsingContext.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Veloran::WrapperLib
{
class PresetParametersLock;
class PolyLimiter;
class EngineCache;
struct SlotRecord;

using ActionParsingContext = JuceVeloranLib::DeclarativeUI::ParsingContext;

// A parameter name of the slot's description to the parameter's id in that
// slot (slot * 1000000 added); kUnknownParamId for a name it does not know.
using ParamNameResolver = std::function<ParamId(const std::string& name)>;
inline constexpr ParamId kUnknownParamId = 0xFFFFFFFFu;

// The processor id of the first engine library path that contains the text;
// -1 when none does (the component answers with ProcessorDescriptors).
using ProcessorLibPathLookup = std::function<std::int32_t(const std::string& text)>;

// Everything the creation of one action element receives. The reader fills
// one per element; tests build their own.
struct ActionCreation
{
    const XmlTools::Node* mElement = nullptr;
    // The element's name, for messages.
    std::string mElementName;
    // The parsing context shared by the action file and the files it includes.
    ActionParsingContext* mContext = nullptr;
    ParamNameResolver mResolveParamName;
    ActionComponent mComponent;
    // The slot the action file belongs to (0 to 2) and its record (may be null).
    std::uint32_t mSlot = 0;
    SlotRecord* mSlotRecord = nullptr;
    ProcessorLibPathLookup mFindProcessorByLibPath;

    // The context's constants; empty maps without a context.
    const std::map<std::string, double>& NumericConstants() const;
    const std::map<std::string, std::string>& StringConstants() const;

    // The name with the text constants expanded, then resolved;
    // kUnknownParamId without a resolver or for an unknown name.
    ParamId ResolveParamName(const std::string& name) const;
    // A required attribute naming a parameter, read and resolved as above.
    ParamId GetRequiredParamAttribute(std::string_view attribute, const std::string& contextText = std::string()) const;
};

// ---- Creation operations, one per element of the action file ----------
// Each validates the element completely and throws Veloran::CException on a
// fault; nothing is created then. A null result means the element creates no
// action (its list entry stays empty).
std::unique_ptr<IParamAction> CreateParamInfoModifier(const ActionCreation& creation);
std::unique_ptr<IParamAction> CreateParamReseter(const ActionCreation& creation);
std::unique_ptr<IParamAction> CreateLocalPresetReseter(const ActionCreation& creation);
std::unique_ptr<IParamAction> CreateParamLinked(const ActionCreation& creation);
std::unique_ptr<PresetParametersLock> CreatePresetParametersLock(const ActionCreation& creation);
// The slot's samples manager (SamplesManager::Create).
std::unique_ptr<IParamAction> CreateSamplesManager(const ActionCreation& creation);
std::unique_ptr<IParamAction> CreateModMatrixManager(const ActionCreation& creation);
std::unique_ptr<IParamAction> CreateXMLDataLoader(const ActionCreation& creation);
std::unique_ptr<IParamAction> CreateParamForcer(const ActionCreation& creation);
std::unique_ptr<IParamAction> CreateProxyParam(const ActionCreation& creation);
std::unique_ptr<IParamAction> CreateDiscreteParamSwapper(const ActionCreation& creation);
// The limiter's target slot is PolyLimiter::GetSlotId.
std::unique_ptr<PolyLimiter> CreatePolyLimiter(const ActionCreation& creation);
std::unique_ptr<EngineCache> CreateEngineCache(const ActionCreation& creation);
std::unique_ptr<IParamAction> CreateParamSplitter(const ActionCreation& creation);
std::unique_ptr<IParamAction> CreateCustomablePresetParam(const ActionCreation& creation);

namespace ActionFileParsingHelper
{
// Nesting of "xmlfile_actions" inclusions accepted.
inline constexpr unsigned kMaxIncludeDepth = 32;

// Marks an action file as being read on this thread for its lifetime. Throws
// CException "Action file includes itself: <path>" when the file is already
// being read (an include loop) and "Action files nested too deep: <path>"
// past kMaxIncludeDepth open files; `location` names the reader.
class OpenFileGuard
{
public:
    OpenFileGuard(const std::string& path, const char* location);
    ~OpenFileGuard();
    OpenFileGuard(const OpenFileGuard&) = delete;
    OpenFileGuard& operator=(const OpenFileGuard&) = delete;
};

// Reads the first "constants" child of root into the context; true when
// there is none. A child other than "double" or "string" is logged, ends the
// reading and gives false.
bool ParseActionConstants(const XmlTools::Node* root, ActionParsingContext& context);

// How one element of the table is stored; the reader's own business.
enum class ElementKind
{
    kConstants,
    kAction,
    kPresetLock,
    kSamplesManager,
    kPolyLimiter,
    kEngineCache,
    kInclude,
};

struct ElementEntry
{
    const char* mName;
    ElementKind mKind;
    // For kAction, kSamplesManager: the creation operation.
    std::unique_ptr<IParamAction> (*mCreate)(const ActionCreation&);
};

// The element table, in the order names are compared.
const std::vector<ElementEntry>& GetElementTable();

// Creates what one element declares and stores it in creation.mSlotRecord
// (required). "xmlfile_actions" reads the included file in place.
void CreateActionElement(const ActionCreation& creation);

// Reads an action file whose path is known: parses it ("Node (rootnode)
// required not defined " for an empty file or one without "rootnode"),
// reads its constants into the context, then creates its elements in
// document order. On a fault it logs "[XML] Error on parse file " + path and
// rethrows; what was created before stays in the record. `base` gives the
// context (required), the resolver, the component, the slot and its record
// (required); its element fields are ignored.
void ReadActionFile(const std::string& path, const ActionCreation& base);


// The elements of an already parsed root (its constants already read).
void ReadActionElements(const XmlTools::Node* root, const ActionCreation& base);

// Finds a file named in an action file ("\\" read as "/"): the context's
// resources folder (the process's when the context has none), its search
// folders, then the process search list. outPath is the folder found
// followed by the name. An empty or absolute name, or one with a ".."
// component, throws: names of an action file stay inside those folders.
bool FindResourceFile(const ActionParsingContext& context, const std::string& name, bool warnIfMissing,
                      std::string& outPath);

// Attribute readers with size checks. The text is an expression over the
// numeric constants, truncated toward zero.
// Unsigned: a negative value wraps to its unsigned form; above maximum throws
// context + ": attribute " + name + " too big: " + value + " (max " + maximum + ")";
// absent: context + ": " (when not empty) + "Attribute (" + name + ") required not defined".
std::uint32_t GetRequiredAttributeAs(std::string_view name, const XmlTools::Node* element,
                                     const std::map<std::string, double>& numericConstants,
                                     const std::string& contextText, std::uint32_t maximum = 0xFFFFFFFFu);
// Signed: absent gives the default; a value whose unsigned form exceeds the
// maximum throws "attribute " + name + " too big: " + value + " (max " + maximum + ")".
std::int32_t GetAttributeOrDefault(std::string_view name, const XmlTools::Node* element, const XmlTools::Node* style,
                                   std::int32_t defaultValue, const std::map<std::string, double>& numericConstants,
                                   std::uint32_t maximum = 0xFFFFFFFFu);
} // namespace ActionFileParsingHelper
} // namespace Veloran::WrapperLib
