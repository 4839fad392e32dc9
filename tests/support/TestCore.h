#pragma once

#include "core/KelvoProX.h"
#include "simulator/SimulatedMidiPorts.h"
#include "tests/support/NoMidiPorts.h"

namespace tesk::test
{
/** A simulated product of a test's own, configured as the environment says (TESK_SIM_*), holding
    the factory MCP map at power-on as a real surface does. */
std::unique_ptr<SimulatedMidiPorts> simulatedPorts (SimulatedProduct::Config config = SimulatedProduct::Config::fromEnvironment());

/** A core of a test's own, on ports of its own (none plugged in unless it is given some), that
    writes no settings unless told to. Nothing of it is shared with another test or core. */
class TestCore
{
public:
    TestCore() : TestCore (std::make_unique<NoMidiPorts>()) {}

    explicit TestCore (std::unique_ptr<MidiPortSystem> portSystem)
        : ports (std::move (portSystem)), core (*ports)
    {
        core.setSavesSettingsOnExit (false);
    }

    /** The simulated product behind the ports; nullptr when they are not simulated. */
    SimulatedProduct* product() const { return simulatedProductOf (*ports); }

    // The ports first: the core sends through them until it goes.
    std::unique_ptr<MidiPortSystem> ports;
    KelvoProX core;
};
} // namespace tesk::test
