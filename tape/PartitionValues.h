// What the two partition operations share: the field offsets of the medium partition page in
// MODE SENSE(6) data without block descriptors, and their getters' answer.
#pragma once

#include <cstdint>

namespace zek {

constexpr std::uint8_t kMediumPartitionPage = 0x11;
constexpr std::uint8_t kDeviceConfigurationPage = 0x10;
constexpr std::uint32_t kMaxAdditionalPartitions = 6;
constexpr std::uint32_t kAdditionalPartitionsDefined = 7;
constexpr std::uint32_t kPartitionFlags = 8;  // FDP, SDP, IDP, then PSUM, POFM, CLEAR, ADDP
constexpr std::uint32_t kMediumFormatRecognition = 9;
constexpr std::uint32_t kPartitionTypeAndUnits = 10;
constexpr std::uint32_t kPartitionSizes = 12;  // one 16-bit size per partition
constexpr std::uint32_t kActivePartition = 7;  // in the device configuration page
constexpr unsigned kMaxPartitionSizes = 255;

constexpr std::uint32_t kValueNotAvailable = 0xFFFFFFFFu;

// 0 and the field in `out` when the values are known, else kValueNotAvailable.
template <typename Out, typename Field>
std::uint32_t reportIfKnown(bool known, Out& out, Field field) {
    if (!known) return kValueNotAvailable;
    out = static_cast<Out>(field);
    return 0;
}

}  // namespace zek
