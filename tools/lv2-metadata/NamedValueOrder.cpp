#include "NamedValueOrder.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace vexil::lv2meta
{

namespace
{

bool isDigit (char c) { return std::isdigit ((unsigned char) c) != 0; }

bool startsNumber (const char* p, bool signedNumbers)
{
    return isDigit (p[0]) || (signedNumbers && p[0] == '-' && isDigit (p[1]));
}

// The factor an SI prefix right after the run of digits at `p` stands for, times 1000 so that
// milli stays whole; 1000 where there is none.
std::int64_t prefixFactor (const char* p)
{
    do
        ++p;
    while (isDigit (*p));

    switch (*p)
    {
        case 'm': return 1;
        case 'c': return 10;
        case 'd': return 100;
        case 'k': case 'K': return 1000000;
        case 'M': return 1000000000;
        case 'G': return 1000000000000;
        case 'T': return 1000000000000000;
        default:  return 1000;
    }
}

std::int64_t numberAt (const char* p, bool prefixes)
{
    if (! prefixes)
        return std::atoi (p);

    // Leading zeros go first, so that the number is never read as octal.
    while (*p == '0' && isDigit (p[1]))
        ++p;
    return (std::int64_t) std::strtol (p, nullptr, 0) * prefixFactor (p);
}

bool naturalLess (const char* a, const char* b, bool endingRunDecides)
{
    const auto prefixes = endingRunDecides;
    const char* runA = nullptr;
    const char* runB = nullptr;

    // A run is found at its first character and its numbers compared at the next, where either
    // both texts go on or the loop ends.
    for (; *a != 0 && *b != 0; ++a, ++b)
    {
        if (runA == nullptr && startsNumber (a, prefixes) && startsNumber (b, prefixes))
        {
            runA = a;
            runB = b;
            continue;
        }
        if (runA != nullptr)
        {
            const auto x = numberAt (runA, prefixes), y = numberAt (runB, prefixes);
            if (x != y)
                return x < y;
        }
        runA = runB = nullptr;
        if (*a != *b)
            return *a < *b;
    }

    if (runA != nullptr)
    {
        const auto x = numberAt (runA, prefixes), y = numberAt (runB, prefixes);
        if (endingRunDecides || x != y)
            return x < y;
    }
    return *a == 0 && *b != 0;
}

} // namespace

bool textLess (TextOrder order, const std::string& a, const std::string& b)
{
    switch (order)
    {
        case TextOrder::bytes:              return a < b;
        case TextOrder::naturalEndingInRun: return naturalLess (a.c_str(), b.c_str(), true);
        case TextOrder::natural:            return naturalLess (a.c_str(), b.c_str(), false);
    }
    return false;
}

bool listedInOrder (const std::vector<std::string>& texts)
{
    // Every pair, not only neighbours: a natural order need not be transitive.
    for (const auto order : { TextOrder::bytes, TextOrder::naturalEndingInRun, TextOrder::natural })
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                if (! textLess (order, texts[i], texts[j]) || textLess (order, texts[j], texts[i]))
                    return false;
    return true;
}

std::vector<std::string> namedValueLabels (const std::vector<std::string>& names)
{
    if (listedInOrder (names))
        return names;

    const auto width = std::to_string (names.empty() ? 0 : names.size() - 1).size();
    std::vector<std::string> labels;
    for (size_t i = 0; i < names.size(); ++i)
    {
        const auto number = std::to_string (i);
        labels.push_back (std::string (width - number.size(), '0') + number + ": " + names[i]);
    }
    if (! listedInOrder (labels))
        throw std::runtime_error ("no labels that hosts list in order for the named values \"" + names.front() + "\" ...");
    return labels;
}

} // namespace vexil::lv2meta
