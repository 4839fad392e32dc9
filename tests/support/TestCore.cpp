/*
 * Builds simulated MIDI ports from the given config, with its power-on transfer replaced by the
 * program's own.
 */
#include "tests/support/TestCore.h"

#include "core/Messages.h"

namespace tesk::test
{
std::unique_ptr<SimulatedMidiPorts> simulatedPorts (SimulatedProduct::Config config)
{
    config.powerOnTransfer = Messages::powerOnTransfer;
    return std::make_unique<SimulatedMidiPorts> (std::move (config));
}
} // namespace tesk::test
