/*
 * Declares the records exchanged with the companion agent and the commands and replies that carry
 * them. The records are plain values with defaults, and their static WriteTree and ReadTree
 * convert them to and from property trees. The aliases near the end bind a record type to a
 * command name through message templates, so a new message usually needs a record and an alias.
 * DownloadReply and DownloadInfoReply share the download command name, so the name alone does not
 * tell the acknowledgement from the end notice.
 */
#pragma once

#include "wrapperlib/src/zentra/ZentraMessage.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Veloran::Zentra
{

// Version of the companion agent, compared major, minor, patch, build.
struct ZentraVersion
{
    // Declared from the smallest part up, so a braced list such as {1, 4} would set build 1 and
    // patch 4, not version 1.4.
    uint32_t mBuild = 0;
    uint32_t mPatch = 0;
    uint32_t mMinor = 0;
    uint32_t mMajor = 0;

    bool operator==(const ZentraVersion& other) const
    {
        return mMajor == other.mMajor && mMinor == other.mMinor && mPatch == other.mPatch && mBuild == other.mBuild;
    }
    bool operator<(const ZentraVersion& other) const
    {
        if (mMajor != other.mMajor)
            return mMajor < other.mMajor;
        if (mMinor != other.mMinor)
            return mMinor < other.mMinor;
        if (mPatch != other.mPatch)
            return mPatch < other.mPatch;
        return mBuild < other.mBuild;
    }
};

// "major.minor.patch.build"; missing parts are 0, a part without digits or out of
// 32-bit range makes the whole version 0.
ZentraVersion ParseZentraVersion(const std::string& text);
const ZentraVersion& GetLowestAgentVersion();

struct PurchasableParent
{
    int32_t mId = 0;
    std::string mName;
};

// One product that the companion offers for this instrument.
struct PurchasableContent
{
    int32_t mId = 0;
    std::string mName;
    std::vector<PurchasableParent> mParents;
    std::string mBaseline;
    std::string mDescription;
    std::string mPrice;
    std::string mBasePrice;
    bool mIsFree = false;
    bool mIsCurrentlyFree = false;
    std::string mKind;
    // Kept as a free tree, so a reader asks for members such as preset_count by name and gets
    // text.
    boost::property_tree::ptree mDetails;
    std::string mIconsFolder;
    std::string mDiscount;
    std::vector<int32_t> mIdList;
    // The inner sets drop duplicates and iterate in sorted order, so the order in which the agent
    // listed the texts is lost.
    std::map<std::string, std::set<std::string>> mTextSets;
    // Not-a-date marks a date that was missing or could not be read; test is_not_a_date() before
    // doing calendar work with it.
    boost::gregorian::date mIssuedOn{boost::gregorian::not_a_date_time};

    static PurchasableContent Default() { return {}; }
    static ptree WriteTree(const PurchasableContent& content);
    // A missing required member or an unreadable flag makes the whole reply invalid, not just this
    // element. Issue date, discount and text sets may be absent.
    static PurchasableContent ReadTree(const ptree& tree);
};

struct ResourcesContent
{
    std::string mText1;
    std::string mText2;
    std::string mText3;
    std::string mText4;

    static ResourcesContent Default() { return {}; }
    static ptree WriteTree(const ResourcesContent& content);
    static ResourcesContent ReadTree(const ptree& tree);
};

// Arguments of a download request.
struct DownloadArgs
{
    int32_t mId = 0;
    std::string mKind;
    bool mFlag1 = false;
    bool mFlag2 = false;
    std::string mDestinationFolder;
    bool mFlag3 = false;
    bool mFlag4 = false;
    std::string mAuxText;

    static DownloadArgs Default() { return {}; }
    // These arguments travel in requests alone, so there is no ReadTree to match.
    static ptree WriteTree(const DownloadArgs& args);
};

// A download has finished.
struct DownloadInfo
{
    int32_t mId = 0;
    std::string mKind = "soft";
    bool mFlag = false;
    std::string mVersion;
    std::string mFilePath;
    std::string mComponent;

    static DownloadInfo Default() { return {}; }
    static ptree WriteTree(const DownloadInfo& info);
    static DownloadInfo ReadTree(const ptree& tree);
};

// Progress of a running download.
struct DownloadProgress
{
    int32_t mId = 0;
    std::string mKind = "soft";
    // A fraction, not a percentage: the second of four steps arrives as 0.5.
    float mProgress = 0.0f;

    static DownloadProgress Default() { return {}; }
    static ptree WriteTree(const DownloadProgress& progress);
    static DownloadProgress ReadTree(const ptree& tree);
};

// Request and reply classes of the commands.
class GetPurchasableContentCommand : public ZentraCommand
{
public:
    explicit GetPurchasableContentCommand(int32_t productNumber)
        : ZentraCommand(ZentraCommandNames::kGetPurchasableContentCommandName), mProductNumber(productNumber)
    {}
    void Write(ptree& target) const override;

    int32_t mProductNumber;
};

class GetResourcesCommand : public ZentraCommand
{
public:
    explicit GetResourcesCommand(int32_t productNumber)
        : ZentraCommand(ZentraCommandNames::kGetResourcesCommandName), mProductNumber(productNumber)
    {}
    void Write(ptree& target) const override;

    int32_t mProductNumber;
};

class GetVersionReply : public ZentraReply
{
public:
    GetVersionReply() = default;
    explicit GetVersionReply(const ptree& tree);
    void Write(ptree& target) const override;

    // The text as the agent sent it. Check mValid first, then let ParseZentraVersion turn it into
    // numbers.
    std::string mVersionText;
};

using GetVersionCommand = ZentraNoArgCommand<ZentraCommandNames::kGetVersionCommandName>;
using OpenGuiCommand = ZentraNoArgCommand<ZentraCommandNames::kOpenGuiCommandName>;
using ResetConfigCommand = ZentraNoArgCommand<ZentraCommandNames::kResetConfigCommandName>;
using DownloadCommand = ZentraObjectCommand<ZentraCommandNames::kDownloadCommandName, DownloadArgs>;
using PurchasableContentReply =
    ZentraGetVectorReply<ZentraCommandNames::kGetPurchasableContentCommandName, PurchasableContent>;
using ResourcesReply = ZentraGetObjectReply<ZentraCommandNames::kGetResourcesCommandName, ResourcesContent>;
using DownloadReply = ZentraNoArgReply<ZentraCommandNames::kDownloadCommandName>;
using DownloadInfoReply = ZentraGetObjectReply<ZentraCommandNames::kDownloadCommandName, DownloadInfo>;
using DownloadProgressReply = ZentraGetObjectReply<ZentraCommandNames::kDownloadProgressCommandName, DownloadProgress>;

} // namespace Veloran::Zentra
