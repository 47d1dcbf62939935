/*
 * Turns a GUI description in XML into a tree of live components and the listeners that act on
 * them. BuildUI checks the file and registers resource folders, then BuildUIFromXML reads the
 * sections in order, creates the components depth first, makes the actions and runs the
 * initialisation passes. Everything shares one build context: constants, styles, templates and the
 * registries of components and actions by name. Elements marked to be built when shown are set
 * aside with a copy of their constants and built later by a visibility change, a timer or a
 * lookup, which is why the parsed document can outlive the build. The last part switches between
 * the resolutions named in the file and keeps scale, images and size parameter in step.
 */
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/FlagScope.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/BuilderLocation.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ElementHash.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/OwnedElements.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ToolkitPointerQueries.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/Midi/IMidiAssignmentManager.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
// Registry key of the root, whatever the root's own name is. RegisterComponent can put another
// component under the same key, so code that needs the real root uses mRootComponent.
constexpr const char* kRootName = "View Component";

// Microseconds of a steady clock.
std::int64_t NowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The number of a resolution name such as "90%"; false when it is not a
// positive number followed by one character.
bool ResolutionNumber(const std::string& name, int& value)
{
    // Reads all but the last character as a number, so "90%" gives 90. For "9x%" stoi stops after
    // one of two digits and the result is false. The value may have been written even when false
    // is returned, as with "-5%", so callers look at the result first.
    if (name.size() < 2)
        return false;
    try
    {
        std::size_t used = 0;
        const std::string digits = name.substr(0, name.size() - 1);
        value = std::stoi(digits, &used);
        return used == digits.size() && value > 0;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

using Veloran::FlagScope;

// The parsed GUI file of one build; the styles that point into it go with it.
class BuildDocument
{
public:
    explicit BuildDocument(ParsingContext& context) : mContext(context) {}
    ~BuildDocument()
    {
        // Walks the predefined styles and drops the ones whose topmost node is this document,
        // because their nodes are freed with it. Styles that come from another document stay.
        if (!mDocument)
            return;
        const XmlTools::Node* const document = mDocument.get();
        for (auto it = mContext.mPredefinedStyles.begin(); it != mContext.mPredefinedStyles.end();)
        {
            const XmlTools::Node* top = it->second;
            while (top != nullptr && top->parent() != nullptr)
                top = top->parent();
            // erase hands back the following entry, so the loop goes on without touching the
            // removed one.
            it = top == document ? mContext.mPredefinedStyles.erase(it) : std::next(it);
        }
    }
    BuildDocument(const BuildDocument&) = delete;
    BuildDocument& operator=(const BuildDocument&) = delete;

    // rapidxml nodes keep pointers into the text they were parsed from, so the text lives beside
    // the document for just as long.
    std::unique_ptr<XmlTools::Document> mDocument;
    std::string mText;

private:
    ParsingContext& mContext;
};

} // namespace

UIBuilder::UIBuilder(IPresetManager* presetManager, IMidiAssignmentManager* midiAssignmentManager, SmartComponent* root,
                     unsigned slotIndex)
    : UIBuilderBase(mBuildContext, slotIndex), mRootComponent(root), mPresetManager(presetManager),
      mMidiAssignmentManager(midiAssignmentManager)
{
    BuildContext& context = mBuildContext;
    // Until something read from the file names a size parameter, the resolution code works from
    // the list alone and makes no controller.
    context.mSizeParamIndex = ParsingContext::kNoParameter;
    context.mSlotIndex = slotIndex;
    context.mRootView = root;
    // The readers reach the builder through its generator side.
    context.mControllerGenerator = this;
    context.mResourcesFolder = CSingleton<Resources>::GetInstance()->GetResourcesFolder();
    // The lookup holds this builder's address, so the context must not resolve parameter names
    // once the builder is gone.
    context.mParamIdLookup = [this](const std::string& component, const std::string& name, bool& internal) {
        return GetParamIdx(component, name, internal);
    };
    context.mHostNameTest = juce::JUCEApplicationBase::isStandaloneApp();
    // Colour constants and colour attributes read as the widgets read theirs
    // (standard colour names included).
    context.mColourParser = ZColour::MakeColourParser();
    // A MIDI manager is optional, but one that is given must have a table of exactly these
    // dimensions. Otherwise construction ends with an exception and no builder exists.
    if (mMidiAssignmentManager != nullptr && !mMidiAssignmentManager->HasAssignmentTableSize(16, 130))
        VELORAN_BUILDER_THROW(
            "UIBuilder::UIBuilder",
            "MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked to values on VST3 side");
    context.mNamedComponents.clear();
    if (root != nullptr)
        context.mNamedComponents[kRootName] = root;
    CSingleton<VeloranImageManager>::GetInstance()->InitSharedFolder();
}

UIBuilder::~UIBuilder()
{
    // The templates and included files let go of the kept document before it goes.
    ReleaseWaitingContent();
    // The layers' names stand in the action registry as well. They are taken out while the layer
    // list can still be asked for them, then the layers are cleared.
    if (mAccessibilityLayers != nullptr)
    {
        for (const std::string& layer : mAccessibilityLayers->GetLayerNames())
            mBuildContext.mNamedActions.erase(layer);
        mAccessibilityLayers->ClearLayers();
    }
    // The controllers unhook themselves from the components that still exist.
    mDebugController = nullptr;
    mDebugWindow.reset();
    // This registry holds plain pointers to the actions that mOwnedActions owns, so it is emptied
    // first and no name is left pointing at a destroyed action.
    mBuildContext.mNamedActions.clear();
    mOwnedActions.clear();
    mSpecificObjects.clear();
    mMultiSampleMemories.clear();
    mSharedObjects.clear();
    mBuildContext.mTooltipManager = nullptr;
    mDetachedMessageManager.reset();
}

bool UIBuilder::BuildsLegacySlot() const
{
    // True for a slot other than 0 whose product is the legacy sibling. An empty key never
    // matches, so a builder that was given no sibling keys answers false even when its own product
    // key is empty too.
    return GetSlotIndex() != 0 && !mLegacyProductKey.empty() && mProductKey == mLegacyProductKey;
}

bool UIBuilder::BuildsSecondSiblingSlot() const
{
    return GetSlotIndex() != 0 && !mSecondProductKey.empty() && mProductKey == mSecondProductKey;
}

void UIBuilder::SetSiblingProductKeys(std::string legacy, std::string second)
{
    // Both keys are compared with the product key that BuildUI stores. BuildActionsNode asks while
    // it reads the file, so they have to be set before the build.
    mLegacyProductKey = std::move(legacy);
    mSecondProductKey = std::move(second);
}

void UIBuilder::SetFlags(std::uint32_t flags)
{
    // The value is a set of bits: 6, for instance, turns on both the strict parameter names (2)
    // and the recording of used components (4).
    mFlags = flags;
    // Bit 1: parameter names the instrument does not know are errors.
    mBuildContext.mStrictParameters = (flags & 2u) != 0;
    mBuildContext.mRecordUsedComponents = (flags & 4u) != 0;
    const auto give = [flags](SmartComponent& component) {
        // The component keeps its own debug tool bits and takes the rest from the new flags, so
        // switching flags does not close a tool that is on.
        component.mDebugFlags =
            (component.mDebugFlags & SmartComponent::kDebugToolFlags) | static_cast<std::int32_t>(flags);
    };
    // This reaches the components registered at the time of the call. Components made afterwards
    // are not touched by this loop.
    for (auto& [name, component] : mBuildContext.mNamedComponents)
        if (component != nullptr)
            give(*component);
    // A host's view registered in the root's place leaves the root out of the registry.
    if (mRootComponent != nullptr && FindComponent(kRootName) != mRootComponent)
        give(*mRootComponent);
}

std::unique_ptr<IParameterController> UIBuilder::CreateParameterController(std::uint32_t parameterIndex)
{
    return CreateController(parameterIndex, nullptr, nullptr);
}

std::uint32_t UIBuilder::GetParamIdx(const std::string&, const std::string& text, bool&)
{
    // The base reading takes the text as the index itself, so "12" gives 12. Text that does not
    // start with a number makes stoi throw, and the output flag is left as the caller set it.
    return static_cast<std::uint32_t>(std::stoi(text));
}

// Resolves the element's parameter through the same reader the widgets use. The caller gets a
// known index or an exception, never the "no parameter" value.
std::uint32_t UIBuilder::GetFirstParameterIndex(const XmlTools::Node* element)
{
    const std::string name(NameOf(element));
    if (FindAttribute("param", element, nullptr) == nullptr)
        VELORAN_BUILDER_THROW("UIBuilder::GetFirstParameterIndex",
                              "Attribute (param) required not defined for " + name);
    const ParametersAttributes record = GetParametersAttributes(element, name, mBuildContext);
    if (record.mId == ParametersAttributes::kNoParam)
        VELORAN_BUILDER_THROW("UIBuilder::GetFirstParameterIndex", "Unknown parameter " + record.mName);
    return record.mId;
}

// ---- The build ------------------------------------------------------------------

bool UIBuilder::BuildUI(const std::string& path, const std::string& productKey, const std::string& alternativePath,
                        bool addResourcePaths)
{
    CTiming timing("Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder::BuildUI", 2, true);
    // The GUI is not on the screen yet: where the pointer is is asked once.
    const ToolkitPointerQueries::AnsweredOnceScope pointerQueries;
    // Both are stored before anything is parsed, since the error texts use the path and the slot
    // questions compare the product key during the build.
    mGuiFilePath = path;
    mProductKey = productKey;
    bool result = false;
    std::error_code error;
    // The main path must exist even when an alternative is given, because the folders are derived
    // from it. A missing file is reported through the result and mLastError, not by an exception.
    if (!std::filesystem::is_regular_file(path, error))
    {
        mLastError = "[XML] File not existing " + path;
        VLOG("gui", 4, VELORAN_BUILDER_ERROR_PREFIX("UIBuilder::BuildUI"), mLastError);
    }
    else
    {
        VLOG("gui", 2, "[XML] Parse file " + path);
        if (addResourcePaths)
        {
            // Without a product key the GUI file's own folder is added. With the key "abc" it is
            // that folder followed by "/abc/resources". This comes before the parse so that the
            // build can already find resources there.
            Resources* resources = CSingleton<Resources>::GetInstance();
            std::string folder = GetFolderFromPath(path);
            if (productKey.empty())
                resources->AddNewResourcesPath(folder);
            else
            {
                const std::string instrumentFolder = folder + "/" + productKey + "/" + "resources";
                VLOG("init", 2, "[BuildUI Slot] Ondine : instrument_resources_path : " + instrumentFolder);
                resources->AddNewResourcesPath(instrumentFolder);
            }
        }
        // The qualified call runs this class's own reader for the alternative file, whatever a
        // derived class may override.
        result = alternativePath.empty() ? BuildUIFromXML(mGuiFilePath) : UIBuilder::BuildUIFromXML(alternativePath);
    }
    // This also runs after a failed build, so the list then holds the elements met up to the
    // failure.
    RecordUsedComponents();
    // Content still to build reads the included files' elements.
    if (!HasContentToBuild())
        ReleaseIncludedDocuments();
    return result;
}

bool UIBuilder::BuildUIFromXML(const std::string& path)
{
    BuildContext& context = mBuildContext;
    bool result = true;
    // Whatever an earlier build left waiting points into that build's document, so it goes before
    // a new one is read.
    ReleaseWaitingContent();
    // While this flag is set, lookups and visibility changes do not start late content, and
    // elements may still be set aside for later.
    FlagScope inBuild(mInBuild);
    try
    {
        std::error_code sizeError;
        const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
        // A size that cannot be read is not an error here; the parse that follows deals with the
        // file itself.
        if (!sizeError && size > kMaxGuiFileSize)
            VELORAN_BUILDER_THROW("UIBuilder::BuildUIFromXML",
                                  "GUI file too large (" + std::to_string(size) + " bytes)");
        // Shared, because the document is handed on as an untyped pointer if content waits. The
        // shared pointer remembers the real type, so the styles are still cleaned up when the last
        // holder lets go.
        auto document = std::make_shared<BuildDocument>(context);
        XmlTools::Node* rootNode = XmlTools::ParseFileRootNode(path, document->mDocument, document->mText);
        // Tells nodes of this file apart from nodes of template copies and included files. It is a
        // plain pointer and is cleared at the end of this method.
        mBuildingDocument = document->mDocument.get();
        if (rootNode == nullptr)
        {
            VLOG("gui", 4, " Error on opening XML document " + mGuiFilePath);
            VELORAN_BUILDER_THROW("UIBuilder::BuildUIFromXML",
                                  "Node (" + std::string("rootnode") + ") required not defined ");
        }
        InitSkins();
        // The look and feel is one object for the whole process, so the main builder sets it up
        // and the slots leave it alone.
        if (GetSlotIndex() == 0)
            result = CSingleton<ZLookAndFeel>::GetInstance()->InitFromXML(FindChildElement(rootNode, "lookandfeel"),
                                                                          context) &&
                     result;
        // The reader adds its own time to the constants' loading time.
        result = BuildConstantsAndMacrosNode(FindChildElement(rootNode, "constants"), true) && result;
        // The call stands before "&& result" in each of these lines, so a section is read even
        // when an earlier one returned false. The order matters: resolutions, styles and
        // components use the constants read before them, and components use the styles and
        // templates.
        result = BuildResolutionsNode(FindChildElement(rootNode, "resolutions")) && result;
        result = BuildPredefinedStylesNode(FindChildElement(rootNode, "predefined-styles")) && result;
        result = BuildSharedComponentsNode(FindChildElement(rootNode, "sharedcomponents")) && result;
        if (const XmlTools::Node* templates = FindChildElement(rootNode, "templates"))
            BuildComponentTemplates(templates);
        {
            CTiming componentsTiming("BuildComponentsNode", 2, true);
            const XmlTools::Node* components = FindChildElement(rootNode, "components");
            if (components == nullptr)
                VELORAN_BUILDER_THROW("UIBuilder::BuildUIFromXML",
                                      "Node (" + std::string("components") + ") required not defined ");
            if (mRootComponent != nullptr)
            {
                // A root without a parent offers its present size to the file as PW and PH, before
                // its own attributes are read, so that these can refer to it. A zero size is left
                // out and the constants keep what they had.
                if (mRootComponent->getParentComponent() == nullptr)
                {
                    if (mRootComponent->getWidth() != 0)
                        context.mNumericConstants["PW"] = mRootComponent->getWidth();
                    if (mRootComponent->getHeight() != 0)
                        context.mNumericConstants["PH"] = mRootComponent->getHeight();
                }
                SmartComponent::GetSmartComponentAttribute(*components, *mRootComponent, context);
            }
            const XmlTools::Node* style = GetPredefinedStyle(components, context);
            // The attribute on the element wins over the one in its predefined style; with
            // neither, the text is empty and no background is set.
            const std::string openGLBackground =
                GetAttributeOrDefault("opengl-bg", components, style, std::string(), context.mStringConstants);
            result = BuildChildrenNodes(components, mRootComponent, 0) && result;
            // A slot's build is shown inside a host's view, which takes the background.
            auto* view = dynamic_cast<ViewComp*>(GetSlotIndex() == 0 ? mRootComponent : FindComponent(kRootName));
            // The background is one of the children just built, so it can be looked up only now. A
            // name that leads to no OpenGL background passes null.
            if (view != nullptr && !openGLBackground.empty())
                view->SetOpenGLBackground(
                    dynamic_cast<IOpenGLBackground*>(mRootComponent->FindChild(openGLBackground, true)));
        }
        if (const XmlTools::Node* actions = FindChildElement(rootNode, "actions"))
            result = BuildActionsNode(actions) && result;
        // The action elements found inside components were put aside during the descent. They are
        // built now because an action may name a component that comes later in the file.
        BuildKeptActions(0);
        AttachMessageManager();
        {
            CTiming initTiming("InitAfterAllGUILoaded", 2, true);
            // An element whose children wait is initialised with them.
            for (auto& [name, component] : context.mNamedComponents)
                if (component != nullptr && !IsWaitingForContent(*component))
                {
                    // The component still counts as being built while it initialises; the mark is
                    // taken off afterwards.
                    component->InitAfterAllGUILoaded(mRootComponent);
                    component->mBeingBuilt = false;
                }
            for (auto& [name, action] : context.mNamedActions)
                if (action != nullptr)
                    action->onAllGUILoaded();
            // Set before the layers are created, because they receive this context and can read
            // from it whether controls are still missing.
            context.mContentWaits = HasContentToBuild();
            if (mAccessibilityLayers != nullptr)
                mAccessibilityLayers->CreateLayer(context);
            if (!IsRunningInUILibTests() && !IsRunningInWrapperLibTests())
                FindToolbarComponents();
        }
        {
            CTiming asyncTiming("InitAsynchronouslyAtTheEnd (not asynchronous for now)", 2, true);
            // A separate pass, so that every component it reaches runs after all the first
            // initialisations, those of the actions included.
            for (auto& [name, component] : context.mNamedComponents)
                if (component != nullptr && !IsWaitingForContent(*component))
                    component->InitAsynchronouslyAtTheEnd();
        }
        // Cleared by hand before the scope ends. With the flag still set, a when-shown element
        // nested in the content built next would be set aside again instead of being built.
        mInBuild = false;
        // The document is given away here. If nothing waits it is released by this call, so no
        // node of the file may be read below.
        BuildShownWaitingContent(std::move(document));
        LogTimingReport();
    }
    catch (...)
    {
        // Any exception from the sections above ends here: the caller of the build sees false and
        // the text in mLastError.
        NoteCaughtFailure("UIBuilder::BuildUIFromXML");
        result = false;
    }
    mBuildingDocument = nullptr;
    // After a failure nothing may be built later. After a success the templates go at once if no
    // content waits, else they stay, since the waiting elements may use them.
    if (!result)
        ReleaseWaitingContent();
    else if (!HasContentToBuild())
        context.mComponentTemplates.clear();
    return result;
}

void UIBuilder::LogTimingReport()
{
    // The times are summed in microseconds and divided once. Two entries of 600 each print as 0
    // ms, but the total of 1200 prints as 1 ms.
    std::int64_t sum = 0;
    for (const auto* times : {&mComponentTimes, &mActionTimes})
        for (const auto& [name, micros] : *times)
        {
            VLOG("timing", 1, "[" + name + "] BuildUI Loading time : " + std::to_string(micros / 1000) + " ms.");
            sum += micros;
        }
    VLOG("timing", 1, "[CONSTANTS] BuildUI Loading time : " + std::to_string(mConstantsTime / 1000) + " ms.");
    VLOG("timing", 1, "[COMPONENTS+ACTIONS] BuildUI Loading time : " + std::to_string(sum / 1000) + " ms.");
    VLOG("timing", 2,
         "[IMAGES] BuildUI Loading time : " +
             std::to_string(CSingleton<VeloranImageManager>::GetInstance()->GetLoadingMicroseconds() / 1000) + " ms.");
    VLOG("timing", 2,
         "[XML] Parse file OK. (" + std::to_string(mBuildContext.mNamedComponents.size()) + " Components)");
}

void UIBuilder::RecordUsedComponents()
{
    if (!mBuildContext.mRecordUsedComponents)
        return;
    // For a GUI file called main.xml the result is usedcomponents_main.csv in the same folder.
    const std::filesystem::path gui(mGuiFilePath);
    const std::string name = GetFolderFromPath(mGuiFilePath) + "/" + "usedcomponents_" + gui.stem().string() + ".csv";
    VLOG("description", 2, "Record all used components on file " + name);
    const std::string temporary = name + ".tmp";
    {
        // Written under a temporary name and renamed at the end, so a list whose writing failed
        // does not replace an earlier one. The block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& used : mBuildContext.mUsedComponents)
            out << used << ',';
        if (!out)
            return;
    }
    std::error_code error;
    // The form with an error code does not throw, so a rename that fails leaves the build's result
    // as it was.
    std::filesystem::rename(temporary, name, error);
}

// ---- Content built when shown ----------------------------------------------------

namespace
{
// With this period, four ticks after the first paint are about 20 ms, and fifty ticks without a
// paint are about 250 ms.
constexpr int kWaitingTickMs = 5;
// After the first frame, a few frames go by before the rest is built.
constexpr int kTicksAfterPaint = 4;
// A root that never paints (a view nobody shows) waits this long.
constexpr int kTicksWithoutPaint = 50;

const XmlTools::Node* TopNode(const XmlTools::Node* node)
{
    // Climbs to the node without a parent, which for an element of a parsed file is its document.
    // Null in gives null out.
    while (node != nullptr && node->parent() != nullptr)
        node = node->parent();
    return node;
}
// Every component from this one up to the root is visible (a detached one
// or a root that is no ancestor counts the top too).
bool IsShownWithin(const juce::Component& component, const juce::Component* root)
{
    // The walk stops before the root, so the root's own visibility does not count; the view may
    // not be on the screen yet when the build asks. One hidden component on the way is enough for
    // false.
    for (const juce::Component* up = &component; up != nullptr && up != root; up = up->getParentComponent())
        if (!up->isVisible())
            return false;
    return true;
}
} // namespace

// An element kept for later with the constants of its place (a loop's
// variables, a template's arguments).
struct UIBuilder::PlacedElement
{
    // The constants are copied, not referred to, because the build goes on changing them: the next
    // turn of a loop or the next sibling would otherwise alter what this element reads.
    PlacedElement(const XmlTools::Node* node, const ParsingContext& context)
        : mNode(node), mNumericConstants(context.mNumericConstants), mStringConstants(context.mStringConstants),
          mExpansionDepth(context.mExpansionDepth), mOpenTemplates(context.mOpenTemplates)
    {}
    // Points into the parsed document, so an entry may not outlive the document that holds it.
    const XmlTools::Node* mNode;
    std::map<std::string, double> mNumericConstants;
    std::map<std::string, std::string> mStringConstants;
    unsigned mExpansionDepth;
    std::vector<std::string> mOpenTemplates;
};

// An element's children kept for later.
struct UIBuilder::WaitingContent
{
    // The scale is taken from the component's view record, or 1 if it has none, in the same way as
    // BuildWaitingStep reads the current one.
    WaitingContent(const XmlTools::Node* node, const ParsingContext& context, SmartComponent* component, int depth)
        : mPlace(node, context), mComponent(component), mDepth(depth), mBuiltBounds(component->getBounds()),
          mBuiltScale(component->mViewContext != nullptr ? component->mViewContext->mScale : 1.0f)
    {}
    PlacedElement mPlace;
    // Becomes null by itself when the component is deleted, so an entry whose element is gone can
    // be recognised and dropped.
    juce::Component::SafePointer<SmartComponent> mComponent;
    int mDepth;
    // The element's bounds and the GUI's scale in the build: its children are
    // placed in them, then follow it to the size it has now (as a resolution
    // change moves them).
    juce::Rectangle<int> mBuiltBounds;
    float mBuiltScale;
};

void UIBuilder::SwapConstants(PlacedElement& element)
{
    // A swap is its own inverse. The first call puts the element's constants in the context and
    // parks the context's in the element; the second puts both back. The calls must come in pairs,
    // and nothing else may use the element in between.
    BuildContext& context = mBuildContext;
    std::swap(context.mNumericConstants, element.mNumericConstants);
    std::swap(context.mStringConstants, element.mStringConstants);
    std::swap(context.mExpansionDepth, element.mExpansionDepth);
    std::swap(context.mOpenTemplates, element.mOpenTemplates);
}

// Builds an element's waiting content before it becomes visible, or when it
// shows because an ancestor did.
class UIBuilder::WaitingContentTrigger final : public ISmartComponentListener
{
public:
    explicit WaitingContentTrigger(UIBuilder& builder) : ISmartComponentListener("Waiting Content"), mBuilder(builder)
    {}
    void OnClick(SmartComponent*, const juce::MouseEvent&) override {}
    bool AllowVisibilityChange(SmartComponent* component, bool visible) override
    {
        // The content is built while the component is still hidden, so its first appearance is
        // complete. The answer is always true: this listener never blocks a change.
        if (visible)
            mBuilder.BuildWaitingContentOf(component);
        return true;
    }
    void OnVisibilityChanged(SmartComponent* component, bool showing) override
    {
        // Covers a component that was visible itself but hidden by an ancestor, so that its own
        // visibility never changed. If the content was already built there is no entry left and
        // the call does nothing.
        if (showing)
            mBuilder.BuildWaitingContentOf(component);
    }

private:
    UIBuilder& mBuilder;
};

class UIBuilder::WaitingContentTimer final : public juce::Timer
{
public:
    explicit WaitingContentTimer(UIBuilder& builder) : mBuilder(builder) {}
    // JUCE timers call back on the message thread, so a late step runs where the components may be
    // touched.
    void timerCallback() override { mBuilder.OnWaitingContentTick(); }

private:
    UIBuilder& mBuilder;
};

bool UIBuilder::IsWaitingForContent(const SmartComponent& component) const
{
    // An entry whose component was deleted holds null and so matches no component.
    return std::any_of(mWaitingContent.begin(), mWaitingContent.end(),
                       [&](const auto& waiting) { return waiting->mComponent.getComponent() == &component; });
}

bool UIBuilder::KeepContentForLater(const XmlTools::Node* node, SmartComponent* component, int depth)
{
    // Returning false means "build the children now". That is the answer outside a build, with the
    // option off, and in every late step, so nested when-shown elements are built together with
    // their parent.
    if (!mBuildsContentWhenShown || !mInBuild || mBuildingDocument == nullptr)
        return false;
    const XmlTools::Attribute* when = node->first_attribute("build");
    if (when == nullptr || ValueOf(when) != "when-shown")
        return false;
    // Elements of a template's or an included file's copy go with it: built now.
    if (TopNode(node) != mBuildingDocument)
        return false;
    // The entry is made at this point because the context still holds the constants of this
    // element's place.
    auto waiting = std::make_unique<WaitingContent>(node, mBuildContext, component, depth);
    if (mWaitingContentTrigger == nullptr)
        mWaitingContentTrigger = std::make_unique<WaitingContentTrigger>(*this);
    // One listener object serves all waiting components; it finds the right entry by the component
    // it is called with.
    component->AddListener(mWaitingContentTrigger.get());
    mWaitingContent.push_back(std::move(waiting));
    return true;
}

void UIBuilder::BuildShownWaitingContent(std::shared_ptr<void> document)
{
    if (mWaitingContent.empty())
        return;
    // From here on the builder keeps the document alive, since the waiting entries point to its
    // nodes.
    mWaitingDocument = std::move(document);
    bool built = false;
    {
        // The layers are made again once, after all of it.
        FlagScope hold(mHoldingLayers);
        // A step may show a panel before its own: the search starts again after each.
        for (std::size_t index = FindShownWaitingContent(); index < mWaitingContent.size();
             index = FindShownWaitingContent())
        {
            // Each step removes its entry from the list, so the loop comes to an end.
            BuildWaitingContent(index);
            built = true;
        }
    }
    // Done after the block, because remaking the layers is refused while they are held.
    if (built)
        RemakeAccessibilityLayers();
    if (mWaitingContent.empty())
    {
        ReleaseWaitingContent();
        return;
    }
    // Both counters start again, so that the delay is measured from the end of this build and not
    // from an earlier one.
    mWaitingTicks = 0;
    mPaintedTicks = 0;
    if (mWaitingContentTimer == nullptr)
        mWaitingContentTimer = std::make_unique<WaitingContentTimer>(*this);
    mWaitingContentTimer->startTimer(kWaitingTickMs);
}

void UIBuilder::OnWaitingContentTick()
{
    ++mWaitingTicks;
    const auto* view = dynamic_cast<const ViewComp*>(mRootComponent);
    // The root of a slot is not a view itself, so the view around it tells whether a frame has
    // been painted.
    if (view == nullptr && mRootComponent != nullptr)
        view = mRootComponent->findParentComponentOfClass<ViewComp>();
    if (view != nullptr && view->HasPainted())
        ++mPaintedTicks;
    // Waits for whichever limit comes first. If the first paint is seen at tick 10, ticks 10 to 13
    // count as painted and building starts at tick 13. A view that never paints starts at tick 50.
    // After that each tick builds from the front of the list, and the message loop can run in
    // between.
    if (mPaintedTicks < kTicksAfterPaint && mWaitingTicks < kTicksWithoutPaint)
        return;
    // Inside a step (a tick of a nested loop) it tries again at the next one.
    BuildNextWaitingContent();
    if (mWaitingContent.empty() && mWaitingContentTimer != nullptr)
        mWaitingContentTimer->stopTimer();
}

bool UIBuilder::BuildNextWaitingContent()
{
    // Being busy also gives false. This is what ends the loop in BuildAllWaitingContent when it is
    // called from inside a step, where it would otherwise spin.
    if (mWaitingContent.empty() || mInBuild || mBuildingLateContent)
        return false;
    // The front entry is the one set aside first, so content not asked for earlier is built in
    // file order.
    BuildWaitingContent(0);
    return true;
}

void UIBuilder::BuildAllWaitingContent()
{
    while (BuildNextWaitingContent())
    {}
}

void UIBuilder::BuildWaitingContentOf(SmartComponent* component)
{
    // Inside the build the end of the build decides; inside a late step the step goes on.
    if (mInBuild || mBuildingLateContent)
        return;
    for (std::size_t index = 0; index < mWaitingContent.size(); ++index)
        if (mWaitingContent[index]->mComponent.getComponent() == component)
        {
            // The step changes the list, so the loop must not go on after it.
            BuildWaitingContent(index);
            return;
        }
}

void UIBuilder::BuildWaitingContent(std::size_t index)
{
    // The entry leaves the list before anything is built, so a lookup or visibility change set off
    // by the step cannot find it and build it twice. The local pointer keeps it alive until the
    // end.
    std::unique_ptr<WaitingContent> waiting = std::move(mWaitingContent[index]);
    mWaitingContent.erase(mWaitingContent.begin() + static_cast<std::ptrdiff_t>(index));
    SmartComponent* component = waiting->mComponent.getComponent();
    // The step reads the file to its end, whatever it sets off.
    const std::shared_ptr<void> document = mWaitingDocument;
    {
        // Blocks a second step from starting inside this one through a tick, a lookup or a
        // component becoming visible.
        FlagScope late(mBuildingLateContent);
        // The listener hears false before the step and true after it. Both calls come even when
        // the component is gone and nothing is built.
        if (mLateContentListener)
            mLateContentListener(false);
        if (component != nullptr)
            BuildWaitingStep(*waiting, *component);
    }
    // The layers name the controls made now (all of them once nothing waits).
    RemakeAccessibilityLayers();
    // This follows the remaking of the layers because the release clears the elements they are
    // read from. While the layers are held, BuildShownWaitingContent does the release itself, once
    // its loop is done.
    if (mWaitingContent.empty() && !mHoldingLayers)
        ReleaseWaitingContent();
    if (mLateContentListener)
        mLateContentListener(true);
    // A panel the step showed is built before anything paints it.
    if (!mHoldingLayers)
        if (const std::size_t shown = FindShownWaitingContent(); shown < mWaitingContent.size())
            BuildWaitingContent(shown);
}

std::size_t UIBuilder::FindShownWaitingContent() const
{
    const auto found = std::find_if(mWaitingContent.begin(), mWaitingContent.end(), [this](const auto& waiting) {
        const SmartComponent* component = waiting->mComponent.getComponent();
        return component != nullptr && IsShownWithin(*component, mRootComponent);
    });
    // With nothing shown the result is the size of the list, so callers compare it with the size
    // before using it as an index.
    return static_cast<std::size_t>(found - mWaitingContent.begin());
}

void UIBuilder::BuildWaitingStep(WaitingContent& waiting, SmartComponent& component)
{
    // The trigger goes first: the element is no longer waiting, and the changes made below should
    // not call it.
    if (mWaitingContentTrigger != nullptr)
        component.RemoveListener(mWaitingContentTrigger.get());
    CTiming timing("UIBuilder::BuildWaitingContent " + component.GetName(), 2, true);
    // The children read the constants as they stood at their element, and its scale.
    SwapConstants(waiting.mPlace);
    // The children are placed as they would have been in the build, then follow the element to its
    // present state. Say it was 400 wide at scale 1 and is now 200 wide at 0.5: it goes back to
    // 400 and 1, the children are made, then the scale and the 200 return and the resize moves
    // them.
    ViewContext* view = component.mViewContext;
    const float scale = view != nullptr ? view->mScale : 1.0f;
    const float contextScale = mBuildContext.mScaleFactor;
    if (view != nullptr)
        view->mScale = waiting.mBuiltScale;
    mBuildContext.mScaleFactor = waiting.mBuiltScale;
    // These three sizes mark where the lists end now. What the step appends behind them is what it
    // has to finish, and the rest of the GUI is not initialised again.
    const std::size_t firstComponent = mComponentOrder.size();
    const std::size_t firstAction = mActionOrder.size();
    const std::size_t firstKept = mKeptActions.size();
    const juce::Rectangle<int> bounds = component.getBounds();
    bool restored = false;
    const auto restore = [&] {
        // The exchange lets the body run once. If something fails after the normal restore, the
        // call in the handler does nothing.
        if (std::exchange(restored, true))
            return;
        // The scale comes back before the bounds, because the resize lays the children out and
        // they read the scale while it runs.
        if (view != nullptr)
            view->mScale = scale;
        mBuildContext.mScaleFactor = contextScale;
        if (component.getBounds() != bounds)
            component.setBounds(bounds);
    };
    try
    {
        component.setBounds(waiting.mBuiltBounds);
        const bool built = BuildChildrenNodes(waiting.mPlace.mNode, &component, waiting.mDepth + 1);
        restore();
        // Thrown after the restore and caught below in this method, so a failed step is logged and
        // the rest of the GUI goes on working.
        if (!built)
            VELORAN_BUILDER_THROW("UIBuilder::BuildWaitingContent",
                                  "[XML] Error to build children of " + component.GetName());
        component.UpdateAfterChildrenLoading();
        // Now that the children exist, the action elements found among them can be built; the ones
        // before firstKept are not this step's.
        BuildKeptActions(firstKept);
        // The element itself was left out of the build's initialisation.
        mComponentOrder.push_back(component.GetName());
        FinishBuildStep(firstComponent, firstAction);
    }
    catch (...)
    {
        NoteCaughtFailure("UIBuilder::BuildWaitingContent");
        restore();
    }
    // Reached after a failure too, since the handler does not throw on. The context gets its own
    // constants back either way.
    SwapConstants(waiting.mPlace);
}

void UIBuilder::NoteCaughtFailure(const char* function)
{
    std::string what;
    try
    {
        // Throws the exception being handled once more to get at its text, so this may be called
        // only from inside a catch block. Outside one, the bare throw would end the program.
        throw;
    }
    catch (const std::exception& exception)
    {
        what = std::string(" : ") + exception.what();
    }
    catch (...)
    {}
    mLastError = "[XML] Error on parse file " + mGuiFilePath + what;
    VLOG("gui", 4, VELORAN_BUILDER_ERROR_PREFIX(function), mLastError);
}

void UIBuilder::RemakeAccessibilityLayers()
{
    // There is nothing to do unless a layer was read while content was waiting. While the layers
    // are held, the caller remakes them once at the end instead of after each step.
    if (mAccessibilityLayers == nullptr || mWaitingAccessibility.empty() || mHoldingLayers)
        return;
    try
    {
        // The old layers leave the action registry before they are cleared, else their names would
        // still be there when the same elements are read again below.
        for (const std::string& layer : mAccessibilityLayers->GetLayerNames())
            mBuildContext.mNamedActions.erase(layer);
        mAccessibilityLayers->ClearLayers();
        mBuildContext.mContentWaits = HasContentToBuild();
        for (auto& [element, title] : mWaitingAccessibility)
        {
            // The element is read with the constants of its own place in the file, which may lie
            // in a loop or a template.
            SwapConstants(*element);
            mAccessibilityLayers->BuildFromXML(element->mNode, title, mBuildContext);
            SwapConstants(*element);
        }
        mAccessibilityLayers->CreateLayer(mBuildContext);
    }
    catch (...)
    {
        NoteCaughtFailure("UIBuilder::RemakeAccessibilityLayers");
    }
}

void UIBuilder::BuildKeptActions(std::size_t first)
{
    // Each "actions" element once; those of content built later are added while building.
    for (std::size_t index = first; index < mKeptActions.size(); ++index)
    {
        // The reference is to the element, not to the list's slot, so it stays valid if the list
        // grows during the call.
        PlacedElement& actions = *mKeptActions[index];
        SwapConstants(actions);
        try
        {
            BuildActionsNode(actions.mNode);
        }
        catch (...)
        {
            // The swap is undone before the exception goes on, so the context does not keep the
            // constants of the failed element. The list is cut back as well, and a later call does
            // not meet these entries again.
            SwapConstants(actions);
            mKeptActions.resize(first);
            throw;
        }
        SwapConstants(actions);
    }
    mKeptActions.resize(first);
}

void UIBuilder::FinishBuildStep(std::size_t firstComponent, std::size_t firstAction)
{
    // Goes through the names recorded since the step began and looks each one up afresh, so a
    // component that has left the registry is skipped. The size is read in each round, so names
    // added by a call are visited as well.
    const auto each = [this, firstComponent](const auto& call) {
        for (std::size_t index = firstComponent; index < mComponentOrder.size(); ++index)
        {
            const auto found = mBuildContext.mNamedComponents.find(mComponentOrder[index]);
            if (found != mBuildContext.mNamedComponents.end() && found->second != nullptr)
                call(*found->second);
        }
    };
    // Repeats the passes of the whole build for the new part: first initialisation, then the
    // actions, then the final pass. The order is the same because later passes count on the
    // earlier ones.
    each([this](SmartComponent& component) {
        component.InitAfterAllGUILoaded(mRootComponent);
        component.mBeingBuilt = false;
    });
    // Made after the values were last told, the views read them now.
    each([](SmartComponent& component) {
        // Components without parameters are passed over. The others have each linked parameter
        // read once, and unlinked entries are skipped.
        if (auto* view = dynamic_cast<IViewControlled*>(&component))
            for (const auto& param : view->GetParams())
                if (param != nullptr && param->mParamId != IViewControlled::kNoParam)
                    view->UpdateViewFromModel(param->mParamId);
    });
    for (std::size_t index = firstAction; index < mActionOrder.size(); ++index)
        if (ISmartComponentListener* action = FindAction(mActionOrder[index]))
            action->onAllGUILoaded();
    if (!IsRunningInUILibTests() && !IsRunningInWrapperLibTests())
        FindToolbarComponents();
    each([](SmartComponent& component) { component.InitAsynchronouslyAtTheEnd(); });
}

void UIBuilder::ReleaseWaitingContent()
{
    // Stopped first, so that no tick starts a step while the list is being taken apart.
    if (mWaitingContentTimer != nullptr)
        mWaitingContentTimer->stopTimer();
    if (mWaitingContentTrigger != nullptr)
        for (const auto& waiting : mWaitingContent)
            if (SmartComponent* component = waiting->mComponent.getComponent())
                component->RemoveListener(mWaitingContentTrigger.get());
    // Noted before the lists are cleared. When nothing was kept, the templates and included
    // documents are left alone, as they are not this content's to release.
    const bool kept = !mWaitingContent.empty() || mWaitingDocument != nullptr;
    mWaitingContent.clear();
    mWaitingAccessibility.clear();
    mBuildContext.mContentWaits = false;
    mKeptActions.clear();
    if (!kept)
        return;
    mBuildContext.mComponentTemplates.clear();
    ReleaseIncludedDocuments();
    // The document goes last, since the entries, the templates and the included content released
    // above can refer to its nodes.
    mWaitingDocument.reset();
}

// ---- Component nodes --------------------------------------------------------------

void UIBuilder::BuildComponentNode(const XmlTools::Node* node, SmartComponent* parent, int depth)
{
    const std::string name(NameOf(node));
    mBuildContext.RecordUsedComponent(name);
    // Such an element is read by the widget around it, so it makes no component here. It is
    // recorded as used all the same.
    if (IsOwnedByParentWidget(name))
        return;
    // Each level is a recursion, so the limit turns an endlessly nested description into an error
    // instead of a stack overflow.
    if (depth > kMaxComponentDepth)
        VELORAN_BUILDER_THROW("UIBuilder::BuildComponentNode", "[XML] Components nested deeper than " +
                                                                   std::to_string(kMaxComponentDepth) + " levels at " +
                                                                   name);
    if (name == "xmlfile_component")
    {
        BuildXMLFileComponentNode(parent, depth, node);
        return;
    }
    const std::int64_t start = NowMicros();
    const XmlTools::Attribute* titleAttribute = node->first_attribute("title");
    if (titleAttribute == nullptr)
        VELORAN_BUILDER_THROW("UIBuilder::BuildComponentNode",
                              name + ": Attribute (" + "title" + ") required not defined." +
                                  " Parent: " + (parent != nullptr ? parent->GetName() : std::string()));
    const std::string title = SubstituteConstants(ValueOf(titleAttribute), mBuildContext.mStringConstants);
    // CreateComponent receives this by reference and can clear it for a widget whose children must
    // not be built here. Such an element is not set aside for later either.
    bool buildChildren = true;
    SmartComponent* component = CreateComponent(node, name, title, buildChildren);
    if (component == nullptr)
        VELORAN_BUILDER_THROW("UIBuilder::BuildComponentNode",
                              "[XML] " + std::string(static_cast<std::size_t>(depth) * 4, ' ') + "(" +
                                  std::to_string(depth) + ") Node not existing " + name + " title = " + title);
    AddComponent(parent, component, node);
    // The time booked under an element's name is its creation plus the update at the end. The
    // children's time lies between the two and is booked under their own names.
    std::int64_t& time = mComponentTimes[name];
    time += NowMicros() - start;
    // Leaves before UpdateAfterChildrenLoading, which has to see the children. BuildWaitingStep
    // calls it once they are made.
    if (buildChildren && KeepContentForLater(node, component, depth))
        return;
    if (buildChildren && !BuildChildrenNodes(node, component, depth + 1))
        VELORAN_BUILDER_THROW("UIBuilder::BuildComponentNode",
                              "[XML] Error to build children of node " + name + " title = " + title);
    const std::int64_t updateStart = NowMicros();
    component->UpdateAfterChildrenLoading();
    time += NowMicros() - updateStart;
}

void UIBuilder::AddComponent(SmartComponent* parent, SmartComponent* component, const XmlTools::Node* node)
{
    // Owned from the first line, so the component is deleted on any exception until the parent
    // takes it over.
    std::unique_ptr<SmartComponent> owned(component);
    if (parent == nullptr)
        VELORAN_BUILDER_THROW("UIBuilder::AddComponent", "No parent for component " + component->GetName());
    component->mBeingBuilt = true;
    // The component joins its parent before its attributes are read, because they can depend on
    // the parent and on the view record inherited from it.
    parent->addAndMakeVisible(component);
    component->InheritViewContext();
    ResetLayoutConstants();
    try
    {
        SmartComponent::GetSmartComponentAttribute(*node, *component, mBuildContext);
    }
    catch (...)
    {
        // The parent lets go of the component before the exception leaves and the owner deletes
        // it.
        parent->removeChildComponent(component);
        throw;
    }
    const std::string name = component->GetName();
    // From here the parent owns the component. The local pointer is not used again; the child is
    // looked up in the parent instead.
    parent->AddSmartChild(owned.release());
    SmartComponent* child = parent->FindChild(name, false);
    // Names are unique in the whole GUI, not just among siblings. try_emplace leaves an existing
    // entry alone, so the first component keeps the name and the second raises the error.
    if (!mBuildContext.mNamedComponents.try_emplace(name, child).second)
        VELORAN_BUILDER_THROW("UIBuilder::AddComponent", "Component " + name + " already found.");
    // Keeps the order of creation, which the registry does not. FinishBuildStep uses it to find
    // what a late step added.
    mComponentOrder.push_back(name);
    if (mComponentTooltipRegistrar && child != nullptr && !child->mTooltipText.empty())
        mComponentTooltipRegistrar(*child);
}

bool UIBuilder::BuildChildrenNodes(const XmlTools::Node* node, SmartComponent* component, int depth)
{
    using namespace LayoutConstants;
    auto& constants = mBuildContext.mNumericConstants;
    // The first child has no previous sibling to refer to, so only the parent's size is set up
    // here.
    AssignConstants(constants, {{kParentHeight, component->getHeight()}, {kParentWidth, component->getWidth()}});
    ForEachChildNode(
        node, mBuildContext,
        [&](const XmlTools::Node* child) {
            const std::string_view name = NameOf(child);
            // A nested "components" element is a mere grouping: its children get the same parent
            // and the same depth, as if it were not there.
            if (name == "components")
                BuildChildrenNodes(child, component, depth);
            else if (name == "actions")
                mKeptActions.push_back(std::make_unique<PlacedElement>(child, mBuildContext));
            else if (name != "params")
                BuildComponentNode(child, component, depth);
            // Set again after each child, because building that child's own children replaced the
            // parent size with the child's. Without this the next sibling would be placed inside
            // its brother.
            const double width = component->getWidth();
            const double height = component->getHeight();
            if (const SmartComponent* last = component->FindChild(component->GetLastChildName(), false))
            {
                // For a last child at x 10 with width 50 the next one reads left 10, centre 35 and
                // right 60. The halves are integers, so a width of 51 gives the same centre.
                const juce::Rectangle<int> b = last->getBounds();
                AssignConstants(constants, {{kParentHeight, height},
                                            {kParentWidth, width},
                                            {kPreviousLeft, b.getX()},
                                            {kPreviousCentreX, b.getX() + b.getWidth() / 2},
                                            {kPreviousRight, b.getRight()},
                                            {kPreviousTop, b.getY()},
                                            {kPreviousCentreY, b.getY() + b.getHeight() / 2},
                                            {kPreviousBottom, b.getBottom()}});
            }
            else
            {
                AssignConstants(constants, {{kParentHeight, height}, {kParentWidth, width}});
            }
        },
        3);
    // Problems in the children are reported by exceptions, so reaching this line means they were
    // built.
    return true;
}

bool UIBuilder::TryCreateSlider(SmartComponent*& slider, const XmlTools::Node* node, const std::string& name,
                                const std::string& title)
{
    // False means the element is no slider, and the output pointer is untouched. A slider element
    // with no registered row is an error instead, so it is not taken for an unknown element.
    if (!IsSliderElementName(name))
        return false;
    // The slider family's rows are this builder's slider factory.
    const auto factory = mWidgetFamilyRows.find(ElementHash(name));
    if (factory == mWidgetFamilyRows.end())
        VELORAN_BUILDER_THROW("UIBuilder::TryCreateSlider",
                              "Element " + name + " (slider, title = " + title + ") is not available in this build");
    // Ownership passes to the caller through the plain pointer.
    slider = factory->second.mCreate(node, title, GetMidiAssignmentManager(), mBuildContext).release();
    return true;
}

void UIBuilder::RegisterComponent(SmartComponent* component)
{
    // The component's own name plays no part: it takes the root's entry and replaces what was
    // there. mRootComponent stays as it is.
    mBuildContext.mNamedComponents[kRootName] = component;
}

SmartComponent* UIBuilder::FindComponent(const std::string& name) const
{
    const auto found = mBuildContext.mNamedComponents.find(name);
    if (found != mBuildContext.mNamedComponents.end())
        return found->second;
    // During a build or a late step a missing name is simply not there yet, and starting other
    // content in the middle would disturb the step. With nothing waiting there is nothing to gain
    // by building.
    if (mInBuild || mBuildingLateContent || mWaitingContent.empty())
        return nullptr;
    // Whoever asks after the build may want a component still waiting: the
    // content is made now (the builder's registry grows, nothing else changes).
    VLOG("gui", 2, "[XML] The waiting content is built for a lookup of " + name);
    const_cast<UIBuilder*>(this)->BuildAllWaitingContent();
    // Asked a second time because the registry may have grown. A name still unknown gives null,
    // and as nothing waits any more the next miss costs just the search.
    const auto late = mBuildContext.mNamedComponents.find(name);
    return late != mBuildContext.mNamedComponents.end() ? late->second : nullptr;
}

ISmartComponentListener* UIBuilder::FindAction(const std::string& name) const
{
    const auto found = mBuildContext.mNamedActions.find(name);
    return found != mBuildContext.mNamedActions.end() ? found->second : nullptr;
}

SmartComponent* UIBuilder::GetComponentOfAttribute(const XmlTools::Attribute* attribute,
                                                   const std::string& attributeName, const std::string& nodeName,
                                                   bool required) const
{
    // An absent attribute is an error only if it is required. One that is present must name an
    // existing component, even when it is optional.
    if (attribute == nullptr)
    {
        if (required)
            VELORAN_BUILDER_THROW("UIBuilder::GetComponentOfAttribute",
                                  "Attribute (" + attributeName + ") required not defined");
        return nullptr;
    }
    const std::string text = SubstituteConstants(ValueOf(attribute), mBuildContext.mStringConstants);
    SmartComponent* component = FindComponent(text);
    if (component == nullptr)
        VELORAN_BUILDER_THROW("UIBuilder::GetComponentOfAttribute",
                              "Widget (" + text + ") not found on node " + nodeName);
    return component;
}

SmartComponent* UIBuilder::CreateSpecificComponent(const XmlTools::Node*, const std::string&, bool& buildChildren)
{
    // The base class knows no elements of its own: null reports that nothing was made, and the
    // children are left to the normal build.
    buildChildren = true;
    return nullptr;
}

ISmartComponentListener* UIBuilder::CreateSpecificAction(const XmlTools::Node*, const std::string&)
{
    return nullptr;
}

// ---- Actions ------------------------------------------------------------------------

void UIBuilder::RegisterAction(const std::string& title, std::unique_ptr<ISmartComponentListener> action)
{
    // Components and actions share one set of names, so a title is checked against both registries
    // before anything is stored.
    if (mBuildContext.mNamedComponents.count(title) != 0)
        VELORAN_BUILDER_THROW("UIBuilder::RegisterAction", "Name already used for component " + title + ".");
    if (mBuildContext.mNamedActions.count(title) != 0)
        VELORAN_BUILDER_THROW("UIBuilder::RegisterAction", "ComponentListener " + title + " already found.");
    // The plain pointer is taken before the move, which empties the parameter.
    mBuildContext.mNamedActions[title] = action.get();
    mOwnedActions[title] = std::move(action);
    mActionOrder.push_back(title);
}

bool UIBuilder::BuildActionsNode(const XmlTools::Node* actionsNode)
{
    // The section's layouts only: the factory fills the list again.
    mLayouts.clear();
    bool result = true;
    ForEachChildNode(
        actionsNode, mBuildContext,
        [&](const XmlTools::Node* child) {
            // A copy, since the name can be replaced below. Usage is recorded under the name in
            // the file, the loading time under the replaced one.
            std::string name(NameOf(child));
            if (name == "actions")
            {
                BuildActionsNode(child);
                return;
            }
            mBuildContext.RecordUsedComponent(name);
            const std::int64_t start = NowMicros();
            // In a legacy slot the sliding group is made as the plain tabbed group; other slots
            // get the kind the file asks for.
            if (BuildsLegacySlot() && name == "sliding_tabbed_group")
                name = "tabbed_group";
            // The two connect elements need no title and register nothing here, so they are
            // handled before the title is demanded.
            if (name == "connect")
                result = BuildConnectNode(child) && result;
            else if (name == "multi_connect")
                result = BuildMultiConnectNode(child) && result;
            else
            {
                const std::string title = GetRequiredAttribute("title", child, nullptr, mBuildContext.mStringConstants);
                VLOG("gui", 2, "[XML] Add actions " + name + " (" + title + ")");
                if (name == "accessibilitylayer")
                {
                    if (mAccessibilityLayers == nullptr)
                        VELORAN_BUILDER_THROW("UIBuilder::BuildActionsNode",
                                              "Element accessibilitylayer (AccessibilityLayersManager, title = " +
                                                  title + ") is not available in this build");
                    mAccessibilityLayers->BuildFromXML(child, title, mBuildContext);
                    // The layers name the controls of every panel: read again once they all exist.
                    if (HasContentToBuild() || mBuildingLateContent)
                        mWaitingAccessibility.push_back({std::make_unique<PlacedElement>(child, mBuildContext), title});
                    return;
                }
                std::unique_ptr<ISmartComponentListener> action(CreateAction(child, name, title));
                // A null action is accepted for "tuto_action" alone; for any other name it means
                // that nothing could make the element.
                if (action != nullptr)
                    RegisterAction(title, std::move(action));
                else if (name != "tuto_action")
                    VELORAN_BUILDER_THROW("UIBuilder::BuildActionsNode",
                                          "Actions - Node not existing " + name + " title = " + title);
            }
            mActionTimes[name] += NowMicros() - start;
        },
        1);
    return result;
}

void UIBuilder::SetAccessibilityLayersBuilder(std::unique_ptr<IAccessibilityLayersBuilder> layers)
{
    // Has to be given before a build whose file contains an accessibilitylayer element, because
    // that element throws without it.
    mAccessibilityLayers = std::move(layers);
}

void UIBuilder::FindToolbarComponents()
{
    // A component of another class under one of these names is not cached.
    const auto find = [this](SmartComponent*& cached, const char* name, ToolbarClass kind) {
        // A component once found is kept, so the repeated calls after late steps only look for the
        // missing ones. These calls come inside a build or a step, where a lookup does not set off
        // the waiting content.
        if (cached != nullptr)
            return;
        SmartComponent* found = FindComponent(name);
        // Without a class check the name alone decides.
        if (found != nullptr && (!mToolbarClassCheck || mToolbarClassCheck(kind, *found)))
            cached = found;
    };
    find(mToolbarComponents.mToolbarPreset, "ToolbarPreset", ToolbarClass::kToolbarPreset);
    find(mToolbarComponents.mSearchBar, "searchbar", ToolbarClass::kSearchBar);
    find(mToolbarComponents.mAllSoundsButton, "All Sounds Button", ToolbarClass::kButton);
    find(mToolbarComponents.mPresetLibButton, "Toolbar_Preset_Lib", ToolbarClass::kButton);
    find(mToolbarComponents.mTagsList, "Tags List", ToolbarClass::kTagsList);
}

// ---- Resolutions ----------------------------------------------------------------------

bool UIBuilder::BuildResolutionsNode(const XmlTools::Node* resolutionsNode)
{
    BuildContext& context = mBuildContext;
    // Starts from an empty list, so a second build does not add its sizes to those of the first.
    context.mResolutions.clear();
    if (resolutionsNode != nullptr)
        for (const XmlTools::Node* child = resolutionsNode->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            // Skips comments and text between the elements.
            if (child->type() != rapidxml::node_element)
                continue;
            // The list can come from an included file instead. Reading stops there, so elements
            // after it in this node are not used.
            if (NameOf(child) == "xmlfile")
            {
                ReadConstantsXmlFile(child);
                break;
            }
            ResolutionEntry entry;
            entry.mName = GetRequiredAttribute("name", child, nullptr, context.mStringConstants);
            int number = 0;
            if (!ResolutionNumber(entry.mName, number))
                VELORAN_BUILDER_THROW("UIBuilder::BuildResolutionsNode",
                                      "Resolution " + entry.mName + " Invalid name, should be of type 90% ");
            // The path names the image set and falls back to the resolution's own name. An entry
            // "90%" with the path "100%" is shown at 90 with the images made for 100.
            entry.mPath = GetAttributeOrDefault("path", child, nullptr, entry.mName, context.mStringConstants);
            if (!ResolutionNumber(entry.mPath, number))
                VELORAN_BUILDER_THROW("UIBuilder::BuildResolutionsNode",
                                      "Resolution path " + entry.mPath + " Invalid, should be of type 90% ");
            entry.mWidth = GetRequiredAttributeAs<int>("w", child, nullptr, context.mNumericConstants, "resolution");
            entry.mHeight = GetRequiredAttributeAs<int>("h", child, nullptr, context.mNumericConstants, "resolution");
            context.mResolutions.push_back(entry);
        }
    // With no size parameter there is nothing to compare the list with.
    if (context.mSizeParamIndex == ParsingContext::kNoParameter)
        return true;
    if (!mSizeParamController)
        mSizeParamController = CreateParameterController(context.mSizeParamIndex);
    if (!mSizeParamController)
        return true;
    if (!context.mResolutions.empty() && mImageSwitchingEnabled)
        CSingleton<VeloranImageManager>::GetInstance()->SetSize(context.mResolutions.back().mPath);
    // The parameter has to have one value per resolution, because SetResolution turns a position
    // in the list into a parameter value. A missing or empty resolutions node counts as zero
    // entries.
    const auto count = static_cast<std::size_t>(mSizeParamController->GetParamNbDiscreteValues());
    if (count != context.mResolutions.size())
        VELORAN_BUILDER_THROW(
            "UIBuilder::BuildResolutionsNode",
            "The resolutions node doesn't match the size parameter: The number of resolutions is not the "
            "same.");
    // The parameter's values name the sizes: a value that names another size would show the wrong one.
    const std::vector<std::string> names = mSizeParamController->GetItemTexts();
    // The names are compared only if the parameter supplies one text for each value.
    if (names.size() != count)
        return true;
    for (std::size_t i = 0; i < count; ++i)
        if (names[i] != context.mResolutions[i].mName)
            VELORAN_BUILDER_THROW("UIBuilder::BuildResolutionsNode",
                                  "The resolutions node doesn't match the size parameter: Got \"" + names[i] +
                                      "\" in param, \"" + context.mResolutions[i].mName + "\" in resolution node.");
    return true;
}

int UIBuilder::ResolutionIndex(const std::string& name) const
{
    // The first entry with the name wins; -1 stands for an unknown name, the empty one included
    // unless it is listed.
    const auto& list = mBuildContext.mResolutions;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].mName == name)
            return static_cast<int>(i);
    return -1;
}

void UIBuilder::ResizeRoot(int width, int height)
{
    if (mRootComponent != nullptr)
        mRootComponent->SetSize(width, height);
}

void UIBuilder::SetResolution(const std::string& name)
{
    // Setting the parameter or telling the listeners can lead back here. The inner call is
    // ignored, so a change runs to its end before another can start.
    if (mResolutionChangeBusy)
        return;
    FlagScope busy(mResolutionChangeBusy);
    auto* view = dynamic_cast<ViewComp*>(mRootComponent);
    if (view != nullptr)
        view->SetResolutionChanging(true);
    BuildContext& context = mBuildContext;
    // Stored even if the name turns out to be unknown. The methods that read it later look it up
    // again and deal with the -1.
    context.mCurrentResolution = name;
    const int index = ResolutionIndex(name);
    try
    {
        // An unknown name gives the root the size of the last resolution and touches neither scale
        // nor images. An empty name means that none was chosen and is not logged.
        if (index < 0)
        {
            if (!name.empty())
                VLOG("gui", 4, VELORAN_BUILDER_ERROR_PREFIX("UIBuilder::SetResolution"),
                     "Resolution " + name + " not found in UIBuilder");
            if (!context.mResolutions.empty())
                ResizeRoot(context.mResolutions.back().mWidth, context.mResolutions.back().mHeight);
        }
        else
        {
            // The size parameter belongs to the main editor, so a slot does not write it.
            if (context.mSizeParamIndex != ParsingContext::kNoParameter && GetSlotIndex() == 0)
            {
                if (!mSizeParamController)
                    mSizeParamController = CreateParameterController(context.mSizeParamIndex);
                if (mSizeParamController)
                {
                    const int n = mSizeParamController->GetParamNbDiscreteValues();
                    // Spreads the positions over 0 to 1: with five resolutions, index 3 gives
                    // 0.75. A single resolution would divide by zero and takes 0 instead.
                    const float target = n - 1 == 0 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
                    // Writes only a changed value, so choosing the present size again does not
                    // touch the parameter.
                    if (mSizeParamController->GetValue() != target)
                        mSizeParamController->SetValue(target, false);
                }
            }
            // Images and size are both up to date before the listeners hear of the change, so what
            // they read belongs to the new resolution.
            UpdateImagesForResolution();
            UpdateRootCompSize();
            for (IWindowResizer* listener : mResolutionListeners)
                listener->OnResolutionChanged();
        }
    }
    catch (const std::exception& exception)
    {
        // Called from shortcuts and host calls outside any build: logged, never thrown on.
        VLOG("gui", 4, VELORAN_BUILDER_ERROR_PREFIX("UIBuilder::SetResolution"),
             std::string("Resolution change failed: ") + exception.what());
    }
    if (view != nullptr)
        view->SetResolutionChanging(false);
}

void UIBuilder::UpdateRootCompSize()
{
    BuildContext& context = mBuildContext;
    const int index = ResolutionIndex(context.mCurrentResolution);
    if (index < 0)
        return;
    int current = 0;
    int last = 0;
    if (!ResolutionNumber(context.mCurrentResolution, current))
    {
        VLOG("gui", 4, VELORAN_BUILDER_ERROR_PREFIX("UIBuilder::UpdateRootCompSize"),
             "Resolution " + context.mCurrentResolution + " Invalid name, should be of type 90% ");
        return;
    }
    // The scale, the root size and the menu font are the editor's own, so a slot stops here.
    if (GetSlotIndex() != 0)
        return;
    // The list cannot be empty at this point, because the name was found in it.
    if (!ResolutionNumber(context.mResolutions.back().mName, last))
        return;
    // The last resolution is scale 1. With "120%" last and "90%" chosen, the factor is 90 / 120 =
    // 0.75.
    context.mScaleFactor = static_cast<float>(current) / static_cast<float>(last);
    // Every component of the editor reads the GUI scale from the root's record;
    // it is set before the resize so that the children placed by it see it.
    if (mRootComponent != nullptr && mRootComponent->mViewContext != nullptr)
        mRootComponent->mViewContext->mScale = context.mScaleFactor;
    const ResolutionEntry& entry = context.mResolutions[static_cast<std::size_t>(index)];
    ResizeRoot(entry.mWidth, entry.mHeight);
    if (mRootComponent != nullptr)
        mRootComponent->PropagateViewUpdate();
    ZLookAndFeel* lookAndFeel = CSingleton<ZLookAndFeel>::GetInstance();
    // Starts from the base font each time. Scaling the current menu font instead would multiply
    // the factors with every change: a base of 20 at 0.75 gives 15 now and again 15 next time.
    juce::Font font = lookAndFeel->GetPopupMenuBaseFont();
    font.setHeight(font.getHeight() * context.mScaleFactor);
    lookAndFeel->SetPopupMenuFont(font);
}

void UIBuilder::UpdateImagesForResolution()
{
    BuildContext& context = mBuildContext;
    const int index = ResolutionIndex(context.mCurrentResolution);
    if (index < 0 || mRootComponent == nullptr)
        return;
    int target = 0;
    if (!ResolutionNumber(context.mCurrentResolution, target))
        return;
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    // A component that is not showing has no place on the screen, so its plain position is used to
    // pick the display.
    const juce::Point<int> corner =
        mRootComponent->isShowing() ? mRootComponent->getScreenPosition() : mRootComponent->getPosition();
    const juce::Displays::Display* display = displays.getDisplayForPoint(corner);
    // The corner can lie outside every display. With no display at all the image set stays as it
    // is.
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return;
    const double scale = display->scale > 0.0 ? display->scale : 1.0;
    const ResolutionEntry* chosen = &context.mResolutions.back();
    for (const ResolutionEntry& entry : context.mResolutions)
    {
        int path = 0;
        // Takes the first entry whose images, divided by the display's scale, are still at least
        // as large as the target. On a display of scale 2 with a target of 90, paths of 50, 100
        // and 200 count as 25, 50 and 100, so the 200 set is chosen. If none is large enough the
        // last entry stays, and the list must be ascending for the first match to be the smallest.
        if (ResolutionNumber(entry.mPath, path) && path * (1.0 / scale) >= target)
        {
            chosen = &entry;
            break;
        }
    }
    if (mImageSwitchingEnabled)
        CSingleton<VeloranImageManager>::GetInstance()->SetSize(chosen->mPath);
}

bool UIBuilder::SelectNextResolution()
{
    const auto& list = mBuildContext.mResolutions;
    int index = ResolutionIndex(mBuildContext.mCurrentResolution);
    // An unknown current resolution counts as one past the end, so there is no next one and the
    // method returns false.
    if (index < 0)
        index = static_cast<int>(list.size());
    if (index >= static_cast<int>(list.size()) - 1)
        return false;
    SetResolution(list[static_cast<std::size_t>(index + 1)].mName);
    return true;
}

bool UIBuilder::SelectPreviousResolution()
{
    const auto& list = mBuildContext.mResolutions;
    int index = ResolutionIndex(mBuildContext.mCurrentResolution);
    // Here one past the end is useful: with three entries an unknown current resolution counts as
    // index 3, and the step back selects the last entry.
    if (index < 0)
        index = static_cast<int>(list.size());
    // False at the first entry and for an empty list, where the index is 0.
    if (index < 1)
        return false;
    SetResolution(list[static_cast<std::size_t>(index - 1)].mName);
    return true;
}

void UIBuilder::FitResolution(int availableWidth, int availableHeight, float displayScale)
{
    const auto& list = mBuildContext.mResolutions;
    if (list.empty())
        return;
    if (mBuildContext.mSizeParamIndex != ParsingContext::kNoParameter)
    {
        if (!mSizeParamController)
            mSizeParamController = CreateParameterController(mBuildContext.mSizeParamIndex);
        if (mSizeParamController)
        {
            const int count = static_cast<int>(list.size());
            // The inverse of the value written by SetResolution. With four entries index 2 is
            // stored as 0.667, and 0.667 * 4 = 2.67 cuts down to 2. The value 1 gives 4, which the
            // clamp brings back to 3.
            const int k = std::clamp(static_cast<int>(mSizeParamController->GetValue() * static_cast<float>(count)), 0,
                                     count - 1);
            const ResolutionEntry& entry = list[static_cast<std::size_t>(k)];
            // The stored choice is kept if it is smaller than the space in both directions; a size
            // that fills the space exactly does not count as fitting.
            if (entry.mWidth < availableWidth && entry.mHeight < availableHeight)
            {
                SetResolution(entry.mName);
                return;
            }
        }
    }
    // The first entry is the answer when nothing fits, so a resolution is set in any case.
    std::string candidate = list.front().mName;
    // Every fitting entry replaces the one before, so the last one that fits wins. With the sizes
    // in ascending order that is the largest: at a display scale of 1, widths 600, 800 and 1000 in
    // a space of 900 give 800, if the heights fit.
    for (const ResolutionEntry& entry : list)
        if (static_cast<float>(entry.mWidth) < static_cast<float>(availableWidth) * displayScale &&
            entry.mHeight < availableHeight)
            candidate = entry.mName;
    SetResolution(candidate);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
