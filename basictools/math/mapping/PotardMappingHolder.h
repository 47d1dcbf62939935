#pragma once

// Stores one curve object in place, so that a mapping can be copied by value
// into every descriptor, parameter and widget. A table mapping is large and
// shared: it is only referred to, and its owner must outlive every holder.

#include "basictools/TestAccess.h"
#include "basictools/math/mapping/PotardMapping.h"

#include <cstddef>
#include <type_traits>
#include <variant>

namespace Veloran
{
class PotardMappingHolder
{
public:
    using Storage = std::variant<std::monostate,                                         // 0 empty
                                 MappingTools::LinearPotardMapping,                      // 1
                                 MappingTools::ReversePotardMapping,                     // 2
                                 MappingTools::PolynomialPotardMapping,                  // 3
                                 MappingTools::InvPolynomialPotardMapping,               // 4
                                 MappingTools::ExponentialPotardMapping,                 // 5
                                 MappingTools::BipolarExpPotardMapping,                  // 6
                                 MappingTools::BipolarPolynomialPotardMapping,           // 7
                                 MappingTools::BipolarVariableCenterInvPowPotardMapping, // 8
                                 MappingTools::EnveloppeTimeMapping,                     // 9
                                 MappingTools::MixerTimeMapping,                         // 10
                                 MappingTools::VuMeterMapping,                           // 11
                                 MappingTools::HarmonicMapping,                          // 12
                                 MappingTools::PiecewiseLinearPotardMapping,             // 13
                                 MappingTools::InversePotardMapping,                     // 14
                                 MappingTools::SemiToneToFreqMapping,                    // 15
                                 const MappingTools::TablePotardMapping*>;               // 16, not owned

    static constexpr std::size_t kEmptyIndex = 0;
    static constexpr std::size_t kTableIndex = 16;
    static_assert(
        std::is_same_v<std::variant_alternative_t<kTableIndex, Storage>, const MappingTools::TablePotardMapping*>,
        "the shared table is the alternative that copies share rather than clone");

    // Empty until a curve is stored.
    PotardMappingHolder() = default;

    // Any curve object (stored by copy), or a pointer to a shared table.
    template <typename T, typename = std::enable_if_t<!std::is_same_v<std::decay_t<T>, PotardMappingHolder>>>
    PotardMappingHolder(T&& mapping) : mStorage(std::forward<T>(mapping))
    {}

    // Copying an empty holder gives Linear.
    PotardMappingHolder(const PotardMappingHolder& other) { CopyAlternative(other); }
    PotardMappingHolder& operator=(const PotardMappingHolder& other)
    {
        if (this != &other)
            CopyAlternative(other);
        return *this;
    }

    void CopyAlternative(const PotardMappingHolder& other)
    {
        if (other.IsEmpty())
            mStorage.emplace<MappingTools::LinearPotardMapping>();
        else
            mStorage = other.mStorage;
    }

    bool IsEmpty() const { return mStorage.index() == kEmptyIndex; }

    // The stored curve; null when empty or when the table pointer is null.
    const MappingTools::IPotardMapping* Get() const
    {
        return std::visit(
            [](const auto& alternative) -> const MappingTools::IPotardMapping* {
                using A = std::decay_t<decltype(alternative)>;
                if constexpr (std::is_same_v<A, std::monostate>)
                    return nullptr;
                else if constexpr (std::is_pointer_v<A>)
                    return alternative;
                else
                    return &alternative;
            },
            mStorage);
    }

    void SetLinear() { mStorage.emplace<MappingTools::LinearPotardMapping>(); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    Storage mStorage;
};
} // namespace Veloran
