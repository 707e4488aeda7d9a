// Accessors of the tape twins and the factories of the generic tape commands that build them;
// the driver calls are in ZEKScsiCommandsPlatform.cpp. SET CAPACITY has no factory: a driver
// device object answers it with "not supported" and does not send it.
#include "core/ZEKTapeTwins.h"

#include "core/Bytes.h"
#include "core/Logger.h"
#include "tape/TapeCmdDisplayMessage.h"
#include "tape/TapeCmdErase.h"
#include "tape/TapeCmdFormat.h"
#include "tape/TapeCmdLoad.h"
#include "tape/TapeCmdLocate.h"
#include "tape/TapeCmdLocate16.h"
#include "tape/TapeCmdLogSelect.h"
#include "tape/TapeCmdModeSelect6.h"
#include "tape/TapeCmdPersistentReserveIn.h"
#include "tape/TapeCmdPersistentReserveOut.h"
#include "tape/TapeCmdPreventAllowMediumRemoval.h"
#include "tape/TapeCmdQueryLogicalBlockProtection.h"
#include "tape/TapeCmdRead6.h"
#include "tape/TapeCmdReadAttribute.h"
#include "tape/TapeCmdReadBlockLimits.h"
#include "tape/TapeCmdReadPosition.h"
#include "tape/TapeCmdReleaseUnit6.h"
#include "tape/TapeCmdReportDensitySupport.h"
#include "tape/TapeCmdReportDynamicRuntimeInformation.h"
#include "tape/TapeCmdReportTimeStamp.h"
#include "tape/TapeCmdReserveUnit6.h"
#include "tape/TapeCmdRewind.h"
#include "tape/TapeCmdSecurityProtocolIn.h"
#include "tape/TapeCmdSecurityProtocolOut.h"
#include "tape/TapeCmdSetCapacity.h"
#include "tape/TapeCmdSpace.h"
#include "tape/TapeCmdUnLoad.h"
#include "tape/TapeCmdVendorDiagnostics.h"
#include "tape/TapeCmdVerify.h"
#include "tape/TapeCmdWrite6.h"
#include "tape/TapeCmdWriteAttribute.h"
#include "tape/TapeCmdWriteFileMarks.h"

namespace {

// The sign bit of a 24-bit two's complement count: a raw value from here up is a negative count.
constexpr std::uint32_t kNegativeCount = 0x800000;
// One more than the largest 24-bit value. Taking the raw bits of a negative count away from it
// leaves the magnitude.
constexpr std::uint32_t kCountRange = 0x1000000;

}  // namespace

bool ZEKTapeCmdRead6::isSILIModeEnabled() const {
    // In READ(6) this is bit 1 of byte 1. Bit 0, the fixed-block flag, sits beside it and is
    // masked off, so 0x01 gives false while 0x02 and 0x03 give true.
    return (getCdb()[1] & 0x02) != 0;
}

bool ZEKTapeCmdWrite6::isEOMreached() const {
    // count_ starts at 0, so a twin that has data already answers true before anything has set the
    // count; the answer has meaning only once a write has been carried out. With 65536 bytes of
    // data and a count of 0 it is true; with no data it is false.
    return count_ == 0 && getIoDataLength() != 0;
}

std::uint32_t ZEKTapeCmdSpace::cdbCount() const {
    // Bytes 2 to 4, most significant first and with the sign not yet decoded: FF FF FE comes back
    // as 0xFFFFFE. It is read from the CDB at each call, so a later change to the CDB shows at
    // once.
    return zek::getBe24(getCdb() + 2);
}

bool ZEKTapeCmdSpace::isFwdDirection() const {
    // A count of 0 is taken as forward. 0x7FFFFF is the largest forward count and 0x800000 the
    // first backward one.
    return cdbCount() < kNegativeCount;
}

std::uint32_t ZEKTapeCmdSpace::getParamCount() const {
    // For the bytes FF FF FE this is 0x1000000 - 0xFFFFFE = 2, a move of two backwards. The
    // extreme 0x800000 gives 0x800000, which still fits. The sign is lost here, so a caller must
    // also ask isFwdDirection().
    return isFwdDirection() ? cdbCount() : kCountRange - cdbCount();
}

unsigned char ZEKTapeCmdSpace::getParamCode() const {
    // The low three bits choose what is counted, for instance 0 for blocks and 1 for filemarks;
    // the upper bits of the byte are dropped.
    return getCdb()[1] & 0x07;
}

void ZEKSecurityProtocolTwin::setSecurityProtocol(unsigned char protocol) {
    // The protocol has byte 1 to itself in both the IN and the OUT command, so the whole byte is
    // overwritten.
    getCdb()[1] = protocol;
}

void ZEKSecurityProtocolTwin::setSecurityProtocolSpecific(unsigned short specific) {
    // Bytes 2 and 3, most significant first: 0x0010 is stored as 00 10.
    zek::putBe16(getCdb() + 2, specific);
}

ReturnCode ZEKSecurityProtocolTwin::setSecurityProtocolLength(win::ULONG length) {
    // Bytes 6 to 9, most significant first: 512 is stored as 00 00 02 00. The CDB is changed
    // before the buffer is sized, so after a failure it already names a length the buffer does not
    // have; check the result before sending.
    zek::putBe32(getCdb() + 6, length);
    return setIoDataLength(length);
}

// The twin wraps this command and works on its buffers, so this command must outlive it. No
// pointer to the twin is kept here, so freeing it falls to whoever receives it. The same holds for
// the other factories below.
ZEKScsiCommand* TapeCmdChannelCalibration::createZEKCommand() {
    return new ZEKTapeCmdChannelCalibration(this);
}

ZEKScsiCommand* TapeCmdDisplayMessage::createZEKCommand() {
    logger->logDebug("SCSI", 19, "TapeCmdDisplayMessage, createZEKCommand");
    // Building this twin writes 0xC0 into the CDB of this command, so the call is not free of side
    // effects.
    return new ZEKTapeCmdDisplayMessage(this);
}

ZEKScsiCommand* TapeCmdErase::createZEKCommand() {
    return new ZEKTapeCmdErase(this);
}

ZEKScsiCommand* TapeCmdForceDump::createZEKCommand() {
    return new ZEKTapeCmdForceDump(this);
}

ZEKScsiCommand* TapeCmdFormat::createZEKCommand() {
    // The twin takes the operation code from this command's CDB and writes none itself, so the CDB
    // has to be complete by the time the twin is used.
    return new ZEKTapeCmdFormat(this);
}

ZEKScsiCommand* TapeCmdLoad::createZEKCommand() {
    // Unlike the unload twin, this one has a driver call of its own.
    return new ZEKTapeCmdLoad(this);
}

ZEKScsiCommand* TapeCmdLocate::createZEKCommand() {
    return new ZEKTapeCmdLocate(this);
}

ZEKScsiCommand* TapeCmdLocate16::createZEKCommand() {
    return new ZEKTapeCmdLocate16(this);
}

ZEKScsiCommand* TapeCmdLogSelect::createZEKCommand() {
    // The twin has its own doOperation() only to set the data direction; the command itself still
    // goes by pass-through.
    return new ZEKTapeCmdLogSelect(this);
}

ZEKScsiCommand* TapeCmdModeSelect6::createZEKCommand() {
    return new ZEKTapeCmdModeSelect6(this);
}

ZEKScsiCommand* TapeCmdPersistentReserveIn::createZEKCommand() {
    return new ZEKTapeCmdPersistentReserveIn(this);
}

ZEKScsiCommand* TapeCmdPersistentReserveOut::createZEKCommand() {
    return new ZEKTapeCmdPersistentReserveOut(this);
}

ZEKScsiCommand* TapeCmdPostA::createZEKCommand() {
    return new ZEKTapeCmdPostA(this);
}

ZEKScsiCommand* TapeCmdPostB::createZEKCommand() {
    return new ZEKTapeCmdPostB(this);
}

ZEKScsiCommand* TapeCmdPostC::createZEKCommand() {
    return new ZEKTapeCmdPostC(this);
}

ZEKScsiCommand* TapeCmdPostD::createZEKCommand() {
    return new ZEKTapeCmdPostD(this);
}

ZEKScsiCommand* TapeCmdPreventAllowMediumRemoval::createZEKCommand() {
    return new ZEKTapeCmdPreventAllowMediumRemoval(this);
}

ZEKScsiCommand* TapeCmdQueryLogicalBlockProtection::createZEKCommand() {
    return new ZEKTapeCmdQueryLogicalBlockProtection(this);
}

ZEKScsiCommand* TapeCmdRead6::createZEKCommand() {
    // The twin reads the SILI flag from this command's CDB, so the flag must be set here and not
    // on the twin.
    return new ZEKTapeCmdRead6(this);
}

ZEKScsiCommand* TapeCmdReadAttribute::createZEKCommand() {
    return new ZEKTapeCmdReadAttribute(this);
}

ZEKScsiCommand* TapeCmdReadBlockLimits::createZEKCommand() {
    return new ZEKTapeCmdReadBlockLimits(this);
}

ZEKScsiCommand* TapeCmdReadPosition::createZEKCommand() {
    return new ZEKTapeCmdReadPosition(this);
}

ZEKScsiCommand* TapeCmdReadThermalSensor::createZEKCommand() {
    return new ZEKTapeCmdReadThermalSensor(this);
}

ZEKScsiCommand* TapeCmdReleaseUnit6::createZEKCommand() {
    return new ZEKTapeCmdReleaseUnit6(this);
}

ZEKScsiCommand* TapeCmdReportDensitySupport::createZEKCommand() {
    return new ZEKTapeCmdReportDensitySupport(this);
}

ZEKScsiCommand* TapeCmdReportDynamicRuntimeInformation::createZEKCommand() {
    logger->logDebug("SCSI", 19, "TapeCmdReportDynamicRuntimeInformation, createZEKCommand");
    // This twin has only the wrapping form, so it cannot exist without a generic command.
    return new ZEKTapeCmdReportDynamicRuntimeInformation(this);
}

ZEKScsiCommand* TapeCmdReportTimeStamp::createZEKCommand() {
    return new ZEKTapeCmdReportTimeStamp(this);
}

ZEKScsiCommand* TapeCmdReserveUnit6::createZEKCommand() {
    return new ZEKTapeCmdReserveUnit6(this);
}

ZEKScsiCommand* TapeCmdResetDevice::createZEKCommand() {
    return new ZEKTapeCmdResetDevice(this);
}

ZEKScsiCommand* TapeCmdRewind::createZEKCommand() {
    return new ZEKTapeCmdRewind(this);
}

ZEKScsiCommand* TapeCmdSecurityProtocolIn::createZEKCommand() {
    logger->logDebug("SCSI", 19, "TapeCmdSecurityProtocolIn, createZEKCommand");
    return new ZEKTapeCmdSecurityProtocolIn(this);
}

ZEKScsiCommand* TapeCmdSecurityProtocolOut::createZEKCommand() {
    logger->logDebug("SCSI", 19, "TapeCmdSecurityProtocolOut, createZEKCommand");
    return new ZEKTapeCmdSecurityProtocolOut(this);
}

ZEKScsiCommand* TapeCmdSpace::createZEKCommand() {
    logger->logDebug("SCSI", 19, "createZEKCommand() ZEKTapeCmdSpace");
    // Direction, count and code are all decoded from this command's CDB when they are asked for,
    // not copied when the twin is built.
    return new ZEKTapeCmdSpace(this);
}

ZEKScsiCommand* TapeCmdTestEncryption::createZEKCommand() {
    logger->logDebug("SCSI", 19, "TapeCmdTestEncryption, createZEKCommand");
    // The twin writes 0x1D into this command's CDB as it is built.
    return new ZEKTapeCmdTestEncryption(this);
}

ZEKScsiCommand* TapeCmdUnLoad::createZEKCommand() {
    // The twin inherits the "not supported" answer, so an unload goes by pass-through although a
    // load does not.
    return new ZEKTapeCmdUnLoad(this);
}

ZEKScsiCommand* TapeCmdVerify::createZEKCommand() {
    logger->logDebug("SCSI", 19, "createZEKCommand() ZEKTapeCmdVerify");
    return new ZEKTapeCmdVerify(this);
}

ZEKScsiCommand* TapeCmdWrite6::createZEKCommand() {
    // Each call gives a twin whose own count starts at 0, so no count carries over from an earlier
    // write.
    return new ZEKTapeCmdWrite6(this);
}

ZEKScsiCommand* TapeCmdWriteAttribute::createZEKCommand() {
    return new ZEKTapeCmdWriteAttribute(this);
}

ZEKScsiCommand* TapeCmdWriteFileMarks::createZEKCommand() {
    return new ZEKTapeCmdWriteFileMarks(this);
}
