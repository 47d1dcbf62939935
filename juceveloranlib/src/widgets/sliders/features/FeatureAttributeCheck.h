#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/AttributesHolder.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Veloran::JuceVeloranLib::FeatureAttributeCheck
{
// Two lists of attribute names as one, and the names after the first N.
template <std::size_t A, std::size_t B>
constexpr std::array<std::string_view, A + B> Join(const std::array<std::string_view, A>& first,
                                                   const std::array<std::string_view, B>& second)
{
    std::array<std::string_view, A + B> names{};
    for (std::size_t i = 0; i < A; ++i)
        names[i] = first[i];
    for (std::size_t i = 0; i < B; ++i)
        names[A + i] = second[i];
    return names;
}
template <std::size_t N, std::size_t A>
constexpr std::array<std::string_view, A - N> Tail(const std::array<std::string_view, A>& names)
{
    static_assert(N <= A);
    std::array<std::string_view, A - N> tail{};
    for (std::size_t i = 0; i < A - N; ++i)
        tail[i] = names[N + i];
    return tail;
}

// True for the attribute names of the slider features (a feature's prefix
// such as "fader-" or "mod-", or one of their own names).
bool IsFeatureAttributeName(std::string_view name);

// The element's own feature attributes that its composed type neither
// declares nor reads: a feature attribute misspelt, or given to a slider
// without that feature. Each is logged as a warning on channel "gui" with
// the component's name ("Component: <name>, attribute <attribute>: not
// declared by <kind> of type '<type>'"); the slider is still built.
std::vector<std::string> ReportUndeclared(const XmlTools::Node* node, const std::string& componentName,
                                          const AttributeDefinitions& schema,
                                          const std::vector<std::string_view>& readNames);
} // namespace Veloran::JuceVeloranLib::FeatureAttributeCheck
