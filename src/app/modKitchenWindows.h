#pragma once

// Start-up step 13: the long-lived windows, in their order (the main window first, then the
// monitor settings window), and the wiring between them: the main window reads the
// monitor settings from the settings window, the label printer from this till's shared
// settings, prints labels through the printing layer and reopens the data module's
// connection when it was lost.
//
// Needs dmVela, GenericDB, VelaSettings and App from the earlier steps. Main thread only.

#include "kitchen/FGYSettings.h"
#include "kitchen/FMain.h"

#include "printing/clsPrintLabels.h"
#include "settings/FMainSettings.h"

#include <memory>

class TVelaLocalSettings;

class TfrmFingerPrint;

struct TKitchenWindows
{
    TKitchenWindows();
    ~TKitchenWindows();
    // Who makes an order (Assign): identification through App, clock-in through the clock
    // window, makers through the till colours. Outlive the main window's order manager.
    std::unique_ptr<TEmployeeIdentification> Identification;
    std::unique_ptr<TEmployeeClockIn> ClockIn;
    std::unique_ptr<TInvoiceMakers> Makers;
    // Destroyed in reverse order: the fingerprint and settings windows before the main
    // window.
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TfrmGYSettings> frmGYSettings;
    std::unique_ptr<TfrmFingerPrint> frmFingerPrint;
    // The suite's settings ("&Vela Settings"); null without the shared settings.
    std::unique_ptr<TfrmSettings> frmSettings;
};

std::unique_ptr<TKitchenWindows> CreateKitchenWindows(int tillID);

// The label settings of the till's shared settings.
TLabelSettings LabelSettingsOf(const TVelaLocalSettings &local);
