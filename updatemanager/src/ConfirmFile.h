#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Veloran::UpdateManager
{
// The confirm file's text: a JSON object with "size", "checksum" and
// "extension", all strings, in the property tree writer's indented form.
std::string MakeConfirmText(std::uint64_t size, const std::string& checksum, const std::string& extension);

// Reads "size" of a confirm file's text; 0 when it is missing, not a decimal
// number or the text is not JSON (error then holds the parser's message).
std::uint64_t ReadConfirmSize(const std::string& text, std::string& error);

// True when the download is complete according to its confirm file;
// otherwise the confirm file is removed.
bool VerifyConfirmFile(const std::filesystem::path& download, const std::filesystem::path& confirm);

// The extension under which a download is installed: the confirm file's
// "extension", else the file's own.
std::string GetInstallerExtension(const std::filesystem::path& download);

// The file's size, 0 when it is missing or cannot be measured.
std::uint64_t FileSizeOrZero(const std::filesystem::path& path);
} // namespace Veloran::UpdateManager
