#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/AdapterBusInfo.h"
#include "platform/scsi.h"
#include "sim/ClassDevice.h"
#include "sim/Machine.h"
#include "sim/Models.h"

namespace {

std::vector<std::uint8_t> queryInquiryData(const char* path, std::uint32_t size, bool& ok,
                                           win::DWORD& error) {
    win::HANDLE port =
        win::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    std::vector<std::uint8_t> buffer(size, 0);
    win::DWORD returned = 0;
    ok = win::DeviceIoControl(port, win::IOCTL_SCSI_GET_INQUIRY_DATA, nullptr, 0, buffer.data(),
                              size, &returned, nullptr) != 0;
    error = ok ? 0 : win::GetLastError();
    win::CloseHandle(port);
    buffer.resize(ok ? returned : 0);
    return buffer;
}

TEST(PortInquiryData, ListsEveryBusWithItsChain) {
    sim::ScsiPort& port = sim::Machine::instance().addPort(3);
    port.addUnit(0, 1, 0, std::make_shared<sim::SpcUnit>(sim::ltoDrive(5)));
    port.addUnit(2, 4, 1, std::make_shared<sim::SpcUnit>(sim::mediumChanger()), true);
    port.addUnit(0, 2, 0, std::make_shared<sim::SpcUnit>(sim::ltoDrive(6)));
    port.addUnit(0, 6, 0, std::make_shared<sim::SpcUnit>(sim::ltoDrive(7))).present = false;
    bool ok = false;
    win::DWORD error = 0;
    std::vector<std::uint8_t> answer = queryInquiryData("\\\\.\\scsi3:", 2048, ok, error);
    ASSERT_TRUE(ok);
    zek::AdapterBusInfo info(answer.data(), answer.size());
    ASSERT_EQ(info.numberOfBuses(), 3u);
    EXPECT_EQ(info.numberOfLogicalUnits(0), 2u);
    EXPECT_EQ(info.numberOfLogicalUnits(1), 0u);
    EXPECT_EQ(info.inquiryDataOffset(1), 0u);
    EXPECT_EQ(info.numberOfLogicalUnits(2), 1u);

    std::vector<zek::InquiryRecord> bus0 = info.records(0);
    ASSERT_EQ(bus0.size(), 2u);
    EXPECT_EQ(bus0[0].targetId, 1);
    EXPECT_EQ(bus0[1].targetId, 2);
    EXPECT_FALSE(bus0[0].claimed);
    EXPECT_EQ(bus0[0].inquiryBytes, 36u);
    EXPECT_EQ(bus0[0].peripheralByte(), 0x01);
    std::vector<zek::InquiryRecord> bus2 = info.records(2);
    ASSERT_EQ(bus2.size(), 1u);
    EXPECT_EQ(bus2[0].pathId, 2);
    EXPECT_EQ(bus2[0].lun, 1);
    EXPECT_TRUE(bus2[0].claimed);
    EXPECT_EQ(bus2[0].peripheralByte(), 0x08);
}

TEST(PortInquiryData, TooSmallABufferFailsWithInsufficientBuffer) {
    sim::ScsiPort& port = sim::Machine::instance().addPort(0);
    for (std::uint8_t id = 0; id < 60; ++id)
        port.addUnit(0, id, 0, std::make_shared<sim::SpcUnit>());
    std::size_t needed = port.inquiryDataAnswer().size();
    ASSERT_GT(needed, 2048u);
    bool ok = true;
    win::DWORD error = 0;
    queryInquiryData("\\\\.\\scsi0:", static_cast<std::uint32_t>(needed - 1), ok, error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, ERROR_INSUFFICIENT_BUFFER);
    std::vector<std::uint8_t> answer =
        queryInquiryData("\\\\.\\scsi0:", static_cast<std::uint32_t>(needed), ok, error);
    EXPECT_TRUE(ok);
    EXPECT_EQ(zek::AdapterBusInfo(answer.data(), answer.size()).records(0).size(), 60u);
}

TEST(PortInquiryData, AnEmptyAnswerReturnsNoBytes) {
    sim::Machine::instance().addPort(0).setInquiryDataAnswer({});
    bool ok = false;
    win::DWORD error = 0;
    std::vector<std::uint8_t> answer = queryInquiryData("\\\\.\\scsi0:", 64, ok, error);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(answer.empty());
}

// The reader keeps inside whatever part of the answer it is given.
TEST(AdapterBusInfo, TruncatedAnswersAreReadOnlyAsFarAsTheyGo) {
    sim::ScsiPort& port = sim::Machine::instance().addPort(0);
    port.addUnit(0, 1, 0, std::make_shared<sim::SpcUnit>());
    port.addUnit(0, 2, 0, std::make_shared<sim::SpcUnit>());
    std::vector<std::uint8_t> full = port.inquiryDataAnswer();
    for (std::size_t size = 0; size <= full.size(); ++size) {
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + size);
        zek::AdapterBusInfo info(cut.data(), cut.size());
        std::vector<zek::InquiryRecord> records = info.records(0);
        std::size_t expected = size < 12 + 12 ? 0 : size < 12 + 48 + 12 ? 1 : 2;
        EXPECT_EQ(records.size(), expected) << size;
        // The bus entry ends at byte 12: from there on its unit count is read.
        EXPECT_EQ(info.numberOfLogicalUnits(0), size >= 12 ? 2u : 0u) << size;
        for (const zek::InquiryRecord& record : records)
            EXPECT_LE(record.offset + 12 + record.inquiryBytes, size) << size;
    }
}

TEST(AdapterBusInfo, LyingLengthsAndOffsetsStayBounded) {
    std::vector<std::uint8_t> answer(40, 0);
    answer[0] = 200;        // buses claimed beyond the answer
    answer[8] = 12;         // bus 0: first record at 12
    answer[12 + 4] = 0xFF;  // inquiry data length far beyond the answer
    answer[12 + 5] = 0xFF;
    answer[12 + 8] = 12;  // next record is itself
    answer[24] = 0x08;
    zek::AdapterBusInfo info(answer.data(), answer.size());
    EXPECT_EQ(info.numberOfBuses(), 200u);
    EXPECT_EQ(info.inquiryDataOffset(50), 0u);
    std::vector<zek::InquiryRecord> records = info.records(0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].inquiryBytes, 40u - 24u);
    EXPECT_EQ(records[0].peripheralByte(), 0x08);
}

TEST(ClassDevices, AnswerTheirUnitsAddressAndRouteToIt) {
    sim::ScsiPort& port = sim::Machine::instance().addPort(4);
    sim::UnitSlot& slot = port.addUnit(1, 5, 2, std::make_shared<sim::SpcUnit>(sim::ltoDrive(8)));
    EXPECT_EQ(sim::claimUnit(4, slot), "\\\\.\\tape0");
    EXPECT_TRUE(slot.claimed);
    EXPECT_EQ(sim::Machine::instance().dosDeviceNames(), std::vector<std::string>{"Tape0"});

    win::HANDLE tape = win::CreateFileA("\\\\.\\TAPE0", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(tape, INVALID_HANDLE_VALUE);
    win::SCSI_ADDRESS address{};
    win::DWORD returned = 0;
    ASSERT_TRUE(win::DeviceIoControl(tape, win::IOCTL_SCSI_GET_ADDRESS, nullptr, 0, &address,
                                     sizeof address, &returned, nullptr));
    EXPECT_EQ(returned, 8u);
    EXPECT_EQ(address.Length, 8u);
    EXPECT_EQ(address.PortNumber, 4);
    EXPECT_EQ(address.PathId, 1);
    EXPECT_EQ(address.TargetId, 5);
    EXPECT_EQ(address.Lun, 2);

    // A pass-through carrying another address still reaches the owned unit.
    win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE request{};
    request.Request.Length = sizeof request.Request;
    request.Request.CdbLength = 6;
    request.Request.DataIn = win::SCSI_IOCTL_DATA_UNSPECIFIED;
    EXPECT_TRUE(win::DeviceIoControl(tape, win::IOCTL_SCSI_PASS_THROUGH_DIRECT, &request,
                                     sizeof request, &request, sizeof request, &returned, nullptr));
    EXPECT_EQ(request.Request.ScsiStatus, 0);

    slot.present = false;
    EXPECT_FALSE(win::DeviceIoControl(tape, win::IOCTL_SCSI_PASS_THROUGH_DIRECT, &request,
                                      sizeof request, &request, sizeof request, &returned,
                                      nullptr));
    EXPECT_EQ(win::GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    win::CloseHandle(tape);
}

TEST(ClassDevices, NumbersCountPerClass) {
    sim::ScsiPort& port = sim::Machine::instance().addPort(0);
    std::vector<std::string> paths;
    for (std::uint8_t id = 0; id < 3; ++id)
        paths.push_back(sim::claimUnit(
            0, port.addUnit(0, id, 0, std::make_shared<sim::SpcUnit>(sim::ltoDrive(6)))));
    paths.push_back(sim::claimUnit(
        0, port.addUnit(0, 3, 0, std::make_shared<sim::SpcUnit>(sim::mediumChanger()))));
    paths.push_back(sim::claimUnit(
        0, port.addUnit(0, 4, 0, std::make_shared<sim::SpcUnit>(sim::UnitIdentity{0x00}))));
    EXPECT_EQ(paths, (std::vector<std::string>{"\\\\.\\tape0", "\\\\.\\tape1", "\\\\.\\tape2",
                                               "\\\\.\\changer0", "\\\\.\\PhysicalDrive0"}));
    EXPECT_EQ(sim::Machine::instance().dosDeviceNames(),
              (std::vector<std::string>{"Tape0", "Tape1", "Tape2", "Changer0", "PhysicalDrive0"}));
}

}  // namespace
