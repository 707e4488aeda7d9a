// Device information and logical block protection on a device object that uses pass-through.
#include <gtest/gtest.h>

#include <vector>

#include "TapeDriveFixture.h"
#include "tape/TapeMetaCmdGetDeviceInformation.h"
#include "tape/TapeMetaCmdSetLogicalBlockProtection.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the device information query and the logical block protection change against the simulated
// drive, then compares their results with the commands the simulator recorded. Both are built from
// several SCSI commands, so the tests look at the returned code, at the CDB and sense copied out
// of a step, and at the opcodes that went out. Faults added to the drive make a chosen step fail.
class TapeDeviceInformation : public zektest::TapeDriveTest {
  public:
    // Lists the opcodes in sending order, so one comparison proves both which commands went out
    // and that no further one followed.
    static std::vector<std::uint8_t> sentOpcodes() {
        std::vector<std::uint8_t> opcodes;
        for (const auto& record : sim::Machine::instance().passThroughs())
            opcodes.push_back(record.cdb.at(0));
        return opcodes;
    }
    // Sense 5/24/00 is ILLEGAL REQUEST, invalid field in CDB. Tests that go on to another step
    // call clearFaults first.
    void rejectEvery(std::uint8_t opcode) {
        drive->addFault(
            {opcode, sim::kStatusCheckCondition, sim::fixedSense(5, 0x24, 0), 0, {}, -1});
    }
    // Refers to the drive's live page bytes, so a test can preset them and later see what MODE
    // SELECT left. The page must exist, since the lookup result is dereferenced unchecked.
    Bytes& protectionPage() { return const_cast<Bytes&>(drive->modePage(0x0A, 0xF0)->current); }
};

TEST_F(TapeDeviceInformation, PlainDeviceObjectGetsInquiryAndBlockLength) {
    drive->identity().vendor = "ZEK";
    drive->identity().product = "ZEKDRV-FQ8";
    drive->setBlockLength(0x40000);
    target.setDriverName("ScsiPort");
    TapeMetaCmdGetDeviceInformation query(&target, 32);
    EXPECT_EQ(query.queryDeviceInformation(), RC_CMD_OK);
    const DeviceInformationData& info = query.getDeviceInformationData();
    EXPECT_EQ(info.getType(), 1);
    EXPECT_EQ(info.getName(), "ScsiPort");
    // INQUIRY identification fields have fixed widths, 8 characters for the vendor and 16 for the
    // product, and the query keeps the padding spaces.
    EXPECT_EQ(info.getVid(), "ZEK     ");
    EXPECT_EQ(info.getPid(), "ZEKDRV-FQ8      ");
    EXPECT_EQ(info.getBlockSize(), 0x40000u);
    // From here to the retry counts, the fields are ones that neither command filled, so they hold
    // all one bits. The default density starts at 0 instead.
    EXPECT_EQ(info.getSubType(), 0xFF);
    EXPECT_EQ(info.getTapeSubType(), 0xFF);
    EXPECT_EQ(info.getMaxTransfer(), 0xFFFFFFFFu);
    EXPECT_EQ(info.getOptions(), 0xFFFFFFFFu);
    EXPECT_EQ(info.getMaxReadRetries(), 0xFFFFFFFFu);
    EXPECT_EQ(info.getMaxWriteRetries(), 0xFFFFFFFFu);
    EXPECT_EQ(info.getDefaultDensity(), 0);
    // INQUIRY first, then MODE SENSE(6) for the block length.
    EXPECT_EQ(sentOpcodes(), (std::vector<std::uint8_t>{0x12, 0x1A}));
    // The block-length query is the last step copied in: it keeps a successful MODE SENSE of
    // the block length out of itself, so its own CDB and initial status are what shows.
    EXPECT_EQ(query.getCdb()[0], 0xFF);
    // The return value is what tells success here, not the execution status.
    EXPECT_EQ(query.getExecutionStatus(), RC_CMD_ERROR);

    // A second query starts from a cleared record.
    drive->setBlockLength(512);
    EXPECT_EQ(query.queryDeviceInformation(), RC_CMD_OK);
    EXPECT_EQ(query.getDeviceInformationData().getBlockSize(), 512u);
}

TEST_F(TapeDeviceInformation, OtherDevicesAndFailedInquiriesGetNoBlockLengthQuery) {
    // Type 8 is a medium changer, while the tape drive above answered 1.
    drive->identity().peripheralType = 8;
    TapeMetaCmdGetDeviceInformation changer(&target, 32);
    EXPECT_EQ(changer.queryDeviceInformation(), RC_CMD_OK);
    EXPECT_EQ(changer.getDeviceInformationData().getType(), 8);
    // All one bits mean the block length was never asked for; a query that was sent and failed
    // leaves 0.
    EXPECT_EQ(changer.getDeviceInformationData().getBlockSize(), 0xFFFFFFFFu);
    EXPECT_EQ(sentOpcodes(), (std::vector<std::uint8_t>{0x12}));

    sim::Machine::instance().clearRecords();
    rejectEvery(0x12);
    TapeMetaCmdGetDeviceInformation failing(&target, 18);
    EXPECT_EQ(failing.queryDeviceInformation(), RC_CMD_ERROR);
    // A failed INQUIRY leaves the record at its initial values, but its CDB and sense are copied
    // out for the caller.
    EXPECT_EQ(failing.getDeviceInformationData().getType(), 0xFF);
    EXPECT_EQ(failing.getDeviceInformationData().getVid(), "");
    EXPECT_EQ(failing.getCdb()[0], 0x12);
    EXPECT_EQ(senseText(failing), "5/24/00");
    // The second constructor argument arrives as the sense buffer length of the pass-through.
    EXPECT_EQ(sim::Machine::instance().passThroughs().back().senseInfoLength, 18);
    EXPECT_EQ(sentOpcodes(), (std::vector<std::uint8_t>{0x12}));
}

TEST_F(TapeDeviceInformation, FailedBlockLengthQueryLeavesTheInitialValue) {
    rejectEvery(0x1A);
    TapeMetaCmdGetDeviceInformation query(&target, 32);
    // Losing the block length does not fail the whole query, so a caller has to look at the value
    // itself.
    EXPECT_EQ(query.queryDeviceInformation(), RC_CMD_OK);
    EXPECT_EQ(query.getDeviceInformationData().getBlockSize(), 0u);
}

struct ProtectionCase {
    const char* what;
    unsigned char method, infoLength, write, read, rbdp;
    Bytes expected;  // page bytes 4, 5 and 6
};

TEST_F(TapeDeviceInformation, ProtectionRewritesMethodLengthAndFlagsOnly) {
    const ProtectionCase cases[] = {
        {"all on", 1, 4, 1, 1, 1, {0x01, 0x04, 0xF7}},
        {"write as 2 counts as on", 0, 0, 2, 0, 0, {0x00, 0x00, 0x97}},
        {"read and recover", 2, 4, 0, 1, 1, {0x02, 0x04, 0x77}},
        {"all off", 0, 0, 0, 0, 0, {0x00, 0x00, 0x17}},
    };
    for (const ProtectionCase& c : cases) {
        // No case expects 0x55, so a byte left unwritten would show.
        protectionPage()[4] = 0x55;
        protectionPage()[5] = 0x55;
        // The top three bits are write 0x80, read 0x40 and recover 0x20, over a kept 0x17. Read
        // and recover therefore give 0x40 + 0x20 + 0x17 = 0x77. Starting with them set proves that
        // flags are also cleared.
        protectionPage()[6] = 0xF7;  // the low five bits are kept
        sim::Machine::instance().clearRecords();
        TapeMetaCmdSetLogicalBlockProtection protection(&target, 24);
        protection.setLbpMethod(c.method);
        protection.setLbpInfoLength(c.infoLength);
        protection.setLbpWrite(c.write);
        protection.setLbpRead(c.read);
        protection.setLbpRBDP(c.rbdp);
        ASSERT_EQ(protection.setLBP(), RC_CMD_OK) << c.what << " " << senseText(protection);
        EXPECT_EQ((Bytes{protectionPage().begin() + 4, protectionPage().begin() + 7}), c.expected)
            << c.what;
        const auto& select = sim::Machine::instance().passThroughs().back();
        // 36 bytes are the 4-byte mode header and the 32-byte page, with no block descriptor
        // between them.
        EXPECT_EQ(select.cdb, (Bytes{0x15, 0x10, 0, 0, 36, 0})) << c.what;
        // The mode data length that MODE SENSE returns is reserved in MODE SELECT and has to go
        // back as zero.
        EXPECT_EQ(select.dataOut.at(0), 0x00) << c.what;
        // Page code 0x0A with the subpage format bit 0x40.
        EXPECT_EQ(select.dataOut.at(4), 0x4A) << c.what;
        EXPECT_EQ(select.senseInfoLength, 24) << c.what;
        EXPECT_EQ(protection.getCdb()[0], 0x15) << c.what;
    }
}

TEST_F(TapeDeviceInformation, ProtectionFailuresStopAtTheFailedStep) {
    TapeMetaCmdSetLogicalBlockProtection protection(&target, 32);
    protection.setLbpWrite(1);
    rejectEvery(0x1A);
    EXPECT_EQ(protection.setLBP(), RC_CMD_ERROR);
    EXPECT_EQ(protection.getCdb()[0], 0x00);  // nothing copied
    EXPECT_EQ(sentOpcodes(), (std::vector<std::uint8_t>{0x1A}));

    drive->clearFaults();
    rejectEvery(0x15);
    // The page is now sensed, and the rejected MODE SELECT supplies the CDB and the sense.
    EXPECT_EQ(protection.setLBP(), RC_CMD_ERROR);
    EXPECT_EQ(protection.getCdb()[0], 0x15);
    EXPECT_EQ(senseText(protection), "5/24/00");

    // A protection page too short for the flags byte is not written.
    drive->clearFaults();
    sim::Machine::instance().clearRecords();
    // Page length 2 covers bytes 4 and 5 and ends before the flags in byte 6.
    drive->setDataProtectionPage({0x4A, 0xF0, 0x00, 0x02, 0x00, 0x00});
    EXPECT_EQ(protection.setLBP(), RC_CMD_ERROR);
    EXPECT_EQ(sentOpcodes(), (std::vector<std::uint8_t>{0x1A}));

    // Without a target both commands return their own code instead of the general error.
    TapeMetaCmdSetLogicalBlockProtection unbound(nullptr, 32);
    EXPECT_EQ(unbound.setLBP(), RC_CMD_NO_DEVICE_ADDRESS);
    TapeMetaCmdGetDeviceInformation noDevice(nullptr, 32);
    EXPECT_EQ(noDevice.queryDeviceInformation(), RC_CMD_NO_DEVICE_ADDRESS);
}

}  // namespace
