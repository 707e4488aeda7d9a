// READ ELEMENT STATUS data as objects: the report owns up to four pages, a page owns one
// descriptor object per element descriptor, of the class that fits its element type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "changer/ElemStatusDescriptor.h"
#include "platform/win.h"

class ChangerElementStatusPage {
  public:
    ChangerElementStatusPage();
    // The page header in the caller's buffer and the bytes from there to its end.
    ChangerElementStatusPage(unsigned char* data, win::ULONG length, bool dvcid);
    ~ChangerElementStatusPage();
    ChangerElementStatusPage(const ChangerElementStatusPage&) = delete;
    ChangerElementStatusPage& operator=(const ChangerElementStatusPage&) = delete;

    void decodeData();
    void initialize();

    std::uint16_t getDescLength() const { return descLength_; }
    std::uint32_t getByteDescAvailable() const { return byteCountAvailable_; }
    unsigned short getNumberDescriptors() const;
    ElemStatusDescriptor* getDescriptor(unsigned short index) const;
    std::uint16_t getMaxReportedElementAddress() const;
    std::string toString(std::string volTagFilter);

  private:
    friend class ChangerElementStatusData;
    // The page text at the end of `text`.
    void appendText(std::string& text, const std::string& volTagFilter);

    unsigned char* data_ = nullptr;
    std::uint32_t length_ = 0;
    std::uint8_t typeCode_ = 0;
    bool primVolTag_ = false;
    bool altVolTag_ = false;
    std::uint16_t descLength_ = 0;
    std::uint32_t byteCountAvailable_ = 0;
    bool dvcid_ = false;
    std::vector<ElemStatusDescriptor*> descriptors_;
    // The descriptors live side by side in one block: built in place, destroyed through their
    // virtual destructor, the block freed after them.
    std::unique_ptr<unsigned char[]> descriptorStorage_;
};

class ChangerElementStatusData {
  public:
    ChangerElementStatusData(unsigned char* data, win::ULONG length, bool dvcid);
    ~ChangerElementStatusData();
    ChangerElementStatusData(const ChangerElementStatusData&) = delete;
    ChangerElementStatusData& operator=(const ChangerElementStatusData&) = delete;

    void decodeData();

    std::uint32_t getByteCntReportAvail() const { return byteCountAvailable_; }
    std::uint16_t getFirstElementAddressReported() const { return firstElementAddress_; }
    std::uint16_t getNumberElementsAvail() const { return numberElementsAvailable_; }
    unsigned short getNumberElementStatusPages() const;
    ChangerElementStatusPage* getElementStatusPage(unsigned short index) const;
    std::uint16_t getMaxReportedElementAddress() const;
    std::string toString(std::string volTagFilter);

  private:
    std::vector<ChangerElementStatusPage*> pages_;
    std::uint32_t byteCountAvailable_ = 0;
    std::uint16_t firstElementAddress_ = 0;
    std::uint16_t numberElementsAvailable_ = 0;
    bool dvcid_ = false;
    unsigned char* data_ = nullptr;
    std::uint32_t length_ = 0;
};
