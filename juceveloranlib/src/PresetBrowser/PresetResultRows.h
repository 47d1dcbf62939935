#pragma once
// The rows of the preset result query in their order. Either every row is
// held, or only the count and some pages: the others are read from the
// database by their preset keys, a page at a time, the first time one of
// their rows is asked for. Message thread (the pages are read on the
// calling thread's connection).
#include "juceveloranlib/src/Preset/PresetData.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Database;

// One row of the preset result query.
struct PresetResultRow
{
    // Name, pack, instrument, designer, factory, favourite, variation, mode,
    // part instruments and variations, subtype and type; the rest default.
    PresetDataId mId;
    std::int32_t presetKey = 0;
    std::string filePath;
    // The featured-position column was not NULL.
    bool isFeatured = false;
    // The subtype column was not NULL (the preset's subtype row exists).
    bool hasSubtype = false;
    bool isOndineFactory = false;
    // The parameter value a sound-design parameter search matched.
    float matchedValue = 0.0f;
};

class PresetResultRows
{
public:
    static constexpr std::size_t kPageRows = 64;

    // Where the rows not held are read from.
    struct Source
    {
        Database* database = nullptr;
        // The preset keys of every row, in the rows' order (one column).
        std::string keysQuery;
        // The result columns and joins; " WHERE pi.key_id IN (...)" follows.
        std::string rowsQuery;
    };

    template <bool Const>
    class Iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = PresetResultRow;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const PresetResultRow*, PresetResultRow*>;
        using reference = std::conditional_t<Const, const PresetResultRow&, PresetResultRow&>;
        using Owner = std::conditional_t<Const, const PresetResultRows, PresetResultRows>;

        Iterator() = default;
        Iterator(Owner* rows, std::size_t index) : mRows(rows), mIndex(index) {}
        reference operator*() const { return (*mRows)[mIndex]; }
        pointer operator->() const { return &(*mRows)[mIndex]; }
        Iterator& operator++()
        {
            ++mIndex;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++mIndex;
            return before;
        }
        Iterator& operator--()
        {
            --mIndex;
            return *this;
        }
        Iterator& operator+=(difference_type n)
        {
            mIndex = static_cast<std::size_t>(static_cast<difference_type>(mIndex) + n);
            return *this;
        }
        Iterator operator+(difference_type n) const { return Iterator(*this) += n; }
        Iterator operator-(difference_type n) const { return Iterator(*this) += -n; }
        difference_type operator-(const Iterator& other) const
        {
            return static_cast<difference_type>(mIndex) - static_cast<difference_type>(other.mIndex);
        }
        bool operator==(const Iterator& other) const { return mIndex == other.mIndex; }
        bool operator!=(const Iterator& other) const { return mIndex != other.mIndex; }
        bool operator<(const Iterator& other) const { return mIndex < other.mIndex; }

    private:
        Owner* mRows = nullptr;
        std::size_t mIndex = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    using value_type = PresetResultRow;

    PresetResultRows() = default;
    PresetResultRows(std::vector<PresetResultRow> rows) { Assign(std::move(rows)); }
    PresetResultRows(PresetResultRows&&) noexcept = default;
    PresetResultRows& operator=(PresetResultRows&&) noexcept = default;
    PresetResultRows(const PresetResultRows& other) { *this = other; }
    PresetResultRows& operator=(const PresetResultRows& other);
    PresetResultRows& operator=(std::vector<PresetResultRow> rows)
    {
        Assign(std::move(rows));
        return *this;
    }

    std::size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    // A row not held is read first (with its page). Throws std::out_of_range
    // past the end.
    const PresetResultRow& operator[](std::size_t index) const;
    PresetResultRow& operator[](std::size_t index);
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, mCount}; }
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, mCount}; }

    // Held rows: these read nothing.
    void push_back(PresetResultRow row);
    // At the end only.
    template <typename Position, typename InputIt>
    void insert(Position /*end*/, InputIt first, InputIt last)
    {
        for (; first != last; ++first)
            push_back(*first);
    }
    void clear();
    void reserve(std::size_t /*rows*/) {}

    // Every row held.
    void Assign(std::vector<PresetResultRow> rows);
    // The count and the first rows held; the keys of all rows (when known)
    // and the source of the others.
    void AssignPaged(std::vector<PresetResultRow> firstRows, std::size_t count, std::vector<std::int32_t> keys,
                     Source source);
    // The keys of every row in order, read since AssignPaged; ignored when
    // they do not match the count. A page held whose keys differ is dropped.
    bool SetKeys(std::vector<std::int32_t> keys);
    // The rows held, in no order; nothing is left.
    std::vector<PresetResultRow> ReleaseHeld();

    // Whether every row is held (nothing more would be read).
    bool IsComplete() const;
    // The number of rows held.
    std::size_t HeldRows() const;
    // The row of a preset key, without reading rows when the keys are known.
    std::optional<std::size_t> IndexOfKey(std::int32_t presetKey) const;

private:
    using Page = std::vector<PresetResultRow>;
    // Reads the page of the row when it is not held; the page holds
    // stand-ins (only their key) when the database gives no row.
    Page& PageOf(std::size_t index) const;
    bool EnsureKeys() const;
    void ReadPage(std::size_t page) const;

    std::size_t mCount = 0;
    mutable std::vector<std::unique_ptr<Page>> mPages;
    mutable std::vector<std::int32_t> mKeys;
    Source mSource;
};

// Database::execute row reader: column 0 appended as a preset key to a
// std::vector<std::int32_t>; always 0.
int PresetKeyRowCallback(void* data, int columnCount, char** values, char** names);
} // namespace Veloran::JuceVeloranLib
