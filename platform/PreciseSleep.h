#pragma once

namespace tesk
{

/** Sleeps at least `milliseconds`, overshooting by microseconds rather than by the scheduler's
    usual tenth of a millisecond: the MIDI pacing of the surface and loader protocols adds up
    thousands of these pauses. */
void sleepPrecisely (double milliseconds);

} // namespace tesk
