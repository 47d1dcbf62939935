/*
 * Keeps an ordered query result as pages of 64 rows, where a null page is one not read yet.
 * Indexing goes through PageOf, which has ReadPage fetch a missing page by the preset keys that
 * EnsureKeys obtains. The key list is trusted only when it is as long as the row count, and the
 * number of pages always follows from that count. Reading happens inside const methods too, so
 * even a plain lookup can run database queries.
 */
#include "juceveloranlib/src/PresetBrowser/PresetResultRows.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kChannel = "database";
} // namespace

int PresetKeyRowCallback(void* data, int columnCount, char** values, char** /*names*/)
{
    auto* keys = static_cast<std::vector<std::int32_t>*>(data);
    // A NULL key is skipped, which leaves the list shorter than the row count, and the length
    // checks then notice it.
    if (keys != nullptr && columnCount >= 1 && values != nullptr && values[0] != nullptr)
        keys->push_back(static_cast<std::int32_t>(std::strtol(values[0], nullptr, 10)));
    return 0;
}

// Pages are uniquely owned and so are cloned one by one, with missing pages staying missing. The
// database pointer is shared by both copies.
PresetResultRows& PresetResultRows::operator=(const PresetResultRows& other)
{
    if (this == &other)
        return *this;
    mCount = other.mCount;
    mKeys = other.mKeys;
    mSource = other.mSource;
    mPages.clear();
    mPages.reserve(other.mPages.size());
    for (const auto& page : other.mPages)
        mPages.push_back(page ? std::make_unique<Page>(*page) : nullptr);
    return *this;
}

const PresetResultRow& PresetResultRows::operator[](std::size_t index) const
{
    // Row 130 is item 2 of page 2, as 130 = 2 * 64 + 2.
    return PageOf(index)[index % kPageRows];
}

PresetResultRow& PresetResultRows::operator[](std::size_t index)
{
    return PageOf(index)[index % kPageRows];
}

void PresetResultRows::push_back(PresetResultRow row)
{
    // A count that is a multiple of 64 means the last page is full or there is none. Otherwise the
    // last page must be held before a row is added: at 70 rows, page 1 needs its six rows first.
    if (mCount % kPageRows == 0)
        mPages.push_back(std::make_unique<Page>());
    else if (!mPages.back())
        ReadPage(mPages.size() - 1);
    // Extends the keys only when they cover all rows so far; this has to happen before the row is
    // moved and the count raised.
    if (mKeys.size() == mCount)
        mKeys.push_back(row.presetKey);
    mPages.back()->push_back(std::move(row));
    ++mCount;
}

void PresetResultRows::clear()
{
    mCount = 0;
    mPages.clear();
    mKeys.clear();
    mSource = {};
}

void PresetResultRows::Assign(std::vector<PresetResultRow> rows)
{
    clear();
    mCount = rows.size();
    // Rounds up: 130 rows give (130 + 63) / 64 = 3 pages, the last with two rows.
    mPages.resize((mCount + kPageRows - 1) / kPageRows);
    mKeys.reserve(mCount);
    for (std::size_t page = 0; page < mPages.size(); ++page)
    {
        auto held = std::make_unique<Page>();
        const std::size_t first = page * kPageRows;
        const std::size_t last = std::min(mCount, first + kPageRows);
        held->reserve(last - first);
        for (std::size_t i = first; i < last; ++i)
        {
            // The key is taken before the row is moved away.
            mKeys.push_back(rows[i].presetKey);
            held->push_back(std::move(rows[i]));
        }
        mPages[page] = std::move(held);
    }
}

void PresetResultRows::AssignPaged(std::vector<PresetResultRow> firstRows, std::size_t count,
                                   std::vector<std::int32_t> keys, Source source)
{
    count = std::max(count, firstRows.size());
    // Whole pages only: a page is held complete or not at all.
    if (firstRows.size() < count)
        firstRows.resize(firstRows.size() / kPageRows * kPageRows);
    Assign(std::move(firstRows));
    mCount = count;
    mPages.resize((mCount + kPageRows - 1) / kPageRows);
    // Set after Assign, which clears the source.
    mSource = std::move(source);
    // Assign left keys for the held rows only. If the given keys do not fit the count either, the
    // list is emptied and EnsureKeys queries it later.
    if (mKeys.size() != mCount && !SetKeys(std::move(keys)))
        mKeys.clear();
}

bool PresetResultRows::SetKeys(std::vector<std::int32_t> keys)
{
    // On a mismatch the old keys and pages stay as they were.
    if (keys.size() != mCount)
        return false;
    // A page read before that the keys no longer agree with is read again.
    for (std::size_t page = 0; page < mPages.size(); ++page)
    {
        if (!mPages[page])
            continue;
        const Page& held = *mPages[page];
        for (std::size_t i = 0; i < held.size(); ++i)
            if (held[i].presetKey != keys[page * kPageRows + i])
            {
                mPages[page].reset();
                break;
            }
    }
    mKeys = std::move(keys);
    return true;
}

// Missing pages leave no gap: with only pages 0 and 2 held, item 64 of the returned list was row
// 128.
std::vector<PresetResultRow> PresetResultRows::ReleaseHeld()
{
    std::vector<PresetResultRow> rows;
    rows.reserve(HeldRows());
    for (auto& page : mPages)
        if (page)
            std::move(page->begin(), page->end(), std::back_inserter(rows));
    clear();
    return rows;
}

bool PresetResultRows::IsComplete() const
{
    return HeldRows() == mCount;
}

std::size_t PresetResultRows::HeldRows() const
{
    std::size_t held = 0;
    for (const auto& page : mPages)
        held += page ? page->size() : 0;
    return held;
}

std::optional<std::size_t> PresetResultRows::IndexOfKey(std::int32_t presetKey) const
{
    if (mKeys.size() == mCount || EnsureKeys())
    {
        // A key that occurs twice gives its first place.
        const auto found = std::find(mKeys.begin(), mKeys.end(), presetKey);
        if (found == mKeys.end())
            return std::nullopt;
        return static_cast<std::size_t>(found - mKeys.begin());
    }
    // Without keys this walks the rows through indexing, which fills each missing page on the way.
    for (std::size_t i = 0; i < mCount; ++i)
        if ((*this)[i].presetKey == presetKey)
            return i;
    return std::nullopt;
}

PresetResultRows::Page& PresetResultRows::PageOf(std::size_t index) const
{
    if (index >= mCount)
        throw std::out_of_range("result row " + std::to_string(index) + " of " + std::to_string(mCount));
    const std::size_t page = index / kPageRows;
    if (!mPages[page])
        ReadPage(page);
    return *mPages[page];
}

bool PresetResultRows::EnsureKeys() const
{
    if (mKeys.size() == mCount)
        return true;
    if (mSource.database == nullptr || mSource.keysQuery.empty())
        return false;
    std::vector<std::int32_t> keys;
    keys.reserve(mCount);
    mSource.database->execute(mSource.keysQuery, PresetKeyRowCallback, &keys);
    if (keys.size() != mCount)
    {
        // The presets changed since the count: the rows held keep their
        // places, the others stand in until the next result query.
        VLOG(kChannel, kLogWarning, "The result keys no longer match the result count: ", keys.size(), " for ", mCount);
        // Cut or padded with 0 to the exact count, so the length test passes from now on and the
        // query is not repeated.
        keys.resize(mCount, 0);
    }
    mKeys = std::move(keys);
    return true;
}

void PresetResultRows::ReadPage(std::size_t page) const
{
    // Rows walked in order (the page before is held) are read several pages
    // at once: one statement instead of one per page.
    constexpr std::size_t kReadAhead = 8;
    std::size_t end = page + 1;
    // If page 2 is held and 3 to 10 are not, asking for page 3 reads all eight, 512 rows. A jump
    // to a page whose predecessor is missing reads just that page.
    if (page > 0 && mPages[page - 1])
        while (end < mPages.size() && end < page + kReadAhead && !mPages[end])
            ++end;
    const std::size_t first = page * kPageRows;
    const std::size_t last = std::min(mCount, end * kPageRows);
    std::vector<PresetResultRow> rows(last - first);
    if (EnsureKeys())
    {
        std::string list;
        for (std::size_t i = first; i < last; ++i)
        {
            // Every place gets its key first, so one the database returns nothing for still keeps
            // it.
            rows[i - first].presetKey = mKeys[i];
            list += (list.empty() ? "" : ",") + std::to_string(mKeys[i]);
        }
        std::vector<PresetResultRow> read;
        if (mSource.database != nullptr && !mSource.rowsQuery.empty())
            mSource.database->execute(mSource.rowsQuery + " WHERE pi.key_id IN (" + list + ")",
                                      PresetResultRowsCallback, &read);
        // A preset featured twice fills two places, in the order read.
        std::unordered_map<std::int32_t, std::vector<std::size_t>> slots;
        // Filled from the last place to the first, so that taking from the back gives the lowest
        // place: key 7 at places 3 and 9 is stored as 9, 3 and fills 3 first. Matching by key also
        // makes the order in which the database returns rows irrelevant for distinct keys.
        for (std::size_t i = last; i-- > first;)
            slots[mKeys[i]].push_back(i - first);
        for (PresetResultRow& row : read)
            if (auto slot = slots.find(row.presetKey); slot != slots.end() && !slot->second.empty())
            {
                rows[slot->second.back()] = std::move(row);
                slot->second.pop_back();
            }
    }
    for (std::size_t held = page; held < end; ++held)
    {
        const auto from = rows.begin() + static_cast<std::ptrdiff_t>((held - page) * kPageRows);
        const auto to =
            rows.begin() + static_cast<std::ptrdiff_t>(std::min(last - first, (held - page + 1) * kPageRows));
        mPages[held] = std::make_unique<Page>(std::make_move_iterator(from), std::make_move_iterator(to));
    }
}
} // namespace Veloran::JuceVeloranLib
