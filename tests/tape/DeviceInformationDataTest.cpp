/*
 * Checks that a device information record starts with its unknown values, returns to them on
 * clear, and takes over all fields on assignment. Both tests build on one helper that fills a
 * record with known values and another that expects the unknown ones.
 */
#include <gtest/gtest.h>

#include "tape/DeviceInformationData.h"

namespace {

void expectEmpty(const DeviceInformationData& info) {
    EXPECT_EQ(info.getName(), "");
    EXPECT_EQ(info.getVid(), "");
    EXPECT_EQ(info.getPid(), "");
    EXPECT_EQ(info.getType(), 0xFF);
    EXPECT_EQ(info.getSubType(), 0xFF);
    EXPECT_EQ(info.getTapeSubType(), 0xFF);
    EXPECT_EQ(info.getMaxTransfer(), 0xFFFFFFFFu);
    EXPECT_EQ(info.getBlockSize(), 0xFFFFFFFFu);
    EXPECT_EQ(info.getOptions(), 0xFFFFFFFFu);
    EXPECT_EQ(info.getMaxReadRetries(), 0xFFFFFFFFu);
    EXPECT_EQ(info.getMaxWriteRetries(), 0xFFFFFFFFu);
    // Unlike the other numbers, the density is 0 when unknown, not all ones.
    EXPECT_EQ(info.getDefaultDensity(), 0);
}

DeviceInformationData filled() {
    DeviceInformationData info;
    info.name = "ZEKTAPE";
    info.vid = "ZEK";
    info.pid = "ZEKDRV-FQ8";
    info.type = 1;
    info.subType = 2;
    info.tapeSubType = 3;
    info.maxTransfer = 0x80000;
    // Zero is a set block size here, distinct from the unknown 0xFFFFFFFF.
    info.blockSize = 0;
    info.options = 0x10;
    info.maxReadRetries = 4;
    info.maxWriteRetries = 5;
    info.defaultDensity = 0x44;
    return info;
}

TEST(DeviceInformationData, NewAndClearedRecordsHoldTheUnknownValues) {
    DeviceInformationData info;
    expectEmpty(info);
    // Filled first, so that clear has values to undo.
    info = filled();
    info.clear();
    expectEmpty(info);
}

TEST(DeviceInformationData, AssignmentCopiesEveryFieldAlsoUnknownOnes) {
    DeviceInformationData target = filled();
    // The target is already filled, so an assignment that skipped unknown source values would
    // leave "ZEKTAPE" in the name and fail.
    target = DeviceInformationData();
    expectEmpty(target);

    target = filled();
    EXPECT_EQ(target.getName(), "ZEKTAPE");
    EXPECT_EQ(target.getVid(), "ZEK");
    EXPECT_EQ(target.getPid(), "ZEKDRV-FQ8");
    EXPECT_EQ(target.getType(), 1);
    EXPECT_EQ(target.getSubType(), 2);
    EXPECT_EQ(target.getTapeSubType(), 3);
    EXPECT_EQ(target.getMaxTransfer(), 0x80000u);
    EXPECT_EQ(target.getBlockSize(), 0u);
    EXPECT_EQ(target.getOptions(), 0x10u);
    EXPECT_EQ(target.getMaxReadRetries(), 4u);
    EXPECT_EQ(target.getMaxWriteRetries(), 5u);
    EXPECT_EQ(target.getDefaultDensity(), 0x44);

    DeviceInformationData& self = target;
    target = self;
    EXPECT_EQ(target.getPid(), "ZEKDRV-FQ8");  // assigning a record to itself keeps it
}

}  // namespace
