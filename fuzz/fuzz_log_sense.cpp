// LOG SENSE: the parameters of a log page, read by code, as numbers and as text.
#include "FuzzSupport.h"
#include "core/ScsiCmdLogSense.h"

namespace {

// Page 0x0D gets no parameter below, so its seed holds only what the drive model itself supplies.
const unsigned char kPages[] = {0x31, 0x2E, 0x0D};

void readParameters(zekfuzz::Session& session) {
    auto drive = zekfuzz::loadedTapeDrive();
    drive->setLogParameter(0x31, {0x0001, 0x00, {0x00, 0x00, 0x40, 0x00}});
    drive->setLogParameter(0x2E, {0x0003, 0x03, {0x01}});
    // Nine value bytes, one more than the 64-bit number getParameter fills can hold.
    drive->setLogParameter(0x31,
                           {0x0002, 0x00, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11}});
    ScsiTarget target;
    if (!session.openOnUnit(target, drive)) return;
    ScsiCmdLogSense cmd(1, kPages[session.choice(3)], 0, 0xFFFF);
    // The result is ignored, so the readers below also run after a failed command.
    target.scsiExecCDB(cmd);
    cmd.getPageLength();
    for (unsigned short code = 0; code < 0x10; ++code) {
        cmd.isAttributeSupported(code);
        cmd.isAttributeTypeInteger(code);
        cmd.getAttributeValue(code);
        cmd.getAttributeValueAsString(code);
    }
    unsigned short code = 0;
    unsigned char length = 0;
    unsigned long long value = 0;
    // Starts past the four-byte page header and steps by four whatever the parameter lengths: a
    // parameter with four value bytes spans offsets 4 to 11, so offset 8 falls inside its value.
    for (unsigned short offset = 4; offset < 0x200; offset += 4)
        cmd.getParameter(offset, code, length, value);
    target.closeDevice();
}

}  // namespace

ZEK_FUZZ_TARGET(readParameters)
