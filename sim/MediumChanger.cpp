/*
 * Simulates a SCSI medium changer as a table of elements, kept sorted by address, that SCSI
 * commands report on and move cartridges between. The constructor builds the table from the layout
 * and registers a handler per opcode; handle() lets a queued unit attention answer first and
 * otherwise passes the command to SpcUnit. A move goes through take() and put(), which change the
 * table at once and tell an attached drive through its loader, while the time it would need is
 * only reported in the reply. The prevent flag and each element's access flag decide which moves
 * are refused. A drive has to be attached before a cartridge is placed in its element, because the
 * loader is called at placing time.
 */
#include "sim/MediumChanger.h"

#include <algorithm>

#include "core/Bytes.h"
#include "sim/Machine.h"
#include "sim/TapeDrive.h"

namespace sim {

namespace {

// Sense keys; the pairs below hold the additional sense code and its qualifier, in that order.
constexpr std::uint8_t kNotReady = 0x02;
constexpr std::uint8_t kUnitAttention = 0x06;

constexpr std::uint8_t kInvalidElementAddress[] = {0x21, 0x01};
constexpr std::uint8_t kSourceEmpty[] = {0x3B, 0x0E};
constexpr std::uint8_t kDestinationFull[] = {0x3B, 0x0D};
constexpr std::uint8_t kRemovalPrevented[] = {0x53, 0x02};
constexpr std::uint8_t kStationNotAccessible[] = {0x3B, 0x12};
constexpr std::uint8_t kElementAccessed[] = {0x28, 0x01};

// A volume tag field is 36 bytes: 32 of blank-padded text, then four that stay zero.
constexpr std::size_t kVolumeTagFieldLength = 36;
constexpr std::size_t kVolumeTagTextLength = 32;

// Cuts or blank-fills to exactly width characters, so that "ABC" at width 8 becomes "ABC" and five
// blanks. Fields placed after it therefore start at a fixed column.
std::string padded(const std::string& text, std::size_t width) {
    std::string result = text.substr(0, width);
    result.resize(width, ' ');
    return result;
}

// Takes a reference to an array of two, so a code without its qualifier does not compile.
ScsiReply illegal(const std::uint8_t (&ascAscq)[2]) {
    return checkCondition(kIllegalRequest, ascAscq[0], ascAscq[1]);
}

// Opcodes a changer answers while it has a unit attention pending.
bool answersRegardless(std::uint8_t opcode) { return opcode == 0x12 || opcode == 0x03; }

// A run of consecutive addresses of one kind; a count of 0 yields no elements.
struct ElementRange {
    ElementKind kind;
    std::uint16_t first;
    std::uint16_t count;
};

}  // namespace

// Peripheral type 0x08 is the medium changer device type of INQUIRY. Members not set here keep the
// defaults of UnitIdentity.
UnitIdentity changerIdentity() {
    UnitIdentity identity;
    identity.peripheralType = 0x08;
    identity.product = "SIM LIBRARY";
    identity.revision = "0100";
    identity.serial = "SIMLIB0001";
    return identity;
}

MediumChanger::MediumChanger(ChangerLayout layout, UnitIdentity identity)
    : SpcUnit(std::move(identity)), layout_(layout) {
    // The layout may put the kinds at addresses in any order, so the order of this list does not
    // matter: the sort below settles it.
    const ElementRange ranges[] = {
        {ElementKind::Transport, layout_.firstTransport, layout_.transports},
        {ElementKind::Storage, layout_.firstStorage, layout_.storage},
        {ElementKind::ImportExport, layout_.firstImportExport, layout_.importExport},
        {ElementKind::DataTransfer, layout_.firstDataTransfer, layout_.dataTransfer},
    };
    for (const ElementRange& range : ranges) {
        for (std::uint16_t i = 0; i < range.count; ++i) {
            ChangerElement element;
            element.kind = range.kind;
            element.address = static_cast<std::uint16_t>(range.first + i);
            elements_.push_back(element);
        }
    }
    // READ ELEMENT STATUS relies on address order for its pages and for the first address it
    // reports. No method here adds or removes elements afterwards, so pointers from element() stay
    // valid.
    std::sort(elements_.begin(), elements_.end(),
              [](const ChangerElement& a, const ChangerElement& b) { return a.address < b.address; });

    on(0x07, [this](const ScsiRequest& r) { return initializeElementStatus(r); });
    on(0x1A, [this](const ScsiRequest& r) { return modeSense(r); });
    on(0x1B, [this](const ScsiRequest& r) { return openCloseImportExport(r); });
    on(0x1E, [this](const ScsiRequest& r) { return preventAllow(r); });
    on(0x2B, [this](const ScsiRequest& r) { return positionToElement(r); });
    // The flag is read at each command, not at registration. When it is set, 0x37 is answered as
    // an unknown operation code (0x20, 0x00), while 0xE7 still reaches the same handler.
    on(0x37, [this](const ScsiRequest& r) {
        if (rangeRejected_) return checkCondition(kIllegalRequest, 0x20, 0x00);
        return initializeWithRange(r);
    });
    on(0xE7, [this](const ScsiRequest& r) { return initializeWithRange(r); });
    on(0xA5, [this](const ScsiRequest& r) { return moveMedium(r); });
    on(0xA6, [this](const ScsiRequest& r) { return exchangeMedium(r); });
    on(0xB8, [this](const ScsiRequest& r) { return readElementStatus(r); });
}

// Returns a pointer into elements_, or null for an address the layout does not have; callers must
// check it.
ChangerElement* MediumChanger::element(std::uint16_t address) {
    auto found = std::find_if(elements_.begin(), elements_.end(),
                              [address](const ChangerElement& e) { return e.address == address; });
    return found == elements_.end() ? nullptr : &*found;
}

// Sets up contents without a robot move: no unit attention is queued, no source address is
// recorded, and an attached drive is told with a delay of 0. An unknown address is ignored. The
// tag is kept whole and cut to 32 characters only when reported.
void MediumChanger::placeCartridge(std::uint16_t address, const std::string& volumeTag) {
    ChangerElement* target = element(address);
    if (target == nullptr) return;
    target->full = true;
    target->volumeTag = volumeTag;
    if (target->loader) target->loader(true, volumeTag, 0);
}

// Succeeds only on an empty import/export element. The cartridge came from outside, so it has no
// valid source element, and the queued unit attention tells the host that its inventory is out of
// date.
bool MediumChanger::operatorInsert(std::uint16_t address, const std::string& volumeTag) {
    ChangerElement* station = element(address);
    if (station == nullptr || station->kind != ElementKind::ImportExport || station->full) return false;
    station->full = true;
    station->operatorPlaced = true;
    station->sourceValid = false;
    station->volumeTag = volumeTag;
    raiseUnitAttention(kElementAccessed[0], kElementAccessed[1]);
    return true;
}

bool MediumChanger::operatorRemove(std::uint16_t address) {
    ChangerElement* station = element(address);
    if (station == nullptr || station->kind != ElementKind::ImportExport || !station->full) return false;
    station->full = false;
    station->operatorPlaced = false;
    station->sourceValid = false;
    station->volumeTag.clear();
    raiseUnitAttention(kElementAccessed[0], kElementAccessed[1]);
    return true;
}

// The identifier has fixed columns: vendor in 0 to 7, product in 8 to 23, serial from 24 on. A
// serial of 10 characters thus gives 34 bytes. An address that is not a data transfer element is
// ignored.
void MediumChanger::attachDrive(std::uint16_t address, const std::string& vendor,
                                const std::string& product, const std::string& serial,
                                DriveLoader loader) {
    ChangerElement* drive = element(address);
    if (drive == nullptr || drive->kind != ElementKind::DataTransfer) return;
    drive->identifier = padded(vendor, 8) + padded(product, 16) + serial;
    drive->loader = std::move(loader);
}

namespace {

// A simulated tape drive takes the cartridge in and loads it; taking it out, the library has
// the drive unload first.
DriveLoader tapeDriveLoader(const std::shared_ptr<TapeDrive>& drive, double readySeconds) {
    // The loader is stored in the changer's element, so it holds the drive weakly: the changer
    // does not keep the unit alive, and once the unit is gone the loader does nothing.
    std::weak_ptr<TapeDrive> unit = drive;
    return [unit, readySeconds](bool loaded, const std::string&, double delaySeconds) {
        std::shared_ptr<TapeDrive> target = unit.lock();
        if (target == nullptr) return;
        if (loaded) {
            target->insertCartridge(TapeCartridge());
            // The delay is the time until the cartridge arrives, readySeconds the drive's own
            // loading time. Arriving after 10 seconds with 15 to load, the drive becomes ready 25
            // seconds from now.
            target->becomeReadyAt(Machine::instance().momentAfter(delaySeconds + readySeconds));
            return;
        }
        target->unloadCartridge();
        target->removeCartridge();
    };
}

// Any other unit: empty means NOT READY, medium not present.
DriveLoader unitLoader(const std::shared_ptr<SpcUnit>& drive, double readySeconds) {
    std::weak_ptr<SpcUnit> unit = drive;
    return [unit, readySeconds](bool loaded, const std::string&, double delaySeconds) {
        std::shared_ptr<SpcUnit> target = unit.lock();
        if (target == nullptr) return;
        // An empty sense vector takes back the "medium not present" state; the time of readiness
        // is set separately below.
        target->setNotReady(loaded ? std::vector<std::uint8_t>() : fixedSense(kNotReady, 0x3A, 0x00));
        if (loaded)
            target->becomeReadyAt(Machine::instance().momentAfter(delaySeconds + readySeconds));
    };
}

}  // namespace

// The drive must not be null, since its identity is read here. A TapeDrive gets real cartridge
// handling; any other unit only has its readiness switched.
void MediumChanger::attachDrive(std::uint16_t address, const std::shared_ptr<SpcUnit>& drive,
                                double readySeconds) {
    std::shared_ptr<TapeDrive> tapeDrive = std::dynamic_pointer_cast<TapeDrive>(drive);
    DriveLoader load = tapeDrive ? tapeDriveLoader(tapeDrive, readySeconds) : unitLoader(drive, readySeconds);
    const UnitIdentity& identity = drive->identity();
    attachDrive(address, identity.vendor, identity.product, identity.serial, load);
    ChangerElement* element = this->element(address);
    // A unit that is not a TapeDrive is told at once that its element is empty, or it would go on
    // answering as if it held a medium until the first move.
    if (element != nullptr && !element->full && !tapeDrive) load(false, "", 0);
}

void MediumChanger::becomeReadyIn(double seconds) {
    becomeReadyAt(Machine::instance().momentAfter(seconds));
}

// Conditions queue up and are not merged: two operator actions in a row make two commands fail.
void MediumChanger::raiseUnitAttention(std::uint8_t asc, std::uint8_t ascq) {
    unitAttentions_.push_back(fixedSense(kUnitAttention, asc, ascq));
}

// The oldest pending unit attention replaces the command, which is not carried out, and is dropped
// once reported, so the host has to repeat the command. INQUIRY (0x12) and REQUEST SENSE (0x03)
// pass through and leave the queue as it is.
ScsiReply MediumChanger::handle(const ScsiRequest& request) {
    if (!answersRegardless(request.opcode())) {
        if (!unitAttentions_.empty()) {
            ScsiReply reply;
            reply.status = kStatusCheckCondition;
            reply.sense = unitAttentions_.front();
            unitAttentions_.erase(unitAttentions_.begin());
            return reply;
        }
    }
    return SpcUnit::handle(request);
}

// ---------------------------------------------------------------- READ ELEMENT STATUS

namespace {

// The decoded command block; type 0 selects elements of every type.
struct StatusRequest {
    std::uint8_t type = 0;
    bool volumeTags = false;
    bool identifiers = false;
    std::uint16_t start = 0;
    std::uint16_t count = 0;
};

// Builds one descriptor. identifierField is the width shared by the whole page, so each descriptor
// of a page has the same length whatever its element holds.
std::vector<std::uint8_t> descriptorBytes(const ChangerElement& e, const StatusRequest& request,
                                          std::size_t identifierField) {
    std::vector<std::uint8_t> d(12, 0);
    zek::putBe16(d.data(), e.address);
    bool station = e.kind == ElementKind::ImportExport;
    // Flags add up in this byte: a full import/export element, filled by the operator, accessible
    // and enabled for both import and export, gives 0x01 + 0x02 + 0x08 + 0x10 + 0x20 = 0x3B.
    d[2] = std::uint8_t((e.full ? 0x01 : 0) | (e.except ? 0x04 : 0));
    if (e.kind != ElementKind::Transport && e.access) d[2] |= 0x08;
    if (station) {
        d[2] |= std::uint8_t((e.operatorPlaced ? 0x02 : 0) | (e.exportEnabled ? 0x10 : 0) |
                             (e.importEnabled ? 0x20 : 0));
        if (request.identifiers && e.connectsToChanger) d[2] |= 0x40;
    }
    d[4] = e.asc;
    d[5] = e.ascq;
    if (e.kind == ElementKind::DataTransfer) {
        // With a valid id, a valid lun and lun 0 on the changer's own bus, this is 0x20 + 0x10 =
        // 0x30.
        d[6] = std::uint8_t((e.notBus ? 0x80 : 0) | (e.idValid ? 0x20 : 0) | (e.lunValid ? 0x10 : 0) |
                            (e.lun & 0x07));
        d[7] = e.busAddress;
    }
    d[9] = std::uint8_t((e.sourceValid ? 0x80 : 0) | (e.invert ? 0x40 : 0));
    zek::putBe16(d.data() + 10, e.source);
    if (request.volumeTags) {
        // An empty element still gets the field, all zero; leaving it out would shift the
        // descriptors after it.
        std::vector<std::uint8_t> tag(kVolumeTagFieldLength, 0);
        if (e.full) {
            std::string text = padded(e.volumeTag, kVolumeTagTextLength);
            std::copy(text.begin(), text.end(), tag.begin());
        }
        d.insert(d.end(), tag.begin(), tag.end());
    }
    if (request.identifiers) {
        std::size_t length = std::min(e.identifier.size(), identifierField);
        d.push_back(e.codeSet & 0x0F);
        d.push_back(e.identifierType & 0x0F);
        d.push_back(0);
        d.push_back(std::uint8_t(length));
        d.insert(d.end(), e.identifier.begin(), e.identifier.begin() + std::ptrdiff_t(length));
        // Zeros fill the identifier up to the page's width; the length byte above still gives the
        // real length.
        d.resize(d.size() + identifierField - length, 0);
    }
    return d;
}

}  // namespace

ScsiReply MediumChanger::readElementStatus(const ScsiRequest& r) {
    if (r.cdb.size() < 12) return invalidFieldInCdb();
    StatusRequest request;
    request.type = r.cdb[1] & 0x0F;
    request.volumeTags = (r.cdb[1] & 0x10) != 0;
    request.start = zek::getBe16(&r.cdb[2]);
    request.count = zek::getBe16(&r.cdb[4]);
    request.identifiers = (r.cdb[6] & 0x01) != 0;
    if (request.type > 4 || (request.volumeTags && !volumeTagsSupported_))
        return invalidFieldInCdb();
    // Applied only after the check above, so that a changer which always sends tags does not
    // refuse a request that never asked for them.
    request.volumeTags = request.volumeTags || volumeTagsAlways_;

    std::vector<const ChangerElement*> selected;
    bool anyOfType = false;
    for (const ChangerElement& e : elements_) {
        if (request.type != 0 && std::uint8_t(e.kind) != request.type) continue;
        anyOfType = true;
        // The start address is a lower bound and need not exist: start 5 with elements at 1, 10
        // and 11 and a count of 1 selects 10.
        if (e.address >= request.start && selected.size() < request.count) selected.push_back(&e);
    }
    // Elements of the type exist, but all lie below the start address. A type the library has none
    // of, or a count of 0, is no error and gets the 8-byte header alone.
    if (request.count != 0 && selected.empty() && anyOfType)
        return illegal(kInvalidElementAddress);

    // One page for each run of elements of one type, in address order.
    std::vector<std::uint8_t> pages;
    // The inner loop advances i past the run, so this loop has no step of its own. A type whose
    // addresses are split by another type gets several pages.
    for (std::size_t i = 0; i < selected.size();) {
        ElementKind kind = selected[i]->kind;
        std::size_t identifierField = 0;
        // The width is taken over all elements of the kind, not just the selected ones, so the
        // descriptor length does not vary with the requested range. The cap of 255 keeps the
        // length within its one byte.
        for (const ChangerElement& e : elements_)
            if (e.kind == kind) identifierField = std::max(identifierField, e.identifier.size());
        identifierField = std::min<std::size_t>(identifierField, 255);
        std::vector<std::uint8_t> descriptors;
        for (; i < selected.size() && selected[i]->kind == kind; ++i) {
            std::vector<std::uint8_t> d = descriptorBytes(*selected[i], request, identifierField);
            descriptors.insert(descriptors.end(), d.begin(), d.end());
        }
        // Must match what descriptorBytes() appends. With tags and 34-byte identifiers it is 12 +
        // 36 + 4 + 34 = 86.
        std::size_t descriptorLength = 12 + (request.volumeTags ? kVolumeTagFieldLength : 0) +
                                       (request.identifiers ? 4 + identifierField : 0);
        std::uint8_t header[8] = {std::uint8_t(kind), std::uint8_t(request.volumeTags ? 0x80 : 0)};
        zek::putBe16(header + 2, std::uint32_t(descriptorLength));
        zek::putBe24(header + 5, std::uint32_t(descriptors.size()));
        pages.insert(pages.end(), header, header + 8);
        pages.insert(pages.end(), descriptors.begin(), descriptors.end());
    }

    std::vector<std::uint8_t> answer(8, 0);
    // Header: first address reported, number of elements, then the byte count of all pages without
    // these 8 bytes.
    zek::putBe16(answer.data(), selected.empty() ? 0 : selected.front()->address);
    zek::putBe16(answer.data() + 2, std::uint32_t(selected.size()));
    zek::putBe24(answer.data() + 5, std::uint32_t(pages.size()));
    answer.insert(answer.end(), pages.begin(), pages.end());
    return dataIn(r, answer);
}

// ---------------------------------------------------------------- MODE SENSE

std::vector<std::uint8_t> MediumChanger::elementAddressPage(bool changeable) const {
    // Two header bytes and 0x12 = 18 more make 20; the eight values fill bytes 2 to 17 and the
    // last two stay zero.
    std::vector<std::uint8_t> page(20, 0);
    page[0] = 0x1D;
    page[1] = 0x12;
    // For changeable values the page is a mask, and all zeros says that the host can change none
    // of them.
    if (changeable) return page;
    const std::uint16_t values[] = {layout_.firstTransport,    layout_.transports,
                                    layout_.firstStorage,      layout_.storage,
                                    layout_.firstImportExport, layout_.importExport,
                                    layout_.firstDataTransfer, layout_.dataTransfer};
    for (std::size_t i = 0; i < 8; ++i) zek::putBe16(page.data() + 2 + 2 * i, values[i]);
    return page;
}

// The element address page is the only one, so a request for all pages (0x3F) gets the same
// answer.
ScsiReply MediumChanger::modeSense(const ScsiRequest& r) {
    if (r.cdb.size() < 6) return invalidFieldInCdb();
    std::uint8_t pageCode = r.cdb[2] & 0x3F;
    std::uint8_t pageControl = r.cdb[2] >> 6;
    if (pageCode != 0x1D && pageCode != 0x3F) return invalidFieldInCdb();
    if (pageControl == 3) return checkCondition(kIllegalRequest, 0x39, 0x00);  // saving not supported
    std::vector<std::uint8_t> answer(4, 0);
    std::vector<std::uint8_t> page = elementAddressPage(pageControl == 1);
    answer.insert(answer.end(), page.begin(), page.end());
    // Set before the cut to the allocation length, so the host learns the full size: the answer
    // has 24 bytes and this byte is 23 even if only 4 were asked for.
    answer[0] = std::uint8_t(answer.size() - 1);
    std::vector<std::uint8_t> allocated(answer.begin(),
                                        answer.begin() + std::min<std::size_t>(answer.size(), r.cdb[4]));
    return dataIn(r, allocated);
}

// ---------------------------------------------------------------- moves

bool MediumChanger::isTransportAddress(std::uint16_t address) {
    if (address == 0) return true;  // the default transport
    ChangerElement* transport = element(address);
    return transport != nullptr && transport->kind == ElementKind::Transport;
}

// Returns empty sense when the element can be used. The null test comes first, so callers may pass
// the result of element() unchecked and use the pointer once this returns empty.
std::vector<std::uint8_t> MediumChanger::reachabilityProblem(const ChangerElement* e) const {
    if (e == nullptr) return fixedSense(kIllegalRequest, kInvalidElementAddress[0], kInvalidElementAddress[1]);
    if (!e->access && e->kind != ElementKind::Transport)
        return fixedSense(kNotReady, kStationNotAccessible[0], kStationNotAccessible[1]);
    return {};
}

// Empties the element and keeps its address with the cartridge, which put() records as the source.
// The loader is told right away, so a drive gives up its medium before the cartridge turns up
// elsewhere.
MediumChanger::Cartridge MediumChanger::take(ChangerElement& from) {
    Cartridge cartridge{from.volumeTag, from.invert, from.address};
    from.full = false;
    from.volumeTag.clear();
    from.invert = false;
    from.sourceValid = false;
    from.operatorPlaced = false;
    if (from.kind == ElementKind::DataTransfer && from.loader) from.loader(false, cartridge.volumeTag, 0);
    return cartridge;
}

// A cartridge moved from 1000 to 500 leaves 1000 as the source of element 500. delaySeconds only
// postpones the drive's readiness; the element counts as full at once.
void MediumChanger::put(ChangerElement& to, const Cartridge& cartridge, double delaySeconds) {
    to.full = true;
    to.volumeTag = cartridge.volumeTag;
    to.invert = cartridge.invert;
    to.sourceValid = true;
    to.source = cartridge.from;
    to.operatorPlaced = false;
    if (to.kind == ElementKind::DataTransfer && to.loader) to.loader(true, cartridge.volumeTag, delaySeconds);
}

namespace {

ScsiReply withSense(std::vector<std::uint8_t> sense) {
    ScsiReply reply;
    reply.status = kStatusCheckCondition;
    reply.sense = std::move(sense);
    return reply;
}

}  // namespace

// Every check comes before take(), so a refused move leaves the table and the drives unchanged.
ScsiReply MediumChanger::moveMedium(const ScsiRequest& r) {
    if (r.cdb.size() < 12) return invalidFieldInCdb();
    if (!isTransportAddress(zek::getBe16(&r.cdb[2]))) return illegal(kInvalidElementAddress);
    ChangerElement* source = element(zek::getBe16(&r.cdb[4]));
    ChangerElement* destination = element(zek::getBe16(&r.cdb[6]));
    for (const ChangerElement* e : {source, destination}) {
        std::vector<std::uint8_t> problem = reachabilityProblem(e);
        if (!problem.empty()) return withSense(problem);
    }
    if (!source->full) return illegal(kSourceEmpty);
    // Has to precede the test for a full destination, which a move onto itself would fail.
    if (source == destination) return good();
    if (destination->full) return illegal(kDestinationFull);
    if (prevented_ && destination->kind == ElementKind::ImportExport) return illegal(kRemovalPrevented);
    put(*destination, take(*source), moveSeconds_);
    ScsiReply reply = good();
    reply.seconds = moveSeconds_;
    return reply;
}

// Moves the source's cartridge to the first destination and the one found there to the second,
// which may be the source itself, making it a swap.
ScsiReply MediumChanger::exchangeMedium(const ScsiRequest& r) {
    if (r.cdb.size() < 12) return invalidFieldInCdb();
    if (!isTransportAddress(zek::getBe16(&r.cdb[2]))) return illegal(kInvalidElementAddress);
    ChangerElement* source = element(zek::getBe16(&r.cdb[4]));
    ChangerElement* first = element(zek::getBe16(&r.cdb[6]));
    ChangerElement* second = element(zek::getBe16(&r.cdb[8]));
    for (const ChangerElement* e : {source, first, second}) {
        std::vector<std::uint8_t> problem = reachabilityProblem(e);
        if (!problem.empty()) return withSense(problem);
    }
    if (!source->full || !first->full) return illegal(kSourceEmpty);
    if (second != source && second->full) return illegal(kDestinationFull);
    if (prevented_ && (first->kind == ElementKind::ImportExport || second->kind == ElementKind::ImportExport))
        return illegal(kRemovalPrevented);
    // Both cartridges are lifted before either is put down, so a swap finds its places empty. With
    // A in 1000 and B in 500, exchanging 1000, 500, 1000 ends with A in 500 and B in 1000.
    Cartridge fromSource = take(*source);
    Cartridge fromFirst = take(*first);
    put(*first, fromSource, moveSeconds_);
    // The second cartridge arrives after two moves, so a drive there starts loading later than one
    // at the first destination.
    put(*second, fromFirst, 2 * moveSeconds_);
    ScsiReply reply = good();
    reply.seconds = 2 * moveSeconds_;
    return reply;
}

// Only checks the addresses and reports half a move's time; no transport position is kept.
ScsiReply MediumChanger::positionToElement(const ScsiRequest& r) {
    if (r.cdb.size() < 10) return invalidFieldInCdb();
    if (!isTransportAddress(zek::getBe16(&r.cdb[2])) || element(zek::getBe16(&r.cdb[4])) == nullptr)
        return illegal(kInvalidElementAddress);
    ScsiReply reply = good();
    reply.seconds = moveSeconds_ / 2;
    return reply;
}

// ---------------------------------------------------------------- inventory and station

ScsiReply MediumChanger::initializeElementStatus(const ScsiRequest&) {
    // The inventory is always current, so only time passes: half a second per element, or 13.5
    // seconds for 1 transport, 4 import/export elements, 2 drives and 20 slots.
    ScsiReply reply = good();
    reply.seconds = 0.5 * double(elements_.size());
    return reply;
}

ScsiReply MediumChanger::initializeWithRange(const ScsiRequest& r) {
    if (r.cdb.size() < 10) return invalidFieldInCdb();
    bool range = (r.cdb[1] & 0x01) != 0;
    std::size_t count = elements_.size();
    // Without the range bit, the address and count are ignored and the whole library is timed.
    // With it, the start address must exist, and a count of 4 takes 2 seconds.
    if (range) {
        if (element(zek::getBe16(&r.cdb[2])) == nullptr) return illegal(kInvalidElementAddress);
        count = std::min<std::size_t>(count, zek::getBe16(&r.cdb[6]));
    }
    ScsiReply reply = good();
    reply.seconds = 0.5 * double(count);
    return reply;
}

ScsiReply MediumChanger::preventAllow(const ScsiRequest& r) {
    if (r.cdb.size() < 6) return invalidFieldInCdb();
    // Either of the two low bits prevents removal; the state holds until a later command clears
    // both.
    prevented_ = (r.cdb[4] & 0x03) != 0;
    return good();
}

ScsiReply MediumChanger::openCloseImportExport(const ScsiRequest& r) {
    if (r.cdb.size() < 6) return invalidFieldInCdb();
    ChangerElement* station = element(zek::getBe16(&r.cdb[2]));
    if (station == nullptr || station->kind != ElementKind::ImportExport) return illegal(kInvalidElementAddress);
    enum : std::uint8_t { kOpen = 0x00, kClose = 0x01 };
    std::uint8_t action = r.cdb[4] & 0x1F;
    if (action != kOpen && action != kClose) return invalidFieldInCdb();
    // Only opening is refused while removal is prevented; closing remains possible.
    if (action == kOpen && prevented_) return illegal(kRemovalPrevented);
    // One state serves all import/export elements, whichever address was named. While open they
    // lose access, so reachabilityProblem() refuses moves to or from them with NOT READY until a
    // close.
    stationOpen_ = action == kOpen;
    for (ChangerElement& e : elements_)
        if (e.kind == ElementKind::ImportExport) e.access = !stationOpen_;
    ScsiReply reply = good();
    reply.seconds = 2;
    return reply;
}

}  // namespace sim
