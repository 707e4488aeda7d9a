// Accessors of the SPC twins and the factories of the generic SPC commands that build them;
// the driver calls are in ZEKScsiCommandsPlatform.cpp.
#include "core/ZEKScsiTwins.h"

#include "core/Bytes.h"
#include "core/ScsiCmdLogSense.h"
#include "core/ScsiCmdModeSelect6.h"
#include "core/ScsiCmdModeSense6.h"
#include "core/ScsiCmdReadBuffer.h"
#include "core/ScsiCmdReceiveDiagnostic.h"
#include "core/ScsiCmdReportLuns.h"
#include "core/ScsiCmdSendDiagnostic.h"
#include "core/ScsiCmdWriteBuffer.h"

bool ZEKScsiCmdModeSense6::getDisableBlockDescriptor() const {
    return (getCdb()[1] & 0x08) != 0;
}

unsigned char ZEKScsiCmdModeSense6::getCDBSubpageCode() const {
    return getCdb()[3];
}

void ZEKScsiCmdModeSense6::setSubPageCode(unsigned char subPageCode) {
    getCdb()[3] = subPageCode;
}

unsigned char ZEKScsiCmdModeSense6::getCDBPageControl() const {
    return getCdb()[2] >> 6;
}

unsigned char ZEKScsiCmdLogSense::getCDBSubpageCode() const {
    return getCdb()[3];
}

unsigned char ZEKScsiCmdLogSense::getCDBPageControl() const {
    return getCdb()[2] >> 6;
}

void ZEKScsiCmdModeSelect6::setSubPageCode(unsigned char subPageCode) {
    getCdb()[3] = subPageCode;
}

unsigned char ZEKBufferTwin::getCDBMode() const {
    return getCdb()[1] & 0x1F;
}

unsigned char ZEKBufferTwin::getCDBBufferId() const {
    return getCdb()[2];
}

std::uint32_t ZEKBufferTwin::getCDBOffset() const {
    return zek::getBe24(getCdb() + 3);
}

std::uint32_t ZEKBufferTwin::getCDBParamListLength() const {
    return zek::getBe24(getCdb() + 6);
}

ZEKScsiCommand* ScsiCmdModeSense6::createZEKCommand() {
    return new ZEKScsiCmdModeSense6(this);
}

ZEKScsiCommand* ScsiCmdLogSense::createZEKCommand() {
    return new ZEKScsiCmdLogSense(this, getForcePassthrough());
}

ZEKScsiCommand* ScsiCmdModeSelect6::createZEKCommand() {
    return new ZEKScsiCmdModeSelect6(this);
}

ZEKScsiCommand* ScsiCmdReportLuns::createZEKCommand() {
    return new ZEKScsiCmdReportLuns(this);
}

ZEKScsiCommand* ScsiCmdReceiveDiagnostic::createZEKCommand() {
    return new ZEKScsiCmdReceiveDiagnostic(this);
}

ZEKScsiCommand* ScsiCmdSendDiagnostic::createZEKCommand() {
    return new ZEKScsiCmdSendDiagnostic(this);
}

ZEKScsiCommand* ScsiCmdReadBuffer::createZEKCommand() {
    return new ZEKScsiCmdReadBuffer(this);
}

ZEKScsiCommand* ScsiCmdWriteBuffer::createZEKCommand() {
    return new ZEKScsiCmdWriteBuffer(this);
}
