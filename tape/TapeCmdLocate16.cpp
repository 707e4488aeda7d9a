/*
 * Builds a sixteen-byte LOCATE and keeps the requested partition and block identifier in members,
 * so the getters need not decode the CDB.
 */
#include "tape/TapeCmdLocate16.h"

#include "tape/TapeFields.h"

namespace {

constexpr unsigned char kChangePartition = 0x02;
constexpr unsigned long long kLow56Bits = 0x00FFFFFFFFFFFFFFull;

}  // namespace

TapeCmdLocate16::TapeCmdLocate16(bool immed, unsigned long long blockId, win::ULONG partition)
    : GenericScsiCommand(CDB_LENGTH_16) {
    cdb_[0] = 0x92;
    // Set here because setPartitionNumber sets the bit only for a nonzero partition; without it, a
    // locate to partition 0 would stay in the current partition.
    cdb_[1] = kChangePartition;
    setImmedFlag(immed);
    setPartitionNumber(partition);
    setBlockAdr(blockId);
    setTimeOut(2300);
}

void TapeCmdLocate16::setImmedFlag(bool immed) {
    zek::setFlag(cdb_[1], 0x01, immed);
}

void TapeCmdLocate16::setBlockAdr(unsigned long long id) {
    zek::putBe64(cdb_ + 4, id & kLow56Bits);
    blockId = id;
}

void TapeCmdLocate16::setPartitionNumber(win::ULONG partition) {
    cdb_[3] = static_cast<unsigned char>(partition);
    if (partition != 0) cdb_[1] |= kChangePartition;
    partitionNumber = partition;
}
