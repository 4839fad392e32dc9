// The map document: its skeleton, its shared tree and the ways controls are looked up in it.

#include <gtest/gtest.h>

#include "model/ControllerMap.h"

namespace
{
// Gives the kind slug a built map is expected to give each id. Ids 95 to 102 are knobs, 103 is the
// jog wheel, 104 to 111 are faders and 112 is the master fader. Every other id is a button,
// including 1 to 94, 113 and 114. For example, id 110 fails the knob and jog tests and returns
// "fader".
const char* expectedKindSlug (int id)
{
    if (id >= 95 && id <= 102)
        return "knob";
    if (id == 103)
        return "jog-wheel";
    if (id >= 104 && id <= 111)
        return "fader";
    if (id == 112)
        return "master-fader";
    return "button";
}

// Returns a handle onto the map's own "controls" node, so moves and removals made through it reach
// the map. A tree without that child gives an invalid handle.
juce::ValueTree controlsOf (const CtMap& map) { return map.getState().getChildWithName ("controls"); }

// An empty fixture that only groups these tests under one name.
class ControllerMapTest : public ::testing::Test
{
};

TEST_F (ControllerMapTest, ABuiltMapHasTheSchemaInOrder)
{
    // Mode ids 0 to 3 each build a full map, and every one must show the same skeleton, with only
    // its slug and name differing.
    for (int modeId = 0; modeId < 4; ++modeId)
    {
        const CtMode mode (modeId);
        SCOPED_TRACE (mode.getSlug());

        const CtMap map (mode);
        const auto state = map.getState();

        EXPECT_EQ (state.getType().toString(), "map");
        // Both the number and the order of the properties are pinned: "mode" at index 0 and "name"
        // at index 1, with nothing else on the root.
        ASSERT_EQ (state.getNumProperties(), 2);
        EXPECT_EQ (state.getPropertyName (0).toString(), "mode");
        EXPECT_EQ (state.getPropertyName (1).toString(), "name");
        EXPECT_EQ (state["mode"].toString(), mode.getSlug());
        EXPECT_EQ (state["name"].toString(), mode.getName());
        EXPECT_EQ (int (map.getCtMode()), modeId);

        ASSERT_EQ (state.getNumChildren(), 1);
        const auto controls = state.getChild (0);
        EXPECT_EQ (controls.getType().toString(), "controls");
        EXPECT_EQ (controls.getNumProperties(), 0);
        ASSERT_EQ (controls.getNumChildren(), 114);

        // Every control must carry exactly these five properties, in this order.
        const juce::StringArray propertyOrder { "id", "kind", "type", "chan", "value" };

        for (int index = 0; index < 114; ++index)
        {
            const auto control = controls.getChild (index);
            SCOPED_TRACE ("child " + juce::String (index));

            EXPECT_EQ (control.getType().toString(), "control");
            EXPECT_EQ (control.getNumChildren(), 0);
            ASSERT_EQ (control.getNumProperties(), propertyOrder.size());
            for (int p = 0; p < propertyOrder.size(); ++p)
                EXPECT_EQ (control.getPropertyName (p).toString(), propertyOrder[p]);

            // Children are in id order: child i holds id i + 1, stored as an int rather than as
            // text.
            EXPECT_EQ (int (control["id"]), index + 1);
            EXPECT_TRUE (control["id"].isInt());
            EXPECT_EQ (control["kind"].toString(), expectedKindSlug (index + 1));
            EXPECT_TRUE (control["chan"].isInt());
            EXPECT_TRUE (control["value"].isInt());
        }
    }
}

// A map built with no mode takes mode 0, slug "mackie" and name "MCP". Control 41's value of 52 is
// that mode's factory value, so the factory values are filled in as well.
TEST_F (ControllerMapTest, DefaultConstructedMapIsTheMcpMap)
{
    const CtMap map;
    EXPECT_EQ (map.getState()["mode"].toString(), "mackie");
    EXPECT_EQ (map.getState()["name"].toString(), "MCP");
    EXPECT_EQ (int (map.getCtMode()), 0);
    EXPECT_EQ (int (map.getControlById (41)["value"]), 52);
}

// Checks that addMissingProperties rebuilds rather than fills gaps. The foreign id 500 and the
// edited kind are dropped, mode and name go back to mackie/MCP, and every control becomes a note
// on channel 1 with value 0, not its HUI factory value.
TEST_F (ControllerMapTest, AddMissingPropertiesRebuildsTheWholeSkeleton)
{
    CtMap map { CtMode (CtMode::proTools) };
    auto controls = controlsOf (map);
    controls.appendChild (juce::ValueTree ("control").setProperty ("id", 500, nullptr), nullptr);
    // Child 3 is id 4, a button. After the rebuild it must read "button" again.
    controls.getChild (3).setProperty ("kind", "fader", nullptr);

    map.addMissingProperties();

    EXPECT_EQ (map.getState()["mode"].toString(), "mackie");
    EXPECT_EQ (map.getState()["name"].toString(), "MCP");
    // `controls` was fetched before the call yet sees 114 children. The rebuild must therefore
    // change that node in place: a replaced node would leave this handle on the old 115 children.
    ASSERT_EQ (controls.getNumChildren(), 114);
    EXPECT_EQ (map.getState().getNumChildren(), 1);

    for (int index = 0; index < 114; ++index)
    {
        const auto control = controls.getChild (index);
        SCOPED_TRACE ("child " + juce::String (index));
        EXPECT_EQ (int (control["id"]), index + 1);
        EXPECT_EQ (control["kind"].toString(), expectedKindSlug (index + 1));
        EXPECT_EQ (control["type"].toString(), "note");
        EXPECT_EQ (int (control["chan"]), 1);
        EXPECT_EQ (int (control["value"]), 0);
    }
}

// The copy constructor, the tree constructor and getState all hand out the same tree, so an edit
// through any one of them is seen by the others.
TEST_F (ControllerMapTest, CopiesTreeConstructionAndGetStateAllShareOneTree)
{
    const CtMap original { CtMode (CtMode::userDefined) };
    const CtMap copy (original);
    const CtMap wrapped (original.getState());

    EXPECT_EQ (copy.getState(), original.getState());
    EXPECT_EQ (wrapped.getState(), original.getState());

    // The map is const, but the node it returns can still be edited; constness covers the wrapper,
    // not the shared tree.
    copy.getControlById (5).setProperty ("value", 99, nullptr);
    EXPECT_EQ (int (original.getControlById (5)["value"]), 99);
    // getControl takes a child index, so index 4 here is id 5.
    EXPECT_EQ (int (wrapped.getControl (4)["value"]), 99);

    original.getState().setProperty ("name", "renamed", nullptr);
    EXPECT_EQ (copy.getState()["name"].toString(), "renamed");
}

// Wrapping a tree adds no skeleton: the one "mode" property stays alone, and the mode is still
// read from it ("logic" gives 1).
TEST_F (ControllerMapTest, WrappingATreeChangesNothingInIt)
{
    juce::ValueTree bare ("map");
    bare.setProperty ("mode", "logic", nullptr);

    const CtMap wrapped (bare);

    EXPECT_EQ (bare.getNumChildren(), 0);
    EXPECT_EQ (bare.getNumProperties(), 1);
    EXPECT_EQ (int (wrapped.getCtMode()), 1);
}

// Only an exact slug is recognised. A missing property, padding, different case or a number all
// give the fallback 4.
TEST_F (ControllerMapTest, ModeIsReadFromTheModePropertyAsASlug)
{
    // clang-format off
    const std::pair<juce::var, int> cases[] {
        { juce::var(),                 4 },   // no "mode" property at all
        { juce::var ("pro-tools"),     2 },
        { juce::var (" user-defined "), 3 },
        { juce::var ("HUI"),           4 },
        { juce::var (2),               4 },   // a number is not a slug
    };
    // clang-format on

    for (const auto& [mode, expected] : cases)
    {
        juce::ValueTree tree ("map");
        // A void case leaves the property out entirely, which differs from storing an empty value.
        if (! mode.isVoid())
            tree.setProperty ("mode", mode, nullptr);

        EXPECT_EQ (int (CtMap (tree).getCtMode()), expected) << mode.toString();
    }
}

// getControl goes by child position and gives an invalid tree outside 0 to 113. getControlById
// goes by the stored id.
TEST_F (ControllerMapTest, ControlsAreFoundByIndexAndById)
{
    const CtMap map { CtMode (CtMode::mackie) };

    EXPECT_EQ (int (map.getControl (0)["id"]), 1);
    EXPECT_EQ (int (map.getControl (113)["id"]), 114);
    EXPECT_FALSE (map.getControl (114).isValid());
    EXPECT_FALSE (map.getControl (-1).isValid());

    EXPECT_EQ (map.getControlById (112), map.getControl (111));
    EXPECT_FALSE (map.getControlById (0).isValid());
    EXPECT_FALSE (map.getControlById (115).isValid());

    // Ids are searched, not computed: after reordering, the control is still found by its id.
    controlsOf (map).moveChild (111, 0, nullptr);
    // After moveChild (111, 0), id 112 sits at index 0 and is still found by its id.
    EXPECT_EQ (int (map.getControlById (112)["id"]), 112);
    EXPECT_EQ (map.getControlById (112), map.getControl (0));

    // A control missing from the map is not stood in for by whatever sits at its position.
    controlsOf (map).removeChild (map.getControlById (20), nullptr);
    // After the removal, index 19 holds id 21, yet id 20 gives an invalid tree rather than that
    // neighbour.
    EXPECT_FALSE (map.getControlById (20).isValid());
}

// A round trip through XML turns int ids into text. Lookups, getCid and the kind sort must still
// work on "7".
TEST_F (ControllerMapTest, ATreeReadBackFromXmlIsFoundByTextIds)
{
    const CtMap built { CtMode (CtMode::logic) };
    const auto xml = built.getState().createXml();
    ASSERT_NE (xml, nullptr);

    const CtMap loaded (juce::ValueTree::fromXml (*xml));
    const auto control = loaded.getControlById (7);

    ASSERT_TRUE (control.isValid());
    EXPECT_TRUE (control["id"].isString());
    EXPECT_EQ (control["id"].toString(), "7");
    EXPECT_EQ (int (loaded.getCtMode()), 1);
    EXPECT_EQ (Defa::getCid (control), 7);

    // getControls sorts the map's nodes into five arrays by their "kind" text.
    juce::Array<juce::ValueTree> buttons, knobs, jogs, faders, masters;
    loaded.getControls (buttons, knobs, jogs, faders, masters);
    EXPECT_EQ (buttons.size(), 96);
    EXPECT_EQ (faders.size(), 8);
}

// Converts each node's "id" to an int, keeping the array's order, so whole arrays can be compared
// at once.
juce::Array<int> idsOf (const juce::Array<juce::ValueTree>& controls)
{
    juce::Array<int> ids;
    for (const auto& control : controls)
        ids.add (int (control["id"]));
    return ids;
}

// Both ends are inclusive, so idRange (103, 103) yields the single id 103.
juce::Array<int> idRange (int first, int last)
{
    juce::Array<int> ids;
    for (int id = first; id <= last; ++id)
        ids.add (id);
    return ids;
}

TEST_F (ControllerMapTest, GetControlsSortsEachKindByIdWhateverTheChildOrder)
{
    const CtMap map { CtMode (CtMode::mackie) };
    auto controls = controlsOf (map);

    // Reverse the children, then interleave them a bit more.
    for (int i = 0; i < 114; ++i)
        controls.moveChild (113, i, nullptr);
    // The loop before this one reverses the children: each step brings the current last child to
    // position i. This loop then moves every third position towards the back (0 to 113, 3 to 112
    // and so on), so neither ascending nor descending order survives.
    for (int i = 0; i < 114; i += 3)
        controls.moveChild (i, 113 - i / 2, nullptr);

    // Guards the shuffle itself, so that the sorted result below cannot come from an order that
    // was already right.
    ASSERT_NE (int (controls.getChild (0)["id"]), 1);

    juce::Array<juce::ValueTree> buttons, knobs, jogs, faders, masters;
    map.getControls (buttons, knobs, jogs, faders, masters);

    // Buttons are two runs, 1 to 94 and then 113 and 114, expected in ascending id order within a
    // single array.
    auto expectedButtons = idRange (1, 94);
    expectedButtons.addArray (idRange (113, 114));

    EXPECT_EQ (idsOf (buttons), expectedButtons);
    EXPECT_EQ (idsOf (knobs), idRange (95, 102));
    EXPECT_EQ (idsOf (jogs), idRange (103, 103));
    EXPECT_EQ (idsOf (faders), idRange (104, 111));
    EXPECT_EQ (idsOf (masters), idRange (112, 112));

    // The arrays hold the map's own nodes, not copies.
    EXPECT_EQ (knobs[0], map.getControlById (95));
}

// Kind text must match exactly: "Knob" and " fader" are not recognised and land among the buttons.
// The arrays are appended to, not cleared, so the id 0 node added first stays at the front.
TEST_F (ControllerMapTest, GetControlsTreatsUnknownKindTextAsButtonAndAppends)
{
    const CtMap map { CtMode (CtMode::mackie) };
    map.getControlById (95).setProperty ("kind", "Knob", nullptr);
    map.getControlById (104).setProperty ("kind", " fader", nullptr);

    juce::Array<juce::ValueTree> buttons, knobs, jogs, faders, masters;
    buttons.add (juce::ValueTree ("control").setProperty ("id", 0, nullptr));

    map.getControls (buttons, knobs, jogs, faders, masters);

    // The count is the one node already there, the 96 real buttons, and the two misread controls.
    EXPECT_EQ (buttons.size(), 1 + 96 + 2);
    EXPECT_EQ (knobs.size(), 7);
    EXPECT_EQ (faders.size(), 7);
    EXPECT_TRUE (idsOf (buttons).contains (95));
    EXPECT_TRUE (idsOf (buttons).contains (104));
    EXPECT_EQ (int (buttons.getFirst()["id"]), 0);
}

// getNumControls reports 114 whatever the tree holds: a three-control tree, a bare map node or an
// invalid tree. Only getControl reflects what is really there, so index 3 is invalid here.
TEST_F (ControllerMapTest, NumberOfControlsIsFixedEvenForAShortTree)
{
    juce::ValueTree shortTree ("map");
    shortTree.setProperty ("mode", "user-defined", nullptr);
    auto controls = shortTree.getOrCreateChildWithName ("controls", nullptr);
    for (int id = 1; id <= 3; ++id)
        controls.appendChild (juce::ValueTree ("control").setProperty ("id", id, nullptr), nullptr);

    const CtMap map (shortTree);
    EXPECT_EQ (map.getNumControls(), 114);
    EXPECT_FALSE (map.getControl (3).isValid());

    EXPECT_EQ (CtMap (juce::ValueTree ("map")).getNumControls(), 114);
    EXPECT_EQ (CtMap (juce::ValueTree()).getNumControls(), 114);
}

// ControlSorter compares ids as numbers even when stored as text. "12" sorts after 3, which plain
// text order would reverse, and "7" ties with 7.
TEST (ControlSorterTest, ComparesByIdAlsoWhenIdsAreText)
{
    const ControlSorter sorter;
    const auto control = [] (const juce::var& id)
    { return juce::ValueTree ("control").setProperty ("id", id, nullptr); };

    EXPECT_LT (sorter.compareElements (control (3), control (12)), 0);
    EXPECT_GT (sorter.compareElements (control ("12"), control (3)), 0);
    EXPECT_EQ (sorter.compareElements (control ("7"), control (7)), 0);
}
} // namespace
