// Every field the SPC decoders read, at its full width: all its bits set with the bits beside
// it set too, and its top bit alone, so that a mask one bit short, a field read at half its
// width or from the wrong byte of a two-byte length gives another value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ScsiCmdInquiry.h"
#include "core/ScsiCmdLogSense.h"
#include "core/InquiryPages.h"
#include "core/ScsiCmdReportLuns.h"
#include "core/ScsiTarget.h"

namespace {

using Bytes = std::vector<unsigned char>;

template <typename Command>
Command& answered(Command& cmd, const Bytes& data) {
    std::fill_n(cmd.getIoData(), cmd.getIoDataLength(), 0);
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), cmd.getIoDataLength()),
                cmd.getIoData());
    cmd.setExecutionStatus(RC_CMD_OK);
    return cmd;
}

// REPORT LUNS data with one entry whose first two bytes are given, the rest all ones.
Bytes oneLun(unsigned char byte0, unsigned char byte1) {
    return {0, 0, 0, 8, 0, 0, 0, 0, byte0, byte1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
}

std::uint64_t lunOf(const Bytes& data) {
    ScsiCmdReportLuns cmd(16);
    return answered(cmd, data).getLunViaAddressMethod(0);
}
std::uint64_t methodOf(const Bytes& data) {
    ScsiCmdReportLuns cmd(16);
    return answered(cmd, data).getAddressMethod(0);
}

// A log page of `pageLength` bytes after its header: a parameter of 252 bytes, then parameter
// `code` with four value bytes at offset 260, past what one byte can address.
Bytes longLogPage(std::uint16_t pageLength, std::uint16_t code) {
    Bytes page{0x31,
               0,
               static_cast<unsigned char>(pageLength >> 8),
               static_cast<unsigned char>(pageLength),
               0x00,
               0x01,
               0x00,
               252};
    page.resize(4 + 4 + 252, 0x41);
    Bytes second{static_cast<unsigned char>(code >> 8),
                 static_cast<unsigned char>(code),
                 0x00,
                 4,
                 0x80,
                 0x00,
                 0x00,
                 0x01};
    page.insert(page.end(), second.begin(), second.end());
    return page;
}

std::uint64_t logOffsetOf(const Bytes& page, std::uint16_t code) {
    ScsiCmdLogSense cmd(1, 0x31, 0, 0x200);
    return answered(cmd, page).getParameterOffset(code);
}

// A unit serial number page in the 30 bytes the initial inquiry reads, its length as given.
std::uint64_t serialLengthOf(std::uint16_t pageLength) {
    ScsiCmdInquiry cmd(0x80, true, 30);
    Bytes page{0x01, 0x80, static_cast<unsigned char>(pageLength >> 8),
               static_cast<unsigned char>(pageLength)};
    for (char c = 'A'; page.size() < 30; ++c) page.push_back(static_cast<unsigned char>(c));
    return zek::serialNumberFromPage(answered(cmd, page)).size();
}

struct Width {
    const char* name;
    std::function<std::uint64_t()> read;
    std::uint64_t expected;
};

TEST(DecoderFieldWidths, EachFieldReadsAllItsBitsAndNoOthers) {
    const Width cases[] = {
        // Peripheral device addressing: the bus identifier in byte 0 is not part of the LUN.
        {"peripheral LUN, bus bits set", [] { return lunOf(oneLun(0x3F, 0xFF)); }, 0xFF},
        {"peripheral LUN, top bit", [] { return lunOf(oneLun(0x00, 0x80)); }, 0x80},
        // Flat space addressing: 14 bits, six of them in byte 0.
        {"flat space LUN, all bits", [] { return lunOf(oneLun(0x7F, 0xFF)); }, 0x3FFF},
        {"flat space LUN, top bit", [] { return lunOf(oneLun(0x60, 0x00)); }, 0x2000},
        {"flat space LUN, bit 8", [] { return lunOf(oneLun(0x41, 0x00)); }, 0x0100},
        // Logical unit addressing: five bits of byte 1, the target bits above them not.
        {"logical unit LUN, all bits", [] { return lunOf(oneLun(0xBF, 0xFF)); }, 0x1F},
        {"logical unit LUN, top bit", [] { return lunOf(oneLun(0x80, 0x10)); }, 0x10},
        {"extended LUN", [] { return lunOf(oneLun(0xFF, 0xFF)); }, 0},
        {"address method, all bits", [] { return methodOf(oneLun(0xFF, 0x00)); }, 3},
        {"address method, top bit", [] { return methodOf(oneLun(0xBF, 0x00)); }, 2},
        {"whole LUN, all bits",
         [] {
             ScsiCmdReportLuns cmd(16);
             return answered(cmd, oneLun(0xFF, 0xFF)).getAttachedLun(0);
         },
         0xFFFFFFFFFFFFFFFFull},
        {"whole LUN, top bit",
         [] {
             ScsiCmdReportLuns cmd(16);
             return answered(cmd, {0, 0, 0, 8, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0})
                 .getAttachedLun(0);
         },
         0x8000000000000000ull},
        {"LUN list length, top bit",
         [] {
             ScsiCmdReportLuns cmd(16);
             return answered(cmd, {0x80, 0, 0, 0}).getNumberOfAttachedLuns();
         },
         0x10000000},
        // Two-byte lengths above 255.
        {"log page length",
         [] {
             ScsiCmdLogSense cmd(1, 0x31, 0, 0x200);
             return answered(cmd, longLogPage(0x0108, 2)).getPageLength();
         },
         0x0108},
        {"log parameter beyond offset 255", [] { return logOffsetOf(longLogPage(0x0108, 2), 2); },
         0x0104},
        {"log parameter code, all bits",
         [] { return logOffsetOf(longLogPage(0x0108, 0xFFFF), 0xFFFF); }, 0x0104},
        {"log parameter code, top bit",
         [] { return logOffsetOf(longLogPage(0x0108, 0x8000), 0x8000); }, 0x0104},
        {"log parameter value, top bit",
         [] {
             ScsiCmdLogSense cmd(1, 0x31, 0, 0x200);
             return answered(cmd, longLogPage(0x0108, 2)).getAttributeValue(2);
         },
         0x80000001},
        {"serial page length above 255, cut to the buffer", [] { return serialLengthOf(0x0105); },
         26},
        {"serial page length within the buffer", [] { return serialLengthOf(0x0005); }, 5},
        {"peripheral device type, all bits",
         [] {
             ScsiCmdInquiry cmd(0, false, 36);
             return answered(cmd, {0xFF}).getPeripheralDeviceType();
         },
         0x1F},
        {"peripheral device type, top bit",
         [] {
             ScsiCmdInquiry cmd(0, false, 36);
             return answered(cmd, {0xF0}).getPeripheralDeviceType();
         },
         0x10},
    };
    for (const Width& c : cases) EXPECT_EQ(c.read(), c.expected) << c.name;
}

}  // namespace
