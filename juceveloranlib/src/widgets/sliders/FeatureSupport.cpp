/*
 * Gives slider features one way to read their settings from the element or its predefined style.
 * The attribute readers look the style up again on each call and keep no state, and they resolve
 * values with the context's numeric constants. TitleIndex and Message work on the init record
 * alone.
 */
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <limits>

namespace Veloran::JuceVeloranLib::FeatureSupport
{
const XmlTools::Node* StyleOf(const SliderFeatureInit& init)
{
    return DeclarativeUI::GetPredefinedStyle(init.mNode, init.mContext);
}

double Number(const SliderFeatureInit& init, std::string_view name, double fallback)
{
    return DeclarativeUI::GetAttributeOrDefault<double>(name, init.mNode, StyleOf(init), fallback,
                                                        init.mContext.mNumericConstants,
                                                        static_cast<double>(std::numeric_limits<float>::max()));
}

std::int32_t Integer(const SliderFeatureInit& init, std::string_view name, std::int32_t fallback)
{
    return DeclarativeUI::GetAttributeOrDefault<int>(name, init.mNode, StyleOf(init), fallback,
                                                     init.mContext.mNumericConstants);
}

bool Flag(const SliderFeatureInit& init, std::string_view name, bool fallback)
{
    const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute(name, init.mNode, StyleOf(init));
    // Only an absent attribute gives the fallback; a present one is parsed, with the element's
    // name passed along.
    if (attribute == nullptr)
        return fallback;
    return XmlTools::GetBoolAttribute(attribute, std::string(DeclarativeUI::NameOf(init.mNode)),
                                      init.mContext.mNumericConstants);
}

std::int32_t TitleIndex(const SliderFeatureInit& init, std::string_view title)
{
    const DeclarativeUI::ParametersAttributes& params = init.mParams;
    // Both lists bound the loop, so a returned index is valid for mTitles and mIds alike even when
    // their lengths differ.
    for (std::size_t i = 0; i < params.mTitles.size() && i < params.mIds.size(); ++i)
        if (params.mTitles[i] == title)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::string Message(const SliderFeatureInit& init, const std::string& feature, const std::string& text)
{
    return "(" + init.mName + ") " + feature + text;
}
} // namespace Veloran::JuceVeloranLib::FeatureSupport
