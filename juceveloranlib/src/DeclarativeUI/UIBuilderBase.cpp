/*
 * Fills a ParsingContext from XML elements: constants and macros, predefined styles and component
 * templates, following the files they include. Elements are handled in document order, so a
 * constant or parent style has to be defined before it is used. IncludeGuard loads each included
 * file, hands the document to the builder and keeps the path on a stack that detects cycles. The
 * style and template maps hold plain pointers into those documents or into copies made in the
 * builder's kept document, so entries must leave the maps before the trees they point into are
 * freed.
 */
#include "juceveloranlib/src/DeclarativeUI/UIBuilderBase.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

// Errors are located at this source (lambdas would name "operator()").
#define DECLUI_THROW(message)                                                                                          \
    throw ::Veloran::CException((message), "juceveloranlib/src/DeclarativeUI/UIBuilderBase", __LINE__)

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
const char* const kGuiChannel = "gui";
const char* const kBlockIndexMacro = "BLOCK_IDX";

// Returns the text as written, without replacing constants; callers that allow constants in the
// attribute pass the result through SubstituteConstants.
std::string RequiredAttributeText(const XmlTools::Node* element, std::string_view name)
{
    const XmlTools::Attribute* attribute = FindAttribute(name, element, nullptr);
    CheckRequired(attribute, __FILE__, __LINE__, name, std::string());
    return ValueOf(attribute);
}

bool IgnoreIfExists(const XmlTools::Node* element)
{
    const XmlTools::Attribute* attribute = FindAttribute("ignore-if-exists", element, nullptr);
    // Only the exact text "1" switches this on; a missing attribute or a value such as "true" does
    // not.
    return attribute != nullptr && ValueOf(attribute) == "1";
}

[[noreturn]] void ThrowNoRootNode(const std::string& path)
{
    DECLUI_THROW("Node (" + std::string("rootnode in file ") + path + ") required not defined ");
}

// The document (or copy without parent) at the top of node's tree.
const XmlTools::Node* TopOf(const XmlTools::Node* node)
{
    // A copy made without a parent is its own top, which is why the destructor compares with
    // mKeptNodes as well as with the document.
    while (node->parent() != nullptr)
        node = node->parent();
    return node;
}

// Names of included files stay inside the resources and search folders.
void CheckIncludedName(const std::string& name)
{
    const std::filesystem::path path(name);
    bool escapes = path.is_absolute() || name.empty();
    // Checks the normalised form, so "a/../b.xml" passes as "b.xml" while "a/../../b.xml" becomes
    // "../b.xml" and is refused.
    for (const auto& part : path.lexically_normal())
        escapes = escapes || part == "..";
    if (escapes)
        DECLUI_THROW("Included file name must stay inside the resources folders: " + name);
}
} // namespace

// The context stays with the caller and is still edited by the destructor, so it has to outlive
// the builder.
UIBuilderBase::UIBuilderBase(ParsingContext& context, unsigned slotIndex)
    : mContext(context), mSlotIndex(slotIndex), mKeptDocument(std::make_unique<XmlTools::Document>())
{
    ResetLayoutConstants();
}

UIBuilderBase::~UIBuilderBase()
{
    // Both clean-up steps follow parent pointers through TopOf, so they must run while the
    // included and kept documents still exist.
    ReleaseIncludedDocuments();
    // Styles copied into the kept document die with the builder.
    const XmlTools::Node* const kept = mKeptDocument.get();
    for (auto it = mContext.mPredefinedStyles.begin(); it != mContext.mPredefinedStyles.end();)
    {
        const XmlTools::Node* top = TopOf(it->second);
        const bool ownCopy = top == kept || std::find(mKeptNodes.begin(), mKeptNodes.end(), top) != mKeptNodes.end();
        it = ownCopy ? mContext.mPredefinedStyles.erase(it) : std::next(it);
    }
}

// Empty in this class: the __SKIN__ branch calls it after the skin is already stored in the
// context.
void UIBuilderBase::SetSlotStringValue(const std::string&, const std::string&, bool, unsigned) {}

// The false result leaves INSTRUMENTS_NB and VARIATIONS_NB undefined.
bool UIBuilderBase::GetInstrumentFilterKeys(std::vector<std::string>&) const
{
    return false;
}

// Always throws in this class, so param-driven constants and __SIZE__ need an implementation that
// supplies a controller. The callers also check for a null result.
std::unique_ptr<IParameterController> UIBuilderBase::CreateParameterController(std::uint32_t parameterIndex)
{
    DECLUI_THROW("No parameter controller available for parameter " + std::to_string(parameterIndex));
}

// Resolves "param" by name when the context has a lookup function, where a negative result means
// an unknown parameter. Without one, the same attribute must hold the index as a number.
std::uint32_t UIBuilderBase::GetFirstParameterIndex(const XmlTools::Node* element)
{
    const std::string name =
        GetRequiredAttribute("param", element, nullptr, mContext.mStringConstants, std::string(NameOf(element)));
    if (mContext.mParameterLookup)
    {
        const std::int32_t index = mContext.mParameterLookup(name);
        if (index < 0)
            DECLUI_THROW("Unknown parameter " + name);
        return static_cast<std::uint32_t>(index);
    }
    return GetRequiredAttributeAs<std::uint64_t>("param", element, nullptr, mContext.mNumericConstants,
                                                 std::string(NameOf(element)),
                                                 std::numeric_limits<std::uint32_t>::max() - 1);
}

bool UIBuilderBase::BuildResolutionsNode(const XmlTools::Node*)
{
    return true;
}

// ---- Constants and macros ---------------------------------------------------

void UIBuilderBase::ResetLayoutConstants()
{
    using namespace LayoutConstants;
    // Gives the layout names a value of 0 so that expressions using them can be evaluated before
    // real sizes are known.
    AssignConstants(mContext.mNumericConstants, {{kFill, 0.0},
                                                 {kParentHeight, 0.0},
                                                 {kParentWidth, 0.0},
                                                 {kPreviousLeft, 0.0},
                                                 {kPreviousRight, 0.0},
                                                 {kPreviousTop, 0.0},
                                                 {kPreviousBottom, 0.0}});
}

// Reads the constants in order into the context maps, and calls itself through
// ReadConstantsXmlFile for nested files. Invalid constants throw, whereas an unknown element type
// logs an error and returns false; constants read before that point stay defined. A null node is
// allowed and defines at most the built-ins.
bool UIBuilderBase::BuildConstantsAndMacrosNode(const XmlTools::Node* constantsNode, bool defineBuiltIns)
{
    const auto start = std::chrono::steady_clock::now();
    auto& numeric = mContext.mNumericConstants;
    auto& strings = mContext.mStringConstants;

    if (defineBuiltIns)
    {
        ResetLayoutConstants();
        std::vector<std::string> keys;
        // Only slot 0 defines the instrument counts. mInstrumentVariations must be set whenever
        // GetInstrumentFilterKeys returns true, because it is dereferenced below.
        if (mSlotIndex == 0 && GetInstrumentFilterKeys(keys))
        {
            // emplace keeps a value that is already there, so reading another file with built-ins
            // enabled does not change these numbers. Three filter keys give INSTRUMENTS_NB = 4.
            numeric.emplace("INSTRUMENTS_NB", static_cast<double>(keys.size() + 1));
            numeric.emplace("VARIATIONS_NB", static_cast<double>(CountVariations(keys, *mInstrumentVariations)));
        }
        numeric.emplace("__HOSTED__", mHosted ? 1.0 : 0.0);
        numeric.emplace("SOUND_DESIGN_MODE", IsSoundDesignMode() ? 1.0 : 0.0);
    }

    if (constantsNode != nullptr)
    {
        for (const XmlTools::Node* child = constantsNode->first_node(); child != nullptr; child = child->next_sibling())
        {
            if (child->type() != rapidxml::node_element)
                continue;
            const std::string_view kind = NameOf(child);
            // Handled before the name check, because an xmlfile element carries a filename and
            // needs no name.
            if (kind == "xmlfile")
            {
                ReadConstantsXmlFile(child);
                continue;
            }
            const std::string name = RequiredAttributeText(child, "name");
            // A name starting with a minus sign or a digit could not be told apart from a number
            // inside an expression.
            if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))
                DECLUI_THROW("Constants can't begin with a '-' or a number: " + name);
            const XmlTools::Attribute* value = FindAttribute("value", child, nullptr);
            const XmlTools::Attribute* param = FindAttribute("param", child, nullptr);
            std::string other;

            if (kind == "double")
            {
                // Tested before the value is read, so a skipped element creates no parameter
                // controller and its expression is never evaluated.
                if (numeric.count(name) != 0 && IgnoreIfExists(child))
                    continue;
                double number = 0.0;
                if (param != nullptr)
                {
                    number = GetParamDrivenNumericConstant(child, name);
                }
                else
                {
                    CheckRequired(value, __FILE__, __LINE__, "value", std::string());
                    // Only constants stored so far are visible to the expression, so the order of
                    // the elements matters.
                    number = ArithmeticExpression::evaluate(ValueOf(value), numeric);
                }
                // Runs before the assignment, so a conflicting name never enters the map.
                if (FindKeyInString(name, numeric, other))
                    DECLUI_THROW("Conflict in constant names (one is a substring of the other): " + name + " vs " +
                                 other + " ");
                numeric[name] = number;
            }
            else if (kind == "color")
            {
                if (mContext.mColourConstants.count(name) != 0 && IgnoreIfExists(child))
                    continue;
                if (FindKeyInString(name, mContext.mColourConstants, other))
                    DECLUI_THROW("Conflict in color constant names (one is a substring of the other): " + name +
                                 " vs " + other + " ");
                CheckRequired(value, __FILE__, __LINE__, "value", std::string());
                mContext.mColourConstants[name] = ColourFromString(mContext, ValueOf(value));
            }
            else if (kind == "string")
            {
                // For __SKIN__ the first definition wins even without ignore-if-exists; other
                // strings are skipped only when the element asks for it.
                if (strings.count(name) != 0 && (name == "__SKIN__" || IgnoreIfExists(child)))
                    continue;
                if (FindKeyInString(name, strings, other))
                    DECLUI_THROW("Conflict in constant names (one is a substring of the other): " + name + " vs " +
                                 other + " ");
                // Tests both directions: "BLOCK_IDX_2" contains the macro name and "IDX" is
                // contained in it, so both are refused.
                if (name.find(kBlockIndexMacro) != std::string::npos ||
                    std::string(kBlockIndexMacro).find(name) != std::string::npos)
                    DECLUI_THROW("Constant " + name + " conflicts with macro " + kBlockIndexMacro +
                                 " reserved by ParamBlockSelector.");
                if (name == "__SKIN__")
                {
                    if (mContext.mSkins.empty())
                    {
                        VLOG(
                            kGuiChannel, kLogNotice,
                            "[UIBuilder] Found __SKIN__ macro definition but no skins are available. Let's ignore it.");
                        // Leaves __SKIN__ undefined, and the remaining constants are still read.
                        continue;
                    }
                    CheckRequired(value, __FILE__, __LINE__, "value", std::string());
                    // The default skin may itself be written with string constants defined
                    // earlier; the result has to match the name of an entry in mSkins exactly.
                    const std::string skin = SubstituteConstants(ValueOf(value), strings);
                    mContext.mCurrentSkin = skin;
                    const bool known = std::any_of(mContext.mSkins.begin(), mContext.mSkins.end(),
                                                   [&skin](const SkinEntry& entry) { return entry.mName == skin; });
                    if (!known)
                        DECLUI_THROW("[UIBuilder] Default value for __SKIN__ macro is not a valid skin (" + skin + ")");
                    strings["__SKIN__"] = skin;
                    SetSlotStringValue("__SKIN__", skin, true, mSlotIndex);
                }
                else if (name == "__SIZE__")
                {
                    // __SIZE__ refers to a parameter instead of holding text. Nothing is added to
                    // the string map; the parameter's current value text goes to mCurrentSize.
                    mContext.mSizeParamIndex = GetFirstParameterIndex(child);
                    if (!mSizeParamController)
                    {
                        mSizeParamController = CreateParameterController(mContext.mSizeParamIndex);
                        if (!mSizeParamController)
                            DECLUI_THROW("No parameter controller for the size parameter " +
                                         std::to_string(mContext.mSizeParamIndex));
                    }
                    mContext.mCurrentSize = mSizeParamController->GetValueText();
                }
                else
                {
                    std::string text;
                    if (param != nullptr)
                    {
                        text = GetParamDrivenStringConstant(child, name);
                    }
                    else
                    {
                        CheckRequired(value, __FILE__, __LINE__, "value", std::string());
                        text = ValueOf(value);
                    }
                    // Constants inside the text are replaced now, so redefining one of them later
                    // does not change this stored value.
                    strings[name] = SubstituteConstants(text, strings);
                }
            }
            else
            {
                VLOG(kGuiChannel, kLogError, "[XML] Constants Node not existing ", kind, " title = ", name);
                return false;
            }
        }
    }

    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The integer division turns nanoseconds into whole microseconds, so 2500999 becomes 2500. The
    // time is added to the total of earlier calls.
    mConstantsTime +=
        static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 1000);
    return true;
}

namespace
{
// The "val" text of the child chosen by the parameter's discrete value.
std::string ChooseParamDrivenValue(const XmlTools::Node* constantNode, const std::string& name,
                                   IParameterController& controller)
{
    // Children are counted from 0 in document order, so an index of 1 picks the "val" of the
    // second child. The walk goes on after the match, because the total is needed for the check
    // below and each child must have a "val".
    const int count = controller.GetParamNbDiscreteValues();
    const int index = controller.GetDiscreteValueIndex();
    int children = 0;
    std::string chosen;
    ForEachElement(constantNode, [&](const XmlTools::Node* child) {
        const std::string text = RequiredAttributeText(child, "val");
        if (children == index)
            chosen = text;
        ++children;
    });
    // One child per discrete value is required: three children for a parameter with four values
    // throw, even if the current index has a child.
    if (children != count)
        DECLUI_THROW("Number of values node of constant " + name +
                     " doesn't match with nb of discrete values of param " + controller.GetParamName() + " : " +
                     std::to_string(children) + " vs " + std::to_string(count) + " ");
    return chosen;
}
} // namespace

// The controller lives only for this call. The constant therefore holds the parameter's value at
// build time and does not follow later changes until the node is built again.
double UIBuilderBase::GetParamDrivenNumericConstant(const XmlTools::Node* constantNode, const std::string& name)
{
    const std::unique_ptr<IParameterController> controller =
        CreateParameterController(GetFirstParameterIndex(constantNode));
    if (!controller)
        DECLUI_THROW("No parameter controller for constant " + name);
    const std::string text = ChooseParamDrivenValue(constantNode, name, *controller);
    return ArithmeticExpression::evaluate(text, mContext.mNumericConstants);
}

std::string UIBuilderBase::GetParamDrivenStringConstant(const XmlTools::Node* constantNode, const std::string& name)
{
    const std::unique_ptr<IParameterController> controller =
        CreateParameterController(GetFirstParameterIndex(constantNode));
    if (!controller)
        DECLUI_THROW("No parameter controller for constant " + name);
    // Returned as written; the caller replaces the string constants in it before storing.
    return ChooseParamDrivenValue(constantNode, name, *controller);
}

// Merges the constants of another file into the current maps. A file that can't be found is
// skipped, but one without a root node throws.
void UIBuilderBase::ReadConstantsXmlFile(const XmlTools::Node* xmlFileNode)
{
    const std::string name =
        SubstituteConstants(RequiredAttributeText(xmlFileNode, "filename"), mContext.mStringConstants);
    const std::string path = FindResourceFile(name);
    VLOG(kGuiChannel, kLogInfo, "Read xmlfilecomponent ", path);
    if (path.empty())
        return;
    // Has to stay in scope during the calls below, since nested includes are compared with the
    // paths of the guards still alive.
    IncludeGuard include(*this, path);
    if (include.RootNode() == nullptr)
        ThrowNoRootNode(path);
    // Built-ins are off because this runs inside an outer constants pass; the layout constants are
    // not reset half way through it.
    BuildConstantsAndMacrosNode(FindChildElement(include.RootNode(), "constants"), false);
    if (const XmlTools::Node* resolutions = FindChildElement(include.RootNode(), "resolutions"))
        BuildResolutionsNode(resolutions);
}

// ---- Included files -----------------------------------------------------------

std::string UIBuilderBase::FindResourceFile(const std::string& name) const
{
    // Converted first, so the check for escaping names sees the path in the form that is used for
    // the search.
    const std::string nativeName = XmlTools::ToNativePath(name);
    CheckIncludedName(nativeName);
    std::string first = mContext.mResourcesFolder;
    // A copy, because the front folder may be removed below and the context's own list must not
    // change.
    std::list<std::string> folders = mContext.mSearchFolders;
    if (first.empty())
    {
        // Without folders nothing is found (never the working directory).
        if (folders.empty())
        {
            VLOG("description", kLogWarning, "[CONF] File not found on ", nativeName, " (no resources folder)");
            return std::string();
        }
        // The first search folder takes the place of the missing resources folder. With folders A
        // and B, the search gets A as its main folder and B as the rest.
        first = folders.front();
        folders.pop_front();
    }
    std::string folder;
    if (!Resources::GetInstance()->FindFile(nativeName, folder, true, first, folders))
        return std::string();
    // Joined without a separator, so the folder text has to end with one. An empty result means
    // not found, and each caller decides whether that is an error.
    return folder + nativeName;
}

// Registers the file as open, then loads it. If loading fails without an exception, Loaded() stays
// false and RootNode() stays null, while the path remains registered until the guard is destroyed.
UIBuilderBase::IncludeGuard::IncludeGuard(UIBuilderBase& builder, const std::string& path) : mBuilder(builder)
{
    std::error_code error;
    std::filesystem::path normal = std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
    // Comparing a canonical path lets different spellings of one file, such as "a/./x.xml" and
    // "a/x.xml", match. If that can't be computed, the path is only normalised as text.
    const std::string key = error ? std::filesystem::path(path).lexically_normal().string() : normal.string();

    auto& open = mBuilder.mOpenFiles;
    if (std::find(open.begin(), open.end(), key) != open.end())
        DECLUI_THROW("File " + path + " includes itself");
    // Tested before the path is added, so exactly kMaxIncludeDepth files can be open at once. This
    // stops long chains that never repeat a file.
    if (open.size() >= kMaxIncludeDepth)
        DECLUI_THROW("Too many nested included files (more than " + std::to_string(kMaxIncludeDepth) + "): " + path);
    open.push_back(key);
    try
    {
        std::unique_ptr<XmlTools::XmlFileDocument> document;
        if (XmlTools::LoadDocument(path, document))
        {
            mLoaded = true;
            mRootNode = const_cast<XmlTools::Node*>(FindChildElement(&document->mDocument, "rootnode"));
            // The builder takes the document over, so nodes referenced by styles and templates
            // stay valid after the guard has gone.
            mBuilder.mIncludedDocuments.push_back(std::move(document));
        }
    }
    catch (...)
    {
        // A constructor that throws gets no destructor call, so the path has to be removed here or
        // it would count as open for good.
        open.pop_back();
        throw;
    }
}

UIBuilderBase::IncludeGuard::~IncludeGuard()
{
    // Guards are scoped objects that end in reverse order, so the last entry belongs to this one.
    mBuilder.mOpenFiles.pop_back();
}

// Drops the included documents along with the styles and templates that point into them. Entries
// whose nodes live elsewhere, such as merged styles in the kept document, survive.
void UIBuilderBase::ReleaseIncludedDocuments()
{
    if (mIncludedDocuments.empty())
        return;
    std::set<const XmlTools::Node*> released;
    for (const auto& document : mIncludedDocuments)
        released.insert(&document->mDocument);
    // Nothing may point into the released documents afterwards.
    for (auto it = mContext.mPredefinedStyles.begin(); it != mContext.mPredefinedStyles.end();)
        it = released.count(TopOf(it->second)) != 0 ? mContext.mPredefinedStyles.erase(it) : std::next(it);
    for (auto it = mContext.mComponentTemplates.begin(); it != mContext.mComponentTemplates.end();)
    {
        // Templates may have no node; those are kept, as they can't refer to a released document.
        const XmlTools::Node* node = it->second.mNode;
        it = node != nullptr && released.count(TopOf(node)) != 0 ? mContext.mComponentTemplates.erase(it)
                                                                 : std::next(it);
    }
    mIncludedDocuments.clear();
}

// ---- Predefined styles ----------------------------------------------------------

bool UIBuilderBase::BuildPredefinedStylesNode(const XmlTools::Node* stylesNode)
{
    if (stylesNode == nullptr)
        return true;
    // Throws before the counter is raised, so there is nothing to undo. The depth covers nested
    // for, if and array elements as well as included style files.
    if (mStyleDepth >= kMaxExpansionDepth)
        DECLUI_THROW("predefined-styles nested too deeply (more than " + std::to_string(kMaxExpansionDepth) +
                     " levels)");
    ++mStyleDepth;
    struct Leave
    {
        unsigned& depth;
        // Runs on exceptions too, so a failed element does not leave the depth raised for later
        // calls.
        ~Leave() { --depth; }
    } leave{mStyleDepth};

    ForEachElement(stylesNode, [&](const XmlTools::Node* child) {
        const std::string_view name = NameOf(child);
        if (name == "predef-xml-file")
        {
            ReadPredefinedStylesFile(child);
        }
        else if (name == "predefined-style")
        {
            AddPredefinedStyle(child);
        }
        else if (name == "array")
        {
            BuildPredefinedStylesArray(child);
        }
        else if (name == "for")
        {
            std::vector<ForLoopVariable> variables = ParseForNode(child, mContext);
            for (;;)
            {
                bool all = true;
                // Next stands on the left of && so that each variable advances in every round,
                // even after another has run out. The loop ends with the shortest list: variables
                // with three and two values give two rounds.
                for (ForLoopVariable& variable : variables)
                    all = variable.Next(mContext.mStringConstants, nullptr) && all;
                if (!all)
                    break;
                // Each round needs its own copy with the current loop values filled in, because
                // the next round overwrites those constants.
                XmlTools::Node* copy =
                    XmlTools::CopyNode(KeptDocument(), name, nullptr, child, mContext.mStringConstants);
                // The copy has no parent, so it is recorded here for the destructor to recognise
                // styles that point into it.
                mKeptNodes.push_back(copy);
                BuildPredefinedStylesNode(copy);
            }
        }
        else if (name == "if")
        {
            // A result of 1 builds the children and 0 skips them. A result of 3 throws, unless
            // positive_or_negative is present, whatever its value; negative results throw in both
            // cases.
            const std::string text =
                SubstituteConstants(RequiredAttributeText(child, "constant"), mContext.mStringConstants);
            const int value =
                TruncateToInt(ArithmeticExpression::evaluate(text, mContext.mNumericConstants), "<if>: constant");
            const bool positive = FindAttribute("positive_or_negative", child, nullptr) != nullptr;
            if (value == 1 || (positive && value > 0))
                BuildPredefinedStylesNode(child);
            else if (value != 0)
                DECLUI_THROW("<if>: constant must evaluate to 0 or 1.");
        }
        else
        {
            DECLUI_THROW("predefined-styles    - Node not existing    " + std::string(name));
        }
    });
    return true;
}

// Registers a style under its title. "Big:Base" registers "Big" as a merged copy of "Base" plus
// its own content, while a title without a colon registers the element itself, with no copy.
void UIBuilderBase::AddPredefinedStyle(const XmlTools::Node* styleNode)
{
    std::string name = SubstituteConstants(RequiredAttributeText(styleNode, "title"), mContext.mStringConstants);
    XmlTools::Node* element = const_cast<XmlTools::Node*>(styleNode);

    if (const std::size_t colon = name.find(':'); colon != std::string::npos)
    {
        // Splits at the first colon, so "A:B:C" looks for a parent called "B:C".
        const std::string parentName = name.substr(colon + 1);
        name.resize(colon);
        const auto parent = mContext.mPredefinedStyles.find(parentName);
        if (parent == mContext.mPredefinedStyles.end())
            DECLUI_THROW("Style    " + parentName + " not found in predefined styles so " + name +
                         " can't inherits from");

        // The merged style: the parent's copy, the declaring element's
        // attributes first (replacing same-named ones), its children last.
        // Everything is copied into the builder's document, so the style
        // outlives the files it came from.
        XmlTools::Document& kept = KeptDocument();
        // The empty map means that constants in the parent are copied as they stand, without being
        // replaced.
        XmlTools::Node* merged = XmlTools::CopyNode(kept, NameOf(parent->second), nullptr, parent->second, {});
        mKeptNodes.push_back(merged);
        for (const XmlTools::Attribute* attribute = styleNode->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
        {
            const std::string attributeName(NameOf(attribute));
            if (XmlTools::Attribute* same = merged->first_attribute(attributeName.c_str(), attributeName.size()))
                merged->remove_attribute(same);
            XmlTools::Attribute* copied = XmlTools::AddAttribute(
                kept, merged, NameOf(attribute), std::string_view(attribute->value(), attribute->value_size()));
            merged->remove_attribute(copied);
            // Each attribute goes to the very front, so the declaring element's own end up in
            // reverse order: a and b over a parent with c give b, a, c.
            merged->prepend_attribute(copied);
        }
        ForEachElement(styleNode, [&](const XmlTools::Node* child) {
            XmlTools::CopyNode(kept, NameOf(child), merged, child, {});
        });
        // By now this is the declaring element's title, including the parent part. It was needed
        // only for registration.
        if (XmlTools::Attribute* title = merged->first_attribute("title"))
            merged->remove_attribute(title);
        element = merged;
    }

    // Uses the name without its parent part, so "Big" and "Big:Base" collide. A style has to be
    // removed before it can be defined again.
    if (mContext.mPredefinedStyles.count(name) != 0)
        DECLUI_THROW("Style    " + name + " already found    in predefined styles");
    // The map does not own the node; the document holding it must live as long as the entry.
    mContext.mPredefinedStyles[name] = element;
}

void UIBuilderBase::BuildPredefinedStylesArray(const XmlTools::Node* arrayNode)
{
    const std::vector<AliasMapEntry> list = ReplaceNodeGetListOfAliasMap(arrayNode, mContext);
    for (const AliasMapEntry& entry : list)
    {
        // Puts this entry's aliases into the string constants before the copy below, which
        // replaces them in the style text. The next entry then applies its own.
        ApplyAliasMap(entry.mAliases, mContext.mStringConstants);
        const XmlTools::Node* styles = FindChildElement(entry.mNode, "predefined-styles");
        if (styles == nullptr)
            DECLUI_THROW("Node (" + std::string("predefined-styles") + ") required not defined ");
        XmlTools::Node* copy =
            XmlTools::CopyNode(KeptDocument(), "predefined-styles", nullptr, styles, mContext.mStringConstants);
        mKeptNodes.push_back(copy);
        BuildPredefinedStylesNode(copy);
    }
}

void UIBuilderBase::ReadPredefinedStylesFile(const XmlTools::Node* fileNode)
{
    // Used as written: string constants in this filename are not replaced.
    const std::string name = RequiredAttributeText(fileNode, "filename");
    const std::string path = FindResourceFile(name);
    VLOG(kGuiChannel, kLogInfo, "Read xmlfilecomponent ", path);
    if (path.empty())
        return;
    IncludeGuard include(*this, path);
    if (include.RootNode() == nullptr)
        ThrowNoRootNode(path);
    // Constants come first, because the styles of the same file may use them. A file without a
    // predefined-styles element is accepted.
    BuildConstantsAndMacrosNode(FindChildElement(include.RootNode(), "constants"), true);
    BuildPredefinedStylesNode(FindChildElement(include.RootNode(), "predefined-styles"));
}

void UIBuilderBase::RemovePredefinedStyle(const XmlTools::Node* styleNode)
{
    const std::string name = SubstituteConstants(RequiredAttributeText(styleNode, "title"), mContext.mStringConstants);
    // Erasing a name that isn't registered does nothing, so both forms can be tried. For
    // "Big:Base" the second call removes "Big".
    mContext.mPredefinedStyles.erase(name);
    // A style declared as name:parent is registered under its name.
    if (const std::size_t colon = name.find(':'); colon != std::string::npos)
        mContext.mPredefinedStyles.erase(name.substr(0, colon));
}

// ---- Component templates -----------------------------------------------------------

void UIBuilderBase::BuildComponentTemplates(const XmlTools::Node* templatesNode)
{
    // The callback lets a templates element pull in other files, and each of those comes back here
    // through ReadTemplateXmlFile.
    DeclarativeUI::BuildComponentTemplates(templatesNode, mContext,
                                           [this](const XmlTools::Node* fileNode) { ReadTemplateXmlFile(fileNode); });
}

// Stricter than the other file readers: a template file that can't be found throws, as does one
// without a "templates" element.
void UIBuilderBase::ReadTemplateXmlFile(const XmlTools::Node* fileNode)
{
    const std::string name = GetRequiredAttribute("filename", fileNode, nullptr, mContext.mStringConstants);
    const std::string path = FindResourceFile(name);
    if (path.empty())
        DECLUI_THROW(std::string("template-xml-file") + ": File " + name + " not found");
    IncludeGuard include(*this, path);
    // Separates a file that did not load, which is skipped, from one that loaded but has no root
    // node, which throws.
    if (!include.Loaded())
        return;
    if (include.RootNode() == nullptr)
        ThrowNoRootNode(path);
    BuildConstantsAndMacrosNode(FindChildElement(include.RootNode(), "constants"), true);
    // Only the root's first "templates" element is read.
    const XmlTools::Node* templates = FindChildElement(include.RootNode(), "templates");
    if (templates == nullptr)
        DECLUI_THROW(std::string("template-xml-file") + ": No node " + "templates" + " found");
    // Runs while the guard is alive, so a template file that includes itself, directly or through
    // others, is caught.
    BuildComponentTemplates(templates);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
