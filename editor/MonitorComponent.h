#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/SurfaceConnection.h"

#include <set>
#include <vector>

/** The MIDI monitor: every message to and from the surface that the connection's history holds,
    one table row each, narrowed by the filters above the table.

    The rows are virtual, and however fast messages come the table is brought up to date at
    most about 30 times a second, following the newest line. Pause holds the table still on
    what it showed (the history keeps recording); Clear empties the history; Save… writes the
    lines the filters let through to a text file, one tab-separated line per message. */
class MonitorComponent final : public juce::Component,
                               private juce::TableListBoxModel,
                               private SurfaceConnection::Listener,
                               private juce::Timer
{
public:
    enum ColumnId
    {
        timeColumn = 1,
        directionColumn,
        portColumn,
        bytesColumn,
        meaningColumn,
        controlColumn
    };

    explicit MonitorComponent (SurfaceConnection& connection);
    ~MonitorComponent() override;

    /** The text of a cell as the table shows it; empty outside the rows shown. A map transfer
        is one row, "Map transfer to Kelvo Pro X: 262 messages", which a click opens to show its
        messages under it (and closes again). */
    juce::String getCellText (int row, int columnId) const;

    /** Whether a row is a map transfer's, and whether it is open. */
    bool isTransferRow (int row) const;
    bool isTransferOpen (int row) const;

    /** Opens or closes a map transfer's row, as a click on it does. */
    void toggleTransfer (int row);

    /** Fewer carrier messages to the surface in a row than this are shown one by one. */
    static constexpr int smallestTransfer = 8;

    /** What the Pause button does. */
    void setPaused (bool shouldPause);
    bool isPaused() const { return paused; }

    /** Whether the table has messages to catch up with (it does so once a frame, then rests). */
    bool isCatchingUp() const { return isTimerRunning(); }

    /** Writes the lines the filters let through, as Save… does once a file is chosen. */
    juce::Result saveTo (const juce::File& file) const;

    /** "N messages shown of M", with the messages lost if any were. */
    juce::String getStatusText() const;

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent& e) override;

    void trafficAdded() override;
    void timerCallback() override;

    const MonitorHistory::Line* lineAt (int row) const;
    const MonitorHistory::Line* lineAtIndex (int index) const;
    juce::String getCellTextOfLine (const MonitorHistory::Line& line, int columnId) const;
    int numLines() const;
    void rebuildRows();
    void fitColumns();

    /** A row of the table: one message, or a map transfer's (`count` messages from `line`). */
    struct RowRef
    {
        int line = 0;
        int count = 1;
        bool transfer = false;
        bool member = false;   // one message of an open transfer, shown under its row
    };

    std::vector<RowRef> rowRefs;
    std::set<juce::int64> openTransfers;   // by the serial of a transfer's first message
    void applyFilter();
    void clearHistory();
    void showChanges();
    void chooseFileAndSave();

    SurfaceConnection& connection;
    MonitorHistory& history;

    juce::ComboBox directionFilter, typeFilter, channelFilter, kindFilter;
    juce::TextButton pauseButton { "Pause" }, clearButton { "Clear" }, saveButton;
    juce::Label statusLabel;
    juce::TableListBox table;

    int rowsInTable = 0;
    bool dirty = false;
    bool paused = false;

    // While paused the history goes on changing (and dropping its oldest lines), so the table
    // shows a copy of what it showed when paused.
    std::vector<MonitorHistory::Line> pausedLines;

    // A row is painted cell by cell; its line is formatted once.
    mutable juce::int64 cachedSerial = -1;
    mutable juce::StringArray cachedCells;

    // Made once: a font looked up for every cell of every refresh costs more than the text.
    const juce::Font cellFont { 13.0f };
    const juce::Font bytesFont { juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain };

    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MonitorComponent)
};

/** The window around the monitor. Closing it only hides it: its owner keeps it, and the history
    goes on recording. */
class MonitorWindow final : public juce::DocumentWindow,
                            private SurfaceState::Listener
{
public:
    /** Its title says where the surface stands, as `state` has it. */
    MonitorWindow (SurfaceConnection& connection, SurfaceState& state);
    ~MonitorWindow() override;

    void closeButtonPressed() override;

    /** Escape closes the monitor, as its close button does. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Places the window beside `editor`'s window, on the side with room, else where it covers
        the least of it. */
    void placeBeside (juce::Component& editor);

private:
    void surfaceStateChanged() override;

    SurfaceState& state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MonitorWindow)
};
