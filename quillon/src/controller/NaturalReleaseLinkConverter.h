#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <memory>

namespace Veloran::Quillon
{
// Keeps "release-link-audio" on while the editor's release link is on and
// the natural release is off, and off otherwise.
class NaturalReleaseLinkConverter : public WrapperLib::IParamAction
{
public:
    struct Ids
    {
        WrapperLib::ParamId mReleaseLinkUi = WrapperLib::kUnknownParamId;
        WrapperLib::ParamId mReleaseLinkAudio = WrapperLib::kUnknownParamId;
        WrapperLib::ParamId mReleaseMode = WrapperLib::kUnknownParamId;
        WrapperLib::ParamId mPresetLoading = WrapperLib::kUnknownParamId;
    };

    static constexpr const char* kElementName = "natural_release_link_converter";

    NaturalReleaseLinkConverter(const Ids& ids, const WrapperLib::ActionComponent& component);
    ~NaturalReleaseLinkConverter() override;

    // Reads the four required attributes and registers on "release-link-ui",
    // "release-mode" and "preset-loading" (not on "release-link-audio").
    static std::unique_ptr<WrapperLib::IParamAction> Create(const WrapperLib::ActionCreation& creation);

    void ParamChangedNotification(WrapperLib::ParamId id, const WrapperLib::ParamValue& value,
                                  WrapperLib::ChangeSource source) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Caches whether the editor's link or the natural release is on.
    void Remember(WrapperLib::ParamId id, const WrapperLib::ParamValue& value);
    Ids mIds;
    WrapperLib::ActionComponent mComponent;
    bool mUiLinkOn = false;
    bool mNaturalReleaseOn = false;
};
} // namespace Veloran::Quillon
