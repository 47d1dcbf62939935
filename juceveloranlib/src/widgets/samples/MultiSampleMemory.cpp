/*
 * Keeps one audio record per sample path and tells the listeners when a slot's record is replaced.
 * A path change enters through UpdateViewFromModel, goes to the slot's reader in LoadSlot, and a
 * successful result is stored before Notify runs. The slots are created in the constructor and
 * their number stays fixed, so an index captured by a pending read remains valid. Listeners and
 * memory point at each other, and whichever goes first clears the link.
 */
#include "juceveloranlib/src/widgets/samples/MultiSampleMemory.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
// Shared by the slots without audio, so GetSample has a record to hand out before anything was
// read.
const std::shared_ptr<const MultiSampleMemory::SampleData>& EmptySample()
{
    static const auto empty = std::make_shared<const MultiSampleMemory::SampleData>();
    return empty;
}
} // namespace

// Unregisters with the stored slot index, so mMemory and mSlotIndex must still match what was
// given to AddListener; otherwise a dangling pointer stays behind in one of the sets.
MultiSampleMemory::Listener::~Listener()
{
    if (mMemory != nullptr)
        mMemory->RemoveListener(this, mSlotIndex);
}

MultiSampleMemory::MultiSampleMemory(UI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& ids,
                                     const std::vector<std::uint32_t>& samplePathIds, std::int32_t memoryIndex,
                                     std::uint64_t maxDuration, UI::SmartComponent* owner)
    : IViewControlled(generator, ids, nullptr), mMemoryIndex(memoryIndex), mMaxDuration(maxDuration), mOwner(owner)
{
    for (std::uint32_t id : samplePathIds)
    {
        // The controller is looked up in mParams, so a path id must also be among the ids given to
        // the base class. An id without a controller, or with one that is not a data parameter,
        // throws.
        IParameterController* controller = nullptr;
        for (const auto& param : mParams)
            if (param->mParamId == id && param->mController)
                controller = param->mController.get();
        if (controller == nullptr || !controller->IsDataParameter())
            VELORAN_THROW("MultiSampleMemory : sample path parameters should all be data.");
        Slot slot;
        slot.mParamId = id;
        slot.mSample = EmptySample();
        slot.mReader = std::make_unique<SampleFileReader>();
        mSlots.push_back(std::move(slot));
    }
}

MultiSampleMemory::~MultiSampleMemory()
{
    for (Slot& slot : mSlots)
    {
        // The read's completion captures the memory, so the reader goes before the listeners are
        // called.
        slot.mReader.reset();
        // Iterates over a copy because OnMemoryDeleted may call RemoveListener, which changes the
        // set. The listener's mMemory is still set during the call. A listener of slot -1 sits in
        // every set and is called once per slot.
        const std::set<Listener*> listeners = slot.mListeners;
        for (Listener* listener : listeners)
        {
            listener->OnMemoryDeleted();
            listener->mMemory = nullptr;
        }
    }
    const std::set<Listener*> unplaced = mUnplaced;
    for (Listener* listener : unplaced)
    {
        listener->OnMemoryDeleted();
        listener->mMemory = nullptr;
    }
}

std::vector<std::uint32_t> MultiSampleMemory::InitFromXml(const UI::ParametersAttributes& parameters)
{
    std::vector<std::uint32_t> ids;
    int n = 1;
    for (std::size_t i = 0; i < parameters.mTitles.size() && i < parameters.mIds.size(); ++i)
    {
        const std::string& title = parameters.mTitles[i];
        // The expected number advances only on a match, so the titles have to appear in rising
        // order: "sample-path-2" followed by "sample-path-1" yields just the id of the latter.
        // Titles of other parameters in between are passed over.
        if (title == kSamplePathTitle + std::to_string(n))
        {
            // A title given twice names the parameter it was first given to.
            const auto first = std::find(parameters.mTitles.begin(), parameters.mTitles.end(), title);
            ids.push_back(parameters.mIds[static_cast<std::size_t>(first - parameters.mTitles.begin())]);
            ++n;
        }
    }
    if (ids.empty())
        VELORAN_THROW(std::string("MultiSampleMemory : multi_sample_memory must declare at least one sample with a "
                                  "multiple_params titled ") +
                      kSamplePathTitle + "N.");
    return ids;
}

UI::MultiSampleMemoryCreator MultiSampleMemory::MakeCreator()
{
    return [](const XmlTools::Node*, const UI::MultiSampleMemorySettings& settings, UI::UIBuilder& builder) {
        // Throws when no "sample-path-1" is declared, before any memory is built.
        const std::vector<std::uint32_t> paths = InitFromXml(settings.mParameters);
        std::vector<std::uint32_t> all = settings.mParameters.mIds;
        if (all.empty() && settings.mParameters.mId != UI::ParametersAttributes::kNoParam)
            all.push_back(settings.mParameters.mId);
        return std::unique_ptr<UI::IMultiSampleMemory>(std::make_unique<MultiSampleMemory>(
            &builder, all, paths, settings.mMemoryIndex, settings.mMaxDuration, builder.GetRootComponent()));
    };
}

MultiSampleMemory::SlotBinding MultiSampleMemory::ReadSlotBinding(const XmlTools::Node* node, const std::string& name,
                                                                  UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    SlotBinding binding;
    const int index = UI::GetRequiredAttributeAs<int>("memory-index", node, style, context.mNumericConstants, name);
    if (auto* builder = dynamic_cast<UI::UIBuilder*>(context.mControllerGenerator))
        binding.mMemory = dynamic_cast<MultiSampleMemory*>(builder->FindMultiSampleMemory(node));
    if (binding.mMemory == nullptr)
        VELORAN_THROW(name + " : no multi_sample_memory of memory-index " + std::to_string(index));
    // Read as text first, since "all" is not a number; the default mSlot of -1 then stands. A
    // number is read again below so that numeric constants apply.
    const std::string slotText = UI::GetRequiredAttribute("listen-slot", node, style, context.mStringConstants, name);
    if (slotText == "all")
        return binding;
    const double slot = UI::GetRequiredAttributeAs<double>("listen-slot", node, style, context.mNumericConstants, name);
    // Written as a negated comparison so that NaN is refused too. A fraction is cut off by the
    // cast, 2.7 giving slot 2. The number is not compared with the slot count here; AddListener
    // deals with one that is too high.
    if (!(slot >= 0.0) || slot > 2147483647.0)
        VELORAN_THROW(name + " : listen-slot must be \"all\" or a slot number, not " + slotText);
    binding.mSlot = static_cast<std::int64_t>(slot);
    return binding;
}

// Does not set the listener's mMemory or mSlotIndex, which Notify and the listener's destructor
// rely on; the caller has to. Adding twice has no effect, as the listeners are kept in sets.
void MultiSampleMemory::AddListener(Listener* listener, std::int64_t slot)
{
    if (listener == nullptr)
        return;
    if (slot == -1)
        for (Slot& s : mSlots)
            s.mListeners.insert(listener);
    else if (static_cast<std::uint64_t>(slot) < mSlots.size())
        mSlots[static_cast<std::size_t>(slot)].mListeners.insert(listener);
    else
        mUnplaced.insert(listener);
}

void MultiSampleMemory::RemoveListener(Listener* listener, std::int64_t slot)
{
    if (slot == -1)
        for (Slot& s : mSlots)
            s.mListeners.erase(listener);
    else if (static_cast<std::uint64_t>(slot) < mSlots.size())
        mSlots[static_cast<std::size_t>(slot)].mListeners.erase(listener);
    else
        mUnplaced.erase(listener);
}

std::shared_ptr<const MultiSampleMemory::SampleData> MultiSampleMemory::GetSample(std::int64_t slot) const
{
    if (static_cast<std::uint64_t>(slot) >= mSlots.size())
        return nullptr;
    return mSlots[static_cast<std::size_t>(slot)].mSample;
}

void MultiSampleMemory::UpdateViewFromModel(std::uint32_t id)
{
    std::size_t index = 0;
    while (index < mSlots.size() && mSlots[index].mParamId != id)
        ++index;
    if (index == mSlots.size())
        return;
    Slot& slot = mSlots[index];
    const std::string path = GetParameterController(id).GetDataAsText();
    if (path.empty())
    {
        if (slot.mPath.empty())
            return;
        // Without the cancel, a read still under way could put its sample into the slot just
        // emptied.
        slot.mReader->Cancel();
        slot.mPath.clear();
        slot.mSample = EmptySample();
        Notify(index);
        return;
    }
    // Recorded before the read, so a failed read still names it.
    slot.mPath = path;
    // The path is not compared with the previous one, so setting the same path again reads the
    // file again.
    LoadSlot(index, path);
}

void MultiSampleMemory::LoadSlot(std::size_t index, const std::string& path)
{
    // The worker gets copies of what it needs, never the memory.
    auto load = [loader = mLoader, path, maxDuration = mMaxDuration, minDuration = mMinDuration] {
        return loader(path, maxDuration, minDuration);
    };
    // Captures the index and looks the slot up again on completion. A new record is made instead
    // of changing the old one, which views may still hold.
    mSlots[index].mReader->ReadWith(std::move(load), [this, index](SampleReadResult result) {
        if (!result.mOk)
        {
            // The slot keeps its previous sample and nobody is told.
            if (!result.mError.empty())
                ShowError(result.mError);
            return;
        }
        mSlots[index].mSample = std::make_shared<const SampleData>(std::move(result.mAudio));
        Notify(index);
    });
}

void MultiSampleMemory::Notify(std::size_t index)
{
    // A callback may remove or destroy other listeners, so the loop runs over a copy and checks
    // the live set before touching each pointer.
    const std::set<Listener*> listeners = mSlots[index].mListeners;
    for (Listener* listener : listeners)
    {
        if (mSlots[index].mListeners.count(listener) == 0)
            continue;
        // Skips a listener whose mSlotIndex no longer agrees with the set it is in. The number
        // passed on is the real slot, also for listeners of -1.
        if (listener->mSlotIndex == static_cast<std::int64_t>(index) || listener->mSlotIndex == -1)
            listener->OnSampleChanged(static_cast<std::int64_t>(index));
    }
}

void MultiSampleMemory::ShowError(const std::string& text)
{
    // Told to the user only: without an owner or a popup nothing is shown.
    if (mOwner == nullptr)
        return;
    // The cast gives null both when no child is found and when the child is of another type.
    auto* popup = dynamic_cast<MessagePopup*>(mOwner->FindChild("MessagePopup", true));
    if (popup != nullptr)
        popup->ShowMessage("Error", text);
}
} // namespace Veloran::JuceVeloranLib
