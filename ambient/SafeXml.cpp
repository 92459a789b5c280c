/*
 * Checks untrusted XML text with a hand-written scanner before JUCE's parser is allowed to build a
 * tree from it. The parse functions go through isPlainXml, which requires valid UTF-8 first and
 * then runs PlainXmlScanner over the same bytes. The scanner's methods share one cursor, p, and
 * each leaves it just behind what it accepted. A false result from a scan method ends the whole
 * scan, except where a token is merely being tried with consume. Nothing is copied: names are kept
 * as pointers into the caller's buffer, which must stay unchanged during the call.
 */
#include "SafeXml.h"

#include "Utf8.h"

#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ambient
{

namespace
{
    // A single pass over the bytes that follows the XML grammar for the subset the framework
    // writes; every structural character is ASCII, so bytes can be read one at a time.
    class PlainXmlScanner
    {
    public:
        PlainXmlScanner (const char* data, size_t size, const XmlRules& rulesToUse)
            : p (reinterpret_cast<const unsigned char*> (data)), end (p + size), rules (rulesToUse)
        {
        }

        bool scanDocument()
        {
            skipWhiteSpace();
            // White space must follow the five characters, so a longer name such as "<?xmlfoo" is
            // not taken for the declaration and fails later as an element name.
            if (startsWith ("<?xml") && p + 5 < end && isWhiteSpace (p[5]))
            {
                // Stops on the white space, because scanAttributes demands some before the first
                // name.
                p += 5;
                if (! scanAttributes() || ! consume ("?>"))
                    return false;
                skipWhiteSpace();
            }

            if (! scanElements())
                return false;

            skipWhiteSpace();
            // Anything left over, such as a second root element or trailing text, makes the
            // document invalid.
            return p == end;
        }

    private:
        // The root element and everything inside it, without recursion: open tags are kept on
        // a stack no deeper than the rules allow, so that closing tags can be matched.
        bool scanElements()
        {
            // Start and length of each open tag's name, innermost last.
            std::vector<std::pair<const unsigned char*, size_t>> open;

            // Each turn handles one tag or one run of character data. The test comes at the end
            // because the stack is still empty before the root; a root like <a/> leaves it empty
            // and ends the loop after one turn.
            do
            {
                if (p == end)
                    return false;

                if (*p != '<')
                {
                    // Text and even white space are accepted here only inside an open element;
                    // scanDocument skips what surrounds the root.
                    if (open.empty() || ! scanCharacterData())
                        return false;
                    continue;
                }

                ++p;
                if (p < end && *p == '/')
                {
                    ++p;
                    const auto* name = p;
                    if (open.empty() || ! scanName())
                        return false;
                    const auto length = (size_t) (p - name);
                    // The lengths are compared first, so memcmp stays within both names and a mere
                    // prefix doesn't match.
                    if (length != open.back().second || std::memcmp (name, open.back().first, length) != 0)
                        return false;
                    skipWhiteSpace();
                    if (! consume (">"))
                        return false;
                    open.pop_back();
                    continue;
                }

                const auto* name = p;
                if (! scanName())
                    return false;
                // Saved now because scanAttributes overwrites nameLength with the length of each
                // attribute name.
                const auto length = nameLength;
                if (! scanAttributes())
                    return false;

                if (consume ("/>"))
                    continue;
                // Only tags that stay open take a place on the stack. With maximumDepth 2, a
                // further opening tag is refused while two are open.
                if (! consume (">") || (int) open.size() >= rules.maximumDepth)
                    return false;
                open.emplace_back (name, length);
            }
            while (! open.empty());

            return true;
        }

        // White space only, unless the rules allow text; either way up to the next '<'.
        bool scanCharacterData()
        {
            while (p < end && *p != '<')
            {
                if (isWhiteSpace (*p))
                    ++p;
                else if (! rules.allowText)
                    return false;
                else if (*p == '&')
                {
                    // References are checked in text as well, so a bare '&' is refused.
                    if (! scanReference())
                        return false;
                }
                else
                    ++p;
            }
            return true;
        }

        // Zero or more `name="value"` pairs, each after white space and each name once (the
        // framework would keep both of a repeated attribute, and a reader would see only one);
        // stops before '>', "/>" or "?>".
        bool scanAttributes()
        {
            // Names need to be unique within one tag only, so each tag starts with an empty set.
            attributeNames.clear();
            for (;;)
            {
                const auto spaced = skipWhiteSpace();
                // The closing character is left for the caller, which knows whether "?>", "/>" or
                // ">" is due. At the end of the input this also returns true, and the caller's
                // consume then fails.
                if (p == end || *p == '>' || *p == '/' || *p == '?')
                    return true;
                const auto* name = p;
                // The order matters: scanName sets nameLength, which emplace then reads. A false
                // second means the name was already in the set.
                if (! spaced || ! scanName()
                    || ! attributeNames.emplace (reinterpret_cast<const char*> (name), nameLength).second)
                    return false;
                skipWhiteSpace();
                if (! consume ("="))
                    return false;
                skipWhiteSpace();
                if (p == end || (*p != '"' && *p != '\''))
                    return false;

                // Only the same kind of quote ends the value, so "it's" may hold an apostrophe.
                const auto quote = *p++;
                while (p < end && *p != quote)
                {
                    if (*p == '<')
                        return false;
                    if (*p == '&')
                    {
                        if (! scanReference())
                            return false;
                    }
                    else
                        ++p;
                }
                // Fails if the input ended before the closing quote.
                if (! consume (quote == '"' ? "\"" : "'"))
                    return false;
            }
        }

        // The five predefined entities and character references to Unicode scalar values.
        bool scanReference()
        {
            ++p;
            // A failed consume leaves p where it was, so the candidates can be tried in turn. Each
            // includes its semicolon, so "&ampx" is refused.
            for (const char* entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
                if (consume (entity))
                    return true;

            if (! consume ("#"))
                return false;

            const auto hex = consume ("x");
            juce::uint32 code = 0;
            int digits = 0;
            // Eight digits at most, leading zeros included: eight hex digits just fill 32 bits, so
            // code can't wrap round to an allowed value. For "&#x41;" it goes 4, then 4 * 16 + 1 =
            // 65.
            for (; p < end && *p != ';'; ++p, ++digits)
            {
                const auto digit = juce::CharacterFunctions::getHexDigitValue (*p);
                // The digit value is negative for anything that is not a hex digit; a to f are
                // refused in decimal references.
                if (digit < 0 || (! hex && digit > 9) || digits >= 8)
                    return false;
                code = code * (hex ? 16u : 10u) + (juce::uint32) digit;
            }
            return digits > 0 && consume (";") && code != 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
        }

        bool scanName()
        {
            const auto* start = p;
            const auto isLetter = [] (unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; };
            const auto isNameCharacter = [&] (unsigned char c) { return isLetter (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };

            // Names are limited to ASCII; a digit, '-' or '.' can't come first.
            if (p == end || ! isLetter (*p))
                return false;
            while (p < end && isNameCharacter (*p))
                ++p;
            // Set only on success, so callers must read it after a true result and before the next
            // name is scanned.
            nameLength = (size_t) (p - start);
            return true;
        }

        bool skipWhiteSpace()
        {
            const auto* start = p;
            while (p < end && isWhiteSpace (*p))
                ++p;
            return p != start;
        }

        static bool isWhiteSpace (unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

        bool startsWith (const char* text) const
        {
            const auto length = std::strlen (text);
            // The remaining size is checked first so that the comparison can't read beyond the
            // end.
            return (size_t) (end - p) >= length && std::memcmp (p, text, length) == 0;
        }

        bool consume (const char* text)
        {
            if (! startsWith (text))
                return false;
            p += std::strlen (text);
            return true;
        }

        // The next unread byte; it may equal end, so it is tested against end before being
        // dereferenced.
        const unsigned char* p;
        const unsigned char* const end;
        // Held by reference, so the rules must outlive the scanner.
        const XmlRules& rules;
        size_t nameLength = 0;
        // Views into the scanned buffer, valid only as long as that buffer.
        std::unordered_set<std::string_view> attributeNames;
    };
}

bool isPlainXml (const char* utf8, size_t size, const XmlRules& rules)
{
    return utf8 != nullptr && isValidUtf8 (utf8, size) && PlainXmlScanner (utf8, size, rules).scanDocument();
}

std::unique_ptr<juce::XmlElement> parseBoundedXml (const char* utf8, size_t size, const XmlRules& rules)
{
    // fromUTF8 takes its length as an int, so larger sizes are turned away before the scan and the
    // cast.
    if (size > (size_t) std::numeric_limits<int>::max() || ! isPlainXml (utf8, size, rules))
        return nullptr;
    return juce::parseXML (juce::String::fromUTF8 (utf8, (int) size));
}

std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text, int maximumDepth)
{
    XmlRules rules;
    rules.maximumDepth = maximumDepth;
    // allowText keeps its default here, so this overload refuses text between elements.
    return parseBoundedXml (text.toRawUTF8(), text.getNumBytesAsUTF8(), rules);
}

} // namespace ambient
