#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// The ordered items of a discrete parameter: the text shown for each item and
// the integer the processor receives for it. Lists are created and owned by
// the instrument's descriptions (InstrumentParamDesc::AddItemList); descriptors
// and other lists only point to them, and one list may serve many parameters.
class ItemList
{
public:
    // Appends the other list's texts and its processor values shifted by the
    // number of values this list held before. Both lists must have automatic
    // values, else throws Veloran::CException "Can't use item_list with
    // processor_value attributes when it's not the only node.". Appending a
    // list to itself doubles it.
    void Append(const ItemList& other);

    std::size_t GetNbItems() const { return mItems.size(); }

    // One text per item, in order.
    std::vector<std::string> mItems;
    // Normally one per item, in the same order.
    std::vector<std::int32_t> mProcessorValues;
    // True while every value was given automatically (consecutive integers);
    // cleared as soon as one item states its own value.
    bool mAutomaticValues = true;
};
} // namespace Veloran::WrapperLib
