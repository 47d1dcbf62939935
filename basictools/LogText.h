#pragma once

// Text from outside (a file, an archive, a server) for the log.

#include <cstddef>
#include <string>
#include <string_view>

namespace Veloran
{
// The text as it is, but a control byte, DEL, a C1 control, a byte of no
// valid UTF-8 character and the characters that change how a line reads
// without showing (line and paragraph separators, direction marks, embeddings,
// overrides and isolates, the byte order mark, tag characters) written byte
// by byte as "\xNN": nothing from outside reaches a terminal that shows the
// log as an escape sequence, forges a line or reorders one.
std::string EscapedForLog(std::string_view text);
// The same for the character at `at`: appends it and answers its length.
std::size_t AppendEscapedForLog(std::string& out, std::string_view text, std::size_t at);
} // namespace Veloran
