#include "SafeXml.h"

namespace ambient
{

namespace
{
    // Follows the parser's own reading of tags (quoted attribute values, self-closing tags,
    // comments, character data, processing instructions) far enough to know the deepest nesting.
    bool isWithinDepth (juce::String::CharPointerType text, int maximumDepth)
    {
        int depth = 0;
        while (! text.isEmpty())
        {
            if (*text != '<')
            {
                ++text;
                continue;
            }

            const auto skipPast = [&text] (const char* end)
            {
                const auto found = text.indexOf (juce::CharPointer_ASCII (end));
                if (found < 0)
                    return false;
                text += found + (int) juce::CharPointer_ASCII (end).length();
                return true;
            };

            if (text.compareUpTo (juce::CharPointer_ASCII ("<?"), 2) == 0)
            {
                if (! skipPast ("?>")) return true;
                continue;
            }
            if (text.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0)
            {
                if (! skipPast ("-->")) return true;
                continue;
            }
            if (text.compareUpTo (juce::CharPointer_ASCII ("<![CDATA["), 9) == 0)
            {
                if (! skipPast ("]]>")) return true;
                continue;
            }
            if (text.compareUpTo (juce::CharPointer_ASCII ("<!"), 2) == 0)
                return false;

            const auto closing = text[1] == '/';
            juce::juce_wchar quote = 0, previous = 0;
            for (++text; ! text.isEmpty(); ++text)
            {
                const auto c = *text;
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }
                previous = c;
            }

            if (closing)
                --depth;
            else if (previous != '/' && ++depth > maximumDepth)
                return false;

            if (! text.isEmpty())
                ++text;
        }
        return true;
    }
}

std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text, int maximumDepth)
{
    if (! isWithinDepth (text.getCharPointer(), maximumDepth))
        return nullptr;
    return juce::parseXML (text);
}

} // namespace ambient
