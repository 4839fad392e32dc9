/*
 * Shows the traffic recorded in the connection's history as a table, with filters, pause, clear
 * and save. The connection calls trafficAdded, a timer gathers bursts into one refresh per frame,
 * and showChanges rebuilds rowRefs, which folds runs of outgoing carrier messages into transfer
 * rows that open and close. Cell texts are the tab-separated fields of history.format, so the
 * table matches the saved text. Pausing copies the history's shown lines into pausedLines, and
 * every line lookup reads from that copy while it exists. MonitorWindow hosts the component, keeps
 * the surface's badge in its title, hides on close or Escape, and can place itself beside the
 * editor.
 */
#include "editor/MonitorComponent.h"

#include "platform/WholeFile.h"

namespace
{
    constexpr int refreshesPerSecond = 30;
    constexpr int barHeight = 32;
    constexpr int statusHeight = 22;

    const juce::String saveTitle { "Save Messages" };

    // Item ids start at 1, so applyFilter subtracts 1 to get a zero-based choice. The first entry
    // is selected without notification, before onChange is set.
    void fill (juce::ComboBox& box, const juce::StringArray& items)
    {
        box.addItemList (items, 1);
        box.setSelectedId (1, juce::dontSendNotification);
    }
}

//==============================================================================
MonitorComponent::MonitorComponent (SurfaceConnection& c)
    : connection (c), history (c.getHistory())
{
    setComponentID ("monitor");

    fill (directionFilter, { "Both", "From surface", "To surface" });
    fill (typeFilter, { "All types", "Note", "Control change", "Program change", "Pitch bend", "Other" });
    fill (kindFilter, { "All controls", "Buttons", "Knobs", "Jog wheel", "Faders", "Master fader", "Pedals", "No control" });

    // Id 1 is "All channels" and channel n has id n + 1, so getSelectedId() - 1 in applyFilter
    // gives 0 for all channels and 1 to 16 for a single one.
    channelFilter.addItem ("All channels", 1);
    for (int channel = 1; channel <= 16; ++channel)
        channelFilter.addItem ("Channel " + juce::String (channel), channel + 1);
    channelFilter.setSelectedId (1, juce::dontSendNotification);

    directionFilter.setTooltip ("Messages from the surface, to it, or both");
    typeFilter.setTooltip ("Only messages of this type");
    channelFilter.setTooltip ("Only messages on this MIDI channel");
    kindFilter.setTooltip ("Only messages from this kind of control in the current map");

    const std::pair<juce::ComboBox*, const char*> filters[] {
        { &directionFilter, "directionFilter" }, { &typeFilter, "typeFilter" },
        { &channelFilter, "channelFilter" },     { &kindFilter, "kindFilter" } };

    for (const auto& [box, id] : filters)
    {
        box->setComponentID (id);
        // onChange is set only after fill has selected the first entries, so building the filters
        // does not call applyFilter.
        box->onChange = [this] { applyFilter(); };
        addAndMakeVisible (*box);
    }

    saveButton.setButtonText (juce::String (juce::CharPointer_UTF8 ("Save\xe2\x80\xa6")));

    pauseButton.setComponentID ("pauseButton");
    pauseButton.setClickingTogglesState (true);
    pauseButton.setTooltip ("Holds the table still; messages are still recorded");
    // The button's own toggle state decides whether the table pauses or resumes.
    pauseButton.onClick = [this] { setPaused (pauseButton.getToggleState()); };

    clearButton.setComponentID ("clearButton");
    clearButton.setTooltip ("Forgets every message recorded so far");
    clearButton.onClick = [this] { clearHistory(); };

    saveButton.setComponentID ("saveButton");
    saveButton.setTooltip ("Writes the messages the filters let through to a text file");
    saveButton.onClick = [this] { chooseFileAndSave(); };

    for (auto* button : { &pauseButton, &clearButton, &saveButton })
        addAndMakeVisible (*button);

    statusLabel.setComponentID ("statusLabel");
    statusLabel.setFont (juce::Font (13.0f));
    addAndMakeVisible (statusLabel);

    table.setComponentID ("monitorTable");
    table.setModel (this);
    table.setRowHeight (20);

    // Sorting would fight the table's following of the newest line.
    constexpr int columnFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable;
    auto& header = table.getHeader();
    header.addColumn ("Time (s)", timeColumn, 80, 50, 200, columnFlags);
    header.addColumn ("Dir", directionColumn, 40, 30, 80, columnFlags);
    header.addColumn ("Port", portColumn, 110, 40, 400, columnFlags);
    header.addColumn ("Bytes", bytesColumn, 150, 40, 600, columnFlags);
    header.addColumn ("Meaning", meaningColumn, 300, 60, 1200, columnFlags);
    header.addColumn ("Control", controlColumn, 120, 40, 400, columnFlags);
    addAndMakeVisible (table);

    // The listener is registered before the first showChanges, so traffic that arrives afterwards
    // also marks the table for a refresh.
    connection.addListener (this);
    showChanges();

    setSize (860, 520);
}

MonitorComponent::~MonitorComponent()
{
    connection.removeListener (this);
    // The model is detached before the members go, so the table keeps no pointer to this object.
    table.setModel (nullptr);
}

//==============================================================================
void MonitorComponent::resized()
{
    auto area = getLocalBounds();

    auto bar = area.removeFromTop (barHeight).reduced (6, 4);
    // The buttons are placed from the right edge: Save, then Clear, then Pause, each 70 wide with
    // 4 pixels between them.
    for (auto* button : { &saveButton, &clearButton, &pauseButton })
    {
        button->setBounds (bar.removeFromRight (70));
        bar.removeFromRight (4);
    }

    bar.removeFromRight (8);
    // The four filters share what is left, each at least 60 wide; on a narrow window they can run
    // past the buttons' edge.
    const int boxWidth = juce::jmax (60, bar.getWidth() / 4 - 4);
    for (auto* box : { &directionFilter, &typeFilter, &channelFilter, &kindFilter })
    {
        box->setBounds (bar.removeFromLeft (boxWidth));
        bar.removeFromLeft (4);
    }

    statusLabel.setBounds (area.removeFromBottom (statusHeight).reduced (4, 0));
    table.setBounds (area);
}

void MonitorComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

//==============================================================================
int MonitorComponent::numLines() const
{
    // While paused, the count and the lines come from the copy; otherwise they come from the
    // history's filtered view.
    return paused ? (int) pausedLines.size() : history.getNumShown();
}

const MonitorHistory::Line* MonitorComponent::lineAtIndex (int index) const
{
    // Between refreshes the history may have fewer lines than the table has rows (Clear, or the
    // oldest lines dropped), so indexes are checked against what is there now.
    if (paused)
        return juce::isPositiveAndBelow (index, (int) pausedLines.size()) ? &pausedLines[(size_t) index] : nullptr;

    return juce::isPositiveAndBelow (index, history.getNumShown()) ? &history.getShown (index) : nullptr;
}

// A table row is looked up in rowRefs first, and its line index is then checked against what is
// there now.
const MonitorHistory::Line* MonitorComponent::lineAt (int row) const
{
    if (! juce::isPositiveAndBelow (row, (int) rowRefs.size()))
        return nullptr;

    return lineAtIndex (rowRefs[(size_t) row].line);
}

void MonitorComponent::rebuildRows()
{
    // A map transfer travels as a run of carrier messages (note on, channel 16) to the surface:
    // one row for the run, and its messages under it while it is open.
    const auto isCarrier = [] (const MonitorHistory::Line& line)
    {
        return ! line.entry.incoming && line.entry.size == 3 && line.entry.bytes[0] == 0x9f;
    };

    rowRefs.clear();
    const int n = numLines();
    rowRefs.reserve ((size_t) n);

    for (int i = 0; i < n;)
    {
        const auto& first = *lineAtIndex (i);
        int end = i + 1;
        int carriers = isCarrier (first) ? 1 : 0;

        // From its first carrier on, everything that went out in a row is the transfer's: the
        // carriers, the System Exclusive start and the end message between them.
        if (carriers > 0)
            for (; end < n && ! lineAtIndex (end)->entry.incoming; ++end)
                carriers += isCarrier (*lineAtIndex (end)) ? 1 : 0;

        if (carriers >= smallestTransfer)
        {
            rowRefs.push_back ({ i, end - i, true, false });

            // Open transfers are keyed by the serial of their first line, so a transfer stays open
            // while lines shift or the oldest are dropped.
            if (openTransfers.count (first.serial) > 0)
                for (int k = i; k < end; ++k)
                    rowRefs.push_back ({ k, 1, false, true });
        }
        else
        {
            // A run with too few carriers is listed line by line, as ordinary traffic.
            for (int k = i; k < end; ++k)
                rowRefs.push_back ({ k, 1, false, false });
        }

        i = end;
    }
}

bool MonitorComponent::isTransferRow (int row) const
{
    return juce::isPositiveAndBelow (row, (int) rowRefs.size()) && rowRefs[(size_t) row].transfer;
}

bool MonitorComponent::isTransferOpen (int row) const
{
    const auto* line = lineAt (row);
    return isTransferRow (row) && line != nullptr && openTransfers.count (line->serial) > 0;
}

void MonitorComponent::toggleTransfer (int row)
{
    const auto* line = lineAt (row);
    if (! isTransferRow (row) || line == nullptr)
        return;

    // erase returns 0 when the serial was not there, and then it is inserted, so each call flips
    // the state.
    if (! openTransfers.erase (line->serial))
        openTransfers.insert (line->serial);

    rebuildRows();
    // The table is updated here directly, without showChanges, so opening a transfer neither
    // refits the columns nor scrolls to the newest row.
    rowsInTable = (int) rowRefs.size();
    table.updateContent();
    table.repaint();
}

void MonitorComponent::cellClicked (int row, int, const juce::MouseEvent&)
{
    toggleTransfer (row);
}

void MonitorComponent::fitColumns()
{
    // Each column as wide as the widest of its header and the newest rows' texts.
    auto& header = table.getHeader();
    // Only the last 200 rows are measured, which keeps the cost bounded however long the history
    // is.
    const int newest = juce::jmax (0, rowsInTable - 200);

    for (int column = timeColumn; column <= controlColumn; ++column)
    {
        const auto& font = column == bytesColumn ? bytesFont : cellFont;
        int widest = cellFont.getStringWidth (header.getColumnName (column)) + 24;

        for (int row = newest; row < rowsInTable; ++row)
            widest = juce::jmax (widest, font.getStringWidth (getCellText (row, column)) + (isTransferRow (row) && column == meaningColumn ? 26 : 12));

        if (column == meaningColumn)
            widest = juce::jmax (widest, 300);

        // The Meaning column is at least 300 wide, and every column is kept between 40 and 900.
        header.setColumnWidth (column, juce::jlimit (40, 900, widest));
    }
}

juce::String MonitorComponent::getCellText (int row, int columnId) const
{
    const auto* line = lineAt (row);
    if (line == nullptr)
        return {};

    if (isTransferRow (row))
    {
        // A transfer row shows the first line's time, port and bytes. The bytes get a suffix, and
        // the meaning gives the number of messages in the run.
        const int count = rowRefs[(size_t) row].count;
        const auto port = getCellTextOfLine (*line, portColumn);

        switch (columnId)
        {
            case timeColumn:      return getCellTextOfLine (*line, timeColumn);
            // Every line of a run is outgoing, so the direction is always "out".
            case directionColumn: return "out";
            case portColumn:      return port;
            case bytesColumn:     return getCellTextOfLine (*line, bytesColumn) + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xa6"));
            case meaningColumn:   return "Map transfer to " + port + ": " + juce::String (count) + " messages";
            default:              return {};
        }
    }

    return getCellTextOfLine (*line, columnId);
}

juce::String MonitorComponent::getCellTextOfLine (const MonitorHistory::Line& lineRef, int columnId) const
{
    const auto* line = &lineRef;

    // The cells are the fields of the saved line, so the table and the saved text always agree.
    if (line->serial != cachedSerial)
    {
        // paintCell asks for each column of a row in turn, so caching the split fields of one
        // line, keyed by its serial, formats each line once.
        cachedCells = juce::StringArray::fromTokens (history.format (*line), "\t", "");
        cachedSerial = line->serial;
    }

    // A line that splits into fewer than six fields shows empty cells.
    if (cachedCells.size() < 6)
        return {};

    const int last = cachedCells.size() - 1;

    switch (columnId)
    {
        case timeColumn:      return juce::String (cachedCells[0].getDoubleValue(), 3);
        case directionColumn: return cachedCells[1];
        // A tab in a port's name would split it: the other fields are counted from either end.
        case portColumn:      return cachedCells.joinIntoString ("\t", 2, last - 4);
        case bytesColumn:     return cachedCells[last - 2];
        case meaningColumn:   return cachedCells[last - 1];
        case controlColumn:   return cachedCells[last];
        default:              return {};
    }
}

int MonitorComponent::getNumRows()
{
    // The count is the one last given to updateContent, so it stays the same until the next
    // refresh even if the history changes in the meantime.
    return rowsInTable;
}

void MonitorComponent::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    const auto base = findColour (juce::ListBox::backgroundColourId);

    // Odd rows get a slightly contrasting fill; a selected row uses the highlight colour instead.
    if (selected)
        g.fillAll (findColour (juce::TextEditor::highlightColourId));
    else if (row % 2 != 0)
        g.fillAll (base.contrasting (0.04f));
}

void MonitorComponent::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    const auto* line = lineAt (row);
    if (line == nullptr)
        return;

    auto text = getCellText (row, columnId);
    const auto colour = findColour (juce::ListBox::textColourId);
    int indent = 4;

    if (columnId == meaningColumn && isTransferRow (row))
    {
        // A triangle that says the row opens (pointing right) or is open (pointing down).
        juce::Path triangle;
        // The triangle is centred at x = 10 inside the 20-pixel indent.
        const float cx = 10.0f, cy = (float) height / 2.0f;
        if (isTransferOpen (row))
            triangle.addTriangle (cx - 4.0f, cy - 2.5f, cx + 4.0f, cy - 2.5f, cx, cy + 3.5f);
        else
            triangle.addTriangle (cx - 2.5f, cy - 4.0f, cx - 2.5f, cy + 4.0f, cx + 3.5f, cy);
        g.setColour (colour);
        g.fillPath (triangle);
        indent = 20;
    }
    else if (columnId == meaningColumn && juce::isPositiveAndBelow (row, (int) rowRefs.size()) && rowRefs[(size_t) row].member)
    {
        // Member rows are indented further than their transfer row's text, so they read as
        // belonging to it.
        indent = 24;
    }

    // What went to the surface is told apart from what came from it at a glance.
    g.setColour (line->entry.incoming ? colour : colour.interpolatedWith (juce::Colours::cornflowerblue, 0.6f));

    g.setFont (columnId == bytesColumn ? bytesFont : cellFont);

    g.drawText (text, indent, 0, width - indent - 4, height, columnId == timeColumn ? juce::Justification::centredRight
                                                                       : juce::Justification::centredLeft, true);
}

//==============================================================================
void MonitorComponent::trafficAdded()
{
    // However many messages come, the table catches up at most once a frame.
    dirty = true;

    // The timer is started only when it is not already running, so a burst of messages starts it
    // once.
    if (! isTimerRunning())
        startTimerHz (refreshesPerSecond);
}

void MonitorComponent::timerCallback()
{
    // One tick with nothing new stops the timer; the next trafficAdded starts it again.
    if (! dirty)
    {
        stopTimer();
        return;
    }

    dirty = false;

    // While paused, only the status text changes, since the counts and the lost total still move;
    // the table keeps its rows.
    if (paused)
        statusLabel.setText (getStatusText(), juce::dontSendNotification);
    else
        showChanges();
}

void MonitorComponent::showChanges()
{
    const int before = rowsInTable;
    rebuildRows();
    rowsInTable = (int) rowRefs.size();
    table.updateContent();

    // The columns are refitted only when the row count changes, which is also why the table is
    // repainted unconditionally below.
    if (rowsInTable != before)
        fitColumns();

    // Following the newest row stops while paused.
    if (! paused && rowsInTable > 0)
        table.scrollToEnsureRowIsOnscreen (rowsInTable - 1);

    // With a full history the row count stays the same while every row's line changes.
    table.repaint();
    statusLabel.setText (getStatusText(), juce::dontSendNotification);
}

juce::String MonitorComponent::getStatusText() const
{
    const int messages = numLines();
    // For example: "1 message shown of 40, 2 lost (paused)". The first number counts the lines
    // shown now (the copy while paused); the second counts everything the history holds.
    auto text = juce::String (messages) + (messages == 1 ? " message" : " messages")
              + " shown of " + juce::String (history.size());

    if (const auto lost = connection.getLostMessages(); lost > 0)
        text << ", " << lost << " lost";

    if (paused)
        text << " (paused)";

    return text;
}

//==============================================================================
void MonitorComponent::applyFilter()
{
    MonitorFilter filter;
    // Each zero-based choice follows the item order given in the constructor; a channel of 0
    // stands for all channels.
    filter.direction = (MonitorFilter::Direction) (directionFilter.getSelectedId() - 1);
    filter.type = (MonitorFilter::Type) (typeFilter.getSelectedId() - 1);
    filter.channel = channelFilter.getSelectedId() - 1;
    filter.kind = (MonitorFilter::ControlKind) (kindFilter.getSelectedId() - 1);
    history.setFilter (filter);

    // A filter chosen while paused applies at once, to what the history holds now.
    if (paused)
        setPaused (true);
    else
        showChanges();
}

void MonitorComponent::setPaused (bool shouldPause)
{
    paused = shouldPause;
    // The toggle state is set without notification, so the button's onClick does not run again
    // when applyFilter calls this method.
    pauseButton.setToggleState (paused, juce::dontSendNotification);

    pausedLines.clear();

    if (paused)
    {
        pausedLines.reserve ((size_t) history.getNumShown());
        for (int i = 0; i < history.getNumShown(); ++i)
            pausedLines.push_back (history.getShown (i));
    }
    else
    {
        // Resuming also releases the copy's memory.
        pausedLines.shrink_to_fit();
    }

    showChanges();
}

void MonitorComponent::clearHistory()
{
    // Both the history and the copy are emptied; a paused table stays paused, with no rows.
    history.clear();
    pausedLines.clear();
    showChanges();
}

//==============================================================================
juce::Result MonitorComponent::saveTo (const juce::File& file) const
{
    const auto failure = [&file] (const juce::String& why)
    {
        // The message gives the path, the reason when there is one, and what the user can do next.
        return juce::Result::fail ("The messages could not be saved to " + file.getFullPathName()
                                   + (why.isNotEmpty() ? " (" + why + ")" : juce::String()) + ".\n\n"
                                   "Choose a folder you may write to, on a disk with free space, and save again.");
    };

    // The text comes from the history's formatted shown lines, with the same formatting the
    // table's cells are split from.
    const auto written = tesk::WholeFile::replace (file, history.formatShown());
    return written.wasOk() ? written : failure (written.getErrorMessage());
}

void MonitorComponent::chooseFileAndSave()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // The chooser is kept in a member, because an asynchronous chooser must stay alive until its
    // callback runs.
    chooser = std::make_unique<juce::FileChooser> (saveTitle, folder.getChildFile ("MIDI messages.txt"), "*.txt");

    constexpr int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                        | juce::FileBrowserComponent::warnAboutOverwriting;

    chooser->launchAsync (flags, [safe = juce::Component::SafePointer<MonitorComponent> (this)] (const juce::FileChooser& fc)
    {
        auto file = fc.getResult();
        // The SafePointer makes the callback do nothing once the component is gone. An empty File
        // result means the chooser was cancelled.
        if (safe == nullptr || file == juce::File())
            return;

        const auto save = [safe] (const juce::File& target)
        {
            if (safe == nullptr)
                return;

            if (const auto result = safe->saveTo (target); result.failed())
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, saveTitle, result.getErrorMessage());
        };

        if (file.getFileExtension().isNotEmpty())
        {
            // A name typed with any extension is saved exactly as typed.
            save (file);
            return;
        }

        // A name typed without an extension gets ".txt"; the chooser asked about the name typed,
        // so replacing the .txt file is asked about here.
        file = file.withFileExtension ("txt");

        if (! file.exists())
        {
            save (file);
            return;
        }

        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, saveTitle,
                                            file.getFileName() + " already exists. Replace it?", "Replace", "Cancel",
                                            safe.getComponent(),
                                            juce::ModalCallbackFunction::create ([save, file] (int choice)
                                            {
                                                // showOkCancelBox passes 1 for Replace and 0 for
                                                // Cancel or a dismissed box.
                                                if (choice != 0)
                                                    save (file);
                                            }));
    });
}

//==============================================================================
MonitorWindow::MonitorWindow (SurfaceConnection& connection, SurfaceState& s)
    : juce::DocumentWindow ("MIDI Monitor",
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons),
      state (s)
{
    setUsingNativeTitleBar (true);
    // The listener is registered and the title set once straight away, so the window opens with
    // the current badge.
    state.addListener (this);
    surfaceStateChanged();
    // The window owns the component and takes its 860 by 520 size, which centreWithSize then
    // keeps.
    setContentOwned (new MonitorComponent (connection), true);
    setResizable (true, false);
    // The smallest width is the same 520 that placeBeside treats as the narrowest usable width.
    setResizeLimits (520, 240, 8192, 8192);
    centreWithSize (getWidth(), getHeight());
}

bool MonitorWindow::keyPressed (const juce::KeyPress& key)
{
    // Escape only hides the window, so its table and history are still there when it is shown
    // again.
    if (key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        setVisible (false);
        return true;
    }

    return juce::DocumentWindow::keyPressed (key);
}

// For example, take a screen from 0 to 1920 and an editor 1200 wide at x = 360. That leaves 356
// pixels on each side, too little, while 1200 + 4 + 520 fits. The editor moves to x = 0, with
// together = 1200 + 4 + min(860, 716) = 1920. Now roomRight is 716, so the monitor goes to x =
// 1204 and narrows from 860 to 716.
void MonitorWindow::placeBeside (juce::Component& editor)
{
    constexpr int gap = 4;
    constexpr int narrowest = 520;

    auto* top = editor.getTopLevelComponent();
    auto editorBounds = top->getScreenBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editorBounds);
    if (display == nullptr)
        return;

    const auto screen = display->userArea;
    auto bounds = getBounds();

    // With too little room on either side, the editor moves over to make some, when the screen
    // holds both side by side.
    if (screen.getRight() - editorBounds.getRight() - gap < narrowest && editorBounds.getX() - screen.getX() - gap < narrowest
        && screen.getWidth() >= editorBounds.getWidth() + gap + narrowest)
    {
        const int together = editorBounds.getWidth() + gap + juce::jmin (bounds.getWidth(), screen.getWidth() - editorBounds.getWidth() - gap);
        const int left = screen.getX() + (screen.getWidth() - together) / 2;
        top->setTopLeftPosition (left + (editorBounds.getX() - top->getScreenX()), top->getY());
        editorBounds = top->getScreenBounds();
    }

    const int roomRight = screen.getRight() - editorBounds.getRight() - gap;
    const int roomLeft = editorBounds.getX() - screen.getX() - gap;

    // The monitor goes on the side with more room, with its top level with the editor's top.
    if (roomRight >= roomLeft)
        bounds.setPosition (editorBounds.getRight() + gap, editorBounds.getY());
    else
        bounds.setPosition (editorBounds.getX() - bounds.getWidth() - gap, editorBounds.getY());

    // Narrower where the screen has less room beside the editor, but never unusably narrow;
    // on a screen too small for both it stays on the screen, over the editor's edge.
    const int room = juce::jmax (roomLeft, roomRight);
    if (room >= narrowest && room < bounds.getWidth())
    {
        if (roomRight < roomLeft)
            bounds.setX (bounds.getRight() - room);
        bounds.setWidth (room);
    }

    // Whatever the room, the final bounds are pushed inside the display's usable area.
    setBounds (bounds.constrainedWithin (screen));
}

MonitorWindow::~MonitorWindow()
{
    state.removeListener (this);
}

void MonitorWindow::surfaceStateChanged()
{
    // The title is followed by the surface state's badge text, and changes whenever that state
    // does.
    setName ("MIDI Monitor" + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 ")) + state.badgeText());
}

void MonitorWindow::closeButtonPressed()
{
    // Closing hides the window rather than deleting it, as Escape does.
    setVisible (false);
}
