/*
 * Builds the objects that a GUI shares between its components, and the parts of a GUI that sit in
 * XML files of their own. A shared section first releases the previous section's tooltip objects
 * and message area, then handles its children in order; rows registered beforehand create the
 * tooltip, message area and colour selector parts. A message area with a named parent is held
 * detached until AttachMessageManager moves it there. An included file is read into the same build
 * context, and its predefined styles are taken out again once its components are built.
 */
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/BuilderLocation.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
// Generated files that the views of additional instrument slots leave out.
bool IsSkippedInSlotViews(const std::string& file)
{
    // Compared with the "filename" text as written, not with the path the file is found at, so
    // another spelling of the same path does not match.
    return file == "gui_xml/gui-tuto-instrument-view-generated.xml" || file == "gui_xml/gui-macro-generated.xml";
}

// Generated files whose actions the views of additional instrument slots leave out.
bool ActionsSkippedInSlotViews(const std::string& file)
{
    for (const char* name :
         {"gui_xml/gui-preset-info-generated.xml", "gui_xml/gui-side-panel-generated.xml",
          "gui_xml/gui-about-generated.xml", "gui_xml/KR7-tutorial-generated.xml", "gui_xml/gui-tuto-generated.xml",
          "gui_xml/gui-preset-browser-generated.xml", "gui_xml/gui-preset-browser-common-generated.xml",
          "gui_xml/gui-preset-browser-with-info-generated.xml", "gui_xml/gui-toolbar-generated.xml",
          "gui_xml/gui-bottom-toolbar-generated.xml", "gui_xml/gui-preset-browser-common-overriden.xml",
          "gui_xml/gui-preset-browser-with-info-overriden.xml", "gui_xml/gui-preset-info-overriden.xml"})
        if (file == name)
            return true;
    return false;
}

// The required "memory-index" of an element; its errors name no element.
int MemoryIndexOf(const XmlTools::Node* element, const std::map<std::string, double>& numericConstants)
{
    // Without this check a missing attribute would read as index 0 and pass for a real one.
    DECLUI_CHECK_REQUIRED(FindAttribute("memory-index", element, nullptr), "memory-index", std::string());
    return GetAttributeOrDefault<int>("memory-index", element, nullptr, 0, numericConstants);
}
} // namespace

// Rows are taken in order. A row for an element that already has one replaces it, and when a bad
// row throws, the rows before it stay registered.
void UIBuilder::AddSharedComponentRows(const std::vector<SharedComponentRow>& rows)
{
    for (const SharedComponentRow& row : rows)
    {
        const bool known =
            row.mElement == "text_tooltip" || row.mElement == "messagemanager" || row.mElement == "color_selector";
        // An empty creator is refused here, which lets BuildSharedComponent call mCreate without
        // testing it.
        if (!known || !row.mCreate)
            VELORAN_BUILDER_THROW("UIBuilder::AddSharedComponentRows",
                                  "Shared component row for an unknown element: " + std::string(row.mElement));
        mSharedComponentRows.insert_or_assign(std::string(row.mElement), row);
    }
}

// Undoes what TakeSharedParts and PlaceMessageManager set up. It can run when nothing is held, as
// it does before the first section.
void UIBuilder::ReleaseSharedComponents()
{
    // The objects go before the message area they may be hosted by.
    mComponentTooltipRegistrar = nullptr;
    // These are raw pointers to objects owned through mSharedObjects, so they are dropped before
    // their targets.
    mBuildContext.mSharedSignalSources.clear();
    mSharedObjects.clear();
    mHasTextTooltipManager = false;
    // A manager the editor set itself stays; only the released one is forgotten.
    if (mBuildContext.mTooltipManager == mSharedTooltipManager)
        mBuildContext.mTooltipManager = nullptr;
    mSharedTooltipManager = nullptr;
    ReleaseMessageManager();
}

// Removes the message area wherever it is: still detached and owned by mDetachedMessageManager, or
// already in the tree and owned by its parent. With no message area, only the stored parent name
// is cleared.
void UIBuilder::ReleaseMessageManager()
{
    if (mMessageManager != nullptr)
    {
        // PlaceMessageManager does not overwrite an existing entry, so the name may belong to
        // another component; the entry is erased only if it points to this one.
        const auto named = mBuildContext.mNamedComponents.find("Message Manager");
        if (named != mBuildContext.mNamedComponents.end() && named->second == mMessageManager)
            mBuildContext.mNamedComponents.erase(named);
        if (mBuildContext.mComponentToReparent == mMessageManager)
            mBuildContext.mComponentToReparent = nullptr;
        // A null mDetachedMessageManager means that ownership has passed to the parent, which then
        // has to delete its child. Otherwise the reset below destroys the component.
        if (mDetachedMessageManager == nullptr)
            if (auto* parent = dynamic_cast<SmartComponent*>(mMessageManager->getParentComponent()))
                parent->DeleteSmartChild(mMessageManager);
        mDetachedMessageManager.reset();
        mMessageManager = nullptr;
    }
    mMessageManagerParent.clear();
}

// Merges one creator's parts into what the section has gathered so far. An object or signal source
// replaces an earlier one of the same key; the tooltip manager and the registrar are replaced only
// when the parts bring one; the text tooltip flag, once set, stays set until the next release.
void UIBuilder::TakeSharedParts(SharedComponentParts parts)
{
    for (auto& [key, object] : parts.mObjects)
        mSharedObjects.insert_or_assign(key, std::move(object));
    for (const auto& [name, signals] : parts.mSignalSources)
        mBuildContext.mSharedSignalSources.insert_or_assign(name, signals);
    // Stored twice so that ReleaseSharedComponents can tell this manager from one that the editor
    // set itself.
    if (parts.mParamTooltipManager != nullptr)
        mBuildContext.mTooltipManager = mSharedTooltipManager = parts.mParamTooltipManager;
    mHasTextTooltipManager = mHasTextTooltipManager || parts.mHasTextTooltipManager;
    if (parts.mComponentTooltipRegistrar)
        mComponentTooltipRegistrar = std::move(parts.mComponentTooltipRegistrar);
}

// A null node is allowed and just releases the previous shared components. The result is true
// whenever the method returns, since errors are thrown.
bool UIBuilder::BuildSharedComponentsNode(const XmlTools::Node* sharedNode)
{
    CTiming timing("Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder::BuildSharedComponentsNode", 2, true);
    ReleaseSharedComponents();
    if (sharedNode != nullptr)
        ForEachChildNode(
            sharedNode, mBuildContext, [&](const XmlTools::Node* child) { BuildSharedComponent(child); }, 0);
    return true;
}

// Handles one child of the section, chosen by its element name. Names not listed here go to
// CreateSpecificSharedComponent, and one that it does not accept either is an error.
void UIBuilder::BuildSharedComponent(const XmlTools::Node* element)
{
    const std::string name(NameOf(element));
    mBuildContext.RecordUsedComponent(name);
    if (name == "predef-xml-file")
        ReadPredefinedStylesFile(element);
    else if (name == "predefined-style")
        AddPredefinedStyle(element);
    else if (name == "template-xml-file")
        ReadTemplateXmlFile(element);
    else if (name == "dialog_midi_assign")
        return;
    else if (name == "multi_sample_memory")
        BuildMultiSampleMemory(element);
    else if (name == "text_tooltip" || name == "messagemanager" || name == "color_selector")
    {
        // Tested before the creator runs, so a refused element has made nothing yet.
        if (name == "messagemanager" && mHasTextTooltipManager)
            VELORAN_BUILDER_THROW("UIBuilder::BuildSharedComponent",
                                  "Can't have both \"text_tooltip\" and \"messagemanager\".");
        const auto row = mSharedComponentRows.find(name);
        if (row == mSharedComponentRows.end())
            VELORAN_BUILDER_THROW("UIBuilder::BuildSharedComponent",
                                  "Shared component " + name + " is not available in this build");
        SharedComponentParts parts = row->second.mCreate(element, *this);
        // Only this element's component is used; one handed over by another creator is destroyed
        // with its parts. Placing comes before TakeSharedParts, so a throw here leaves the shared
        // objects as they were.
        if (name == "messagemanager")
            PlaceMessageManager(element, std::move(parts.mComponent));
        TakeSharedParts(std::move(parts));
    }
    else if (!CreateSpecificSharedComponent(element))
        VELORAN_BUILDER_THROW("UIBuilder::BuildSharedComponent", "sharedcomponent - Node not existing " + name);
}

// Leaves the component in one of three states: detached with a parent name for
// AttachMessageManager, detached because there is no root view yet, or directly in the root view.
// mMessageManager points to it in each case but never owns it.
void UIBuilder::PlaceMessageManager(const XmlTools::Node* element, std::unique_ptr<SmartComponent> component)
{
    // The name is fixed because the component is registered, and later looked up for release,
    // under exactly this text.
    if (component == nullptr || component->GetName() != "Message Manager")
        VELORAN_BUILDER_THROW("UIBuilder::PlaceMessageManager",
                              "Shared component messagemanager made no component named Message Manager");
    // A second message area replaces the first.
    ReleaseMessageManager();
    // The raw pointer is taken before the unique_ptr is moved away below.
    mMessageManager = component.get();
    mBuildContext.mComponentToReparent = mMessageManager;
    mBuildContext.mNamedComponents.try_emplace("Message Manager", mMessageManager);
    if (const XmlTools::Attribute* parent = element->first_attribute("parent"))
    {
        // Only the name is kept, as the parent is looked up later and need not exist yet.
        mMessageManagerParent = ValueOf(parent);
        mDetachedMessageManager = std::move(component);
        return;
    }
    if (mRootComponent == nullptr)
    {
        mDetachedMessageManager = std::move(component);
        return;
    }
    // JUCE's addAndMakeVisible does not take ownership; the released pointer is handed over by
    // AddSmartChild.
    mRootComponent->addAndMakeVisible(mMessageManager);
    mMessageManager->InheritViewContext();
    mRootComponent->AddSmartChild(component.release());
}

// To be called once the named parent has been built, because a parent that cannot be found throws.
// Without a parent name nothing is moved and only the final update runs.
void UIBuilder::AttachMessageManager()
{
    if (mMessageManager == nullptr)
        return;
    if (!mMessageManagerParent.empty())
    {
        SmartComponent* parent = FindComponent(mMessageManagerParent);
        if (parent == nullptr)
            VELORAN_BUILDER_THROW("UIBuilder::AttachMessageManager",
                                  "Couldn't find component " + mMessageManagerParent + " (parent of messagemanager)");
        // The move happens only while the component is still held detached and still marked for
        // reparenting, so a second call does not add it again.
        if (mBuildContext.mComponentToReparent != nullptr && mDetachedMessageManager != nullptr)
        {
            mDetachedMessageManager->setVisible(true);
            parent->addAndMakeVisible(mDetachedMessageManager.get());
            mDetachedMessageManager->InheritViewContext();
            parent->AddSmartChild(mDetachedMessageManager.release());
        }
    }
    mMessageManager->UpdateAfterChildrenLoading();
}

// Reads the settings, makes the memory and keeps it for FindMultiSampleMemory. Without
// "max-duration" the limit is 60000.
void UIBuilder::BuildMultiSampleMemory(const XmlTools::Node* element)
{
    BuildContext& context = mBuildContext;
    MultiSampleMemorySettings settings;
    settings.mTitle = GetRequiredAttribute("title", element, nullptr, context.mStringConstants);
    settings.mParameters = GetParametersAttributes(element, settings.mTitle, context);
    settings.mMemoryIndex = MemoryIndexOf(element, context.mNumericConstants);
    settings.mMaxDuration = GetAttributeOrDefault<std::uint64_t>(
        "max-duration", element, nullptr, MultiSampleMemorySettings::kDefaultMaxDuration, context.mNumericConstants);
    // The registered creator takes the place of the plain record. It may return null, which is not
    // stored, so FindMultiSampleMemory can use the entries without testing them.
    std::unique_ptr<IMultiSampleMemory> memory = mMultiSampleMemoryCreator
                                                     ? mMultiSampleMemoryCreator(element, settings, *this)
                                                     : std::make_unique<MultiSampleMemoryRecord>(settings);
    if (memory != nullptr)
        mMultiSampleMemories.push_back(std::move(memory));
}

// Returns the first match in build order, so of two memories with the same index the earlier one
// is found. Null when no memory has the index.
IMultiSampleMemory* UIBuilder::FindMultiSampleMemory(const XmlTools::Node* element) const
{
    const int index = MemoryIndexOf(element, mBuildContext.mNumericConstants);
    for (const auto& memory : mMultiSampleMemories)
        if (memory->GetMemoryIndex() == index)
            return memory.get();
    return nullptr;
}

// Builds the content of another XML file under the parent. The sections are taken in a fixed order
// whatever their order in the file: constants, styles, templates, components, then actions. Each
// can therefore use what the earlier ones defined.
void UIBuilder::BuildXMLFileComponentNode(SmartComponent* parent, int depth, const XmlTools::Node* element)
{
    BuildContext& context = mBuildContext;
    const std::string title = GetRequiredAttribute("title", element, nullptr, context.mStringConstants);
    bool hasChildElement = false;
    ForEachElement(element, [&](const XmlTools::Node*) { hasChildElement = true; });
    if (hasChildElement)
        VELORAN_BUILDER_THROW("UIBuilder::BuildXMLFileComponentNode",
                              "XML File component " + title + " Should not have children");
    CTiming timing("XML File component " + title, 1, true);
    const std::string file = GetAttributeOrDefault("filename", element, nullptr, "", context.mStringConstants);
    // An empty component with the element's title stands in for content that is left out, so the
    // parent still gets a child. It is added directly, without the AddComponent call that the
    // wrapper below goes through.
    auto placeholder = [&] {
        auto* empty = new SmartComponent(title);
        parent->addAndMakeVisible(empty);
        parent->AddSmartChild(empty);
    };
    // Slot 0 reads every file. In slot 1, "gui_xml/gui-macro-generated.xml" gives only the
    // placeholder, and the file is not even looked up.
    if (GetSlotIndex() != 0 && IsSkippedInSlotViews(file))
    {
        placeholder();
        return;
    }
    const std::string path = FindResourceFile(file);
    VLOG("gui", kLogInfo, "Read xmlfilecomponent " + path);
    if (path.empty())
        VELORAN_BUILDER_THROW("UIBuilder::BuildXMLFileComponentNode",
                              "File \"" + file + "\" not found. Absolute path : " + context.mResourcesFolder + file);
    // The included file's root node comes from this guard, which stays in scope until all the
    // sections have been read.
    IncludeGuard include(*this, path);
    const XmlTools::Node* rootNode = include.RootNode();
    if (rootNode == nullptr)
        VELORAN_BUILDER_THROW("UIBuilder::BuildXMLFileComponentNode",
                              "Node (" + std::string("rootnode in file ") + path + ") required not defined ");
    const XmlTools::Node* styles = nullptr;
    if (const XmlTools::Node* constants = FindChildElement(rootNode, "constants"))
        BuildConstantsAndMacrosNode(constants, false);
    if ((styles = FindChildElement(rootNode, "predefined-styles")) != nullptr)
        BuildPredefinedStylesNode(styles);
    const XmlTools::Node* templates = FindChildElement(rootNode, "templates");
    if (templates != nullptr)
        BuildComponentTemplates(templates);
    if (const XmlTools::Node* components = FindChildElement(rootNode, "components"))
    {
        // Attributes on "components" call for a component around the file's content, set up from
        // that node. With no attribute the children go straight into the parent, with no extra
        // level.
        if (components->first_attribute() != nullptr)
        {
            auto* wrapper = new SmartComponent(title);
            AddComponent(parent, wrapper, components);
            BuildChildrenNodes(components, wrapper, depth);
            wrapper->UpdateAfterChildrenLoading();
        }
        else
            BuildChildrenNodes(components, parent, depth);
    }
    // The file's own styles serve its components only, so they are removed before the actions are
    // built. A "predef-xml-file" child is accepted here but nothing is removed for it.
    if (styles != nullptr)
        ForEachChildNode(
            styles, context,
            [&](const XmlTools::Node* child) {
                const std::string_view name = NameOf(child);
                if (name == "predefined-style")
                    RemovePredefinedStyle(child);
                else if (name != "predef-xml-file")
                    VELORAN_BUILDER_THROW("UIBuilder::BuildXMLFileComponentNode",
                                          "predefined-styles    - Node not existing    " + std::string(name));
            },
            0);
    if (const XmlTools::Node* actions = FindChildElement(rootNode, "actions"))
    {
        // The file's components are already in place by now; only its actions are left out.
        if (GetSlotIndex() != 0 && ActionsSkippedInSlotViews(file))
        {
            placeholder();
            return;
        }
        BuildActionsNode(actions);
    }
    // Only templates whose container is this file's node are erased, so those defined elsewhere
    // stay. erase returns the next position, which is why the loop advances by itself only past
    // entries it keeps.
    if (templates != nullptr)
        for (auto it = context.mComponentTemplates.begin(); it != context.mComponentTemplates.end();)
            it = it->second.mContainer == templates ? context.mComponentTemplates.erase(it) : std::next(it);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
