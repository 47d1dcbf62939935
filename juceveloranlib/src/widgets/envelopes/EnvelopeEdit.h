#pragma once

#include "juceveloranlib/src/Preset/IUndoSystem.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// One user's edit of an envelope: one undo step around it, unless one is
// open already, and one host gesture for each parameter it writes.
class EnvelopeEdit
{
public:
    bool IsOpen() const { return mOpen; }

    void Begin(IUndoSystem* undo, const std::string& stepName)
    {
        if (mOpen)
            return;
        mOpen = true;
        mOpenedTransaction = undo != nullptr && !undo->IsInTransaction();
        if (mOpenedTransaction)
            undo->BeginTransaction(stepName, false);
    }

    // True the first time the edit writes the parameter: its gesture begins.
    bool Touch(std::uint32_t id)
    {
        if (!mOpen || std::find(mTouched.begin(), mTouched.end(), id) != mTouched.end())
            return false;
        mTouched.push_back(id);
        return true;
    }

    // endGesture(id) for each parameter written, then the step closes.
    template <class EndGesture>
    void End(IUndoSystem* undo, EndGesture&& endGesture)
    {
        if (!mOpen)
            return;
        mOpen = false;
        std::vector<std::uint32_t> touched;
        touched.swap(mTouched);
        for (std::uint32_t id : touched)
            endGesture(id);
        if (mOpenedTransaction)
        {
            mOpenedTransaction = false;
            // A change right after the step may still join it.
            if (undo != nullptr)
                undo->EndTransaction(true);
        }
    }

private:
    std::vector<std::uint32_t> mTouched;
    bool mOpen = false;
    bool mOpenedTransaction = false;
};
} // namespace Veloran::JuceVeloranLib
