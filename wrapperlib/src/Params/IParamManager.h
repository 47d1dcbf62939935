#pragma once

#include "basictools/math/mapping/ParamMapping.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
class IMidiAssignmentManager;
}

namespace Veloran::WrapperLib
{
class IProcessController;

// Told of the views' gestures and edits: the parameter and the user data of
// the view's controller (the view's component). Message thread.
class IEditObserver
{
public:
    virtual ~IEditObserver() = default;
    virtual void OnEditBegin(ParamId id, void* userData) = 0;
    virtual void OnEditEnd(ParamId id, void* userData) = 0;
    // A value or data edit that the view asked to be shown.
    virtual void OnValueEdited(ParamId id, void* userData) = 0;
};

// The component as the editor, its parameter controllers, the parameter
// actions and the preset manager see it: every parameter change goes through
// performEdit. Message thread, except where an operation says otherwise.
class IParamManager
{
public:
    virtual ~IParamManager() = default;

    // The component's MIDI assignment part.
    virtual JuceVeloranLib::IMidiAssignmentManager* GetMidiAssignmentManager() = 0;
    virtual void SetLastSelectedParameterId(ParamId id, bool unassign, bool toggleLearnMode) = 0;
    virtual void ClearLastSelectedParameterId() = 0;
    virtual ParamId MIDICCAssignmentParamChanged() = 0;

    // Open and close an edit gesture of the parameter towards the host.
    virtual void beginEdit(ChangeSource source, ParamId id) = 0;
    virtual void endEdit(ChangeSource source, ParamId id) = 0;
    // Stores the value (taken over) and notifies as the source requires:
    // sources 1 and 4 store silently, source 6 only shows the value to the
    // listeners, every other source stores and notifies synchronously. A value
    // of the wrong kind, or data longer than the default without the variable
    // size flag, changes nothing. Called on another thread it posts the edit to
    // the message thread and answers true (false when it cannot be posted).
    virtual bool performEdit(ChangeSource source, ParamId id, ParamValue value) = 0;

    // Nothing for 0xFFFFFFFF or an unknown id; an empty name restores the
    // descriptor's display name.
    virtual void SetParamName(ParamId /*id*/, const std::string& /*name*/) {}
    virtual void SetParamDefaultNormalized(ParamId /*id*/, double /*normalized*/) {}
    // Copies the mapping into the host parameter and the descriptor; answers
    // the descriptor's mapping.
    virtual ParamMapping SetParamMapping(ParamId /*id*/, const ParamMapping& mapping) { return mapping; }
    virtual void SetParamUnit(ParamId /*id*/, const std::string& /*unit*/) {}

    // Registers a view controller for the id (not for 0xFFFFFFFF) and answers
    // the change source handed to it: 11, 13, 15, ...
    virtual std::uint32_t RegisterController(ParamId id, IParamListener* listener) = 0;
    virtual void UnregisterController(ParamId id, IParamListener* listener) = 0;
    virtual void ChangeRegisteredController(IParamListener* listener, ParamId oldId, ParamId newId) = 0;

    // Throws std::out_of_range "ParamInterface <id> not found" for an unknown id.
    virtual ParamInterface& GetParamInterface(ParamId id) = 0;
    // Registers the listener with the notifier of the id's slot; fails as
    // GetParamInterface does.
    virtual ParamInterface& RegisterParamListener(ParamId id, IParamListener* listener) = 0;

    // Reserved parameters by table position (`entry`) and slot.
    virtual bool AddReservedInternalListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener) = 0;
    virtual bool RemoveReservedInternalListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener) = 0;
    virtual bool AddReservedSlotListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener) = 0;
    virtual bool RemoveReservedSlotListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener) = 0;
    // Null when the slot's instrument lacks the parameter.
    virtual ParamInterface* GetReservedSlotParamInterface(std::uint32_t entry, std::uint32_t slot) = 0;
    // These two throw when the slot's instrument lacks the parameter.
    virtual ParamInterface& GetReservedVstParamInterface(std::uint32_t entry, std::uint32_t slot) = 0;
    virtual ParamInterface& GetReservedInternalParamInterface(std::uint32_t entry, std::uint32_t slot) = 0;
    virtual bool HasReservedVstParam(std::uint32_t entry, std::uint32_t slot) = 0;
    virtual bool HasReservedInternalParam(std::uint32_t entry, std::uint32_t slot) = 0;

    // The parameter's descriptor in its slot's instrument, or a default one.
    // Never fails.
    virtual const ParameterDescriptor& GetParamDescriptor(ParamId id) = 0;
    virtual bool IsAnythingLoading() = 0;
    // While the component or one of its slots applies a preset.
    virtual bool IsLoadingPreset() { return false; }
    virtual bool GetPresetManagerFlag() = 0;
    // The observer of the views' edits; null when none is set.
    virtual IEditObserver* GetEditObserver() { return nullptr; }
    // The same component as its process side, if it is one: a cast across
    // the component's many bases costs a walk of its whole hierarchy, and
    // every parameter view asks while the editor is built.
    virtual IProcessController* GetProcessController() { return nullptr; }

    // Removes the listener from the notifier it registered with for the id;
    // nothing when it is not registered for it.
    void UnregisterParamListener(ParamId id, IParamListener* listener)
    {
        if (listener == nullptr)
            return;
        if (ParameterNotifier* notifier = listener->FindNotifier(id))
            notifier->RemoveListener(id, listener);
    }
};
} // namespace Veloran::WrapperLib
