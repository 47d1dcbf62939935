#include "juceveloranlib/src/Preset/PresetBundle.h"

namespace Veloran::JuceVeloranLib
{
bool Export(const std::filesystem::path&, std::vector<PresetData>&, const ExportCallback&) { return false; }
bool Import(const std::filesystem::path&, std::vector<PresetData>&, const ImportCallback&,
            const std::filesystem::path&)
{
    return false;
}
void AddFilesToStream(std::ostream&, const std::vector<FileToExport>&) {}
std::string ReadStreamToString(std::istream&) { return {}; }
void WriteFilesToImport(std::ostream&, const std::vector<FileToImport>&) {}
void ReadFilesToImport(std::istream&, std::vector<FileToImport>&) {}
std::filesystem::path ResolveImportPath(const std::filesystem::path&, const std::filesystem::path&) { return {}; }
} // namespace Veloran::JuceVeloranLib
