#pragma once

#include "core/KelvoProX.h"
#include "core/Settings.h"
#include "norvik_core/Product.h"

class KelvoProX::Impl
{
public:
    Impl();
    virtual ~Impl();

    void saveSettings();
    void restoreSettings() {}
    void setCurrentMode (CtMode mode);
    juce::ValueTree findMode (CtMode mode) const;
    juce::Result sendCurrentMapping();
    void createDefaultMaps();
    static juce::ValueTree createDefaultMapFor (CtMode mode);

    juce::Result openFile (const juce::File& file);
    juce::Result openMapData (const void* data, size_t numBytes);
    juce::Result saveCurrentMapping (const juce::File& file);

    norvik::PID_S productId = norvik::Product::KelvoProX;
    CtMode currentMode;
    Settings settings;
    juce::ValueTree modesTree { Tags::modes };
    juce::ValueTree currentMapTree;
    juce::String outputDeviceName;
    bool savesSettingsOnExit = true;
};
