#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/AccessibilityLayersBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ActionFactoryRow.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/DebugWindow.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/SharedComponentRow.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/TabbedGroupSetup.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"
#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"
#include "juceveloranlib/src/DeclarativeUI/UIBuilderBase.h"

#include <algorithm>
#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
class IMidiAssignmentManager;
} // namespace Veloran::JuceVeloranLib

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class UIBuilder;

// One size of the editor, from the "resolutions" section.
struct ResolutionEntry
{
    std::string mName;
    // Image folder of this size; the name when absent.
    std::string mPath;
    int mWidth = 0;
    int mHeight = 0;
};

// The about panel of the editor (the component named "AboutPanel"); its class implements it.
class IAboutPanel
{
public:
    virtual ~IAboutPanel() = default;
};

// The preset browser's components that other parts of the editor reach
// through the builder; none when the GUI has no such component.
enum class ToolbarClass
{
    kToolbarPreset,
    kSearchBar,
    kButton,
    kTagsList
};

struct ToolbarComponents
{
    SmartComponent* mToolbarPreset = nullptr;
    SmartComponent* mSearchBar = nullptr;
    SmartComponent* mAllSoundsButton = nullptr;
    SmartComponent* mPresetLibButton = nullptr;
    SmartComponent* mTagsList = nullptr;
};

// Told after every successful resolution change.
class IWindowResizer
{
public:
    virtual ~IWindowResizer() = default;
    virtual void OnResolutionChanged() = 0;
};

// The record that every reader and creator of one editor build receives.
struct BuildContext : UIBuilderContext
{
    std::vector<ResolutionEntry> mResolutions;
    std::string mCurrentResolution;
    // The instrument's folder in the user's data folder (ends with "/"), where
    // what the user makes in the editor is saved; empty: nothing can be.
    std::string mUserFolder;
    float mScaleFactor = 1.0f;
    unsigned mSlotIndex = 0;
    SmartComponent* mRootView = nullptr;
    SmartComponent* mComponentToReparent = nullptr;
    // Every registered component by name (owned by the component tree).
    std::map<std::string, SmartComponent*> mNamedComponents;
    // Every registered action by name (owned by the builder).
    std::map<std::string, ISmartComponentListener*> mNamedActions;
    // The shared objects that send signals, by name (owned by the builder).
    std::map<std::string, Signals*> mSharedSignalSources;
    // True while panels' content waits to be built: the accessibility layers
    // leave out the controls not made yet (they are made again once they are).
    bool mContentWaits = false;
    // The host's facts.
    bool mHostSupportsNks = false;
    bool mHostNameTest = false;
    int mHostNumber = 0;
};

namespace Detail
{
// Keeps the context ahead of the builder's bases, which hold a reference to it.
struct BuildContextHolder
{
    BuildContext mBuildContext;
};
} // namespace Detail

// Turns one GUI XML file into a live tree of views under the root view it is
// given: the sections of "rootnode" in a fixed order, every component through
// the widget factory, every action through the action factory, then the
// initialisation phases. A failed build keeps its text in GetLastError().
// Message thread only. Subclasses supply the parameter controllers.
class UIBuilder : private Detail::BuildContextHolder, public UIBuilderBase, public IParameterControllerGenerator
{
public:
    // Nested component elements deeper than this end the build.
    static constexpr int kMaxComponentDepth = 64;
    // GUI files larger than this are refused before they are parsed.
    static constexpr std::uintmax_t kMaxGuiFileSize = 64u * 1024u * 1024u;

    UIBuilder(IPresetManager* presetManager, IMidiAssignmentManager* midiAssignmentManager, SmartComponent* root,
              unsigned slotIndex);
    ~UIBuilder() override;

    // ---- The build ----------------------------------------------------------
    virtual bool BuildUI(const std::string& path, const std::string& productKey = std::string(),
                         const std::string& alternativePath = std::string(), bool addResourcePaths = false);
    virtual bool BuildUIFromXML(const std::string& path);
    void SetFlags(std::uint32_t flags);
    std::uint32_t GetFlags() const { return mFlags; }
    // Outside the strict checks (bit 1 of the flags) declared objects build
    // without the components they cannot find.
    bool ToleratesMissingComponents() const { return !mBuildContext.mStrictParameters; }
    const std::string& GetLastError() const { return mLastError; }
    // What other parts of the editor reach through the builder: the last
    // "tuto_action", and the last "sample-missing-popup" and
    // "tuto_zones_selection" components.
    ISmartComponentListener* GetTutorialAction() const { return mTutorialAction; }
    SmartComponent* GetSampleMissingPopup() const { return mSampleMissingPopup.getComponent(); }
    SmartComponent* GetTutoZoneSelection() const { return mTutoZoneSelection.getComponent(); }
    void RecordUsedComponents();
    virtual void DumpParameters(bool /*withMidiHelpers*/) {}
    IPresetManager* GetPresetManager() const { return mPresetManager; }
    IMidiAssignmentManager* GetMidiAssignmentManager() const { return mMidiAssignmentManager; }
    // The view of an additional slot for the sibling that keeps older widgets,
    // and for the second sibling (whose preset toolbar has no children).
    bool BuildsLegacySlot() const;
    bool BuildsSecondSiblingSlot() const;
    // The product keys of those two siblings, the product's settings (an
    // empty key matches no slot).
    void SetSiblingProductKeys(std::string legacy, std::string second);
    const std::string& GetGuiFilePath() const { return mGuiFilePath; }

    // ---- Content built when shown ---------------------------------------------
    // With this on, the children of an element marked build="when-shown" wait:
    // they are built when the element is first shown, when a lookup by name
    // after the build misses, or one element at a time once the root has
    // painted its first frame (a root never painted: a little later). The
    // "actions" inside such an element are built with its children, and the
    // accessibility layers are made again after each. Off (the
    // default, and for the file checks): the whole file at once, its errors
    // reported by the build.
    void SetBuildsContentWhenShown(bool on) { mBuildsContentWhenShown = on; }
    bool HasContentToBuild() const { return !mWaitingContent.empty(); }
    // Builds the children of the first element still waiting; false when none waits.
    bool BuildNextWaitingContent();
    void BuildAllWaitingContent();
    // Told before (false) and after (true) each step that builds waiting
    // content: the editor wraps it as it wraps a build, and links what it
    // links after a build to the components made since.
    void SetLateContentListener(std::function<void(bool built)> listener)
    {
        mLateContentListener = std::move(listener);
    }

    // ---- Component nodes ----------------------------------------------------
    virtual void BuildComponentNode(const XmlTools::Node* node, SmartComponent* parent, int depth);
    virtual bool BuildChildrenNodes(const XmlTools::Node* node, SmartComponent* component, int depth);
    // False for a name that is no slider element. Otherwise stores the slider
    // that the slider family's row of that name creates (with this builder's
    // MIDI manager and build context) and answers true; without such a row
    // throws that the element is not available in this build.
    virtual bool TryCreateSlider(SmartComponent*& slider, const XmlTools::Node* node, const std::string& name,
                                 const std::string& title);
    void AddComponent(SmartComponent* parent, SmartComponent* component, const XmlTools::Node* node);
    void RegisterComponent(SmartComponent* component);
    // After the build, a name not found builds the waiting content first.
    SmartComponent* FindComponent(const std::string& name) const;
    ISmartComponentListener* FindAction(const std::string& name) const;
    SmartComponent* GetComponentOfAttribute(const XmlTools::Attribute* attribute, const std::string& attributeName,
                                            const std::string& nodeName, bool required) const;
    virtual std::uint32_t GetParamIdx(const std::string& componentName, const std::string& text, bool& isInternal);

    // ---- Factories -----------------------------------------------------------
    // The creators of a widget or action family. An element must be a name of
    // the factory's table (widgets: or a slider name); a later row for the
    // same element replaces an earlier one. Throws CException for an unknown name.
    void AddWidgetFactoryRows(const std::vector<WidgetFactoryRow>& rows);
    void AddActionFactoryRows(const std::vector<ActionFactoryRow>& rows);
    // The view of an element, by its name's hash: the table's row (a family's
    // creator or the core's own class), else the slider factory, else
    // CreateSpecificComponent; none when none of them makes it.
    SmartComponent* CreateComponent(const XmlTools::Node* node, const std::string& name, const std::string& title,
                                    bool& buildChildren);
    ISmartComponentListener* CreateAction(const XmlTools::Node* node, const std::string& name,
                                          const std::string& title);
    virtual SmartComponent* CreateSpecificComponent(const XmlTools::Node* node, const std::string& title,
                                                    bool& buildChildren);
    virtual ISmartComponentListener* CreateSpecificAction(const XmlTools::Node* node, const std::string& title);
    virtual bool CreateSpecificSharedComponent(const XmlTools::Node* /*node*/) { return true; }

    // ---- Shared components and XML-file components ----------------------------
    bool BuildSharedComponentsNode(const XmlTools::Node* sharedNode);
    void BuildSharedComponent(const XmlTools::Node* element);
    // The creators of "text_tooltip", "messagemanager" and "color_selector";
    // without one the element is "not available in this build".
    void AddSharedComponentRows(const std::vector<SharedComponentRow>& rows);
    void SetMultiSampleMemoryCreator(MultiSampleMemoryCreator creator)
    {
        mMultiSampleMemoryCreator = std::move(creator);
    }
    // A "multi_sample_memory" element's memory (also an instrument's own element of that form).
    void BuildMultiSampleMemory(const XmlTools::Node* element);
    // The first memory of the element's "memory-index", or none.
    IMultiSampleMemory* FindMultiSampleMemory(const XmlTools::Node* element) const;
    // A shared object that a shared-component creator handed over under key; none when absent or of another type.
    template <class T>
    T* GetSharedObject(const std::string& key) const
    {
        const auto found = mSharedObjects.find(key);
        if (found == mSharedObjects.end())
            return nullptr;
        const auto* object = std::any_cast<std::shared_ptr<T>>(&found->second);
        return object != nullptr ? object->get() : nullptr;
    }
    // Hands a component that a widget made itself to the text tooltip
    // manager, when the GUI has one; its tooltip text may come later.
    void RegisterTextTooltip(SmartComponent& component) const
    {
        if (mComponentTooltipRegistrar)
            mComponentTooltipRegistrar(component);
    }
    SmartComponent* GetMessageManager() const { return mMessageManager.getComponent(); }
    virtual void BuildXMLFileComponentNode(SmartComponent* parent, int depth, const XmlTools::Node* element);

    // ---- Actions -------------------------------------------------------------
    bool BuildActionsNode(const XmlTools::Node* actionsNode);
    bool BuildConnectNode(const XmlTools::Node* element);
    bool BuildMultiConnectNode(const XmlTools::Node* element);
    // The "controller" and "default" children of a tabbed group's element;
    // nothing for an object that is no ITabbedGroup.
    void ConfigureTabbedGroup(ISmartComponentListener* object, const XmlTools::Node* element, const std::string& title);
    void BuildControllersNode(const XmlTools::Node* element, const std::string& groupTitle, ITabbedGroup& group);
    // The accessibility family's layers; without them "accessibilitylayer" is not available.
    void SetAccessibilityLayersBuilder(std::unique_ptr<IAccessibilityLayersBuilder> layers);
    // Looks up the preset browser's components once per build.
    virtual void FindToolbarComponents();
    const ToolbarComponents& GetToolbarComponents() const { return mToolbarComponents; }

    // ---- Resolutions ---------------------------------------------------------
    bool BuildResolutionsNode(const XmlTools::Node* resolutionsNode) override;
    virtual void SetResolution(const std::string& name);
    virtual void UpdateRootCompSize();
    virtual void UpdateImagesForResolution();
    bool SelectNextResolution();
    bool SelectPreviousResolution();
    void FitResolution(int availableWidth, int availableHeight, float displayScale);
    void AddResolutionListener(IWindowResizer* listener) { mResolutionListeners.push_back(listener); }
    // Expires with the builder: a component that may outlive it (the editor
    // drops the builder before the root) checks it before calling in.
    std::weak_ptr<const bool> GetAliveToken() const { return mAliveToken; }
    // A listener that goes before the builder takes itself off.
    void RemoveResolutionListener(IWindowResizer* listener)
    {
        mResolutionListeners.erase(std::remove(mResolutionListeners.begin(), mResolutionListeners.end(), listener),
                                   mResolutionListeners.end());
    }

    // ---- Skins ---------------------------------------------------------------
    virtual std::string GetSkinsFolder() const { return "gui_xml/skins/"; }
    // Lists the skin files of the skins folder and restores the slot's stored choice.
    void InitSkins();
    // True when the marker file mode + "mode.txt" opens in the maker's program-data folder.
    bool IsModeMarkerPresent(const std::string& mode) const;
    void OpenAboutBox();
    // Opens the debug window once; its close button closes it again.
    void OpenDebugWindow();
    void CloseDebugWindow();
    juce::DocumentWindow* GetDebugWindow() const { return mDebugWindow.get(); }
    // The controller of the next debug window (the internal tools bring theirs).
    void SetDebugControllerCreator(std::function<std::unique_ptr<IDebugController>()> creator)
    {
        mDebugControllerCreator = std::move(creator);
    }
    // Whether a component is of the class that FindToolbarComponents expects
    // under its name; the classes live above this library, so the families
    // table sets it. Without one every component of the name is taken.
    using ToolbarClassCheck = std::function<bool(ToolbarClass kind, SmartComponent& component)>;
    void SetToolbarClassCheck(ToolbarClassCheck check) { mToolbarClassCheck = std::move(check); }
    // The editor view that shows this build (set by the view).
    void SetHostView(juce::Component* view) { mHostView = view; }
    juce::Component* GetHostView() const { return mHostView.getComponent(); }
    // Puts one listener on every registered component (none detaches it).
    void SetDebugController(ISmartComponentListener* controller);
    void SetTutorialEditorListener(ISmartComponentListener* listener);

    // ---- Access ---------------------------------------------------------------
    BuildContext& GetBuildContext() { return mBuildContext; }
    const BuildContext& GetBuildContext() const { return mBuildContext; }
    SmartComponent* GetRootComponent() const { return mRootComponent; }

protected:
    // A build step of a subclass (a file read before the GUI file) reports its error as the build's.
    void SetLastError(std::string error) { mLastError = std::move(error); }
    // The instrument slot's stored text value of a key; false when nothing is stored.
    virtual bool GetSlotStringValue(const std::string& key, std::string& value) const;
    void SetSlotStringValue(const std::string& key, const std::string& value, bool save, unsigned slotIndex) override;
    // The preset manager's mode; false without a preset manager.
    bool IsSoundDesignMode() const override;
    std::unique_ptr<IParameterController> CreateParameterController(std::uint32_t parameterIndex) override;
    // A constant's parameter named as a component names its own: by name, or by number.
    std::uint32_t GetFirstParameterIndex(const XmlTools::Node* element) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct PlacedElement;
    struct WaitingContent;
    class WaitingContentTrigger;
    class WaitingContentTimer;
    // Keeps an element's children for later; false when they must be built now.
    bool KeepContentForLater(const XmlTools::Node* node, SmartComponent* component, int depth);
    bool IsWaitingForContent(const SmartComponent& component) const;
    void BuildWaitingContent(std::size_t index);
    void BuildWaitingStep(WaitingContent& waiting, SmartComponent& component);
    // The first waiting element shown now; the count when none is.
    std::size_t FindShownWaitingContent() const;
    // Inside a catch: the failure becomes the last error, logged for the function.
    void NoteCaughtFailure(const char* function);
    void BuildWaitingContentOf(SmartComponent* component);
    // At the build's end: the waiting content of elements shown now is built;
    // the rest keeps the parsed file and waits.
    void BuildShownWaitingContent(std::shared_ptr<void> document);
    void OnWaitingContentTick();
    // The phases after the components for what a step made: its actions, the
    // components' and actions' initialisation, then (nothing left waiting)
    // the accessibility layers and what the build kept for the waiting content.
    void FinishBuildStep(std::size_t firstNewComponent, std::size_t firstNewAction);
    void BuildKeptActions(std::size_t first);
    void RemakeAccessibilityLayers();
    // Exchanges the context's constants with the element's.
    void SwapConstants(PlacedElement& element);
    void ReleaseWaitingContent();
    void ReleaseSharedComponents();
    void ReleaseMessageManager();
    void TakeSharedParts(SharedComponentParts parts);
    void PlaceMessageManager(const XmlTools::Node* element, std::unique_ptr<SmartComponent> component);
    void AttachMessageManager();
    void RegisterAction(const std::string& title, std::unique_ptr<ISmartComponentListener> action);
    void LogTimingReport();
    int ResolutionIndex(const std::string& name) const;
    void ResizeRoot(int width, int height);

    std::uint32_t mFlags = 0;
    std::string mGuiFilePath;
    std::string mProductKey;
    std::string mLastError;
    SmartComponent* mRootComponent = nullptr;
    std::vector<IWindowResizer*> mResolutionListeners;
    std::shared_ptr<const bool> mAliveToken = std::make_shared<const bool>(true);
    std::map<std::string, std::int64_t> mComponentTimes;
    std::map<std::string, std::int64_t> mActionTimes;
    std::map<std::string, std::unique_ptr<ISmartComponentListener>> mOwnedActions;
    std::vector<ISmartComponentListener*> mLayouts;
    ISmartComponentListener* mTutorialAction = nullptr;
    juce::Component::SafePointer<SmartComponent> mSampleMissingPopup;
    juce::Component::SafePointer<SmartComponent> mTutoZoneSelection;
    // Notes the objects named above as the factories make them.
    void NoteCreatedAction(const std::string& name, ISmartComponentListener* action);
    void NoteCreatedComponent(std::uint64_t elementHash, SmartComponent* component);
    // By the element name's hash.
    std::map<std::uint64_t, WidgetFactoryRow> mWidgetFamilyRows;
    std::map<std::string, ActionFactoryRow, std::less<>> mActionFamilyRows;
    bool mResolutionChangeBusy = false;
    // The image sets follow the chosen resolution (tests that build without them turn it off).
    bool mImageSwitchingEnabled = true;
    IPresetManager* mPresetManager = nullptr;
    IMidiAssignmentManager* mMidiAssignmentManager = nullptr;
    // Product keys of the sibling instruments whose slot views keep older
    // widgets; the product supplies them.
    std::string mLegacyProductKey;
    std::string mSecondProductKey;
    ISmartComponentListener* mDebugController = nullptr;
    ISmartComponentListener* mTutorialEditorListener = nullptr;
    juce::Component::SafePointer<juce::Component> mHostView;
    std::unique_ptr<DebugWindow> mDebugWindow;
    std::function<std::unique_ptr<IDebugController>()> mDebugControllerCreator;
    ToolbarClassCheck mToolbarClassCheck;
    std::map<std::string, SharedComponentRow, std::less<>> mSharedComponentRows;
    std::map<std::string, std::any> mSharedObjects;
    bool mHasTextTooltipManager = false;
    std::function<void(SmartComponent&)> mComponentTooltipRegistrar;
    ParamTooltipManager* mSharedTooltipManager = nullptr;
    juce::Component::SafePointer<SmartComponent> mMessageManager;
    std::unique_ptr<SmartComponent> mDetachedMessageManager;
    std::string mMessageManagerParent;
    MultiSampleMemoryCreator mMultiSampleMemoryCreator;
    std::vector<std::unique_ptr<IMultiSampleMemory>> mMultiSampleMemories;
    std::vector<std::shared_ptr<void>> mSpecificObjects;
    std::unique_ptr<IAccessibilityLayersBuilder> mAccessibilityLayers;
    ToolbarComponents mToolbarComponents;

    bool mBuildsContentWhenShown = false;
    // Between the start and the end of BuildUIFromXML's component and action phases.
    bool mInBuild = false;
    bool mBuildingLateContent = false;
    bool mHoldingLayers = false;
    const XmlTools::Node* mBuildingDocument = nullptr;
    int mWaitingTicks = 0;
    int mPaintedTicks = 0;
    std::vector<std::unique_ptr<WaitingContent>> mWaitingContent;
    std::unique_ptr<WaitingContentTrigger> mWaitingContentTrigger;
    std::unique_ptr<WaitingContentTimer> mWaitingContentTimer;
    // The parsed file and what points into it, while content waits.
    std::shared_ptr<void> mWaitingDocument;
    // "actions" elements inside components, built after the components around them.
    std::vector<std::unique_ptr<PlacedElement>> mKeptActions;
    // The accessibility layers of a build with content waiting, made again as it is built.
    std::vector<std::pair<std::unique_ptr<PlacedElement>, std::string>> mWaitingAccessibility;
    // Names in registration order, for the steps that initialise what they made.
    std::vector<std::string> mComponentOrder;
    std::vector<std::string> mActionOrder;
    std::function<void(bool built)> mLateContentListener;
};

// The connector attributes: the named objects of a build and their registries.
// A component wins over an action of the same name.
SmartComponent* FindComponent(const BuildContext& context, const std::string& name);
ISmartComponentListener* FindAction(const BuildContext& context, const std::string& name);
// Never null: a name without slots throws.
Slots* FindSlotsOwner(const BuildContext& context, const std::string& name);
// Null when the element has neither "src" nor "signal".
Signals* FindSignalsOwner(const BuildContext& context, const XmlTools::Node* element, std::string& signal,
                          std::string& source);
// Null when the element has neither "dest" nor "slot".
Slots* FindConnectorDest(const BuildContext& context, const XmlTools::Node* element, std::string& slot,
                         std::string& destination);
// Sources of the editor's own view that additional instrument slots do not have.
bool IsOptionalConnectionSource(const std::string& source);

// The extension of a path, dot included, lower-cased byte by byte; empty without one.
std::string GetLowerCaseExtension(const std::string& path);
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
