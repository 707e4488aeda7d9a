/*
 * Checks the INQUIRY command without a device: the CDB that its constructor and setters build, and
 * the values its decoders take from the data buffer. The tests put response bytes straight into
 * that buffer with fill, in place of a transfer, and then call the decoders. Decoding depends on
 * the CDB as well as on the data, since a request with the EVPD bit or a page code yields empty
 * results. The last test covers TEST UNIT READY, which has no data buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/ScsiCmdInquiry.h"
#include "core/ScsiCmdTestUnitReady.h"

namespace {

std::vector<unsigned char> cdbOf(const ScsiCommand& cmd) {
    return std::vector<unsigned char>(cmd.getCdb(), cmd.getCdb() + cmd.getCdbLength());
}

// Copies no more than the command's buffer holds, so a test may offer 36 bytes to a command with a
// shorter allocation length.
void fill(ScsiCommand& cmd, const std::vector<unsigned char>& bytes) {
    std::copy_n(bytes.data(), std::min<std::size_t>(bytes.size(), cmd.getIoDataLength()),
                cmd.getIoData());
}

std::vector<unsigned char> standardData() {
    std::vector<unsigned char> data(36, 0);
    data[0] = 0x01;
    std::memcpy(&data[8], "ZEK     ", 8);
    std::memcpy(&data[16], "ZEKDRV-FQ7      ", 16);
    std::memcpy(&data[32], "H7A0", 4);
    return data;
}

TEST(ScsiCmdInquiry, ConstructorBuildsTheWholeCommand) {
    // A non-zero page code sets the EVPD bit even when the flag is passed as false, as the 0x80
    // row shows. The length goes high byte first: 0x1234 becomes 0x12 in byte 3 and 0x34 in byte
    // 4.
    struct Case {
        unsigned char page;
        bool evpd;
        unsigned short length;
        std::vector<unsigned char> cdb;
    } cases[] = {
        {0x00, false, 36, {0x12, 0x00, 0x00, 0x00, 0x24, 0x00}},
        {0x80, false, 30, {0x12, 0x01, 0x80, 0x00, 0x1E, 0x00}},
        {0x00, true, 8, {0x12, 0x01, 0x00, 0x00, 0x08, 0x00}},
        {0x83, true, 0x1234, {0x12, 0x01, 0x83, 0x12, 0x34, 0x00}},
    };
    for (const Case& c : cases) {
        ScsiCmdInquiry cmd(c.page, c.evpd, c.length);
        EXPECT_EQ(cdbOf(cmd), c.cdb) << int(c.page);
        EXPECT_EQ(cmd.getIoDataLength(), c.length);
        EXPECT_EQ(cmd.getDataDirection(), DATA_DIRECTION_IN);
        EXPECT_EQ(cmd.getTimeOut(), 300u);
    }
}

TEST(ScsiCmdInquiry, SettersPatchTheCdb) {
    ScsiCmdInquiry cmd(0x80, true, 30);
    // Page code 0 also clears the EVPD bit, so asking for vital product data page 0 takes a call
    // of the flag setter afterwards.
    cmd.setPageCode(0);
    EXPECT_EQ(cdbOf(cmd), (std::vector<unsigned char>{0x12, 0x00, 0x00, 0x00, 0x1E, 0x00}));
    cmd.setEnableVitalProductDataFlag(true);
    EXPECT_EQ(cmd.getCdb()[1], 0x01);
    cmd.setPageCode(0x83);
    EXPECT_EQ(cmd.getCdb()[1], 0x01);
    EXPECT_EQ(cmd.getCdb()[2], 0x83);
    // The data buffer is resized together with the CDB field; otherwise the device could be
    // allowed more bytes than the buffer holds.
    cmd.setTransferLength(96);
    EXPECT_EQ(cmd.getCdb()[3], 0x00);
    EXPECT_EQ(cmd.getCdb()[4], 96);
    EXPECT_EQ(cmd.getIoDataLength(), 96u);
}

TEST(ScsiCmdInquiry, DecodersReadStandardDataAsItStands) {
    ScsiCmdInquiry cmd(0, false, 40);
    std::vector<unsigned char> data = standardData();
    // The top three bits are the peripheral qualifier, which the decoder masks off: 0x21 gives
    // type 0x01.
    data[0] = 0x21;
    data.insert(data.end(), {'V', 'S', 'P', 'C'});  // the vendor's own bytes after the revision
    fill(cmd, data);
    EXPECT_EQ(cmd.getVendorId(), "ZEK     ");
    EXPECT_EQ(cmd.getProductId(), "ZEKDRV-FQ7      ");
    EXPECT_EQ(cmd.getRevisionLevel(), "H7A0");
    EXPECT_EQ(cmd.getPeripheralDeviceType(), 0x01);

    // Byte 12 is the fifth vendor character; a zero there ends the string after 4.
    data[12] = 0;
    fill(cmd, data);
    EXPECT_EQ(cmd.getVendorId(), "ZEK ");
}

TEST(ScsiCmdInquiry, DecodersOfAVpdRequestReadNothing) {
    for (bool evpd : {true, false}) {
        ScsiCmdInquiry cmd(evpd ? 0x00 : 0x80, evpd, 36);
        // A page code without the EVPD bit beside it is no standard inquiry either.
        if (!evpd) cmd.setEnableVitalProductDataFlag(false);
        fill(cmd, standardData());
        EXPECT_EQ(cmd.getVendorId(), "");
        EXPECT_EQ(cmd.getProductId(), "");
        EXPECT_EQ(cmd.getRevisionLevel(), "");
        EXPECT_EQ(cmd.getPeripheralDeviceType(), 0);
    }
}

// Every allocation length from 0 to 40: the decoders never read past the data buffer.
TEST(ScsiCmdInquiry, DecodersStayInsideShortBuffers) {
    std::vector<unsigned char> data = standardData();
    std::string vendor(data.begin() + 8, data.begin() + 16),
        product(data.begin() + 16, data.begin() + 32),
        revision(data.begin() + 32, data.begin() + 36);
    for (unsigned short length = 0; length <= 40; ++length) {
        ScsiCmdInquiry cmd(0, false, length);
        fill(cmd, data);
        auto clip = [&](const std::string& text, unsigned offset) {
            // Tested first because the unsigned subtraction below would wrap round for a shorter
            // buffer. With 10 bytes and offset 8 the expected vendor is the 2 characters ZE.
            return length <= offset
                       ? std::string()
                       : text.substr(0, std::min<std::size_t>(text.size(), length - offset));
        };
        EXPECT_EQ(cmd.getVendorId(), clip(vendor, 8)) << length;
        EXPECT_EQ(cmd.getProductId(), clip(product, 16)) << length;
        EXPECT_EQ(cmd.getRevisionLevel(), clip(revision, 32)) << length;
        EXPECT_EQ(cmd.getPeripheralDeviceType(), length == 0 ? 0 : 1) << length;
    }
}

TEST(ScsiCmdTestUnitReady, HasASixByteCdbAndNoData) {
    ScsiCmdTestUnitReady cmd;
    EXPECT_EQ(cdbOf(cmd), std::vector<unsigned char>(6, 0));
    EXPECT_EQ(cmd.getDataDirection(), DATA_DIRECTION_NONE);
    EXPECT_EQ(cmd.getIoDataLength(), 0u);
    EXPECT_EQ(cmd.getIoData(), nullptr);
    EXPECT_EQ(cmd.getTimeOut(), 30u);
}

}  // namespace
