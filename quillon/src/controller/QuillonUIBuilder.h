#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/instrument/InstrumentElements.h"
#include "wrapperlib/src/GUI/RidedUIBuilder.h"

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib::Quillon
{
// The instrument's GUI builder. The file it builds from is a wrapper: its
// "rootnode" holds the instrument's "constants" and an "xmlfile" naming the
// GUI XML file, found in the resource folders, that is built. Besides the
// generic elements it makes the instrument's own (InstrumentElements), its
// slider feature sets ("quilmodulation" ...), and turns "internal_component"
// into the engine's sound-design panel file. Message thread.
class QuillonUIBuilder : public WrapperLib::RidedUIBuilder
{
public:
    static constexpr const char* kInternalComponent = "internal_component";
    static constexpr const char* kEnginePanelTitle = "MODULE_NAME Engine SD Panel File";
    static constexpr const char* kEnginePanelFile = "gui_xml/../.bin/engine_XML_SUFFIX";

    QuillonUIBuilder(WrapperLib::BaseController& controller, DeclarativeUI::SmartComponent* root, unsigned slot);
    ~QuillonUIBuilder() override;

    bool BuildUIFromXML(const std::string& path) override;
    void BuildComponentNode(const XmlTools::Node* node, DeclarativeUI::SmartComponent* parent, int depth) override;
    DeclarativeUI::SmartComponent* CreateSpecificComponent(const XmlTools::Node* node, const std::string& title,
                                                           bool& buildChildren) override;
    DeclarativeUI::ISmartComponentListener* CreateSpecificAction(const XmlTools::Node* node,
                                                                 const std::string& title) override;
    bool CreateSpecificSharedComponent(const XmlTools::Node* node) override;
    virtual DeclarativeUI::SmartComponent* CreateBackgroundComponent(const XmlTools::Node* node,
                                                                     const std::string& title);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    InstrumentElements mElements;
    std::unique_ptr<XmlTools::Document> mEnginePanelDocument;
    // The one node that every "internal_component" builds; none before the first.
    XmlTools::Node* mEnginePanelNode = nullptr;
};
} // namespace Veloran::JuceVeloranLib::Quillon
