#include "core/InquiryPages.h"

#include "core/Bytes.h"
#include "core/Logger.h"

namespace {

constexpr unsigned char kSasProtocol = 6;

}  // namespace

namespace zek {

// Bytes of the command's data buffer from an offset, at most `width`, up to the first NUL.
std::string inquiryText(const ScsiCommand& cmd, std::uint32_t offset, std::uint32_t width) {
    std::string text;
    const unsigned char* data = cmd.getIoData();
    for (std::uint32_t i = offset; i < offset + width && i < cmd.getIoDataLength() && data[i] != 0;
         ++i)
        text.push_back(static_cast<char>(data[i]));
    return text;
}

unsigned char inquiryByte(const ScsiCommand& cmd, std::uint32_t index) {
    return index < cmd.getIoDataLength() ? cmd.getIoData()[index] : 0;
}

// The serial number of a VPD page 80h answer: the declared page length, bounded by the buffer.
std::string serialNumberFromPage(const ScsiCommand& page) {
    std::uint32_t length = page.getIoDataLength() >= 4 ? getBe16(page.getIoData() + 2) : 0;
    if (length + 4 >= page.getIoDataLength())
        length = page.getIoDataLength() >= 4 ? page.getIoDataLength() - 4 : 0;
    return inquiryText(page, 4, length);
}

// Interface of a tape drive by its device identification page: "SAS" when a second
// designation descriptor names the SAS protocol or the page has the SAS drives' length;
// otherwise "SAS" when the standard data hinted SAS, else "Fibre".
std::string interfaceFromDeviceIdentification(const ScsiCommand& page, bool sasHint) {
    int remaining = int(inquiryByte(page, 3)) - int(inquiryByte(page, 7));
    if (remaining > 4) {
        std::uint32_t second = 8u + inquiryByte(page, 7);
        if (second < page.getIoDataLength()) {
            unsigned char first = inquiryByte(page, second);
            logger->logDebug(
                "SCSI", 0,
                "Port Identification descriptor is available. length is 0x%02X value 0x%02X",
                remaining, first);
            if ((first >> 4) == kSasProtocol) {
                logger->logDebug("SCSI", 0,
                                 "Interface SAS Typ detected by Inquiry Page 0x83 Byte %d",
                                 static_cast<int>(second));
                return "SAS";
            }
        }
        if (inquiryByte(page, 3) == 0x52) {
            logger->logDebug("SCSI", 0,
                             "Interface SAS Typ detected by Inquiry Page 0x83 Byte 3 page length");
            return "SAS";
        }
    }
    return sasHint ? "SAS" : "Fibre";
}

}  // namespace zek
