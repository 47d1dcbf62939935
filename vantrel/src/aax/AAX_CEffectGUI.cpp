/*
 * Passes the host's view container on to the subclass's hooks, removing the old view before a new
 * one is made.
 */
#include "vantrel/src/aax/AAX_CEffectGUI.h"

AAX_Result AAX_CEffectGUI::Initialize(AAX_IEffectParameters* effectParameters)
{
    mEffectParameters = effectParameters;
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    // Detached first, so that DeleteViewContainer can still reach the parameters object.
    SetViewContainer(nullptr);
    mEffectParameters = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container)
{
    if (container == mViewContainer)
        return AAX_SUCCESS;
    if (mViewContainer != nullptr)
    {
        DeleteViewContainer();
        mViewContainer = nullptr;
    }
    if (container != nullptr)
    {
        mViewContainer = container;
        CreateViewContainer();
    }
    return AAX_SUCCESS;
}
