/*
 * Builds the instrument's GUI in two stages: a small wrapper document supplies constants and a
 * file name, then the generic builder reads the GUI file found under that name. During that second
 * stage the overridden hooks take over, passing element creation to the shared elements object and
 * replacing one special node with a panel file reference. The document behind that reference
 * belongs to the builder and is reused for each such node. Errors thrown as std::exception during
 * the build end as a stored message and a false result.
 */
#include "quillon/src/controller/QuillonUIBuilder.h"

#include "basictools/CException.h"
#include "basictools/CSingleton.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/Quillon/QuillonPanelsFactory.h"
#include "juceveloranlib/src/widgets/SliderFactory.h"
#include "juceveloranlib/src/widgets/instrument/ParamChoiceDestinations.h"

namespace Veloran::JuceVeloranLib::Quillon
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kOrigin = "Veloran::JuceVeloranLib::Quillon::QuillonUIBuilder::BuildUIFromXML";
}

QuillonUIBuilder::QuillonUIBuilder(WrapperLib::BaseController& controller, UI::SmartComponent* root, unsigned slot)
    : RidedUIBuilder(controller, root, slot)
{
    // The nine composed slider names through the factory that knows the instrument's feature sets.
    AddWidgetFactoryRows(GetInstrumentSliderFactoryRows());
    // The strips' "choice" lists are the instrument's choice trees of parameter names.
    AddWidgetFactoryRows(GetModStripFactoryRows(&ParamChoiceDestinations::Read));
    // The instrument's panels, views and effect screens come from their families' rows,
    // which the generic factory tries before this builder's own table.
}

QuillonUIBuilder::~QuillonUIBuilder() = default;

bool QuillonUIBuilder::BuildUIFromXML(const std::string& path)
{
    try
    {
        // Both stay in scope until the whole build is over, because rootNode and xmlFile are used
        // with them as their backing.
        std::unique_ptr<XmlTools::Document> document;
        std::string text;
        const XmlTools::Node* rootNode = XmlTools::ParseFileRootNode(path, document, text);
        if (rootNode == nullptr)
        {
            VLOG("gui", 4, kOrigin, " Error on opening XML document " + GetGuiFilePath());
            VELORAN_THROW("Node (" + std::string("rootnode") + ") required not defined ");
        }
        // Constants are built before the file name is read, since that lookup is given the string
        // constants. A failure here does not stop the build; it only makes the final result false.
        const bool constants = BuildConstantsAndMacrosNode(UI::FindChildElement(rootNode, "constants"), true);
        const XmlTools::Node* xmlFile = UI::FindChildElement(rootNode, "xmlfile");
        if (xmlFile == nullptr)
            VELORAN_THROW("Node (" + std::string("xmlfile") + ") required not defined ");
        const std::string name =
            UI::GetRequiredAttribute("filename", xmlFile, nullptr, GetBuildContext().mStringConstants);
        Resources* resources = CSingleton<Resources>::GetInstance();
        resources->EnsureInitialized();
        std::string folder;
        const bool found = resources->FindFile(name, folder, true);
        // The two parts are joined without a separator, so the folder has to end in one: "gui/"
        // and "main.xml" give "gui/main.xml".
        const std::string gui = found ? folder + name : std::string();
        // Built even when not found: the generic build reports the missing file.
        const bool built = UI::UIBuilder::BuildUIFromXML(gui);
        return constants && found && built;
    }
    catch (const std::exception& error)
    {
        SetLastError("[XML] Error on parse file " + GetGuiFilePath() + " : " + error.what());
        VLOG("gui", 4, kOrigin, " ", GetLastError());
        return false;
    }
}

void QuillonUIBuilder::BuildComponentNode(const XmlTools::Node* node, UI::SmartComponent* parent, int depth)
{
    if (UI::NameOf(node) != kInternalComponent)
    {
        RidedUIBuilder::BuildComponentNode(node, parent, depth);
        return;
    }
    // The panel node is made at the first request and kept, so later internal components skip this
    // block and build from the same node.
    if (mEnginePanelDocument == nullptr)
    {
        auto document = std::make_unique<XmlTools::Document>();
        XmlTools::Node* panel = XmlTools::AddChildNode(*document, "xmlfile_component", nullptr);
        XmlTools::AddAttribute(*document, panel, "title", kEnginePanelTitle);
        XmlTools::AddAttribute(*document, panel, "filename", kEnginePanelFile);
        // Moving the pointer leaves the document at its address, so panel stays valid as the
        // member node for as long as the builder keeps the document.
        mEnginePanelDocument = std::move(document);
        mEnginePanelNode = panel;
    }
    // The stored node is passed in place of the one met in the XML, so attributes written on the
    // internal component have no effect here.
    BuildXMLFileComponentNode(parent, depth, mEnginePanelNode);
}

UI::SmartComponent* QuillonUIBuilder::CreateBackgroundComponent(const XmlTools::Node* node, const std::string& title)
{
    return mElements.CreateBackground(*this, node, title);
}

UI::SmartComponent* QuillonUIBuilder::CreateSpecificComponent(const XmlTools::Node* node, const std::string& title,
                                                              bool& buildChildren)
{
    // A background match ends the search and leaves buildChildren as the caller set it; otherwise
    // the elements object receives the flag by reference and may change it.
    if (UI::SmartComponent* background = CreateBackgroundComponent(node, title))
        return background;
    return mElements.CreateComponent(*this, node, title, buildChildren);
}

UI::ISmartComponentListener* QuillonUIBuilder::CreateSpecificAction(const XmlTools::Node* node,
                                                                    const std::string& title)
{
    return mElements.CreateAction(*this, node, title);
}

bool QuillonUIBuilder::CreateSpecificSharedComponent(const XmlTools::Node* node)
{
    return mElements.CreateSharedComponent(*this, node);
}
} // namespace Veloran::JuceVeloranLib::Quillon
