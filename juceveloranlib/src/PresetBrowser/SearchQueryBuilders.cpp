/*
 * Builds the pieces of SQL text behind a preset search and returns them as strings; nothing here
 * runs a query. The select list, instrument filter, index condition, sort order and WHERE chaining
 * come from separate functions, and the pieces fit together only through shared table aliases such
 * as pi, t and v1 and the column name search_found. Search text is normalised once by
 * SearchedText, so the rank column and the index lookup compare the same form. An empty string
 * means that a piece does not apply, and AppendWhereClause skips such a condition.
 */
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <cctype>
#include <optional>
#include <set>
#include <sstream>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Instruments whose presets are listed under another key: a restriction to
// one of them restricts nothing.
const std::set<std::int64_t> kAliasedInstrumentKeys = {1, 4, 6, 7, 16, 17, 18, 28};
// Presets of this instrument count only as two-part presets.
constexpr std::int64_t kMultiOnlyInstrumentKey = 26;
// The surrounding spaces let a direction be glued straight onto an expression and followed by more
// text.
constexpr const char* kAscending = " ASC ";
constexpr const char* kDescending = " DESC ";

const char* const kResultColumns[] = {
    "pi.name AS pName",
    "t.name AS typeName",
    "p.name AS pkName",
    "pi.key_id AS pKey",
    "pi.file_path AS pPath",
    "sd.name AS sdName",
    "p.name AS packName",
    "st.name AS subtypeName",
    "i.name AS iName",
    "pi.key_id AS pID",
    "pi.instrument_key",
    "pi.favorite",
    "p.factory",
    "pi.mode",
    "f.featured_idx",
    "v.variation_idx",
    "pi.instrument_key_part1",
    "pi.instrument_key_part2",
    "v1.variation_idx",
    "v2.variation_idx",
    "pi.ondine_factory",
};

// Keys are re-emitted from their parsed value, so the text holds digits only.
std::int64_t ParseInstrumentKey(const std::string& key)
{
    std::size_t used = 0;
    // Throws std::invalid_argument when no number starts the text and std::out_of_range when it
    // does not fit. Trailing text is accepted by stoll itself, so "12a" gives 12 with used at 2,
    // and the length comparison below rejects it.
    const long long value = std::stoll(key, &used, 10);
    if (used != key.size())
        throw std::invalid_argument("instrument key is no decimal number: " + key);
    return value;
}

// Separates keys so that each becomes its own row once the caller adds the outer parentheses: 2
// and 5 give "2),(5", which turns into VALUES (2),(5).
std::string JoinKeys(const std::vector<std::int64_t>& keys)
{
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        if (i != 0)
            text += "),(";
        text += std::to_string(keys[i]);
    }
    return text;
}
} // namespace

bool IsAliasedInstrument(std::int64_t instrumentKey)
{
    return kAliasedInstrumentKeys.count(instrumentKey) != 0;
}

namespace
{
// The search's text as it is compared: lowered, without spaces.
// The LIKE operand that finds the searched text anywhere.
std::string SearchedLikeLiteral(const std::string& searchText)
{
    return SqlText(SearchLikeValue(searchText));
}
} // namespace

// "Warm Pad" becomes "warmpad", matching the REPLACE(LOWER(...)) applied to the columns in SQL.
// Only spaces and NUL bytes are dropped; % and _ stay and act as LIKE wildcards. The cast to
// unsigned char is needed because tolower is undefined for negative values other than EOF.
std::string SearchedText(const std::string& searchText)
{
    std::string pattern;
    for (const char c : searchText)
        if (c != ' ' && c != '\0')
            pattern.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return pattern;
}

std::string SearchLikeValue(const std::string& searchText)
{
    return "%" + SearchedText(searchText) + "%";
}

// A match in the name ranks 1, one only in the comment ranks 2, and neither gives NULL. The
// leading comma lets the text follow a column list directly. Without search text there is no
// search_found column, so nothing may sort by it.
std::string BuildSearchRankColumn(const std::string& searchText)
{
    if (searchText.empty())
        return {};
    const std::string literal = SearchedLikeLiteral(searchText);
    return ", CASE WHEN REPLACE(LOWER(pi.name), ' ', '') LIKE " + literal +
           " THEN 1 WHEN REPLACE(LOWER(pi.comment), ' ', '') LIKE " + literal + " THEN 2 END search_found ";
}

namespace
{
// The count of characters of a valid UTF-8 text; nullopt for any other.
std::optional<std::size_t> Utf8Length(const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
    {
        // The lead byte's high bits give the character's byte count. A stray continuation byte
        // such as 0x80 fits no case and yields 0, which rejects the text.
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size())
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return std::nullopt;
        i += length;
    }
    return count;
}
} // namespace

std::string BuildSearchIndexMatch(const std::string& searchText)
{
    // The trigram index finds runs of three characters or more; LIKE's
    // wildcards split the pattern into such runs, each of which any match
    // holds as it is.
    const std::string pattern = SearchedText(searchText);
    if (!Utf8Length(pattern))
        return {};
    std::string match;
    std::size_t start = 0;
    // For "ab%cdef_gh" the runs are "ab", "cdef" and "gh", and only "cdef" is long enough to
    // become a phrase. The phrases do not record their order or distance, so the result may admit
    // more presets than the LIKE pattern does. An empty result means that the index cannot help.
    while (start <= pattern.size())
    {
        std::size_t end = pattern.find_first_of("%_", start);
        if (end == std::string::npos)
            end = pattern.size();
        const std::string run = pattern.substr(start, end - start);
        if (Utf8Length(run).value_or(0) >= 3)
        {
            std::string phrase = "\"";
            for (const char c : run)
            {
                // A quote inside a quoted phrase is doubled, so it is read as text and does not
                // end the phrase.
                if (c == '"')
                    phrase += '"';
                phrase += c;
            }
            phrase += '"';
            match += (match.empty() ? "" : " AND ") + phrase;
        }
        start = end + 1;
    }
    return match;
}

namespace
{
// The presets whose searched texts may hold the search's: from the trigram
// index for runs it can look up; otherwise (runs of one or two characters)
// by a scan of the texts the index stores, which are the very texts the
// search compares, far cheaper than the result query's rows and joins.
std::string SearchCandidates(const std::string& searchText)
{
    const std::string match = BuildSearchIndexMatch(searchText);
    if (!match.empty())
        return "SELECT rowid FROM Preset_Search WHERE Preset_Search MATCH " + SqlText(match);
    if (SearchedText(searchText).empty())
        return {};
    const std::string literal = SearchedLikeLiteral(searchText);
    return "SELECT id FROM Preset_Search_content WHERE c0 LIKE " + literal + " OR c1 LIKE " + literal;
}
} // namespace

// Keys in Preset_Search_Changes are always let through as candidates, whether or not their text
// matches, so this condition narrows the rows but does not decide a match. Duplicates from UNION
// ALL do not matter inside IN.
std::string BuildSearchIndexCondition(const std::string& searchText)
{
    const std::string candidates = SearchCandidates(searchText);
    if (candidates.empty())
        return {};
    return "pi.key_id IN (" + candidates + " UNION ALL SELECT preset_key FROM Preset_Search_Changes)";
}

// Uses the same candidates as BuildSearchIndexCondition, capped at limit rows. UNION ALL keeps
// duplicates, so a key found in both halves takes two of those rows.
std::string BuildSearchCandidateKeysQuery(const std::string& searchText, std::size_t limit)
{
    const std::string candidates = SearchCandidates(searchText);
    if (candidates.empty())
        return {};
    return "SELECT * FROM (" + candidates + " UNION ALL SELECT preset_key FROM Preset_Search_Changes) LIMIT " +
           std::to_string(limit);
}

// Ends after the FROM table, so the caller must append joins that define the other aliases used in
// the list. DISTINCT covers the whole row, not just the key in parentheses.
std::string BuildSearchColumns(const std::string& searchText)
{
    std::string text = "SELECT DISTINCT(pi.key_id),";
    bool first = true;
    for (const char* column : kResultColumns)
    {
        if (!first)
            text += ",";
        first = false;
        text += " ";
        text += column;
    }
    text += BuildSearchRankColumn(searchText);
    text += " FROM Preset_Id pi ";
    return text;
}

// The condition may name tables defined in withClause, so both must go into the same statement,
// with withClause ahead of its SELECT. Every key is parsed before anything is built, so one
// malformed key throws even if the others are valid.
InstrumentFilter BuildInstrumentFilter(const std::vector<std::string>& instrumentKeys, bool aliasesDoNotRestrict)
{
    InstrumentFilter filter;
    filter.condition = "(0=0)";
    if (instrumentKeys.empty())
        return filter;
    std::vector<std::int64_t> keys;
    keys.reserve(instrumentKeys.size());
    for (const auto& key : instrumentKeys)
        keys.push_back(ParseInstrumentKey(key));
    const auto aliased = [&](std::int64_t key) { return aliasesDoNotRestrict && IsAliasedInstrument(key); };

    if (keys.size() == 1)
    {
        const std::int64_t key = keys.front();
        if (aliased(key))
            return filter;
        if (key == kMultiOnlyInstrumentKey)
            filter.condition = "(pi.mode=1 AND pi.instrument_key=" + std::to_string(key) + ")";
        else
            filter.condition = "(pi.instrument_key=" + std::to_string(key) + ")";
        return filter;
    }

    std::vector<std::int64_t> any;
    std::vector<std::int64_t> multi;
    for (const std::int64_t key : keys)
    {
        if (aliased(key))
            continue;
        (key == kMultiOnlyInstrumentKey ? multi : any).push_back(key);
    }
    // Reached with both lists empty only when all the keys were aliased, which leaves the
    // always-true condition. In a mixed list aliased keys are just dropped, and the rest still
    // restrict.
    if (any.empty() && multi.empty())
        return filter;

    // Keys 2 and 26 give insts_any with 2 and insts_multi with 26, and the two tests are joined by
    // OR. The double parentheses keep that OR together when other conditions are added with AND.
    std::string condition = "((";
    if (!any.empty())
    {
        filter.withClause = "WITH insts_any AS (VALUES (" + JoinKeys(any) + ")) ";
        condition += " (pi.instrument_key IN insts_any) ";
    }
    if (!multi.empty())
    {
        filter.withClause += filter.withClause.empty() ? "WITH " : ", ";
        filter.withClause += "insts_multi AS (VALUES (" + JoinKeys(multi) + ")) ";
        // The opening "((" is two characters long, so a greater length means that the insts_any
        // test is already there and needs an OR after it.
        if (condition.size() > 2)
            condition += "OR";
        condition += " (pi.mode=1 AND pi.instrument_key IN insts_multi) ";
    }
    condition += "))";
    filter.condition = condition;
    return filter;
}

// A direction binds to a single sort term, so column 2 repeats it for type and subtype. Column 6
// keeps featured_idx descending whatever is asked, and only the name follows the direction. An
// unknown column gives an empty string, which BuildOrderByClause treats as no key.
std::string BuildSortKey(std::int32_t column, bool descending)
{
    const char* direction = descending ? kDescending : kAscending;
    switch (column)
    {
    case 1:
        return std::string("LOWER(pi.name)") + direction;
    case 2:
        return std::string("LOWER(t.name)") + direction + ", LOWER(st.name)" + direction;
    case 3:
        return std::string("LOWER(sd.name)") + direction;
    case 4:
        return std::string("(CASE WHEN pi.instrument_key_part1 != 0 THEN LOWER(v1.name) ELSE (CASE WHEN "
                           "pi.instrument_key_part2 != 0 THEN LOWER(v2.name) ELSE LOWER(i.name) END) END)") +
               direction;
    case 5:
        return std::string("(CASE WHEN pi.ondine_factory > 0 THEN LOWER('") + "Ondine" + " Factory" +
               "') ELSE LOWER(p.name) END)" + direction;
    case 6:
        return std::string("f.featured_idx DESC, LOWER(pi.name)") + direction;
    default:
        return {};
    }
}

// Without a first key there is no ORDER BY at all, and without a second key the first stands
// alone. Search rank and favorites are put in front only when both keys exist, rank before
// favorites. Setting searchRankFirst requires the column from BuildSearchRankColumn in the select
// list.
std::string BuildOrderByClause(bool favoritesFirst, bool featuredOrder, std::int32_t column, bool descending,
                               std::int32_t column2, bool descending2, bool searchRankFirst)
{
    // In featured order, sorting by name (1) is turned into column 6, which puts featured_idx
    // ahead of the name.
    if (featuredOrder && (column == 1 || column == 6))
        column = 6;
    const std::string first = BuildSortKey(column, descending);
    if (first.empty())
        return {};
    if (featuredOrder && (column2 == 1 || column2 == 6))
        column2 = 6;
    const std::string second = BuildSortKey(column2, descending2);
    if (second.empty())
        return " ORDER BY " + first;
    std::string clause = " ORDER BY ";
    if (searchRankFirst)
        clause += std::string(" cast(search_found as text) ") + kAscending + ", ";
    if (favoritesFirst)
        clause += " favorite DESC, ";
    clause += first;
    clause += ", ";
    clause += second;
    return clause;
}

void AppendWhereClause(std::ostream& where, const std::string& condition)
{
    if (condition.empty())
        return;
    // The write position tells whether a condition was already written: the first gets WHERE and
    // later ones AND. The stream must therefore start empty and hold only this clause. A condition
    // containing a top-level OR needs its own parentheses, as AND binds tighter.
    const auto position = where.tellp();
    where << (position <= 0 ? " WHERE " : " AND ") << condition;
}
} // namespace Veloran::JuceVeloranLib
