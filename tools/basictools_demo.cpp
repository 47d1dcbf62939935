// Demonstration of the base library: configures the logger from the content
// folder's "log.conf", reads the controls of an XML file, evaluates their
// positions and mappings, and keeps their values in a portable archive.
#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/XMLReader.h"
#include "basictools/math/mapping/FormatFloat.h"
#include "basictools/math/mapping/ParamMapping.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/portable_binary_archive.hpp"
#include "basictools/xml_tools.h"

#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// One control's result: its normalised position and the value its mapping makes of it. Loading a
// vector creates the elements first and fills them afterwards, so the type needs its default
// constructor.
struct KnobValue
{
    std::string mName;
    float mPosition = 0.0f;
    float mValue = 0.0f;

    template <class Archive>
    void serialize(Archive& ar, unsigned /*version*/)
    {
        // The same line writes to an output archive and reads from an input archive. The order of
        // the members is therefore the stored layout, and changing it makes earlier archives
        // unreadable.
        ar& mName& mPosition& mValue;
    }
};

// A missing attribute gives an empty string, the same as an empty one; attributes that must exist
// are read with GetRequiredAttribute instead. The length is passed along, so the value need not
// end in a zero.
std::string Attribute(const XmlTools::Node* node, const char* name)
{
    const auto* attribute = node->first_attribute(name);
    return attribute ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

// Evaluates the constants in document order, each against those before it: with a = 2, a following
// b = a * 3 becomes 6, but b could not use a if it came first. A repeated name keeps the last
// value, and a missing section gives an empty map.
std::map<std::string, double> ReadConstants(const XmlTools::Node* root)
{
    std::map<std::string, double> constants;
    const auto* section = root->first_node("constants");
    for (auto* c = section ? section->first_node("constant") : nullptr; c; c = c->next_sibling("constant"))
        constants[XmlTools::GetRequiredAttribute(c, "name")] =
            Veloran::ArithmeticExpression::evaluate(XmlTools::GetRequiredAttribute(c, "value"), constants);
    return constants;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string contentFolder = argc > 1 ? argv[1] : "content";
    auto* resources = CSingleton<Veloran::Resources>::GetInstance();
    // Has to come before the logger is set up, which finds its configuration in this folder.
    resources->SetResourcesFolder(contentFolder);
    InitLogFromResources();
    auto* log = CSingleton<CLog>::GetInstance();
    log->Log("description", kLogNotice, "demonstration started, resources in ", resources->GetResourcesFolder());

    int status = 0;
    try
    {
        // The file name is appended as it is, so this relies on the returned folder ending in a
        // separator.
        const std::string xmlPath = resources->GetResourcesFolder() + "basictools_demo.xml";
        Veloran::XMLReader reader(xmlPath);
        if (!reader.IsLoaded())
            throw Veloran::CException("cannot read " + xmlPath, "main", __LINE__);
        const auto constants = ReadConstants(reader.GetRootNode());
        log->Log("description", kLogNotice, "read ", xmlPath, " with ", constants.size(), " constants");

        std::vector<KnobValue> knobs;
        // std::left stays in force for the rows below, while setw holds for one item only and is
        // repeated for each column.
        std::cout << std::left << std::setw(14) << "control" << std::setw(18) << "mapping" << std::setw(10)
                  << "position"
                  << "value\n";
        for (auto* knob = reader.GetRootNode()->first_node("knob"); knob; knob = knob->next_sibling("knob"))
        {
            const std::string mappingText = Attribute(knob, "mapping");
            Veloran::ParamMapping mapping(Veloran::PotardMappingUtils::CreateMappingFromString(mappingText));
            // std::stof throws on an empty string, so a knob without "min" or "max" ends in the
            // handler below and the program returns 1.
            mapping.SetRange(std::stof(Attribute(knob, "min")), std::stof(Attribute(knob, "max")));
            KnobValue value;
            value.mName = XmlTools::GetRequiredAttribute(knob, "name");
            // The position may be an expression that uses the constants, not just a number.
            value.mPosition = static_cast<float>(
                Veloran::ArithmeticExpression::evaluate(XmlTools::GetRequiredAttribute(knob, "position"), constants));
            value.mValue = mapping.NormalizedToMapped(value.mPosition);
            std::cout << std::setw(14) << value.mName << std::setw(18) << mappingText << std::setw(10)
                      << Veloran::FormatFloat(value.mPosition, 3) << Veloran::FormatFloat(value.mValue, -1) << " "
                      << Attribute(knob, "unit") << "\n";
            knobs.push_back(value);
        }
        std::cout.flush();

        std::stringstream stored;
        {
            // The block destroys the archive before the bytes are taken, so that anything it
            // writes at its end is included.
            archive::portable_binary_oarchive out(stored);
            out << knobs;
        }
        // str() copies the whole buffer without moving the read position, so the input archive
        // below still starts at the first byte.
        const std::string bytes = stored.str();
        std::vector<KnobValue> restored;
        {
            archive::portable_binary_iarchive in(stored);
            in >> restored;
        }
        // The sizes are compared first because std::equal takes its length from knobs alone and
        // would run past the end of a shorter restored vector.
        const bool same = restored.size() == knobs.size() &&
                          std::equal(knobs.begin(), knobs.end(), restored.begin(), [](const auto& a, const auto& b) {
                              // Values are compared exactly, without a tolerance: the archive has
                              // to bring back the same float, not a near one.
                              return a.mName == b.mName && a.mValue == b.mValue;
                          });
        std::cout << "portable archive: " << bytes.size() << " bytes, read back " << (same ? "identical" : "DIFFERENT")
                  << std::endl;
        log->Log("description", kLogNotice, "archive of ", knobs.size(), " controls: ", bytes.size(), " bytes");
        status = same ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        // Failures reported as standard exceptions end here, such as an unreadable file or a bad
        // number; the logger is still set up at this point and takes the message.
        log->Log("description", kLogError, "demonstration failed: ", e.what());
        std::cerr << "error: " << e.what() << "\n";
        status = 1;
    }
    // Reached after success and after a handled failure alike, and placed behind the last use of
    // the log.
    ReleaseLogFromResources();
    return status;
}
