#pragma once

#include "core/KelvoProX.h"
#include "tests/support/WorkingTablesSnapshot.h"

namespace tesk::test
{
/** The process-wide state that the program's tests change: the core's maps (each map node kept
    the same object, so that widgets bound to them stay bound), its current mode, product id and
    chosen output, the working tables, and the upgrader's switches. Saved when the guard is made
    and put back when it goes, so that the tests of one program do not see each other.

    Linking it also shuts the core down once every test of the program is done, as the
    application does, so that no map outlives the framework. */
class ProcessStateGuard
{
public:
    ProcessStateGuard();
    ~ProcessStateGuard();

    ProcessStateGuard (const ProcessStateGuard&) = delete;
    ProcessStateGuard& operator= (const ProcessStateGuard&) = delete;

private:
    // The core's first start builds the maps and seeds the working tables: it comes first.
    KelvoProX& core;
    WorkingTablesSnapshot tables;
    juce::ValueTree maps;
    CtMode mode;
    int productId;
    juce::String output;
    bool testMode;
    int macMajor;
};
} // namespace tesk::test
