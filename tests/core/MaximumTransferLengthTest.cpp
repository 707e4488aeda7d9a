/*
 * Checks how the largest transfer size is worked out from the limits a simulated adapter reports.
 * The fixture opens the port handle itself and gives it to the target, so the machine's ioctl
 * record holds just what GetMaximumTransferLength sends. Each test then changes the adapter limits
 * or injects faults, asks for the length, and compares the result, the ioctl codes in order, or
 * the captured log.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CaptureStdout.h"
#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "platform/scsi.h"
#include "sim/Machine.h"

namespace {

using Lines = std::vector<std::string>;

class MaximumTransferLength : public testing::Test {
  protected:
    void SetUp() override {
        adapter_ = &machine_.addPort(1).adapter();
        std::uint32_t error = 0;
        target_.setDeviceHandle(machine_.open("\\\\.\\scsi1:", error));
        target_.setDriverName("\\\\.\\scsi1:");
        logger->setLogLevel(LOG_LEVEL_DEBUG);
    }
    void TearDown() override { target_.closeDevice(); }

    std::vector<std::uint32_t> ioctlCodes() const {
        std::vector<std::uint32_t> codes;
        for (const sim::IoctlRecord& call : machine_.ioctls()) codes.push_back(call.code);
        return codes;
    }
    Lines logLines() const { return zektest::withoutTimes(out_.lines()); }

    sim::Machine& machine_ = sim::Machine::instance();
    // Points into the simulated port, so a change made through it takes effect at the next query
    // without reopening the target.
    sim::AdapterLimits* adapter_ = nullptr;
    ScsiTarget target_;
    zektest::CaptureStdout out_;
};

TEST_F(MaximumTransferLength, AdapterDescriptorGivesTheLengthWithinThePageLimit) {
    adapter_->maximumTransferLength = 0x200000;
    adapter_->maximumPhysicalPages = 33;
    adapter_->alignmentMask = 3;
    // One page of the limit is held back: 33 pages give 32 * 4096 = 131072, which is below the
    // reported 2097152 and therefore wins.
    EXPECT_EQ(target_.GetMaximumTransferLength(), 32u * 4096u);
    EXPECT_EQ(ioctlCodes(), std::vector<std::uint32_t>{0x2D1400u});
    EXPECT_EQ(
        logLines(),
        (Lines{"SCSI0000D \\\\.\\scsi1:: Adapter Descriptor: MaximumTransferLength (2097152) "
               "MaximumPhysicalPages (33) AlignmentMask (3)",
               "SCSI0000D \\\\.\\scsi1:: Adapter Capabilities: MaximumTransferLength (131072)"}));
}

TEST_F(MaximumTransferLength, ResultIsTheSmallerOfLengthAndPageLimit) {
    struct Case {
        std::uint32_t length, pages, expected;
    };
    // The page limit is (pages - 1) * 4096, so 257 pages allow 0x100000 and 17 allow 0x10000. Zero
    // pages must give 0 and not wrap around. With 0x100001 pages the product is 2^32, which does
    // not fit in 32 bits, so the length has to win there.
    const Case cases[] = {
        {0x100000, 257, 0x100000},
        {0x10000, 257, 0x10000},
        {0x100000, 17, 0x10000},
        {0x100000, 0, 0},
        {0x100000, 1, 0},
        {0, 257, 0},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
        {0xFFFFFFFF, 0x100001, 0xFFFFFFFF},
        {0xFFFFFFFF, 0x100000, 0xFFFFF000u},
    };
    logger->setLogLevel(LOG_LEVEL_OFF);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes, " << c.pages << " pages");
        adapter_->maximumTransferLength = c.length;
        adapter_->maximumPhysicalPages = c.pages;
        EXPECT_EQ(target_.GetMaximumTransferLength(), c.expected);
    }
}

TEST_F(MaximumTransferLength, CapabilitiesAnswerWhenThePropertyQueryFails) {
    adapter_->answersPropertyQuery = false;
    adapter_->maximumTransferLength = 0x10000;
    adapter_->maximumPhysicalPages = 17;
    adapter_->alignmentMask = 1;
    EXPECT_EQ(target_.GetMaximumTransferLength(), 0x10000u);
    // The order matters: the capabilities query is a fallback, sent after the property query has
    // failed.
    EXPECT_EQ(ioctlCodes(), (std::vector<std::uint32_t>{0x2D1400u, 0x41010u}));
    EXPECT_EQ(
        logLines(),
        (Lines{"SCSI0000D \\\\.\\scsi1:: Adapter Capabilities: MaximumTransferLength (65536) "
               "MaximumPhysicalPages (17) AlignmentMask (1)",
               "SCSI0000D \\\\.\\scsi1:: Adapter Capabilities: MaximumTransferLength (65536)"}));
}

TEST_F(MaximumTransferLength, NeitherQueryAnsweringGivesZeroAndTheError) {
    adapter_->answersPropertyQuery = false;
    adapter_->answersCapabilities = false;
    EXPECT_EQ(target_.GetMaximumTransferLength(), 0u);
    EXPECT_EQ(logLines(),
              Lines{"SCSI0000E \\\\.\\scsi1:: Failed ot get scsi adapter capabilities (1)"});
}

TEST_F(MaximumTransferLength, FailureOfBothCallsReportsTheSecondCallsError) {
    // The two faults carry different errors so that the log shows which one is kept: 31 is
    // ERROR_GEN_FAILURE, from the second call.
    machine_.failIoctl(sim::IoctlFault{IOCTL_STORAGE_QUERY_PROPERTY, ERROR_NOT_SUPPORTED, 1, ""});
    machine_.failIoctl(sim::IoctlFault{win::IOCTL_SCSI_GET_CAPABILITIES, ERROR_GEN_FAILURE, 1, ""});
    EXPECT_EQ(target_.GetMaximumTransferLength(), 0u);
    EXPECT_EQ(logLines(),
              Lines{"SCSI0000E \\\\.\\scsi1:: Failed ot get scsi adapter capabilities (31)"});
}

TEST_F(MaximumTransferLength, ClosedDeviceObjectAsksNothing) {
    // TearDown closes the target once more, so closing has to tolerate an already closed target.
    target_.closeDevice();
    EXPECT_EQ(target_.GetMaximumTransferLength(), 0u);
    EXPECT_TRUE(machine_.ioctls().empty());
    EXPECT_TRUE(logLines().empty());
}

}  // namespace
