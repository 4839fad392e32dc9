#include "core/KelvoProXImpl.h"

#include "core/SavedMaps.h"

#include <utility>

namespace
{
    // The settings file's keys for the editor's preferences begin so; the maps are "modes".
    const juce::String preferencePrefix ("editor.");
}

//==============================================================================
KelvoProX::KelvoProX (tesk::MidiPortSystem& ports) : pimpl (std::make_unique<Impl> (ports)) {}

KelvoProX::~KelvoProX()
{
    pimpl->writeSettingsFile();
    pimpl.reset();
}

tesk::MidiPortSystem& KelvoProX::getPorts() const { return pimpl->ports; }

CtMode KelvoProX::getCurrCtMode() const
{
    return CtMode (pimpl->currentMapTree.getProperty (Tags::mode).toString());
}

void KelvoProX::setControlMode (CtMode mode)
{
    pimpl->undoManager.beginNewTransaction ("Control Mode");
    pimpl->setCurrentMode (mode, &pimpl->undoManager);
}

bool KelvoProX::resetCurrentMap()
{
    auto& undo = pimpl->undoManager;
    undo.beginNewTransaction ("Reset");
    CtMap (pimpl->currentMapTree).setDefaultValues (&undo);

    // A property set to the value it has records nothing, and an empty step is never kept.
    return undo.getNumActionsInCurrentTransaction() > 0;
}

juce::UndoManager& KelvoProX::getUndoManager() { return pimpl->undoManager; }

void KelvoProX::setSettingsNoticeObserver (std::function<void()> observer) { pimpl->settingsNoticeObserver = std::move (observer); }

juce::String KelvoProX::getSettingsNotice() const
{
    juce::StringArray lines;

    if (const auto& failed = pimpl->settings.getWriteProblem(); failed.isNotEmpty())
        lines.add ("The maps could not be saved: " + failed);

    if (pimpl->setAsideNotice.isNotEmpty())
        lines.add (pimpl->setAsideNotice);

    return lines.joinIntoString ("\n");
}

void KelvoProX::acknowledgeSettingsNotice()
{
    pimpl->setAsideNotice = {};

    if (pimpl->settingsNoticeObserver != nullptr)
        pimpl->settingsNoticeObserver();
}

void KelvoProX::setPID (norvik::PID_S productId) { pimpl->productId = productId; }
norvik::PID_S KelvoProX::getPID() const { return pimpl->productId; }
void KelvoProX::restoreSettings() { pimpl->restoreSettings(); }
juce::String KelvoProX::getPreference (const juce::String& key, const juce::String& fallback) const
{
    if (const auto* value = pimpl->preferences.getVarPointer (juce::Identifier (preferencePrefix + key)))
        return value->toString();

    return fallback;
}

void KelvoProX::setPreference (const juce::String& key, const juce::String& value)
{
    pimpl->preferences.set (juce::Identifier (preferencePrefix + key), value);

    // Saved with the maps; a core that keeps no settings (a test's, a script's) keeps its
    // preferences for this run only.
    pimpl->saveSoon();
}

void KelvoProX::setSavesSettingsOnExit (bool shouldSave) { pimpl->savesSettings = shouldSave; }
bool KelvoProX::isSavePending() const { return pimpl->isSavePending(); }
void KelvoProX::setCurrentOutputDevice (const juce::String& portName) { pimpl->surfaceState.setChosenOutput (portName); }
const juce::String& KelvoProX::getCurrentOutputDevice() const { return pimpl->surfaceState.getChosenOutput(); }
SurfaceState& KelvoProX::getSurfaceState() { return pimpl->surfaceState; }
void KelvoProX::setSentMessageObserver (std::function<void (const juce::MidiMessage&)> observer) { pimpl->sentMessageObserver = std::move (observer); }
CtMap KelvoProX::getCurrentMap() const { return CtMap (pimpl->currentMapTree); }
juce::ValueTree KelvoProX::getModesTree() const { return pimpl->modesTree; }
juce::Result KelvoProX::openFile (const juce::File& file) { return pimpl->openFile (file); }
juce::Result KelvoProX::openMapData (const void* data, size_t numBytes) { return pimpl->openMapData (data, numBytes); }
juce::Result KelvoProX::saveCurrentMapping (const juce::File& file) { return pimpl->saveCurrentMapping (file); }
juce::Result KelvoProX::sendCurrentMapping() { return pimpl->sendCurrentMapping(); }

//==============================================================================
KelvoProX::Impl::Impl (tesk::MidiPortSystem& p) : ports (p)
{
    createDefaultMaps();
    productId = norvik::Product::KelvoProX;
    currentMode = CtMode::mackie;
    modesTree.addListener (this);
}

KelvoProX::Impl::~Impl()
{
    stopTimer();
    modesTree.removeListener (this);
}

void KelvoProX::Impl::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == modesTree && property == juce::Identifier ("current"))
        followCurrentMode();

    changed();
}

void KelvoProX::Impl::changed()
{
    if (currentMapTree.getParent() != modesTree)
        followCurrentMode();

    saveSoon();
}

void KelvoProX::Impl::saveSoon()
{
    // At most one pending write: a steady stream of changes is still written every 300 ms.
    if (savesSettings && ! isTimerRunning())
        startTimer (settingsDelayMs);
}

void KelvoProX::Impl::followCurrentMode()
{
    currentMode = CtMode (modesTree.getProperty ("current").toString());
    currentMapTree = findMode (currentMode);
}

void KelvoProX::Impl::timerCallback()
{
    stopTimer();
    writeSettingsFile();
}

void KelvoProX::Impl::writeSettingsFile()
{
    if (savesSettings)
        saveSettings();
}

void KelvoProX::Impl::saveSettings()
{
    const auto xml = modesTree.createXml();
    if (xml == nullptr)
        return;

    juce::StringPairArray values (false);
    values.set ("modes", xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    for (const auto& preference : preferences)
        values.set (preference.name.toString(), preference.value.toString());

    const auto problemBefore = settings.getWriteProblem();
    settings.write (values);

    if (settings.getWriteProblem() != problemBefore && settingsNoticeObserver != nullptr)
        settingsNoticeObserver();
}


void KelvoProX::Impl::createDefaultMaps()
{
    if (modesTree.getNumChildren() > 0)
        return;

    for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
        modesTree.appendChild (createDefaultMapFor (mode), nullptr);

    setCurrentMode (CtMode::mackie);
}

juce::ValueTree KelvoProX::Impl::createDefaultMapFor (CtMode mode)
{
    return CtMap (mode).getState();
}

void KelvoProX::Impl::setCurrentMode (CtMode mode, juce::UndoManager* undo)
{
    currentMode = mode;
    currentMapTree = findMode (mode);
    modesTree.setProperty ("current", mode.getSlug(), undo);
}

juce::ValueTree KelvoProX::Impl::findMode (CtMode mode) const
{
    // Compared as parsed modes, so a loaded map whose slug carries stray blanks is still found.
    for (const auto& map : modesTree)
        if (CtMap (map).getCtMode() == (int) mode)
            return map;

    return {};
}

void KelvoProX::Impl::restoreSettings()
{
    const auto contents = settings.read();

    if (contents.problem.isNotEmpty())
    {
        keepSettingsAside (contents, { contents.problem });
        return;
    }

    // The editor's own preferences (its look, its zoom) travel beside the maps.
    for (const auto& key : contents.values.getAllKeys())
        if (key.startsWith (preferencePrefix) && key.length() > preferencePrefix.length())
            preferences.set (juce::Identifier (key), contents.values[key]);

    const auto text = contents.values.getValue ("modes", {});
    if (text.isEmpty())
        return;

    const auto restored = SavedMaps::read (text);

    // Aside before anything changes: the first change writes the settings file anew.
    if (! restored.problems.isEmpty())
        keepSettingsAside (contents, restored.problems);

    if (! restored.modes.isValid())
        return;

    // Into the existing map nodes, so that whatever is bound to them stays bound; the restored
    // controls are moved in, not copied.
    for (auto map : restored.modes)
    {
        auto existing = findMode (CtMap (map).getCtMode());
        existing.copyPropertiesFrom (map, nullptr);
        existing.removeAllChildren (nullptr);

        while (map.getNumChildren() > 0)
        {
            auto child = map.getChild (0);
            map.removeChild (0, nullptr);
            existing.appendChild (child, nullptr);
        }
    }

    setCurrentMode (CtMode (restored.modes.getProperty ("current").toString()));
    undoManager.clearUndoHistory();

    // What was just read needs no writing back, unless maps were found where earlier versions
    // kept them (they move to the settings file's place now) or some could not be read (the
    // factory maps in their place are written).
    if (contents.readFrom == settings.getFile() && restored.problems.isEmpty())
        stopTimer();
    else
        saveSoon();
}

void KelvoProX::Impl::keepSettingsAside (const Settings::Contents& contents, const juce::StringArray& problems)
{
    const auto why = "\n(" + problems.joinIntoString ("; ") + ")";
    juce::File copy;

    if (const auto kept = settings.keepCopy (contents, copy); kept.failed())
    {
        // Writing now would destroy the only copy of the maps that could not be read.
        settings.holdWrites ("the settings file " + contents.readFrom.getFullPathName()
                             + " holds maps that could not be read and could not be kept aside, so it is left as it was");
        setAsideNotice = "Saved maps could not be read nor kept aside (" + kept.getErrorMessage() + "): changes are not saved "
                         "until " + contents.readFrom.getFileName() + " is moved away" + why;
        return;
    }

    setAsideNotice = (contents.problem.isNotEmpty() || problems.size() >= CtMode::numMappedModes
                          ? juce::String ("Saved maps unreadable: the factory maps are in use")
                          : juce::String ("Some saved maps could not be read: factory maps are in their place"))
                     + "; the old file is kept as "
                     + (copy.getParentDirectory() == settings.getFile().getParentDirectory() ? copy.getFileName() : copy.getFullPathName())
                     + why;
}
