#pragma once

// The wrapper's effect GUI: no drawing of its own; the instance's fake host
// opens the plug-in's editor in the host's view container, closes it,
// reports its size and does its periodic work on the host's timer.

#include "vantrel/src/IFakeHost.h"
#include "vantrel/src/aax/AAX_CEffectGUI.h"

class CWrapperGUI final : public AAX_CEffectGUI
{
public:
    static AAX_IEffectGUI* Create();

    CWrapperGUI();
    ~CWrapperGUI() override;

    AAX_Result GetViewSize(AAX_Point* size) const override;
    AAX_Result TimerWakeup() override;

protected:
    void CreateViewContents() override;
    void CreateViewContainer() override;
    void DeleteViewContainer() override;

private:
    IFakeHost* mFakeHost = nullptr;
};
