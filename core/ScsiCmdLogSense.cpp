#include "core/ScsiCmdLogSense.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "core/Bytes.h"
#include "core/ModePageCdb.h"

namespace {

constexpr std::uint32_t kPageHeader = 4;
constexpr std::uint32_t kParameterHeader = 4;
constexpr std::uint32_t kIntegerBytes = 8;

}  // namespace

ScsiCmdLogSense::ScsiCmdLogSense(unsigned char pageControl, unsigned char pageCode,
                                 unsigned short parameterPointer, unsigned short allocationLength)
    : GenericScsiCommand(CDB_LENGTH_10) {
    cdb_[0] = 0x4D;
    cdb_[2] = static_cast<unsigned char>((pageControl << 6) | pageCode);
    setParameterPointer(parameterPointer);
    setTransferLength(allocationLength);
    setTimeOut(300);
    setDataDirection(DATA_DIRECTION_IN);
}

void ScsiCmdLogSense::setPageControl(unsigned char pageControl) {
    zek::setPageControlField(cdb_[2], pageControl);
}
void ScsiCmdLogSense::setPageCode(unsigned char pageCode) {
    zek::setPageCodeField(cdb_[2], pageCode);
}
void ScsiCmdLogSense::setParameterPointer(unsigned short pointer) {
    zek::putBe16(cdb_ + 5, pointer);
}

void ScsiCmdLogSense::setTransferLength(unsigned short length) {
    zek::putBe16(cdb_ + 7, length);
    setIoDataLength(length);
}

void ScsiCmdLogSense::setSubpageCode(unsigned char subpageCode) {
    if (subpageCode != 0) cdb_[3] = subpageCode;
}

unsigned short ScsiCmdLogSense::getPageLength() const {
    if (executionStatus_ != RC_CMD_OK || ioDataLength_ < kPageHeader) return 0;
    return zek::getBe16(ioData_ + 2);
}

std::uint32_t ScsiCmdLogSense::pageEnd() const {
    return kPageHeader + getPageLength();
}

unsigned short ScsiCmdLogSense::getParameterOffset(unsigned short code) const {
    std::uint32_t pageLength = getPageLength();
    if (pageLength > ioDataLength_ || pageLength < 5) return 0;
    // Wider than the 16-bit offsets of the page, so that a walk cannot wrap around.
    for (std::uint32_t offset = kPageHeader;
         offset < pageEnd() && offset + kParameterHeader <= ioDataLength_;) {
        if (zek::getBe16(ioData_ + offset) == code) return static_cast<unsigned short>(offset);
        std::uint32_t length = ioData_[offset + 3];
        if (length == 0) return 0;
        offset += kParameterHeader + length;
    }
    return 0;
}

std::uint32_t ScsiCmdLogSense::valueBytesInside(std::uint32_t offset) const {
    std::uint32_t start = offset + kParameterHeader;
    if (start > ioDataLength_) return 0;
    return std::min<std::uint32_t>(ioData_[offset + 3], ioDataLength_ - start);
}

unsigned long long ScsiCmdLogSense::foldValue(std::uint32_t offset) const {
    unsigned long long value = 0;
    const unsigned char* bytes = ioData_ + offset + kParameterHeader;
    for (std::uint32_t i = 0; i < valueBytesInside(offset); ++i) value = (value << 8) + bytes[i];
    return value;
}

unsigned long long ScsiCmdLogSense::getAttributeValue(unsigned short code) const {
    unsigned short offset = getParameterOffset(code);
    return offset == 0 ? 0 : foldValue(offset);
}

ReturnCode ScsiCmdLogSense::isAttributeSupported(unsigned short code) const {
    return getParameterOffset(code) != 0 ? RC_CMD_OK : RC_CMD_NOT_SUPPORTED;
}

ReturnCode ScsiCmdLogSense::isAttributeTypeInteger(unsigned short code) const {
    unsigned short offset = getParameterOffset(code);
    return offset != 0 && ioData_[offset + 3] <= kIntegerBytes ? RC_CMD_OK : RC_CMD_ERROR;
}

bool ScsiCmdLogSense::getParameter(unsigned short offset, unsigned short& code,
                                   unsigned char& length, unsigned long long& value) const {
    code = 0;
    length = 0;
    value = 0;
    if (executionStatus_ != RC_CMD_OK || offset >= pageEnd()) return false;
    if (std::uint32_t(offset) + kParameterHeader > ioDataLength_) return false;
    code = zek::getBe16(ioData_ + offset);
    unsigned char declared = ioData_[offset + 3];
    if (declared == 0) return false;
    length = declared;
    if (declared > kIntegerBytes || valueBytesInside(offset) < declared) return false;
    value = foldValue(offset);
    return true;
}

std::string ScsiCmdLogSense::getAttributeValueAsString(unsigned short code) const {
    unsigned short offset = getParameterOffset(code);
    if (offset == 0) return "";
    std::ostringstream text;
    if (ioData_[offset + 3] <= kIntegerBytes) {
        text << static_cast<long long>(foldValue(offset));
        return text.str();
    }
    const unsigned char* bytes = ioData_ + offset + kParameterHeader;
    std::uint32_t count = valueBytesInside(offset);
    bool printable = std::all_of(bytes, bytes + count, [](unsigned char b) { return b < 0x80; });
    if (!printable) {
        char pair[4];
        for (std::uint32_t i = 0; i < count; ++i) {
            std::snprintf(pair, sizeof pair, "%02x ", bytes[i]);
            text << pair;
        }
        return text.str();
    }
    std::string value(reinterpret_cast<const char*>(bytes), count);
    std::size_t first = value.find_first_not_of(" \r\n\t");
    if (first == std::string::npos) return "";
    return value.substr(first, value.find_last_not_of(" \r\n\t") - first + 1);
}
