#include "core/KelvoProXImpl.h"

#include "core/SavedMaps.h"

#include <utility>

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

juce::String KelvoProX::takeSettingsProblem() { return std::exchange (pimpl->settingsProblem, {}); }
void KelvoProX::setPID (norvik::PID_S productId) { pimpl->productId = productId; }
norvik::PID_S KelvoProX::getPID() const { return pimpl->productId; }
void KelvoProX::restoreSettings() { pimpl->restoreSettings(); }
void KelvoProX::setSavesSettingsOnExit (bool shouldSave) { pimpl->savesSettings = shouldSave; }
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
    if (! savesSettings)
        return;

    saveSettings();

    // The framework writes a temporary file beside the settings file and renames it into place.
    if (auto* properties = settings.properties.getCommonSettings (true))
        properties->saveIfNeeded();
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
    const auto keepFactoryMaps = [this] (const juce::String& why, const juce::File& kept)
    {
        settingsProblem = "Saved maps unreadable: the factory maps are in use; the old file is " + kept.getFileName()
                          + "\n(" + why + ")";
    };

    for (const auto& file : settings.getFilesSetAside())
        keepFactoryMaps ("the settings file is damaged", file.getSiblingFile (file.getFileName() + ".bad"));

    auto* properties = settings.properties.getCommonSettings (true);
    if (properties == nullptr)
        return;

    const auto text = properties->getValue ("modes");
    if (text.isEmpty())
        return;

    juce::ValueTree saved;
    if (const auto read = SavedMaps::read (text, saved); read.failed())
    {
        const auto file = properties->getFile();
        const auto bad = file.getSiblingFile (file.getFileName() + ".bad");
        file.copyFileTo (bad);
        keepFactoryMaps (read.getErrorMessage(), bad);
        return;
    }

    // Into the existing map nodes, so that whatever is bound to them stays bound.
    for (const auto& map : saved)
        findMode (CtMap (map).getCtMode()).copyPropertiesAndChildrenFrom (map, nullptr);

    setCurrentMode (CtMode (saved.getProperty ("current").toString()));
    undoManager.clearUndoHistory();
}

void KelvoProX::Impl::saveSettings()
{
    if (auto* properties = settings.properties.getCommonSettings (true))
        if (auto xml = modesTree.createXml())
            properties->setValue ("modes", xml.get());
}
