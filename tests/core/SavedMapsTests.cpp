// The maps as the settings file keeps them, read back map by map; and what a map is, the same
// for the settings and for a map file.

#include <gtest/gtest.h>

#include "core/KelvoProX.h"
#include "core/SavedMaps.h"
#include "tests/support/TestCore.h"

namespace
{
juce::String savedText (const juce::ValueTree& modes)
{
    // The text is on a single line with no XML header, the same shape as the settings text, which
    // has neither a header nor line breaks.
    return modes.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

juce::String mapText (const juce::ValueTree& map)
{
    // The text is indented but has no header, like a map file given to openMapData.
    return map.createXml()->toString (juce::XmlElement::TextFormat().withoutHeader());
}

// These are the mode slugs of the tree's maps in the order they were kept, for example mackie,
// logic, user-defined when the pro-tools map was left out.
juce::StringArray slugsOf (const juce::ValueTree& modes)
{
    juce::StringArray slugs;
    for (const auto& map : modes)
        slugs.add (map.getProperty (Tags::mode).toString());
    return slugs;
}

TEST (SavedMaps, WhatTheCoreSavesReadsBackWhole)
{
    tesk::test::TestCore testCore;
    auto& core = testCore.core;
    core.setControlMode (CtMode::userDefined);
    // An edit is made so that reading back must keep edited values, not just match the factory
    // maps.
    core.getCurrentMap().getControlById (5).setProperty (Tags::value, 64, nullptr);

    const auto read = SavedMaps::read (savedText (core.getModesTree()));
    EXPECT_TRUE (read.problems.isEmpty()) << read.problems.joinIntoString ("\n");
    EXPECT_TRUE (read.modes.isEquivalentTo (core.getModesTree()));
    EXPECT_EQ (read.modes.getProperty ("current").toString(), "user-defined");
}

/** Spoils one control of a map: the map's children are its "controls", theirs the controls. */
std::function<void (juce::ValueTree)> controlSpoiler (std::function<void (juce::ValueTree)> spoil)
{
    // Child 0 of the map is its "controls" element, and child 4 of that is the fifth control, id 5
    // in a factory map. This is why the reasons below name control 5.
    return [spoil] (juce::ValueTree map) { spoil (map.getChild (0).getChild (4)); };
}

/** Each way a map can be broken, with the reason the check gives. */
struct BrokenMap
{
    const char* what;
    std::function<void (juce::ValueTree)> spoil;
    const char* reason;
};

const std::vector<BrokenMap>& brokenMaps()
{
    // The list is built once. Each reason is a part that the error message must contain, not the
    // whole message.
    static const std::vector<BrokenMap> maps {
        { "a control missing", [] (juce::ValueTree m) { m.getChild (0).removeChild (10, nullptr); }, "it has 113 of the 114 controls" },
        { "a repeated id", controlSpoiler ([] (juce::ValueTree c) { c.setProperty (Tags::id, 3, nullptr); }), "it has control 3 twice" },
        { "an id out of range", controlSpoiler ([] (juce::ValueTree c) { c.setProperty (Tags::id, 2000, nullptr); }), "whose id \"2000\" is not one of 1 to 114" },
        { "an id that wraps around", controlSpoiler ([] (juce::ValueTree c) { c.setProperty (Tags::id, "4294967301", nullptr); }), "whose id \"4294967301\"" },
        { "a channel of 17", controlSpoiler ([] (juce::ValueTree c) { c.setProperty (Tags::chan, 17, nullptr); }), "control 5 has the channel \"17\", not one of 1 to 16" },
        { "a channel of 0", controlSpoiler ([] (juce::ValueTree c) { c.setProperty (Tags::chan, 0, nullptr); }), "control 5 has the channel \"0\"" },
        { "a value that is no number", controlSpoiler ([] (juce::ValueTree c) { c.setProperty (Tags::value, "x", nullptr); }), "control 5 has the value \"x\", not one of 0 to 255" },
        { "a value of 256", controlSpoiler ([] (juce::ValueTree c) { c.setProperty (Tags::value, 256, nullptr); }), "control 5 has the value \"256\"" },
        { "an unknown message type", controlSpoiler ([] (juce::ValueTree c) { c.setProperty (Tags::type, "sysex", nullptr); }), "control 5 has no message type" },
        { "no message type", controlSpoiler ([] (juce::ValueTree c) { c.removeProperty (Tags::type, nullptr); }), "control 5 has no message type" },
        { "a kind not its own", controlSpoiler ([] (juce::ValueTree c) { c.setProperty (Tags::kind, "fader", nullptr); }), "control 5 is a button, not a \"fader\"" },
        { "an extra element in the controls", [] (juce::ValueTree m) { m.getChild (0).appendChild (juce::ValueTree ("comment"), nullptr); }, "an element <comment> that is not a control" },
        { "an element inside a control", controlSpoiler ([] (juce::ValueTree c) { c.appendChild (juce::ValueTree ("x"), nullptr); }), "control 5 holds elements" },
        { "an extra element in the map", [] (juce::ValueTree m) { m.appendChild (juce::ValueTree ("extra"), nullptr); }, "an element <extra> that a map does not have" },
        { "no controls", [] (juce::ValueTree m) { m.removeAllChildren (nullptr); }, "it has no controls" },
        { "a mode not offered", [] (juce::ValueTree m) { m.setProperty (Tags::mode, "reaper", nullptr); }, "its mode \"reaper\" is not one of mackie, logic, pro-tools, user-defined" },
        { "no mode", [] (juce::ValueTree m) { m.removeProperty (Tags::mode, nullptr); }, "its mode \"\" is not one of" },
        { "a name longer than any map's", [] (juce::ValueTree m) { m.setProperty (Tags::name, juce::String::repeatedString ("n", 300000), nullptr); },
          "longer than 256 kB" },
    };
    return maps;
}

TEST (SavedMaps, TheLoaderAndTheSettingsAgreeOnWhatAMapIs)
{
    tesk::test::TestCore testCore;
    auto& core = testCore.core;
    // Child 3 is the User Defined map. It is copied, so spoiling a copy never touches the core's
    // tree.
    const auto good = core.getModesTree().getChild (3).createCopy();

    ASSERT_TRUE (SavedMaps::checkMap (good).wasOk());

    for (const auto& broken : brokenMaps())
    {
        SCOPED_TRACE (broken.what);
        auto map = good.createCopy();
        broken.spoil (map);

        const auto checked = SavedMaps::checkMap (map);
        EXPECT_TRUE (checked.getErrorMessage().contains (broken.reason)) << checked.getErrorMessage();

        // The spoiled control alone is checked as the map checks it; what only the whole map can
        // show leaves it whole.
        const auto control = map.getChild (0).getChild (4);
        const auto alone = SavedMaps::checkControl (control);
        // Faults that the control itself carries must give the same message when the control is
        // checked alone. Faults only the whole map can show, such as a repeated id or a missing
        // control, leave the lone control passing.
        if (checked.getErrorMessage().startsWith ("control 5 ") || checked.getErrorMessage().contains ("whose id"))
        {
            EXPECT_EQ (alone.getErrorMessage(), checked.getErrorMessage());
        }
        else if (control.isValid())
        {
            EXPECT_TRUE (alone.wasOk()) << alone.getErrorMessage();
        }

        // Loading refuses what the settings would not give back at the next start.
        const auto text = mapText (map);
        const auto modesBefore = core.getModesTree().createCopy();
        // The map text goes in as UTF-8 bytes with their length, the way a file's contents would
        // be read.
        const auto loaded = core.openMapData (text.toRawUTF8(), text.getNumBytesAsUTF8());
        EXPECT_TRUE (loaded.getErrorMessage().startsWith ("Could not load mapping data (not a map file: ")) << loaded.getErrorMessage();
        EXPECT_TRUE (loaded.getErrorMessage().contains (broken.reason)) << loaded.getErrorMessage();
        // A refused load must leave every map and the current mode exactly as they were.
        EXPECT_TRUE (core.getModesTree().isEquivalentTo (modesBefore));
    }

    // Not a map at all.
    EXPECT_EQ (SavedMaps::checkMap (juce::ValueTree ("a")).getErrorMessage(), "its root element is <a>, not <map>");
    const juce::String root ("<a/>");
    EXPECT_EQ (core.openMapData (root.toRawUTF8(), root.getNumBytesAsUTF8()).getErrorMessage(),
               "Could not load mapping data (not a map file: its root element is <a>, not <map>)");

    // What loads, the settings give back as it was loaded.
    auto edited = good.createCopy();
    // An empty type is still a valid type, a program change, so this edit must load.
    edited.getChild (0).getChild (4).setProperty (Tags::type, "", nullptr);    // a program change
    // Blanks around the mode are allowed in.
    edited.setProperty (Tags::mode, " user-defined ", nullptr);                // stray blanks
    // An attribute the map does not use is allowed in and carried along.
    edited.setProperty ("comment", "carried along", nullptr);
    const auto text = mapText (edited);
    ASSERT_TRUE (core.openMapData (text.toRawUTF8(), text.getNumBytesAsUTF8()).wasOk());

    // Whatever the load let in must also read back from the settings with no problem, and as the
    // same tree.
    const auto read = SavedMaps::read (savedText (core.getModesTree()));
    EXPECT_TRUE (read.problems.isEmpty()) << read.problems.joinIntoString ("\n");
    EXPECT_TRUE (read.modes.isEquivalentTo (core.getModesTree()));
}

TEST (SavedMaps, EachMapThatCanBeReadIsRestored)
{
    tesk::test::TestCore testCore;
    auto& core = testCore.core;
    // Logic is made current so the reader's handling of "current" can be seen to keep it.
    core.setControlMode (CtMode::logic);
    const auto good = core.getModesTree().createCopy();

    // One broken map at a time, in each of the four places: the other three come back.
    for (const auto& broken : brokenMaps())
    {
        // The same fault is tried in each of the four maps in turn: mackie, logic, pro-tools,
        // user-defined.
        for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
        {
            // A map whose mode is spoiled belongs to no offered mode. The cases below deal with
            // such maps instead.
            if (juce::String (broken.what).startsWith ("a mode") || juce::String (broken.what) == "no mode")
                continue;  // that map is then no map of its mode at all: below

            SCOPED_TRACE (juce::String (broken.what) + " in the map of " + CtMode::slugForType (mode));
            auto saved = good.createCopy();
            broken.spoil (saved.getChild (mode));

            const auto read = SavedMaps::read (savedText (saved));
            // The broken map is left out with exactly one problem, and the other three maps come
            // back untouched.
            ASSERT_EQ (read.problems.size(), 1) << read.problems.joinIntoString ("\n");
            EXPECT_TRUE (read.problems[0].startsWith ("the saved map of \"" + CtMode::nameForType (mode) + "\" was left out: "))
                << read.problems[0];
            EXPECT_TRUE (read.problems[0].contains (broken.reason)) << read.problems[0];

            auto expected = good.createCopy();
            // The expected tree is the good one minus the spoiled map, so the order of the other
            // maps must also be kept.
            expected.removeChild (mode, nullptr);
            EXPECT_TRUE (read.modes.isEquivalentTo (expected));
            // The current mode stays "logic" even when the Logic map itself is the one left out.
            EXPECT_EQ (read.modes.getProperty ("current").toString(), "logic");
        }
    }

    struct Case
    {
        const char* what;
        std::function<juce::String (juce::ValueTree)> spoil;
        juce::StringArray slugs;      // of the maps restored
        const char* problem;          // nullptr: none
    };

    const Case cases[] {
        { "garbage", [] (juce::ValueTree) { return juce::String ("\x01\x02 not xml"); }, {}, "the saved maps are not readable" },
        { "truncated", [] (juce::ValueTree m) { return savedText (m).dropLastCharacters (200); }, {}, "the saved maps are not readable" },
        { "a foreign tree", [] (juce::ValueTree) { return juce::String ("<settings><a/></settings>"); }, {}, "not a \"modes\" tree" },
        { "a map missing", [] (juce::ValueTree m) { m.removeChild (2, nullptr); return savedText (m); },
          { "mackie", "logic", "user-defined" }, "there is no saved map of \"HUI\"" },
        { "a map twice", [] (juce::ValueTree m) { m.appendChild (m.getChild (1).createCopy(), nullptr); return savedText (m); },
          { "mackie", "logic", "pro-tools", "user-defined" }, "a second saved map of \"Logic\" was left out" },
        { "a map of a mode not offered, current", [] (juce::ValueTree m)
          {
              // The extra map is a copy of the Logic map moved to "reaper", a mode that is not
              // offered.
              auto reaper = m.getChild (1).createCopy();
              reaper.setProperty (Tags::mode, "reaper", nullptr);
              m.appendChild (reaper, nullptr);
              // "reaper" is also made current. The read drops the map with no problem reported,
              // and restores the four offered maps.
              m.setProperty ("current", "reaper", nullptr);
              return savedText (m);
          },
          { "mackie", "logic", "pro-tools", "user-defined" }, nullptr },
        { "maps among whatever earlier versions let in", [] (juce::ValueTree m)
          {
              // The extra map is a nuendo map of 9000 empty controls. It is left out without a
              // problem, and the offered maps come back.
              juce::ValueTree big (Tags::map);
              big.setProperty (Tags::mode, "nuendo", nullptr);
              for (int i = 0; i < 9000; ++i)
                  big.appendChild (juce::ValueTree (Tags::control), nullptr);
              m.appendChild (big, nullptr);
              return savedText (m);
          },
          { "mackie", "logic", "pro-tools", "user-defined" }, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = SavedMaps::read (c.spoil (good.createCopy()));
        EXPECT_EQ (slugsOf (read.modes), c.slugs);

        // A null problem means the read must report nothing at all. Otherwise the given text must
        // appear somewhere in the joined problems.
        if (c.problem == nullptr)
            EXPECT_TRUE (read.problems.isEmpty()) << read.problems.joinIntoString ("\n");
        else
            EXPECT_TRUE (read.problems.joinIntoString ("\n").contains (c.problem)) << read.problems.joinIntoString ("\n");
    }

    // An unknown current mode becomes MCP.
    auto unknownCurrent = good.createCopy();
    // A current mode that no restored map has falls back to mackie, even though the Logic map was
    // current when saved.
    unknownCurrent.setProperty ("current", "reaper", nullptr);
    EXPECT_EQ (SavedMaps::read (savedText (unknownCurrent)).modes.getProperty ("current").toString(), "mackie");
}
}
