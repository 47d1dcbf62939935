#include "wrapperlib/src/zentra/ZentraTypes.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <cctype>
#include <limits>

namespace Veloran::Zentra
{

namespace
{
// Base-10 conversion as strtoul reads it, kept in 32 bits: white space, a sign,
// digits up to the first non-digit. False without digits or beyond 32 bits.
bool ParseVersionPiece(const std::string& piece, uint32_t& value)
{
    size_t i = 0;
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i])))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-'))
        negative = piece[i++] == '-';
    uint64_t magnitude = 0;
    bool digits = false;
    while (i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])))
    {
        digits = true;
        magnitude = magnitude * 10 + uint64_t(piece[i] - '0');
        if (magnitude > std::numeric_limits<uint32_t>::max())
            return false;
        ++i;
    }
    if (!digits)
        return false;
    value = negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(magnitude)) : static_cast<uint32_t>(magnitude);
    return true;
}

ptree Array(const std::vector<ptree>& elements)
{
    ptree array;
    for (const ptree& element : elements)
        array.push_back({"", element});
    return array;
}

ptree Value(const std::string& text)
{
    ptree node;
    node.put_value(text);
    return node;
}
} // namespace

ZentraVersion ParseZentraVersion(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t dot = text.find('.', start);
        const size_t end = dot == std::string::npos ? text.size() : dot;
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    uint32_t parts[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < pieces.size() && i < 4; ++i)
        if (!ParseVersionPiece(pieces[i], parts[i]))
            return {};
    ZentraVersion version;
    version.mMajor = parts[0];
    version.mMinor = parts[1];
    version.mPatch = parts[2];
    version.mBuild = parts[3];
    return version;
}

const ZentraVersion& GetLowestAgentVersion()
{
    static const ZentraVersion lowest = ParseZentraVersion(kLowestAgentVersionText);
    return lowest;
}

ptree PurchasableContent::WriteTree(const PurchasableContent& content)
{
    ptree tree;
    tree.put(kContentIdKey, content.mId);
    tree.put(kContentNameKey, content.mName);
    std::vector<ptree> parents;
    for (const PurchasableParent& parent : content.mParents)
    {
        ptree node;
        node.put(kContentIdKey, parent.mId);
        node.put(kContentNameKey, parent.mName);
        parents.push_back(node);
    }
    tree.put_child(kParentsKey, Array(parents));
    tree.put(kBaselineKey, content.mBaseline);
    tree.put(kDescriptionKey, content.mDescription);
    tree.put(kIssuedOnKey, boost::gregorian::to_iso_extended_string(content.mIssuedOn));
    tree.put(kPriceKey, content.mPrice);
    tree.put(kBasePriceKey, content.mBasePrice);
    tree.put(kFreeFlagKey, content.mIsFree);
    tree.put(kCurrentlyFreeFlagKey, content.mIsCurrentlyFree);
    tree.put(kKindKey, content.mKind);
    tree.put_child(kDetailsKey, content.mDetails);
    tree.put(kIconsFolderKey, content.mIconsFolder);
    tree.put(kPlaceholderKey, "");
    tree.put(kDiscountKey, content.mDiscount);
    std::vector<ptree> ids;
    for (const int32_t id : content.mIdList)
        ids.push_back(Value(std::to_string(id)));
    tree.put_child(kIdListKey, Array(ids));
    ptree sets;
    for (const auto& [key, texts] : content.mTextSets)
    {
        std::vector<ptree> elements;
        for (const std::string& text : texts)
            elements.push_back(Value(text));
        sets.push_back({key, Array(elements)});
    }
    tree.put_child(kTextSetsKey, sets);
    return tree;
}

PurchasableContent PurchasableContent::ReadTree(const ptree& tree)
{
    PurchasableContent content;
    for (const auto& child : tree.get_child(kParentsKey))
        content.mParents.push_back(
            {child.second.get<int32_t>(kContentIdKey), child.second.get<std::string>(kContentNameKey)});
    for (const auto& child : tree.get_child(kIdListKey))
        content.mIdList.push_back(child.second.get_value<int32_t>());
    content.mDiscount = tree.get<std::string>(kDiscountKey, "");
    content.mId = tree.get<int32_t>(kContentIdKey);
    content.mName = tree.get<std::string>(kContentNameKey);
    content.mBaseline = tree.get<std::string>(kBaselineKey);
    content.mDescription = tree.get<std::string>(kDescriptionKey);
    content.mPrice = tree.get<std::string>(kPriceKey);
    content.mBasePrice = tree.get<std::string>(kBasePriceKey);
    content.mIsFree = tree.get<bool>(kFreeFlagKey);
    content.mIsCurrentlyFree = tree.get<bool>(kCurrentlyFreeFlagKey);
    content.mKind = tree.get<std::string>(kKindKey);
    content.mDetails = tree.get_child(kDetailsKey);
    content.mIconsFolder = tree.get<std::string>(kIconsFolderKey);
    if (const auto sets = tree.get_child_optional(kTextSetsKey))
    {
        for (const auto& member : *sets)
        {
            auto& set = content.mTextSets[member.first];
            for (const auto& element : member.second)
                set.insert(element.second.data());
        }
    }
    if (const auto issued = tree.get_optional<std::string>(kIssuedOnKey))
    {
        try
        {
            content.mIssuedOn = boost::gregorian::from_simple_string(*issued);
        }
        catch (const std::exception&)
        {
            content.mIssuedOn = boost::gregorian::date(boost::gregorian::not_a_date_time);
        }
    }
    return content;
}

ptree ResourcesContent::WriteTree(const ResourcesContent& content)
{
    ptree tree;
    tree.put(kResourcesText1Key, content.mText1);
    tree.put(kResourcesText2Key, content.mText2);
    tree.put(kResourcesText3Key, content.mText3);
    tree.put(kResourcesText4Key, content.mText4);
    return tree;
}

ResourcesContent ResourcesContent::ReadTree(const ptree& tree)
{
    return {tree.get<std::string>(kResourcesText1Key), tree.get<std::string>(kResourcesText2Key),
            tree.get<std::string>(kResourcesText3Key), tree.get<std::string>(kResourcesText4Key)};
}

ptree DownloadArgs::WriteTree(const DownloadArgs& args)
{
    ptree tree;
    tree.put(kDownloadIdKey, args.mId);
    tree.put(kDownloadKindKey, args.mKind);
    tree.put(kDownloadFlag1Key, args.mFlag1);
    tree.put(kDownloadFlag2Key, args.mFlag2);
    tree.put(kDestinationFolderKey, args.mDestinationFolder);
    tree.put(kDownloadFlag3Key, args.mFlag3);
    tree.put(kDownloadFlag4Key, args.mFlag4);
    tree.put(kAuxTextKey, args.mAuxText);
    return tree;
}

ptree DownloadInfo::WriteTree(const DownloadInfo& info)
{
    ptree tree;
    tree.put(kDownloadIdKey, info.mId);
    tree.put(kDownloadKindKey, info.mKind);
    tree.put(kDownloadFlagKey, info.mFlag);
    tree.put(kDownloadVersionKey, info.mVersion);
    tree.put(kDownloadFilePathKey, info.mFilePath);
    tree.put(kDownloadComponentKey, info.mComponent);
    return tree;
}

DownloadInfo DownloadInfo::ReadTree(const ptree& tree)
{
    DownloadInfo info;
    info.mId = tree.get<int32_t>(kDownloadIdKey);
    info.mKind = tree.get<std::string>(kDownloadKindKey);
    info.mFlag = tree.get<bool>(kDownloadFlagKey);
    info.mVersion = tree.get<std::string>(kDownloadVersionKey);
    info.mFilePath = tree.get<std::string>(kDownloadFilePathKey);
    info.mComponent = tree.get<std::string>(kDownloadComponentKey, "");
    return info;
}

ptree DownloadProgress::WriteTree(const DownloadProgress& progress)
{
    ptree tree;
    tree.put(kDownloadIdKey, progress.mId);
    tree.put(kDownloadKindKey, progress.mKind);
    tree.put(kProgressKey, progress.mProgress);
    return tree;
}

DownloadProgress DownloadProgress::ReadTree(const ptree& tree)
{
    return {tree.get<int32_t>(kDownloadIdKey), tree.get<std::string>(kDownloadKindKey), tree.get<float>(kProgressKey)};
}

void GetPurchasableContentCommand::Write(ptree& target) const
{
    ZentraCommand::Write(target);
    target.put(JoinKeys(kArgsKey, kProductKey), mProductNumber);
}

void GetResourcesCommand::Write(ptree& target) const
{
    ZentraCommand::Write(target);
    target.put(JoinKeys(kArgsKey, kResourcesProductKey), mProductNumber);
}

GetVersionReply::GetVersionReply(const ptree& tree) : ZentraReply(tree)
{
    mValid = mValid && mName == ZentraCommandNames::kGetVersionCommandName;
    if (!mValid)
        return;
    try
    {
        mVersionText = tree.get<std::string>(JoinKeys(kResultKey, kVersionKey));
    }
    catch (const boost::property_tree::ptree_error&)
    {
        mValid = false;
    }
}

void GetVersionReply::Write(ptree& target) const
{
    ZentraReply::Write(target);
    target.put(JoinKeys(kResultKey, kVersionKey), mVersionText);
}

} // namespace Veloran::Zentra
