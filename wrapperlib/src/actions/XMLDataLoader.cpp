/*
 * Links a discrete source parameter to a destination data parameter through a list of algorithm
 * files, one per item. Create checks the XML element, resolves both parameters, collects the file
 * paths in child order and then registers the new object as a listener on the source. From then on
 * a change of the source arrives in ParamChangedNotification, which turns the value into an item
 * index, has ReadAlgorithmFile build the bits and sends them on with performEdit. Errors in the
 * element throw CException at creation, whereas a file that can't be used later is dropped and the
 * destination keeps its value.
 */
#include "wrapperlib/src/actions/XMLDataLoader.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "wrapperlib/src/Params/IParamManager.h"

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace Veloran::WrapperLib
{
namespace
{
constexpr const char* kCreateOrigin = "Veloran::WrapperLib::XMLDataLoader::Create";
constexpr const char* kNotificationOrigin = "Veloran::WrapperLib::XMLDataLoader::ParamChangedNotification";
constexpr const char* kSourceFile = SourceBaseName(__FILE__);

// The lines of a load name the place they come from, as the component's own do.
template <class... Pieces>
void LogLoadError(int line, const Pieces&... pieces)
{
    VLOG("description", kLogError, kSourceFile, ":", line, " [ ", kNotificationOrigin, " ] ", pieces...);
}

// std::stoi's reading, independent of the locale: leading blanks and a sign,
// decimal digits, trailing text ignored; the messages are those the
// algorithm files have always reported.
int ParseDecimalId(const char* text, std::size_t size)
{
    // Every read is bounded by size, so the text needs no terminating zero here.
    std::size_t i = 0;
    while (i < size && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '\v' ||
                        text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    // At least one digit must follow the optional sign: an empty text, blanks alone or a lone "-"
    // throw.
    if (i >= size || text[i] < '0' || text[i] > '9')
        throw std::invalid_argument("invalid stoi argument");
    long long value = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Tested at each digit so that a long run of digits can't overflow the long long. The
        // bound is one above INT_MAX to let the magnitude of INT_MIN through: "-2147483648"
        // reaches 2147483648 here and fits once negated, while the same digits without the sign
        // are refused by the range test after the loop.
        if (value > static_cast<long long>(INT_MAX) + 1)
            throw std::out_of_range("stoi argument out of range");
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        throw std::out_of_range("stoi argument out of range");
    return static_cast<int>(value);
}

// The first attribute named "id", or null.
const XmlTools::Attribute* IdAttribute(const XmlTools::Node* element)
{
    return element->first_attribute("id");
}

bool IsElementNamed(const XmlTools::Node* node, const char* name)
{
    // The type test passes over text and comments between elements. The strcmp needs a
    // zero-terminated name.
    return node->type() == rapidxml::node_element && std::strcmp(node->name(), name) == 0;
}
} // namespace

XMLDataLoader::XMLDataLoader(ParamId sourceId, ParamId destinationId, std::vector<std::string> filePaths,
                             IParamManager* controller)
    : mSourceId(sourceId), mDestinationId(destinationId), mFilePaths(std::move(filePaths)), mController(controller)
{}

XMLDataLoader::~XMLDataLoader() = default;

std::unique_ptr<XMLDataLoader> XMLDataLoader::Create(const ActionCreation& creation)
{
    if (creation.mElement == nullptr || creation.mContext == nullptr)
        throw CException("[XMLDataLoader] no element to read", kCreateOrigin, __LINE__);
    const XmlTools::Node* element = creation.mElement;
    const XmlTools::Attribute* srcAttribute = element->first_attribute("src");
    if (srcAttribute == nullptr)
        throw CException("Attribute (src) required not defined", kCreateOrigin, __LINE__);
    const std::string srcName(srcAttribute->value(), srcAttribute->value_size());
    const ParamId sourceId = creation.ResolveParamName(srcName);
    const XmlTools::Attribute* destAttribute = element->first_attribute("dest");
    if (destAttribute == nullptr)
        throw CException("Attribute (dest) required not defined", kCreateOrigin, __LINE__);
    const std::string destName(destAttribute->value(), destAttribute->value_size());
    const ParamId destinationId = creation.ResolveParamName(destName);

    IParamManager* controller = creation.mComponent.mParamManager;
    // Caught here rather than when the first bit set goes nowhere.
    if (controller != nullptr && sourceId == kUnknownParamId)
        throw CException("[XMLDataLoader] SrcParam not found: " + srcName, kCreateOrigin, __LINE__);
    if (controller != nullptr && destinationId == kUnknownParamId)
        throw CException("[XMLDataLoader] DestParam not found: " + destName, kCreateOrigin, __LINE__);

    // Declared outside the conditional so that the reference below still has an object to refer to
    // when there is no controller.
    ParameterDescriptor noDescriptor;
    const ParameterDescriptor& source = controller != nullptr ? controller->GetParamDescriptor(sourceId) : noDescriptor;
    if (source.mType != kParamTypeDiscrete || source.mItemList == nullptr)
        throw CException("[XMLDataLoader] SrcParam must be discrete: " + source.mName, kCreateOrigin, __LINE__);
    const std::size_t nbItems = source.GetNbItems();

    std::vector<std::string> filePaths;
    JuceVeloranLib::DeclarativeUI::ForEachChildNode(
        element, *creation.mContext,
        [&](const XmlTools::Node* child) {
            const std::string name(child->name(), child->name_size());
            if (name != "child")
                throw CException("[XMLDataLoader] Unknown node " + name, kCreateOrigin, __LINE__);
            const XmlTools::Attribute* pathAttribute = child->first_attribute("path");
            if (pathAttribute == nullptr)
                throw CException("Attribute (path) required not defined", kCreateOrigin, __LINE__);
            std::string fullPath;
            // A path that isn't found is left out instead of throwing here; the list then comes up
            // short and the count test below refuses the element.
            if (ActionFileParsingHelper::FindResourceFile(
                    *creation.mContext, std::string(pathAttribute->value(), pathAttribute->value_size()), true,
                    fullPath))
                filePaths.push_back(fullPath);
        },
        JuceVeloranLib::DeclarativeUI::kPublishNumericConstants);

    // The position in the list is the item index, so the counts must agree: with 4 items and 3
    // files found, a gap would shift the later items onto the wrong files.
    if (filePaths.size() != nbItems)
        throw CException("[XMLDataLoader] Number of child:  " + std::to_string(filePaths.size()) +
                             " != Numbers of param values: " + std::to_string(nbItems),
                         kCreateOrigin, __LINE__);

    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<XMLDataLoader> loader(new XMLDataLoader(sourceId, destinationId, std::move(filePaths), controller));
    // Registration comes last, so none of the throws above can leave the controller with a pointer
    // to a destroyed loader. Moving the unique_ptr to the caller doesn't change the registered
    // address.
    if (controller != nullptr)
        controller->RegisterParamListener(sourceId, loader.get());
    return loader;
}

void XMLDataLoader::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource /*source*/)
{
    if (id != mSourceId || mController == nullptr)
        return;
    // Compares values, not items: with 4 items, 0.30 and 0.40 both give item 1, yet the second
    // reads the file again. The initial -1 lies outside the 0 to 1 range, so a first value of 0
    // gets through.
    if (value.IsFloat() && value.GetFloat() == mLastSourceValue)
        return;
    const float x = value.IsFloat() ? value.GetFloat() : 0.0f;
    // Stored before the file is read, so repeating the same float after a failed load doesn't try
    // again.
    mLastSourceValue = x;

    const std::size_t nbItems = mController->GetParamDescriptor(mSourceId).GetNbItems();
    std::size_t index = 0;
    // NaN and negative infinity keep index 0; positive infinity takes the last item in the branch
    // below.
    if (nbItems > 0 && std::isfinite(x))
    {
        // With 4 items, 0.5 gives 2 and 0.99 gives 3 (3.96 truncated), while 1.0 gives 4 and is
        // held to 3. The limit is applied to the double because converting one that is too large
        // to size_t is undefined.
        const double scaled = std::trunc(static_cast<double>(nbItems) * x);
        if (scaled > 0)
            index = scaled >= static_cast<double>(nbItems) ? nbItems - 1 : static_cast<std::size_t>(scaled);
    }
    else if (nbItems > 0 && x > 0)
        index = nbItems - 1;
    // The description's items were counted against the files at creation;
    // an item list changed since then must not read past the list.
    if (index >= mFilePaths.size())
    {
        LogLoadError(__LINE__, "[XML] Error on parse algorithm file: no file for item ", index);
        return;
    }
    const std::string& path = mFilePaths[index];
    // After a failure mRoutingBits may be cleared or half filled, so it is meaningful only when
    // this returns true.
    if (!ReadAlgorithmFile(path, mRoutingBits))
        return;
    // Nothing raised here may leave the notifier.
    try
    {
        mController->performEdit(kChangeSourceInternal, mDestinationId,
                                 ParamValue(mRoutingBits.data(), mRoutingBits.size()));
    }
    catch (const std::exception& error)
    {
        VLOG("description", kLogError, "[XMLDataLoader] could not write the routing bits: ", error.what());
    }
}

bool XMLDataLoader::ReadAlgorithmFile(const std::string& path, std::vector<std::uint8_t>& bits)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
    {
        LogLoadError(__LINE__, "[XML] Error on parse algorithm file ", path);
        return false;
    }
    try
    {
        // Both must outlive the loops: the nodes belong to the document, and their names and
        // values can point into the text.
        std::unique_ptr<XmlTools::Document> document;
        std::string text;
        const XmlTools::Node* root = nullptr;
        if (XmlTools::ParseFile(path, document, text))
            root = document->first_node("rootnode");
        if (root == nullptr)
        {
            LogLoadError(__LINE__, " Error on opening XML file : algorithm = ", path);
            return false;
        }
        // Pairs are only ever OR-ed in, so the set has to start at zero. Failures before this
        // point leave the caller's bits untouched.
        bits.assign(kRoutingBytes, 0);
        constexpr int kBitCount = static_cast<int>(kRoutingBytes * 8);
        for (const XmlTools::Node* dest = root->first_node(); dest != nullptr; dest = dest->next_sibling())
        {
            if (!IsElementNamed(dest, "dest"))
                continue;
            // A dest or src without an id abandons the whole file, unlike a pair out of range,
            // which is merely skipped.
            const XmlTools::Attribute* destId = IdAttribute(dest);
            if (destId == nullptr)
                return false;
            // An id that isn't a number throws to the handlers below, even when this dest has no
            // src.
            const int d = ParseDecimalId(destId->value(), destId->value_size());
            for (const XmlTools::Node* src = dest->first_node(); src != nullptr; src = src->next_sibling())
            {
                if (!IsElementNamed(src, "src"))
                    continue;
                const XmlTools::Attribute* srcId = IdAttribute(src);
                if (srcId == nullptr)
                    return false;
                const int s = ParseDecimalId(srcId->value(), srcId->value_size());
                // Only destinations 0-7 and sources 1-6 have a bit.
                if (d < 0 || d > 7 || s < 1 || s > 6)
                {
                    VLOG("description", kLogWarning, "[XML] algorithm pair out of range ignored: dest ", d, " src ", s,
                         " in ", path);
                    continue;
                }
                // Six bits per destination, lowest bit first: dest 2, src 3 gives bit 14, which is
                // byte 1, mask 0x40. The highest pair, dest 7 and src 6, gives 47, the last of the
                // 48 bits. A repeated pair changes nothing.
                const int bit = d * 6 + (s - 1);
                if (bit < kBitCount)
                    bits[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(1u << (bit % 8));
            }
        }
        // A rootnode without any pair also succeeds, and its all-zero set is written.
        return true;
    }
    catch (const std::exception& error)
    {
        LogLoadError(__LINE__, "[XML] Error on parse XML data file ", path, " : ", error.what());
    }
    catch (...)
    {
        LogLoadError(__LINE__, "[XML] Error on parse XML data file ", path);
    }
    // Reached only from the two handlers.
    return false;
}

std::unique_ptr<IParamAction> CreateXMLDataLoader(const ActionCreation& creation)
{
    // Exceptions from Create pass through to the caller.
    return XMLDataLoader::Create(creation);
}
} // namespace Veloran::WrapperLib
