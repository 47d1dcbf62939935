#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/ParsingContext.h"
#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"
#include "juceveloranlib/src/Preset/InstrumentPartNames.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// The part of the editor's builder that reads GUI XML without any GUI
// class: the "constants" sections with their macros, the predefined styles,
// the component templates and the files they include. The editor's builder
// derives from it and answers the hooks with the real services (preset
// manager, parameter controllers, resolutions).
class UIBuilderBase
{
public:
    // Included files open at once (the include chain).
    static constexpr unsigned kMaxIncludeDepth = 32;

    explicit UIBuilderBase(ParsingContext& context, unsigned slotIndex = 0);
    virtual ~UIBuilderBase();

    UIBuilderBase(const UIBuilderBase&) = delete;
    UIBuilderBase& operator=(const UIBuilderBase&) = delete;

    // ---- Constants and macros ----
    // False when a child is no constant kind (the rest is then not read).
    bool BuildConstantsAndMacrosNode(const XmlTools::Node* constantsNode, bool defineBuiltIns);
    // Sets "PW", "PH", "PXB", "PXE", "PYB", "PYE" and "FILL" to 0.
    void ResetLayoutConstants();
    void ReadConstantsXmlFile(const XmlTools::Node* xmlFileNode);
    double GetParamDrivenNumericConstant(const XmlTools::Node* constantNode, const std::string& name);
    std::string GetParamDrivenStringConstant(const XmlTools::Node* constantNode, const std::string& name);

    // ---- Predefined styles ----
    bool BuildPredefinedStylesNode(const XmlTools::Node* stylesNode);
    void AddPredefinedStyle(const XmlTools::Node* styleNode);
    void BuildPredefinedStylesArray(const XmlTools::Node* arrayNode);
    void ReadPredefinedStylesFile(const XmlTools::Node* fileNode);
    void RemovePredefinedStyle(const XmlTools::Node* styleNode);

    // ---- Component templates ----
    void BuildComponentTemplates(const XmlTools::Node* templatesNode);
    // A "template-xml-file" element: the file's "constants", then its "templates".
    void ReadTemplateXmlFile(const XmlTools::Node* fileNode);

    // Releases the documents of included files (at the end of a build); the
    // styles and templates that point into them are dropped too.
    void ReleaseIncludedDocuments();

    // Parses an included file into a document that lives until
    // ReleaseIncludedDocuments; the file is entered in the include chain
    // until the returned guard ends. Null root when the file is empty.
    class IncludeGuard
    {
    public:
        IncludeGuard(UIBuilderBase& builder, const std::string& path);
        ~IncludeGuard();
        IncludeGuard(const IncludeGuard&) = delete;
        IncludeGuard& operator=(const IncludeGuard&) = delete;
        XmlTools::Node* RootNode() const { return mRootNode; }
        // False for an empty file.
        bool Loaded() const { return mLoaded; }

    private:
        UIBuilderBase& mBuilder;
        XmlTools::Node* mRootNode = nullptr;
        bool mLoaded = false;
    };

    // Finds a file in the resources folder and the search folders; the full
    // path, or empty when it is not found.
    std::string FindResourceFile(const std::string& name) const;

    void SetHosted(bool hosted) { mHosted = hosted; }
    unsigned GetSlotIndex() const { return mSlotIndex; }

protected:
    // ---- Hooks for the neighbouring services ----
    // Preset manager: sound-design mode; a slot's string value.
    virtual bool IsSoundDesignMode() const { return false; }
    virtual void SetSlotStringValue(const std::string& key, const std::string& value, bool save, unsigned slotIndex);
    // The preset browser controller's instrument filter keys; false when
    // there is no browser controller.
    virtual bool GetInstrumentFilterKeys(std::vector<std::string>& keys) const;
    // The builder's parameter controller factory (owned by the caller).
    virtual std::unique_ptr<IParameterController> CreateParameterController(std::uint32_t parameterIndex);
    // The first parameter of an element's parameter attributes. The default
    // reads "param" (constants substituted) through the context's
    // parameter lookup, or as an integer expression without one.
    virtual std::uint32_t GetFirstParameterIndex(const XmlTools::Node* element);
    // A "resolutions" section of a constants file.
    virtual bool BuildResolutionsNode(const XmlTools::Node* resolutionsNode);

    // Builder-owned document for expanded copies and merged styles; lives as
    // long as the builder.
    XmlTools::Document& KeptDocument() { return *mKeptDocument; }

    ParsingContext& mContext;
    unsigned mSlotIndex;
    bool mHosted = false;
    std::int32_t mConstantsTime = 0;
    std::unique_ptr<IParameterController> mSizeParamController;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The variation records that "VARIATIONS_NB" counts: the built-in
    // instrument table's.
    const VariationTable* mInstrumentVariations = &InstrumentVariations;
    std::unique_ptr<XmlTools::Document> mKeptDocument;
    std::vector<XmlTools::Node*> mKeptNodes;
    std::vector<std::unique_ptr<XmlTools::XmlFileDocument>> mIncludedDocuments;
    // Full paths of the included files being read, outermost first.
    std::vector<std::string> mOpenFiles;
    // Nesting of style sections being read.
    unsigned mStyleDepth = 0;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
