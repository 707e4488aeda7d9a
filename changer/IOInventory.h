// One cartridge found in the import/export station (or a slot): its element address and the
// first characters of its volume tag.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/win.h"

class IOInventory {
  public:
    IOInventory() = default;
    IOInventory(const IOInventory& other) = default;
    IOInventory& operator=(const IOInventory& other) = default;
    ~IOInventory() = default;

    std::uint32_t getIoAddress() const { return ioAddress_; }
    void setIoAddress(win::ULONG address) { ioAddress_ = address; }
    std::string getVolTag() const { return volTag_; }
    void setVolTag(std::string volTag) { volTag_ = std::move(volTag); }

  private:
    std::uint32_t ioAddress_ = 0;
    std::string volTag_;
};
