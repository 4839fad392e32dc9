#pragma once

#include "core/HandOverFailures.h"
#include "core/KelvoProX.h"

/** What the editor tells its user about the maps, apart from any window: the file they were
    last loaded from or saved to and whether they changed since, what was last sent to which
    output, and a line on what just happened. The panel shows it; tests read it. */
class MapDocument
{
public:
    explicit MapDocument (KelvoProX& core);
    ~MapDocument();

    juce::Result load (const juce::File& file);

    /** Loads a map file handed over from outside (the command line, a later start). A failure
        joins the hand-over failures that the notice tells, all in one place. */
    juce::Result loadHandedOver (const juce::File& file);
    juce::Result save (const juce::File& file);
    juce::Result send();
    void reset();
    void switchMode (CtMode mode);
    void undo();
    void redo();

    /** What must stay in the status line until it no longer holds or is dismissed: the
        settings' notice (maps set aside at start, a failed save) and the handed-over files that
        could not be opened. Empty when there is nothing; otherwise it goes before the status. */
    juce::String getNotice() const;

    /** The user has read the notice: what was a one-time report goes (a save that keeps
        failing stays). */
    void dismissNotice();

    /** Called whenever the notice may have changed without an operation of this document. */
    std::function<void()> onNoticeChange;

    /** Says something in the status line that no operation of its own says. */
    void tell (const juce::String& text) { status = text; }

    /** The application's name and version, then the file and whether the maps changed since. */
    juce::String getWindowTitle() const;

    /** The last thing that happened, in plain words. */
    const juce::String& getStatus() const { return status; }

    /** Where Send Data sends to. */
    juce::String getOutputText() const;

    const juce::File& getFile() const { return file; }

    /** What the current map is called in a picture of it: its file's name while the current
        mode is the file's, otherwise the mode's map. */
    juce::String getMapName() const;

    /** Whether the map of the file's mode differs from the file as loaded or saved. */
    bool differsFromFile() const;

    /** Whether the chosen output lacks the current map (the surface state says). */
    bool isSendDue() const;

private:
    void rememberFile (const juce::File& newFile);

    KelvoProX& core;
    juce::File file;
    CtMode fileMode;
    juce::String fileState;
    juce::String status;
    HandOverFailures handOverFailures;
};
