#pragma once

// Every key, status and command text of the companion agent's JSON protocol.
// The client and the stand-in agent both take them from here, so they cannot drift apart.
// Keys are single path elements: none holds a ".".

namespace Veloran::Zentra
{

// Envelope
inline constexpr const char* kNameKey = "name";
inline constexpr const char* kTimeKey = "time";
inline constexpr const char* kArgsKey = "args";
inline constexpr const char* kStatusKey = "status";
inline constexpr const char* kResultKey = "result";
inline constexpr const char* kErrorKey = "error";
inline constexpr const char* kListKey = "list";
inline constexpr const char* kStatusOkValue = "ok";
inline constexpr const char* kStatusErrorValue = "error";

// Command names
struct ZentraCommandNames
{
    static constexpr const char* kGetVersionCommandName = "get_version";
    static constexpr const char* kOpenGuiCommandName = "open_gui";
    static constexpr const char* kResetConfigCommandName = "reset_config";
    static constexpr const char* kGetPurchasableContentCommandName = "get_purchasable_content";
    static constexpr const char* kGetResourcesCommandName = "get_resources";
    static constexpr const char* kDownloadCommandName = "download";
    static constexpr const char* kDownloadProgressCommandName = "download_progress";
    static constexpr const char* kAddStatsCommandName = "add_stats";
};

// Request arguments
inline constexpr const char* kProductKey = "product";
inline constexpr const char* kResourcesProductKey = "product_id";

// Version reply
inline constexpr const char* kVersionKey = "version";

// Purchasable content
inline constexpr const char* kContentIdKey = "id";
inline constexpr const char* kContentNameKey = "name";
inline constexpr const char* kParentsKey = "parents";
inline constexpr const char* kBaselineKey = "baseline";
inline constexpr const char* kDescriptionKey = "description";
inline constexpr const char* kIssuedOnKey = "issued_on";
inline constexpr const char* kPriceKey = "price";
inline constexpr const char* kBasePriceKey = "base_price";
inline constexpr const char* kFreeFlagKey = "free";
inline constexpr const char* kCurrentlyFreeFlagKey = "currently_free";
inline constexpr const char* kKindKey = "kind";
inline constexpr const char* kDetailsKey = "details";
inline constexpr const char* kIconsFolderKey = "icons_folder";
inline constexpr const char* kPlaceholderKey = "placeholder";
inline constexpr const char* kDiscountKey = "discount";
inline constexpr const char* kIdListKey = "ids";
inline constexpr const char* kTextSetsKey = "text_sets";

// Resources: the first two are the product's manual and FAQ pages, under the
// keys the browser's help menu looks them up by.
inline constexpr const char* kResourcesText1Key = "ResourcesUrl";
inline constexpr const char* kResourcesText2Key = "FAQUrl";
inline constexpr const char* kResourcesText3Key = "text3";
inline constexpr const char* kResourcesText4Key = "text4";

// Downloads
inline constexpr const char* kDownloadIdKey = "id";
inline constexpr const char* kDownloadKindKey = "kind";
inline constexpr const char* kDownloadFlag1Key = "flag1";
inline constexpr const char* kDownloadFlag2Key = "flag2";
inline constexpr const char* kDownloadFlag3Key = "flag3";
inline constexpr const char* kDownloadFlag4Key = "flag4";
inline constexpr const char* kDestinationFolderKey = "destination_folder";
inline constexpr const char* kAuxTextKey = "aux_text";
inline constexpr const char* kDownloadFlagKey = "flag";
inline constexpr const char* kDownloadVersionKey = "version";
inline constexpr const char* kDownloadFilePathKey = "file_path";
inline constexpr const char* kDownloadComponentKey = "component";
inline constexpr const char* kProgressKey = "progress";

// Statistics
inline constexpr const char* kStatsKey = "stats";
inline constexpr const char* kStatsProductPathFirst = "product";
inline constexpr const char* kStatsProductPathSecond = "id";
inline constexpr const char* kStatsMarkerKey = "origin";
inline constexpr const char* kStatsMarkerValue = "plugin";

// The oldest agent the plug-in talks to in full.
inline constexpr const char* kLowestAgentVersionText = "1.4.0.0";

} // namespace Veloran::Zentra
