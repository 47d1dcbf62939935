/*
 * Gives the envelope tests an undo history that works by snapshots. Beginning a transaction copies
 * the parameters' values and data blocks, and Undo writes back those that differ, as host changes,
 * so that the bound views follow. Presets hands this history out as a preset manager would, and
 * its steps stay open to the tests for counting and reading names. The generator is held by
 * reference and has to outlive both.
 */
#pragma once

// The envelope editors' tests: an undo history over the in-memory instrument.

#include "juceveloranlib/src/DeclarativeUI/Views/tests/ViewsTestSupport.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace EnvelopeTest
{
using namespace ViewsTest;

// The host replaces a data block: the views bound to it hear it.
inline void HostSetsData(MemoryGenerator& generator, std::uint32_t id, const std::vector<std::uint8_t>& data)
{
    // The data is replaced before the controllers are told, so that a view reading it on the
    // change finds the new block. An unknown id throws from at() and adds no entry.
    generator.mParams.at(id).mData = data;
    for (MemoryController* controller : generator.mLive)
        if (controller->mParamId == id)
            controller->Changed();
}

// A history over the in-memory instrument: a transaction keeps the values
// (and data blocks) from before it; undo puts them back and tells the views, as the host would.
class ValueHistory : public JVL::IUndoSystem
{
public:
    explicit ValueHistory(MemoryGenerator& generator) : mGenerator(generator) {}
    void AddLambdaChange(std::function<bool()>, std::function<bool()>, const std::string&) override {}
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    int GetCurrentIndex() const override { return static_cast<int>(mSteps.size()); }
    std::size_t GetNbTransactions() const override { return mSteps.size(); }
    std::string GetTransactionName(unsigned index) const override
    {
        // Index 0 is the state before the first step, so step n is mSteps[n - 1].
        return index == 0 || index > mSteps.size() ? "Initial State" : mSteps[index - 1].mName;
    }
    void Undo() override
    {
        if (mSteps.empty())
            return;
        // A copy, since the loops below still read it after pop_back has destroyed the element.
        const Step step = mSteps.back();
        mSteps.pop_back();
        // Values that did not change are left out, so their views hear nothing.
        for (const auto& [id, value] : step.mBefore)
            if (mGenerator.mParams[id].mValue != value)
                mGenerator.HostSets(id, value);
        for (const auto& [id, data] : step.mBeforeData)
            if (mGenerator.mParams[id].mData != data)
                HostSetsData(mGenerator, id, data);
    }
    bool CanUndo() const override { return !mSteps.empty(); }
    void Redo() override {}
    bool CanRedo() const override { return false; }
    bool IsBusy() const override { return false; }
    void Clear() override { mSteps.clear(); }
    void GoToTransaction(unsigned) override {}
    void BeginTransaction(const std::string& name, bool) override
    {
        ++mBegun;
        mOpen = true;
        Step step;
        step.mName = name;
        // The snapshot is taken at the start, so a write made before the transaction begins cannot
        // be undone by it.
        for (const auto& [id, param] : mGenerator.mParams)
        {
            step.mBefore[id] = param.mValue;
            if (param.mDataSize > 0)
                step.mBeforeData[id] = param.mData;
        }
        mSteps.push_back(step);
    }
    void EndTransaction(bool allowMerge) override
    {
        mOpen = false;
        // Counts the closes that allow a merge, which a test compares with the number it expects.
        mEndsAllowingMerge += allowMerge ? 1 : 0;
    }
    void SetPendingTransactionName(const std::string&) override {}
    void HoldTransaction() override {}
    void TouchLastChangeTime() override {}
    bool IsInTransaction() const override { return mOpen; }
    bool IsPendingTransactionOpen() const override { return false; }
    bool ShouldCloseTransaction() const override { return false; }
    void SetUndoNewestFirst(bool) override {}

    struct Step
    {
        std::string mName;
        std::map<std::uint32_t, float> mBefore;
        std::map<std::uint32_t, std::vector<std::uint8_t>> mBeforeData;
    };
    MemoryGenerator& mGenerator;
    std::vector<Step> mSteps;
    bool mOpen = false;
    int mBegun = 0;
    int mEndsAllowingMerge = 0;
};

class Presets : public JVL::IPresetManager
{
public:
    explicit Presets(MemoryGenerator& generator) : mUndo(generator) {}
    JVL::IUndoSystem* GetUndoSystem() override { return &mUndo; }
    ValueHistory mUndo;
};

} // namespace EnvelopeTest
