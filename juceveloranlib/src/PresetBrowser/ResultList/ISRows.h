#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The rows of a result list. The list asks only for the rows it shows, so a
// source may hold any number of them.
class ISRows
{
public:
    virtual ~ISRows() = default;
    virtual std::int32_t GetNbRows() const = 0;
    // Empty for a row that is negative or not below the count.
    virtual std::string GetText(std::int32_t row, std::int32_t column) const = 0;
    virtual void OnRowsChanged() = 0;
};

// Rows kept as records that give their own column texts (Row::GetText(column)).
template <class Row>
class SRows : public ISRows
{
public:
    std::int32_t GetNbRows() const override { return static_cast<std::int32_t>(mRows.size()); }
    std::string GetText(std::int32_t row, std::int32_t column) const override
    {
        if (row < 0 || row >= GetNbRows())
            return {};
        return mRows[static_cast<std::size_t>(row)].GetText(column);
    }

protected:
    std::vector<Row> mRows;
};
} // namespace Veloran::JuceVeloranLib
