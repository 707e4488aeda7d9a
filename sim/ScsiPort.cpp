/*
 * Answers the storage control codes sent to a simulated SCSI port and keeps the list of units
 * attached to it. deviceIoControl picks a handler, which returns true with call.returned set, or
 * false with call.error set. passThrough turns the caller's structure into a ScsiRequest, runs it
 * on a unit and writes status and sense back, while the other handlers describe the adapter,
 * rescan the port or list the units. The `present` flag of a slot links them: it gates both
 * commands and the inquiry listing, and a rescan sets it.
 */
#include "sim/ScsiPort.h"

#include <algorithm>
#include <cstring>

#include "platform/scsi.h"
#include "sim/Machine.h"

namespace sim {

std::string ScsiPort::name() const {
    return "\\\\.\\scsi" + std::to_string(number_) + ":";
}

std::string ScsiPort::interfacePath() const {
    return "\\\\?\\sim#storageport#" + std::to_string(number_) +
           "#{2accfe60-c130-11d2-b082-00a0c91efb8b}";
}

// The bytes include a terminating zero, so "ab" is stored as three bytes and an empty text as one.
RegistryValue registryText(const std::string& text) {
    RegistryValue value;
    value.bytes.assign(text.begin(), text.end());
    value.bytes.push_back(0);
    return value;
}

UnitSlot& ScsiPort::addUnit(std::uint8_t pathId, std::uint8_t targetId, std::uint8_t lun,
                            std::shared_ptr<ScsiUnit> unit, bool claimed) {
    UnitSlot slot;
    slot.pathId = pathId;
    slot.targetId = targetId;
    slot.lun = lun;
    slot.unit = std::move(unit);
    slot.claimed = claimed;
    units_.push_back(std::move(slot));
    return units_.back();
}

// Returns a slot even when its unit is absent, so callers check `present`. If two slots share an
// address, the one added first wins.
UnitSlot* ScsiPort::find(std::uint8_t pathId, std::uint8_t targetId, std::uint8_t lun) {
    for (UnitSlot& slot : units_)
        if (slot.pathId == pathId && slot.targetId == targetId && slot.lun == lun) return &slot;
    return nullptr;
}

// The configured count is a minimum: with busCount_ 1, a unit on path 2 makes it 3, since paths
// count from 0.
int ScsiPort::busCount() const {
    int count = busCount_;
    for (const UnitSlot& slot : units_) count = std::max(count, slot.pathId + 1);
    return std::max(count, 1);
}

bool ScsiPort::deviceIoControl(IoctlCall& call, UnitSlot* owned) {
    switch (call.code) {
        case win::IOCTL_SCSI_PASS_THROUGH_DIRECT:
            return passThrough(call, owned);
        case IOCTL_STORAGE_QUERY_PROPERTY:
            return queryProperty(call);
        case win::IOCTL_SCSI_GET_CAPABILITIES:
            return capabilities(call);
        case win::IOCTL_SCSI_GET_INQUIRY_DATA:
            return inquiryData(call);
        case win::IOCTL_SCSI_RESCAN_BUS:
            return rescanBuses(call);
        default:
            call.error = ERROR_INVALID_FUNCTION;
            return false;
    }
}

namespace {

Direction directionOf(win::UCHAR dataIn) {
    switch (dataIn) {
        case win::SCSI_IOCTL_DATA_IN:
            return Direction::In;
        case win::SCSI_IOCTL_DATA_OUT:
            return Direction::Out;
        default:
            return Direction::None;
    }
}

}  // namespace

// A command that ends with CHECK CONDITION still returns true, with the status and sense in the
// output; false means that the call was malformed, the unit was absent or the port reported an
// error.
bool ScsiPort::passThrough(IoctlCall& call, UnitSlot* owned) {
    if (call.inSize < sizeof(win::SCSI_PASS_THROUGH_DIRECT) ||
        call.outSize < sizeof(win::SCSI_PASS_THROUGH_DIRECT)) {
        call.error = ERROR_INVALID_PARAMETER;
        return false;
    }
    win::SCSI_PASS_THROUGH_DIRECT sptd;
    std::memcpy(&sptd, call.in, sizeof sptd);
    // The sum is taken in 64 bits because a 32-bit offset near its maximum plus the length would
    // wrap and pass the check.
    if (sptd.CdbLength > sizeof sptd.Cdb ||
        (sptd.SenseInfoLength != 0 &&
         std::uint64_t(sptd.SenseInfoOffset) + sptd.SenseInfoLength > call.outSize)) {
        call.error = ERROR_INVALID_PARAMETER;
        return false;
    }
    // A given slot wins over the address in the structure, though the record below keeps the
    // address as the caller sent it.
    UnitSlot* slot = owned != nullptr ? owned : find(sptd.PathId, sptd.TargetId, sptd.Lun);

    PassThroughRecord record;
    record.port = number_;
    record.pathId = sptd.PathId;
    record.targetId = sptd.TargetId;
    record.lun = sptd.Lun;
    record.cdb.assign(sptd.Cdb, sptd.Cdb + sptd.CdbLength);
    record.dataIn = sptd.DataIn;
    record.dataTransferLength = sptd.DataTransferLength;
    record.timeOutValue = sptd.TimeOutValue;
    record.senseInfoLength = sptd.SenseInfoLength;
    if (directionOf(sptd.DataIn) == Direction::Out && sptd.DataBuffer != nullptr &&
        Machine::instance().recordsDataOut())
        record.dataOut.assign(
            static_cast<std::uint8_t*>(sptd.DataBuffer),
            static_cast<std::uint8_t*>(sptd.DataBuffer) + sptd.DataTransferLength);
    // Recorded before the slot is checked, so commands to an absent unit appear in the record too.
    Machine::instance().recordPassThrough(record);

    if (slot == nullptr || !slot->present || !slot->unit) {
        call.error = ERROR_DEVICE_NOT_CONNECTED;
        return false;
    }

    ScsiRequest request;
    request.cdb = record.cdb;
    request.direction = directionOf(sptd.DataIn);
    request.data = static_cast<std::uint8_t*>(sptd.DataBuffer);
    // Without a buffer the unit is told length 0, whatever the caller claimed, so a null pointer
    // never comes with a length.
    request.length = sptd.DataBuffer == nullptr ? 0 : sptd.DataTransferLength;
    ScsiReply reply = slot->unit->execute(request);
    // The clock moves before the error check, so a command that fails at the port costs its time
    // as well.
    Machine::instance().advance(reply.seconds);
    if (reply.portError != 0) {
        call.error = reply.portError;
        return false;
    }

    sptd.ScsiStatus = reply.status;
    sptd.DataTransferLength = std::min<win::ULONG>(reply.transferred, sptd.DataTransferLength);
    std::memcpy(call.out, &sptd, sizeof sptd);
    if (sptd.SenseInfoLength != 0) {
        std::uint8_t* senseArea = call.out + sptd.SenseInfoOffset;
        // Clearing the whole area first leaves no old bytes behind a short sense: 18 bytes in an
        // area of 32 are followed by 14 zeros.
        std::memset(senseArea, 0, sptd.SenseInfoLength);
        std::copy_n(reply.sense.begin(),
                    std::min<std::size_t>(reply.sense.size(), sptd.SenseInfoLength), senseArea);
    }
    call.returned = call.outSize;
    return true;
}

bool ScsiPort::queryProperty(IoctlCall& call) {
    if (!adapter_.answersPropertyQuery || call.inSize < sizeof(win::STORAGE_PROPERTY_QUERY)) {
        call.error = ERROR_INVALID_FUNCTION;
        return false;
    }
    win::STORAGE_PROPERTY_QUERY query;
    std::memcpy(&query, call.in, sizeof query);
    if (query.PropertyId != win::StorageAdapterProperty ||
        query.QueryType != win::PropertyStandardQuery) {
        call.error = ERROR_NOT_SUPPORTED;
        return false;
    }
    win::STORAGE_ADAPTER_DESCRIPTOR descriptor{};
    descriptor.Version = sizeof descriptor;
    descriptor.Size = sizeof descriptor;
    descriptor.MaximumTransferLength = adapter_.maximumTransferLength;
    descriptor.MaximumPhysicalPages = adapter_.maximumPhysicalPages;
    descriptor.AlignmentMask = adapter_.alignmentMask;
    // A short buffer gets the first part of the descriptor and still succeeds, so a caller can
    // read Size first and ask again with enough room.
    std::uint32_t count = std::min<std::uint32_t>(call.outSize, sizeof descriptor);
    std::memcpy(call.out, &descriptor, count);
    call.returned = count;
    return true;
}

// Every unit that dropped off the port is found again; each unit hears of the rescan.
bool ScsiPort::rescanBuses(IoctlCall& call) {
    for (UnitSlot& slot : units_) {
        slot.present = true;
        if (slot.unit) slot.unit->busRescanned();
    }
    call.returned = 0;
    return true;
}

bool ScsiPort::capabilities(IoctlCall& call) {
    if (!adapter_.answersCapabilities || call.outSize < sizeof(win::IO_SCSI_CAPABILITIES)) {
        call.error =
            adapter_.answersCapabilities ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_FUNCTION;
        return false;
    }
    win::IO_SCSI_CAPABILITIES caps{};
    caps.Length = sizeof caps;
    caps.MaximumTransferLength = adapter_.maximumTransferLength;
    caps.MaximumPhysicalPages = adapter_.maximumPhysicalPages;
    caps.AlignmentMask = adapter_.alignmentMask;
    std::memcpy(call.out, &caps, sizeof caps);
    call.returned = sizeof caps;
    return true;
}

namespace {

constexpr std::size_t kReportedInquiryLength = 36;
constexpr std::uint8_t kInitiatorBusId = 7;

template <typename T>
void putRecord(std::vector<std::uint8_t>& bytes, std::size_t offset, const T& record) {
    std::memcpy(bytes.data() + offset, &record, sizeof record);
}

}  // namespace

// Lays out a bus table followed by unit records, each bus having its own chain of records linked
// by offsets from the start of the buffer. With the Windows SDK layout and one bus, the first
// record starts at 12 and the second at 60.
std::vector<std::uint8_t> ScsiPort::inquiryDataAnswer() const {
    if (inquiryDataOverride_) return *inquiryDataOverride_;
    const std::size_t buses = static_cast<std::size_t>(busCount());
    const std::size_t recordSize =
        offsetof(win::SCSI_INQUIRY_DATA, InquiryData) + kReportedInquiryLength;
    std::vector<std::uint8_t> bytes(
        offsetof(win::SCSI_ADAPTER_BUS_INFO, BusData) + buses * sizeof(win::SCSI_BUS_DATA), 0);
    bytes[0] = static_cast<std::uint8_t>(buses);
    for (std::size_t bus = 0; bus < buses; ++bus) {
        win::SCSI_BUS_DATA busData{};
        busData.InitiatorBusId = kInitiatorBusId;
        // 0 stands for no record yet on this bus; a real record can't have that offset because the
        // bus table comes first.
        std::size_t previous = 0;
        for (const UnitSlot& slot : units_) {
            if (slot.pathId != bus || !slot.present || !slot.unit) continue;
            std::size_t offset = bytes.size();
            if (previous != 0) {
                win::ULONG next = static_cast<win::ULONG>(offset);
                // The link goes into the record already written, so the last record of a bus keeps
                // 0, which ends the chain.
                std::memcpy(bytes.data() + previous +
                                offsetof(win::SCSI_INQUIRY_DATA, NextInquiryDataOffset),
                            &next, sizeof next);
            } else {
                busData.InquiryDataOffset = static_cast<win::ULONG>(offset);
            }
            bytes.resize(offset + recordSize, 0);
            win::SCSI_INQUIRY_DATA record{};
            record.PathId = slot.pathId;
            record.TargetId = slot.targetId;
            record.Lun = slot.lun;
            record.DeviceClaimed = slot.claimed ? 1 : 0;
            record.InquiryDataLength = kReportedInquiryLength;
            std::memcpy(bytes.data() + offset, &record,
                        offsetof(win::SCSI_INQUIRY_DATA, InquiryData));
            std::vector<std::uint8_t> inquiry = slot.unit->inquiryData();
            // Brings any length to 36 bytes, cutting or filling with zeros, so the copy below
            // never reads past the end.
            inquiry.resize(kReportedInquiryLength, 0);
            std::memcpy(bytes.data() + offset + offsetof(win::SCSI_INQUIRY_DATA, InquiryData),
                        inquiry.data(), kReportedInquiryLength);
            previous = offset;
            ++busData.NumberOfLogicalUnits;
        }
        // Written after the loop because the unit count and first offset are complete only now; a
        // bus without units keeps 0 for both.
        putRecord(bytes, offsetof(win::SCSI_ADAPTER_BUS_INFO, BusData) + bus * sizeof busData,
                  busData);
    }
    return bytes;
}

// Nothing is copied unless the whole answer fits, and the failure does not tell the caller the
// size needed.
bool ScsiPort::inquiryData(IoctlCall& call) {
    std::vector<std::uint8_t> answer = inquiryDataAnswer();
    if (call.out == nullptr || call.outSize < answer.size()) {
        call.error = ERROR_INSUFFICIENT_BUFFER;
        return false;
    }
    // An empty answer (set by a test) has no bytes to copy from.
    if (!answer.empty()) std::memcpy(call.out, answer.data(), answer.size());
    call.returned = static_cast<std::uint32_t>(answer.size());
    return true;
}

}  // namespace sim
