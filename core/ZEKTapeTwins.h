// The driver twins of the generic tape commands. The driver carries out the motion commands,
// filemarks, erase, load, reads and writes through the Windows tape interface, and verify,
// partition changes, format and the logical block protection query through its own control
// codes; every other twin answers "not supported", which sends the generic command by
// pass-through (LOG SELECT first sets the data direction its data need).
#pragma once

#include <cstdint>

#include "core/ZEKTwinCommand.h"

// Shows the pattern of the twins that the driver carries out: two ways to build one, and an
// override of doOperation() that replaces the inherited "not supported".
class ZEKTapeCmdErase : public ZEKTwinCommand {
  public:
    // The standalone form supplies the operation code and the time-out itself, but no other CDB
    // field. ERASE has the longest time-out of all the twins.
    ZEKTapeCmdErase() : ZEKTwinCommand(CDB_LENGTH_6, 0x19, 68000) {}
    // The wrapping form sets neither operation code nor time-out, so the values in the constructor
    // above do not apply to a wrapped command. A change to one of them reaches the standalone form
    // only.
    explicit ZEKTapeCmdErase(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

    ReturnCode doOperation(void* handle) override;
};

// FORMAT MEDIUM, carried out through a control code of the driver and not through the Windows tape
// interface.
class ZEKTapeCmdFormat : public ZEKTwinCommand {
  public:
    ZEKTapeCmdFormat() : ZEKTwinCommand(CDB_LENGTH_6, 0x04, 3100) {}
    explicit ZEKTapeCmdFormat(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

    ReturnCode doOperation(void* handle) override;
};

// Load and unload share operation code 0x1B; in the standard, bit 0 of byte 4 tells them apart.
// The code alone therefore does not identify this twin, and the constructor does not set that bit.
class ZEKTapeCmdLoad : public ZEKTwinCommand {
  public:
    ZEKTapeCmdLoad() : ZEKTwinCommand(CDB_LENGTH_6, 0x1B, 760) {}
    explicit ZEKTapeCmdLoad(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

    ReturnCode doOperation(void* handle) override;
};

// The 10-byte LOCATE, whose block address has 32 bits. Positions beyond that need
// ZEKTapeCmdLocate16.
class ZEKTapeCmdLocate : public ZEKTwinCommand {
  public:
    ZEKTapeCmdLocate() : ZEKTwinCommand(CDB_LENGTH_10, 0x2B, 2300) {}
    explicit ZEKTapeCmdLocate(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

    ReturnCode doOperation(void* handle) override;
};

// The 16-byte LOCATE with a 64-bit address. It has the same time-out as the short form, since the
// tape movement is the same.
class ZEKTapeCmdLocate16 : public ZEKTwinCommand {
  public:
    ZEKTapeCmdLocate16() : ZEKTwinCommand(CDB_LENGTH_16, 0x92, 2300) {}
    explicit ZEKTapeCmdLocate16(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

    ReturnCode doOperation(void* handle) override;
};

class ZEKTapeCmdRewind : public ZEKTwinCommand {
  public:
    ZEKTapeCmdRewind() : ZEKTwinCommand(CDB_LENGTH_6, 0x01, 560) {}
    explicit ZEKTapeCmdRewind(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

    ReturnCode doOperation(void* handle) override;
};

// VERIFY(6), which goes through a control code of the driver.
class ZEKTapeCmdVerify : public ZEKTwinCommand {
  public:
    ZEKTapeCmdVerify() : ZEKTwinCommand(CDB_LENGTH_6, 0x13, 1600) {}
    explicit ZEKTapeCmdVerify(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

    ReturnCode doOperation(void* handle) override;
};

// WRITE FILEMARKS also has a count in bytes 2 to 4, but unlike SPACE this twin offers no accessor
// for it.
class ZEKTapeCmdWriteFileMarks : public ZEKTwinCommand {
  public:
    ZEKTapeCmdWriteFileMarks() : ZEKTwinCommand(CDB_LENGTH_6, 0x10, 1400) {}
    explicit ZEKTapeCmdWriteFileMarks(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

    ReturnCode doOperation(void* handle) override;
};

// Overrides doOperation() although the driver does not carry the command out: its parameter data
// travel to the device, and the direction must be set before the generic command is passed
// through. With no time-out given, the standalone form keeps the default.
class ZEKTapeCmdLogSelect : public ZEKTwinCommand {
  public:
    ZEKTapeCmdLogSelect() : ZEKTwinCommand(CDB_LENGTH_10, 0x4C) {}
    explicit ZEKTapeCmdLogSelect(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

    ReturnCode doOperation(void* handle) override;
};

class ZEKTapeCmdQueryLogicalBlockProtection : public ZEKTwinCommand {
  public:
    // 0x00 is the operation code of TEST UNIT READY, so the CDB of the standalone form does not
    // name the query; the driver's control code does. Sent by pass-through as it stands, it would
    // be a TEST UNIT READY.
    ZEKTapeCmdQueryLogicalBlockProtection() : ZEKTwinCommand(CDB_LENGTH_6, 0x00) {}
    explicit ZEKTapeCmdQueryLogicalBlockProtection(GenericScsiCommand* generic)
        : ZEKTwinCommand(generic) {}

    ReturnCode doOperation(void* handle) override;
};

class ZEKTapeCmdRead6 : public ZEKTwinCommand {
  public:
    ZEKTapeCmdRead6() : ZEKTwinCommand(CDB_LENGTH_6, 0x08, 2100) {}
    explicit ZEKTapeCmdRead6(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

    ReturnCode doOperation(void* handle) override;

    // With SILI set, the standard has the drive keep quiet about a block whose length differs from
    // the one asked for, so a caller must not expect an error for a short block.
    bool isSILIModeEnabled() const;
};

// The only twin here with state of its own beside the CDB and the data buffer.
class ZEKTapeCmdWrite6 : public ZEKTwinCommand {
  public:
    ZEKTapeCmdWrite6() : ZEKTwinCommand(CDB_LENGTH_6, 0x0A, 1500) {}
    explicit ZEKTapeCmdWrite6(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

    ReturnCode doOperation(void* handle) override;

    // False while the count is not 0; otherwise whether the command has data.
    bool isEOMreached() const;

  private:
    // Not part of the CDB. It is 0 in a new twin of either form, and isEOMreached() reads it
    // together with the data length.
    std::uint32_t count_ = 0;
};

// SPACE packs direction and distance into one signed field. The accessors split it into a
// direction and an unsigned count, and both come from the same raw value, so they always agree.
class ZEKTapeCmdSpace : public ZEKTwinCommand {
  public:
    ZEKTapeCmdSpace() : ZEKTwinCommand(CDB_LENGTH_6, 0x11, 2300) {}
    explicit ZEKTapeCmdSpace(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

    ReturnCode doOperation(void* handle) override;

    // True for a count of 0 as well.
    bool isFwdDirection() const;
    // The magnitude of the 24-bit signed count.
    std::uint32_t getParamCount() const;
    // What is counted, from 0 to 7; the value is not checked against the codes the standard
    // defines.
    unsigned char getParamCode() const;

  private:
    // The raw field with the sign still inside. It is private so that a negative count is not
    // mistaken for a huge distance.
    std::uint32_t cdbCount() const;
};

// Sends its message data by pass-through.
class ZEKTapeCmdDisplayMessage : public ZEKTwinCommand {
  public:
    ZEKTapeCmdDisplayMessage() : ZEKTwinCommand(CDB_LENGTH_6, 0xC0) {}
    // Unlike most wrapping forms this one writes the operation code into the generic command's
    // CDB. 0xC0 lies in the range SCSI leaves to vendors.
    explicit ZEKTapeCmdDisplayMessage(GenericScsiCommand* generic)
        : ZEKTwinCommand(generic, 0xC0) {}

    ReturnCode doOperation(void* handle) override;
};

// Both forms set 0x1D, SEND DIAGNOSTIC. There is no override, so the wrapped command goes by
// pass-through with the code written here.
class ZEKTapeCmdTestEncryption : public ZEKTwinCommand {
  public:
    ZEKTapeCmdTestEncryption() : ZEKTwinCommand(CDB_LENGTH_6, 0x1D) {}
    explicit ZEKTapeCmdTestEncryption(GenericScsiCommand* generic)
        : ZEKTwinCommand(generic, 0x1D) {}
};

// The CDB fields SECURITY PROTOCOL IN and OUT share.
class ZEKSecurityProtocolTwin : public ZEKTwinCommand {
  public:
    // Sets the security protocol in byte 1. The three setters touch separate bytes, so they can be
    // called in any order.
    void setSecurityProtocol(unsigned char protocol);
    void setSecurityProtocolSpecific(unsigned short specific);
    // Writes the length and sizes the data buffer to it: 0, or 6 when memory runs out.
    ReturnCode setSecurityProtocolLength(win::ULONG length);

  protected:
    using ZEKTwinCommand::ZEKTwinCommand;
};

// The device returns data here, so the length is the most it may send back.
class ZEKTapeCmdSecurityProtocolIn : public ZEKSecurityProtocolTwin {
  public:
    ZEKTapeCmdSecurityProtocolIn() : ZEKSecurityProtocolTwin(CDB_LENGTH_12, 0xA2) {}
    explicit ZEKTapeCmdSecurityProtocolIn(GenericScsiCommand* generic)
        : ZEKSecurityProtocolTwin(generic, 0xA2) {}
};

// The data go to the device here, so size the buffer with setSecurityProtocolLength() before
// filling it. 0xB5 is written by both forms.
class ZEKTapeCmdSecurityProtocolOut : public ZEKSecurityProtocolTwin {
  public:
    ZEKTapeCmdSecurityProtocolOut() : ZEKSecurityProtocolTwin(CDB_LENGTH_12, 0xB5) {}
    explicit ZEKTapeCmdSecurityProtocolOut(GenericScsiCommand* generic)
        : ZEKSecurityProtocolTwin(generic, 0xB5) {}
};

// Has no standalone form: operation code, CDB length and time-out are left to the generic command.
class ZEKTapeCmdReportDynamicRuntimeInformation : public ZEKTwinCommand {
  public:
    explicit ZEKTapeCmdReportDynamicRuntimeInformation(GenericScsiCommand* generic)
        : ZEKTwinCommand(generic) {}
};

class ZEKTapeCmdReportTimeStamp : public ZEKTwinCommand {
  public:
    explicit ZEKTapeCmdReportTimeStamp(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

// Inherits the "not supported" answer, like the other classes from here on; they differ only in
// how they are built.
class ZEKTapeCmdSetCapacity : public ZEKTwinCommand {
  public:
    ZEKTapeCmdSetCapacity() : ZEKTwinCommand(CDB_LENGTH_6, 0x0B, 300) {}
    explicit ZEKTapeCmdSetCapacity(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

// Has the operation code and time-out of ZEKTapeCmdLoad but no driver call.
class ZEKTapeCmdUnLoad : public ZEKTwinCommand {
  public:
    ZEKTapeCmdUnLoad() : ZEKTwinCommand(CDB_LENGTH_6, 0x1B, 760) {}
    explicit ZEKTapeCmdUnLoad(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

// MODE SELECT also sends data to the device, but unlike the LOG SELECT twin this one does not
// touch the data direction, which must already be set on the generic command.
class ZEKTapeCmdModeSelect6 : public ZEKTwinCommand {
  public:
    ZEKTapeCmdModeSelect6() : ZEKTwinCommand(CDB_LENGTH_6, 0x15) {}
    explicit ZEKTapeCmdModeSelect6(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

class ZEKTapeCmdPreventAllowMediumRemoval : public ZEKTwinCommand {
  public:
    ZEKTapeCmdPreventAllowMediumRemoval() : ZEKTwinCommand(CDB_LENGTH_6, 0x1E, 420) {}
    explicit ZEKTapeCmdPreventAllowMediumRemoval(GenericScsiCommand* generic)
        : ZEKTwinCommand(generic) {}
};

class ZEKTapeCmdReadBlockLimits : public ZEKTwinCommand {
  public:
    ZEKTapeCmdReadBlockLimits() : ZEKTwinCommand(CDB_LENGTH_6, 0x05) {}
    explicit ZEKTapeCmdReadBlockLimits(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

class ZEKTapeCmdReadPosition : public ZEKTwinCommand {
  public:
    ZEKTapeCmdReadPosition() : ZEKTwinCommand(CDB_LENGTH_6, 0x34) {}
    explicit ZEKTapeCmdReadPosition(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

class ZEKTapeCmdReleaseUnit6 : public ZEKTwinCommand {
  public:
    ZEKTapeCmdReleaseUnit6() : ZEKTwinCommand(CDB_LENGTH_6, 0x17) {}
    explicit ZEKTapeCmdReleaseUnit6(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

// The OUT half, 0x5F, changes reservations and keys; the IN half below, 0x5E, only reads them. The
// codes are one apart, so they are easily swapped.
class ZEKTapeCmdPersistentReserveOut : public ZEKTwinCommand {
  public:
    ZEKTapeCmdPersistentReserveOut() : ZEKTwinCommand(CDB_LENGTH_10, 0x5F) {}
    explicit ZEKTapeCmdPersistentReserveOut(GenericScsiCommand* generic)
        : ZEKTwinCommand(generic) {}
};

class ZEKTapeCmdPersistentReserveIn : public ZEKTwinCommand {
  public:
    ZEKTapeCmdPersistentReserveIn() : ZEKTwinCommand(CDB_LENGTH_10, 0x5E) {}
    explicit ZEKTapeCmdPersistentReserveIn(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

class ZEKTapeCmdReportDensitySupport : public ZEKTwinCommand {
  public:
    ZEKTapeCmdReportDensitySupport() : ZEKTwinCommand(CDB_LENGTH_10, 0x44) {}
    explicit ZEKTapeCmdReportDensitySupport(GenericScsiCommand* generic)
        : ZEKTwinCommand(generic) {}
};

// RESERVE, 0x16, is undone by the RELEASE twin's 0x17.
class ZEKTapeCmdReserveUnit6 : public ZEKTwinCommand {
  public:
    ZEKTapeCmdReserveUnit6() : ZEKTwinCommand(CDB_LENGTH_6, 0x16) {}
    explicit ZEKTapeCmdReserveUnit6(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

class ZEKTapeCmdReadAttribute : public ZEKTwinCommand {
  public:
    ZEKTapeCmdReadAttribute() : ZEKTwinCommand(CDB_LENGTH_16, 0x8C) {}
    explicit ZEKTapeCmdReadAttribute(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

class ZEKTapeCmdWriteAttribute : public ZEKTwinCommand {
  public:
    ZEKTapeCmdWriteAttribute() : ZEKTwinCommand(CDB_LENGTH_16, 0x8D) {}
    explicit ZEKTapeCmdWriteAttribute(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

// This class and the seven after it all use 0x1D, SEND DIAGNOSTIC, so the operation code cannot
// tell them apart. The standalone forms differ only in the time-out, and what the drive is to do
// must come from the remaining CDB bytes or the data.
class ZEKTapeCmdResetDevice : public ZEKTwinCommand {
  public:
    ZEKTapeCmdResetDevice() : ZEKTwinCommand(CDB_LENGTH_6, 0x1D, 180) {}
    explicit ZEKTapeCmdResetDevice(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

// The self-test twins differ in time-out: 2100 here, 3600 for the next two and 2700 for the last.
// Check each one separately when changing them.
class ZEKTapeCmdPostA : public ZEKTwinCommand {
  public:
    ZEKTapeCmdPostA() : ZEKTwinCommand(CDB_LENGTH_6, 0x1D, 2100) {}
    explicit ZEKTapeCmdPostA(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

class ZEKTapeCmdPostB : public ZEKTwinCommand {
  public:
    ZEKTapeCmdPostB() : ZEKTwinCommand(CDB_LENGTH_6, 0x1D, 3600) {}
    explicit ZEKTapeCmdPostB(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

class ZEKTapeCmdPostC : public ZEKTwinCommand {
  public:
    ZEKTapeCmdPostC() : ZEKTwinCommand(CDB_LENGTH_6, 0x1D, 3600) {}
    explicit ZEKTapeCmdPostC(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

class ZEKTapeCmdPostD : public ZEKTwinCommand {
  public:
    ZEKTapeCmdPostD() : ZEKTwinCommand(CDB_LENGTH_6, 0x1D, 2700) {}
    explicit ZEKTapeCmdPostD(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

class ZEKTapeCmdForceDump : public ZEKTwinCommand {
  public:
    ZEKTapeCmdForceDump() : ZEKTwinCommand(CDB_LENGTH_6, 0x1D, 300) {}
    explicit ZEKTapeCmdForceDump(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

class ZEKTapeCmdChannelCalibration : public ZEKTwinCommand {
  public:
    ZEKTapeCmdChannelCalibration() : ZEKTwinCommand(CDB_LENGTH_6, 0x1D, 300) {}
    explicit ZEKTapeCmdChannelCalibration(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

// The factory for this twin passes a generic command, whose own time-out then counts and not the
// 300 given here.
class ZEKTapeCmdReadThermalSensor : public ZEKTwinCommand {
  public:
    ZEKTapeCmdReadThermalSensor() : ZEKTwinCommand(CDB_LENGTH_6, 0x1D, 300) {}
    explicit ZEKTapeCmdReadThermalSensor(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};
