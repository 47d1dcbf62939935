/*
 * Keeps a group of parameters equal, or mirrored as 1 - x for reversed members, by answering a
 * change of one with writes to the others. An optional link parameter switches the group on and
 * off; without one it is linked from the start. Creation validates the whole element before it
 * records masters in the descriptions and registers the action. At run time the notification
 * method filters the echoes of the action's own writes and catches errors, while the handler
 * decides what to write.
 */
#include "wrapperlib/src/actions/ParamLinked.h"

#include "basictools/CException.h"
#include "basictools/CSingleton.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
constexpr const char* kLocation = "Veloran::WrapperLib::ParamLinked";

std::string NodeName(const XmlTools::Node* node)
{
    return std::string(node->name(), node->name_size());
}

const XmlTools::Attribute* FindAttr(const XmlTools::Node* node, const char* name)
{
    return node->first_attribute(name);
}

// "0" or "1" only; absent gives false.
bool ReadFlag(const XmlTools::Node* node, const char* name)
{
    const XmlTools::Attribute* attribute = FindAttr(node, name);
    return attribute != nullptr && XmlTools::GetBoolAttribute(attribute, NodeName(node));
}

// The shared description entry of a parameter of a slot, to record the
// reversed member's master in it; null when the slot has no descriptions.
ParameterDescriptor* FindMutableDescriptor(const ActionComponent& component, ParamId id)
{
    if (component.mParametersModifier == nullptr)
        return nullptr;
    const std::uint32_t instrument = component.mParametersModifier->GetSlotInstrumentId(GetParamIdSlot(id));
    if (instrument == 0)
        return nullptr;
    InstrumentParamDesc* desc = CSingleton<InstrumentParamDescArray>::GetInstance()->Find(instrument);
    if (desc == nullptr)
        return nullptr;
    // Internal and other parameters sit in separate lists and are each counted by the index part
    // of the identifier, so the list must be chosen before the index means anything.
    ParameterDescriptorList& list =
        IsInternalParamId(id) ? desc->mInternalParamDescriptors : desc->mVstParamDescriptors;
    const std::uint32_t index = GetParamIdIndex(id);
    return index < list.size() ? &list[index] : nullptr;
}
} // namespace

std::unique_ptr<ParamLinked> ParamLinked::Create(const ActionCreation& creation)
{
    const XmlTools::Node* element = creation.mElement;
    if (element == nullptr)
        throw CException("[ParamLinked] no element", kLocation, __LINE__);
    const std::string elementName = NodeName(element);

    // An element with this flag set yields no action and no error. The test comes first, so the
    // rest of such an element is not validated.
    if (ReadFlag(element, "ondine"))
        return nullptr;

    IParamManager* manager = creation.mComponent.mParamManager;
    ParamId linkParam = kUnknownParamId;
    if (const XmlTools::Attribute* link = FindAttr(element, "link"))
    {
        const std::string name(link->value(), link->value_size());
        linkParam = creation.ResolveParamName(name);
        if (linkParam == kUnknownParamId)
            throw CException("[ParamLinked] Link param not found: " + name, kLocation, __LINE__);
        // The switch is later read as a float, so a parameter with another kind of value is
        // refused here. Without a manager there is no descriptor to ask and the check is left out.
        if (manager != nullptr && !manager->GetParamDescriptor(linkParam).mDefaultValue.IsFloat())
            throw CException("[ParamLinked] Link param must be a float param", kLocation, __LINE__);
    }

    std::vector<Member> members;
    // (reversed member, its master), recorded once the whole element is valid.
    std::vector<std::pair<ParamId, ParamId>> reversedMasters;
    for (const XmlTools::Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string childName = NodeName(child);
        if (childName != "param")
            throw CException("[ParamLinked] Unknown node " + childName, kLocation, __LINE__);

        const std::string name = XmlTools::GetRequiredAttribute(child, "name");
        Member member;
        member.mId = creation.ResolveParamName(name);
        if (member.mId == kUnknownParamId)
            throw CException("[ParamLinked] param not found: " + name, kLocation, __LINE__);
        member.mReverse = ReadFlag(child, "reverse");
        member.mMaster = ReadFlag(child, "master");

        const std::uint32_t slot = GetParamIdSlot(member.mId);
        // Slot 0 accepts internal parameters only; the other slots accept both kinds.
        if (slot == 0 && !IsInternalParamId(member.mId))
            throw CException("ParamLinked must be used with internal parameters only", kLocation, __LINE__);
        // The extra conditions for reversed members apply from slot 1 upwards. A reversed internal
        // parameter of slot 0 needs no master and gets none recorded.
        if (slot >= 1 && member.mReverse)
        {
            if (manager != nullptr)
            {
                const ParameterDescriptor& descriptor = manager->GetParamDescriptor(member.mId);
                if (descriptor.mTransmittedToProcessor)
                    throw CException("Reversed ParamLinked must be used with vst non transmitted to processor only",
                                     kLocation, __LINE__);
                if ((descriptor.mVstFlags & kVstFlagCanAutomate) != 0)
                    throw CException("Reversed ParamLinked must be used with vst non automatable only", kLocation,
                                     __LINE__);
            }
            // Only members already read are searched, and the current one is not yet among them. A
            // master must therefore stand before its reversed members in the element, and a member
            // cannot be its own master. With several masters the first one counts.
            const auto master =
                std::find_if(members.begin(), members.end(), [](const Member& earlier) { return earlier.mMaster; });
            if (master == members.end())
                throw CException("Reversed ParamLinked must be associated with a master parameter", kLocation,
                                 __LINE__);
            reversedMasters.emplace_back(member.mId, master->mId);
        }
        // Switching the link on copies one value to every member without mirroring, which would
        // not fit a reversed member.
        if (member.mReverse && linkParam != kUnknownParamId)
            throw CException("[ParamLinked] reverse and link_param does not work well together", kLocation, __LINE__);
        members.push_back(member);
    }
    if (members.empty())
        throw CException("[ParamLinked] Found no parameters to link ", kLocation, __LINE__);

    // The engine host sends changes of such a member, which the engine never
    // receives itself, as 1 - value of its master.
    for (const auto& [reversed, master] : reversedMasters)
    {
        // Done after the loop so that an element refused halfway leaves the descriptions
        // unchanged. A slot without descriptions is passed over silently.
        if (ParameterDescriptor* descriptor = FindMutableDescriptor(creation.mComponent, reversed))
            descriptor->mReversedLinkMaster = static_cast<std::int32_t>(master);
    }

    return std::make_unique<ParamLinked>(linkParam, std::move(members), creation.mComponent);
}

// With a link parameter the group starts unlinked, and stays so until a notification reports a
// value above 0; the parameter's present value is not read here.
ParamLinked::ParamLinked(ParamId linkParam, std::vector<Member> members, const ActionComponent& component)
    : mLinkParam(linkParam), mMembers(std::move(members)), mComponent(component), mLinked(linkParam == kUnknownParamId)
{
    if (IParamManager* manager = mComponent.mParamManager)
    {
        // A throw here destroys the base, which removes what was registered.
        if (mLinkParam != kUnknownParamId)
            manager->RegisterParamListener(mLinkParam, this);
        for (const Member& member : mMembers)
            manager->RegisterParamListener(member.mId, this);
    }
}

void ParamLinked::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source)
{
    // Writes to the other members notify this same action. Those echoes carry another identifier
    // than the one being handled and are dropped. If A, B and C are linked and A moves to 0.3, the
    // notifications for B and C at 0.3 end here.
    if (mHandling && id != mHandledId)
        return;
    const float x = value.GetFloat();
    if (mHandling)
    {
        // The same identifier again: only a new value goes on, so links that
        // reach each other settle instead of bouncing forever.
        if (std::find(mHandledValues.begin(), mHandledValues.end(), x) != mHandledValues.end())
            return;
        // Bounds the nesting when every round brings a value not seen before, which the search
        // above cannot stop.
        if (mHandledValues.size() >= kMaxReentry)
        {
            VLOG("parameters", kLogError, "[ParamLinked] linked parameters keep changing each other, stopped at ", id);
            return;
        }
    }

    // Only the outermost call may end the handling state. A nested call that cleared it would let
    // the echoes of the remaining outer writes through.
    const bool outermost = !mHandling;
    mHandling = true;
    mHandledId = id;
    mHandledValues.push_back(x);
    try
    {
        Handle(id, value, source);
    }
    catch (const std::exception& error)
    {
        VLOG("parameters", kLogError, "[ParamLinked] error while handling ", id, ": ", error.what());
    }
    // Reached after a normal return and after a caught exception alike, so the values list holds
    // exactly the calls still in progress.
    mHandledValues.pop_back();
    if (outermost)
    {
        mHandling = false;
        mHandledId = 0;
    }
}

// Three cases in order: during a preset load only the switch state and changes of master members
// matter; a change of the link parameter switches the group and aligns it; any other change is
// spread to the group if it is linked.
void ParamLinked::Handle(ParamId id, const ParamValue& value, ChangeSource source)
{
    if (IsLoadingPreset())
    {
        // The state is taken over without aligning the group, so the loaded values of the members
        // are not overwritten by the first one. Changes of members that are not masters also stop
        // here.
        if (id == mLinkParam)
            mLinked = value.GetFloat() > 0.0f;
        if (!IsMasterMember(id))
            return;
    }

    if (id == mLinkParam)
    {
        const bool on = value.GetFloat() > 0.0f;
        // Only a transition counts: moving the link parameter from 0.5 to 1.0 keeps the group on
        // and writes nothing. Switching off writes nothing either, so the members keep their last
        // values.
        if (on == mLinked)
            return;
        mLinked = on;
        if (!on || mMembers.empty())
            return;
        // A first member that is missing or holds data aligns the group to -1.
        float first = -1.0f;
        // The first member of the element sets the value for the group. On failure the read leaves
        // the variable as it was, which is how the preset value above survives.
        ReadFloat(mMembers.front().mId, first);
        for (const Member& member : mMembers)
            WriteMember(member.mId, first, source);
        return;
    }

    if (!mLinked)
        return;
    // The direction of the changed member must be known before the others can be written.
    bool reverse = false;
    for (const Member& member : mMembers)
    {
        if (member.mId == id)
            reverse = member.mReverse;
    }
    const float x = value.GetFloat();
    for (const Member& member : mMembers)
    {
        if (member.mId == id)
            continue;
        // Mirrored only when exactly one of the two members is reversed. A plain member at 0.25
        // puts a reversed one at 0.75; a reversed member at 0.75 puts plain ones at 0.25 and
        // copies 0.75 to other reversed ones.
        WriteMember(member.mId, member.mReverse == reverse ? x : 1.0f - x, source);
    }
}

bool ParamLinked::IsLoadingPreset() const
{
    // Without a host or a preset manager no load can be detected, and changes are handled as
    // ordinary ones.
    if (mComponent.mHost == nullptr)
        return false;
    const JuceVeloranLib::IPresetManager* presetManager = mComponent.mHost->GetPresetManager();
    return presetManager != nullptr && presetManager->IsLoadingPreset();
}

bool ParamLinked::IsMasterMember(ParamId id) const
{
    return std::any_of(mMembers.begin(), mMembers.end(),
                       [id](const Member& member) { return member.mId == id && member.mMaster; });
}

// Reports failure for a missing manager, an unknown identifier or a value that is not a float, and
// leaves the output untouched in each case. Exceptions other than out_of_range pass on to the
// notification method.
bool ParamLinked::ReadFloat(ParamId id, float& outValue) const
{
    if (mComponent.mParamManager == nullptr)
        return false;
    try
    {
        const ParamValue& value = mComponent.mParamManager->GetParamInterface(id).GetValue();
        if (!value.IsFloat())
            return false;
        outValue = value.GetFloat();
        return true;
    }
    catch (const std::out_of_range&)
    {
        return false;
    }
}

void ParamLinked::WriteMember(ParamId id, float value, ChangeSource source)
{
    IParamManager* manager = mComponent.mParamManager;
    if (manager == nullptr)
        return;
    // The edit is opened and closed as an internal one, while the value itself carries the source
    // of the change that started it, so listeners that filter by source treat linked members like
    // the member that moved.
    manager->beginEdit(kChangeSourceInternal, id);
    manager->performEdit(source, id, ParamValue(value));
    manager->endEdit(kChangeSourceInternal, id);
}

std::unique_ptr<IParamAction> CreateParamLinked(const ActionCreation& creation)
{
    // The result is null, without an exception, for an element that asks for no action.
    return ParamLinked::Create(creation);
}
} // namespace Veloran::WrapperLib
