// Builds READ ELEMENT STATUS data byte by byte for the decoder tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zektest {

struct DescriptorFields {
    std::uint16_t address = 0;
    std::uint8_t flags = 0;  // byte 2
    std::uint8_t asc = 0;
    std::uint8_t ascq = 0;
    std::uint8_t byte6 = 0;
    std::uint8_t busAddress = 0;
    std::uint8_t byte9 = 0;
    std::uint16_t source = 0;
    std::string volumeTag;  // written into the 36-byte field when the page has tags
    std::string alternateTag = "ALTERNATE";  // the field of the page's alternate tags
    std::string identifier;                  // the device identifier when the page has identifiers
    int identifierLengthByte = -1;           // the length byte, when it should lie
    std::uint8_t codeSet = 0x02;
    std::uint8_t identifierType = 0x01;
};

struct PageLayout {
    std::uint8_t type = 2;
    bool primaryTags = false;
    bool alternateTags = false;
    bool identifiers = false;
    std::uint16_t identifierField = 0;  // bytes reserved for the identifier in every descriptor
    std::vector<DescriptorFields> descriptors;
    int descriptorLength = -1;  // the declared descriptor length, when it should lie
    int byteCount = -1;         // the declared byte count, when it should lie
};

// The reserved byte before each 24-bit byte count: not zero, so that a count read from one
// byte earlier shows.
constexpr std::uint8_t kReservedByte = 0xA5;

inline void putBe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

inline void putBe24(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 16));
    putBe16(out, v);
}

inline std::size_t naturalDescriptorLength(const PageLayout& page) {
    return 12 + (page.primaryTags ? 36 : 0) + (page.alternateTags ? 36 : 0) +
           (page.identifiers ? 4 + page.identifierField : 0);
}

inline std::vector<std::uint8_t> descriptorBytes(const PageLayout& page,
                                                 const DescriptorFields& d) {
    std::vector<std::uint8_t> out;
    putBe16(out, d.address);
    out.push_back(d.flags);
    out.push_back(0);
    out.push_back(d.asc);
    out.push_back(d.ascq);
    out.push_back(d.byte6);
    out.push_back(d.busAddress);
    out.push_back(0);
    out.push_back(d.byte9);
    putBe16(out, d.source);
    auto tagField = [&out](const std::string& tag) {
        std::string field = tag.substr(0, 36);
        field.resize(36, '\0');
        out.insert(out.end(), field.begin(), field.end());
    };
    if (page.primaryTags) tagField(d.volumeTag);
    if (page.alternateTags) tagField(d.alternateTag);
    if (page.identifiers) {
        out.push_back(d.codeSet);
        out.push_back(d.identifierType);
        out.push_back(0);
        out.push_back(std::uint8_t(d.identifierLengthByte >= 0 ? d.identifierLengthByte
                                                               : d.identifier.size()));
        std::string field = d.identifier.substr(0, page.identifierField);
        field.resize(page.identifierField, '\0');
        out.insert(out.end(), field.begin(), field.end());
    }
    return out;
}

inline std::vector<std::uint8_t> pageBytes(const PageLayout& page) {
    std::vector<std::uint8_t> body;
    for (const DescriptorFields& d : page.descriptors) {
        std::vector<std::uint8_t> bytes = descriptorBytes(page, d);
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    std::vector<std::uint8_t> out;
    out.push_back(page.type);
    out.push_back(std::uint8_t((page.primaryTags ? 0x80 : 0) | (page.alternateTags ? 0x40 : 0)));
    putBe16(out, page.descriptorLength >= 0 ? std::uint32_t(page.descriptorLength)
                                            : std::uint32_t(naturalDescriptorLength(page)));
    out.push_back(kReservedByte);
    putBe24(out, page.byteCount >= 0 ? std::uint32_t(page.byteCount) : std::uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The report header over the pages; a negative count takes the real one.
inline std::vector<std::uint8_t> reportBytes(const std::vector<PageLayout>& pages,
                                             std::uint16_t first = 0, int byteCount = -1) {
    std::vector<std::uint8_t> body;
    std::size_t elements = 0;
    for (const PageLayout& page : pages) {
        std::vector<std::uint8_t> bytes = pageBytes(page);
        body.insert(body.end(), bytes.begin(), bytes.end());
        elements += page.descriptors.size();
    }
    std::vector<std::uint8_t> out;
    putBe16(out, first);
    putBe16(out, std::uint32_t(elements));
    out.push_back(kReservedByte);
    putBe24(out, byteCount >= 0 ? std::uint32_t(byteCount) : std::uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace zektest
