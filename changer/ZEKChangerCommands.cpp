// The changer driver twins but READ ELEMENT STATUS and READ CARTRIDGE LOCATION, and the
// factories of the changer commands that build them. On this road an element's address is
// its type's first number in the changer parameters plus its zero-based driver index.
#include "changer/ChangerCmdElementInformation.h"
#include "changer/ChangerCmdExchangeMedium.h"
#include "changer/ChangerCmdInitializeElementStatus.h"
#include "changer/ChangerCmdInitializeElementStatusWithRange.h"
#include "changer/ChangerCmdPositionToElement.h"
#include "changer/ChangerCmdPreventAllowMediumRemoval.h"
#include "changer/ChangerMoveMedium.h"
#include "changer/ZEKChangerCmdElementInformation.h"
#include "changer/ZEKChangerCmdExchangeMedium.h"
#include "changer/ZEKChangerCmdInitializeElementStatus.h"
#include "changer/ZEKChangerCmdInitializeElementStatusWithRange.h"
#include "changer/ZEKChangerCmdMount.h"
#include "changer/ZEKChangerCmdPositionToElement.h"
#include "changer/ZEKChangerCmdPreventAllowMediumRemoval.h"
#include "changer/ZEKChangerCmdUnmount.h"
#include "changer/ZEKChangerDriver.h"
#include "changer/ZEKChangerMoveMedium.h"
#include "core/Bytes.h"
#include "core/Logger.h"

namespace {

// Shared by the twins that position, move, exchange, mount or unmount, so a change here reaches
// all of them. It applies only to twins built without a generic command, because the constructors
// that take one pass no timeout.
constexpr std::uint32_t kMoveTimeout = 840;

// A run of SCSI addresses from first up to, but not including, first + count, for one driver
// element type. A count of 0 describes an empty run that matches no address.
struct ElementRange {
    win::ELEMENT_TYPE type;
    std::uint16_t first;
    std::uint16_t count;
};

// One address of a twin's CDB, translated, with the error line when it does not translate.
struct AddressField {
    unsigned cdbOffset;
    // Used as a printf-style format with the untranslated SCSI address as its one argument, so it
    // must hold exactly one integer conversion.
    const char* failureLine;
    // Points into the caller's request structure, so a successful translation fills the driver
    // request in place.
    win::CHANGER_ELEMENT* element;
};

// Translates the fields in order; the first that fails is logged and ends with false.
bool translateFields(void* handle, const ScsiCommand& command, const AddressField* fields,
                     std::size_t count) {
    // Each pass queries the changer parameters again through translateAddress, so a move costs
    // three queries and an exchange four. When a later field fails, the earlier ones are already
    // written, and the caller must drop the half-filled request.
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t address = zek::cdbWord(command, fields[i].cdbOffset);
        if (!ZEKChangerCmdElementInformation::translateAddress(handle, address,
                                                               *fields[i].element)) {
            // The same line covers two causes, since translateAddress returns false both when the
            // parameter query fails and when the address lies in no range.
            logger->logError("SCSI", 0, fields[i].failureLine, address);
            return false;
        }
    }
    return true;
}

}  // namespace

// ------------------------------------------------------------------ ELEMENT INFORMATION

ZEKChangerCmdElementInformation::ZEKChangerCmdElementInformation()
    : ZEKTwinCommand(CDB_LENGTH_6, 0x1A, 0) {}

ZEKChangerCmdElementInformation::ZEKChangerCmdElementInformation(GenericScsiCommand* generic)
    : ZEKTwinCommand(generic) {}

// The twin is created with new and nothing here keeps the pointer, so releasing it falls to the
// caller.
ZEKScsiCommand* ChangerCmdElementInformation::createZEKCommand() {
    return new ZEKChangerCmdElementInformation(this);
}

// Turns a SCSI element address into the driver's pair of type and zero-based index. If slots start
// at 1000 and there are 40 of them, address 1005 becomes ChangerSlot with index 5. On false the
// element is left as it was, so callers must not send a request built from it.
bool ZEKChangerCmdElementInformation::translateAddress(void* handle, std::uint16_t address,
                                                       win::CHANGER_ELEMENT& element) {
    // Not initialised here, so its fields may be read only after the query has succeeded.
    win::GET_CHANGER_PARAMETERS p;
    if (!zek::queryChangerParameters(handle, p)) return false;
    zek::logChangerRanges("", p);
    // Slots before cleaner slots: an address in both is an ordinary slot.
    const ElementRange ranges[] = {
        {win::ChangerTransport, p.FirstTransportNumber, p.NumberTransportElements},
        {win::ChangerDrive, p.FirstDriveNumber, p.NumberDataTransferElements},
        {win::ChangerIEPort, p.FirstIEPortNumber, p.NumberIEElements},
        {win::ChangerSlot, p.FirstSlotNumber, p.NumberStorageElements},
        {win::ChangerSlot, p.FirstCleanerSlotAddress, p.NumberCleanerSlots},
    };
    for (const ElementRange& range : ranges) {
        // The end of the range is computed in 32 bits, so a run that reaches the top of the 16-bit
        // address space still works: first 65000 with count 536 ends at 65536, and address 65535
        // matches. With count 0 the two tests contradict each other, so a type the changer lacks
        // is passed over.
        if (range.first <= address && address < std::uint32_t(range.first) + range.count) {
            element.ElementType = range.type;
            element.ElementAddress = win::ULONG(address - range.first);
            return true;
        }
    }
    return false;
}

// Answers the MODE SENSE(6) request from the driver's parameters instead of asking the device,
// writing the first address and count of each element type into the data buffer.
ReturnCode ZEKChangerCmdElementInformation::doOperation(void* handle) {
    win::GET_CHANGER_PARAMETERS p;
    if (!zek::queryChangerParameters(handle, p)) return RC_CMD_ERROR;
    // The order is that of the SCSI element address assignment page: transport, storage,
    // import/export, data transfer, each as first address then count. It differs from the table in
    // translateAddress, and swapping entries would hand callers the wrong ranges.
    const std::uint16_t values[] = {p.FirstTransportNumber, p.NumberTransportElements,
                                    p.FirstSlotNumber,      p.NumberStorageElements,
                                    p.FirstIEPortNumber,    p.NumberIEElements,
                                    p.FirstDriveNumber,     p.NumberDataTransferElements};
    // The values start after the 4-byte mode parameter header and the page's own two bytes, for
    // page code and length. Eight words from here end at byte 22.
    std::uint32_t offset = 6;
    for (std::uint16_t value : values) {
        // A word is written only if both its bytes fit. With a 12-byte buffer the words at 6, 8
        // and 10 are stored and the other five are skipped, and the command still returns
        // RC_CMD_OK.
        if (offset + 2 <= ioDataLength_) zek::putBe16(ioData_ + offset, value);
        offset += 2;
    }
    return RC_CMD_OK;
}

// ------------------------------------------------------------------ PREVENT ALLOW MEDIUM REMOVAL

ZEKChangerCmdPreventAllowMediumRemoval::ZEKChangerCmdPreventAllowMediumRemoval()
    : ZEKTwinCommand(CDB_LENGTH_6, 0x1E, 420) {}

ZEKChangerCmdPreventAllowMediumRemoval::ZEKChangerCmdPreventAllowMediumRemoval(
    GenericScsiCommand* generic)
    : ZEKTwinCommand(generic) {}

ZEKScsiCommand* ChangerCmdPreventAllowMediumRemoval::createZEKCommand() {
    return new ZEKChangerCmdPreventAllowMediumRemoval(this);
}

ReturnCode ZEKChangerCmdPreventAllowMediumRemoval::doOperation(void* handle) {
    // Byte 4 equal to 0 means allow, and any other value means prevent. The length test keeps the
    // read inside the CDB; one too short to have byte 4 is handled as prevent.
    bool allow = cdbLength_ > 4 && cdb_[4] == 0;
    bool anyDone = false;
    // A changer may have a port, a door or both: either one locked is enough.
    for (win::ELEMENT_TYPE type : {win::ChangerIEPort, win::ChangerDoor}) {
        // A fresh zeroed request for each pass, so the element address is 0 and nothing carries
        // over from the port to the door.
        win::CHANGER_SET_ACCESS access{};
        access.Element.ElementType = type;
        access.Control = allow ? win::CHANGER_UNLOCK_ELEMENT : win::CHANGER_LOCK_ELEMENT;
        // There is no early exit on success, so the door is tried even after the port has
        // answered. The command fails only if both requests fail.
        if (zek::sendChangerControl(handle, IOCTL_CHANGER_SET_ACCESS, &access, sizeof access))
            anyDone = true;
    }
    return anyDone ? RC_CMD_OK : RC_CMD_ERROR;
}

// ------------------------------------------------------------------ INITIALIZE ELEMENT STATUS

ZEKChangerCmdInitializeElementStatus::ZEKChangerCmdInitializeElementStatus()
    : ZEKTwinCommand(CDB_LENGTH_10, 0x07, 1800) {}

ZEKChangerCmdInitializeElementStatus::ZEKChangerCmdInitializeElementStatus(
    GenericScsiCommand* generic)
    : ZEKTwinCommand(generic) {}

ZEKScsiCommand* ChangerCmdInitializeElementStatus::createZEKCommand() {
    return new ZEKChangerCmdInitializeElementStatus(this);
}

ReturnCode ZEKChangerCmdInitializeElementStatus::doOperation(void* handle) {
    // Zeroed on purpose of scope: in the Windows changer interface element type 0 is AllElements,
    // so the request covers the whole changer without an address translation.
    win::CHANGER_INITIALIZE_ELEMENT_STATUS all{};
    if (zek::sendChangerControl(handle, IOCTL_CHANGER_INITIALIZE_ELEMENT_STATUS, &all,
                                sizeof all)) {
        logger->logDebug("SCSI", 19, "IOCTL_CHANGER_INITIALIZE_ELEMENT_STATUS passed");
        return RC_CMD_OK;
    }
    logger->logDebug("SCSI", 19,
                     "IOCTL_CHANGER_INITIALIZE_ELEMENT_STATUS failed - used passthrough instead");
    // The result of the pass-through becomes the result of the command. This is the only operation
    // in these twins that falls back this way; the others return RC_CMD_ERROR when the driver
    // refuses.
    return doPassthroughCommand(handle);
}

// ------------------------------------------------------------------ ... WITH RANGE

ZEKChangerCmdInitializeElementStatusWithRange::ZEKChangerCmdInitializeElementStatusWithRange()
    : ZEKTwinCommand(CDB_LENGTH_10, 0x37, 1800) {}

ZEKChangerCmdInitializeElementStatusWithRange::ZEKChangerCmdInitializeElementStatusWithRange(
    GenericScsiCommand* generic)
    : ZEKTwinCommand(generic) {}

ZEKScsiCommand* ChangerCmdInitializeElementStatusWithRange::createZEKCommand() {
    return new ZEKChangerCmdInitializeElementStatusWithRange(this);
}

std::uint16_t ZEKChangerCmdInitializeElementStatusWithRange::getParamStartingElementAddress()
    const {
    return zek::cdbWord(*this, 2);
}

std::uint16_t ZEKChangerCmdInitializeElementStatusWithRange::getParamNbrOfElements() const {
    return zek::cdbWord(*this, 6);
}

// Initialises a run of elements that begins at the CDB's starting address. The request carries one
// element type, the one that address belongs to. With slots from 1000, a start of 1010 and a count
// of 5 ask for slot index 10 and five elements.
ReturnCode ZEKChangerCmdInitializeElementStatusWithRange::doOperation(void* handle) {
    win::CHANGER_INITIALIZE_ELEMENT_STATUS range{};
    if (!ZEKChangerCmdElementInformation::translateAddress(handle, getParamStartingElementAddress(),
                                                           range.ElementList.Element))
        return RC_CMD_ERROR;
    // The count is passed on unchanged, as it needs no translation, and it is not compared with
    // the size of the type's range here.
    range.ElementList.NumberOfElements = getParamNbrOfElements();
    if (!zek::sendChangerControl(handle, IOCTL_CHANGER_INITIALIZE_ELEMENT_STATUS, &range,
                                 sizeof range))
        return RC_CMD_ERROR;
    logger->logDebug("SCSI", 19, "CHANGER_INITIALIZE_ELEMENT_STATUS with range passed");
    return RC_CMD_OK;
}

// ------------------------------------------------------------------ POSITION TO ELEMENT

ZEKChangerCmdPositionToElement::ZEKChangerCmdPositionToElement()
    : ZEKTwinCommand(CDB_LENGTH_10, 0x2B, kMoveTimeout) {}

ZEKChangerCmdPositionToElement::ZEKChangerCmdPositionToElement(GenericScsiCommand* generic)
    : ZEKTwinCommand(generic) {}

ZEKScsiCommand* ChangerCmdPositionToElement::createZEKCommand() {
    return new ZEKChangerCmdPositionToElement(this);
}

ReturnCode ZEKChangerCmdPositionToElement::doOperation(void* handle) {
    logger->logDebug("SCSI", 0, "Position to element %d", zek::cdbWord(*this, 4));
    win::CHANGER_SET_POSITION position{};
    // Bytes 2 and 4 of the CDB hold the transport and the destination. The || stops at the first
    // address that does not translate, and then nothing is sent to the driver.
    if (!ZEKChangerCmdElementInformation::translateAddress(handle, zek::cdbWord(*this, 2),
                                                           position.Transport) ||
        !ZEKChangerCmdElementInformation::translateAddress(handle, zek::cdbWord(*this, 4),
                                                           position.Destination))
        return RC_CMD_ERROR;
    return zek::sendChangerControl(handle, IOCTL_CHANGER_SET_POSITION, &position, sizeof position)
               ? RC_CMD_OK
               : RC_CMD_ERROR;
}

// ------------------------------------------------------------------ MOVE MEDIUM

ZEKChangerMoveMedium::ZEKChangerMoveMedium() : ZEKTwinCommand(CDB_LENGTH_12, 0xA5, kMoveTimeout) {}

ZEKChangerMoveMedium::ZEKChangerMoveMedium(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

ZEKScsiCommand* ChangerMoveMedium::createZEKCommand() {
    return new ZEKChangerMoveMedium(this);
}

ReturnCode ZEKChangerMoveMedium::doOperation(void* handle) {
    win::CHANGER_MOVE_MEDIUM move{};
    // Each entry ties a CDB word to the member of the request it fills. The count given to
    // translateFields must match the number of entries.
    const AddressField fields[] = {
        {2, "Could not translate TansportAddress %d", &move.Transport},
        {4, "Could not translate SourceAddress %d", &move.Source},
        {6, "Could not translate DestinationAddress %d", &move.Destination},
    };
    if (!translateFields(handle, *this, fields, 3)) return RC_CMD_ERROR;
    if (!zek::sendChangerControl(handle, IOCTL_CHANGER_MOVE_MEDIUM, &move, sizeof move)) {
        // The numbers logged are driver indexes, not SCSI addresses: with slots from 1000, source
        // 1005 shows as 5. The element types are logged too because an index means nothing without
        // its type.
        logger->logError("SCSI", 19,
                         "IOCTL_CHANGER_MOVE_MEDIUM failed:\nTransport: %d, Source: %d, "
                         "Destination: %d\nEETYPE: %d EETYPE: %d EETYPE: %d",
                         int(move.Transport.ElementAddress), int(move.Source.ElementAddress),
                         int(move.Destination.ElementAddress), int(move.Transport.ElementType),
                         int(move.Source.ElementType), int(move.Destination.ElementType));
        return RC_CMD_ERROR;
    }
    logger->logDebug("SCSI", 19,
                     "IOCTL_CHANGER_MOVE_MEDIUM passed:Transport: %d, Source: %d, Destination: %d",
                     int(move.Transport.ElementAddress), int(move.Source.ElementAddress),
                     int(move.Destination.ElementAddress));
    return RC_CMD_OK;
}

// ------------------------------------------------------------------ EXCHANGE MEDIUM

ZEKChangerCmdExchangeMedium::ZEKChangerCmdExchangeMedium()
    : ZEKTwinCommand(CDB_LENGTH_12, 0xA6, kMoveTimeout) {}

ZEKChangerCmdExchangeMedium::ZEKChangerCmdExchangeMedium(GenericScsiCommand* generic)
    : ZEKTwinCommand(generic) {}

ZEKScsiCommand* ChangerCmdExchangeMedium::createZEKCommand() {
    return new ZEKChangerCmdExchangeMedium(this);
}

// Moves the source medium to the first destination and the medium found there to the second, so
// four addresses must translate before the driver is asked.
ReturnCode ZEKChangerCmdExchangeMedium::doOperation(void* handle) {
    logger->logDebug("SCSI", 0, "Exchange medium: %d %d %d %d", zek::cdbWord(*this, 2),
                     zek::cdbWord(*this, 4), zek::cdbWord(*this, 6), zek::cdbWord(*this, 8));
    win::CHANGER_EXCHANGE_MEDIUM exchange{};
    const AddressField fields[] = {
        {2, "Could not translate TansportAddress %d", &exchange.Transport},
        {4, "Could not translate SourceAddress %d", &exchange.Source},
        {6, "Could not translate first DestinationAddress %d", &exchange.Destination1},
        {8, "Could not translate second DestinationAddress %d", &exchange.Destination2},
    };
    if (!translateFields(handle, *this, fields, 4)) return RC_CMD_ERROR;
    if (zek::sendChangerControl(handle, IOCTL_CHANGER_EXCHANGE_MEDIUM, &exchange, sizeof exchange))
        return RC_CMD_OK;
    // This second query only explains the failure and never changes the result. The feature bit is
    // not tested beforehand; the extra line appears only when the exchange has failed, the query
    // succeeds and the bit is clear.
    win::GET_CHANGER_PARAMETERS p;
    if (zek::queryChangerParameters(handle, p) &&
        (p.Features0 & win::CHANGER_FEATURE_EXCHANGE_MEDIA) == 0)
        logger->logError("SCSI", 0,
                         "Medium Exchange failed because changer does not support media exchange "
                         "- Features 0:%8.8X-%8.8X",
                         static_cast<unsigned>(p.Features0), 0u);
    return RC_CMD_ERROR;
}

// ------------------------------------------------------------------ MOUNT and UNMOUNT

ZEKChangerCmdMount::ZEKChangerCmdMount() : ZEKTwinCommand(CDB_LENGTH_6, 0x00, kMoveTimeout) {}

// Delegates to the default constructor so that the opcode, CDB length and timeout are set in one
// place, then stores the address.
ZEKChangerCmdMount::ZEKChangerCmdMount(std::uint16_t elementAddress) : ZEKChangerCmdMount() {
    elementAddress_ = elementAddress;
}

ZEKChangerCmdUnmount::ZEKChangerCmdUnmount() : ZEKTwinCommand(CDB_LENGTH_6, 0x00, kMoveTimeout) {}

// The address is kept in the object, for getElementAddress(), and is not written into the CDB.
// Built without an argument, the command reports element 0. The class declares no doOperation, so
// running it uses the inherited one.
ZEKChangerCmdUnmount::ZEKChangerCmdUnmount(std::uint16_t elementAddress) : ZEKChangerCmdUnmount() {
    elementAddress_ = elementAddress;
}
