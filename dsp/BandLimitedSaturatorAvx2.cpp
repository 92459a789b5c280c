// Built with AVX2 and FMA (see CMakeLists.txt) and called only where the processor has them.

#include "SaturatorKernel.h"

namespace corvane
{

void shapeQuadAvx2x3 (SaturatorFilters& f, const __m128 (&in)[2], __m128 (&out)[2], int call) noexcept
{
    shapeQuad<Avx2, 3> (f, in, out, call);
}

void shapeQuadAvx2x2 (SaturatorFilters& f, const __m128 (&in)[2], __m128 (&out)[2], int call) noexcept
{
    shapeQuad<Avx2, 2> (f, in, out, call);
}

void shapeQuadAvx2x1 (SaturatorFilters& f, const __m128 (&in)[2], __m128 (&out)[2], int call) noexcept
{
    shapeQuad<Avx2, 1> (f, in, out, call);
}

} // namespace corvane
