// Rewrites the scale points of an LV2 plug-in description (dsp.ttl) so that each carries the plain
// value the plug-in reads. JUCE 7.0.5's exporter writes a stepped parameter's points as
// normalised values (index ÷ (count − 1)) under its plain range, so a host that picks "1/8" from a
// list of 0 .. 24 sends 0.4167 instead of 10. A description whose points already match their
// range (the exporter's later versions, or this tool's own earlier run) is left untouched, and the
// file is written only when something changed.
//
// Usage: vexil-lv2-scale-points dsp.ttl

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct NumberAt
{
    size_t begin = 0, length = 0;
    double value = 0.0;
};

// The statements of a Turtle document: each ends at a '.' that stands outside any string, IRI or
// bracket and is followed by white space or the end.
std::vector<std::pair<size_t, size_t>> statementsOf (const std::string& text)
{
    std::vector<std::pair<size_t, size_t>> statements;
    size_t start = 0;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = text[i];
        if (c == '"')
        {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
        }
        else if (c == '<')
        {
            while (i < text.size() && text[i] != '>')
                ++i;
        }
        else if (c == '#')
        {
            while (i < text.size() && text[i] != '\n')
                ++i;
        }
        else if (c == '[' || c == '(')
        {
            ++depth;
        }
        else if (c == ']' || c == ')')
        {
            --depth;
        }
        else if (c == '.' && depth == 0 && (i + 1 == text.size() || std::isspace ((unsigned char) text[i + 1])))
        {
            statements.emplace_back (start, i + 1);
            start = i + 1;
        }
    }
    return statements;
}

std::vector<NumberAt> numbersAfter (const std::string& text, size_t offset, const std::string& predicate)
{
    static const std::string number = R"(\s+([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?))";
    const std::regex pattern (predicate + number);
    std::vector<NumberAt> found;
    for (std::sregex_iterator it (text.begin(), text.end(), pattern), end; it != end; ++it)
        found.push_back ({ offset + (size_t) it->position (1), (size_t) it->length (1), std::stod ((*it)[1].str()) });
    return found;
}

std::string plainText (double value)
{
    if (value == std::round (value) && std::abs (value) < 1.0e9)
        return std::to_string ((long long) std::llround (value));
    char buffer[32];
    std::snprintf (buffer, sizeof (buffer), "%.9g", value);
    return buffer;
}

// Finds the scale points of one statement that the exporter wrote normalised and queues their
// plain values as replacements (position, length, text).
void mendStatement (const std::string& statement, size_t offset,
                    std::vector<std::pair<NumberAt, std::string>>& replacements)
{
    const auto minimum = numbersAfter (statement, offset, "lv2:minimum");
    const auto maximum = numbersAfter (statement, offset, "lv2:maximum");
    const auto points = numbersAfter (statement, offset, "rdf:value");
    if (minimum.size() != 1 || maximum.size() != 1 || points.size() < 2)
        return;

    const auto low = minimum[0].value, high = maximum[0].value;
    const auto last = (double) (points.size() - 1);
    if (low == 0.0 && high == 1.0)
        return; // normalised and plain values are the same

    for (size_t i = 0; i < points.size(); ++i)
        if (std::abs (points[i].value - (double) i / last) > 1.0e-4)
            return; // not the exporter's normalised list: plain already, or someone else's

    for (size_t i = 0; i < points.size(); ++i)
        if (auto plain = plainText (low + (high - low) * (double) i / last); plain != statement.substr (points[i].begin - offset, points[i].length))
            replacements.emplace_back (points[i], std::move (plain));
}

} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: vexil-lv2-scale-points dsp.ttl\n";
        return 2;
    }

    const std::string path = argv[1];
    std::string text;
    {
        std::ifstream in (path, std::ios::binary);
        if (! in)
        {
            std::cerr << "cannot read " << path << "\n";
            return 1;
        }
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }

    std::vector<std::pair<NumberAt, std::string>> replacements;
    for (const auto& [begin, end] : statementsOf (text))
        mendStatement (text.substr (begin, end - begin), begin, replacements);

    if (replacements.empty())
        return 0;

    // From the back, so that earlier positions stay valid.
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it)
        text.replace (it->first.begin, it->first.length, it->second);

    const auto temporary = path + ".tmp";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (! out.flush())
        {
            std::cerr << "cannot write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename (temporary.c_str(), path.c_str()) != 0)
    {
        std::cerr << "cannot replace " << path << "\n";
        return 1;
    }
    std::cout << "vexil-lv2-scale-points: " << replacements.size() << " scale points made plain in " << path << "\n";
    return 0;
}
