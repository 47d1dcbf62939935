#pragma once

#include "wrapperlib/src/Params/IParamListener.h"

#include <cstdint>

namespace Veloran::WrapperLib
{
class IParamManager;

// The base of the views' parameter controllers: follows one parameter through
// the component, with a change source of its own so that it never hears the
// echo of its own edits.
class GuiParamController : public IParamListener
{
public:
    // Registers with the manager for the id and keeps the returned source.
    GuiParamController(IParamManager& manager, ParamId id, void* viewReference);
    // Unregisters from the manager first.
    ~GuiParamController() override;

    // Ignores other ids and the own source; source 6 goes to OnValueShown,
    // every other source to OnValueChanged.
    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

    virtual void OnValueChanged(const ParamValue& value, ChangeSource source) = 0;
    virtual void OnValueShown(const ParamValue& value);

    IParamManager& GetParamManager() const { return *mParamManager; }
    ChangeSource GetChangeSource() const { return mChangeSource; }

protected:
    IParamManager* mParamManager;
    ParamId mParamId;
    ChangeSource mChangeSource;
    // Opaque to this class; the derived view controller knows what it is.
    void* mViewReference;
};
} // namespace Veloran::WrapperLib
