// The supported-device scan behind the exported scanScsiBus: the device list rebuilt from the
// SCSI ports, each device's product key looked up in the configuration files, and the XML
// inventory of the supported ones.
#pragma once

class ComponentId;

class ScanBus {
public:
    ScanBus();
    ~ScanBus();

    // FW_NO_ERROR when at least one device is supported, FW_NO_DRIVE_CONNECTED otherwise.
    int scanScsiBus(int mode);
    // The inventory of listOfSupportedDevices: nothing (mode 4), standard output (mode 2) or
    // scsiInv.txt.
    void showScanResult(int mode, ComponentId& componentIds);
};
