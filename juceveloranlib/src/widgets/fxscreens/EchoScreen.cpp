/*
 * Turns parameter changes into the state an echo picture is drawn from: a free time, a synced
 * position and the flag that chooses between them. Positions are normalised values scaled by
 * mSteps - 2, so 0.5 with the default 10 steps gives 4.
 */
#include "juceveloranlib/src/widgets/fxscreens/EchoScreen.h"

#include "juceveloranlib/src/widgets/filterScreen/ScreenParams.h"

namespace Veloran::JuceVeloranLib::KrCommon
{
void EchoScreen::ComputeMargins(float /*width*/, float height)
{
    mArea.mMarginX = 0.0f;
    mArea.mMarginY = 0.1f * height;
}

int EchoScreen::SyncedValueCount()
{
    DeclarativeUI::IParameterController* synced = FindScreenController(*this, IdAt(3));
    return synced != nullptr ? synced->GetParamNbDiscreteValues() : 0;
}

bool EchoScreen::SyncedTimeHasFlag()
{
    DeclarativeUI::IParameterController* synced = FindScreenController(*this, IdAt(3));
    return synced != nullptr && synced->GetDescriptorFlag() != 0;
}

bool EchoScreen::UpdateTiming(std::uint32_t id)
{
    bool changed = false;
    if (IsAt(id, 0))
    {
        if (mSynced)
            mSyncedPosition = (mSteps - 2.0f) * ValueAt(0);
        else
            mTime = ValueAt(0);
        SetDirty();
        changed = true;
    }
    if (IsAt(id, 1))
    {
        mSyncedPosition = (mSteps - 2.0f) * ValueAt(1);
        SetDirty();
        changed = true;
    }
    if (IsAt(id, 4))
    {
        // Sync counts as changed only when the flag flips, whereas an update of p0 or p1 dirties
        // the screen even if the value is the same.
        const bool synced = ValueAt(4) > 0.0f;
        if (synced != mSynced)
        {
            mSynced = synced;
            SetDirty();
            changed = true;
        }
    }
    return changed;
}
} // namespace Veloran::JuceVeloranLib::KrCommon
