// Placeholder: the resources are being written; this keeps the library linkable.
#include "basictools/Resources.h"

namespace Veloran
{
Resources::Resources() {}
void Resources::EnsureInitialized() {}
bool Resources::InitPaths() { return true; }
void Resources::SetResourcesFolder(const std::string& folder) { mResourcesFolder = folder; }
std::string Resources::GetResourcesFolder() const { return mResourcesFolder; }
void Resources::AddNewResourcesPath(const std::string&) {}
std::list<std::string> Resources::GetSearchList() { return mSearchList; }
bool Resources::FindFile(const std::string&, std::string&, bool, const std::string&, const std::list<std::string>&) { return false; }
bool Resources::FindFile(const std::string&, std::string&, bool) { return false; }
std::string Resources::FindSharedFolder(const std::string&) { return {}; }
std::string Resources::GetSharedDllPath(const std::string&) { return {}; }
std::string GetDyLibFullPath() { return {}; }
std::string GetHostFullPath() { return {}; }
bool GetKnownFolderPath(KnownFolder, std::string&) { return false; }
std::string GetFolderFromPath(const std::string&) { return {}; }
std::string GetFileNameFromPath(const std::string& path) { return path; }
std::string RemoveExtension(const std::string& path) { return path; }
std::string GetExtension(const std::string& path) { return path; }
std::string GetPathSeparator() { return "/"; }
bool GetDataFolderFromPath(const std::string&, std::string&) { return false; }
bool IsRunningInUILibTests() { return false; }
bool IsRunningInWrapperLibTests() { return false; }
} // namespace Veloran
