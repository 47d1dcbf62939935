#pragma once

// Reading the comma-separated tables back, for the tests and the fuzz target:
// the plug-in only writes them.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
// The records of a table in the export's form; a line break ends a record
// outside quotes ("\r\n" and "\n" alike). False (records so far kept) when a
// quoted field is not closed or a quote is followed by another character than
// a comma or a line end.
inline bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& records)
{
    std::vector<std::string> record;
    std::string field;
    bool inQuotes = false;
    bool quoted = false;
    bool pending = false;
    const auto endField = [&] {
        record.push_back(std::move(field));
        field.clear();
        quoted = false;
    };
    const auto endRecord = [&] {
        endField();
        records.push_back(std::move(record));
        record.clear();
        pending = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        pending = true;
        if (inQuotes)
        {
            if (c != '"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
            {
                field += '"';
                ++i;
            }
            else
                inQuotes = false;
            continue;
        }
        if (quoted && c != ',' && c != '\n' && c != '\r')
            return false;
        if (c == '"' && field.empty() && !quoted)
        {
            inQuotes = true;
            quoted = true;
        }
        else if (c == ',')
            endField();
        else if (c == '\n')
            endRecord();
        else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        {
            ++i;
            endRecord();
        }
        else
            field += c;
    }
    if (inQuotes)
        return false;
    if (pending)
        endRecord();
    return true;
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
