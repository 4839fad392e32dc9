// The maps as the settings file keeps them, read back: whole and right, or refused with a reason.

#include <gtest/gtest.h>

#include "core/KelvoProX.h"
#include "core/SavedMaps.h"
#include "tests/support/TestCore.h"

namespace
{
juce::String savedText (const juce::ValueTree& modes)
{
    return modes.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

TEST (SavedMaps, WhatTheCoreSavesReadsBackWhole)
{
    tesk::test::TestCore testCore;
    auto& core = testCore.core;
    core.setControlMode (CtMode::userDefined);
    core.getCurrentMap().getControlById (5).setProperty (Tags::value, 64, nullptr);

    juce::ValueTree read;
    ASSERT_TRUE (SavedMaps::read (savedText (core.getModesTree()), read).wasOk());
    EXPECT_TRUE (read.isEquivalentTo (core.getModesTree()));
    EXPECT_EQ (read.getProperty ("current").toString(), "user-defined");
}

TEST (SavedMaps, WhatIsNotAWholeSetOfMapsIsRefused)
{
    const tesk::test::TestCore testCore;
    const auto good = testCore.core.getModesTree().createCopy();

    struct Case
    {
        const char* what;
        std::function<juce::String (juce::ValueTree)> spoil;
        const char* reason;
    };

    const Case cases[] {
        { "garbage", [] (juce::ValueTree) { return juce::String ("\x01\x02 not xml"); }, "not readable" },
        { "truncated", [] (juce::ValueTree m) { return savedText (m).dropLastCharacters (200); }, "not readable" },
        { "a foreign tree", [] (juce::ValueTree) { return juce::String ("<settings><a/></settings>"); }, "not a \"modes\" tree" },
        { "a map missing", [] (juce::ValueTree m) { m.removeChild (2, nullptr); return savedText (m); }, "lack \"pro-tools\"" },
        { "a map twice", [] (juce::ValueTree m) { m.appendChild (m.getChild (1).createCopy(), nullptr); return savedText (m); }, "\"logic\" twice" },
        { "a control missing", [] (juce::ValueTree m) { auto c = m.getChild (3).getChild (0); c.removeChild (10, nullptr); return savedText (m); },
          "does not have all 114 controls" },
        { "a repeated id", [] (juce::ValueTree m) { m.getChild (0).getChild (0).getChild (4).setProperty (Tags::id, 3, nullptr); return savedText (m); },
          "wrong or repeated id" },
        { "an id out of range", [] (juce::ValueTree m) { m.getChild (0).getChild (0).getChild (4).setProperty (Tags::id, 2000, nullptr); return savedText (m); },
          "wrong or repeated id" },
        { "a channel of 17", [] (juce::ValueTree m) { m.getChild (3).getChild (0).getChild (4).setProperty (Tags::chan, 17, nullptr); return savedText (m); },
          "channel or value" },
        { "a value that is no number", [] (juce::ValueTree m) { m.getChild (3).getChild (0).getChild (4).setProperty (Tags::value, "x", nullptr); return savedText (m); },
          "channel or value" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree read ("untouched");
        const auto result = SavedMaps::read (c.spoil (good.createCopy()), read);
        EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
        EXPECT_TRUE (read.hasType ("untouched"));
    }

    // A loaded map of a mode the editor does not offer is left behind; an unknown current mode becomes MCP.
    auto extra = good.createCopy();
    auto reaper = extra.getChild (1).createCopy();
    reaper.setProperty (Tags::mode, "reaper", nullptr);
    extra.appendChild (reaper, nullptr);
    extra.setProperty ("current", "reaper", nullptr);

    juce::ValueTree read;
    ASSERT_TRUE (SavedMaps::read (savedText (extra), read).wasOk());
    EXPECT_EQ (read.getNumChildren(), 4);
    EXPECT_EQ (read.getProperty ("current").toString(), "mackie");
}
}
