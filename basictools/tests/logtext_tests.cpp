#include "basictools/LogText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
// Text from outside in the log: printable text and whole UTF-8 characters
// as they are; a byte that is no such character, and a character that shows
// nothing and changes how a line reads, byte by byte as "\xNN".
TEST(EscapedForLogTest, TextFromOutsideNeitherForgesNorReordersALine)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain text, 100% \\ \"quoted\"", "plain text, 100% \\ \"quoted\""},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9 \xC2\xA0", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9 \xC2\xA0"},
        {"name\x1B[2J\x07\n[ forged ] line", "name\\x1B[2J\\x07\\x0A[ forged ] line"},
        {"C1 \xC2\x85 \x9B", "C1 \\xC2\\x85 \\x9B"},
        // Line and paragraph separators.
        {"a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c",
         "a\\xE2\\x80\\xA8b\\xE2\\x80\\xA9c"},
        // Direction marks, embeddings and overrides, isolates.
        {"\xE2\x80\x8E\xE2\x80\x8F", "\\xE2\\x80\\x8E\\xE2\\x80\\x8F"},
        {"\xD8\x9C"
         "arabic mark",
         "\\xD8\\x9Carabic mark"},
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE",
         "\\xE2\\x80\\xAA\\xE2\\x80\\xAB\\xE2\\x80\\xAC\\xE2\\x80\\xAD\\xE2\\x80\\xAE"},
        {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9",
         "\\xE2\\x81\\xA6\\xE2\\x81\\xA7\\xE2\\x81\\xA8\\xE2\\x81\\xA9"},
        // The byte order mark, the first and the last tag character.
        {"\xEF\xBB\xBF"
         "bom",
         "\\xEF\\xBB\\xBFbom"},
        {"\xF3\xA0\x80\x80\xF3\xA0\x81\xBF", "\\xF3\\xA0\\x80\\x80\\xF3\\xA0\\x81\\xBF"},
        // Their neighbours stay as they are.
        {"\xE2\x80\x8D\xE2\x80\xB0\xE2\x81\xAA\xEF\xBB\xBE\xF3\xA0\x82\x80",
         "\xE2\x80\x8D\xE2\x80\xB0\xE2\x81\xAA\xEF\xBB\xBE\xF3\xA0\x82\x80"},
        // A cut or invalid form of one, byte by byte.
        {"\xE2\x80", "\\xE2\\x80"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(Veloran::EscapedForLog(text), shown) << shown;
}
} // namespace
