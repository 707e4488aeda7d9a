/*
 * Finds the elements of a tape library and what they hold by sending commands to the changer.
 * getElementAddressRanges fills the cached first address and count of the four element types,
 * which pick start addresses, counts and types for the later queries. The queries go through
 * readDescriptorTable, which sizes and runs a READ ELEMENT STATUS and hands back bounded access to
 * the descriptors inside that command's buffer. When a sub-command fails, its CDB, sense data and
 * status are copied into this object, where the caller reads them. The cache belongs to one
 * changer and is emptied when another is set.
 */
#include "changer/ChangerLibraryBaseCommands.h"

#include <algorithm>
#include <cstring>

#include "changer/ChangerCmdElementInformation.h"
#include "core/Bytes.h"
#include "core/Logger.h"
#include "core/ReturnedData.h"
#include "core/ScsiCmdTestUnitReady.h"
#include "platform/win.h"

namespace {

constexpr const char* kModule = "CLCO";
constexpr unsigned short kNoObjectId = 20;
constexpr unsigned short kNoTableId = 4;
constexpr int kReadyWaitPasses = 61;
constexpr std::uint32_t kMinimumDescriptorLength = 12;
constexpr std::uint32_t kReportAndPageHeaders = 16;
constexpr std::uint16_t kUnknownElementCount = 1000;

// A sense byte of a command, 0 beyond its sense data.
unsigned rawSenseByte(const ScsiCommand& cmd, std::uint32_t index) {
    return index < cmd.getSenseDataLength() ? cmd.getSenseData()[index] : 0;
}

// Both conditions pass without help: the changer finishes its start-up, and a unit attention is
// cleared by being reported. They are therefore worth a retry, where other sense data end the
// attempt.
bool isBecomingReadyOrUnitAttention(const ScsiCommand& cmd) {
    return (cmd.getSenseKey() == 0x02 && cmd.getASC() == 0x04 && cmd.getASCQ() == 0x01) ||
           cmd.getSenseKey() == 0x06;
}

// An empty string counts as blank too, since the loop then finds nothing to object to.
bool isBlank(const char* text) {
    for (; *text != '\0'; ++text)
        if (*text != ' ') return false;
    return true;
}

}  // namespace

void takeoverCommandStatus(ScsiCommand& into, ScsiCommand& from) {
    // With one object on both sides the memcpy calls below would get overlapping buffers, which
    // memcpy does not allow.
    if (&into == &from) return;
    // The length is set first so that the target has its CDB buffer before the bytes arrive. If
    // the setter refuses the length, the bytes are skipped but the status fields below are still
    // copied.
    if (into.setCdbLength(from.getCdbLength()) == RC_CMD_OK && into.getCdbLength() != 0)
        std::memcpy(into.getCdb(), from.getCdb(), into.getCdbLength());
    // The cast to one byte fits because SCSI limits sense data to 252 bytes.
    if (into.setSenseDataLength(static_cast<unsigned char>(from.getSenseDataLength())) ==
            RC_CMD_OK &&
        into.getSenseDataLength() != 0)
        std::memcpy(into.getSenseData(), from.getSenseData(), into.getSenseDataLength());
    into.setExecutionStatus(from.getExecutionStatus());
    into.setTargetStatus(from.getTargetStatus());
    into.setHostStatus(from.getHostStatus());
    into.setTimeoutOccured(from.getTimeoutOccured());
    into.setAdditionalFailureCode(from.getAdditionalFailureCode());
}

ChangerLibraryBaseCommands::ChangerLibraryBaseCommands(ScsiTarget* device, ScsiTarget* changer)
    : GenericScsiCommand(CDB_LENGTH_6), changer_(changer), device_(device) {}

void ChangerLibraryBaseCommands::setChanger(ScsiTarget* changer) {
    // The cached ranges describe the previous changer, so they go with it. The next
    // ensureElementRanges reads them again.
    changer_ = changer;
    resetElementsData();
}

// The zero counts matter as much as the flag: inRange rejects a range of 0 elements, so after a
// reset no address counts as an I/O or storage slot.
void ChangerLibraryBaseCommands::resetElementsData() {
    firstMediumTransportElementAddress_ = 0;
    numberOfMediumTransportElements_ = 0;
    firstStorageElementAddress_ = 0;
    numberOfStorageElements_ = 0;
    firstIOElementAddress_ = 0;
    numberOfIOElements_ = 0;
    firstDataTransferElementAddress_ = 0;
    numberOfDataTransferElements_ = 0;
    elementsDataAvailable_ = false;
}

void ChangerLibraryBaseCommands::takeoverCmdData(ScsiCommand& cmd) {
    takeoverCommandStatus(*this, cmd);
}

void ChangerLibraryBaseCommands::dumpReturned(const char* title, const ScsiCommand& cmd) {
    // Without a changer there is no returned length to ask for, so the title is logged with a
    // length of 0.
    if (changer_ != nullptr)
        zek::logReturnedData(kModule, 0, title, *changer_, cmd);
    else
        logger->logBinary(kModule, 0, title, reinterpret_cast<const char*>(cmd.getIoData()), 0);
}

bool ChangerLibraryBaseCommands::ensureElementRanges() {
    // A filled cache is used without asking the changer again. A failed read leaves the flag
    // false, so the next call makes a new attempt.
    return elementsDataAvailable_ || getElementAddressRanges();
}

// ---------------------------------------------------------------- element address ranges

bool ChangerLibraryBaseCommands::getElementAddressRanges() {
    // Emptying the cache first means that a failure on any path below leaves no ranges, not
    // outdated ones.
    resetElementsData();
    if (changer_ == nullptr) {
        logger->logError(kModule, kNoObjectId, "getElementAddressRanges: changer is NULL");
        return false;
    }
    ChangerCmdElementInformation info;
    if (changer_->scsiExecCDB(info) != RC_CMD_OK) {
        // A failure that waiting cannot cure ends here. The others fall through to the wait and a
        // second attempt with the same command object.
        if (!isBecomingReadyOrUnitAttention(info)) {
            takeoverCmdData(info);
            logger->logError(
                kModule, 0,
                "getElementAddressRanges: Mode Sense Command failed SK:(%2.2Xh) ASC:(%2.2Xh) "
                "ASCQ:(%2.2Xh), [%s][%s]",
                info.getSenseKey(), info.getASC(), info.getASCQ(), changer_->getModelName(),
                changer_->getSerialNumber());
            return false;
        }
        // Up to 61 passes of one second plus the command time. The sleep comes before the test, so
        // at least a second passes after the first failure. The loop ends early when the changer
        // is ready or fails for another reason, and it does not record which.
        for (int pass = 0; pass < kReadyWaitPasses; ++pass) {
            win::Sleep(1000);
            ScsiCmdTestUnitReady tur;
            if (changer_->scsiExecCDB(tur) == RC_CMD_OK || !isBecomingReadyOrUnitAttention(tur))
                break;
        }
        // This test decides for all the ways out of the loop, and its sense data are what the
        // caller gets on failure.
        ScsiCmdTestUnitReady tur;
        if (changer_->scsiExecCDB(tur) != RC_CMD_OK) {
            // In fixed format sense data, byte 2 holds the sense key together with its flag bits,
            // byte 12 the ASC and byte 13 the ASCQ. A command that left no sense data logs zeros.
            logger->logError(
                kModule, 0,
                "getElementAddressRanges: TUR ready failed SK:(%2.2Xh) ASC:(%2.2Xh) ASCQ:(%2.2Xh), "
                "[%s][%s]",
                rawSenseByte(tur, 2), rawSenseByte(tur, 12), rawSenseByte(tur, 13),
                changer_->getModelName(), changer_->getSerialNumber());
            takeoverCmdData(tur);
            return false;
        }
        // No further retry follows: a second failure is final, even one that might pass by itself.
        if (changer_->scsiExecCDB(info) != RC_CMD_OK) {
            takeoverCmdData(info);
            logger->logError(kModule, 0,
                             "getElementAddressRanges: Loop Element Info Command failed "
                             "SK:(%2.2Xh) ASC:(%2.2Xh) "
                             "ASCQ:(%2.2Xh), [%s][%s]",
                             info.getSenseKey(), info.getASC(), info.getASCQ(),
                             changer_->getModelName(), changer_->getSerialNumber());
            return false;
        }
    }
    firstMediumTransportElementAddress_ = info.getFirstMediumTransportElementAddress();
    numberOfMediumTransportElements_ = info.getNumberOfMediumTransportElements();
    firstStorageElementAddress_ = info.getFirstStorageElementAddress();
    numberOfStorageElements_ = info.getNumberOfStorageElements();
    firstIOElementAddress_ = info.getFirstIOElementAddress();
    numberOfIOElements_ = info.getNumberOfIOElements();
    firstDataTransferElementAddress_ = info.getFirstDataTransferElementAddress();
    numberOfDataTransferElements_ = info.getNumberOfTransferElements();
    // Set last, after all eight values are in place, because other methods take the flag as proof
    // that the ranges can be used.
    elementsDataAvailable_ = true;
    logger->logDebug(
        kModule, 0,
        "getElementAddressRanges: Library Element Addresses:[%2.2Xh][%d],[%2.2Xh][%d],[%2.2Xh][%d],"
        "[%2.2Xh][%d]",
        firstMediumTransportElementAddress_, numberOfMediumTransportElements_,
        firstStorageElementAddress_, numberOfStorageElements_, firstIOElementAddress_,
        numberOfIOElements_, firstDataTransferElementAddress_, numberOfDataTransferElements_);
    return true;
}

// ---------------------------------------------------------------- descriptor table

unsigned char* ChangerLibraryBaseCommands::DescriptorTable::descriptor(unsigned i) const {
    // A descriptor length of 0 holds no descriptor: stepping by it would find the first one again
    // for each of the up to 65,535 elements the header counts.
    if (first == nullptr || descriptorLength == 0) return nullptr;
    // The index can be any unsigned value, so the product is formed in 64 bits. Index 100,000,000
    // with a length of 52 gives 5,200,000,000, which would wrap in 32 bits and could pass the test
    // below.
    std::uint64_t offset = std::uint64_t(i) * descriptorLength;
    // Callers read bytes 0 to 11 of a descriptor without a check of their own, so at least 12 must
    // be there even if the reported length is smaller. With a length of 52 and 520 returned bytes,
    // index 9 ends exactly at 520 and is accepted, while index 10 would need 572 and gives null.
    std::uint64_t needed = std::max<std::uint64_t>(descriptorLength, kMinimumDescriptorLength);
    if (offset + needed > bytes) return nullptr;
    return first + offset;
}

std::uint32_t ChangerLibraryBaseCommands::DescriptorTable::identifierOffset() const {
    // The identifier block follows the 12 fixed bytes and the 36-byte volume tags that are
    // present: offset 12 without tags, 48 with one and 84 with both.
    return 12 + (primaryVolumeTags ? 36 : 0) + (alternateVolumeTags ? 36 : 0);
}

std::string ChangerLibraryBaseCommands::DescriptorTable::shortVolumeTag(unsigned i) const {
    constexpr std::uint32_t kTagOffset = 12;
    constexpr std::uint32_t kTagBytes = 10;
    unsigned char* d = descriptor(i);
    if (d == nullptr || !primaryVolumeTags) return std::string();
    // This cannot go below zero, because descriptor() has already checked that d lies within the
    // returned bytes.
    std::uint32_t available = bytes - std::uint32_t(d - first);
    // descriptor() promises no more than 12 bytes when the descriptor length is short, while the
    // tag ends at byte 22.
    if (available < kTagOffset + kTagBytes) return std::string();
    const unsigned char* tag = d + kTagOffset;
    // A tag of ten characters has no terminator, and find then gives the end of the field, so all
    // ten are kept. Trailing spaces are kept as well.
    const unsigned char* end = std::find(tag, tag + kTagBytes, 0);
    return std::string(reinterpret_cast<const char*>(tag), std::size_t(end - tag));
}

// Failures give back a table whose first pointer is null, so its descriptor() also answers null.
// On success the table points into the data of cmd: it is valid while cmd lives and until cmd is
// run again or resized.
ChangerLibraryBaseCommands::DescriptorTable ChangerLibraryBaseCommands::readDescriptorTable(
    ChangerCmdReadElementStatus& cmd) {
    DescriptorTable table;
    if (changer_ == nullptr) {
        logger->logError(kModule, kNoObjectId,
                         "getDescriptorTableOfReadElement(), changer is NULL");
        return table;
    }
    bool sized = false;
    ReturnCode rc = changer_->scsiExecCDB(cmd);
    if (rc == RC_CMD_OK) {
        // The first answer says how many elements there are and how long the full report is. The
        // new count stays in cmd, so a caller that runs it again asks for this number unless it
        // sets another.
        cmd.setNbrOfElements(cmd.getNumberElementsAvail());
        // The reported byte count leaves out the 8-byte report header. Ten descriptors of 52 bytes
        // with their 8-byte page header are reported as 528, so 536 bytes are allocated.
        sized = cmd.setAllocLength(cmd.getByteCntReportAvail() + 8) == RC_CMD_OK;
        if (sized) rc = changer_->scsiExecCDB(cmd);
    }
    // Covers a failure of either run. A refused allocation length does not come here, as rc is
    // still good then; it gives the empty table further down without an error entry.
    if (rc != RC_CMD_OK) {
        takeoverCmdData(cmd);
        logger->logError(
            kModule, 0,
            "ReadElementStatus failed: SK:(%2.2Xh) ASC:(%2.2Xh) ASCQ:(%2.2Xh), [%s][%s]",
            rawSenseByte(cmd, 2), rawSenseByte(cmd, 12), rawSenseByte(cmd, 13),
            changer_->getModelName(), changer_->getSerialNumber());
        logger->logBinary(kModule, 0, "ReadElement Sense Data",
                          reinterpret_cast<const char*>(cmd.getSenseData()),
                          cmd.getSenseDataLength());
        return table;
    }
    std::uint32_t returned = zek::returnedLength(*changer_, cmd);
    // The report header and the first page header take 8 bytes each. With fewer than 16 bytes
    // returned, the fields read below would not all be there.
    if (!sized || returned < kReportAndPageHeaders) return table;

    const unsigned char* data = cmd.getIoData();
    dumpReturned("Read element status getdescriptorTableof", cmd);
    // Byte 9 is byte 1 of the page header, with the primary tag flag in bit 7 and the alternate
    // one in bit 6. The flags and the descriptor length come from the first page, the count from
    // the report header.
    table.primaryVolumeTags = (data[9] & 0x80) != 0;
    table.alternateVolumeTags = (data[9] & 0x40) != 0;
    table.descriptorLength = zek::getBe16(data + 10);
    table.count = zek::getBe16(data + 2);
    table.first = cmd.getIoData() + kReportAndPageHeaders;
    // The bound is what came back, not what the header counts, so a walk stops where the data
    // stop.
    table.bytes = returned - kReportAndPageHeaders;
    return table;
}

unsigned char* ChangerLibraryBaseCommands::getDescriptorTableOfReadElement(
    ChangerCmdReadElementStatus& cmd, unsigned& descriptorLength, unsigned& count,
    std::uint8_t& pVolTag) {
    // When null is returned, the three output arguments keep the caller's values.
    DescriptorTable table = readDescriptorTable(cmd);
    if (table.first == nullptr) return nullptr;
    descriptorLength = table.descriptorLength;
    count = table.count;
    pVolTag = table.primaryVolumeTags ? 1 : 0;
    return table.first;
}

// ---------------------------------------------------------------- drive and transport

bool ChangerLibraryBaseCommands::compareDeviceInquiry(unsigned char* identifier,
                                                      win::ULONG length) {
    // Device type 1 is a sequential access device, that is, a tape drive.
    if (device_ == nullptr || device_->getDeviceTyp() != 0x01) {
        logger->logError(kModule, kNoObjectId,
                         "compareDeviceInquiry: Device is NULL or is not a drive");
        return false;
    }
    const char* serial = device_->getSerialNumber();
    logger->logBinary(kModule, 0, "compareDeviceInquiry: ident data\n",
                      reinterpret_cast<const char*>(identifier),
                      identifier == nullptr ? 0 : length);
    logger->logDebug(kModule, 0, "compareDeviceInquiry: Inquiry to compare [%s]", serial);

    // A serial number that could not be read matches nothing: it would match every element.
    bool matches = false;
    std::size_t serialLength = std::strlen(serial);
    if (identifier != nullptr && length != 0 && !isBlank(serial) && serialLength <= length) {
        const auto* wanted = reinterpret_cast<const unsigned char*>(serial);
        unsigned char* end = identifier + length;
        // The serial number may stand behind other text in the identifier, such as a vendor or
        // product name, so it is searched for as raw bytes at any position.
        matches = std::search(identifier, end, wanted, wanted + serialLength) != end;
    }
    if (matches)
        logger->logDebug(kModule, 0, "compareDeviceInquiry: Inquiry data matches, [%s]\n", serial);
    else
        logger->logDebug(kModule, 0, "::compareDeviceInquiry - Inquiry data do not match, [%s]",
                         serial);
    return matches;
}

bool ChangerLibraryBaseCommands::getElementAddressOfDrive(std::uint8_t, std::uint32_t& address,
                                                          std::uint8_t& full) {
    // Without cached ranges the search starts at address 0 and asks for up to 1000 elements. The
    // allocation of 8 bytes holds just the report header, which is enough for readDescriptorTable
    // to size its second run.
    std::uint16_t count =
        elementsDataAvailable_ ? numberOfDataTransferElements_ : kUnknownElementCount;
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_DATA_TRANSFER, firstDataTransferElementAddress_,
                                    count, 0, 1, 8);
    DescriptorTable table = readDescriptorTable(cmd);
    dumpReturned("Read element status getelemaddressofdrive", cmd);
    if (table.first == nullptr) {
        logger->logWarning(kModule, kNoTableId, "getDescriptorTableOfReadElement returned no data");
        return false;
    }
    if (table.count == 0) {
        logger->logWarning(kModule, kNoTableId,
                           "getDescriptorTableOfReadElement returned element count = 0");
        return false;
    }
    for (unsigned i = 0; i < table.count; ++i) {
        unsigned char* d = table.descriptor(i);
        // The count comes from the report header and can exceed the descriptors returned.
        if (d == nullptr) break;
        std::uint32_t left = table.bytes - std::uint32_t(d - table.first);
        std::uint32_t block = table.identifierOffset();
        // The first 4 bytes of the identifier block are its header, whose last byte gives the
        // identifier length. Without volume tags the block starts at 12, so 16 bytes must be left.
        if (left < block + 4) continue;
        // The length byte does not count the 4-byte header: a value of 34 gives 38 bytes to
        // compare. The minimum keeps the search inside the returned data.
        std::uint8_t compared = static_cast<std::uint8_t>(d[block + 3] + 4);
        if (!compareDeviceInquiry(d + block, std::min<std::uint32_t>(compared, left - block)))
            continue;

        // Both results are taken before cmd runs again, because d points into its buffer.
        address = zek::getBe16(d);
        full = d[2] & 0x01;
        // The drive is found; a second read, starting at its element and without identifiers,
        // refreshes the full flag. If that read fails, the flag from the first one stands and the
        // method still succeeds.
        cmd.setElementAddress(static_cast<std::uint16_t>(address));
        cmd.setDvcId(0);
        DescriptorTable status = readDescriptorTable(cmd);
        dumpReturned("Read element status getelemaddressofdrive", cmd);
        if (unsigned char* first = status.descriptor(0)) {
            full = first[2] & 0x01;
            logger->logDebug(kModule, 0, "check for loaded cartridge in drive - value: %d", full);
        }
        return true;
    }
    return false;
}

bool ChangerLibraryBaseCommands::getElementAddressOfChanger(std::uint8_t, std::uint32_t& address) {
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_MEDIUM_TRANSPORT, firstMediumTransportElementAddress_,
                                    kUnknownElementCount, 0, 0, 8);
    DescriptorTable table = readDescriptorTable(cmd);
    dumpReturned("Read element status getElemAddressofchanger", cmd);
    // With several transport elements the first one reported is used. descriptor(0) also gives
    // null for a failed read, so no separate test is needed.
    unsigned char* first = table.descriptor(0);
    if (first == nullptr) {
        logger->logWarning(kModule, kNoTableId, "getDescriptorTableOfReadElement returned no data");
        return false;
    }
    address = zek::getBe16(first);
    return true;
}

// ---------------------------------------------------------------- slots

bool ChangerLibraryBaseCommands::inRange(std::uint32_t address, std::uint16_t first,
                                         std::uint16_t number) {
    // The end is exclusive: first 4096 with 24 elements holds 4096 to 4119, but not 4120.
    return number != 0 && address >= first && address < std::uint32_t(first) + number;
}

bool ChangerLibraryBaseCommands::isImportExportAddress(std::uint32_t address) const {
    return inRange(address, firstIOElementAddress_, numberOfIOElements_);
}

bool ChangerLibraryBaseCommands::isStorageAddress(std::uint32_t address) const {
    return inRange(address, firstStorageElementAddress_, numberOfStorageElements_);
}

bool ChangerLibraryBaseCommands::checkIfCartridgeIsLoadedInIOSlot(std::uint32_t address,
                                                                  bool& loaded) {
    loaded = false;
    // An address outside the I/O range is asked for as a storage element. This fits
    // getFirstIOAddress, which falls back to the first storage slot in a library without an I/O
    // station.
    ChangerElementTypeCode type =
        isImportExportAddress(address) ? ELEM_TYPE_IMPORT_EXPORT : ELEM_TYPE_STORAGE;
    ChangerCmdReadElementStatus cmd(type, static_cast<std::uint16_t>(address), kUnknownElementCount,
                                    0, 0, 8);
    DescriptorTable table = readDescriptorTable(cmd);
    dumpReturned("Read element status isloadedinioslot", cmd);
    unsigned char* first = table.descriptor(0);
    if (first == nullptr) {
        logger->logWarning(kModule, kNoTableId, "getDescriptorTableOfReadElement returned no data");
        return false;
    }
    std::uint16_t elementAddress = zek::getBe16(first);
    // READ ELEMENT STATUS starts at the lowest existing address not below the one asked for. If 16
    // is asked for and 32 is the first that exists, its full bit must not count: loaded stays
    // false and the method still returns true.
    loaded = elementAddress == address && (first[2] & 0x01) != 0;
    logger->logDebug(kModule, 0,
                     "checkIfCartridgeIsLoadedInIOSlot - elementAddress:%d  address:%d IsLoaded:%d",
                     elementAddress, static_cast<int>(address), loaded ? 1 : 0);
    return true;
}

bool ChangerLibraryBaseCommands::getVolTagOfElementAddress(std::uint32_t address,
                                                           std::string& volTag,
                                                           std::uint32_t& sourceAddress) {
    // An address in neither range is taken for a drive.
    ChangerElementTypeCode type = ELEM_TYPE_DATA_TRANSFER;
    if (isImportExportAddress(address)) type = ELEM_TYPE_IMPORT_EXPORT;
    if (isStorageAddress(address)) type = ELEM_TYPE_STORAGE;
    std::uint16_t count =
        elementsDataAvailable_ ? numberOfDataTransferElements_ : kUnknownElementCount;
    ChangerCmdReadElementStatus cmd(type, firstDataTransferElementAddress_, count, 0, 1, 8);
    readDescriptorTable(cmd);

    cmd.setElementAddress(static_cast<std::uint16_t>(address));
    cmd.setDvcId(0);
    // Without this flag the answer carries no volume tags and shortVolumeTag would give an empty
    // string.
    cmd.setPVolTag(1);
    DescriptorTable table = readDescriptorTable(cmd);
    dumpReturned("Read element status getelemaddressofdrive", cmd);
    unsigned char* first = table.descriptor(0);
    // The first descriptor may belong to a higher address when the one asked for does not exist.
    if (first == nullptr || zek::getBe16(first) != address) return false;
    // An empty element also gives false, so the result alone does not tell it from a failed read.
    if ((first[2] & 0x01) == 0) {
        logger->logDebug("SCSI", 0, "Full bit is not set!");
        return false;
    }
    volTag = table.shortVolumeTag(0);
    logger->logDebug(kModule, 0, "VolTag of Drive %d: %s", static_cast<int>(address),
                     volTag.c_str());
    // Bit 7 of byte 9 says that bytes 10 and 11 hold a valid source address. Otherwise
    // sourceAddress keeps the caller's value, although the method returns true.
    if ((first[9] & 0x80) != 0) {
        sourceAddress = zek::getBe16(first + 10);
        logger->logDebug(kModule, 0, "Source ElementAddress is %d",
                         static_cast<int>(sourceAddress));
    }
    return true;
}
