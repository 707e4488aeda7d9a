// LOCATE(16): positions the medium at a logical object of a given partition. The change
// partition bit is always set, so the drive moves to the partition in byte 3.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdLocate16 : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdLocate16(bool immed, unsigned long long blockId, win::ULONG partition);

    void setImmedFlag(bool immed);
    // Bytes 4-11 take the low 56 bits of the identifier: byte 4 is always 0.
    void setBlockAdr(unsigned long long blockId);
    // A partition other than 0 sets the change partition bit; nothing clears it.
    void setPartitionNumber(win::ULONG partition);
    std::uint32_t getPartitionNumber() const { return partitionNumber; }
    unsigned long long getBlockId() const { return blockId; }

  private:
    std::uint32_t partitionNumber = 0;
    unsigned long long blockId = 0;
};
