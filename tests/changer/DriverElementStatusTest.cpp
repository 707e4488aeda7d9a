/*
 * Sends READ ELEMENT STATUS to a changer opened through its driver and checks the SCSI answer that
 * is rebuilt from the driver's own element records. A test builds a command and hands it to the
 * driver device object; the answer lands in the command's data buffer, where it is read byte by
 * byte or decoded by ChangerElementStatusData. What the driver was asked comes from the inputs the
 * fixture recorded, and the count of B8h CDBs tells whether the command was passed through
 * instead. The buffer holds an 8-byte report header, then for each page an 8-byte page header and
 * its descriptors, so the first descriptor starts at byte 16. Descriptors take 16 bytes, or 52
 * with volume tags.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "DriverChangerFixture.h"
#include "changer/ChangerCmdReadElementStatus.h"
#include "changer/ChangerElementStatusData.h"
#include "changer/ZEKChangerCmdReadElementStatus.h"
#include "core/Bytes.h"
#include "core/Logger.h"

namespace {

class DriverElementStatus : public zektest::DriverChangerFixture {
  protected:
    // Sends READ ELEMENT STATUS through the driver device object.
    ReturnCode read(ChangerCmdReadElementStatus& cmd) { return driverChanger.scsiExecCDB(cmd); }

    // Copies a range of the command's data buffer. The range is not checked, so the caller must
    // keep offset + count within the allocation length.
    static std::vector<std::uint8_t> bytes(const ScsiCommand& cmd, std::uint32_t offset,
                                           std::uint32_t count) {
        return std::vector<std::uint8_t>(cmd.getIoData() + offset,
                                         cmd.getIoData() + offset + count);
    }

    // Makes the driver answer every element status request with these records.
    void answerRecords(std::vector<win::CHANGER_ELEMENT_STATUS> records) {
        // The handler holds its own copy of the records, because it runs later, when the vector
        // passed in is gone.
        driver->on(IOCTL_CHANGER_GET_ELEMENT_STATUS,
                   [records](sim::IoctlCall& call, sim::UnitSlot&) {
                       std::uint32_t size =
                           std::uint32_t(records.size() * sizeof(win::CHANGER_ELEMENT_STATUS));
                       // The copy is cut to the caller's output size, and the same cut size is
                       // reported as returned, so the two agree even when the records do not fit.
                       std::memcpy(call.out, records.data(), std::min(size, call.outSize));
                       call.returned = std::min(size, call.outSize);
                       return true;
                   });
    }

    // Builds a driver record with all other fields zero. The index counts from 0 within its type
    // and is not a SCSI address: drive index 1 shows up as 0101h in the descriptor when the drives
    // start at 0100h.
    static win::CHANGER_ELEMENT_STATUS record(win::ULONG type, win::ULONG index, win::ULONG flags) {
        win::CHANGER_ELEMENT_STATUS r{};
        r.Element = {static_cast<win::ELEMENT_TYPE>(type), index};
        r.Flags = flags;
        return r;
    }

    // Gives the newest status request the driver received. With no request it returns a zeroed
    // one, so that back() is not called on an empty vector and a check for a non-zero count fails
    // cleanly.
    win::CHANGER_READ_ELEMENT_STATUS lastRequest() const {
        auto sent = inputsOf(IOCTL_CHANGER_GET_ELEMENT_STATUS);
        return sent.empty() ? win::CHANGER_READ_ELEMENT_STATUS{}
                            : recordOf<win::CHANGER_READ_ELEMENT_STATUS>(sent.back());
    }
};

TEST_F(DriverElementStatus, SlotsAreRebuiltAtTheDriversAddressesWithVolumeTags) {
    // Moves the first slot address to 100, away from the 0400h that other tests see, which shows
    // that the addresses come from the driver's numbers and are not fixed.
    changerInterface().setFirstNumbers(1, 100, 16, 256);
    // Asks for 1000 elements from address 0, far more than there are: the request is expected to
    // shrink to the 20 slots and to start at index 0.
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_STORAGE, 0, 1000, 1, 0, 0x10000);
    ASSERT_EQ(read(cmd), RC_CMD_OK);
    EXPECT_EQ(passedThrough(0xB8), 0u);
    // The rebuilt answer counts as transferred, so readers bounded by it see all of it.
    EXPECT_EQ(driverChanger.GetTransferredDataLength(), 0x10000u);
    win::CHANGER_READ_ELEMENT_STATUS request = lastRequest();
    EXPECT_EQ(request.ElementList.Element.ElementType, win::ChangerSlot);
    EXPECT_EQ(request.ElementList.Element.ElementAddress, 0u);
    EXPECT_EQ(request.ElementList.NumberOfElements, 20u);
    EXPECT_EQ(request.VolumeTagInfo, 1);

    // Report header: first address 100, 20 elements, 1048 bytes (0418h) to follow, which includes
    // the page header. Page header: type 2, 80h for volume tags present, descriptor length 52, and
    // 1040 bytes (0410h) of descriptors.
    EXPECT_EQ(bytes(cmd, 0, 16), (std::vector<std::uint8_t>{
                                     0x00, 100, 0x00, 20, 0x00, 0x00, 0x04, 0x18,  // 20 * 52 + 8
                                     0x02, 0x80, 0x00, 52, 0x00, 0x00, 0x04, 0x10}));
    ChangerElementStatusData report(cmd.getIoData(), cmd.getIoDataLength(), false);
    report.decodeData();
    ASSERT_EQ(report.getNumberElementStatusPages(), 1);
    ChangerElementStatusPage* page = report.getElementStatusPage(0);
    ASSERT_EQ(page->getNumberDescriptors(), 20);
    EXPECT_EQ(page->getDescriptor(0)->getElementAddress(), 100);
    EXPECT_TRUE(page->getDescriptor(0)->isFull());
    EXPECT_EQ(page->getDescriptor(0)->getPrimVolumeTag(), "DATA01L8");
    EXPECT_EQ(page->getDescriptor(1)->getPrimVolumeTag(), "DATA02L8");
    EXPECT_FALSE(page->getDescriptor(2)->isFull());
    // An empty slot's tag field is all blanks.
    EXPECT_EQ(bytes(cmd, 16 + 2 * 52 + 12, 36), std::vector<std::uint8_t>(36, ' '));
    EXPECT_EQ(page->getDescriptor(19)->getElementAddress(), 119);
    // Each descriptor ends in four zero bytes after the SCSI layout's 48.
    EXPECT_EQ(bytes(cmd, 16 + 48, 4), std::vector<std::uint8_t>(4, 0));
}

TEST_F(DriverElementStatus, WithoutVolumeTagsDescriptorsTakeSixteenBytes) {
    // Only the second slot gets a source and the invert flag, so its descriptor can be told from
    // its neighbours.
    changerUnit->element(0x401)->sourceValid = true;
    changerUnit->element(0x401)->source = 0x100;
    changerUnit->element(0x401)->invert = true;
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_STORAGE, 0x400, 3, 0, 0, 1024);
    ASSERT_EQ(read(cmd), RC_CMD_OK);
    // 3 descriptors of 16 bytes and one page header make 56; the report header's own 8 bytes are
    // not counted.
    EXPECT_EQ(cmd.getByteCntReportAvail(), 3u * 16u + 8u);
    // Bytes 2 and 3 of the page header at offset 8 hold the descriptor length: 12 SCSI bytes plus
    // four zero bytes.
    EXPECT_EQ(zek::getBe16(cmd.getIoData() + 8 + 2), 16);
    // 0401h: full, accessible, source 0100h valid and inverted; bytes 12-15 zero.
    EXPECT_EQ(bytes(cmd, 32, 16), (std::vector<std::uint8_t>{0x04, 0x01, 0x09, 0, 0, 0, 0, 0, 0,
                                                             0xC0, 0x01, 0x00, 0, 0, 0, 0}));
    ChangerElementStatusData report(cmd.getIoData(), cmd.getIoDataLength(), false);
    report.decodeData();
    ASSERT_EQ(report.getElementStatusPage(0)->getNumberDescriptors(), 3);
    // The read starts at 0400h, so descriptor 1 is element 0401h, the one given a source above.
    EXPECT_EQ(report.getElementStatusPage(0)->getDescriptor(1)->getSrcStorageElemAddress(), 0x100);
}

TEST_F(DriverElementStatus, AllTypesComeAsPagesOfTransportPortDriveSlot) {
    // FFFFh elements are asked for, and the request is cut to what the changer has: 1 transport, 4
    // ports, 2 drives and 20 slots, 27 in all.
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_ALL, 0, 0xFFFF, 1, 0, 0x10000);
    ASSERT_EQ(read(cmd), RC_CMD_OK);
    EXPECT_EQ(lastRequest().ElementList.NumberOfElements, 27u);
    ChangerElementStatusData report(cmd.getIoData(), cmd.getIoDataLength(), false);
    report.decodeData();
    EXPECT_EQ(report.getFirstElementAddressReported(), 0x0001);
    EXPECT_EQ(report.getNumberElementsAvail(), 27);
    // 27 * 52 + 4 * 8 = 1436: the four page headers count towards the reported length, the report
    // header does not.
    EXPECT_EQ(report.getByteCntReportAvail(), 27u * 52u + 4u * 8u);
    ASSERT_EQ(report.getNumberElementStatusPages(), 4);
    // Page types in the order they must appear. The slot page (type 2) comes last, so the pages
    // follow rising element addresses here rather than rising type codes.
    const std::uint8_t types[] = {1, 3, 4, 2};
    const unsigned counts[] = {1, 4, 2, 20};
    const std::uint16_t firsts[] = {0x0001, 0x0010, 0x0100, 0x0400};
    std::uint32_t offset = 8;
    for (unsigned short i = 0; i < 4; ++i) {
        EXPECT_EQ(cmd.getIoData()[offset], types[i]) << i;
        ChangerElementStatusPage* page = report.getElementStatusPage(i);
        ASSERT_EQ(page->getNumberDescriptors(), counts[i]) << i;
        EXPECT_EQ(page->getDescriptor(0)->getElementAddress(), firsts[i]) << i;
        // Steps over a page header and its descriptors to the next page: 8, 68, 284, 396.
        offset += 8 + 52 * counts[i];
    }
    // Page 2 is the drive page. The cast gives null unless the decoder chose the drive descriptor
    // class from the page's type code, so it must be checked before use.
    auto* drive = dynamic_cast<DataTransferElemStatusDescriptor*>(
        report.getElementStatusPage(2)->getDescriptor(0));
    ASSERT_NE(drive, nullptr);
    EXPECT_FALSE(drive->isFull());
}

TEST_F(DriverElementStatus, ARequestedTypeComesAloneInItsPage) {
    // One row per element type: how many the changer has and the address its range starts at. The
    // start address 0 lies below each of these ranges, so each read begins at the range's first
    // element.
    struct Case {
        ChangerElementTypeCode type;
        unsigned count;
        std::uint16_t first;
    } cases[] = {
        {ELEM_TYPE_MEDIUM_TRANSPORT, 1, 0x0001},
        {ELEM_TYPE_STORAGE, 20, 0x0400},
        {ELEM_TYPE_IMPORT_EXPORT, 4, 0x0010},
        {ELEM_TYPE_DATA_TRANSFER, 2, 0x0100},
    };
    for (const Case& c : cases) {
        ChangerCmdReadElementStatus cmd(c.type, 0, 0xFFFF, 1, 0, 0x10000);
        ASSERT_EQ(read(cmd), RC_CMD_OK) << c.type;
        EXPECT_EQ(lastRequest().ElementList.NumberOfElements, c.count) << c.type;
        ChangerElementStatusData report(cmd.getIoData(), cmd.getIoDataLength(), false);
        report.decodeData();
        EXPECT_EQ(report.getNumberElementsAvail(), c.count) << c.type;
        ASSERT_EQ(report.getNumberElementStatusPages(), 1) << c.type;
        // Byte 8 is the first byte of the only page header and holds the element type code.
        EXPECT_EQ(cmd.getIoData()[8], c.type);
        ChangerElementStatusPage* page = report.getElementStatusPage(0);
        ASSERT_EQ(page->getNumberDescriptors(), c.count) << c.type;
        EXPECT_EQ(page->getDescriptor(0)->getElementAddress(), c.first) << c.type;
    }
}

TEST_F(DriverElementStatus, HeadersKeepTheFullCountsWhenTheBufferIsShort) {
    // Pairs an allocation length with the whole descriptors it can hold after the 16 header bytes.
    // 16 + 51 is one byte short of a descriptor and holds none; 16 + 3 * 52 + 7 holds three, with
    // seven bytes left over.
    struct Case {
        std::uint32_t allocation;
        unsigned written;  // descriptors that fit
    };
    const Case cases[] = {
        {8, 0}, {16, 0}, {16 + 51, 0}, {16 + 52, 1}, {16 + 3 * 52 + 7, 3}, {16 + 20 * 52, 20}};
    for (const Case& c : cases) {
        ChangerCmdReadElementStatus cmd(ELEM_TYPE_STORAGE, 0x400, 20, 1, 0, c.allocation);
        ASSERT_EQ(read(cmd), RC_CMD_OK) << c.allocation;
        // The header tells how many elements there are, not how many were written, so a caller can
        // learn from a short read how large a buffer it needs: 8 + 20 * 52 + 8 bytes here.
        EXPECT_EQ(cmd.getNumberElementsAvail(), 20) << c.allocation;
        EXPECT_EQ(cmd.getByteCntReportAvail(), 20u * 52u + 8u) << c.allocation;
        // FFFFh stands in the first address field when no descriptor was written; from one
        // descriptor on it is the address of the first.
        EXPECT_EQ(cmd.getFirstElementAddressReported(), c.written == 0 ? 0xFFFF : 0x0400)
            << c.allocation;
        // With 8 bytes there is only the report header, so the page header must not be read.
        if (c.allocation < 16) continue;
        EXPECT_EQ(zek::getBe24(cmd.getIoData() + 8 + 5), 20u * 52u) << c.allocation;
        // Looks only at descriptors that lie whole within the allocation, which keeps the two-byte
        // reads inside the buffer.
        for (unsigned i = 0; i < 20 && 16 + (i + 1) * 52 <= c.allocation; ++i)
            EXPECT_EQ(zek::getBe16(cmd.getIoData() + 16 + i * 52), (i < c.written ? 0x400 + i : 0))
                << c.allocation;
    }
}

TEST_F(DriverElementStatus, EveryAllocationLengthStaysInsideTheBuffer) {
    // The full answer is 8 + 4 * 8 + 27 * 52 = 1444 bytes. Running from 0 to 8 bytes past it cuts
    // the answer at each position inside headers and descriptors, and also covers a buffer with
    // room to spare.
    for (std::uint32_t length = 0; length <= 8 + 4 * 8 + 27 * 52 + 8; ++length) {
        ChangerCmdReadElementStatus cmd(ELEM_TYPE_ALL, 0, 0xFFFF, 1, 0, length);
        ASSERT_EQ(read(cmd), RC_CMD_OK) << length;
        // Below 8 bytes the report header is not complete and the element count reads as 0, though
        // the command still succeeds.
        EXPECT_EQ(cmd.getNumberElementsAvail(), length >= 8 ? 27 : 0) << length;
    }
}

TEST_F(DriverElementStatus, TheRequestedStartAndCountSelectTheDriverRecords) {
    // index and asked are what the driver must be sent. The index is the start address less the
    // first address of the type: 0405h - 0400h = 5. The count is cut to the rest of the range:
    // from index 16 of 20 slots, 10 asked become 4.
    struct Case {
        ChangerElementTypeCode type;
        std::uint16_t start, count;
        ReturnCode result;
        win::ULONG index, asked;
    };
    const Case cases[] = {
        {ELEM_TYPE_STORAGE, 0x0405, 3, RC_CMD_OK, 5, 3},
        {ELEM_TYPE_STORAGE, 0x0410, 10, RC_CMD_OK, 16, 4},  // the rest of the range
        {ELEM_TYPE_STORAGE, 0x0414, 10, RC_CMD_OK, 20, 0},  // first + count: no element asked
        {ELEM_TYPE_STORAGE, 0x0415, 10, RC_CMD_ERROR, 0, 0},
        {ELEM_TYPE_IMPORT_EXPORT, 0x0000, 2, RC_CMD_OK, 0, 2},  // below the range: from its first
        {ELEM_TYPE_DATA_TRANSFER, 0x0101, 5, RC_CMD_OK, 1, 1},
    };
    for (const Case& c : cases) {
        // Drops the calls of the row before, so that the number of requests below belongs to this
        // row alone.
        changerInterface().clearCalls();
        ChangerCmdReadElementStatus cmd(c.type, c.start, c.count, 0, 0, 1024);
        EXPECT_EQ(read(cmd), c.result) << c.start;
        auto sent = inputsOf(IOCTL_CHANGER_GET_ELEMENT_STATUS);
        // A start address beyond first + count is refused before the driver is asked for any
        // status, hence no request for the 0415h row.
        ASSERT_EQ(sent.size(), c.result == RC_CMD_OK ? 1u : 0u) << c.start;
        if (sent.empty()) continue;
        // The driver's element type numbers equal the SCSI type codes for the types in this table,
        // so the code is compared as it is.
        EXPECT_EQ(lastRequest().ElementList.Element.ElementType, win::ULONG(c.type)) << c.start;
        EXPECT_EQ(lastRequest().ElementList.Element.ElementAddress, c.index) << c.start;
        EXPECT_EQ(lastRequest().ElementList.NumberOfElements, c.asked) << c.start;
        EXPECT_EQ(cmd.getNumberElementsAvail(), c.asked) << c.start;
    }
    EXPECT_EQ(passedThrough(0xB8), 0u);
}

TEST_F(DriverElementStatus, DeviceIdentifiersAreLeftToPassThrough) {
    // The fifth argument asks for device identifiers. Such a command is not rebuilt from driver
    // records: its CDB goes to the changer, and the driver gets no status request.
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_DATA_TRANSFER, 0x100, 2, 0, 1, 1024);
    ASSERT_EQ(read(cmd), RC_CMD_OK);
    EXPECT_TRUE(inputsOf(IOCTL_CHANGER_GET_ELEMENT_STATUS).empty());
    EXPECT_EQ(passedThrough(0xB8), 1u);
    EXPECT_EQ(cmd.getNumberElementsAvail(), 2);
}

TEST_F(DriverElementStatus, DriverFailuresEndTheReadWithAnError) {
    // The rebuild needs both driver requests, the parameters for the first addresses and counts
    // and the status for the records. Failure of either must end the read and leave no element
    // count in the buffer.
    for (std::uint32_t code : {IOCTL_CHANGER_GET_PARAMETERS, IOCTL_CHANGER_GET_ELEMENT_STATUS}) {
        sim::IoctlFault fault;
        fault.code = code;
        fault.error = ERROR_IO_DEVICE;
        sim::Machine::instance().failIoctl(fault);
        ChangerCmdReadElementStatus cmd(ELEM_TYPE_STORAGE, 0x400, 2, 0, 0, 1024);
        EXPECT_EQ(read(cmd), RC_CMD_ERROR) << code;
        EXPECT_EQ(cmd.getNumberElementsAvail(), 0) << code;
    }
    // A changer still becoming ready: the driver refuses and holds the changer's sense.
    changerUnit->becomeReadyIn(30);
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_STORAGE, 0x400, 2, 0, 0, 1024);
    EXPECT_EQ(read(cmd), RC_CMD_ERROR);
    // Sense 02h with 04h/01h means not ready, in process of becoming ready. It has to reach the
    // command although no B8h CDB was passed through, since a caller can tell from it that waiting
    // may help.
    EXPECT_EQ(cmd.getSenseKey(), 0x02);
    EXPECT_EQ(cmd.getASC(), 0x04);
    EXPECT_EQ(cmd.getASCQ(), 0x01);
    EXPECT_EQ(passedThrough(0xB8), 0u);
}

// The bus flags of a drive record each reach their own bit of descriptor byte 6, with the
// neighbouring flags set differently: one set and the other clear, both ways.
TEST_F(DriverElementStatus, EachDriveBusFlagReachesItsOwnBit) {
    // The 03h in each row is the low three bits of the logical unit 0Bh set below (0Bh & 07h =
    // 03h). The last row sets flags that belong to other bytes and so must add nothing here.
    const struct {
        win::ULONG flags;
        std::uint8_t byte6;
    } cases[] = {
        {ELEMENT_STATUS_ID_VALID, 0x20 | 0x03},
        {ELEMENT_STATUS_LUN_VALID, 0x10 | 0x03},
        {ELEMENT_STATUS_NOT_BUS | ELEMENT_STATUS_LUN_VALID, 0x80 | 0x10 | 0x03},
        {ELEMENT_STATUS_NOT_BUS | ELEMENT_STATUS_ID_VALID, 0x80 | 0x20 | 0x03},
        {ELEMENT_STATUS_FULL | ELEMENT_STATUS_INVERT, 0x03},
    };
    for (const auto& c : cases) {
        win::CHANGER_ELEMENT_STATUS drive = record(win::ChangerDrive, 1, c.flags);
        drive.TargetId = 5;
        // 0Bh has a bit above the three-bit field, so a value copied without a mask would spill
        // into byte 6 as 08h.
        drive.Lun = 0x0B;
        answerRecords({drive});
        ChangerCmdReadElementStatus cmd(ELEM_TYPE_DATA_TRANSFER, 0, 1, 1, 0, 1024);
        ASSERT_EQ(read(cmd), RC_CMD_OK) << c.flags;
        EXPECT_EQ(cmd.getIoData()[16 + 6], c.byte6) << c.flags;
        // The bus address is copied to byte 7 in all rows, also where its valid flag is clear;
        // only the flag in byte 6 tells whether it counts.
        EXPECT_EQ(cmd.getIoData()[16 + 7], 5) << c.flags;
    }
}

TEST_F(DriverElementStatus, RecordFlagsBecomeTheDescriptorBits) {
    win::CHANGER_ELEMENT_STATUS transport = record(win::ChangerTransport, 0, ELEMENT_STATUS_ACCESS);
    win::CHANGER_ELEMENT_STATUS placed =
        record(win::ChangerIEPort, 1, ELEMENT_STATUS_IMPEXP | ELEMENT_STATUS_EXENAB);
    win::CHANGER_ELEMENT_STATUS station =
        record(win::ChangerIEPort, 2,
               ELEMENT_STATUS_FULL | ELEMENT_STATUS_ACCESS | ELEMENT_STATUS_INENAB |
                   ELEMENT_STATUS_EXCEPT | ELEMENT_STATUS_SVALID | ELEMENT_STATUS_PVOLTAG);
    // Only the low sixteen bits reach the descriptor: 3Ah becomes the sense code and 05h its
    // qualifier, while the 1208h above them shows in the log alone.
    station.ExceptionCode = 0x12083A05;
    // Slot index 3 must come out as an address: 0400h + 3 = 0403h.
    station.SrcElementAddress = {win::ChangerSlot, 3};
    std::memcpy(station.PrimaryVolumeID, "TAG00001", 8);
    // Inverted but without a valid source, to show that the two bits of descriptor byte 9 are set
    // independently.
    win::CHANGER_ELEMENT_STATUS drive =
        record(win::ChangerDrive, 1,
               ELEMENT_STATUS_FULL | ELEMENT_STATUS_ID_VALID | ELEMENT_STATUS_LUN_VALID |
                   ELEMENT_STATUS_NOT_BUS | ELEMENT_STATUS_INVERT);
    drive.TargetId = 5;
    drive.Lun = 0x0B;
    answerRecords(
        {transport, placed, station, drive, record(win::ChangerDoor, 0, ELEMENT_STATUS_FULL)});

    ChangerCmdReadElementStatus cmd(ELEM_TYPE_ALL, 0, 5, 1, 0, 1024);
    // The abnormal state lines are expected at debug level, so the level has to be raised before
    // the command runs.
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    zektest::CaptureStdout out;
    ASSERT_EQ(read(cmd), RC_CMD_OK);
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    auto abnormal = std::find(lines.begin(), lines.end(), "SCSI0000D abnormal state: 12083A05");
    ASSERT_NE(abnormal, lines.end());
    // Makes sure a line follows the one found, because the next check reads it through the
    // iterator.
    ASSERT_NE(abnormal + 1, lines.end());
    EXPECT_EQ(abnormal[1], "SCSI0000D asc/ascq 3Ah 05h");
    // Pages: transport (1), port (2), drive (1); the door record makes no descriptor.
    EXPECT_EQ(cmd.getNumberElementsAvail(), 4);
    EXPECT_EQ(cmd.getFirstElementAddressReported(), 0x0001);
    const std::uint8_t* d = cmd.getIoData();
    // The offsets come to 16, 76, 128 and 188. A page header of 8 bytes lies between different
    // types, but not between the two ports, which share a page.
    std::uint32_t transportAt = 16, placedAt = transportAt + 52 + 8, stationAt = placedAt + 52,
                  driveAt = stationAt + 52 + 8;
    EXPECT_EQ(d[transportAt + 2], 0x01);  // accessible transport reported full
    EXPECT_EQ(zek::getBe16(d + placedAt), 0x0011);
    // Export enabled on one station and import enabled on the other, so that neither is taken
    // for the other.
    EXPECT_EQ(d[placedAt + 2], 0x02 | 0x10);  // placed by an operator, export enabled
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d + placedAt + 12), 36),
              std::string(36, ' '));
    // Full 01h, exception 04h, accessible 08h and import enabled 20h, 2Dh together. The operator
    // bit 02h and the export bit 10h stay clear.
    EXPECT_EQ(d[stationAt + 2], 0x01 | 0x04 | 0x08 | 0x20);
    EXPECT_EQ(d[stationAt + 4], 0x3A);
    EXPECT_EQ(d[stationAt + 5], 0x05);
    EXPECT_EQ(d[stationAt + 9], 0x80);
    EXPECT_EQ(zek::getBe16(d + stationAt + 10), 0x0403);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d + stationAt + 12), 8), "TAG00001");
    EXPECT_EQ(zek::getBe16(d + driveAt), 0x0101);
    EXPECT_EQ(d[driveAt + 2], 0x01);
    EXPECT_EQ(d[driveAt + 6], 0x80 | 0x20 | 0x10 | 0x03);
    EXPECT_EQ(d[driveAt + 7], 5);
    // Invert is 40h; the source valid bit 80h stays clear because the record did not set
    // ELEMENT_STATUS_SVALID.
    EXPECT_EQ(d[driveAt + 9], 0x40);
}

// A driver record whose element type names no element (found by fuzzing: 8B8B8B8Bh) is read as
// a number, makes no descriptor, and leaves the records of known types as they are.
TEST_F(DriverElementStatus, ARecordOfNoKnownElementTypeMakesNoDescriptor) {
    win::CHANGER_ELEMENT_STATUS unknown = record(win::ChangerSlot, 1, ELEMENT_STATUS_FULL);
    // The number is copied in as bytes instead of being cast, as it lies outside the named values
    // of the element type.
    const std::uint32_t noElementType = 0x8B8B8B8B;
    std::memcpy(&unknown.Element.ElementType, &noElementType, sizeof noElementType);
    // A good drive record whose source has the unknown type. Its source flag is not set, and the
    // drive must still get its descriptor.
    win::CHANGER_ELEMENT_STATUS source = record(win::ChangerDrive, 0, ELEMENT_STATUS_FULL);
    std::memcpy(&source.SrcElementAddress.ElementType, &noElementType, sizeof noElementType);
    answerRecords({record(win::ChangerSlot, 0, ELEMENT_STATUS_FULL), unknown, source});

    ChangerCmdReadElementStatus cmd(ELEM_TYPE_ALL, 0, 3, 0, 0, 1024);
    ASSERT_EQ(read(cmd), RC_CMD_OK);
    const std::uint8_t* d = cmd.getIoData();
    // Pages follow the fixed type order and not the order of the records, so the drive, sent last,
    // comes first. Its 16-byte descriptor and the next page header put the slot at byte 40.
    std::uint32_t driveAt = 16, slotAt = driveAt + 16 + 8;
    EXPECT_EQ(zek::getBe16(d + driveAt), 0x0100);
    EXPECT_EQ(zek::getBe16(d + slotAt), 0x0400);
    EXPECT_EQ(d[slotAt + 2], 0x01);
    // The unknown record writes nothing after the slot it follows.
    EXPECT_EQ(std::vector<std::uint8_t>(d + slotAt + 16, d + slotAt + 32),
              std::vector<std::uint8_t>(16, 0));
}

TEST_F(DriverElementStatus, DriveIdentifiersFromTheExtendedRecords) {
    changerUnit->attachDrive(0x101, "ZEK", "ZEKDRV-ULT9", "SERIAL0123456789");
    ChangerCmdReadElementStatus cmd(ELEM_TYPE_DATA_TRANSFER, 0x100, 2, 0, 1, 1024);
    // The twin is called directly, because the device object passes commands that ask for
    // identifiers through to the changer.
    ZEKChangerCmdReadElementStatus twin(&cmd);
    ASSERT_EQ(twin.readElementStatusDVCID(driverChanger.getDeviceHandle()), RC_CMD_OK);
    // The driver is asked for volume tags even though the command itself wants none; the
    // descriptors still come without a tag field.
    EXPECT_EQ(
        recordOf<win::CHANGER_READ_ELEMENT_STATUS>(inputsOf(IOCTL_CHANGER_GET_ELEMENT_STATUS)[0])
            .VolumeTagInfo,
        1);
    ChangerElementStatusData report(cmd.getIoData(), cmd.getIoDataLength(), true);
    report.decodeData();
    ASSERT_EQ(report.getNumberElementStatusPages(), 1);
    ASSERT_EQ(report.getElementStatusPage(0)->getNumberDescriptors(), 2);
    // 12 SCSI bytes, a 40-byte identifier block and four more bytes make 56.
    EXPECT_EQ(report.getElementStatusPage(0)->getDescLength(), 56);
    const std::uint8_t* second = cmd.getIoData() + 16 + 56;
    EXPECT_EQ(zek::getBe16(second), 0x0101);
    EXPECT_EQ(std::vector<std::uint8_t>(second + 12, second + 16),
              (std::vector<std::uint8_t>{0x02, 0x01, 0x00, 0x24}));
    // The identifier is vendor (8), product (16) and serial number (12), padded with blanks. The
    // 16-character serial is therefore cut after its twelfth character; its length, 24h = 36, is
    // the last byte of the block's header.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second + 16), 36),
              "ZEK     ZEKDRV-ULT9     SERIAL012345");

    // A buffer without room for the block keeps the descriptor without it.
    ChangerCmdReadElementStatus shortCmd(ELEM_TYPE_DATA_TRANSFER, 0x100, 1, 0, 1, 16 + 12 + 39);
    // 67 bytes leave 51 after the two headers, less than one descriptor of 56. A short buffer is
    // no failure, so the result is still RC_CMD_OK.
    ZEKChangerCmdReadElementStatus shortTwin(&shortCmd);
    ASSERT_EQ(shortTwin.readElementStatusDVCID(driverChanger.getDeviceHandle()), RC_CMD_OK);
    EXPECT_EQ(zek::getBe16(shortCmd.getIoData() + 16), 0);  // 56 bytes do not fit: nothing written

    // Slots have no device identifiers to report, so the twin refuses the type instead of
    // returning plain descriptors.
    ChangerCmdReadElementStatus slots(ELEM_TYPE_STORAGE, 0x400, 2, 0, 1, 1024);
    ZEKChangerCmdReadElementStatus slotTwin(&slots);
    EXPECT_EQ(slotTwin.readElementStatusDVCID(driverChanger.getDeviceHandle()),
              RC_CMD_NOT_SUPPORTED);
}

}  // namespace
