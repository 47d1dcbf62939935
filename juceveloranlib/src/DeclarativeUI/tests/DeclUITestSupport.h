#pragma once

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/ParsingContext.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace DeclUITest
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

// A small XML fixture parsed from a string; Root is its first element.
struct Xml
{
    explicit Xml(std::string text) : mText(std::move(text))
    {
        mText.push_back('\0');
        mDocument.parse<0>(mText.data());
        Root = mDocument.first_node();
    }
    Xml(const Xml&) = delete;
    Xml& operator=(const Xml&) = delete;

    std::string mText;
    XmlTools::Document mDocument;
    XmlTools::Node* Root = nullptr;
};

// The message of the CException that call throws, without its location
// suffix; "" when nothing is thrown.
inline std::string MessageOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const Veloran::CException& error)
    {
        const std::string text = error.what();
        const std::size_t open = text.rfind('(');
        return open == std::string::npos ? text : text.substr(0, open);
    }
    return std::string();
}

// Each concrete child that the walk hands over, as name=value of its "v"
// attribute (string constants substituted at the time of the call).
inline std::vector<std::string> Walk(const XmlTools::Node* root, UI::ParsingContext& context, unsigned flags = 0,
                                     const std::string& filter = std::string())
{
    std::vector<std::string> seen;
    UI::BuildArrayNodes(
        root, context, filter,
        [&](const XmlTools::Node* child) {
            seen.push_back(std::string(UI::NameOf(child)) + "=" +
                           UI::GetAttributeOrDefault("v", child, nullptr, std::string(), context.mStringConstants));
        },
        flags);
    return seen;
}

inline std::string Joined(const std::vector<std::string>& pieces)
{
    std::string text;
    for (const std::string& piece : pieces)
        text += (text.empty() ? "" : " ") + piece;
    return text;
}

// A temporary folder, removed at the end.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = testing::TempDir() + "declui_XXXXXX";
        char* made = mkdtemp(pattern.data());
        if (made == nullptr)
            throw std::runtime_error("mkdtemp failed");
        mPath = std::string(made) + "/";
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(mPath + name, std::ios::binary) << text;
        return mPath + name;
    }

private:
    std::string mPath;
};

// The C library's numbers written with a comma, as under a German host, for
// the life of the object; Active() is false when that locale is not installed.
class CommaLocale
{
public:
    CommaLocale() : mPrevious(std::setlocale(LC_NUMERIC, nullptr))
    {
        mActive = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, mPrevious.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool Active() const { return mActive; }

private:
    std::string mPrevious;
    bool mActive = false;
};
} // namespace DeclUITest
