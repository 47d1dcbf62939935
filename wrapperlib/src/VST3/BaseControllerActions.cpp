// The parameter actions file of a slot: "rootnode", its constants, one element
// per action, and further action files included with "xmlfile_actions".

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "wrapperlib/src/Params/FilePathIndexer.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VST3/BaseControllerMappingHosts.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/actions/SampleExportDescription.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
namespace DeclUI = JuceVeloranLib::DeclarativeUI;

// Creates the actions of an instrument slot from its XML action file, and finds the sample
// description used when a preset's samples are put into a bundle or taken out. InitSlotActions
// picks the record in the current table, ReadActionsFile opens the file, ParseActions walks its
// elements and CreateAction handles each one. An include leads through ReadIncludedActions back to
// ParseActions, so one slot and one parsing context run through the whole recursion. The preset
// manager has to exist before a slot is read. The sample functions ask a loaded instrument's
// samples manager first and read the action file when the instrument is in no slot.
constexpr const char* kSourceUnit = ComponentInternals::kComponentSourceUnit;

// The length is passed along with the pointer, so the copy does not rely on a terminator after the
// name in the parsed text.
std::string NameOf(const XmlTools::Node* element)
{
    return std::string(element->name(), element->name_size());
}

// A parsed action file; the document is parsed in place, so its text lives as long.
struct ActionDocument
{
    std::unique_ptr<XmlTools::Document> mDocument;
    std::string mText;
    // Points into mDocument, so it must not outlive this object; it is never null once the
    // constructor has returned.
    const XmlTools::Node* mRoot = nullptr;

    explicit ActionDocument(const std::string& path)
    {
        if (XmlTools::ParseFile(path, mDocument, mText) && mDocument != nullptr)
            mRoot = mDocument->first_node("rootnode");
        // A file that cannot be parsed and a file without the root element end in the same
        // exception, which spares the callers a null check.
        if (mRoot == nullptr)
            throw CException("Node (rootnode) required not defined ", kSourceUnit, __LINE__);
    }
};

// The result is empty for a slot out of range and for an instrument without a parameter
// description. Each caller turns that into its own marker, kUnknownParamId or -1.
std::optional<std::uint32_t> LookUpParam(const InstrumentParamDescProxy& proxy, std::uint32_t instrument,
                                         std::uint32_t slot, const std::string& name)
{
    if (slot >= kSlotCount || proxy.GetInstrumentParamDesc(instrument) == nullptr)
        return std::nullopt;
    return proxy.GetParamIdFromNameInSlot(instrument, slot, name);
}
} // namespace

// ---- The actions' host ------------------------------------------------------------

JuceVeloranLib::IPresetManager* BaseController::ActionHost::GetPresetManager()
{
    return mComponent.mPresetManager.get();
}

JuceVeloranLib::IUndoSystem* BaseController::ActionHost::GetUndoSystem()
{
    return mComponent.mUndoSystem.get();
}

// Each call registers anew, with no controller object behind it, and the number that comes back is
// the change source.
std::uint32_t BaseController::ActionHost::TakeChangeSource()
{
    return mComponent.RegisterController(0xFFFFFFFFu, nullptr);
}

// The pointers are borrowed from this component and its action host, so both must outlive whatever
// keeps the returned value.
ActionComponent BaseController::MakeActionComponent()
{
    ActionComponent component;
    component.mParamManager = this;
    component.mParametersModifier = this;
    component.mHost = mActionHost.get();
    return component;
}

// Returns null for a slot out of range or one that has no instrument slot. Any table value other
// than kAlternateTable selects the primary one.
SlotRecord* BaseController::GetSlotRecord(std::uint32_t slot, std::uint32_t table)
{
    if (slot >= kSlotCount)
        return nullptr;
    InstrumentSlot* record = GetInstrumentSlot(table == IProcessController::kAlternateTable ? 1 : 0, slot);
    return record != nullptr ? &record->mRecord : nullptr;
}

// Walks both the live and the alternate tables, so actions that were read for a set not yet in use
// are released too. In each record the actions go before the limiter and the engine cache.
void BaseController::ReleaseAllActions()
{
    for (auto& table : mInstrumentSlots)
    {
        for (InstrumentSlot& slot : table)
        {
            slot.mRecord.ClearActions();
            slot.mRecord.mPolyLimiter.reset();
            slot.mRecord.mEngineCache.reset();
        }
    }
}

// The returned function looks up the table and the instrument at each call, not when it is made,
// so a name resolved later is matched against the instrument the slot holds by then. It keeps a
// plain pointer to the component.
ParamNameResolver BaseController::ParameterNameResolver(std::uint32_t slot)
{
    BaseController* component = this;
    return [component, slot](const std::string& name) -> ParamId {
        // A preset loader's worker that fills the alternate table resolves
        // against the instrument it loads.
        const std::uint32_t instrument = component->GetSlotInstrumentIdInTable(component->GetCurrentTable(), slot);
        const auto id = LookUpParam(component->mInstrumentParamDescProxy, instrument, slot, name);
        return id ? static_cast<ParamId>(*id) : kUnknownParamId;
    };
}

// ---- Reading ----------------------------------------------------------------------

void BaseController::InitSlotActions(std::uint32_t slot)
{
    // A preset loader's worker fills the alternate table.
    const std::uint32_t table = GetCurrentTable();
    SlotRecord* record = GetSlotRecord(slot, table);
    if (record == nullptr)
        return;
    // The actions of the samples manager and the engine cache ask for it.
    record->mInstrumentId = GetSlotInstrumentIdInTable(table, slot);
    // Actions follow the preset manager's loads (the samples manager cannot
    // be built without it); it is created earlier in initialize.
    if (mPresetManager == nullptr)
    {
        VLOG("description", kLogError, "No preset manager: the parameter actions of slot ", slot, " are not read");
        return;
    }
    ActionSlotContext context;
    context.mSlot = record;
    context.mSlotIndex = slot;
    // Kept with the slot so that the read takes the instrument from this same table without asking
    // for the current one again.
    context.mFromAlternate = table == IProcessController::kAlternateTable;
    ReadActionsFile(context, JuceVeloranLib::GetInstrumentName(record->mInstrumentId, true));
}

// Slot 0 reads the component's own file, mActionsXML; another slot reads the file named after its
// instrument, so "Piano" leads to "Piano_actions.xml". Errors are logged with the path and thrown
// on to the caller.
void BaseController::ReadActionsFile(const ActionSlotContext& slot, const std::string& instrumentName)
{
    if (slot.mSlot == nullptr || slot.mSlotIndex >= kSlotCount)
        throw CException("No slot record to read the actions into", kSourceUnit, __LINE__);
    Resources& resources = *CSingleton<Resources>::GetInstance();
    std::string path;
    if (slot.mSlotIndex == 0)
        path = mActionsXML;
    else
    {
        // Cleared before the search, so an instrument that has no action file leaves an empty slot
        // and not the actions of the one before it.
        slot.mSlot->ClearActions();
        const std::string fileName = instrumentName + "_actions.xml";
        std::string folder;
        // The name is appended directly, so the folder has to come back with its trailing
        // separator.
        if (resources.FindFile(fileName, folder, false))
            path = folder + fileName;
    }
    // Having no action file is a normal case and ends the read without an error.
    if (path.empty())
        return;
    try
    {
        // Lives until the read has ended. Each included file takes its own guard while this one is
        // still held, so the guards nest as the files do.
        ActionFileParsingHelper::OpenFileGuard open(path, kSourceUnit);
        ActionDocument document(path);
        ActionParsingContext context;
        context.mResourcesFolder = resources.GetResourcesFolder();
        // The GUI builder's parameter lookup: the instrument as the read began.
        const std::uint32_t instrument = GetSlotInstrumentIdInTable(
            slot.mFromAlternate ? IProcessController::kAlternateTable : IProcessController::kPrimaryTable,
            slot.mSlotIndex);
        const std::uint32_t slotIndex = slot.mSlotIndex;
        const InstrumentParamDescProxy& proxy = mInstrumentParamDescProxy;
        // The instrument and slot are copied while the proxy is a reference to a member of the
        // component. A name that cannot be resolved gives -1 here, where the actions' own resolver
        // gives kUnknownParamId.
        context.mParameterLookup = [&proxy, instrument, slotIndex](const std::string& name) -> std::int32_t {
            const auto id = LookUpParam(proxy, instrument, slotIndex, name);
            return id ? static_cast<std::int32_t>(*id) : -1;
        };
        // The constants must be in the context before the elements are walked, because
        // CreateAction passes over the "constants" element.
        ActionFileParsingHelper::ParseActionConstants(document.mRoot, context);
        ParseActions(slot, document.mRoot, context);
    }
    catch (const std::exception& error)
    {
        // An exception from an included file also arrives here, so the path logged is that of the
        // slot's own file and not of the include.
        VLOG("description", kLogError, "[XML] Error on parse file ", path, " : ", error.what());
        throw;
    }
    catch (...)
    {
        VLOG("description", kLogError, "[XML] Error on parse file ", path);
        throw;
    }
}

// The context is passed by reference down to the includes, so what one element or file adds to it
// is there for the elements that follow.
void BaseController::ParseActions(const ActionSlotContext& slot, const XmlTools::Node* root,
                                  ActionParsingContext& context)
{
    DeclUI::ForEachChildNode(
        root, context, [&](const XmlTools::Node* element) { CreateAction(slot, element, context); },
        DeclUI::kPublishNumericConstants | DeclUI::kRefuseArrayAndReplace);
}

void BaseController::CreateAction(const ActionSlotContext& slot, const XmlTools::Node* element,
                                  ActionParsingContext& context)
{
    const std::string name = NameOf(element);
    // ParseActionConstants has already read this element before the walk began.
    if (name == "constants")
        return;
    if (name == "xmlfile_actions")
    {
        // The included elements are created here, in place, before the next element of the outer
        // file, and they go into the same slot record.
        ReadIncludedActions(slot, element, context);
        return;
    }
    ActionCreation creation;
    // The element, context and slot record are handed over as plain pointers that this call does
    // not own.
    creation.mElement = element;
    creation.mElementName = name;
    creation.mContext = &context;
    creation.mResolveParamName = ParameterNameResolver(slot.mSlotIndex);
    creation.mComponent = MakeActionComponent();
    creation.mSlot = slot.mSlotIndex;
    creation.mSlotRecord = slot.mSlot;
    creation.mFindProcessorByLibPath = [](const std::string& text) {
        return CSingleton<ProcessorDescriptors>::GetInstance()->GetLibFullPath(text).mProcessorId;
    };
    // The element table, the product's own elements and "Unknown action: ".
    ActionFileParsingHelper::CreateActionElement(creation);
    // A samples manager of a product with a store also looks in the store
    // pack's folder.
    if (name == "samplesmanager" && slot.mSlot != nullptr)
        if (auto* samples = dynamic_cast<SamplesManager*>(slot.mSlot->mSamplesManager.get()))
        {
            // The manager is looked for after CreateActionElement has run, since that is the call
            // that can fill the slot record; with none of this type there, the whole block is
            // skipped.
            if (JuceVeloranLib::SoundStoreController* store = GetSoundStore())
            {
                const std::string folder = store->GetCurrentPackDownloadFolder();
                if (!folder.empty())
                    samples->SetStorePackFolder(folder, false);
            }
            // The editor's views live on the message thread: a manager that a
            // loader's worker makes is shown to them when its set goes live.
            if (mEditorHost != nullptr && PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
                mEditorHost->AddSamplesManager(samples);
        }
}

// A missing attribute throws and ends the read of the slot's file, whereas a file that cannot be
// found is logged and the walk goes on with the next element.
void BaseController::ReadIncludedActions(const ActionSlotContext& slot, const XmlTools::Node* element,
                                         ActionParsingContext& context)
{
    const XmlTools::Attribute* attribute = element->first_attribute("filename");
    if (attribute == nullptr)
        throw CException("Attribute (filename) required not defined", kSourceUnit, __LINE__);
    // String constants are expanded before the search, so a file name may be built from constants
    // read earlier, including those of a previous include.
    const std::string fileName =
        ExpandVariables(std::string(attribute->value(), attribute->value_size()), context.mStringConstants);
    std::string path;
    // Names that leave the resources folders are refused there.
    if (!ActionFileParsingHelper::FindResourceFile(context, fileName, true, path))
    {
        VLOG("description", kLogError, "[XML] Could not get file: ", fileName);
        return;
    }
    ActionFileParsingHelper::OpenFileGuard open(path, kSourceUnit);
    ActionDocument document(path);
    // The included file's constants stay for the rest of the slot's file.
    ActionFileParsingHelper::ParseActionConstants(document.mRoot, context);
    ParseActions(slot, document.mRoot, context);
}

// ---- Sample export descriptions -------------------------------------------------------

bool BaseController::GetSampleExportData(std::uint32_t instrumentId, SampleExportDescription& out)
{
    // An instrument held in a slot answers from its samples manager and the file is not opened.
    // The output is written just before a true result, so a false one leaves it as it was.
    const SlotRecord* holder = nullptr;
    if (instrumentId == kInstrumentId)
        holder = GetSlotRecord(0);
    else
    {
        // Stops at the first slot that holds the instrument.
        for (std::uint32_t slot = 0; slot < kSlotCount && holder == nullptr; ++slot)
        {
            const SlotRecord* record = GetSlotRecord(slot);
            if (record != nullptr && record->mInstrumentId == instrumentId)
                holder = record;
        }
    }
    if (holder != nullptr)
    {
        const auto* manager = dynamic_cast<const SamplesManager*>(holder->mSamplesManager.get());
        // A loaded instrument without a samples manager has no samples to export, so the action
        // file is not tried for it.
        if (manager == nullptr)
            return false;
        out = manager->GetExportDescription();
        return true;
    }

    Resources& resources = *CSingleton<Resources>::GetInstance();
    const std::string fileName = JuceVeloranLib::GetInstrumentName(instrumentId, true) + "_actions.xml";
    std::string folder;
    // Id 0 names no instrument here and is refused even if a file of that name could be found.
    if (instrumentId == 0 || !resources.FindFile(fileName, folder, false))
        return false;
    const std::string path = folder + fileName;
    try
    {
        ActionParsingContext context;
        context.mResourcesFolder = resources.GetResourcesFolder();
        std::optional<SampleExportDescription> description;
        SampleExportHelper::ReadExportDescriptionFile(description, path, context, instrumentId);
        if (!description)
            return false;
        out = std::move(*description);
        return true;
    }
    catch (const std::exception& error)
    {
        VLOG("description", kLogError, "[XML] Error on parse file ", path, " : ", error.what());
    }
    catch (...)
    {
        VLOG("description", kLogError, "[XML] Error on parse file ", path);
    }
    // Errors are logged and become a false result, unlike in ReadActionsFile, so a preset whose
    // description cannot be read is just left without samples.
    return false;
}

void BaseController::CollectPresetSamples(JuceVeloranLib::PresetData& preset,
                                          std::vector<JuceVeloranLib::FileToExport>& out, bool inApp)
{
    SampleExportDescription description;
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned id.
    if (preset.mId.mInstrumentIndex <= 0 ||
        !GetSampleExportData(static_cast<std::uint32_t>(preset.mId.mInstrumentIndex), description))
        return;
    // The records are rewritten to the samples' places in the bundle: the
    // caller writes this preset into it.
    std::vector<SamplesManager::ExportedFile> files;
    // Works from the description alone, not from a live manager, so presets of instruments that
    // are in no slot can be exported as well.
    SamplesManager::ExportPresetSamples(preset, files, description, std::string(), inApp);
    for (const SamplesManager::ExportedFile& file : files)
    {
        JuceVeloranLib::FileToExport entry;
        entry.mSourcePath = file.mSource;
        entry.mArchivePath = file.mDestination;
        entry.mOtherPath = file.mBase;
        // Entries are appended, so one list can collect the samples of several presets.
        out.push_back(std::move(entry));
    }
}

void BaseController::ImportPresetSamples(JuceVeloranLib::PresetData& preset,
                                         std::vector<JuceVeloranLib::FileToImport>& files, bool inApp)
{
    SampleExportDescription description;
    // Without a description the preset and the file list are left untouched.
    if (preset.mId.mInstrumentIndex <= 0 ||
        !GetSampleExportData(static_cast<std::uint32_t>(preset.mId.mInstrumentIndex), description))
        return;
    SamplesManager::PlaceBundleSamples(preset, files, description, inApp);
}
} // namespace Veloran::WrapperLib
