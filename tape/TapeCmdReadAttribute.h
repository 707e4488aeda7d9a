// READ ATTRIBUTE: reads medium auxiliary memory attributes, starting at a first identifier.
// The answer is a 4-byte available-data count followed by entries of identifier (2 bytes),
// format (1 byte), value length (2 bytes) and value.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdReadAttribute : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdReadAttribute(unsigned char action, unsigned char volume, unsigned char partition,
                         unsigned short firstAttributeId, win::ULONG length);

    void setAction(unsigned char action);
    void setVolumeNumber(unsigned char volume);
    void setPartNumber(unsigned char partition);
    void setFirstAttributeId(unsigned short id);
    ReturnCode setAllocLength(unsigned char length);

    // The available-data count; 0 unless the command succeeded and returned at least 5 bytes.
    std::uint32_t getPageLength() const;
    // Offset of the entry with this identifier; 0 when it is not among the entries that lie
    // wholly inside the returned data.
    std::uint32_t getAttributeOffset(unsigned short id) const;
    // The whole entry's length (head and value); 0 when not found.
    std::uint32_t getAttributeLength(unsigned short id) const;
    // RC_CMD_OK when the entry was found, RC_CMD_NOT_SUPPORTED when not.
    ReturnCode isAttributeSupported(unsigned short id) const;
};
