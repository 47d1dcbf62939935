#include "wrapperlib/src/Params/ItemList.h"

#include "basictools/CException.h"

namespace Veloran::WrapperLib
{
void ItemList::Append(const ItemList& other)
{
    if (!mAutomaticValues || !other.mAutomaticValues)
        throw CException("Can't use item_list with processor_value attributes when it's not the only node.",
                         "Veloran::WrapperLib::ItemList::Append", __LINE__);
    if (&other == this)
    {
        // Inserting a vector's own elements while it grows would read freed storage.
        const ItemList copy = other;
        Append(copy);
        return;
    }

    // Values are shifted by the count of values already here; lists that start
    // near the top of the 32-bit range wrap instead of overflowing.
    const auto offset = static_cast<std::uint32_t>(mProcessorValues.size());
    mItems.insert(mItems.end(), other.mItems.begin(), other.mItems.end());
    mProcessorValues.reserve(mProcessorValues.size() + other.mProcessorValues.size());
    for (const std::int32_t value : other.mProcessorValues)
        mProcessorValues.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + offset));
}
} // namespace Veloran::WrapperLib
