#pragma once

// Integers read from JSON documents that come from files or peers.
// nlohmann's own conversion casts a floating-point number to the integer
// type, which is undefined when it does not fit; this one throws instead.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace Veloran
{
// Stores the number in out, a float truncated and a boolean as 0 or 1, as the
// plain conversion does. Throws nlohmann::json::type_error for any other type and
// nlohmann::json::out_of_range for one that does not fit in T.
template <class T>
void GetIntegerTo(const nlohmann::json& value, T& out)
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    const auto outOfRange = [&value]() {
        return nlohmann::json::out_of_range::create(406, "number " + value.dump() + " does not fit", &value);
    };
    if (value.is_number_unsigned())
    {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            throw outOfRange();
        out = static_cast<T>(number);
    }
    else if (value.is_number_integer())
    {
        const std::int64_t number = value.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>)
        {
            if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
                throw outOfRange();
        }
        else if (number < 0 || static_cast<std::uint64_t>(number) > std::numeric_limits<T>::max())
        {
            throw outOfRange();
        }
        out = static_cast<T>(number);
    }
    else if (value.is_number_float())
    {
        // Compared in long double against the bounds' exact values, one past the maximum.
        const long double number = std::trunc(static_cast<long double>(value.get<double>()));
        const long double below = static_cast<long double>(std::numeric_limits<T>::min());
        const long double above = static_cast<long double>(std::numeric_limits<T>::max()) + 1.0L;
        if (!(number >= below && number < above))
            throw outOfRange();
        out = static_cast<T>(number);
    }
    else if (value.is_boolean())
    {
        // Accepted as 0 or 1, as the plain conversion does.
        out = static_cast<T>(value.get<bool>() ? 1 : 0);
    }
    else
    {
        throw nlohmann::json::type_error::create(302, std::string("type must be number, but is ") + value.type_name(),
                                                 &value);
    }
}

template <class T>
T GetInteger(const nlohmann::json& value)
{
    T out{};
    GetIntegerTo(value, out);
    return out;
}
} // namespace Veloran
