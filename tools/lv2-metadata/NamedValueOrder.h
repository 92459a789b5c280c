#pragma once

#include <string>
#include <vector>

namespace vexil::lv2meta
{

// The orders in which hosts list a port's named values when they sort them by their texts rather
// than by their values.
enum class TextOrder
{
    // Byte by byte: a std::map of strings, strcmp, and most plain sorts.
    bytes,

    // Runs of digits compared as numbers, as Ardour 7 keys the named values of its generic controls
    // (its menus list them in this order, and a second name that compares equal to the first is
    // dropped): a run that reaches the end of either text decides alone, so "1/4" and "1/4 D" are
    // the same name there; a letter right after a run scales it as an SI prefix ("2k" is 2000); a
    // run may start with a minus sign.
    naturalEndingInRun,

    // Runs of digits compared as numbers, then the shorter text first.
    natural,
};

bool textLess (TextOrder, const std::string& a, const std::string& b);

// True when every order above lists the texts apart from each other and in the order given.
bool listedInOrder (const std::vector<std::string>& texts);

// The labels of a port's named values, given in the order of their values: the names themselves
// where every order lists them so; otherwise each name after its position, zero-padded to one width
// ("00: 1/64 T", ..., "24: 16 bar"), by which every order lists them. For a choice the position is
// the value the port takes. Throws std::runtime_error where even that fails.
std::vector<std::string> namedValueLabels (const std::vector<std::string>& names);

} // namespace vexil::lv2meta
