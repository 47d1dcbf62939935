#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/SharedComponentRow.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/samples/SampleReading.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace DeclarativeUI
{
class SmartComponent;
class UIBuilder;
} // namespace DeclarativeUI

// The samples named by a group of "sample-path" data parameters
// ("multi_sample_memory"), one per slot, for the views that listen to a slot.
// Each new path is read on the sample worker; the slot keeps its previous
// sample until the read succeeds, then its listeners are told. A record,
// once handed out, never changes: a new sample is a new record. Message
// thread.
class MultiSampleMemory : public DeclarativeUI::IMultiSampleMemory, public DeclarativeUI::IViewControlled
{
public:
    using SampleData = SampleAudio;

    static constexpr const char* kSamplePathTitle = "sample-path-";

    class Listener
    {
    public:
        Listener() = default;
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;
        virtual ~Listener();
        virtual void OnSampleChanged(std::int64_t /*slot*/) {}
        virtual void OnMemoryDeleted() {}

        // The slot listened to (-1: every slot) and the memory, cleared when it goes.
        std::int64_t mSlotIndex = -1;
        MultiSampleMemory* mMemory = nullptr;
    };

    MultiSampleMemory(DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids,
                      const std::vector<std::uint32_t>& samplePathIds, std::int32_t memoryIndex,
                      std::uint64_t maxDuration, DeclarativeUI::SmartComponent* owner);
    ~MultiSampleMemory() override;

    // The memory a view names by "memory-index" and the slot it follows
    // ("listen-slot": "all" is -1, else a slot number). Without a memory of
    // that index, or for a negative slot, it throws naming the view.
    struct SlotBinding
    {
        MultiSampleMemory* mMemory = nullptr;
        std::int64_t mSlot = -1;
    };
    static SlotBinding ReadSlotBinding(const XmlTools::Node* node, const std::string& name,
                                       DeclarativeUI::UIBuilderContext& context);

    // The ids of the titles "sample-path-1", "sample-path-2" ... in that order.
    static std::vector<std::uint32_t> InitFromXml(const DeclarativeUI::ParametersAttributes& parameters);
    // The builder's creator of "multi_sample_memory" elements.
    static DeclarativeUI::MultiSampleMemoryCreator MakeCreator();

    std::int32_t GetMemoryIndex() const override { return mMemoryIndex; }
    void UpdateViewFromModel(std::uint32_t id) override;

    void AddListener(Listener* listener, std::int64_t slot);
    void RemoveListener(Listener* listener, std::int64_t slot);
    std::size_t GetSampleCount() const { return mSlots.size(); }
    // The slot's record (never null for a slot; null past the count).
    std::shared_ptr<const SampleData> GetSample(std::int64_t slot) const;

    // Reads one file (path, maximum and minimum milliseconds) into a record
    // on the sample worker; a subclass sets its own for its formats and calls
    // ReadSampleFile for ordinary audio files. It must own what it reads.
    using SampleLoader = std::function<SampleReadResult(const std::string&, std::uint64_t, std::uint64_t)>;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct Slot
    {
        std::uint32_t mParamId = 0;
        std::set<Listener*> mListeners;
        std::shared_ptr<const SampleData> mSample;
        std::string mPath;
        std::unique_ptr<SampleFileReader> mReader;
    };
    void LoadSlot(std::size_t slot, const std::string& path);
    void Notify(std::size_t slot);
    void ShowError(const std::string& text);

    std::int32_t mMemoryIndex = 0;
    std::uint64_t mMaxDuration = 0;
    std::uint64_t mMinDuration = 1;
    SampleLoader mLoader = ReadSampleFile;
    std::vector<Slot> mSlots;
    // Listeners of a slot the memory does not have: told of nothing, but
    // their pointer is cleared when the memory goes.
    std::set<Listener*> mUnplaced;
    DeclarativeUI::SmartComponent* mOwner = nullptr;
};
} // namespace Veloran::JuceVeloranLib
