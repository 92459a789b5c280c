#pragma once

#include <array>
#include <string>

namespace corvane
{

// One note value: its name as the host shows it and its length in quarter notes.
struct NoteDivision
{
    const char* name;
    double beats;
};

inline constexpr int numNoteDivisions = 25;

// The note values shared by "division" and "rate", shortest first.
const std::array<NoteDivision, numNoteDivisions>& noteDivisions();

// The names column of the table, in choice order.
const std::array<std::string, numNoteDivisions>& divisionNames();

// Index of the first division called exactly `name`, or 0 when there is none.
int findDivision (const std::string& name);

// A division parameter's raw value as a table index, truncated and clamped to the table.
int divisionIndex (float rawValue);

// Milliseconds of one division at a tempo, limited to the delay's 1 .. 60000 ms.
double divisionMs (int index, double bpm);

} // namespace corvane
