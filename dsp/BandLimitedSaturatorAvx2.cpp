// Built with AVX2 and FMA (see CMakeLists.txt) and called only where the processor has them.

#include "SaturatorKernel.h"

namespace corvane
{

void shapeFramesAvx2x3 (SaturatorFilters& f, int at, int numFrames) noexcept
{
    shapeFrames<Avx2, 3> (f, at, numFrames);
}

void shapeFramesAvx2x2 (SaturatorFilters& f, int at, int numFrames) noexcept
{
    shapeFrames<Avx2, 2> (f, at, numFrames);
}

void shapeFramesAvx2x1 (SaturatorFilters& f, int at, int numFrames) noexcept
{
    shapeFrames<Avx2, 1> (f, at, numFrames);
}

} // namespace corvane
