/*
 * Passes the host's window calls on to the fake host belonging to the instance's
 * Vantrel_Parameters. CreateViewContainer looks that fake host up and keeps a borrowed pointer;
 * until it has run, the size, timer and close calls have nothing to reach and do nothing. The
 * view, size and timer operations enter the fake host through VantrelGuarded, so an exception from
 * the plug-in's editor ends in the log.
 */
#include "vantrel/src/CWrapperGUI.h"

#include "basictools/Log.h"
#include "vantrel/src/VantrelGuard.h"
#include "vantrel/src/Vantrel_Parameters.h"

AAX_IEffectGUI* CWrapperGUI::Create()
{
    return VantrelGuarded<AAX_IEffectGUI*>("CWrapperGUI::Create", nullptr, [] {
        VLOG("gui", kLogDebug, "create gui aax callback");
        return static_cast<AAX_IEffectGUI*>(new CWrapperGUI());
    });
}

CWrapperGUI::CWrapperGUI()
{
    // Shares one counter with Vantrel_Parameters; ACFCanUnloadNow refuses until the destructor has
    // taken this object off again.
    Vantrel_CountLiveObject(1);
    VLOG("gui", kLogDebug, "CWrapperGUI::CTOR");
}

CWrapperGUI::~CWrapperGUI()
{
    VLOG("gui", kLogDebug, "CWrapperGUI::DTOR");
    // A host that forgot to take the window away: the editor closes with the GUI.
    if (mFakeHost != nullptr && GetViewContainer() != nullptr)
        mFakeHost->CloseEditor();
    mFakeHost = nullptr;
    Vantrel_CountLiveObject(-1);
}

void CWrapperGUI::CreateViewContents()
{
    VLOG("gui", kLogDebug, "CWrapperGUI::CreateViewContents");
}

void CWrapperGUI::CreateViewContainer()
{
    VLOG("gui", kLogDebug, "CWrapperGUI::CreateViewContainer");
    // Null when there is no parameters object or it is of another type; the view then stays empty.
    auto* parameters = dynamic_cast<Vantrel_Parameters*>(GetEffectParameters());
    mFakeHost = parameters != nullptr ? parameters->GetFakeHost() : nullptr;
    if (mFakeHost != nullptr)
        VantrelGuarded<int>("CWrapperGUI::CreateViewContainer", 0, [&] {
            mFakeHost->CreateGUI(GetViewContainer());
            return 0;
        });
}

void CWrapperGUI::DeleteViewContainer()
{
    VLOG("gui", kLogDebug, "CWrapperGUI::DeleteViewContainer");
    if (mFakeHost != nullptr)
        VantrelGuarded<int>("CWrapperGUI::DeleteViewContainer", 0, [&] {
            mFakeHost->CloseEditor();
            return 0;
        });
}

AAX_Result CWrapperGUI::GetViewSize(AAX_Point* size) const
{
    VLOG("gui", kLogDebug, "CWrapperGUI::GetViewSize");
    // Without a fake host *size keeps what the caller put there, and the answer is still success.
    if (mFakeHost != nullptr && size != nullptr)
        VantrelGuarded<int>("CWrapperGUI::GetViewSize", 0, [&] {
            mFakeHost->GetViewSize(&size->horz, &size->vert);
            return 0;
        });
    return AAX_SUCCESS;
}

AAX_Result CWrapperGUI::TimerWakeup()
{
    if (mFakeHost != nullptr)
        VantrelGuarded<int>("CWrapperGUI::TimerWakeup", 0, [&] { return mFakeHost->OnTimer(); });
    return AAX_SUCCESS;
}
