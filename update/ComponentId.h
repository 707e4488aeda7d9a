// The reader of Devlist.txt: per product key the component identifier that the XML reports
// carry; its switch lines turn the automation-ready check off and library mode on.
#pragma once

#include <map>
#include <string>

class ComponentId {
  public:
    ComponentId();
    ~ComponentId();

    // Empties the map, then reads the file; true when the map holds at least one entry.
    bool initialize(char* fileName);
    // By status: the key's entry; without a file, any key containing "ZEK"; else false.
    bool isValid(std::string& productKey);
    std::string getId4InquiryData(std::string& productKey);
    int getStatus() { return status; }

  private:
    // Each: why the line is not taken, or an empty text.
    std::string addEntry(const std::string& line);
    std::string applySwitches(const std::string& line);
    void logMapAndFlags();

    int status;
    std::map<std::string, std::string> ids;
};
