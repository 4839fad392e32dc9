// The MIDI monitor window's table: what its rows say, its filters, Pause, Clear and Save.

#include "tests/editor/EditorTestSupport.h"

#include "editor/MonitorComponent.h"
#include "core/SurfaceConnection.h"
#include "core/SurfaceMessages.h"
#include "platform/MidiPorts.h"
#include "tests/support/OneSurfacePorts.h"

using tesk::test::EditorTest;

namespace
{
using tesk::test::OneSurfacePorts;

/** What a control of the factory MCP map sends, as the surface would send it. */
juce::MidiMessage sentByControl (int controlId)
{
    // Every call with the same control id gives the same bytes, which lets the filter test tell
    // its rows apart by their bytes column alone.
    return tesk::test::messageFrom (CtMap (CtMode (CtMode::mackie)), controlId, 127, 1, 4000);
}

// Fixture with one simulated surface's ports, a connection over them whose history holds at most
// 1000 lines, and the monitor window reading that connection. Members are built in declaration
// order, so the ports exist before the connection and the connection before the monitor; they are
// destroyed in reverse.
class MonitorTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The input must be open before any test delivers a message. A fatal failure here stops
        // SetUp, and the test body is not run.
        connection.update();
        ASSERT_TRUE (connection.isListening());
        // A real size gives the table rows with positions and a viewport, which the scrolling
        // checks in the pause test need.
        monitor.setSize (900, 400);
    }

    // Looks a child up by component ID and casts it to the asked type. It throws rather than
    // returning null, so a renamed or retyped widget fails the test with its ID instead of
    // crashing.
    template <typename Type>
    Type& widget (const juce::String& id)
    {
        auto* c = dynamic_cast<Type*> (monitor.findChildWithID (id));
        if (c == nullptr)
            throw std::runtime_error (("no widget " + id).toStdString());
        return *c;
    }

    juce::TableListBox& table() { return widget<juce::TableListBox> ("monitorTable"); }
    int rows() { return table().getNumRows(); }

    /** Delivers messages and lets the message thread take them and the table catch up. */
    void deliverAndShow (const std::vector<juce::MidiMessage>& messages)
    {
        // The target is computed before delivery from getTotalAdded, which counts every line ever
        // added. Waiting for the old total plus n therefore still ends once the history starts
        // dropping old lines at its cap, as when the pause test delivers 1200 lines.
        const auto before = connection.getHistory().getTotalAdded() + (juce::int64) messages.size();
        for (const auto& message : messages)
            ASSERT_TRUE (ports.deliver (message)) << "the input is not open";

        // pumpUntil gives up after its timeout without failing, so a lost message shows up in the
        // row checks that follow.
        pumpUntil ([&] { return connection.getHistory().getTotalAdded() == before; });
        // The table takes new lines only at its own refresh, not when the history grows, so a
        // matching count alone does not mean the rows are shown yet.
        pump (120);  // a few refreshes of the table
    }

    static void pumpUntil (const std::function<bool()>& done, int timeoutMs = 3000)
    {
        // The deadline is fixed once, before the loop. The condition is tested before each pump,
        // so a condition that already holds returns without pumping.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done() && juce::Time::getMillisecondCounter() < end)
            pump (5);
    }

    // Reads every row the table currently shows, that is after the filters and any pause, through
    // the monitor's own getCellText.
    juce::StringArray column (int columnId)
    {
        juce::StringArray texts;
        for (int row = 0; row < rows(); ++row)
            texts.add (monitor.getCellText (row, columnId));
        return texts;
    }

    void choose (const char* boxId, int itemId)
    {
        // A synchronous notification applies the filter before choose returns, so the next check
        // can read the rows at once.
        widget<juce::ComboBox> (boxId).setSelectedId (itemId, juce::sendNotificationSync);
    }

    OneSurfacePorts ports;
    // 1000 is the history's capacity, as the pause test confirms through getHistory().size().
    SurfaceConnection connection { core(), ports, 1000 };
    MonitorComponent monitor { connection };
};

TEST_F (MonitorTest, RowsShowEachMessagesTimeDirectionPortBytesMeaningAndControl)
{
    // Note 97 on channel 1 at velocity 127 gives 90 61 7F. Controller 119 on channel 10 with value
    // 5 gives B9 77 05, as the bytes column expects.
    deliverAndShow ({ juce::MidiMessage::noteOn (1, 97, (juce::uint8) 127),
                      juce::MidiMessage::controllerEvent (10, 119, 5) });

    ASSERT_EQ (rows(), 2);

    // Texts per column, row 0 then row 1. In the factory map the note belongs to a control, whose
    // name fills the control cell. No control sends the CC, so its control cell is empty.
    const std::pair<MonitorComponent::ColumnId, juce::StringArray> expected[] {
        { MonitorComponent::directionColumn, { "in", "in" } },
        { MonitorComponent::portColumn, { "Kelvo Pro X", "Kelvo Pro X" } },
        { MonitorComponent::bytesColumn, { "90 61 7F", "B9 77 05" } },
        { MonitorComponent::meaningColumn, { "Note on, channel 1, C#(7) (97), velocity 127",
                                             "Control change 119, channel 10, value 5" } },
        { MonitorComponent::controlColumn, { "Down", "" } },
    };

    for (const auto& [columnId, texts] : expected)
    {
        SCOPED_TRACE (table().getHeader().getColumnName (columnId));
        EXPECT_EQ (column (columnId), texts);
    }

    // Seconds since the history began, to the millisecond, as the saved line has them (to the
    // microsecond).
    const auto& history = connection.getHistory();
    const auto times = column (MonitorComponent::timeColumn);

    for (int row = 0; row < 2; ++row)
    {
        // The saved line starts with the time, which ends at the first tab; that part is compared
        // with the table's cell.
        const auto saved = history.format (history.getShown (row)).upToFirstOccurrenceOf ("\t", false, false);
        // The cell must hold only digits and a point, with exactly three decimals.
        EXPECT_TRUE (times[row].matchesWildcard ("*.???", true) && times[row].containsOnly ("0123456789.")) << times[row];
        // Rounded to the millisecond: half a millisecond apart at most (a time ending in 5 rounds
        // up by exactly that, give or take the last bit of a double).
        EXPECT_NEAR (times[row].getDoubleValue(), saved.getDoubleValue(), 0.0005 + 1e-9) << saved;
    }

    // Rows keep the order in which the messages arrived.
    EXPECT_LE (times[0].getDoubleValue(), times[1].getDoubleValue());

    // A row past the end gives an empty text rather than failing.
    EXPECT_EQ (monitor.getCellText (2, MonitorComponent::bytesColumn), "");
    EXPECT_EQ (widget<juce::Label> ("statusLabel").getText(), "2 messages shown of 2");

    // The table paints its rows without a display.
    juce::Image image (juce::Image::ARGB, monitor.getWidth(), monitor.getHeight(), true);
    juce::Graphics g (image);
    // Paints the whole monitor into an offscreen image. The check is only that painting completes.
    monitor.paintEntireComponent (g, true);
}

TEST_F (MonitorTest, EachFilterNarrowsTheRows)
{
    // One message from each kind of control of the factory map, and three that no control sends.
    const juce::uint8 sysex[] { 0x00, 0x20, 0x33, 0x01 };
    // Control ids 94, 95, 103, 104, 112 and 113 give one message from each kind of control named
    // beside them. The CC, program change and sysex come from no control of the map.
    // createSysExMessage wraps the four data bytes.
    const std::pair<const char*, juce::MidiMessage> delivered[] {
        { "button", sentByControl (94) },
        { "knob", sentByControl (95) },
        { "jog", sentByControl (103) },
        { "fader", sentByControl (104) },
        { "master", sentByControl (112) },
        { "pedal", sentByControl (113) },
        { "cc", juce::MidiMessage::controllerEvent (10, 119, 5) },
        { "program", juce::MidiMessage::programChange (16, 3) },
        { "sysex", juce::MidiMessage::createSysExMessage (sysex, 4) },
    };

    std::vector<juce::MidiMessage> messages;
    // Delivery follows the table's order, so rows arrive in this order.
    for (const auto& [name, message] : delivered)
        messages.push_back (message);

    deliverAndShow (messages);
    ASSERT_EQ (rows(), 9);

    // The rows left, by the name of the message each shows.
    const auto rowNames = [&]
    {
        juce::StringArray names;
        for (const auto& bytes : column (MonitorComponent::bytesColumn))
            for (const auto& [name, message] : delivered)
                if (SurfaceMessages::hexBytes (message.getRawData(), message.getRawDataSize()) == bytes)
                    names.add (name);
        return names;
    };

    struct Case
    {
        const char* boxId;
        int itemId;
        juce::StringArray shown;
    };

    // Item 1 of every box is the unfiltered choice, as the reset after each case shows. Every
    // message here comes in, so one direction item keeps all nine and the other keeps none.
    // Channel items run one above the channel: the CC on channel 10 is item 11, and the program
    // change on channel 16 is item 17.
    const Case cases[] {
        { "directionFilter", 2, { "button", "knob", "jog", "fader", "master", "pedal", "cc", "program", "sysex" } },
        { "directionFilter", 3, {} },
        { "typeFilter", 2, { "button", "pedal" } },
        { "typeFilter", 3, { "knob", "jog", "cc" } },
        { "typeFilter", 4, { "program" } },
        { "typeFilter", 5, { "fader", "master" } },
        { "typeFilter", 6, { "sysex" } },
        { "channelFilter", 2, { "button", "knob", "jog", "fader", "pedal" } },
        { "channelFilter", 10, { "master" } },
        { "channelFilter", 11, { "cc" } },
        { "channelFilter", 17, { "program" } },
        { "channelFilter", 5, {} },
        { "kindFilter", 2, { "button" } },
        { "kindFilter", 3, { "knob" } },
        { "kindFilter", 4, { "jog" } },
        { "kindFilter", 5, { "fader" } },
        { "kindFilter", 6, { "master" } },
        { "kindFilter", 7, { "pedal" } },
        { "kindFilter", 8, { "cc", "program", "sysex" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.boxId) + " item " + juce::String (c.itemId));
        choose (c.boxId, c.itemId);
        EXPECT_EQ (rowNames(), c.shown);

        // Resets the box and checks that all nine rows return, so each case starts from an
        // unfiltered table.
        choose (c.boxId, 1);
        EXPECT_EQ (rows(), 9);
    }

    // Filters combine.
    choose ("typeFilter", 3);
    choose ("channelFilter", 2);
    choose ("kindFilter", 4);
    EXPECT_EQ (rowNames(), juce::StringArray ({ "jog" }));
}

TEST_F (MonitorTest, PauseHoldsTheTableStillWhileTheHistoryRecords)
{
    // Note n % 128 on channel 2, so that each row's bytes tell which message it shows.
    const auto notes = [] (int from, int count)
    {
        // n % 128 keeps the note number within 0 to 127. Channel 2 makes the status byte 91.
        std::vector<juce::MidiMessage> messages;
        for (int n = from; n < from + count; ++n)
            messages.push_back (juce::MidiMessage::noteOn (2, n % 128, (juce::uint8) 1));
        return messages;
    };

    // A row counts as on screen when its whole rectangle lies inside the viewport's bounds, both
    // taken in the table's coordinates.
    const auto lastRowIsOnScreen = [this] (int row)
    {
        const auto view = table().getViewport()->getBounds();
        const auto last = table().getRowPosition (row, true);
        return view.getY() <= last.getY() && last.getBottom() <= view.getBottom();
    };

    deliverAndShow (notes (0, 100));
    ASSERT_EQ (rows(), 100);
    // While the table is not paused, it scrolls to follow the newest row.
    EXPECT_TRUE (lastRowIsOnScreen (99));

    const auto shownBefore = column (MonitorComponent::bytesColumn);
    // Kept so the paused table can be shown not to scroll.
    const auto scrolledTo = table().getViewport()->getViewPositionY();

    widget<juce::Button> ("pauseButton").triggerClick();
    pump (20);
    // The pump lets the click take effect before the state is read.
    EXPECT_TRUE (monitor.isPaused());

    // More than the history holds (1000): the lines the table showed are dropped from it.
    deliverAndShow (notes (100, 1200));

    // 100 plus 1200 makes 1300 lines added. The history keeps the last 1000, notes 300 to 1299, so
    // every line the paused table shows is gone from it.
    EXPECT_EQ (connection.getHistory().size(), 1000);
    // The paused table still shows its 100 rows, and the status line counts them against the 1000
    // the history holds.
    EXPECT_EQ (rows(), 100);
    EXPECT_EQ (column (MonitorComponent::bytesColumn), shownBefore);
    EXPECT_EQ (table().getViewport()->getViewPositionY(), scrolledTo);
    EXPECT_EQ (widget<juce::Label> ("statusLabel").getText(), "100 messages shown of 1000 (paused)");

    widget<juce::Button> ("pauseButton").triggerClick();
    pump (20);

    EXPECT_FALSE (monitor.isPaused());
    // On resume the table takes the whole history. Row 0 is note 300, and 300 % 128 = 44 = 2C. Row
    // 999 is note 1299, and 1299 % 128 = 19 = 13.
    EXPECT_EQ (rows(), 1000);
    EXPECT_EQ (monitor.getCellText (0, MonitorComponent::bytesColumn), "91 2C 01");    // note 300 % 128
    EXPECT_EQ (monitor.getCellText (999, MonitorComponent::bytesColumn), "91 13 01");  // note 1299 % 128
    // Once resumed, the table again scrolls to follow the newest row.
    EXPECT_TRUE (lastRowIsOnScreen (999));
}

TEST_F (MonitorTest, NewLinesReachTheTableOnlyAtItsNextRefresh)
{
    deliverAndShow ({ juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1) });
    ASSERT_EQ (rows(), 1);

    // Taken from the queue at once, as a burst is: the history grows, the table waits for its frame.
    for (int n = 0; n < 50; ++n)
        ASSERT_TRUE (ports.deliver (juce::MidiMessage::noteOn (1, 2, (juce::uint8) 1))) << "the input is not open";
    // takeWaitingMessages drains the queue on this thread without pumping, so the history grows
    // while the table's refresh has not yet run.
    connection.takeWaitingMessages();

    EXPECT_EQ (connection.getHistory().size(), 51);
    // Fifty lines are in the history but still only one row, until the next refresh.
    EXPECT_EQ (rows(), 1);

    pumpUntil ([this] { return rows() == 51; });
    EXPECT_EQ (rows(), 51);
}

TEST_F (MonitorTest, TheTableStopsRefreshingOnceItHasCaughtUp)
{
    // Nothing has been added yet, so the table has nothing to catch up on.
    EXPECT_FALSE (monitor.isCatchingUp()) << "before any message";

    ASSERT_TRUE (ports.deliver (juce::MidiMessage::noteOn (1, 2, (juce::uint8) 1))) << "the input is not open";
    connection.takeWaitingMessages();
    // Taking a message starts the catching up at once, before any frame has run.
    EXPECT_TRUE (monitor.isCatchingUp());

    // One frame shows the message, the next finds nothing new and stops.
    pumpUntil ([this] { return ! monitor.isCatchingUp(); });
    EXPECT_FALSE (monitor.isCatchingUp());
    EXPECT_EQ (rows(), 1);
}

TEST_F (MonitorTest, ClearEmptiesTheTableAndTheHistory)
{
    deliverAndShow ({ juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1), juce::MidiMessage::noteOn (1, 2, (juce::uint8) 1) });
    ASSERT_EQ (rows(), 2);

    widget<juce::Button> ("clearButton").triggerClick();
    pump (20);

    // Clear empties the table and the connection's history alike, and the cell and status texts
    // follow.
    EXPECT_EQ (rows(), 0);
    EXPECT_EQ (connection.getHistory().size(), 0);
    EXPECT_EQ (monitor.getCellText (0, MonitorComponent::meaningColumn), "");
    EXPECT_EQ (widget<juce::Label> ("statusLabel").getText(), "0 messages shown of 0");

    // The table still takes new messages after a clear.
    deliverAndShow ({ juce::MidiMessage::noteOn (1, 3, (juce::uint8) 1) });
    EXPECT_EQ (rows(), 1);
}

TEST_F (MonitorTest, SaveWritesTheLinesTheFiltersLetThrough)
{
    // Two messages come from controls 94 and 104, and the CC comes from no control. Kind item 8
    // leaves just the CC.
    deliverAndShow ({ sentByControl (94), juce::MidiMessage::controllerEvent (10, 119, 5), sentByControl (104) });
    choose ("kindFilter", 8);  // no control
    ASSERT_EQ (rows(), 1);

    const juce::TemporaryFile saved (".txt");
    ASSERT_TRUE (monitor.saveTo (saved.getFile()).wasOk());

    const auto text = saved.getFile().loadFileAsString();
    // The file equals the history's formatShown text, so Save writes only the lines the filters
    // let through, not the whole history.
    EXPECT_EQ (text, connection.getHistory().formatShown());
    // Each line holds tab-separated fields: time, direction, port, bytes, meaning, then the
    // control, which is empty here, ended by a newline.
    EXPECT_TRUE (text.contains ("\tin\tKelvo Pro X\tB9 77 05\tControl change 119, channel 10, value 5\t\n")) << text;
    // The filters let one line through, so exactly one line is saved.
    EXPECT_EQ (juce::StringArray::fromLines (text.trimEnd()).size(), 1);
}

TEST_F (MonitorTest, AFailedSaveSaysWhereAndWhatToDo)
{
    deliverAndShow ({ juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1) });

    const juce::TemporaryFile folder;
    // The target's folder does not exist, so the write must fail.
    const auto target = folder.getFile().getChildFile ("missing").getChildFile ("messages.txt");
    const auto result = monitor.saveTo (target);

    ASSERT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains (target.getFullPathName())) << result.getErrorMessage();
    EXPECT_TRUE (result.getErrorMessage().contains ("Choose a folder")) << result.getErrorMessage();
    // A failed save leaves no file behind.
    EXPECT_FALSE (target.exists());
}
}

namespace
{
TEST_F (MonitorTest, AMapTransferIsOneRowThatOpensToItsMessages)
{
    // The time column's header names its unit, seconds.
    EXPECT_EQ (table().getHeader().getColumnName (MonitorComponent::timeColumn), "Time (s)");

    // A control message before the transfer and another after it put the transfer's row between
    // two ordinary rows.
    deliverAndShow ({ sentByControl (87) });
    core().setCurrentOutputDevice ("Kelvo Pro X");
    // Sends the current map to the selected output, which the wait below counts as 262 outgoing
    // messages.
    ASSERT_TRUE (core().sendCurrentMapping().wasOk());
    // Waits for the first message plus the transfer's 262.
    pumpUntil ([&] { return connection.getHistory().getTotalAdded() == 1 + 262; });
    deliverAndShow ({ sentByControl (88) });

    // Play, the transfer, Record.
    ASSERT_EQ (rows(), 3);
    EXPECT_FALSE (monitor.isTransferRow (0));
    EXPECT_TRUE (monitor.isTransferRow (1));
    EXPECT_EQ (monitor.getCellText (1, MonitorComponent::meaningColumn), "Map transfer to Kelvo Pro X: 262 messages");
    EXPECT_EQ (monitor.getCellText (1, MonitorComponent::directionColumn), "out");
    EXPECT_EQ (monitor.getCellText (2, MonitorComponent::controlColumn), "Record");
    // The status line counts messages, not rows: 1 + 262 + 1 = 264, though only three rows show.
    EXPECT_EQ (widget<juce::Label> ("statusLabel").getText(), "264 messages shown of 264");

    // Opened, its messages follow it; closed again, they go.
    monitor.toggleTransfer (1);
    // Opening inserts the 262 messages right after row 1, which moves the last row to 3 + 261 =
    // 264, the last of 265 rows.
    ASSERT_EQ (rows(), 3 + 262);
    EXPECT_TRUE (monitor.isTransferOpen (1));
    // The transfer's first message starts with status 9F, a note-on on channel 16.
    EXPECT_TRUE (monitor.getCellText (2, MonitorComponent::bytesColumn).startsWith ("9F ")) << monitor.getCellText (2, MonitorComponent::bytesColumn);
    EXPECT_FALSE (monitor.isTransferRow (2));
    EXPECT_EQ (monitor.getCellText (3 + 261, MonitorComponent::controlColumn), "Record");

    monitor.toggleTransfer (1);
    // Closing the transfer removes its messages again, leaving the three rows.
    EXPECT_EQ (rows(), 3);

    // Columns are as wide as their texts: the meaning of the transfer's row shows whole.
    const auto meaning = monitor.getCellText (1, MonitorComponent::meaningColumn);
    // The column must be at least as wide as the text in a 13-point font, plus a margin of 20.
    EXPECT_GE (table().getHeader().getColumnWidth (MonitorComponent::meaningColumn),
               juce::Font (13.0f).getStringWidth (meaning) + 20);
    EXPECT_GE (table().getHeader().getColumnWidth (MonitorComponent::portColumn), juce::Font (13.0f).getStringWidth ("Kelvo Pro X"));
}
}
