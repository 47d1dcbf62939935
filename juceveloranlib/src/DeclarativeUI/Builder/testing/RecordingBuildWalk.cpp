/*
 * Parses a GUI text as XML and walks its sections without creating widgets, noting each
 * component's title, parent, depth and box. Sections run in a fixed order: constants come first
 * because later attribute reads substitute them, and actions come last because connections are
 * checked against names already recorded. WalkChildren and WalkComponent call each other down the
 * tree, sharing the numeric constants in mWalkContext, which are rewritten for each boxed
 * component. A broken rule throws, and WalkText turns the exception into mLastError and a false
 * result.
 */
#include "juceveloranlib/src/DeclarativeUI/Builder/testing/RecordingBuildWalk.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/OwnedElements.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
constexpr const char* kRootName = "View Component";

// A resolution name such as "90%": a positive number followed by one character.
bool IsResolutionName(const std::string& name)
{
    // One character cannot hold both a digit and the character after it.
    if (name.size() < 2)
        return false;
    try
    {
        std::size_t used = 0;
        const std::string digits = name.substr(0, name.size() - 1);
        // The count of characters read guards against trailing text: "90%" gives "90", read in
        // full, while "9x%" gives "9x", of which stoi reads one character of two.
        return std::stoi(digits, &used) > 0 && used == digits.size();
    }
    catch (const std::exception&)
    {
        // stoi throws when there is no number or it does not fit an int; both just mean the name
        // is not a resolution.
        return false;
    }
}

// The value is read as a double and then cut to an int. The label, for example "w of Knob", tells
// the truncation helper which attribute it is handling.
int ReadBoxValue(const char* name, const XmlTools::Node* node, const XmlTools::Node* style,
                 const UIBuilderContext& context, const std::string& title)
{
    return TruncateToInt(GetRequiredAttributeAs<double>(name, node, style, context.mNumericConstants, title),
                         std::string(name) + " of " + title);
}
} // namespace

// The base constructor receives mWalkContext, so the context must already exist. It lives in
// WalkContextHolder, which is listed before UIBuilderBase and is therefore constructed first; a
// plain member of this class would be constructed too late.
RecordingBuildWalk::RecordingBuildWalk() : UIBuilderBase(mWalkContext, 0)
{
    mWalkContext.mResourcesFolder = "/nonexistent/";
}

RecordingBuildWalk::~RecordingBuildWalk() = default;

bool RecordingBuildWalk::WalkText(std::string text)
{
    // Only the error is reset here. Recorded components, actions and names stay, so use a new
    // object for each text to keep the records of two files apart.
    mLastError.clear();
    try
    {
        // The document is local to the try block, so its nodes are gone once the block ends. The
        // records hold strings and numbers of their own rather than node pointers, and stay usable
        // afterwards.
        XmlTools::XmlFileDocument document(std::move(text), "walk.xml");
        const XmlTools::Node* rootNode = nullptr;
        // Other top-level nodes may precede the root; the first element called "rootnode" is taken
        // and later ones are ignored.
        for (const XmlTools::Node* node = document.mDocument.first_node(); node != nullptr; node = node->next_sibling())
            if (XmlTools::IsElement(node) && NameOf(node) == "rootnode")
            {
                rootNode = node;
                break;
            }
        if (rootNode == nullptr)
            VELORAN_THROW("Node (" + std::string("rootnode") + ") required not defined ");
        Walk(rootNode);
    }
    catch (const std::exception& exception)
    {
        mLastError = exception.what();
    }
    catch (...)
    {
        // The result is derived from mLastError being empty, so an exception without a message
        // needs some text here to count as a failure.
        mLastError = "unknown error";
    }
    // Placed after the handlers so that it runs for a failed walk as well as a finished one.
    ReleaseIncludedDocuments();
    return mLastError.empty();
}

bool RecordingBuildWalk::BuildResolutionsNode(const XmlTools::Node* resolutionsNode)
{
    // The section is optional; a file without it passes.
    if (resolutionsNode == nullptr)
        return true;
    ForEachElement(resolutionsNode, [&](const XmlTools::Node* child) {
        if (NameOf(child) == "xmlfile")
            return;
        const std::string name = GetRequiredAttribute("name", child, nullptr, mWalkContext.mStringConstants);
        if (!IsResolutionName(name))
            VELORAN_THROW("Resolution " + name + " Invalid name, should be of type 90% ");
        // With no path the name stands in for it, so an element with only name "90%" is checked as
        // path "90%" too.
        const std::string path = GetAttributeOrDefault("path", child, nullptr, name, mWalkContext.mStringConstants);
        if (!IsResolutionName(path))
            VELORAN_THROW("Resolution path " + path + " Invalid, should be of type 90% ");
        // The sizes are read for the checks done while reading them; the values themselves are not
        // kept.
        GetRequiredAttributeAs<int>("w", child, nullptr, mWalkContext.mNumericConstants, "resolution");
        GetRequiredAttributeAs<int>("h", child, nullptr, mWalkContext.mNumericConstants, "resolution");
    });
    return true;
}

void RecordingBuildWalk::Walk(const XmlTools::Node* rootNode)
{
    UIBuilderContext& context = mWalkContext;
    BuildConstantsAndMacrosNode(FindChildElement(rootNode, "constants"), true);
    BuildResolutionsNode(FindChildElement(rootNode, "resolutions"));
    BuildPredefinedStylesNode(FindChildElement(rootNode, "predefined-styles"));
    // Shared components are noted by element name only, with no title or box. Predefined styles
    // among them are added here, ahead of the components that may refer to them.
    if (const XmlTools::Node* shared = FindChildElement(rootNode, "sharedcomponents"))
        ForEachChildNode(
            shared, context,
            [&](const XmlTools::Node* child) {
                const std::string name(NameOf(child));
                if (name == "predefined-style")
                    AddPredefinedStyle(child);
                mSharedElements.push_back(name);
            },
            0);
    if (const XmlTools::Node* templates = FindChildElement(rootNode, "templates"))
        BuildComponentTemplates(templates);
    const XmlTools::Node* components = FindChildElement(rootNode, "components");
    if (components == nullptr)
        VELORAN_THROW("Node (" + std::string("components") + ") required not defined ");
    const XmlTools::Node* style = GetPredefinedStyle(components, context);
    // The root serves as parent for the top-level components and supplies their PW, PH and FILL.
    // It is not added to mComponents.
    RecordedElement root;
    root.mElement = "components";
    root.mTitle = kRootName;
    root.mX = ReadBoxValue("x", components, style, context, kRootName);
    root.mY = ReadBoxValue("y", components, style, context, kRootName);
    root.mWidth = ReadBoxValue("w", components, style, context, kRootName);
    root.mHeight = ReadBoxValue("h", components, style, context, kRootName);
    // Entering the root's name makes it a valid end for a connection, and makes a component with
    // the same title fail as a duplicate.
    mComponentNames.insert(kRootName);
    WalkChildren(components, root, 0);
    if (const XmlTools::Node* actions = FindChildElement(rootNode, "actions"))
        WalkActions(actions);
    context.mComponentTemplates.clear();
}

// A nested "components" element is only a grouping: its children keep the same parent and depth as
// if written directly in the outer element. "params" elements are passed over.
void RecordingBuildWalk::WalkChildren(const XmlTools::Node* node, const RecordedElement& parent, int depth)
{
    ForEachChildNode(
        node, mWalkContext,
        [&](const XmlTools::Node* child) {
            const std::string_view name = NameOf(child);
            if (name == "components")
                WalkChildren(child, parent, depth);
            else if (name != "params")
                WalkComponent(child, parent, depth);
        },
        3);
}

void RecordingBuildWalk::WalkComponent(const XmlTools::Node* node, const RecordedElement& parent, int depth)
{
    UIBuilderContext& context = mWalkContext;
    const std::string name(NameOf(node));
    context.RecordUsedComponent(name);
    // Such an element counts as used, but it needs no title, gets no record and its children are
    // not walked.
    if (IsOwnedByParentWidget(name))
        return;
    // Top-level components have depth 0, so depth 64 is still accepted and 65 throws. The check
    // comes before the recursion below and so limits it.
    if (depth > kMaxComponentDepth)
        VELORAN_THROW("[XML] Components nested deeper than " + std::to_string(kMaxComponentDepth) + " levels at " +
                      name);
    // The title is looked up on the node itself, before any style is fetched, so a style cannot
    // supply it.
    const XmlTools::Attribute* titleAttribute = node->first_attribute("title");
    if (titleAttribute == nullptr)
        VELORAN_THROW(name + ": Attribute (" + "title" + ") required not defined." + " Parent: " + parent.mTitle);
    RecordedElement element;
    element.mElement = name;
    element.mTitle = SubstituteConstants(ValueOf(titleAttribute), context.mStringConstants);
    element.mParent = parent.mTitle;
    element.mDepth = depth;
    // Recorded with a zero box and without entering mComponentNames, so its title may repeat and
    // does not satisfy RequireName.
    if (name == "xmlfile_component")
    {
        // The file's components would be added to the parent: not read here.
        mComponents.push_back(element);
        return;
    }
    // The recording factory's box: the parent's size and the previous sibling's edges.
    ResetLayoutConstants();
    auto& constants = context.mNumericConstants;
    constants["PW"] = parent.mWidth;
    constants["PH"] = parent.mHeight;
    // Searching from the newest record finds the nearest earlier sibling; that sibling's own
    // descendants lie in between but have a greater depth. A sibling with x 10 and width 51 gives
    // PXB 10, PXE 61 and PXC 35, since the half is an integer division. With no sibling the values
    // from ResetLayoutConstants stand.
    for (auto it = mComponents.rbegin(); it != mComponents.rend(); ++it)
        if (it->mParent == parent.mTitle && it->mDepth == depth)
        {
            constants["PXB"] = it->mX;
            constants["PXE"] = it->mX + it->mWidth;
            constants["PXC"] = it->mX + it->mWidth / 2;
            constants["PYB"] = it->mY;
            constants["PYE"] = it->mY + it->mHeight;
            constants["PYC"] = it->mY + it->mHeight / 2;
            break;
        }
    const XmlTools::Node* style = GetPredefinedStyle(node, context);
    element.mX = ReadBoxValue("x", node, style, context, element.mTitle);
    element.mY = ReadBoxValue("y", node, style, context, element.mTitle);
    // FILL means the space left in the direction being read, so x must be known before w, and y
    // before h. In a parent 200 wide and 100 high, a component at 30,20 sees 170 while w is read
    // and 80 while h is read.
    constants["FILL"] = parent.mWidth - element.mX;
    element.mWidth = ReadBoxValue("w", node, style, context, element.mTitle);
    constants["FILL"] = parent.mHeight - element.mY;
    element.mHeight = ReadBoxValue("h", node, style, context, element.mTitle);
    // Constants are already substituted, so titles written differently still collide when they
    // expand to the same text.
    if (!mComponentNames.insert(element.mTitle).second)
        VELORAN_THROW("Component " + element.mTitle + " already found.");
    mComponents.push_back(element);
    // The children get the local element, not the copy inside mComponents: they append to that
    // vector, and a reference into it could dangle when it grows.
    WalkChildren(node, element, depth + 1);
}

// Action names are entered as the walk meets them, so a connection to an action must come after
// that action in the file. Component names are complete by then.
void RecordingBuildWalk::RequireName(const std::string& name, const std::string& message) const
{
    if (mComponentNames.count(name) == 0 && mActionNames.count(name) == 0)
        VELORAN_THROW(message);
}

void RecordingBuildWalk::WalkActions(const XmlTools::Node* actionsNode)
{
    UIBuilderContext& context = mWalkContext;
    const auto& strings = context.mStringConstants;
    ForEachChildNode(
        actionsNode, context,
        [&](const XmlTools::Node* child) {
            const std::string name(NameOf(child));
            if (name == "actions")
            {
                WalkActions(child);
                return;
            }
            context.RecordUsedComponent(name);
            if (name == "connect")
            {
                const std::string source = GetAttributeOrDefault("src", child, nullptr, "", strings);
                const std::string dest = GetRequiredAttribute("dest", child, nullptr, strings);
                // A connection without a source is allowed and is recorded with an empty one.
                if (!source.empty())
                    RequireName(source, "Connector src (" + source + ") not found on component or listener");
                const XmlTools::Attribute* subname = child->first_attribute("subname");
                // The destination is not looked up when it is "*" or when subname starts with a
                // positive number: subname "2" skips the lookup, while "abc" converts to 0 and
                // keeps it.
                if (dest != "*" && (subname == nullptr || std::strtol(ValueOf(subname).c_str(), nullptr, 10) <= 0))
                    RequireName(dest, "Component dest (" + dest + ") not found on component or listener");
                mConnections.emplace_back(source, dest);
                return;
            }
            if (name == "multi_connect")
            {
                std::vector<std::string> sources;
                std::vector<std::string> destinations;
                ForEachElement(child, [&](const XmlTools::Node* end) {
                    const XmlTools::Attribute* endName = end->first_attribute("name");
                    const std::string_view kind = NameOf(end);
                    if ((kind != "src" && kind != "dest") || endName == nullptr)
                        VELORAN_THROW("[multi_connect] Unknown node " + std::string(kind) +
                                      ", or missing name attribute");
                    (kind == "src" ? sources : destinations).push_back(SubstituteConstants(ValueOf(endName), strings));
                });
                if (sources.empty() || destinations.empty())
                    VELORAN_THROW("[multi_connect] Missing sources or destinations");
                // Each source is joined to each destination, so two sources and three destinations
                // record six connections.
                for (const std::string& source : sources)
                    for (const std::string& destination : destinations)
                    {
                        RequireName(source, "[multi_connect] Connector src (" + source +
                                                ") not found on component or listener");
                        RequireName(destination, "[multi_connect] Component dest (" + destination +
                                                     ") not found on component or listener");
                        mConnections.emplace_back(source, destination);
                    }
                return;
            }
            // Actions reuse the component record but fill in only element and title. The title
            // must be new among both components and actions, because RequireName accepts a name
            // from either set.
            RecordedElement action;
            action.mElement = name;
            action.mTitle = GetRequiredAttribute("title", child, nullptr, strings);
            if (mComponentNames.count(action.mTitle) != 0)
                VELORAN_THROW("Name already used for component " + action.mTitle + ".");
            if (!mActionNames.insert(action.mTitle).second)
                VELORAN_THROW("ComponentListener " + action.mTitle + " already found.");
            mActions.push_back(action);
        },
        1);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
