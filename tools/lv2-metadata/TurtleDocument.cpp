/*
 * Splits a Turtle text into statements and their entries, looks them up by IRI, and writes the
 * text back with the edits in place. One scanner drives the cuts at '.', ';' and ',', so these
 * characters do not count inside strings, IRIs, comments or brackets. Each statement keeps its
 * byte range in the stored text, and whatever is not edited or removed is copied from there. The
 * methods that change entries leave the statement's edited flag alone: the caller has to set it,
 * or the old text is written out again.
 */
#include "TurtleDocument.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace vexil::lv2meta
{

namespace
{

constexpr auto rdfType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";

// The cast matters: std::isspace is undefined for negative values, which bytes above 127 have
// where char is signed.
bool isSpace (char c) { return std::isspace ((unsigned char) c) != 0; }

std::string trim (const std::string& s)
{
    size_t begin = 0, end = s.size();
    while (begin < end && isSpace (s[begin]))
        ++begin;
    while (end > begin && isSpace (s[end - 1]))
        --end;
    return s.substr (begin, end - begin);
}

// Calls visit (index, character, depth) for every character outside strings, IRIs and comments;
// depth counts the blank nodes and collections around it.
template <typename Visit>
void scan (const std::string& text, Visit&& visit)
{
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '"' || c == '\'')
        {
            // Three equal quotes in a row open a long string that only three more close; otherwise
            // a single quote does. The loop jumps over the character after a backslash, so an
            // escaped quote does not end the string.
            const std::string quote (text.compare (i, 3, std::string (3, c)) == 0 ? 3 : 1, c);
            for (i += quote.size(); i < text.size() && text.compare (i, quote.size(), quote) != 0; ++i)
                if (text[i] == '\\')
                    ++i;
            i += quote.size() - 1;
            continue;
        }
        if (c == '<')
        {
            while (i < text.size() && text[i] != '>')
                ++i;
            continue;
        }
        if (c == '#')
        {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        // Depth falls before the visit and rises after it, so both brackets of a pair report the
        // depth outside them: in "[ x ] ;" the brackets and the ';' are at 0, the x at 1.
        if (c == ']' || c == ')')
            --depth;
        visit (i, c, depth);
        if (c == '[' || c == '(')
            ++depth;
    }
}

// The text after the last separator is a part too, even when empty: "x ; y ;" gives "x", "y" and
// "", and an empty text gives one empty part.
std::vector<std::string> splitOutsideNesting (const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    scan (text, [&] (size_t i, char c, int depth)
    {
        if (depth == 0 && c == separator)
        {
            parts.push_back (trim (text.substr (start, i - start)));
            start = i + 1;
        }
    });
    parts.push_back (trim (text.substr (start)));
    return parts;
}

// The first term of a text and what follows it.
std::pair<std::string, std::string> firstTerm (const std::string& text)
{
    const auto trimmed = trim (text);
    const auto end = std::find_if (trimmed.begin(), trimmed.end(), isSpace) - trimmed.begin();
    return { trimmed.substr (0, (size_t) end), trim (trimmed.substr ((size_t) end)) };
}

bool isLocalName (const std::string& s)
{
    return ! s.empty() && std::all_of (s.begin(), s.end(), [] (char c)
    {
        return std::isalnum ((unsigned char) c) != 0 || c == '_' || c == '-';
    });
}

} // namespace

TurtleDocument::TurtleDocument (std::string text) : original (std::move (text))
{
    parse();
}

void TurtleDocument::parse()
{
    size_t start = 0;
    std::vector<std::pair<size_t, size_t>> ranges;
    scan (original, [&] (size_t i, char c, int depth)
    {
        // The white space test keeps the dot of a number from closing a statement: "lv2:minimum
        // 0.5 ." ends at the second dot only.
        if (c == '.' && depth == 0 && (i + 1 == original.size() || isSpace (original[i + 1])))
        {
            ranges.emplace_back (start, i + 1);
            start = i + 1;
        }
    });

    for (auto [begin, end] : ranges)
    {
        // A statement's own text starts at its first term, after white space and comments.
        while (begin < end && (isSpace (original[begin]) || original[begin] == '#'))
            begin = original[begin] == '#' ? std::min (original.find ('\n', begin), end) : begin + 1;
        if (begin >= end)
            continue;

        const auto [head, rest] = firstTerm (original.substr (begin, end - 1 - begin));
        if (head == "@prefix")
        {
            const auto [name, iri] = firstTerm (rest);
            // Stored without the name's colon and the IRI's angle brackets, the form expand() and
            // compact() work with.
            if (name.size() > 1 && name.back() == ':' && iri.size() > 1 && iri.front() == '<')
                prefixes[name.substr (0, name.size() - 1)] = iri.substr (1, iri.size() - 2);
            continue;
        }
        // Skipped ranges are not lost: text() copies whatever lies between the statements kept
        // here.
        if (head.empty() || head.front() == '@' || head.front() == '[' || head.front() == '(')
            continue; // nothing this tool edits

        Statement statement;
        statement.begin = begin;
        statement.end = end;
        statement.subject = head;
        for (const auto& entryText : splitOutsideNesting (rest, ';'))
        {
            if (entryText.empty())
                continue;
            const auto [predicate, objects] = firstTerm (entryText);
            statement.entries.push_back ({ predicate, splitOutsideNesting (objects, ','), entryText });
        }
        // Statements are added in the order of the text; text() relies on begin rising from one to
        // the next.
        triples.push_back (std::move (statement));
    }
}

std::string TurtleDocument::expand (const std::string& term) const
{
    if (term == "a")
        return rdfType;
    if (term.size() > 1 && term.front() == '<' && term.back() == '>')
        return term.substr (1, term.size() - 2);

    const auto colon = term.find (':');
    // A quote or '[' in front marks a literal or blank node, whose colons belong to its content. A
    // name with an undeclared prefix comes back as written.
    if (colon != std::string::npos && term.front() != '"' && term.front() != '[')
        if (const auto it = prefixes.find (term.substr (0, colon)); it != prefixes.end())
            return it->second + term.substr (colon + 1);
    return term;
}

// The longest matching namespace wins. With p for urn:x: and q for urn:x:y-, the IRI urn:x:y-z
// becomes q:z, not p:y-z.
std::string TurtleDocument::compact (const std::string& iri) const
{
    std::string best = "<" + iri + ">";
    size_t longest = 0;
    for (const auto& [name, space] : prefixes)
        if (space.size() > longest && iri.compare (0, space.size(), space) == 0 && isLocalName (iri.substr (space.size())))
        {
            best = name + ":" + iri.substr (space.size());
            longest = space.size();
        }
    return best;
}

TurtleDocument::Statement* TurtleDocument::find (const std::string& subjectIri)
{
    return const_cast<Statement*> (std::as_const (*this).find (subjectIri));
}

// Subjects are expanded before comparing, so <iri> and prefix:name both match, and the first match
// wins. The pointer leads into the statement vector, so adding or erasing statements can leave it
// dangling.
const TurtleDocument::Statement* TurtleDocument::find (const std::string& subjectIri) const
{
    for (const auto& statement : triples)
        if (expand (statement.subject) == subjectIri)
            return &statement;
    return nullptr;
}

// Writes the prefixes out again before parsing, so that terms inside the node expand as they do
// here. The result is a separate copy: changes to it reach this document only if the caller puts
// the new text back.
TurtleDocument TurtleDocument::blankNode (const std::string& object) const
{
    std::string text;
    for (const auto& [name, iri] : prefixes)
        text += "@prefix " + name + ": <" + iri + "> .\n";
    const auto inner = object.size() >= 2 && object.front() == '[' && object.back() == ']' ? object.substr (1, object.size() - 2) : object;
    return TurtleDocument (text + "<" + blankNodeSubject + ">\n" + inner + " .\n");
}

std::string TurtleDocument::text() const
{
    std::string out;
    size_t at = 0;
    for (const auto& statement : triples)
    {
        out += original.substr (at, statement.begin - at);
        if (statement.removed)
        {
            at = statement.end;
            // Cannot run past the next statement, because parse() sets begin to a character that
            // is not white space.
            while (at < original.size() && isSpace (original[at]))
                ++at;
            continue;
        }

        if (statement.edited)
        {
            out += statement.subject;
            for (size_t e = 0; e < statement.entries.size(); ++e)
            {
                const auto& entry = statement.entries[e];
                out += e == 0 ? "\n\t" : " ;\n\t";
                // Kept text wins over predicate and objects, so untouched entries keep their
                // layout. Code that changes an entry's objects must clear original, or the change
                // is not written.
                if (! entry.original.empty())
                {
                    out += entry.original;
                    continue;
                }
                out += entry.predicate;
                for (size_t o = 0; o < entry.objects.size(); ++o)
                    out += (o == 0 ? " " : " , ") + entry.objects[o];
            }
            out += " .";
        }
        else
        {
            out += original.substr (statement.begin, statement.end - statement.begin);
        }
        at = statement.end;
    }
    return out + original.substr (at);
}

std::vector<std::string> TurtleDocument::objectIris (const Statement& statement, const std::string& predicateIri) const
{
    std::vector<std::string> iris;
    for (const auto& entry : statement.entries)
        if (expand (entry.predicate) == predicateIri)
            for (const auto& object : entry.objects)
                iris.push_back (expand (object));
    return iris;
}

void TurtleDocument::removeEntries (Statement& statement, const std::string& predicateIri) const
{
    auto& entries = statement.entries;
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [&] (const Entry& e) { return expand (e.predicate) == predicateIri; }),
                   entries.end());
}

bool TurtleDocument::removeObject (Statement& statement, const std::string& predicateIri, const std::string& objectIri) const
{
    bool found = false;
    for (auto& entry : statement.entries)
        if (expand (entry.predicate) == predicateIri)
        {
            auto& objects = entry.objects;
            const auto kept = std::remove_if (objects.begin(), objects.end(),
                                              [&] (const std::string& o) { return expand (o) == objectIri; });
            if (kept != objects.end())
            {
                found = true;
                objects.erase (kept, objects.end());
                entry.original.clear();
            }
        }

    // A predicate without objects is not valid Turtle, so an entry goes with its last object.
    auto& entries = statement.entries;
    entries.erase (std::remove_if (entries.begin(), entries.end(), [] (const Entry& e) { return e.objects.empty(); }),
                   entries.end());
    return found;
}

void TurtleDocument::mergeObjects (Statement& statement, const std::string& predicateIri, const std::vector<std::string>& iris) const
{
    auto& entries = statement.entries;
    const auto first = std::find_if (entries.begin(), entries.end(),
                                     [&] (const Entry& e) { return expand (e.predicate) == predicateIri; });
    // An index, because the erase in removeEntries() invalidates iterators. No entry of this
    // predicate stands before it, so it still fits after the removal; for a new predicate it is
    // the end.
    const auto at = first - entries.begin();

    Entry merged { first != entries.end() ? first->predicate : compact (predicateIri), {}, {} };
    std::vector<std::string> present;
    int mergedEntries = 0;
    for (const auto& entry : entries)
        if (expand (entry.predicate) == predicateIri)
        {
            ++mergedEntries;
            merged.original = entry.original;
            for (const auto& object : entry.objects)
            {
                merged.objects.push_back (object);
                present.push_back (expand (object));
            }
        }
    // Comparing expanded forms makes a prefixed name and its full <iri> count as one object; an
    // IRI given twice is likewise added once.
    for (const auto& iri : iris)
        if (std::find (present.begin(), present.end(), iri) == present.end())
        {
            merged.objects.push_back (compact (iri));
            present.push_back (iri);
            merged.original.clear();
        }
    // The original text survives only when a single entry already listed everything, so a merge
    // that adds nothing keeps its layout.
    if (mergedEntries > 1)
        merged.original.clear();

    removeEntries (statement, predicateIri);
    entries.insert (entries.begin() + std::min (at, (std::ptrdiff_t) entries.size()), std::move (merged));
}

} // namespace vexil::lv2meta
