/*
 * Answers the changer IOCTLs of a DriverDevice whose unit is a MediumChanger. The constructor
 * hooks handle(), which records each call and dispatches it. Requests that act on the changer turn
 * element type and zero-based index into SCSI addresses and send a CDB through runCommand; queries
 * are answered straight from the changer's layout and elements. The layout's ranges link both
 * numberings, and numbers set with setFirstNumbers affect what is reported and how elements are
 * sorted, not the addresses that commands use.
 */
#include "sim/DriverChanger.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/Bytes.h"
#include "platform/changer.h"
#include "platform/zekdriver.h"
#include "sim/DriverDevice.h"

namespace sim {

namespace {

// A code listed here needs a case in handle(); without one it ends in the default branch, which
// serves the cartridge location request.
constexpr std::uint32_t kChangerCodes[] = {
    IOCTL_CHANGER_GET_PARAMETERS,     IOCTL_CHANGER_SET_ACCESS,
    IOCTL_CHANGER_GET_ELEMENT_STATUS, IOCTL_CHANGER_INITIALIZE_ELEMENT_STATUS,
    IOCTL_CHANGER_SET_POSITION,       IOCTL_CHANGER_EXCHANGE_MEDIUM,
    IOCTL_CHANGER_MOVE_MEDIUM,        win::IOCTL_READ_CARTRIDGE_LOCATION,
};

bool fail(IoctlCall& call, std::uint32_t error) {
    call.error = error;
    return false;
}

template <typename Record>
bool readInput(const IoctlCall& call, Record& record) {
    // Input longer than the record is accepted and the rest ignored. Copying avoids any demand on
    // the alignment of the caller's buffer.
    if (call.in == nullptr || call.inSize < sizeof record) return false;
    std::memcpy(&record, call.in, sizeof record);
    return true;
}

// Ties a driver element type to its SCSI addresses, scsiFirst up to but not including scsiFirst +
// count. A count of 0 holds no address.
struct TypeRange {
    win::ELEMENT_TYPE type;
    ElementKind kind;
    std::uint16_t scsiFirst;
    std::uint16_t count;
};

std::vector<TypeRange> rangesOf(const ChangerLayout& l) {
    return {{win::ChangerTransport, ElementKind::Transport, l.firstTransport, l.transports},
            {win::ChangerSlot, ElementKind::Storage, l.firstStorage, l.storage},
            {win::ChangerIEPort, ElementKind::ImportExport, l.firstImportExport, l.importExport},
            {win::ChangerDrive, ElementKind::DataTransfer, l.firstDataTransfer, l.dataTransfer}};
}

// Writes the addresses as big-endian pairs from byte 2 on and leaves the rest 0. The length must
// be at least 2 plus twice the number of addresses. For transport 0x0001, source 0x1001 and
// destination 0x0100, bytes 2 to 7 are 00 01 10 01 01 00.
std::vector<std::uint8_t> cdbWithAddresses(std::uint8_t opcode, std::size_t length,
                                           std::initializer_list<std::uint16_t> addresses) {
    std::vector<std::uint8_t> cdb(length, 0);
    cdb[0] = opcode;
    std::size_t offset = 2;
    for (std::uint16_t address : addresses) {
        zek::putBe16(&cdb[offset], address);
        offset += 2;
    }
    return cdb;
}

// Fills the field with blanks and writes no terminator; a text longer than the field is cut. A tag
// of 6 characters in a field of 32 is followed by 26 blanks.
void copyPadded(std::uint8_t* field, std::size_t width, const std::string& text) {
    std::memset(field, ' ', width);
    std::memcpy(field, text.data(), std::min(width, text.size()));
}

// Low byte first, the opposite of the CDB fields: 0x1234 is stored as 34 12.
void putLittle16(std::uint8_t* field, std::uint16_t value) {
    field[0] = std::uint8_t(value);
    field[1] = std::uint8_t(value >> 8);
}

}  // namespace

// The registered handlers capture this object, so it must stay at its address for as long as the
// device can call them. The exchange feature is on from the start, which lets exchangeMedium
// accept requests.
DriverChanger::DriverChanger(DriverDevice& device)
    : device_(device), features0_(win::CHANGER_FEATURE_EXCHANGE_MEDIA) {
    for (std::uint32_t code : kChangerCodes)
        device_.on(code, [this](IoctlCall& call, UnitSlot& slot) { return handle(call, slot); });
}

void DriverChanger::setFirstNumbers(std::uint16_t transport, std::uint16_t slot,
                                    std::uint16_t importExport, std::uint16_t drive) {
    firstNumbers_ = Numbers{transport, slot, importExport, drive};
}

void DriverChanger::setCleanerSlots(std::uint16_t first, std::uint16_t count) {
    firstCleaner_ = first;
    cleaners_ = count;
}

// Either all four numbers come from setFirstNumbers or none does. Without them the first SCSI
// address of each type serves as its first number.
DriverChanger::Numbers DriverChanger::numbers(const MediumChanger& changer) const {
    const ChangerLayout& l = changer.layout();
    return firstNumbers_.value_or(
        Numbers{l.firstTransport, l.firstStorage, l.firstImportExport, l.firstDataTransfer});
}

// Turns a type and a zero-based index into a SCSI address. With 10 storage elements from 0x1000
// on, index 3 gives 0x1003 and index 10 gives nothing. The "all elements" type and doors have no
// range and give nothing either, so callers must check the result before they build a CDB.
std::optional<std::uint16_t> DriverChanger::scsiAddress(const MediumChanger& changer,
                                                        std::uint32_t type,
                                                        std::uint32_t index) const {
    for (const TypeRange& range : rangesOf(changer.layout()))
        if (range.type == type && index < range.count)
            return static_cast<std::uint16_t>(range.scsiFirst + index);
    return std::nullopt;
}

// The reverse of scsiAddress: with storage from 0x1000 on, 0x1003 becomes a slot with index 3. An
// address outside all ranges returns false and leaves the element untouched.
bool DriverChanger::driverElement(const MediumChanger& changer, std::uint16_t address,
                                  win::CHANGER_ELEMENT& element) const {
    for (const TypeRange& range : rangesOf(changer.layout())) {
        if (address >= range.scsiFirst && address < range.scsiFirst + range.count) {
            element.ElementType = static_cast<win::ELEMENT_TYPE>(range.type);
            element.ElementAddress = address - range.scsiFirst;
            return true;
        }
    }
    return false;
}

// Adds the index within the type to the first number of that type: a slot at 0x1003, with storage
// from 0x1000 on and slots numbered from 1, gets 1 + 3 = 4.
std::uint16_t DriverChanger::driverNumber(const MediumChanger& changer,
                                          const ChangerElement& element) const {
    win::CHANGER_ELEMENT driver{};
    driverElement(changer, element.address, driver);
    Numbers first = numbers(changer);
    // Indexed by element type, so the order must follow the ELEMENT_TYPE values. Entry 0 serves an
    // address outside all ranges, for which the zeroed element yields number 0.
    const std::uint16_t firsts[] = {0, first.transport, first.slot, first.importExport,
                                    first.drive};
    return static_cast<std::uint16_t>(firsts[driver.ElementType] + driver.ElementAddress);
}

bool DriverChanger::handle(IoctlCall& call, UnitSlot& slot) {
    // Recorded before any check, so refused calls are kept too. The input is copied because the
    // buffer belongs to the caller.
    calls_.push_back({call.code, std::vector<std::uint8_t>(call.in, call.in + call.inSize)});
    // The cast also yields null for a slot without a unit, so that case gets the same error as a
    // unit that is not a changer. The shared pointer keeps the changer alive during the call.
    auto changer = std::dynamic_pointer_cast<MediumChanger>(slot.unit);
    if (!changer) return fail(call, ERROR_INVALID_FUNCTION);
    switch (call.code) {
        case IOCTL_CHANGER_GET_PARAMETERS:
            return parameters(call, *changer);
        case IOCTL_CHANGER_SET_ACCESS:
            return setAccess(call, slot, *changer);
        case IOCTL_CHANGER_INITIALIZE_ELEMENT_STATUS:
            return initialize(call, slot, *changer);
        case IOCTL_CHANGER_SET_POSITION:
            return setPosition(call, slot, *changer);
        case IOCTL_CHANGER_MOVE_MEDIUM:
            return moveMedium(call, slot, *changer);
        case IOCTL_CHANGER_EXCHANGE_MEDIUM:
            return exchangeMedium(call, slot, *changer);
        case IOCTL_CHANGER_GET_ELEMENT_STATUS:
            return elementStatus(call, *changer);
        default:
            return cartridgeLocations(call, *changer);
    }
}

// A changer command on the unit; a refused one fails the call and leaves its sense with the
// driver.
bool DriverChanger::runCommand(IoctlCall& call, UnitSlot& slot, std::vector<std::uint8_t> cdb) {
    ScsiRequest request;
    request.cdb = std::move(cdb);
    ScsiReply reply = slot.unit->execute(request);
    // The clock moves on before the outcome is examined, so a command that fails takes its time as
    // well.
    Machine::instance().advance(reply.seconds);
    // A port error means there is no command status to judge, so no sense is handed to the driver.
    if (reply.portError != 0) return fail(call, reply.portError);
    if (reply.status == kStatusGood) return true;
    // Done for every status other than good, busy included, before the status is reduced to one of
    // two error codes.
    device_.holdSense(reply.sense);
    return fail(call, reply.status == kStatusBusy ? ERROR_BUSY : ERROR_IO_DEVICE);
}

bool DriverChanger::parameters(IoctlCall& call, MediumChanger& changer) {
    win::GET_CHANGER_PARAMETERS p{};
    // A buffer that is too small gets nothing, not even a part of the structure.
    if (call.out == nullptr || call.outSize < sizeof p)
        return fail(call, ERROR_INSUFFICIENT_BUFFER);
    const ChangerLayout& l = changer.layout();
    // The counts come from the layout, but the first numbers may be the ones set by
    // setFirstNumbers, so they need not be SCSI addresses.
    Numbers first = numbers(changer);
    p.NumberTransportElements = l.transports;
    p.NumberStorageElements = l.storage;
    p.NumberIEElements = l.importExport;
    p.NumberDataTransferElements = l.dataTransfer;
    p.NumberCleanerSlots = cleaners_;
    p.FirstTransportNumber = first.transport;
    p.FirstSlotNumber = first.slot;
    p.FirstIEPortNumber = first.importExport;
    p.FirstDriveNumber = first.drive;
    p.FirstCleanerSlotAddress = firstCleaner_;
    p.Features0 = features0_;
    std::memcpy(call.out, &p, sizeof p);
    call.returned = sizeof p;
    return true;
}

// Accepts an import/export element of the layout, or door 0 if the changer has a door.
bool DriverChanger::setAccess(IoctlCall& call, UnitSlot& slot, MediumChanger& changer) {
    win::CHANGER_SET_ACCESS access{};
    if (!readInput(call, access)) return fail(call, ERROR_INVALID_PARAMETER);
    bool port = access.Element.ElementType == win::ChangerIEPort &&
                access.Element.ElementAddress < changer.layout().importExport;
    bool door = access.Element.ElementType == win::ChangerDoor && hasDoor_ &&
                access.Element.ElementAddress == 0;
    // Lock and unlock are the two lowest control values, so the comparison refuses the others,
    // such as extending a port.
    if ((!port && !door) || access.Control > win::CHANGER_UNLOCK_ELEMENT)
        return fail(call, ERROR_INVALID_PARAMETER);
    std::vector<std::uint8_t> cdb(6, 0);
    // PREVENT ALLOW MEDIUM REMOVAL; bit 0 of byte 4 prevents removal. The command carries no
    // element address, so locking any port or the door has the same effect on the unit.
    cdb[0] = 0x1E;
    cdb[4] = access.Control == win::CHANGER_LOCK_ELEMENT ? 0x01 : 0x00;
    return runCommand(call, slot, cdb);
}

bool DriverChanger::initialize(IoctlCall& call, UnitSlot& slot, MediumChanger& changer) {
    win::CHANGER_INITIALIZE_ELEMENT_STATUS request{};
    if (!readInput(call, request)) return fail(call, ERROR_INVALID_PARAMETER);
    // INITIALIZE ELEMENT STATUS covers the whole changer, so the element address and count of the
    // request are not used.
    if (request.ElementList.Element.ElementType == win::AllElements)
        return runCommand(call, slot, std::vector<std::uint8_t>{0x07, 0, 0, 0, 0, 0});
    std::optional<std::uint16_t> start =
        scsiAddress(changer, request.ElementList.Element.ElementType,
                    request.ElementList.Element.ElementAddress);
    if (!start) return fail(call, ERROR_INVALID_PARAMETER);
    // INITIALIZE ELEMENT STATUS WITH RANGE: bit 0 of byte 1 makes the range count, the start is in
    // bytes 2 and 3, the number of elements in bytes 6 and 7. Five elements from 0x1000 give 37 01
    // 10 00 00 00 00 05 00 00.
    std::vector<std::uint8_t> cdb = cdbWithAddresses(0x37, 10, {*start});
    cdb[1] = 0x01;
    zek::putBe16(&cdb[6], request.ElementList.NumberOfElements);
    return runCommand(call, slot, cdb);
}

bool DriverChanger::setPosition(IoctlCall& call, UnitSlot& slot, MediumChanger& changer) {
    win::CHANGER_SET_POSITION request{};
    if (!readInput(call, request)) return fail(call, ERROR_INVALID_PARAMETER);
    auto transport =
        scsiAddress(changer, request.Transport.ElementType, request.Transport.ElementAddress);
    auto destination =
        scsiAddress(changer, request.Destination.ElementType, request.Destination.ElementAddress);
    if (!transport || !destination) return fail(call, ERROR_INVALID_PARAMETER);
    // POSITION TO ELEMENT takes the transport first and then the destination. Both have been
    // resolved by now, so the dereferences are valid.
    return runCommand(call, slot, cdbWithAddresses(0x2B, 10, {*transport, *destination}));
}

bool DriverChanger::moveMedium(IoctlCall& call, UnitSlot& slot, MediumChanger& changer) {
    win::CHANGER_MOVE_MEDIUM request{};
    if (!readInput(call, request)) return fail(call, ERROR_INVALID_PARAMETER);
    auto transport =
        scsiAddress(changer, request.Transport.ElementType, request.Transport.ElementAddress);
    auto source = scsiAddress(changer, request.Source.ElementType, request.Source.ElementAddress);
    auto destination =
        scsiAddress(changer, request.Destination.ElementType, request.Destination.ElementAddress);
    if (!transport || !source || !destination) return fail(call, ERROR_INVALID_PARAMETER);
    // MOVE MEDIUM expects transport, source and destination in exactly this order; swapping the
    // last two would reverse the move.
    return runCommand(call, slot, cdbWithAddresses(0xA5, 12, {*transport, *source, *destination}));
}

bool DriverChanger::exchangeMedium(IoctlCall& call, UnitSlot& slot, MediumChanger& changer) {
    win::CHANGER_EXCHANGE_MEDIUM request{};
    if (!readInput(call, request)) return fail(call, ERROR_INVALID_PARAMETER);
    // Checked after the input is read, so a request that is too short reports a bad parameter even
    // when the feature is off.
    if ((features0_ & win::CHANGER_FEATURE_EXCHANGE_MEDIA) == 0)
        return fail(call, ERROR_INVALID_FUNCTION);
    auto transport =
        scsiAddress(changer, request.Transport.ElementType, request.Transport.ElementAddress);
    auto source = scsiAddress(changer, request.Source.ElementType, request.Source.ElementAddress);
    auto first =
        scsiAddress(changer, request.Destination1.ElementType, request.Destination1.ElementAddress);
    auto second =
        scsiAddress(changer, request.Destination2.ElementType, request.Destination2.ElementAddress);
    if (!transport || !source || !first || !second) return fail(call, ERROR_INVALID_PARAMETER);
    // EXCHANGE MEDIUM: the medium at the source goes to the first destination, and the one found
    // there goes to the second. The four addresses fill bytes 2 to 9.
    return runCommand(call, slot,
                      cdbWithAddresses(0xA6, 12, {*transport, *source, *first, *second}));
}

bool DriverChanger::elementStatus(IoctlCall& call, MediumChanger& changer) {
    win::CHANGER_READ_ELEMENT_STATUS request{};
    if (!readInput(call, request)) return fail(call, ERROR_INVALID_PARAMETER);
    // No command is sent for this query, so the "becoming ready" sense that a unit would return is
    // built here and left with the driver.
    if (changer.isBecomingReady()) {
        device_.holdSense(fixedSense(0x02, 0x04, 0x01));
        return fail(call, ERROR_NOT_READY);
    }
    std::uint32_t type = request.ElementList.Element.ElementType;
    // Types above the drive type, such as doors, have no elements in the changer.
    if (type > win::ChangerDrive) return fail(call, ERROR_INVALID_PARAMETER);
    // The elements of the type (all of them for type 0) in the order of their driver numbers.
    std::vector<const ChangerElement*> ofType;
    // Comparing the kind with the requested type requires ElementKind to have the same numeric
    // values as ELEMENT_TYPE.
    for (const ChangerElement& e : changer.elements())
        if (type == win::AllElements || std::uint32_t(e.kind) == type) ofType.push_back(&e);
    // Numbers set by setFirstNumbers can coincide across types; the stable sort then keeps the
    // changer's own order, so repeated queries list the elements alike.
    std::stable_sort(ofType.begin(), ofType.end(),
                     [&](const ChangerElement* a, const ChangerElement* b) {
                         return driverNumber(changer, *a) < driverNumber(changer, *b);
                     });
    // Added in 64 bits so that a huge start cannot wrap past the check: 0xFFFFFFFF + 2 stays above
    // the list size instead of becoming 1.
    std::uint64_t end = std::uint64_t(request.ElementList.Element.ElementAddress) +
                        request.ElementList.NumberOfElements;
    if (end > ofType.size()) return fail(call, ERROR_INVALID_PARAMETER);
    std::uint32_t n = request.ElementList.NumberOfElements;
    // The buffer size selects the record: if each requested element has room for the extended
    // record, that one is used, otherwise the short one. A buffer one byte short of four extended
    // records gets four short ones. The test for 0 comes first to avoid a division by zero.
    std::uint32_t recordSize = n != 0 && call.outSize / n >= sizeof(win::CHANGER_ELEMENT_STATUS_EX)
                                   ? sizeof(win::CHANGER_ELEMENT_STATUS_EX)
                                   : sizeof(win::CHANGER_ELEMENT_STATUS);
    if (std::uint64_t(n) * recordSize > call.outSize || (n != 0 && call.out == nullptr))
        return fail(call, ERROR_INSUFFICIENT_BUFFER);

    for (std::uint32_t i = 0; i < n; ++i) {
        const ChangerElement& e = *ofType[request.ElementList.Element.ElementAddress + i];
        win::CHANGER_ELEMENT_STATUS_EX s{};
        driverElement(changer, e.address, s.Element);
        win::ULONG flags = 0;
        if (e.full) flags |= ELEMENT_STATUS_FULL;
        if (e.except) flags |= ELEMENT_STATUS_EXCEPT;
        // Access is not reported for a transport, even if its element has it set.
        if (e.kind != ElementKind::Transport && e.access) flags |= ELEMENT_STATUS_ACCESS;
        if (e.kind == ElementKind::ImportExport) {
            if (e.operatorPlaced) flags |= ELEMENT_STATUS_IMPEXP;
            if (e.exportEnabled) flags |= ELEMENT_STATUS_EXENAB;
            if (e.importEnabled) flags |= ELEMENT_STATUS_INENAB;
        }
        if (e.kind == ElementKind::DataTransfer) {
            if (e.notBus) flags |= ELEMENT_STATUS_NOT_BUS;
            if (e.idValid) flags |= ELEMENT_STATUS_ID_VALID;
            if (e.lunValid) flags |= ELEMENT_STATUS_LUN_VALID;
            s.TargetId = e.busAddress;
            s.Lun = e.lun;
        }
        if (e.invert) flags |= ELEMENT_STATUS_INVERT;
        // The source is looked up only when it is valid, and the flag is set only if its address
        // belongs to a range; otherwise the source stays zeroed.
        if (e.sourceValid && driverElement(changer, e.source, s.SrcElementAddress))
            flags |= ELEMENT_STATUS_SVALID;
        // The volume tag needs both a request for it and a full element.
        if (request.VolumeTagInfo != 0 && e.full) {
            flags |= ELEMENT_STATUS_PVOLTAG;
            copyPadded(s.PrimaryVolumeID, 32, e.volumeTag);
        }
        // The additional sense code goes in the high byte and its qualifier in the low one: 0x3B
        // and 0x12 give 0x3B12.
        if (e.except) s.ExceptionCode = win::ULONG(e.asc << 8 | e.ascq);
        s.Flags = flags;
        std::string identifier = e.identifier;
        // Brought to exactly 8 + 16 + 32 = 56 bytes, so the three copies below stay inside it. A
        // shorter identifier is filled with zeros, not with blanks like the volume tag.
        identifier.resize(56, '\0');
        std::memcpy(s.VendorIdentification, identifier.data(), 8);
        std::memcpy(s.ProductIdentification, identifier.data() + 8, 16);
        std::memcpy(s.SerialNumber, identifier.data() + 24, 32);
        // Copies only recordSize bytes, so the short record must have the same layout as the start
        // of the extended one.
        std::memcpy(call.out + std::size_t(i) * recordSize, &s, recordSize);
    }
    call.returned = n * recordSize;
    return true;
}

bool DriverChanger::cartridgeLocations(IoctlCall& call, MediumChanger& changer) {
    win::ZEK_READ_CARTRIDGE_LOCATION request{};
    if (!readInput(call, request)) return fail(call, ERROR_INVALID_PARAMETER);
    // Only storage elements count, in the changer's own order; FirstSlotIndex is a zero-based
    // position in this list, not a driver number.
    std::vector<const ChangerElement*> slots;
    for (const ChangerElement& e : changer.elements())
        if (e.kind == ElementKind::Storage) slots.push_back(&e);
    // Also refuses every request to a changer without storage elements, and keeps the subtraction
    // below from wrapping.
    if (request.FirstSlotIndex >= slots.size()) return fail(call, ERROR_INVALID_PARAMETER);
    constexpr std::uint32_t kRecord = sizeof(win::CARTRIDGE_LOCATION_DESCRIPTOR);
    // The limit, when set, can only reduce the room that the caller's buffer offers.
    std::uint32_t room = std::min(call.outSize, locationByteLimit_.value_or(call.outSize));
    // The smallest of three bounds: the locations asked for, the slots left from the first index
    // on, and the whole records that fit.
    std::uint32_t n = std::min<std::uint32_t>({std::uint32_t(request.NumberOfLocations),
                                               std::uint32_t(slots.size() - request.FirstSlotIndex),
                                               room / kRecord});
    // The part of the room too small for a whole record is counted as returned too. With record
    // size R and room for 2R + 10 bytes, two records return 2R + 10 bytes and one record returns R
    // + 10.
    std::uint32_t returned =
        std::min(room, n * kRecord + (room > n * kRecord ? room % kRecord : 0));
    // Zeroes the tail behind the last record as well; skipped for 0 bytes, when there may be no
    // output buffer.
    if (returned != 0) std::memset(call.out, 0, returned);
    for (std::uint32_t i = 0; i < n; ++i) {
        const ChangerElement& e = *slots[request.FirstSlotIndex + i];
        win::CARTRIDGE_LOCATION_DESCRIPTOR d{};
        putLittle16(d.ElementAddress, driverNumber(changer, e));
        // Bit 0 tells that the slot is full, bit 2 that it has an exception, bit 3 that it is
        // accessible.
        d.Flags = std::uint8_t((e.full ? 0x01 : 0) | (e.except ? 0x04 : 0) | (e.access ? 0x08 : 0));
        d.Asc = e.asc;
        d.Ascq = e.ascq;
        if (e.sourceValid) {
            d.SourceFlags = 0x80;
            // The source is reported as a driver number like the element itself, so it has to be
            // found among the changer's elements first.
            if (const ChangerElement* from = changer.element(e.source))
                putLittle16(d.SourceAddress, driverNumber(changer, *from));
        }
        // Set whether or not the source is valid; together with a valid source the flags read
        // 0xC0.
        if (e.invert) d.SourceFlags |= 0x40;
        if (e.full) copyPadded(d.PrimaryVolumeTag, 32, e.volumeTag);
        d.CodeSet = e.codeSet;
        d.IdentifierType = e.identifierType;
        // Limited to the size of the field, so the copy below cannot run past the descriptor; a
        // longer identifier is cut.
        d.IdentifierLength =
            std::uint8_t(std::min<std::size_t>(e.identifier.size(), sizeof d.Identifier));
        std::memcpy(d.Identifier, e.identifier.data(), d.IdentifierLength);
        std::memcpy(call.out + std::size_t(i) * kRecord, &d, kRecord);
    }
    // Can exceed the size of the records written, since it includes the zeroed tail.
    call.returned = returned;
    return true;
}

}  // namespace sim
