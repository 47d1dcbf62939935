/*
 * Links the component to the standalone application that can host it. Attaching a host sends the
 * MIDI port settings outward: exclusions first, then the output switch, then either a request for
 * all ports or the name of one port. Messages from the host arrive in a switch on their code, and
 * the device and tempo messages end as parameter edits with origin 0. Those edits are looked up
 * through the reserved ids, so an id that is not reserved leaves the parameter alone.
 */
#include "basictools/Log.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ComponentRemoteHost.h"

#include <cmath>

namespace Veloran::WrapperLib
{
using namespace JuceVeloranLib;

// The first exact match wins. An empty result means that the item is not listed, which differs
// from 0.0, a position an item can really have.
std::optional<float> BaseController::FindItemPosition(const ParameterDescriptor& descriptor, const std::string& item)
{
    const auto& items = descriptor.GetItemList().mItems;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == item)
            return descriptor.GetItemNormalizedValue(i);
    return std::nullopt;
}

void BaseController::SetStandaloneHost(IStandaloneHost* host)
{
    // The host is set before the notifications that follow, since they are meant for it.
    StandaloneHostNotifier::SetStandaloneHost(host);
    const OutputMidiManager* output = GetOutputMidiManager();
    if (output == nullptr)
        return;
    for (const std::string& name : output->GetExcludedMidiInputs())
        NotifyStandaloneHost(kStandaloneExcludeInput, name.c_str());
    for (const std::string& name : output->GetExcludedMidiOutputs())
        NotifyStandaloneHost(kStandaloneExcludeOutput, name.c_str());
    if (output->GetStandaloneEnableMidiOutput())
    {
        const bool enabled = true;
        NotifyStandaloneHost(kStandaloneEnableMidiOutput, &enabled);
    }
    // Opening all ports makes a single controller port pointless, so the method ends here without
    // naming one.
    if (output->GetStandaloneOpenAllPorts())
    {
        NotifyStandaloneHost(kStandaloneOpenAllPorts, nullptr);
        return;
    }
    // The chosen input comes first. Without one, the first input name of the current controller is
    // used, and if that list is empty too, no port is sent.
    std::string port = output->GetCurrentInputName();
    if (port.empty())
    {
        const auto& inputs = output->FindController(output->GetCurrentControllerName()).mInputNames;
        if (!inputs.empty())
            port = inputs.front();
    }
    if (!port.empty())
        NotifyStandaloneHost(kStandaloneControllerPort, port.c_str());
}

void BaseController::OnStandaloneHostMessage(std::int32_t code, const void* data)
{
    switch (code)
    {
    case kStandaloneMidiInputInUse:
        if (data != nullptr && *static_cast<const char*>(data) != '\0')
            SelectControllerOfInputDevice(static_cast<const char*>(data));
        break;
    case kStandaloneStartRemoteConsole:
        // The old console's server goes before the new one takes the name.
        mRemoteConsole.reset();
        // Created once and kept for later consoles, which hold a plain pointer to it.
        if (mRemoteHost == nullptr)
            mRemoteHost = std::make_unique<ComponentRemoteHost>(*this);
        mRemoteConsole = std::make_unique<RemoteController>(mRemoteHost.get(), RemoteController::kServerName);
        break;
    case kStandaloneTempoChanged:
        if (data != nullptr)
            ApplyStandaloneTempo(*static_cast<const StandaloneTempo*>(data));
        break;
    case kStandaloneFocusFirstStartPopup:
        // The first-start popup belongs to the editor; without one there is nothing to focus.
        if (mEditorHost != nullptr)
            mEditorHost->FocusFirstStartPopup();
        break;
    default:
        break;
    }
}

void BaseController::SelectControllerOfInputDevice(const std::string& deviceName)
{
    OutputMidiManager* output = GetOutputMidiManager();
    // The manager switches first, because the name read back below is the one it selected for the
    // device.
    if (output == nullptr || !output->SelectControllerForInputDevice(deviceName))
        return;
    const auto id = mReservedIds.GetReservedInternalParamId(0, kReservedInternalMIDIController);
    if (!id)
        return;
    const std::string& current = output->GetCurrentControllerName();
    // With no current controller the parameter goes to 0.0, the start of its range.
    float value = 0.0f;
    if (!current.empty())
    {
        const auto position = FindItemPosition(GetSlotDescriptor(*id), current);
        if (!position)
            return;
        value = *position;
    }
    // Origin 0: the command dispatcher selects the controller without telling the host again.
    performEdit(0, *id, value);
}

void BaseController::ApplyStandaloneTempo(const StandaloneTempo& tempo)
{
    if (const auto id = mReservedIds.GetGeneralParamId(0, kGeneralStandaloneTempo))
    {
        // Parameters hold normalized values, so the tempo is mapped before it is compared or sent.
        const float normalized = GetSlotDescriptor(*id).mMapping.MappedToNormalized(tempo.mTempo);
        ParamInterface* param = FindParamInterface(*id);
        if (param != nullptr)
        {
            const ParamValue& current = param->GetValue();
            // An equal value sends no edit, so a repeated tempo message changes nothing; a value
            // that is no float is replaced.
            if (!current.IsFloat() || current.GetFloat() != normalized)
                performEdit(0, *id, normalized);
        }
    }
    if (const auto id = mReservedIds.GetGeneralParamId(0, kGeneralStandaloneTempoExternalSync))
    {
        const float wanted = tempo.mExternalSync ? 1.0f : 0.0f;
        ParamInterface* param = FindParamInterface(*id);
        if (param != nullptr)
        {
            const ParamValue& current = param->GetValue();
            if (!current.IsFloat() || current.GetFloat() != wanted)
                performEdit(0, *id, wanted);
        }
    }
}
} // namespace Veloran::WrapperLib
