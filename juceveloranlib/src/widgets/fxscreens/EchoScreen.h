#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/fxscreens/IFXScreen.h"

namespace Veloran::JuceVeloranLib::KrCommon
{
// The delays' common part: p0 and p1 the free and synced times drawn, p2 and
// p3 the ones a horizontal drag edits, p4 sync.
class EchoScreen : public IFXScreen
{
public:
    using IFXScreen::IFXScreen;

    void ComputeMargins(float width, float height) override;
    std::uint32_t GetHorizontalDragParamId() override { return IdAt(mSynced ? 3 : 2); }


protected:
    // The note values of the synced time's list (0 without one).
    int SyncedValueCount();
    // The synced time control's description flag is set.
    bool SyncedTimeHasFlag();
    // Takes the times and sync of id (mLock held); true when they changed.
    bool UpdateTiming(std::uint32_t id);

    float mTime = 0.0f;
    float mSyncedPosition = 0.0f;
    bool mSynced = false;
    float mSteps = 10.0f;
    float mEchoCount = 2.0f;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};
} // namespace Veloran::JuceVeloranLib::KrCommon
