#include "juceveloranlib/src/PresetBrowser/Database.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Veloran::JuceVeloranLib;

// Any text quoted by SqlText is read back by the library as exactly that
// text, and whatever TrySqlKey accepts is read back as one integer: no input
// changes what the statement does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<Database> database = std::make_unique<Database>(":memory:");
    if (!database->IsLoaded())
        __builtin_trap();
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string literal;
    if (TrySqlText(text, literal))
    {
        std::string value = "\x01unset";
        std::int32_t count = -1;
        std::vector<std::string> all;
        AllColumnsTarget target{&all, &count};
        if (database->execute("SELECT " + literal + ", 'end'", CollectAllColumnsCallback, &target) != Sqlite::kOk)
            __builtin_trap();
        if (count != 2 || all.size() != 2 || all[1] != "end")
            __builtin_trap();
        // The library's texts end at a NUL; a quoted text holds none.
        if (all[0] != text)
            __builtin_trap();
        if (database->ExecuteInt("SELECT COUNT(*) WHERE ? = " + literal, {text}) != 1)
            __builtin_trap();
    }
    else if (text.find('\0') == std::string::npos)
    {
        __builtin_trap();
    }

    if (TrySqlKey(text, literal))
    {
        std::vector<std::string> all;
        std::int32_t count = -1;
        AllColumnsTarget target{&all, &count};
        if (database->execute("SELECT typeof(" + literal + "), " + literal, CollectAllColumnsCallback, &target) !=
                Sqlite::kOk ||
            count != 2 || all.size() != 2 || all[0] != "integer" || all[1] != literal)
            __builtin_trap();
    }
    return 0;
}
