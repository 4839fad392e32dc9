#include "platform/PreciseSleep.h"

#include <chrono>
#include <thread>

namespace tesk
{

void sleepPrecisely (double milliseconds)
{
    using clock = std::chrono::steady_clock;

    const auto deadline = clock::now() + std::chrono::duration_cast<clock::duration> (
                                             std::chrono::duration<double, std::milli> (milliseconds));

    // Let the scheduler take most of the wait, then finish it on the clock.
    constexpr auto spinPart = std::chrono::microseconds (250);
    const auto coarse = deadline - spinPart;

    if (clock::now() < coarse)
        std::this_thread::sleep_until (coarse);

    while (clock::now() < deadline)
        std::this_thread::yield();
}

} // namespace tesk
