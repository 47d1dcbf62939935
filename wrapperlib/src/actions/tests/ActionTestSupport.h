/*
 * Lets a test create actions without the real plug-in: a fake component answers the questions of
 * the action host from plain public fields that the test sets. The usual path is to give a slot an
 * instrument, take Frame() for that slot, add an element of an XmlSnippet with WithElement(), and
 * pass the result to the code under test. The frame holds bare pointers to the component, the
 * parsing context, the slot record and the element, so these have to outlive its use. Created
 * actions live in the slot records, which the component clears before its parameters go.
 */
#pragma once

// Shared by the action tests: the fake component with the action services
// (state flags, preset manager, undo history, slot records), a resolver per
// slot, and small helpers to build an element from XML text.

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/ParsingContext.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/SlotRecord.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
// Keeps a working listener list so that a test can fire a preset load, and counts the modification
// calls while dropping their arguments. Temporary presets are refused with false.
class FakePresetManager : public JuceVeloranLib::IPresetManager
{
public:
    void AddListener(IListener* listener) override
    {
        // A listener added twice is kept once, so FirePresetLoaded() notifies it once and a single
        // RemoveListener() is enough.
        if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
            mListeners.push_back(listener);
    }
    void RemoveListener(IListener* listener) override
    {
        mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
    }
    bool IsLoadingPreset() const override { return mLoadingPreset; }
    void ReportParameterModified(std::uint32_t, std::int32_t, std::int32_t) override { ++mReportedModifications; }
    void MarkCurrentPresetModified() override { ++mMarkedModified; }
    bool WriteTemporaryPreset(std::string&, const JuceVeloranLib::PresetData&) override { return false; }
    bool RemoveTemporaryPresetFolder() override { return false; }
    void SetLoadingFromUndo(bool loading) override { mLoadingFromUndo = loading; }
    JuceVeloranLib::IPresetBrowserLoader* GetPresetBrowserController() const override { return nullptr; }

    // Tells every listener, in registration order, that a preset was loaded.
    void FirePresetLoaded()
    {
        // The loop walks a copy because a listener may register or unregister from inside its
        // notification, which would invalidate iterators of mListeners. One removed during the
        // round is still called in it, so it has to stay alive until the round ends.
        const std::vector<IListener*> listeners = mListeners;
        for (IListener* listener : listeners)
            listener->CurrentPresetChangedNotification();
    }

    std::vector<IListener*> mListeners;
    bool mLoadingPreset = false;
    bool mLoadingFromUndo = false;
    int mReportedModifications = 0;
    int mMarkedModified = 0;
};

// Only the busy flag matters to the actions.
class FakeUndoSystem : public JuceVeloranLib::IUndoSystem
{
public:
    // Both functions are dropped without being run.
    void AddLambdaChange(std::function<bool()>, std::function<bool()>, const std::string&) override {}
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    int GetCurrentIndex() const override { return 0; }
    std::size_t GetNbTransactions() const override { return 1; }
    std::string GetTransactionName(unsigned) const override { return "Initial State"; }
    void Undo() override {}
    bool CanUndo() const override { return false; }
    void Redo() override {}
    bool CanRedo() const override { return false; }
    bool IsBusy() const override { return mBusy; }
    void Clear() override {}
    void GoToTransaction(unsigned) override {}
    void BeginTransaction(const std::string&, bool) override {}
    void EndTransaction(bool) override {}
    void SetPendingTransactionName(const std::string&) override {}
    void HoldTransaction() override {}
    void TouchLastChangeTime() override {}
    bool IsInTransaction() const override { return false; }
    bool IsPendingTransactionOpen() const override { return false; }
    bool ShouldCloseTransaction() const override { return false; }
    void SetUndoNewestFirst(bool) override {}

    bool mBusy = false;
};

class FakeActionComponent : public FakeComponent, public IActionHost
{
public:
    // IActionHost
    bool IsLoadingPreset() const override { return mLoadingPreset || mPresetManager.mLoadingPreset; }
    bool IsSettingStateFromPresetData() const override { return mSettingStateFromPresetData; }
    bool IsInitialized() const override { return mInitializedFlag; }
    bool IsBuildingSlotView(std::uint32_t slot) const override
    {
        return slot < kSlotCount && mSlotRecords[slot].mGuiBuilding;
    }
    JuceVeloranLib::IPresetManager* GetPresetManager() override
    {
        // Clearing the flag gives the actions a host without preset manager; IsLoadingPreset()
        // still reads the flag of the fake one.
        return mHasPresetManager ? &mPresetManager : nullptr;
    }
    JuceVeloranLib::IUndoSystem* GetUndoSystem() override { return &mUndoSystem; }
    // The qualified name reaches the FakeComponent version; an unqualified call would enter this
    // override again without end.
    std::uint32_t TakeChangeSource() override { return FakeComponent::TakeChangeSource(); }
    SlotRecord* GetSlotRecord(std::uint32_t slot) override { return slot < kSlotCount ? &mSlotRecords[slot] : nullptr; }

    ActionComponent Interfaces()
    {
        ActionComponent component;
        component.mParamManager = this;
        component.mParametersModifier = this;
        component.mHost = this;
        return component;
    }

    // The slot's resolver: its instrument's names, slot * 1000000 added.
    ParamNameResolver Resolver(std::uint32_t slot)
    {
        // The instrument is looked up at each call, not when the resolver is made, so a slot that
        // changes instrument later resolves against the new one. Index 5 in slot 2 becomes
        // 2000005; an empty slot or a name the instrument lacks gives kUnknownParamId.
        return [this, slot](const std::string& name) -> ParamId {
            const std::uint32_t instrument = GetSlotInstrumentId(slot);
            if (instrument == 0)
                return kUnknownParamId;
            const auto index = InstrumentDescBuilder::Get(instrument).GetParamIdFromName(name);
            return index ? GetParamIdForSlot(*index, slot) : kUnknownParamId;
        };
    }

    // A creation frame for the slot, without element.
    ActionCreation Frame(std::uint32_t slot, ActionParsingContext& context)
    {
        ActionCreation creation;
        creation.mContext = &context;
        creation.mResolveParamName = Resolver(slot);
        creation.mComponent = Interfaces();
        creation.mSlot = slot;
        creation.mSlotRecord = GetSlotRecord(slot);
        return creation;
    }

    // Records before the parameters: actions unregister from live parameters.
    ~FakeActionComponent() override
    {
        for (SlotRecord& record : mSlotRecords)
        {
            // The destructor body runs while the preset manager, the undo system and the base are
            // still whole, so an action can still reach them while it goes.
            record.ClearActions();
            record.mPolyLimiter.reset();
            record.mEngineCache.reset();
        }
    }

    FakePresetManager mPresetManager;
    FakeUndoSystem mUndoSystem;
    bool mHasPresetManager = true;
    bool mLoadingPreset = false;
    bool mSettingStateFromPresetData = false;
    bool mInitializedFlag = true;
    std::array<SlotRecord, kSlotCount> mSlotRecords;
};

// An XML text held with its parsed document; Root() is its "rootnode" (or
// first element), First() the first element under it.
class XmlSnippet
{
public:
    // The parser works in place: it alters the text, and the nodes point into it. That is why
    // mText is declared before mDocument, to be built first and destroyed last, and why copying is
    // deleted. Malformed text throws here.
    explicit XmlSnippet(const std::string& text) : mText(text) { mDocument.parse<0>(mText.data()); }
    XmlSnippet(const XmlSnippet&) = delete;
    XmlSnippet& operator=(const XmlSnippet&) = delete;

    const XmlTools::Node* Root() const
    {
        if (const XmlTools::Node* root = mDocument.first_node("rootnode"))
            return root;
        return mDocument.first_node();
    }
    const XmlTools::Node* First() const
    {
        const XmlTools::Node* root = Root();
        // A rootnode that holds a probe and a bare probe both give the probe element. An empty
        // rootnode gives null, which WithElement() accepts and turns into an empty element name.
        return root != nullptr && std::strcmp(root->name(), "rootnode") == 0 ? root->first_node() : root;
    }

private:
    std::string mText;
    XmlTools::Document mDocument;
};

// The creation frame with the element set.
inline ActionCreation WithElement(ActionCreation creation, const XmlTools::Node* element)
{
    creation.mElement = element;
    creation.mElementName = element != nullptr ? std::string(element->name(), element->name_size()) : std::string();
    return creation;
}
} // namespace Veloran::WrapperLib::Testing
