#include "tape/TapeCmdVendorDiagnostics.h"

#include <cstring>
#include <initializer_list>

#include "tape/TapeFields.h"

namespace {

constexpr unsigned char kPageFormat = 0x10;
constexpr unsigned char kPageFormatDeviceOffline = 0x12;
constexpr unsigned char kPageFormatDeviceUnitOffline = 0x13;

// SEND DIAGNOSTIC with the given CDB byte 1 and the parameter data of a vendor page 80h whose
// diagnostic parameters are `parameters`; the page header's length is filled in.
void buildVendorDiagnostic(GenericScsiCommand& cmd, unsigned char cdbByte1,
                           std::initializer_list<unsigned char> parameters) {
    unsigned char* cdb = cmd.getCdb();
    auto length = static_cast<std::uint32_t>(4 + parameters.size());
    cdb[0] = 0x1D;
    cdb[1] = cdbByte1;
    cdb[4] = static_cast<unsigned char>(length);
    cmd.setIoDataLength(length);
    cmd.setDataDirection(DATA_DIRECTION_OUT);
    if (cmd.getIoDataLength() != length) return;
    unsigned char* page = cmd.getIoData();
    page[0] = 0x80;
    zek::putBe16(page + 2, static_cast<std::uint32_t>(parameters.size()));
    std::memcpy(page + 4, parameters.begin(), parameters.size());
}

// Writes one parameter data byte when the buffer holds it.
void setDataByte(GenericScsiCommand& cmd, std::uint32_t index, unsigned char value) {
    if (index < cmd.getIoDataLength()) cmd.getIoData()[index] = value;
}

}  // namespace

TapeCmdResetDevice::TapeCmdResetDevice() : GenericScsiCommand(CDB_LENGTH_6) {
    buildVendorDiagnostic(*this, kPageFormatDeviceOffline, {0x20, 0x02, 0x00, 0x00});
    setTimeOut(180);
}

TapeCmdPostA::TapeCmdPostA() : GenericScsiCommand(CDB_LENGTH_6) {
    buildVendorDiagnostic(*this, kPageFormatDeviceOffline, {0x01, 0x00, 0x00, 0x00});
    setTimeOut(2100);
}

void TapeCmdPostA::setCartridgeRequiredFlag(bool required) {
    setDataByte(*this, 6, required ? 0x01 : 0x00);
}

TapeCmdPostB::TapeCmdPostB() : GenericScsiCommand(CDB_LENGTH_6) {
    buildVendorDiagnostic(*this, kPageFormatDeviceUnitOffline, {0x01, 0x01, 0x01, 0x00});
    setTimeOut(3600);
}

TapeCmdPostC::TapeCmdPostC(unsigned short code) : GenericScsiCommand(CDB_LENGTH_6) {
    buildVendorDiagnostic(
        *this, kPageFormatDeviceUnitOffline,
        {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code), 0x01, 0x00});
    setTimeOut(3600);
}

TapeCmdPostD::TapeCmdPostD(unsigned short code) : GenericScsiCommand(CDB_LENGTH_6) {
    buildVendorDiagnostic(
        *this, kPageFormatDeviceUnitOffline,
        {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code), 0x01, 0x00});
    setTimeOut(2700);
}

TapeCmdForceDump::TapeCmdForceDump() : GenericScsiCommand(CDB_LENGTH_6) {
    buildVendorDiagnostic(*this, kPageFormat, {0x01, 0x60, 0x00, 0x00});
    setTimeOut(300);
}

TapeCmdChannelCalibration::TapeCmdChannelCalibration() : GenericScsiCommand(CDB_LENGTH_6) {
    buildVendorDiagnostic(*this, kPageFormatDeviceOffline,
                          {0x02, 0x05, 0x01, 0x00, 0x07, 0x00, 0x28});
    setTimeOut(300);
}

void TapeCmdChannelCalibration::setDiagParamByte10(unsigned char value) {
    setDataByte(*this, 9, value);
}

TapeCmdReadThermalSensor::TapeCmdReadThermalSensor() : GenericScsiCommand(CDB_LENGTH_6) {
    buildVendorDiagnostic(*this, kPageFormatDeviceOffline, {0x10, 0x02, 0x00, 0x00});
    setTimeOut(300);
}

TapeCmdTestEncryption::TapeCmdTestEncryption() : GenericScsiCommand(CDB_LENGTH_6) {
    buildVendorDiagnostic(*this, kPageFormat, {0xE0, 0x00, 0x00, 0x00, 0x20, 0x00});
}

void TapeCmdTestEncryption::prepareVLXSetUp() {
    setDataByte(*this, 9, 0x0F);
}
void TapeCmdTestEncryption::prepareVLXPath() {
    setDataByte(*this, 9, 0x01);
}
void TapeCmdTestEncryption::prepareVLXFullDiagnostic() {
    setDataByte(*this, 9, 0x00);
}
