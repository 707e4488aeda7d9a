/*
 * Builds MODE SELECT(6) and its 12-byte parameter list, a 4-byte header followed by an 8-byte
 * block descriptor. The setters write into the data buffer, not the CDB, so the buffer has to be
 * sized before they run.
 */
#include "tape/TapeCmdModeSelect6.h"

#include "tape/TapeFields.h"

namespace {

constexpr std::uint32_t kParameterLength = 12;  // header and one block descriptor
constexpr unsigned char kBlockDescriptorLength = 8;

}  // namespace

TapeCmdModeSelect6::TapeCmdModeSelect6(unsigned char bufferedMode, win::ULONG blockLength)
    : GenericScsiCommand(CDB_LENGTH_6) {
    cdb_[0] = 0x15;
    cdb_[1] = 0x10;  // page format
    cdb_[4] = kParameterLength;
    setIoDataLength(kParameterLength);
    // Skipped if the buffer did not get its size; the setters check the length for the same
    // reason.
    if (ioDataLength_ == kParameterLength) ioData_[3] = kBlockDescriptorLength;
    setBufferedMode(bufferedMode);
    setBlockLength(blockLength);
    setDataDirection(DATA_DIRECTION_OUT);
}

void TapeCmdModeSelect6::setBufferedMode(unsigned char bufferedMode) {
    if (ioDataLength_ >= kParameterLength)
        ioData_[2] = static_cast<unsigned char>((bufferedMode & 0x01) << 4);
}

void TapeCmdModeSelect6::setBlockLength(win::ULONG blockLength) {
    if (ioDataLength_ >= kParameterLength) zek::putBe24(ioData_ + 9, blockLength);
}
