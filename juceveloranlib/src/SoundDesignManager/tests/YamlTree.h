#pragma once
// A YAML document read with libyaml into a small tree, to check what the
// exports write the way a reader of the files sees it.
#include <yaml.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
struct YamlNode
{
    enum Kind
    {
        kScalar,
        kSequence,
        kMapping,
    };
    Kind mKind = kScalar;
    std::string mText;
    // A plain scalar with no text: YAML's null.
    bool mNull = false;
    std::vector<YamlNode> mItems;
    // A mapping's keys and, at the same positions, its values.
    std::vector<std::string> mKeys;
    std::vector<YamlNode> mValues;

    const YamlNode* Find(const std::string& key) const
    {
        for (std::size_t i = 0; i < mKeys.size(); ++i)
            if (mKeys[i] == key)
                return &mValues[i];
        return nullptr;
    }
};

namespace detail
{
class Parser
{
public:
    explicit Parser(const std::string& text)
    {
        yaml_parser_initialize(&mParser);
        yaml_parser_set_input_string(&mParser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    ~Parser() { yaml_parser_delete(&mParser); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // The next event's type; false at a parse error.
    bool Next(yaml_event_type_t& type, std::string& text, bool& plainEmpty)
    {
        yaml_event_t event;
        if (!yaml_parser_parse(&mParser, &event))
            return false;
        type = event.type;
        text.clear();
        plainEmpty = false;
        if (type == YAML_SCALAR_EVENT)
        {
            text.assign(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length);
            plainEmpty = event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE && text.empty();
        }
        yaml_event_delete(&event);
        return true;
    }

    bool Node(yaml_event_type_t type, const std::string& text, bool plainEmpty, YamlNode& node)
    {
        if (type == YAML_SCALAR_EVENT)
        {
            node.mKind = YamlNode::kScalar;
            node.mText = text;
            node.mNull = plainEmpty;
            return true;
        }
        if (type == YAML_SEQUENCE_START_EVENT)
        {
            node.mKind = YamlNode::kSequence;
            while (true)
            {
                yaml_event_type_t next;
                std::string value;
                bool empty = false;
                if (!Next(next, value, empty))
                    return false;
                if (next == YAML_SEQUENCE_END_EVENT)
                    return true;
                YamlNode item;
                if (!Node(next, value, empty, item))
                    return false;
                node.mItems.push_back(std::move(item));
            }
        }
        if (type == YAML_MAPPING_START_EVENT)
        {
            node.mKind = YamlNode::kMapping;
            while (true)
            {
                yaml_event_type_t next;
                std::string key;
                bool empty = false;
                if (!Next(next, key, empty))
                    return false;
                if (next == YAML_MAPPING_END_EVENT)
                    return true;
                if (next != YAML_SCALAR_EVENT)
                    return false;
                yaml_event_type_t valueType;
                std::string value;
                if (!Next(valueType, value, empty))
                    return false;
                YamlNode child;
                if (!Node(valueType, value, empty, child))
                    return false;
                node.mKeys.push_back(key);
                node.mValues.push_back(std::move(child));
            }
        }
        return false;
    }

private:
    yaml_parser_t mParser;
};
} // namespace detail

// The first document of the text; false when it is not well-formed YAML.
inline bool ParseYaml(const std::string& text, YamlNode& root)
{
    detail::Parser parser(text);
    yaml_event_type_t type;
    std::string value;
    bool empty = false;
    // Stream start, document start, then the root node.
    do
    {
        if (!parser.Next(type, value, empty))
            return false;
        if (type == YAML_STREAM_END_EVENT)
            return false;
    } while (type == YAML_STREAM_START_EVENT || type == YAML_DOCUMENT_START_EVENT);
    if (!parser.Node(type, value, empty, root))
        return false;
    // The rest of the stream must read too.
    while (true)
    {
        if (!parser.Next(type, value, empty))
            return false;
        if (type == YAML_STREAM_END_EVENT)
            return true;
    }
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
