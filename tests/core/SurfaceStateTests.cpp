// The one account of the surface: what it says after each thing it is told, and that a map sent
// is held against the map as it is now.

#include <gtest/gtest.h>

#include "core/KelvoProX.h"
#include "core/SurfaceConnection.h"
#include "core/SurfaceState.h"
#include "model/ControlEdit.h"
#include "tests/support/TestCore.h"

namespace
{
const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));
const juce::String dash (juce::CharPointer_UTF8 (" \xe2\x80\x94 "));

struct Step
{
    const char* what;
    std::function<void (SurfaceState&, std::vector<juce::uint8>& currentWire)> tell;
    SurfaceState::Presence presence;
    const char* badge;
    const char* line;
};

TEST (SurfaceStateTest, SaysWhereTheSurfaceStandsAfterEachThingItIsTold)
{
    using P = SurfaceState::Presence;
    const juce::StringArray surface { "Kelvo Pro X" }, loader { "Norvik firmware upgrade" }, none;
    const std::vector<juce::uint8> mapA { 1, 2, 3 }, mapB { 1, 2, 4 };

    std::vector<juce::uint8> current = mapA;
    SurfaceState state ([&current] { return current; });

    // One run through a day's events, each step on the state the ones before left.
    const Step steps[] {
        { "at start", [] (auto&, auto&) {}, P::noneChosen, "not connected", "No output chosen: Connect chooses one" },
        { "an output chosen, nothing sent yet", [] (auto& s, auto&) { s.setChosenOutput ("Kelvo Pro X"); },
          P::present, "Kelvo Pro X · not sent", "Output: Kelvo Pro X (nothing sent yet)" },
        { "its port seen", [&] (auto& s, auto&) { s.portsSeen (surface, surface); },
          P::present, "Kelvo Pro X · not sent", "Output: Kelvo Pro X (nothing sent yet)" },
        { "the map sent", [&] (auto& s, auto&) { s.mapSent ("Kelvo Pro X", mapA); },
          P::present, "Kelvo Pro X · map sent", "Output: Kelvo Pro X (up to date)" },
        { "the map edited", [&] (auto&, auto& wire) { wire = mapB; },
          P::present, "Kelvo Pro X · not sent", "Output: Kelvo Pro X (not sent since the last change)" },
        { "the edit undone", [&] (auto&, auto& wire) { wire = mapA; },
          P::present, "Kelvo Pro X · map sent", "Output: Kelvo Pro X (up to date)" },
        { "unplugged", [&] (auto& s, auto&) { s.portsSeen (none, none); },
          P::gone, "Kelvo Pro X · not connected", "Output: Kelvo Pro X (gone: plug it in again to send to it)" },
        { "plugged in again: it kept its map", [&] (auto& s, auto&) { s.portsSeen (surface, surface); },
          P::present, "Kelvo Pro X · map sent", "Output: Kelvo Pro X (up to date)" },
        { "an upgrade starts", [] (auto& s, auto&) { s.upgradeStarted(); },
          P::upgrading, "being upgraded", "Output: Kelvo Pro X (being upgraded)" },
        { "the device restarts into its loader", [&] (auto& s, auto&) { s.portsSeen (loader, loader); },
          P::upgrading, "being upgraded", "Output: Kelvo Pro X (being upgraded)" },
        { "the upgrade is given up with the device in its loader", [] (auto& s, auto&) { s.upgradeEnded(); },
          P::inLoader, "in its firmware loader — recover it from Firmware Upgrade",
          "Output: Kelvo Pro X (in its firmware loader: recover it from Firmware Upgrade)" },
        { "recovered: what it held before is not known", [&] (auto& s, auto&) { s.portsSeen (surface, surface); },
          P::present, "Kelvo Pro X · not sent", "Output: Kelvo Pro X (nothing sent yet)" },
        { "a map sent to another port says nothing of this one", [&] (auto& s, auto&) { s.mapSent ("Other", mapA); },
          P::present, "Kelvo Pro X · not sent", "Output: Kelvo Pro X (nothing sent yet)" },
        { "sent again", [&] (auto& s, auto&) { s.mapSent ("Kelvo Pro X", mapA); },
          P::present, "Kelvo Pro X · map sent", "Output: Kelvo Pro X (up to date)" },
        { "another output chosen", [&] (auto& s, auto&) { s.setChosenOutput ("Norvik MIDI"); },
          P::gone, "Norvik MIDI · not connected", "Output: Norvik MIDI (gone: plug it in again to send to it)" },
        { "no output chosen, and only a loader seen", [&] (auto& s, auto&) { s.setChosenOutput ({}); s.portsSeen (loader, loader); },
          P::inLoader, "in its firmware loader — recover it from Firmware Upgrade",
          "A surface (in its firmware loader: recover it from Firmware Upgrade)" },
        { "the loader gone too", [&] (auto& s, auto&) { s.portsSeen (none, none); },
          P::noneChosen, "not connected", "No output chosen: Connect chooses one" },
    };

    int changes = 0;
    struct Counter final : SurfaceState::Listener
    {
        explicit Counter (int& n) : count (n) {}
        void surfaceStateChanged() override { ++count; }
        int& count;
    } counter { changes };
    state.addListener (&counter);

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.tell (state, current);
        EXPECT_EQ (state.getPresence(), step.presence);
        EXPECT_EQ (state.badgeText(), juce::String (juce::CharPointer_UTF8 (step.badge)));
        EXPECT_EQ (state.outputLine(), juce::String (juce::CharPointer_UTF8 (step.line)));
        EXPECT_EQ (state.isSendDue(), ! state.holdsCurrentMap());
    }

    // Each change of state was told: all steps but the start, the two edits (the maps' own
    // listeners hear of those) and the map sent elsewhere; the step that forgets the output and
    // then sees a loader told two. Seeing the same ports again is none.
    EXPECT_EQ (changes, 14);
    const int told = changes;
    state.portsSeen (none, none);
    EXPECT_EQ (changes, told);
    state.removeListener (&counter);
}

TEST (SurfaceStateTest, TheCoreAndItsConnectionKeepItTrue)
{
    tesk::test::TestCore testCore { tesk::test::simulatedPorts (tesk::SimulatedProduct::Config {}) };
    auto& core = testCore.core;
    auto& state = core.getSurfaceState();
    SurfaceConnection connection (core, *testCore.ports);
    connection.update();

    // The only KelvoPro is chosen; a transfer that arrives whole is what it holds.
    ASSERT_EQ (state.getChosenOutput(), "Kelvo Pro X");
    EXPECT_TRUE (state.isSendDue());
    ASSERT_TRUE (core.sendCurrentMapping().wasOk());
    EXPECT_TRUE (state.holdsCurrentMap());

    // An edit makes it due; switching to another mode's map too, and back makes it held again.
    core.setControlMode (CtMode::userDefined);
    EXPECT_TRUE (state.isSendDue());
    ASSERT_TRUE (core.sendCurrentMapping().wasOk());
    ControlEdit::setValue (core.getCurrentMap().getControlById (3), 9);
    EXPECT_TRUE (state.isSendDue());
    ControlEdit::setValue (core.getCurrentMap().getControlById (3), 2);
    EXPECT_TRUE (state.holdsCurrentMap());

    // The cable pulled: gone, whatever was sent; back: it kept its map.
    testCore.product()->unplug();
    connection.update();
    EXPECT_EQ (state.getPresence(), SurfaceState::Presence::gone);
    EXPECT_FALSE (state.holdsCurrentMap());
    testCore.product()->plugIn();
    connection.update();
    EXPECT_TRUE (state.holdsCurrentMap());

    // A send that fails changes nothing it says.
    core.setCurrentOutputDevice ("Nowhere");
    EXPECT_TRUE (core.sendCurrentMapping().failed());
    EXPECT_FALSE (state.wasSentAMap());
}
}
