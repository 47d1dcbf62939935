#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "wrapperlib/src/ReservedParamIdTable.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include <exception>

// The editor side of the component: the host's createView and the view's
// attach, remove and destroy notifications.

namespace Veloran::WrapperLib
{
using namespace Steinberg;

namespace
{
std::string EditorTrace(const char* direction, int line, const char* operation)
{
    return std::string(direction) + SourcePositionPrefix(__FILE__, line, operation);
}
} // namespace

IPlugView* PLUGIN_API BaseController::createView(FIDString)
{
    IPlugView* view = nullptr;
    try
    {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            SetGuiBuilding(true);
            VLOG("init", 0, EditorTrace("In : ", __LINE__, "Veloran::WrapperLib::BaseController::createView"));
            {
                CTiming timing("Create View", 2, true);
                try
                {
                    if (mEditorHost == nullptr && mInitialized)
                        mEditorHost = CreateEditorHost();
                    if (mEditorHost != nullptr)
                        view = mEditorHost->CreateView();
                }
                catch (const std::exception& e)
                {
                    VLOG("internal", 4, "exception caught when creating view :", e.what());
                }
                catch (...)
                {
                    VLOG("internal", 4, "non std exception caught when creating view");
                }
            }
            if (view != nullptr)
            {
                mPlugView = view;
                VLOG("init", 0, EditorTrace("Out : ", __LINE__, "Veloran::WrapperLib::BaseController::createView"));
            }
            else
                VLOG("gui", 4, "gui not loaded");
            SetGuiBuilding(false);
        });
    }
    catch (...)
    {
        VLOG("internal", 4, "non std exception caught when creating view");
    }
    return view;
}

void BaseController::editorAttached(Vst::EditorView*)
{
    VLOG("init", 0, EditorTrace("In : ", __LINE__, "Veloran::WrapperLib::BaseController::editorAttached"));
    SetGuiVisible(true);
}

void BaseController::editorRemoved(Vst::EditorView*)
{
    VLOG("exit", 0, EditorTrace("In : ", __LINE__, "Veloran::WrapperLib::BaseController::editorRemoved"));
    SetGuiVisible(false);
}

void BaseController::editorDestroyed(Vst::EditorView* editor)
{
    VLOG("exit", 0, EditorTrace("In : ", __LINE__, "Veloran::WrapperLib::BaseController::editorDestroyed"));
    if (editor == nullptr)
        VLOG("gui", 4, "inView is null");
    if (mPlugView == nullptr)
    {
        VLOG("gui", 4, "mPlugView already destroyed and null");
        return;
    }
    if (editor == nullptr)
        VLOG("gui", 3, "mPlugView != null but inView == null -> we delete mPlugView anyway");
    // Only a view the host still holds is forgotten; an older one going
    // away later leaves the current one alone.
    IPlugView* destroyed = editor != nullptr ? static_cast<IPlugView*>(editor) : mPlugView;
    if (destroyed == mPlugView || editor == nullptr)
        mPlugView = nullptr;
    if (mEditorHost != nullptr)
        mEditorHost->ForgetView(destroyed);
    VLOG("exit", 0, EditorTrace("Out : ", __LINE__, "Veloran::WrapperLib::BaseController::editorDestroyed"));
}

void BaseController::SetGuiVisible(bool visible)
{
    mSlotGuiVisible[0] = visible;
    if (!mInitialized || mTerminating)
        return;
    if (!HasReservedInternalParam(kReservedInternalGUIVisible, 0))
        return;
    const ParamId id = GetReservedInternalParamInterface(kReservedInternalGUIVisible, 0).GetId();
    performEdit(kChangeSourceInternal, id, ParamValue(visible ? 1.0f : 0.0f));
}
} // namespace Veloran::WrapperLib
