// The drive maker's diagnostics: each a SEND DIAGNOSTIC with one vendor diagnostic page 80h as
// parameter data. The drive interprets the page's parameters; they are sent as they stand.
#pragma once

#include "core/ScsiCommand.h"

// Resets the drive.
class TapeCmdResetDevice : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdResetDevice();
};

// Power-on self test A; by default it runs without a cartridge.
class TapeCmdPostA : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdPostA();
    void setCartridgeRequiredFlag(bool required);
};

// Power-on self test B, with the drive and unit off-line.
class TapeCmdPostB : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdPostB();
};

// Self test C with a diagnostic code, with the drive and unit off-line.
class TapeCmdPostC : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    explicit TapeCmdPostC(unsigned short code);
};

// Self test D with a diagnostic code, with the drive and unit off-line.
class TapeCmdPostD : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    explicit TapeCmdPostD(unsigned short code);
};

// Makes the drive save a dump of its state.
class TapeCmdForceDump : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdForceDump();
};

// Calibrates the drive's channel.
class TapeCmdChannelCalibration : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdChannelCalibration();
    // The tenth parameter byte (data byte 9).
    void setDiagParamByte10(unsigned char value);
};

// Reads the drive's thermal sensor.
class TapeCmdReadThermalSensor : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdReadThermalSensor();
};

// Tests the encryption hardware; data byte 9 selects the test (full diagnostic by default).
class TapeCmdTestEncryption : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdTestEncryption();
    void prepareVLXSetUp();
    void prepareVLXPath();
    void prepareVLXFullDiagnostic();
};
