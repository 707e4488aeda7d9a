// The maker's driver's own tape control codes, each carried out by SCSI commands to the unit
// behind the driver device, or answered from what the driver holds itself.
#include <algorithm>
#include <cstring>

#include "core/Bytes.h"
#include "platform/win.h"
#include "sim/DriverDevice.h"

namespace sim {

namespace {

using zek::getBe16;
using zek::putBe16;
using zek::putBe64;

constexpr std::uint8_t kModeSense6 = 0x1A;
constexpr std::uint8_t kModeSelect6 = 0x15;
constexpr std::uint8_t kLogSense = 0x4D;
constexpr std::uint8_t kVerify6 = 0x13;
constexpr std::uint8_t kLocate16 = 0x92;
constexpr std::uint8_t kFormatMedium = 0x04;
constexpr std::uint8_t kReadPosition = 0x34;
constexpr std::uint8_t kPartitionPage = 0x11;
constexpr std::uint8_t kControlPage = 0x0A;
constexpr std::uint8_t kDataProtectionSubpage = 0xF0;
// The allocation length of MODE SENSE(6) is a single CDB byte, and 255 is the most it can hold.
constexpr std::uint32_t kModeAllocation = 255;
constexpr std::uint32_t kLogAllocation = 1024;

bool fail(IoctlCall& call, std::uint32_t error) {
    call.error = error;
    return false;
}

// The request record of a control code, read from the input buffer (zero where it is short).
template <typename Record>
Record requestRecord(const IoctlCall& call) {
    // Zeroed first, so that fields past the end of a short input buffer read as zero and a null
    // buffer gives an all-zero request.
    Record record{};
    if (call.in != nullptr)
        std::memcpy(&record, call.in, std::min<std::size_t>(sizeof record, call.inSize));
    return record;
}

// Copies the record out only when the whole of it fits; a null or short buffer fails and is left
// untouched.
template <typename Record>
bool answer(IoctlCall& call, const Record& record) {
    if (call.out == nullptr || call.outSize < sizeof record)
        return fail(call, ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(call.out, &record, sizeof record);
    call.returned = sizeof record;
    return true;
}

// The VERIFY request's flags and the CDB byte 1 bits they stand for.
struct VerifyFlag {
    std::uint8_t requestFlag;
    std::uint8_t cdbBit;
};
constexpr VerifyFlag kVerifyFlags[] = {
    {win::ZEK_VERIFY_VTE, 0x20},   {win::ZEK_VERIFY_VLBPM, 0x10},  {win::ZEK_VERIFY_VBF, 0x08},
    {win::ZEK_VERIFY_IMMED, 0x04}, {win::ZEK_VERIFY_BYTCMP, 0x02}, {win::ZEK_VERIFY_FIXED, 0x01},
};

// A 6-byte mode parameter header and its mode data in the 10-byte layout.
std::vector<std::uint8_t> toTenByteLayout(const std::vector<std::uint8_t>& data) {
    // The data must hold at least the four header bytes. A length byte of 23 means 24 bytes in
    // all; the result then has 28, and its two-byte length reads 26 because it does not count
    // itself.
    std::vector<std::uint8_t> ten(8, 0);
    // Four header bytes more, one of them a second length byte that the length leaves out.
    putBe16(&ten[0], data[0] + 3u);
    ten[2] = data[1];
    ten[3] = data[2];
    putBe16(&ten[6], data[3]);
    ten.insert(ten.end(), data.begin() + 4, data.end());
    return ten;
}

}  // namespace

// Returns the header and page as the unit sent them, or nothing on a port error, a status other
// than good or fewer than four bytes. Without the descriptor (DBD bit set) the page starts right
// at offset 4, which the partition and protection controls rely on.
std::optional<std::vector<std::uint8_t>> DriverDevice::modeSense(UnitSlot& slot, std::uint8_t page,
                                                                 std::uint8_t subpage,
                                                                 bool withDescriptor) {
    Bytes data(kModeAllocation, 0);
    std::uint8_t dbd = withDescriptor ? 0x00 : 0x08;
    ScsiReply reply =
        runOnUnit(slot, {kModeSense6, dbd, page, subpage, std::uint8_t(kModeAllocation), 0},
                  Direction::In, data.data(), kModeAllocation);
    if (reply.portError != 0 || reply.status != kStatusGood || reply.transferred < 4)
        return std::nullopt;
    // The mode data length does not count its own byte, hence the + 1: a first byte of 15 keeps 16
    // bytes, or fewer if fewer were transferred.
    data.resize(std::min<std::uint32_t>(reply.transferred, std::uint32_t(data[0]) + 1));
    return data;
}

// The list length travels in one CDB byte, so the parameters must stay within 255 bytes. Bit 0x10
// (PF) tells the unit that the list is made of standard mode pages.
bool DriverDevice::modeSelect(UnitSlot& slot, Bytes parameters) {
    ScsiReply reply =
        runOnUnit(slot, {kModeSelect6, 0x10, 0, 0, std::uint8_t(parameters.size()), 0},
                  Direction::Out, parameters.data(), static_cast<std::uint32_t>(parameters.size()));
    return reply.portError == 0 && reply.status == kStatusGood;
}

// Looks the code up in the table and runs its member. When answered comes back false, the return
// value means nothing and deviceIoControl goes on to the SCSI port.
bool DriverDevice::driverControl(IoctlCall& call, UnitSlot& slot, bool& answered) {
    using Member = bool (DriverDevice::*)(IoctlCall&, UnitSlot&);
    struct Control {
        std::uint32_t code;
        DriverKind kind;
        Member member;
    };
    static const Control kControls[] = {
        {win::IOCTL_MODE_SENSE, DriverKind::Tape, &DriverDevice::controlModeSense},
        {win::IOCTL_LOG_SENSE, DriverKind::Tape, &DriverDevice::controlLogSense},
        {win::IOCTL_VERIFY_TAPE_DATA, DriverKind::Tape, &DriverDevice::controlVerify},
        {win::IOCTL_SET_ACTIVE_PARTITION, DriverKind::Tape,
         &DriverDevice::controlSetActivePartition},
        {win::IOCTL_QUERY_PARTITION, DriverKind::Tape, &DriverDevice::controlQueryPartition},
        {win::IOCTL_CREATE_PARTITION, DriverKind::Tape, &DriverDevice::controlCreatePartition},
        {win::IOCTL_QUERY_LOGICAL_BLOCK_PROTECTION, DriverKind::Tape,
         &DriverDevice::controlQueryProtection},
        {win::IOCTL_SET_LOGICAL_BLOCK_PROTECTION, DriverKind::Tape,
         &DriverDevice::controlSetProtection},
        {win::IOCTL_GET_ENCRYPTION_STATE, DriverKind::Tape, &DriverDevice::controlEncryptionState},
        {win::IOCTL_DATA_ENCRYPTION_DIAGNOSTIC, DriverKind::Tape,
         &DriverDevice::controlEncryptionDiagnostic},
        {win::DPF_IOCTL_BUS_QUERY_DEVICES, DriverKind::Tape, &DriverDevice::controlDevicePaths},
        {win::DPF_IOCTL_BUS_QUERY_CHANGERS, DriverKind::Changer, &DriverDevice::controlDevicePaths},
    };
    for (const Control& control : kControls) {
        if (control.code != call.code) continue;
        // Set before the kind is compared, so that a code of the other driver kind is refused here
        // and not passed on to the port.
        answered = true;
        if (control.kind != kind_) return fail(call, ERROR_INVALID_FUNCTION);
        return (this->*control.member)(call, slot);
    }
    answered = false;
    return false;
}

bool DriverDevice::controlModeSense(IoctlCall& call, UnitSlot& slot) {
    auto request = requestRecord<win::ZEK_MODE_SENSE_DATA>(call);
    // The mask leaves the page control bits of CDB byte 2 at zero, which asks for the current
    // values.
    std::optional<Bytes> data = modeSense(slot, request.PageCode & 0x3F, request.SubPageCode, true);
    if (!data) return fail(call, ERROR_IO_DEVICE);
    if (modeLayout10_) *data = toTenByteLayout(*data);
    // Starting from the request echoes its page codes in the answer; the layout and the mode data
    // are then overwritten.
    win::ZEK_MODE_SENSE_DATA record = request;
    record.Layout = modeLayout10_ ? win::ZEK_MODE_LAYOUT_10 : win::ZEK_MODE_LAYOUT_6;
    std::copy_n(data->begin(), std::min(data->size(), win::ZEK_MODE_DATA_SIZE), record.ModeData);
    return answer(call, record);
}

bool DriverDevice::controlLogSense(IoctlCall& call, UnitSlot& slot) {
    auto request = requestRecord<win::ZEK_LOG_SENSE_DATA>(call);
    win::ZEK_LOG_SENSE_DATA record = request;
    Bytes cdb(10, 0);
    cdb[0] = kLogSense;
    // Page control takes the top two bits and the page code the lower six: control 1 with page
    // 0x2E gives 0x6E.
    cdb[2] = std::uint8_t((request.PageControl << 6) | (request.PageCode & 0x3F));
    cdb[3] = request.SubPageCode;
    putBe16(&cdb[7], kLogAllocation);
    // The unit writes straight into the record, so LogData has to have room for kLogAllocation
    // bytes.
    ScsiReply reply = runOnUnit(slot, cdb, Direction::In, record.LogData, kLogAllocation);
    if (std::uint32_t error = tapeError(reply)) return fail(call, error);
    record.Length = std::min(reply.transferred, kLogAllocation);
    return answer(call, record);
}

bool DriverDevice::controlVerify(IoctlCall& call, UnitSlot& slot) {
    auto request = requestRecord<win::ZEK_VERIFY_DATA>(call);
    std::uint8_t byte1 = 0;
    // Request bits without a table entry are dropped. VTE together with IMMED gives 0x20 | 0x04 =
    // 0x24.
    for (const VerifyFlag& flag : kVerifyFlags)
        if ((request.Flags & flag.requestFlag) != 0) byte1 |= flag.cdbBit;
    ScsiReply reply = runOnUnit(
        slot, {kVerify6, byte1, request.Length[0], request.Length[1], request.Length[2], 0});
    if (std::uint32_t error = tapeError(reply)) return fail(call, error);
    call.returned = 0;
    return true;
}

// One LOCATE(16) both changes the partition and positions to the block, and on success the request
// is echoed as the answer.
bool DriverDevice::controlSetActivePartition(IoctlCall& call, UnitSlot& slot) {
    auto request = requestRecord<win::ZEK_SET_ACTIVE_PARTITION>(call);
    Bytes cdb(16, 0);
    cdb[0] = kLocate16;
    cdb[1] = 0x02;  // change partition
    cdb[3] = request.PartitionNumber;
    putBe64(&cdb[4], request.LogicalBlockId);
    ScsiReply reply = runOnUnit(slot, cdb);
    if (std::uint32_t error = tapeError(reply)) return fail(call, error);
    return answer(call, request);
}

// Joins two sources: the medium partition page gives the partition counts and sizes, and READ
// POSITION gives the partition the tape is in.
bool DriverDevice::controlQueryPartition(IoctlCall& call, UnitSlot& slot) {
    std::optional<Bytes> data = modeSense(slot, kPartitionPage, 0, false);
    Bytes position(20, 0);
    ScsiReply reply = runOnUnit(slot, {kReadPosition, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Direction::In,
                                position.data(), static_cast<std::uint32_t>(position.size()));
    // Four header bytes and the first eight of the page must be there, since the fixed fields up
    // to page[6] are read without further checks.
    if (!data || data->size() < 4 + 8) return fail(call, ERROR_IO_DEVICE);
    if (std::uint32_t error = tapeError(reply)) return fail(call, error);
    const std::uint8_t* page = data->data() + 4;
    std::size_t pageLength = data->size() - 4;
    win::ZEK_PARTITION_DATA record{};
    // The page counts partitions beyond the first, so one is added: page[3] = 1 means two
    // partitions. The maximum in page[2] is counted the same way.
    record.Byte0 = std::uint8_t(page[2] + 1);
    record.Byte1 = position[1];
    record.Byte2 = std::uint8_t(page[3] + 1);
    record.Byte3 = page[6] & 0x0F;
    // Sizes are two bytes each from page offset 8, and the second test keeps the read inside the
    // data received. With a 10-byte page only Size[0] is filled, because the second entry would
    // end at offset 11.
    for (std::size_t i = 0; i < record.Byte2 && 8 + 2 * i + 1 < pageLength; ++i)
        record.Size[i] = getBe16(page + 8 + 2 * i);
    return answer(call, record);
}

// Reads the partition page, changes it, writes it back and then formats. The order matters: FORMAT
// MEDIUM partitions the tape by the page that MODE SELECT has just set.
bool DriverDevice::controlCreatePartition(IoctlCall& call, UnitSlot& slot) {
    auto request = requestRecord<win::ZEK_PARTITION_DATA>(call);
    std::optional<Bytes> data = modeSense(slot, kPartitionPage, 0, false);
    if (!data || data->size() < 4 + 8) return fail(call, ERROR_IO_DEVICE);
    // A zeroed header replaces the one that was read: the mode data length is reserved in MODE
    // SELECT, and a zero descriptor length says that the page follows at once.
    Bytes parameters(4, 0);
    parameters.insert(parameters.end(), data->begin() + 4, data->end());
    std::uint8_t* page = parameters.data() + 4;
    std::size_t pageLength = parameters.size() - 4;
    // A requested count of 0 is taken as 1, which also keeps count - 1 below from wrapping round
    // to 255.
    std::uint8_t count = std::max<std::uint8_t>(request.Byte1, 1);
    // Clears the top two bits; the highest (PS) is reported by MODE SENSE but reserved in MODE
    // SELECT.
    page[0] &= 0x3F;
    page[3] = std::uint8_t(count - 1);
    // Only the low four bits, the unit of the partition sizes, come from the request; the high
    // four go back as they were read.
    page[6] = std::uint8_t((page[6] & 0xF0) | (request.Byte2 & 0x0F));
    for (std::size_t i = 0; i < count && 8 + 2 * i + 1 < pageLength; ++i)
        putBe16(page + 8 + 2 * i, request.Size[i]);
    if (!modeSelect(slot, parameters)) return fail(call, ERROR_IO_DEVICE);
    // Format type 2 formats and partitions, type 0 makes a single default partition. A count of 2
    // therefore sends 0x02, a count of 1 sends 0x00.
    std::uint8_t formatType = count > 1 ? 0x02 : 0x00;
    ScsiReply reply = runOnUnit(slot, {kFormatMedium, 0, formatType, 0, 0, 0});
    if (std::uint32_t error = tapeError(reply)) return fail(call, error);
    return answer(call, request);
}

bool DriverDevice::controlQueryProtection(IoctlCall& call, UnitSlot& slot) {
    std::optional<Bytes> data = modeSense(slot, kControlPage, kDataProtectionSubpage, false);
    // Eleven bytes are the mode header (4), the subpage header (4) and the three bytes read up to
    // index 10.
    if (!data || data->size() < 11) return fail(call, ERROR_IO_DEVICE);
    win::ZEK_LOGICAL_BLOCK_PROTECTION record{};
    record.Byte0 = (*data)[7];
    record.LbpMethod = (*data)[8];
    record.LbpInfoLength = (*data)[9];
    record.LbpWrite = ((*data)[10] & 0x80) != 0;
    record.LbpRead = ((*data)[10] & 0x40) != 0;
    record.Rbdp = ((*data)[10] & 0x20) != 0;
    return answer(call, record);
}

bool DriverDevice::controlSetProtection(IoctlCall& call, UnitSlot& slot) {
    auto request = requestRecord<win::ZEK_LOGICAL_BLOCK_PROTECTION>(call);
    std::optional<Bytes> data = modeSense(slot, kControlPage, kDataProtectionSubpage, false);
    if (!data || data->size() < 11) return fail(call, ERROR_IO_DEVICE);
    // The page goes back as it was read, apart from the three bytes set below, under a header
    // zeroed for MODE SELECT.
    Bytes parameters(4, 0);
    parameters.insert(parameters.end(), data->begin() + 4, data->end());
    parameters[4 + 4] = request.LbpMethod;
    parameters[4 + 5] = request.LbpInfoLength;
    // The whole byte is rebuilt from the three flags, so its other bits become zero. Write and
    // read protection without Rbdp give 0xC0.
    parameters[4 + 6] = std::uint8_t((request.LbpWrite ? 0x80 : 0) | (request.LbpRead ? 0x40 : 0) |
                                     (request.Rbdp ? 0x20 : 0));
    if (!modeSelect(slot, parameters)) return fail(call, ERROR_IO_DEVICE);
    call.returned = 0;
    return true;
}

// Sends nothing to the unit, so sense held from an earlier command stays available to REQUEST
// SENSE.
bool DriverDevice::controlEncryptionState(IoctlCall& call, UnitSlot&) {
    return answer(call, encryptionState_);
}

// Echoes the request with the two result fields filled from the values the device holds.
bool DriverDevice::controlEncryptionDiagnostic(IoctlCall& call, UnitSlot&) {
    auto record = requestRecord<win::ZEK_ENCRYPTION_DIAGNOSTIC>(call);
    record.Errno = diagnosticErrno_;
    record.CompletionCode = diagnosticCompletionCode_;
    return answer(call, record);
}

// A 4-byte buffer learns the size of the list answer; a buffer of that size gets the list.
bool DriverDevice::controlDevicePaths(IoctlCall& call, UnitSlot&) {
    std::uint32_t size = static_cast<std::uint32_t>(
        win::ZEK_PATH_LIST_HEADER_SIZE + paths_.size() * sizeof(win::FAILOVER_DEVICE_DESCRIPTOR));
    if (call.out == nullptr || call.outSize < win::ZEK_PATH_LIST_HEADER_SIZE)
        return fail(call, ERROR_INSUFFICIENT_BUFFER);
    // The size is written before the length checks below, so a caller whose buffer is too small
    // for the list still learns how much it needs.
    std::memcpy(call.out, &size, sizeof size);
    call.returned = sizeof size;
    // Exactly the header size is a successful size query. A larger buffer that cannot hold the
    // full list fails with ERROR_MORE_DATA, with only the size counted as returned.
    if (call.outSize == win::ZEK_PATH_LIST_HEADER_SIZE) return true;
    if (call.outSize < size) return fail(call, ERROR_MORE_DATA);
    if (!paths_.empty()) std::memcpy(call.out + sizeof size, paths_.data(), size - sizeof size);
    call.returned = size;
    return true;
}

}  // namespace sim
