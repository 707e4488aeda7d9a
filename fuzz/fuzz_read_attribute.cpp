// READ ATTRIBUTE: the medium auxiliary memory attributes found by identifier.
#include "FuzzSupport.h"
#include "tape/TapeCmdReadAttribute.h"

namespace {

// Three of these, 0x0220, 0x0400 and 0x0806, are set on the cartridge below; the other four are
// not, so the lookups ask for both present and absent identifiers.
const unsigned short kIdentifiers[] = {0x0000, 0x0001, 0x0220, 0x0400, 0x0401, 0x0806, 0xFFFF};

void readAttributes(zekfuzz::Session& session) {
    sim::TapeCartridge cartridge;
    cartridge.attributes[0x0400] = {0x01, {'Z', 'E', 'K', ' ', ' ', ' ', ' ', ' '}};
    cartridge.attributes[0x0806] = {0x01, {'V', 'O', 'L', '0', '0', '1'}};
    cartridge.attributes[0x0220] = {0x00, {0, 0, 0, 0, 0, 0, 0x12, 0x34}};
    ScsiTarget target;
    if (!session.openOnUnit(target, zekfuzz::loadedTapeDrive(cartridge))) return;
    TapeCmdReadAttribute cmd(0x00, 0, 0, session.choice(2) == 0 ? 0x0220 : 0x0400, 0x1000);
    target.scsiExecCDB(cmd);
    cmd.getPageLength();
    // The command's result is not looked at, so the lookups run on whatever response it left, a
    // failed one included.
    for (unsigned short id : kIdentifiers) {
        cmd.getAttributeOffset(id);
        cmd.getAttributeLength(id);
        cmd.isAttributeSupported(id);
    }
    target.closeDevice();
}

}  // namespace

ZEK_FUZZ_TARGET(readAttributes)
