#pragma once

// Comparing parsed trees, for the tests and the fuzz targets.

#include "basictools/xml_tools.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace XmlTools
{
// Whether two trees hold the same nodes in the same order: types, names,
// values and attributes compared byte for byte.
inline bool SameTree(const Node& a, const Node& b)
{
    const auto same = [](const char* x, std::size_t xSize, const char* y, std::size_t ySize) {
        return std::string_view(x, xSize) == std::string_view(y, ySize);
    };
    std::vector<std::pair<const Node*, const Node*>> pending{{&a, &b}};
    while (!pending.empty())
    {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (x->type() != y->type() || !same(x->name(), x->name_size(), y->name(), y->name_size()) ||
            !same(x->value(), x->value_size(), y->value(), y->value_size()))
            return false;
        const Attribute* p = x->first_attribute();
        const Attribute* q = y->first_attribute();
        for (; p != nullptr && q != nullptr; p = p->next_attribute(), q = q->next_attribute())
            if (!same(p->name(), p->name_size(), q->name(), q->name_size()) ||
                !same(p->value(), p->value_size(), q->value(), q->value_size()))
                return false;
        if (p != nullptr || q != nullptr)
            return false;
        const Node* c = x->first_node();
        const Node* d = y->first_node();
        for (; c != nullptr && d != nullptr; c = c->next_sibling(), d = d->next_sibling())
            pending.push_back({c, d});
        if (c != nullptr || d != nullptr)
            return false;
    }
    return true;
}
} // namespace XmlTools
