/*
 * Derives one audio parameter from two others. Create reads the four ids, registers the converter
 * as a listener on three of them and fills two cached flags; each later notification updates the
 * flags and then, unless a preset or state change or a running preset load holds it back, writes
 * the result with performEdit. Because the flags are updated even when nothing is written, the
 * notification that loading has ended writes from current values.
 */
#include "quillon/src/controller/NaturalReleaseLinkConverter.h"

#include "wrapperlib/src/Params/IParamManager.h"

namespace Veloran::Quillon
{
using namespace Veloran::WrapperLib;

NaturalReleaseLinkConverter::NaturalReleaseLinkConverter(const Ids& ids, const ActionComponent& component)
    : mIds(ids), mComponent(component)
{}

NaturalReleaseLinkConverter::~NaturalReleaseLinkConverter() = default;

std::unique_ptr<IParamAction> NaturalReleaseLinkConverter::Create(const ActionCreation& creation)
{
    Ids ids;
    ids.mReleaseLinkUi = creation.GetRequiredParamAttribute("release-link-ui");
    ids.mReleaseLinkAudio = creation.GetRequiredParamAttribute("release-link-audio");
    ids.mReleaseMode = creation.GetRequiredParamAttribute("release-mode");
    ids.mPresetLoading = creation.GetRequiredParamAttribute("preset-loading");
    auto converter = std::make_unique<NaturalReleaseLinkConverter>(ids, creation.mComponent);
    // Without a valid component no manager is used; the converter is still returned, with both
    // flags off.
    if (creation.mComponent.IsValid())
    {
        IParamManager& manager = *creation.mComponent.mParamManager;
        for (const ParamId id : {ids.mReleaseLinkUi, ids.mReleaseMode, ids.mPresetLoading})
            if (id != kUnknownParamId)
            {
                // The cache starts from the values the parameters hold: a
                // parameter left at its default is never notified, and a
                // later change of the other one would then set the audio
                // link from a value the parameter does not have.
                const ParamValue& value = manager.RegisterParamListener(id, converter.get()).GetValue();
                converter->Remember(id, value);
            }
    }
    return converter;
}

void NaturalReleaseLinkConverter::Remember(ParamId id, const ParamValue& value)
{
    // A value that isn't a float counts as off. The preset-loading id matches neither branch and
    // leaves both flags alone.
    const float number = value.IsFloat() ? value.GetFloat() : 0.0f;
    if (id == mIds.mReleaseLinkUi)
        mUiLinkOn = number > 0.5f;
    else if (id == mIds.mReleaseMode)
        mNaturalReleaseOn = number > 0.5f;
}

void NaturalReleaseLinkConverter::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source)
{
    Remember(id, value);
    const float number = value.IsFloat() ? value.GetFloat() : 0.0f;

    if (mComponent.IsPresetOrStateChange(source))
        return;
    if (id == mIds.mPresetLoading && number != 0.0f)
        return;
    if (!mComponent.IsValid() || mIds.mReleaseLinkAudio == kUnknownParamId)
        return;
    // Link on and release mode 0 gives 1; release mode 1 gives 0 whatever the link says.
    const float linked = mUiLinkOn && !mNaturalReleaseOn ? 1.0f : 0.0f;
    mComponent.mParamManager->performEdit(kChangeSourceInternal, mIds.mReleaseLinkAudio, ParamValue(linked));
}
} // namespace Veloran::Quillon
