#pragma once

#include <type_traits>

namespace Veloran
{
// What only a test needs to see of a class lives in the test tree: the class
// names TestAccess a friend (VELORAN_TESTS_LOOK_INSIDE), and the tests beside
// it specialise TestAccess<Class> once, in their folder's "Inside.h", holding
// the object and reading its state. The product defines no specialisation, so
// it carries no observer that nothing in it calls.
template <class T>
struct TestAccess;

template <class T>
TestAccess<std::remove_const_t<T>> Inside(T& object)
{
    return TestAccess<std::remove_const_t<T>>{const_cast<std::remove_const_t<T>&>(object)};
}
} // namespace Veloran

#define VELORAN_TESTS_LOOK_INSIDE                                                                                      \
    template <class>                                                                                                   \
    friend struct ::Veloran::TestAccess
