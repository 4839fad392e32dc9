// The core: one map per offered mode, the current mode, and the settings file written at shutdown.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "core/KelvoProX.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "model/ControlEdit.h"
#include "model/ControlRecord.h"

#include "tests/support/TestCore.h"

namespace
{
const char* const mappedSlugs[] { "mackie", "logic", "pro-tools", "user-defined" };

class CoreTest : public ::testing::Test
{
protected:
    tesk::test::TestCore testCore;
    KelvoProX& core = testCore.core;

    juce::ValueTree modes() const { return core.getModesTree(); }
};

TEST_F (CoreTest, StartsWithTheFactoryMapOfEveryOfferedModeAndMcpCurrent)
{
    ASSERT_EQ (modes().getType().toString(), "modes");
    ASSERT_EQ (modes().getNumChildren(), 4);
    EXPECT_EQ (modes().getNumProperties(), 1);
    EXPECT_EQ (modes()["current"].toString(), "mackie");

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (mappedSlugs[i]);
        const auto map = modes().getChild (i);
        EXPECT_EQ (map.getType().toString(), "map");
        EXPECT_EQ (map["mode"].toString(), mappedSlugs[i]);
        EXPECT_EQ (map["name"].toString(), CtMode (i).getName());
        EXPECT_TRUE (map.isEquivalentTo (CtMap (CtMode (i)).getState()));
    }

    EXPECT_EQ (int (core.getCurrCtMode()), 0);
    EXPECT_EQ (core.getCurrentMap().getState(), modes().getChild (0));
    EXPECT_EQ (core.getPID(), 94);
    EXPECT_TRUE (core.getCurrentOutputDevice().isEmpty());
    EXPECT_EQ (&core.getPorts(), testCore.ports.get());
}

TEST_F (CoreTest, SetControlModeMakesThatModesMapCurrent)
{
    // clang-format off
    struct Case { int mode; int child; const char* current; int modeRead; };
    const Case cases[] {
        { 3,  3, "user-defined", 3 },
        { 1,  1, "logic",        1 },
        { 2,  2, "pro-tools",    2 },
        { 0,  0, "mackie",       0 },
        { 7, -1, "reaper",       4 },   // no map: an empty current map, read as mode 4
        { 4, -1, "nuendo",       4 },
        { 3,  3, "user-defined", 3 },   // and back to a mapped mode
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + juce::String (c.mode));
        core.setControlMode (CtMode (c.mode));

        EXPECT_EQ (modes()["current"].toString(), c.current);
        EXPECT_EQ (int (core.getCurrCtMode()), c.modeRead);

        const auto current = core.getCurrentMap();
        if (c.child >= 0)
        {
            EXPECT_EQ (current.getState(), modes().getChild (c.child));
        }
        else
        {
            EXPECT_FALSE (current.getState().isValid());
            EXPECT_FALSE (current.getControlById (1).isValid());
        }

        EXPECT_EQ (modes().getNumChildren(), 4);
    }
}

TEST_F (CoreTest, EditsThroughTheCurrentMapAreEditsOfTheCoresMap)
{
    core.setControlMode (CtMode (CtMode::userDefined));
    core.getCurrentMap().getControlById (5).setProperty ("value", 64, nullptr);
    core.getCurrentMap().getControlById (5).setProperty ("type", "cc", nullptr);

    EXPECT_EQ (int (core.getCurrentMap().getControlById (5)["value"]), 64);
    EXPECT_EQ (int (CtMap (modes().getChild (3)).getControlById (5)["value"]), 64);

    // And the other way round: a change in the modes tree shows through the current map.
    CtMap (modes().getChild (3)).getControlById (6).setProperty ("chan", 12, nullptr);
    EXPECT_EQ (int (core.getCurrentMap().getControlById (6)["chan"]), 12);

    core.setControlMode (CtMode (CtMode::logic));
    EXPECT_EQ (int (core.getCurrentMap().getControlById (5)["value"]), 4);
    EXPECT_EQ (core.getCurrentMap().getControlById (5)["type"].toString(), "note");

    core.setControlMode (CtMode (CtMode::userDefined));
    EXPECT_EQ (int (core.getCurrentMap().getControlById (5)["value"]), 64);
    EXPECT_EQ (core.getCurrentMap().getControlById (5)["type"].toString(), "cc");
    EXPECT_EQ (int (core.getCurrentMap().getControlById (6)["chan"]), 12);

    // The edits stay in the tree that the settings file is made from.
    EXPECT_EQ (int (modes().getChild (3).getChildWithName ("controls").getChild (4)["value"]), 64);
}

TEST_F (CoreTest, ProductIdAndOutputPortAreKept)
{
    core.setPID (130);
    core.setCurrentOutputDevice ("Kelvo Pro X");
    EXPECT_EQ (core.getPID(), 130);
    EXPECT_EQ (core.getCurrentOutputDevice(), "Kelvo Pro X");

    core.setPID (94);
    core.setCurrentOutputDevice ({});
}

TEST_F (CoreTest, CurrentDataByteComesFromTheCurrentMap)
{
    // A loaded Logic map with another value for id 41, and an edit of User Defined's.
    core.setControlMode (CtMode (CtMode::userDefined));
    ControlEdit::setValue (core.getCurrentMap().getControlById (41), 9);
    core.setControlMode (CtMode (CtMode::logic));
    ControlEdit::setValue (core.getCurrentMap().getControlById (41), 10);

    // clang-format off
    const std::pair<int, int> cases[] {   // mode, data byte of id 41
        { 0, 52 },
        { 3,  9 },
        { 1, 10 },
        { 2, 59 },   // the HUI map's value: its function
    };
    // clang-format on

    for (const auto& [mode, expected] : cases)
    {
        core.setControlMode (CtMode (mode));
        EXPECT_EQ (Defa::getMsVal (core.getCurrentMap(), 41), expected) << "mode " << mode;
    }

    core.setControlMode (CtMode (CtMode::mackie));
    EXPECT_EQ (Defa::getMsVal (core.getCurrentMap(), 112), 0);
    EXPECT_EQ (Defa::getMsVal (core.getCurrentMap(), 103), 60);
    EXPECT_EQ (Defa::getMsVal (core.getCurrentMap(), 114), 103);
}

std::vector<juce::uint8> wireOf (const KelvoProX& core)
{
    std::vector<juce::uint8> bytes;
    for (const auto& step : Messages::makeTransferSequence (core.getCurrentMap(), core.getPID()))
        bytes.insert (bytes.end(), step.message.getRawData(), step.message.getRawData() + step.message.getRawDataSize());
    return bytes;
}

TEST (TwoCoresTest, NeitherChangesTheOthersTransfer)
{
    tesk::test::TestCore first, second;

    for (auto* core : { &first.core, &second.core })
        core->setControlMode (CtMode (CtMode::userDefined));

    // The first core's fader 3 as control change 100 on channel 11; the second keeps its factory map.
    auto fader3 = first.core.getCurrentMap().getControlById (106);
    ControlEdit::setMessageType (fader3, 11);
    ControlEdit::setChannel (fader3, 11);
    ControlEdit::setValue (fader3, 100);

    const auto edited = wireOf (first.core);
    const auto factory = wireOf (second.core);
    ASSERT_NE (edited, factory);

    // Whatever the second core goes through, the first one's transfer stays, and the other way round.
    second.core.setControlMode (CtMode (CtMode::mackie));
    second.core.resetCurrentMap();
    second.core.setControlMode (CtMode (CtMode::logic));
    second.core.resetCurrentMap();
    second.core.setPID (130);
    second.core.setControlMode (CtMode (CtMode::userDefined));
    EXPECT_EQ (wireOf (first.core), edited);

    first.core.setControlMode (CtMode (CtMode::mackie));
    first.core.resetCurrentMap();
    first.core.setControlMode (CtMode (CtMode::userDefined));
    EXPECT_EQ (wireOf (first.core), edited);

    second.core.setPID (94);
    EXPECT_EQ (wireOf (second.core), factory);
    EXPECT_NE (&first.core.getUndoManager(), &second.core.getUndoManager());
}

// The settings file itself (where it lives, what is read of it, what is kept aside) is tested
// in SettingsTests.cpp.

TEST (CoreShutdownTest, ShutdownWritesTheModesTreeAsTheOnlySetting)
{
    const auto settingsFile = Settings::storageOptions().getDefaultFile();
    settingsFile.deleteFile();

    {
        tesk::test::TestCore testCore;
        auto& core = testCore.core;
        core.setSavesSettingsOnExit (true);
        core.setControlMode (CtMode (CtMode::userDefined));
        core.getCurrentMap().getControlById (5).setProperty ("value", 64, nullptr);
    }

    ASSERT_TRUE (settingsFile.existsAsFile()) << settingsFile.getFullPathName();
    EXPECT_EQ (settingsFile.getFileName(), "KelvoProX.conf");

    // The framework's compressed binary property format announces itself with "CPRP".
    juce::MemoryBlock bytes;
    settingsFile.loadFileAsData (bytes);
    EXPECT_TRUE (bytes.getSize() > 4 && bytes.toString().startsWith ("CPRP"));

    juce::StringPairArray values;
    ASSERT_TRUE (Settings::decode (bytes, values).wasOk());
    EXPECT_EQ (values.getAllKeys(), juce::StringArray ("modes"));

   #if ! JUCE_WINDOWS
    // Earlier versions (on Linux alone) read it with the framework's own reader: it still can.
    juce::PropertiesFile properties (Settings::storageOptions());
    EXPECT_EQ (properties.getAllProperties(), values);
   #endif

    const auto text = values["modes"];
    EXPECT_FALSE (text.startsWith ("<?xml"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr) << text.substring (0, 80);
    EXPECT_TRUE (xml->hasTagName ("modes"));
    EXPECT_EQ (xml->getStringAttribute ("current"), "user-defined");
    ASSERT_EQ (xml->getNumChildElements(), 4);

    int index = 0;
    for (auto* map : xml->getChildIterator())
    {
        const auto slug = juce::String (mappedSlugs[index++]);
        SCOPED_TRACE (slug);
        const auto* controls = map->getChildByName ("controls");
        EXPECT_TRUE (map->hasTagName ("map"));
        EXPECT_EQ (map->getStringAttribute ("mode"), slug);
        ASSERT_NE (controls, nullptr);
        EXPECT_EQ (controls->getNumChildElements(), 114);
    }

    // The live tree was saved, edits included.
    const auto* control5 = xml->getChildElement (3)->getChildByName ("controls")->getChildElement (4);
    EXPECT_EQ (control5->getIntAttribute ("id"), 5);
    EXPECT_EQ (control5->getIntAttribute ("value"), 64);

    settingsFile.deleteFile();
}
} // namespace
