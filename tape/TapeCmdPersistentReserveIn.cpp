/*
 * Builds PERSISTENT RESERVE IN and decodes the key list from its answer. The service action in CDB
 * byte 1 also decides whether the answer is read as keys, so it must stay unchanged until they are
 * fetched.
 */
#include "tape/TapeCmdPersistentReserveIn.h"

#include "tape/TapeFields.h"

namespace {

constexpr std::uint32_t kHeaderLength = 8;
constexpr std::uint32_t kKeyLength = 8;

}  // namespace

TapeCmdPersistentReserveIn::TapeCmdPersistentReserveIn(PersistReserveInServiceAction serviceAction,
                                                       win::ULONG length)
    : GenericScsiCommand(CDB_LENGTH_10) {
    cdb_[0] = 0x5E;
    setServiceAction(serviceAction);
    setAllocationLength(length);
    setTimeOut(60);
    setDataDirection(DATA_DIRECTION_IN);
}

void TapeCmdPersistentReserveIn::setServiceAction(PersistReserveInServiceAction serviceAction) {
    cdb_[1] = static_cast<unsigned char>(serviceAction);
}

ReturnCode TapeCmdPersistentReserveIn::setAllocationLength(unsigned int length) {
    std::uint32_t fitted = zek::fitLength16(length);
    cdb_[6] = 0;
    zek::putBe16(cdb_ + 7, fitted);
    return setIoDataLength(fitted);
}

std::vector<unsigned long long> TapeCmdPersistentReserveIn::getReservationsKeys() const {
    std::vector<unsigned long long> keys;
    zek::DataView data(*this);
    if (cdb_[1] != PR_IN_READ_KEYS || !data.holds(0, kHeaderLength)) return keys;
    // Bytes 4-7 count the bytes after the header; the division drops a partial key.
    std::uint32_t keyCount = data.be32(4) / kKeyLength;
    for (std::uint32_t i = 0; i < keyCount; ++i) {
        std::uint32_t offset = kHeaderLength + i * kKeyLength;
        // The declared length can exceed the buffer: 24 declares keys at offsets 8, 16 and 24, but
        // a 24-byte buffer yields the first two.
        if (!data.holds(offset, kKeyLength)) break;
        keys.push_back(data.be64(offset));
    }
    return keys;
}
