/*
 * Reads instance limits for the engine cache, one overall and optional ones per processor, and
 * keeps them until they are handed to an engine host. CreateEngineCache checks the element and
 * fills the limits before it builds the object, so a fault leaves no half-filled cache behind.
 * ApplyTo then passes on a settings value assembled by GetSettings.
 */
#include "wrapperlib/src/actions/EngineCache.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

namespace Veloran::WrapperLib
{
namespace
{
// Counts of engine instances: a negative one (or its unsigned form) is no count.
constexpr std::uint32_t kMaxEngineCount = 0x7FFFFFFFu;
} // namespace

EngineCache::EngineCache(const ProcessorLimitsMap& limits, std::int32_t maxCount)
    : mProcessorLimits(limits), mMaxCount(maxCount)
{}

std::unique_ptr<EngineCache> EngineCache::Create(const ProcessorLimitsMap& limits, std::int32_t maxCount)
{
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<EngineCache>(new EngineCache(limits, maxCount));
}

EngineCacheSettings EngineCache::GetSettings() const
{
    return EngineCacheSettings{mProcessorLimits, mMaxCount, mSmoothTransition};
}

void EngineCache::ApplyTo(PlugInsManager& engineHost) const
{
    // Has to precede InitEngineCache, which receives no settings of its own.
    engineHost.SetEngineCacheSettings(GetSettings());
    if (engineHost.AreEngineLibrariesLoaded())
        engineHost.InitEngineCache();
}

std::unique_ptr<EngineCache> CreateEngineCache(const ActionCreation& creation)
{
    if (creation.mElement == nullptr || creation.mContext == nullptr)
        throw CException("[EngineCache] no element to read", "Veloran::WrapperLib::EngineCache", __LINE__);
    const XmlTools::Node* element = creation.mElement;
    const auto& numeric = creation.NumericConstants();
    // The maximum makes the cast harmless: -1 wraps to 0xFFFFFFFF, exceeds 0x7FFFFFFF and throws,
    // so the signed result is never negative.
    const auto maxCount = static_cast<std::int32_t>(ActionFileParsingHelper::GetRequiredAttributeAs(
        "max_count", element, numeric, "engine_cache", kMaxEngineCount));

    ProcessorLimitsMap limits;
    JuceVeloranLib::DeclarativeUI::BuildArrayNodes(
        element, *creation.mContext, "instrument",
        [&](const XmlTools::Node* instrument) {
            const XmlTools::Attribute* nameAttribute = instrument->first_attribute("name");
            if (nameAttribute == nullptr)
                throw CException("Attribute (name) required not defined", "Veloran::WrapperLib::EngineCache", __LINE__);
            const std::string name = ExpandVariables(std::string(nameAttribute->value(), nameAttribute->value_size()),
                                                     creation.StringConstants());
            // Stays -1 when there is no lookup, so that case is logged and then ends in the same
            // exception as a name that was not found.
            std::int32_t processorId = -1;
            if (creation.mFindProcessorByLibPath)
                processorId = creation.mFindProcessorByLibPath(name);
            else
                VLOG("description", kLogError, "The processor fullname has not been found in any libpath xml tags for ",
                     name);
            if (processorId < 0)
                throw CException("Instrument name '" + name + "' not linked to an audio processor.",
                                 "Veloran::WrapperLib::EngineCache", __LINE__);
            // Two instruments can resolve to the same processor and then share this record. The
            // present values serve as defaults, so a first one with min_count 2 and a second with
            // only max_count 4 combine to 2 and 4.
            ProcessorLimits& record = limits[processorId];
            record.mMinCount = ActionFileParsingHelper::GetAttributeOrDefault(
                "min_count", instrument, nullptr, record.mMinCount, numeric, kMaxEngineCount);
            record.mMaxCount = ActionFileParsingHelper::GetAttributeOrDefault(
                "max_count", instrument, nullptr, record.mMaxCount, numeric, kMaxEngineCount);
        },
        0);

    std::unique_ptr<EngineCache> cache = EngineCache::Create(limits, maxCount);
    // When the attribute is absent, the transition setting stays false.
    if (const XmlTools::Attribute* smooth = element->first_attribute("smooth_transition"))
        cache->SetSmoothTransition(XmlTools::GetBoolAttribute(smooth, "engine_cache", numeric));
    return cache;
}
} // namespace Veloran::WrapperLib
