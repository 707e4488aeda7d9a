/*
 * Fetches cartridge location records for a run of slots from the driver and turns them into
 * descriptor objects in the generic command's own list. The constructor takes pointers to that
 * list and to its decoded flag, and reads the start address and count from the CDB; doOperation
 * then queries the changer parameters, asks the driver, and passes the whole records to
 * doTransformation one by one. The twin writes through those pointers, so the generic command must
 * outlive it.
 */
#include "changer/ZEKChangerCmdReadCartridgeLocation.h"

#include <cstring>
#include <new>
#include <string>

#include "changer/ChangerCmdReadCartridgeLocation.h"
#include "changer/ZEKChangerDriver.h"
#include "core/Logger.h"
#include "platform/zekdriver.h"

namespace {

constexpr std::uint32_t kRecordLength = sizeof(win::CARTRIDGE_LOCATION_DESCRIPTOR);

// Driver records hold their addresses low byte first: the bytes 34h 12h give 1234h.
std::uint16_t littleEndian16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

}  // namespace

// The cast gives null for a command of another class and for a null pointer. Delegating lets the
// private constructor fill all its fields from one cast result.
ZEKChangerCmdReadCartridgeLocation::ZEKChangerCmdReadCartridgeLocation(GenericScsiCommand* generic)
    : ZEKChangerCmdReadCartridgeLocation(generic,
                                         dynamic_cast<ChangerCmdReadCartridgeLocation*>(generic)) {}

// The list and flag pointers are both set or both null, so doOperation tests the list alone before
// it writes through either.
ZEKChangerCmdReadCartridgeLocation::ZEKChangerCmdReadCartridgeLocation(
    GenericScsiCommand* generic, ChangerCmdReadCartridgeLocation* locationCommand)
    : ZEKTwinCommand(generic),
      locations_(locationCommand != nullptr ? &locationCommand->locations_ : nullptr),
      decoded_(locationCommand != nullptr ? &locationCommand->transformed_ : nullptr),
      start_(locationCommand != nullptr ? zek::cdbWord(*locationCommand, 2) : 0),
      count_(locationCommand != nullptr ? zek::cdbWord(*locationCommand, 4) : 0) {}

ZEKScsiCommand* ChangerCmdReadCartridgeLocation::createZEKCommand() {
    return new ZEKChangerCmdReadCartridgeLocation(this);
}

ReturnCode ZEKChangerCmdReadCartridgeLocation::doOperation(void* handle) {
    if (locations_ == nullptr) return RC_CMD_NOT_SUPPORTED;
    win::GET_CHANGER_PARAMETERS p;
    if (!zek::queryChangerParameters(handle, p)) return RC_CMD_ERROR;
    // The driver counts slots from zero while the CDB holds an element address: with a first slot
    // number of 1024, address 1030 becomes index 6.
    auto slotIndex = static_cast<std::uint16_t>(start_ - p.FirstSlotNumber);
    zek::logChangerRanges("ZEKChangerCmdReadCartridgeLocation ", p);
    logger->logDebug("SCSI", 0,
                     "ZEKChangerCmdReadCartridgeLocation, element Address %d, num elements %d",
                     slotIndex, count_);

    std::uint32_t size = std::uint32_t(count_) * kRecordLength;
    // At least one byte is allocated, so a request for no elements still has a buffer, and the
    // trailing parentheses clear it.
    auto* records = new (std::nothrow) unsigned char[size == 0 ? 1 : size]();
    if (records == nullptr) return RC_CMD_ERROR;
    win::ZEK_READ_CARTRIDGE_LOCATION request{slotIndex, count_};
    win::DWORD returned = 0;
    if (!win::DeviceIoControl(handle, win::IOCTL_READ_CARTRIDGE_LOCATION, &request, sizeof request,
                              records, size, &returned, nullptr)) {
        delete[] records;
        return RC_CMD_ERROR;
    }
    // Only whole records that fit the buffer count, whatever length the driver reports.
    std::uint32_t whole = (returned < size ? returned : size) / kRecordLength;
    logger->logDebug("SCSI", 0, "ZEKChangerCmdReadCartridgeLocation returned numberElem %d",
                     static_cast<int>(whole));
    // The count can only shrink here: ten slots asked for and 380 bytes returned leave five
    // records of 76 bytes, and the loop stops there.
    if (whole < count_) count_ = static_cast<std::uint16_t>(whole);
    for (std::uint16_t i = 0; i < count_; ++i) doTransformation(records + i * kRecordLength);
    *decoded_ = true;
    delete[] records;
    return RC_CMD_OK;
}

int ZEKChangerCmdReadCartridgeLocation::doTransformation(const unsigned char* record) {
    if (record == nullptr || locations_ == nullptr) return RC_CMD_ERROR;
    win::CARTRIDGE_LOCATION_DESCRIPTOR d;
    // The copy gives an aligned structure whatever the position of the record in the byte buffer.
    std::memcpy(&d, record, sizeof d);
    std::string tag(reinterpret_cast<const char*>(d.PrimaryVolumeTag), sizeof d.PrimaryVolumeTag);
    // The length byte comes from the driver, so it is capped at the size of the identifier array
    // before it is handed on.
    unsigned char length = d.IdentifierLength < win::CARTRIDGE_LOCATION_IDENTIFIER_SIZE
                               ? d.IdentifierLength
                               : win::CARTRIDGE_LOCATION_IDENTIFIER_SIZE;
    // The masks match descriptor bytes 2 and 9 of READ ELEMENT STATUS: 04h except, 01h full, 08h
    // access, then 80h source valid and 40h inverted. The list holds raw pointers to objects made
    // with new, which are not freed here.
    locations_->push_back(new StorageWithDVCIDElemStatusDescriptor(
        littleEndian16(d.ElementAddress), (d.Flags & 0x04) != 0, (d.Flags & 0x01) != 0, d.Asc,
        d.Ascq, (d.SourceFlags & 0x80) != 0, littleEndian16(d.SourceAddress), true, tag,
        (d.Flags & 0x08) != 0, (d.SourceFlags & 0x40) != 0, d.CodeSet & 0x0F,
        d.IdentifierType & 0x0F, static_cast<short>(length), d.Identifier));
    return RC_CMD_OK;
}
