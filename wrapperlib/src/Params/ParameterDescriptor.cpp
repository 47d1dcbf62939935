/*
 * Gives access to a descriptor's item list and converts between item numbers and normalized
 * values. The two directions scale differently, by n - 1 and by n: with 4 items, item 1 becomes
 * 1/3, and floor(4/3) leads back to 1.
 */
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <cmath>

namespace Veloran::WrapperLib
{
std::size_t ParameterDescriptor::GetNbItems() const
{
    return mItemList ? mItemList->mItems.size() : 0;
}

const ItemList& ParameterDescriptor::GetItemList() const
{
    // Shared by every descriptor without a list; nobody writes to it.
    static const ItemList kEmptyItemList;
    return mItemList ? *mItemList : kEmptyItemList;
}

ItemList& ParameterDescriptor::CreateItemList(InstrumentParamDesc& descriptions)
{
    // Copies of this descriptor made earlier keep their old list pointer.
    mItemList = descriptions.AddItemList();
    return *mItemList;
}

float ParameterDescriptor::GetItemNormalizedValue(std::size_t item) const
{
    const std::size_t count = GetNbItems();
    if (count <= 1)
        return 0.0f;
    if (item >= count)
        item = count - 1;
    return static_cast<float>(item) / static_cast<float>(count - 1);
}

std::size_t ParameterDescriptor::GetItemIndexFromNormalized(float normalized) const
{
    const std::size_t count = GetNbItems();
    // Written as a negation so that NaN also gives item 0.
    if (count == 0 || !(normalized > 0.0f))
        return 0;
    const double position = std::floor(static_cast<double>(count) * static_cast<double>(normalized));
    // Compared before the cast, since 1.0 gives n, one past the last item.
    if (position >= static_cast<double>(count - 1))
        return count - 1;
    return static_cast<std::size_t>(position);
}
} // namespace Veloran::WrapperLib
