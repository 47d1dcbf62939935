#include "wrapperlib/src/VST3/BaseController.h"

namespace Veloran::WrapperLib
{
// Preset manager, preset database and browser, initial state, preferences.
void BaseController::InitPresetManager() {}
void BaseController::InitPresetBrowser() {}
void BaseController::ApplyInitialState() {}
void BaseController::FinishPresetInit() {}
void BaseController::StopPresetLoading() {}
void BaseController::TerminatePresets() {}
} // namespace Veloran::WrapperLib
