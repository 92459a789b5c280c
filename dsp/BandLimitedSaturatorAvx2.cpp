// Built with AVX2 and FMA (see CMakeLists.txt) and called only where the processor has them.

#include "SaturatorKernel.h"

namespace corvane
{

__m128 shapePairAvx2 (SaturatorFilters& filters, __m128 pair, int call, int stages) noexcept
{
    if (stages == 3)
        return shapePair<Avx2, 3> (filters, pair, call);
    if (stages == 2)
        return shapePair<Avx2, 2> (filters, pair, call);
    return shapePair<Avx2, 1> (filters, pair, call);
}

} // namespace corvane
