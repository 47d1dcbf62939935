#pragma once
// A piece of SQL with the values bound to its "?" placeholders, in the order
// in which they appear in the text: pieces join by concatenating both, so a
// query built from several pieces binds every outside value.
#include "juceveloranlib/src/PresetBrowser/Database.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
struct SqlFragment
{
    SqlFragment() = default;
    SqlFragment(std::string sql) : text(std::move(sql)) {}
    SqlFragment(const char* sql) : text(sql) {}
    SqlFragment(std::string sql, SqlParams values) : text(std::move(sql)), params(std::move(values)) {}

    SqlFragment& operator+=(const SqlFragment& other)
    {
        text += other.text;
        params.insert(params.end(), other.params.begin(), other.params.end());
        return *this;
    }
    bool empty() const { return text.empty(); }

    std::string text;
    SqlParams params;
};

inline SqlFragment operator+(SqlFragment first, const SqlFragment& second)
{
    first += second;
    return first;
}

// "?,?,?" for count values.
inline std::string SqlPlaceholders(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? "?" : ",?";
    return text;
}

// A query callback that appends every non-null value of each row to the
// std::vector<std::string> that data points to.
inline int CollectValuesCallback(void* data, int columnCount, char** values, char**)
{
    auto* target = static_cast<std::vector<std::string>*>(data);
    for (int i = 0; i < columnCount; ++i)
        if (values[i] != nullptr)
            target->emplace_back(values[i]);
    return 0;
}

// Runs the fragment; its SQLite result code.
inline std::int32_t Execute(Database& database, const SqlFragment& sql, Sqlite::ExecCallback callback, void* data)
{
    if (sql.params.empty())
        return database.execute(sql.text, callback, data);
    return database.execute(sql.text, sql.params, callback, data);
}
} // namespace Veloran::JuceVeloranLib
