// Placeholder: the logger is being written; this keeps the library linkable.
#include "basictools/Log.h"

struct CLog::Impl
{
    Conf mConf;
};

CLog::CLog() : mImpl(new Impl) {}
CLog::~CLog() { delete mImpl; }
bool CLog::IsEnabled(std::string_view, int) { return false; }
std::string CLog::FormatLine(std::string_view, int, const std::ostringstream& message) const { return message.str() + "\n"; }
void CLog::Write(std::string_view, int, const std::ostringstream&) {}
void CLog::LogError(const std::string&, const std::string&) {}
void CLog::InitLog(const std::string&, const std::string&) {}
CLog::Conf CLog::ParseConfFile(const std::string&) { return {}; }
void CLog::RedirectStdout(const std::string&, bool) {}
void CLog::SetOutput(Output*) {}
CLog::Conf CLog::GetConf() const { return mImpl->mConf; }
void InitLogFromResources() {}
void ReleaseLogFromResources() {}
