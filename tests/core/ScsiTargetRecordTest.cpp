#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ScsiTarget.h"
#include "platform/win.h"
#include "sim/Machine.h"
#include "sim/SpcUnit.h"

namespace {

// A device object with every field of its record set away from the initial values.
ScsiTarget describedTarget() {
    ScsiTarget target;
    target.setModelName("ZEKDRV-ULT9     ");
    target.setVendorName("ZEK     ");
    target.setFirmwareVersion("Q3B1");
    target.setSerialNumber("10WT012345");
    target.setDeviceSpecialFile("H2-B0-T5-L0");
    target.setDriverName("\\\\.\\scsi2:");
    target.setTapeDrvVersion("WinDefault");
    target.setInterfaceType("SAS");
    target.setDeviceTyp(0x01);
    target.setHostAdapterId(2);
    target.setTargetId(5);
    target.setLun(0);
    target.setBusNumber(0);
    target.setBusyBit(0);
    target.setLengthTargetId(2);
    target.setLengthLun(3);
    target.setDeviceOpenMode(2);
    target.setDeviceHandle(reinterpret_cast<void*>(0x1234));
    target.setProperty("TIMEOUT_0x1D", const_cast<char*>("1200"));
    return target;
}

void expectSameDescription(const ScsiTarget& a, const ScsiTarget& b) {
    EXPECT_STREQ(a.getModelName(), b.getModelName());
    EXPECT_STREQ(a.getVendorName(), b.getVendorName());
    EXPECT_STREQ(a.getFirmwareVersion(), b.getFirmwareVersion());
    EXPECT_STREQ(a.getSerialNumber(), b.getSerialNumber());
    EXPECT_STREQ(a.getDeviceSpecialFile(), b.getDeviceSpecialFile());
    EXPECT_STREQ(a.getDriverName(), b.getDriverName());
    EXPECT_STREQ(a.getTapeDrvVersion(), b.getTapeDrvVersion());
    EXPECT_STREQ(a.getInterfaceType(), b.getInterfaceType());
    EXPECT_EQ(a.getDeviceTyp(), b.getDeviceTyp());
    EXPECT_EQ(a.getHostAdapterId(), b.getHostAdapterId());
    EXPECT_EQ(a.getTargetId(), b.getTargetId());
    EXPECT_EQ(a.getLun(), b.getLun());
    EXPECT_EQ(a.getBusNumber(), b.getBusNumber());
    EXPECT_EQ(a.getBusyBit(), b.getBusyBit());
    EXPECT_EQ(a.getLengthTargetId(), b.getLengthTargetId());
    EXPECT_EQ(a.getLengthLun(), b.getLengthLun());
    EXPECT_EQ(a.getDeviceHandle(), b.getDeviceHandle());
}

TEST(ScsiTargetRecord, StartsClosedWithUnsetAddressAndBlankSerial) {
    ScsiTarget target;
    EXPECT_FALSE(target.isOpened());
    EXPECT_EQ(target.getDeviceHandle(), INVALID_HANDLE_VALUE);
    EXPECT_STREQ(target.getModelName(), "");
    EXPECT_STREQ(target.getSerialNumber(), "       ");
    EXPECT_STREQ(target.getInterfaceType(), "");
    EXPECT_EQ(target.getDeviceTyp(), 0xFF);
    EXPECT_EQ(target.getHostAdapterId(), 0xFF);
    EXPECT_EQ(target.getBusNumber(), 0xFF);
    EXPECT_EQ(target.getTargetId(), 0xFFFFFFFFull);
    EXPECT_EQ(target.getLun(), 0xFFFFFFFFull);
    EXPECT_EQ(target.getBusyBit(), 1);
    EXPECT_EQ(target.getLengthTargetId(), 1);
    EXPECT_EQ(target.getLengthLun(), 1);
    EXPECT_EQ(target.getInquiryByte6(), 0);
    EXPECT_EQ(target.getInquiryByte7(), 0);
    EXPECT_FALSE(target.isInquiryDataValid());
    EXPECT_EQ(target.getDeviceOpenMode(), 1u);
    EXPECT_EQ(target.GetTransferredDataLength(), 0u);
    EXPECT_EQ(target.GetMaximumTransferLength(), 0u);
}

TEST(ScsiTargetRecord, SettersReturnZeroAndStringsAreKeptAsGiven) {
    ScsiTarget target;
    EXPECT_EQ(target.setModelName("  padded model  "), 0);
    EXPECT_EQ(target.setTargetId(0x1FFFFFFFFull), 0);
    EXPECT_EQ(target.setDeviceOpenMode(3), 0);
    EXPECT_STREQ(target.getModelName(), "  padded model  ");
    EXPECT_EQ(target.getTargetId(), 0x1FFFFFFFFull);
    EXPECT_EQ(target.getDeviceOpenMode(), 3u);
}

TEST(ScsiTargetRecord, ResetIsNotSupportedAndClosingAClosedObjectClosesNothing) {
    ScsiTarget target;
    EXPECT_EQ(target.resetDevice(), RC_CMD_NOT_SUPPORTED);
    EXPECT_EQ(target.closeDevice(), RC_CMD_OK);
    EXPECT_EQ(sim::Machine::instance().failedCloseCount(), 0);
}

TEST(ScsiTargetCopy, CopyConstructorCopiesTheRecordIncludingOpenMode) {
    ScsiTarget source = describedTarget();
    ScsiTarget copy(source);
    expectSameDescription(copy, source);
    EXPECT_EQ(copy.getDeviceOpenMode(), 2u);
    EXPECT_STREQ(copy.getProperty("TIMEOUT_0x1D"), "1200");
    EXPECT_TRUE(copy == source);
}

TEST(ScsiTargetCopy, AssignmentKeepsTheOpenMode) {
    ScsiTarget source = describedTarget();
    ScsiTarget target;
    target.setDeviceOpenMode(3);
    target.setProperty("HBA Vendor", const_cast<char*>("old"));
    ScsiTarget& result = (target = source);
    EXPECT_EQ(&result, &target);
    expectSameDescription(target, source);
    EXPECT_EQ(target.getDeviceOpenMode(), 3u);
    EXPECT_STREQ(target.getProperty("TIMEOUT_0x1D"), "1200");
    EXPECT_EQ(target.getProperty("HBA Vendor"), nullptr);
}

TEST(ScsiTargetCopy, CopyStartsWithoutTheTransferredLengthAndSharesTheHandle) {
    auto& machine = sim::Machine::instance();
    machine.addPort(0).addUnit(0, 1, 0, std::make_shared<sim::SpcUnit>());
    std::uint32_t error = 0;
    ScsiTarget source;
    source.setDeviceHandle(machine.open("\\\\.\\scsi0:", error));
    source.setBusNumber(0);
    source.setTargetId(1);
    source.setLun(0);
    GenericScsiCommand inquiry(CDB_LENGTH_6);
    inquiry.setCmdCode(0x12);
    inquiry.getCdb()[4] = 36;
    inquiry.setIoDataLength(36);
    inquiry.setDataDirection(DATA_DIRECTION_IN);
    ASSERT_EQ(source.scsiExecCDB(inquiry), RC_CMD_OK);
    ASSERT_EQ(source.GetTransferredDataLength(), 36u);

    ScsiTarget copy(source);
    EXPECT_EQ(copy.GetTransferredDataLength(), 0u);
    ScsiTarget assigned;
    assigned = source;
    EXPECT_EQ(assigned.GetTransferredDataLength(), 0u);

    // Both objects hold one handle: closing one leaves the other with a dead handle.
    source.closeDevice();
    EXPECT_EQ(machine.openHandleCount(), 0u);
    ASSERT_TRUE(copy.isOpened());
    EXPECT_EQ(copy.scsiExecCDB(inquiry), RC_CMD_ERROR);
    EXPECT_EQ(inquiry.getAdditionalFailureCode(), ERROR_INVALID_HANDLE);
    copy.closeDevice();
    EXPECT_EQ(machine.failedCloseCount(), 1);
}

TEST(ScsiTargetCompare, EqualityLooksAtTheDescriptionOnly) {
    struct Case {
        const char* field;
        std::function<void(ScsiTarget&)> change;
        bool stillEqual;
    };
    const Case cases[] = {
        {"device type", [](ScsiTarget& t) { t.setDeviceTyp(0x08); }, false},
        {"model", [](ScsiTarget& t) { t.setModelName("ZEKDRV-ULT9    "); }, false},
        {"vendor", [](ScsiTarget& t) { t.setVendorName("ZEK"); }, false},
        {"firmware", [](ScsiTarget& t) { t.setFirmwareVersion("Q3B2"); }, false},
        {"driver name", [](ScsiTarget& t) { t.setDriverName("\\\\.\\scsi3:"); }, false},
        {"driver version", [](ScsiTarget& t) { t.setTapeDrvVersion("6.2"); }, false},
        {"serial", [](ScsiTarget& t) { t.setSerialNumber("       "); }, false},
        {"special file", [](ScsiTarget& t) { t.setDeviceSpecialFile("H2-B0-T5-L1"); }, false},
        {"host adapter", [](ScsiTarget& t) { t.setHostAdapterId(3); }, false},
        {"target id", [](ScsiTarget& t) { t.setTargetId(0x105); }, false},
        {"lun", [](ScsiTarget& t) { t.setLun(1); }, false},
        {"bus", [](ScsiTarget& t) { t.setBusNumber(1); }, false},
        {"length of target id", [](ScsiTarget& t) { t.setLengthTargetId(1); }, false},
        {"length of lun", [](ScsiTarget& t) { t.setLengthLun(1); }, false},
        {"interface", [](ScsiTarget& t) { t.setInterfaceType("Fibre"); }, false},
        {"handle", [](ScsiTarget& t) { t.setDeviceHandle(nullptr); }, true},
        {"busy bit", [](ScsiTarget& t) { t.setBusyBit(1); }, true},
        {"open mode", [](ScsiTarget& t) { t.setDeviceOpenMode(1); }, true},
        {"properties", [](ScsiTarget& t) { t.setProperty("TIMEOUT_0x1D", const_cast<char*>("5")); },
         true},
    };
    const ScsiTarget reference = describedTarget();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ScsiTarget changed = describedTarget();
        c.change(changed);
        EXPECT_EQ(changed == reference, c.stillEqual);
        EXPECT_EQ(reference == changed, c.stillEqual);
    }
}

TEST(ScsiTargetCompare, StringsCompareByLengthAndBytes) {
    ScsiTarget a = describedTarget();
    ScsiTarget b = describedTarget();
    a.setModelName("ABC");
    b.setModelName("ABC ");
    EXPECT_FALSE(a == b);
}

TEST(ScsiTargetCompare, OrderIsHostAdapterThenTargetThenLunThenBus) {
    struct Address {
        unsigned char host;
        unsigned long long target;
        unsigned long long lun;
        unsigned char bus;
    };
    struct Case {
        Address lower, higher;
    };
    const Case cases[] = {
        {{0, 9, 9, 9}, {1, 0, 0, 0}},
        {{1, 2, 9, 9}, {1, 3, 0, 0}},
        {{1, 2, 3, 9}, {1, 2, 4, 0}},
        {{1, 2, 3, 4}, {1, 2, 3, 5}},
        {{1, 0xFFFFFFFF, 0, 0}, {1, 0x100000000ull, 0, 0}},
    };
    auto make = [](const Address& a) {
        ScsiTarget t;
        t.setHostAdapterId(a.host);
        t.setTargetId(a.target);
        t.setLun(a.lun);
        t.setBusNumber(a.bus);
        return t;
    };
    for (const Case& c : cases) {
        ScsiTarget lower = make(c.lower), higher = make(c.higher);
        EXPECT_TRUE(lower < higher);
        EXPECT_FALSE(higher < lower);
        EXPECT_FALSE(lower < make(c.lower));
    }
}

TEST(ScsiTargetProperties, AbsentKeysAreNullAndSetReplaces) {
    ScsiTarget target;
    EXPECT_EQ(target.getProperty("HBA Vendor"), nullptr);
    char value[] = "first";
    target.setProperty("HBA Vendor", value);
    value[0] = 'X';  // the map keeps a copy
    EXPECT_STREQ(target.getProperty("HBA Vendor"), "first");
    target.setProperty("HBA Vendor", const_cast<char*>("second"));
    EXPECT_STREQ(target.getProperty("HBA Vendor"), "second");
    EXPECT_EQ(target.getProperty("HBA vendor"), nullptr);
}

TEST(ScsiTargetProperties, OpcodeTimeOutReadsTheLeadingDecimalDigits) {
    struct Case {
        const char* key;
        const char* value;
        unsigned char opcode;
        std::uint32_t seconds;
    };
    const Case cases[] = {
        {"TIMEOUT_0x1D", "1200", 0x1D, 1200},
        {"TIMEOUT_0x00", "60", 0x00, 60},
        {"TIMEOUT_0x0A", "300", 0x0A, 300},
        {"TIMEOUT_0xA2", "45s", 0xA2, 45},
        {"TIMEOUT_0x08", "007", 0x08, 7},
        {"TIMEOUT_0x01", "abc", 0x01, 0},
        {"TIMEOUT_0x01", "", 0x01, 0},
        {"TIMEOUT_0x01", " 5", 0x01, 0},
        {"TIMEOUT_0x01", "-5", 0x01, 0},
        {"TIMEOUT_0x01", "+5", 0x01, 0},
        {"TIMEOUT_0x01", "4294967295", 0x01, 4294967295u},
        {"TIMEOUT_0x01", "99999999999", 0x01, 4294967295u},
        {"TIMEOUT_0x1d", "1200", 0x1D, 0},
        {"TIMEOUT_0x1D", "1200", 0x1E, 0},
        {"TIMEOUT_0xa", "300", 0x0A, 0},
        {"TIMEOUT_0xA", "300", 0x0A, 0},
        {"TIMEOUT_0x0A0", "300", 0x0A, 0},
        {"TIMEOUT_0xG1", "300", 0x01, 0},
        {"TIMEOUT_0x1G", "300", 0x10, 0},
        {"TIMEOUT_0X0A", "300", 0x0A, 0},
        {" TIMEOUT_0x0A", "300", 0x0A, 0},
        {"TIMEOUT_0xFF", "77", 0xFF, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << "=" << c.value);
        ScsiTarget target;
        target.setProperty(c.key, const_cast<char*>(c.value));
        EXPECT_EQ(target.getTimeoutForOpcode(c.opcode), c.seconds);
    }
}

TEST(ScsiTargetProperties, OpcodeTimeOutFollowsTheLastValueAndTravelsWithCopies) {
    ScsiTarget target;
    target.setProperty("TIMEOUT_0x12", const_cast<char*>("600"));
    target.setProperty("TIMEOUT_0x12", const_cast<char*>("90"));
    target.setProperty("TIMEOUT_0x13", const_cast<char*>("1200"));
    target.setProperty("TIMEOUT_0x13", nullptr);
    EXPECT_EQ(target.getTimeoutForOpcode(0x12), 90u);
    EXPECT_EQ(target.getTimeoutForOpcode(0x13), 0u);

    ScsiTarget copy(target);
    EXPECT_EQ(copy.getTimeoutForOpcode(0x12), 90u);
    ScsiTarget assigned;
    assigned.setProperty("TIMEOUT_0x14", const_cast<char*>("30"));
    assigned = target;
    EXPECT_EQ(assigned.getTimeoutForOpcode(0x12), 90u);
    EXPECT_EQ(assigned.getTimeoutForOpcode(0x14), 0u);
}

}  // namespace
