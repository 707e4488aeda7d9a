// The element status data of the element status benchmark's library, built in memory; the
// changer tests compare its text report with a golden copy.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/Bytes.h"

namespace zekbench {

// Descriptor length of every page: tags and a 32-byte identifier.
constexpr std::uint32_t kDescriptorLength = 12 + 36 + 4 + 32;

// A library of `elements` elements: 1 robot, 16 station slots, 1 drive per 100 elements, the
// rest storage slots; every other slot holds a tagged cartridge.
inline std::vector<std::uint8_t> libraryStatus(std::uint32_t elements) {
    struct PagePlan {
        std::uint8_t type;
        std::uint16_t first;
        std::uint32_t count;
    };
    std::uint32_t drives = elements / 100;
    const PagePlan plan[] = {
        {1, 1, 1}, {3, 0x10, 16}, {4, 0x100, drives}, {2, 0x1000, elements - 17 - drives}};
    std::vector<std::uint8_t> data(8, 0);
    for (const PagePlan& page : plan) {
        std::size_t header = data.size();
        data.resize(header + 8, 0);
        data[header] = page.type;
        data[header + 1] = 0x80;
        zek::putBe16(&data[header + 2], kDescriptorLength);
        zek::putBe24(&data[header + 5], page.count * kDescriptorLength);
        for (std::uint32_t i = 0; i < page.count; ++i) {
            std::size_t at = data.size();
            data.resize(at + kDescriptorLength, 0);
            std::uint8_t* d = &data[at];
            zek::putBe16(d, page.first + i);
            d[2] = std::uint8_t(0x08 | (i % 2));
            if (i % 2 != 0) {
                std::snprintf(reinterpret_cast<char*>(d + 12), 33, "TAG%05u", unsigned(i));
                d[9] = 0x80;
                zek::putBe16(d + 10, 0x1000 + i);
            }
            if (page.type == 4) {
                d[48] = 0x02;
                d[49] = 0x01;
                d[51] = 30;
                std::snprintf(reinterpret_cast<char*>(d + 52), 32, "ZEK     ZEKDRV-ULT8     %06u",
                              unsigned(i % 1000000));
            }
        }
    }
    zek::putBe16(&data[0], 1);
    zek::putBe16(&data[2], elements);
    zek::putBe24(&data[5], std::uint32_t(data.size() - 8));
    return data;
}

}  // namespace zekbench
