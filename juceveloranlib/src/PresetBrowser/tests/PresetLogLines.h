#pragma once
// The "preset" channel lines that the code under test logs while one of these
// lives: a fresh logger with that channel at debug level, parsed line by line.
#include "basictools/Log.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/tests/PresetTestSupport.h"

#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Testing
{
class PresetLines : public CLog::Output
{
public:
    PresetLines() : mLog(presettest::kPresetLogConf) { CSingleton<CLog>::GetInstance()->SetOutput(this); }
    ~PresetLines() override { CSingleton<CLog>::GetInstance()->SetOutput(nullptr); }

    void Receive(const std::string& line) override
    {
        logtest::LogLine parsed;
        if (logtest::ParseLogLine(line, parsed) && parsed.channel == "preset")
            mLines.push_back(parsed);
    }

    bool Has(const std::string& level, const std::string& text) const
    {
        for (const logtest::LogLine& line : mLines)
            if (line.level == level && line.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The messages at that level that hold the text, in the order logged.
    std::vector<std::string> Messages(const std::string& level, const std::string& text) const
    {
        std::vector<std::string> messages;
        for (const logtest::LogLine& line : mLines)
            if (line.level == level && line.message.find(text) != std::string::npos)
                messages.push_back(line.message);
        return messages;
    }

    std::vector<logtest::LogLine> mLines;

private:
    logtest::ConfiguredLog mLog;
};
} // namespace Veloran::JuceVeloranLib::Testing
