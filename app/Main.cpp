#include "Main.h"

#include "KelvoProX.h"
#include "MidiPorts.h"
#include "ProjectInfo.h"

const juce::String KelvoProXApplication::getApplicationName() { return ProjectInfo::applicationName; }
const juce::String KelvoProXApplication::getApplicationVersion() { return ProjectInfo::versionString; }

void KelvoProXApplication::initialise (const juce::String& commandLine)
{
    if (handOverToRunningInstance (commandLine))
    {
        quit();
        return;
    }

    initializeApplication();

    // One look for the panel and every dialog, alert and file chooser it opens.
    lookAndFeel = std::make_unique<EditorLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

    mainWindow = std::make_unique<MainWindow> (getApplicationName() + " V" + getApplicationVersion());
}

void KelvoProXApplication::initializeApplication()
{
    // A first listing wakes the MIDI service up; the lists themselves are not needed yet.
    auto& ports = tesk::MidiPortSystem::get();
    ports.getInputNames();
    ports.getOutputNames();

    if (auto* core = KelvoProX::getInstance())
        core->restoreSettings();
}

void KelvoProXApplication::shutdown()
{
    mainWindow.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel.reset();
    KelvoProX::deleteInstance();
    singleInstance.reset();
}

void KelvoProXApplication::anotherInstanceStarted (const juce::String&)
{
    if (mainWindow != nullptr)
        mainWindow->toFront (true);
}

void KelvoProXApplication::systemRequestedQuit() { quit(); }

bool KelvoProXApplication::handOverToRunningInstance (const juce::String& commandLine)
{
    if (! tesk::SingleInstance::isImplementedHere())
        return sendCommandLineToPreexistingInstance();

    singleInstance = std::make_unique<tesk::SingleInstance> (getApplicationName());
    return singleInstance->handOverToRunningInstance (commandLine, [this] (const juce::String& line)
    {
        anotherInstanceStarted (line);
    });
}

START_JUCE_APPLICATION (KelvoProXApplication)
