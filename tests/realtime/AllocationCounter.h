#pragma once

#include <cstddef>

namespace vexil::test
{

// Counts heap allocations and mutex locks made by the calling thread while a scope is open.
// The test binary replaces the global allocation functions and pthread_mutex_lock to do so.
class RealTimeWatch
{
public:
    RealTimeWatch();
    ~RealTimeWatch();

    std::size_t allocations() const noexcept;
    std::size_t locks() const noexcept;

    RealTimeWatch (const RealTimeWatch&) = delete;
    RealTimeWatch& operator= (const RealTimeWatch&) = delete;
};

} // namespace vexil::test
