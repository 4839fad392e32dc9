#include "core/KelvoProXImpl.h"

#include "model/Arrays.h"

namespace
{
    juce::CriticalSection& singletonLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

    KelvoProX* instance = nullptr;
    bool instanceWasDeleted = false;
}

//==============================================================================
KelvoProX* KelvoProX::getInstance()
{
    const juce::ScopedLock guard (singletonLock());

    if (instance == nullptr && ! instanceWasDeleted)
        instance = new KelvoProX();

    return instance;
}

void KelvoProX::deleteInstance()
{
    KelvoProX* doomed = nullptr;

    {
        const juce::ScopedLock guard (singletonLock());
        doomed = instance;
        instanceWasDeleted = true;
    }

    delete doomed;
}

KelvoProX::KelvoProX() : pimpl (std::make_unique<Impl>()) {}

KelvoProX::~KelvoProX()
{
    if (pimpl->savesSettingsOnExit)
        pimpl->saveSettings();
    pimpl.reset();

    const juce::ScopedLock guard (singletonLock());
    if (instance == this)
        instance = nullptr;
}

CtMode KelvoProX::getCurrCtMode() const
{
    return CtMode (pimpl->currentMapTree.getProperty (Tags::mode).toString());
}

void KelvoProX::setControlMode (CtMode mode) { pimpl->setCurrentMode (mode); }
void KelvoProX::setPID (norvik::PID_S productId) { pimpl->productId = productId; }
norvik::PID_S KelvoProX::getPID() const { return pimpl->productId; }
void KelvoProX::restoreSettings() { pimpl->restoreSettings(); }
void KelvoProX::setSavesSettingsOnExit (bool shouldSave) { pimpl->savesSettingsOnExit = shouldSave; }
void KelvoProX::setCurrentOutputDevice (const juce::String& portName) { pimpl->outputDeviceName = portName; }
const juce::String& KelvoProX::getCurrentOutputDevice() const { return pimpl->outputDeviceName; }
CtMap KelvoProX::getCurrentMap() const { return CtMap (pimpl->currentMapTree); }
juce::ValueTree KelvoProX::getModesTree() const { return pimpl->modesTree; }
juce::Result KelvoProX::openFile (const juce::File& file) { return pimpl->openFile (file); }
juce::Result KelvoProX::openMapData (const void* data, size_t numBytes) { return pimpl->openMapData (data, numBytes); }
juce::Result KelvoProX::saveCurrentMapping (const juce::File& file) { return pimpl->saveCurrentMapping (file); }
juce::Result KelvoProX::sendCurrentMapping() { return pimpl->sendCurrentMapping(); }

//==============================================================================
KelvoProX::Impl::Impl()
{
    createDefaultMaps();
    productId = norvik::Product::KelvoProX;
    currentMode = CtMode::mackie;
}

KelvoProX::Impl::~Impl() = default;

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

void KelvoProX::Impl::setCurrentMode (CtMode mode)
{
    currentMode = mode;
    currentMapTree = findMode (mode);
    modesTree.setProperty ("current", mode.getSlug(), nullptr);
}

juce::ValueTree KelvoProX::Impl::findMode (CtMode mode) const
{
    // Compared as parsed modes, so a loaded map whose slug carries stray blanks is still found.
    for (const auto& map : modesTree)
        if (CtMap (map).getCtMode() == (int) mode)
            return map;

    return {};
}

void KelvoProX::Impl::saveSettings()
{
    if (auto* properties = settings.properties.getCommonSettings (true))
        if (auto xml = modesTree.createXml())
            properties->setValue ("modes", xml.get());
}

//==============================================================================
int Defa::getMsVal (int id)
{
    auto* core = KelvoProX::getInstance();
    if (core == nullptr)
        return 0;

    const auto* record = workingRecord (core->getCurrentMap().getCtMode(), id);
    return record != nullptr ? record[2] : 0;
}
