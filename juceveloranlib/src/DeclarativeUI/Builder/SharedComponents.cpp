#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
// Generated files that the views of additional instrument slots leave out.
bool IsSkippedInSlotViews(const std::string& file)
{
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
} // namespace

bool UIBuilder::BuildSharedComponentsNode(const XmlTools::Node* sharedNode)
{
    CTiming timing("Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder::BuildSharedComponentsNode", 2, true);
    if (sharedNode != nullptr)
        ForEachChildNode(
            sharedNode, mBuildContext, [&](const XmlTools::Node* child) { BuildSharedComponent(child); }, 0);
    return true;
}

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
    else if (name == "text_tooltip" || name == "messagemanager" || name == "color_selector" ||
             name == "multi_sample_memory")
        VELORAN_THROW("Shared component " + name + " is not available in this build");
    else if (!CreateSpecificSharedComponent(element))
        VELORAN_THROW("sharedcomponent - Node not existing " + name);
}

void UIBuilder::BuildXMLFileComponentNode(SmartComponent* parent, int depth, const XmlTools::Node* element)
{
    BuildContext& context = mBuildContext;
    const std::string title = GetRequiredAttribute("title", element, nullptr, context.mStringConstants);
    bool hasChildElement = false;
    ForEachElement(element, [&](const XmlTools::Node*) { hasChildElement = true; });
    if (hasChildElement)
        VELORAN_THROW("XML File component " + title + " Should not have children");
    CTiming timing("XML File component " + title, 1, true);
    const std::string file = GetAttributeOrDefault("filename", element, nullptr, "", context.mStringConstants);
    auto placeholder = [&] {
        auto* empty = new SmartComponent(title);
        parent->addAndMakeVisible(empty);
        parent->AddSmartChild(empty);
    };
    if (GetSlotIndex() != 0 && IsSkippedInSlotViews(file))
    {
        placeholder();
        return;
    }
    const std::string path = FindResourceFile(file);
    if (path.empty())
        VELORAN_THROW("File \"" + file + "\" not found. Absolute path : " + context.mResourcesFolder + file);
    VLOG("gui", 2, "Read xmlfilecomponent " + path);
    IncludeGuard include(*this, path);
    const XmlTools::Node* rootNode = include.RootNode();
    if (rootNode == nullptr)
        VELORAN_THROW("Node (" + std::string("rootnode in file ") + path + ") required not defined ");
    const XmlTools::Node* styles = nullptr;
    const XmlTools::Node* templates = nullptr;
    if (const XmlTools::Node* constants = FindChildElement(rootNode, "constants"))
        BuildConstantsAndMacrosNode(constants, false);
    if ((styles = FindChildElement(rootNode, "predefined-styles")) != nullptr)
        BuildPredefinedStylesNode(styles);
    if ((templates = FindChildElement(rootNode, "templates")) != nullptr)
        BuildComponentTemplates(templates);
    if (const XmlTools::Node* components = FindChildElement(rootNode, "components"))
    {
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
    if (styles != nullptr)
        ForEachChildNode(
            styles, context,
            [&](const XmlTools::Node* child) {
                const std::string_view name = NameOf(child);
                if (name == "predefined-style")
                    RemovePredefinedStyle(child);
                else if (name != "predef-xml-file")
                    VELORAN_THROW("predefined-styles    - Node not existing    " + std::string(name));
            },
            0);
    if (const XmlTools::Node* actions = FindChildElement(rootNode, "actions"))
    {
        if (GetSlotIndex() != 0 && ActionsSkippedInSlotViews(file))
        {
            placeholder();
            return;
        }
        BuildActionsNode(actions);
    }
    if (templates != nullptr)
        for (auto it = context.mComponentTemplates.begin(); it != context.mComponentTemplates.end();)
            it = it->second.mContainer == templates ? context.mComponentTemplates.erase(it) : std::next(it);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
