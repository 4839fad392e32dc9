/*
 * Keeps the user-facing account of the core's maps. Each operation calls the core, then sets a
 * one-line status saying what happened or why it failed. Loading or saving snapshots the file, the
 * mode current afterwards and that map's single-line XML, and the title, map name and changed flag
 * all compare against that snapshot.
 */
#include "core/MapDocument.h"

#include "core/SurfaceState.h"
#include "core/ProjectInfo.h"

namespace
{
    // Serialises a map as single-line XML without a header, so two states compare as plain
    // strings; an invalid tree or a failed conversion gives an empty string.
    juce::String stateOf (const juce::ValueTree& map)
    {
        const auto xml = map.isValid() ? map.createXml() : nullptr;
        return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String();
    }

    juce::String quoted (const juce::String& text) { return "'" + text + "'"; }
}

MapDocument::MapDocument (KelvoProX& c) : core (c)
{
    // onNoticeChange may be left empty, so it is checked on each call rather than once here.
    core.setSettingsNoticeObserver ([this]
    {
        if (onNoticeChange != nullptr)
            onNoticeChange();
    });
}

// The core outlives the document and writes its settings once more when it goes.
MapDocument::~MapDocument() { core.setSettingsNoticeObserver (nullptr); }

juce::Result MapDocument::loadHandedOver (const juce::File& newFile)
{
    const auto result = load (newFile);

    if (result.failed())
        handOverFailures.add (newFile, result.getErrorMessage());

    return result;
}

juce::String MapDocument::getNotice() const
{
    juce::StringArray parts;

    // The settings notice comes first, then the hand-over failures; an empty part adds no blank
    // line.
    for (const auto& part : { core.getSettingsNotice(), handOverFailures.describe() })
        if (part.isNotEmpty())
            parts.add (part);

    return parts.joinIntoString ("\n");
}

void MapDocument::dismissNotice()
{
    handOverFailures.clear();
    core.acknowledgeSettingsNotice();
}

juce::Result MapDocument::load (const juce::File& newFile)
{
    const auto result = core.openFile (newFile);

    if (result.failed())
    {
        // A failed load leaves file, fileMode and fileState as they were, so the title and the
        // changed flag still refer to the previous file.
        status = "Could not load " + newFile.getFileName() + ": " + result.getErrorMessage();
        return result;
    }

    rememberFile (newFile);
    status = "Loaded " + newFile.getFileName();
    return result;
}

juce::Result MapDocument::save (const juce::File& newFile)
{
    const auto result = core.saveCurrentMapping (newFile);

    if (result.failed())
    {
        status = "Could not save " + newFile.getFileName() + ": " + result.getErrorMessage();
        return result;
    }

    rememberFile (newFile);
    status = "Saved " + newFile.getFileName();
    return result;
}

juce::String MapDocument::getMapName() const
{
    if (file != juce::File() && (int) core.getCurrCtMode() == (int) fileMode)
        return file.getFileNameWithoutExtension();

    return CtMode::nameForType (core.getCurrCtMode()) + " map";
}

void MapDocument::rememberFile (const juce::File& newFile)
{
    file = newFile;
    // Taken after the core's call has made the loaded mode current, so the snapshot is of the map
    // just read or written.
    fileMode = core.getCurrCtMode();
    fileState = stateOf (core.getCurrentMap().getState());
}

juce::Result MapDocument::send()
{
    const auto result = core.sendCurrentMapping();
    const auto output = core.getCurrentOutputDevice();

    if (result.failed())
    {
        status = "Nothing was sent: " + result.getErrorMessage();
        return result;
    }

    status = "Sent " + quoted (core.getCurrCtMode().getName()) + " to " + output;
    return result;
}

void MapDocument::reset()
{
    const auto name = quoted (core.getCurrCtMode().getName());
    status = core.resetCurrentMap() ? "Restored the factory map of " + name + " (Ctrl+Z undoes it)"
                                    : "The " + name + " map is already the factory map: nothing to restore";
}

void MapDocument::switchMode (CtMode mode)
{
    core.setControlMode (mode);
    status = "Control mode " + quoted (mode.getName());
}

void MapDocument::undo()
{
    auto& history = core.getUndoManager();
    // Read before undoing, since afterwards the description would be that of the step before.
    const auto what = history.getUndoDescription();

    status = history.undo() ? "Undone: " + what : juce::String ("Nothing to undo");
}

void MapDocument::redo()
{
    auto& history = core.getUndoManager();
    const auto what = history.getRedoDescription();

    status = history.redo() ? "Redone: " + what : juce::String ("Nothing to redo");
}

juce::String MapDocument::getWindowTitle() const
{
    juce::String title = ProjectInfo::nameAndVersion;

    if (file != juce::File())
        title << juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 ")) << file.getFileName() << (differsFromFile() ? " (changed)" : "");

    return title;
}

juce::String MapDocument::getOutputText() const
{
    return core.getSurfaceState().outputLine();
}

bool MapDocument::differsFromFile() const
{
    if (file == juce::File())
        return false;

    // The first map of the file's mode is compared; when the tree holds no map of that mode any
    // more, the maps count as changed.
    for (const auto& map : core.getModesTree())
        if (CtMap (map).getCtMode() == (int) fileMode)
            return stateOf (map) != fileState;

    return true;
}

bool MapDocument::isSendDue() const
{
    return core.getSurfaceState().isSendDue();
}
