// Table fields come from names, comments and paths: any fields written as a
// record read back as those fields, and reading any text never fails badly.
#include "juceveloranlib/src/SoundDesignManager/ExportFormats.h"
#include "juceveloranlib/src/SoundDesignManager/testing/CsvReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace Veloran::JuceVeloranLib::SoundDesignManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::vector<std::string>> any;
    ParseCsv(input, any);

    // Byte 0x1E ends a record and 0x1F a field of the records to write.
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    for (const char c : input)
    {
        if (c == '\x1e')
            records.emplace_back(1);
        else if (c == '\x1f')
            records.back().emplace_back();
        else
            records.back().back() += c;
    }
    std::string text;
    for (const auto& record : records)
    {
        for (std::size_t i = 0; i < record.size(); ++i)
            text += (i == 0 ? "" : ",") + CsvField(record[i]);
        text += "\n";
    }
    std::vector<std::vector<std::string>> read;
    if (!ParseCsv(text, read) || read != records)
        __builtin_trap();
    return 0;
}
