#pragma once

// A private copy of the product's content for the tests that initialise the
// real instrument. The component reads its resources and writes into the
// user's data folders (preferences, "tmp", the presets folder with its
// database), so these tests never run over the source tree or the home folder.
// Every test of a program reads the description from this one copy: a path is
// read once per process and the processors it declares are refused from any
// other path ("Duplicate processor name").
// The base component of this library knows none of the product's own
// elements of the actions file and refuses them: its copy leaves them out.
// A program that runs the product's component defines VELORAN_PRODUCT_ACTIONS
// and reads the file as shipped.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace Veloran::WrapperLib::Testing
{
class ProductContent
{
public:
    // The copy's content folder, made at the first call; it holds the demo
    // engine in "x64" and goes when the process ends. The user's data and
    // configuration folders point beside it from then on.
    static const std::filesystem::path& Folder() { return Instance().mContent; }
    static const std::filesystem::path& Root() { return Instance().mRoot; }

private:
    ProductContent()
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "veloran-product-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        mRoot = pattern;
        mContent = mRoot / "content";
        std::error_code error;
        fs::copy(CONTENT_DIR, mContent, fs::copy_options::recursive, error);
#ifndef VELORAN_PRODUCT_ACTIONS
        LeaveOutProductElements(mContent / "Corvane DORER_actions.xml");
#endif
#ifdef DEMOENGINE_DIR
        fs::create_directory_symlink(DEMOENGINE_DIR, mContent / "x64", error);
#endif
        fs::create_directories(mRoot / "data", error);
        fs::create_directories(mRoot / "config", error);
        ::setenv("XDG_DATA_HOME", (mRoot / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (mRoot / "config").c_str(), 1);
    }
    ~ProductContent()
    {
        std::error_code error;
        if (!mRoot.empty())
            std::filesystem::remove_all(mRoot, error);
    }
    static void LeaveOutProductElements(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << std::regex_replace(text, std::regex("<natural_release_link_converter[^>]*/>"), "");
    }
    static ProductContent& Instance()
    {
        static ProductContent content;
        return content;
    }

    std::filesystem::path mRoot;
    std::filesystem::path mContent;
};
} // namespace Veloran::WrapperLib::Testing
