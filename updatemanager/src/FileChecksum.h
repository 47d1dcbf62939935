#pragma once

#include <filesystem>
#include <string>

namespace Veloran::UpdateManager
{
// The file's MD5 as 32 lower-case hexadecimal digits; empty when the file is
// missing or cannot be read.
std::string ComputeFileMD5(const std::filesystem::path& path);
} // namespace Veloran::UpdateManager
