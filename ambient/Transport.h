#pragma once

namespace ambient
{

// What the host's play head says about the song at the start of a block.
struct Transport
{
    bool playing = false;
    double ppq = 0.0;    // position in quarter notes
    double bpm = 120.0;  // tempo, clamped to 20 .. 999
};

} // namespace ambient
