// The reader of Config.txt: per product key the microcode file and the microcode level that a
// device of that kind receives. A device whose key has an entry is supported.
#pragma once

#include <map>
#include <string>

class ConfigEntry {
  public:
    ConfigEntry();
    ConfigEntry(const ConfigEntry& other);
    ~ConfigEntry();

    std::string getFilename() { return filename; }
    std::string getUCodeLevel() { return ucodeLevel; }
    void setFilename(std::string& name) { filename = name; }
    void setUCodeLevel(std::string& level) { ucodeLevel = level; }

  private:
    std::string filename;
    std::string ucodeLevel;
};

class ConfigFilename {
  public:
    ConfigFilename();
    ~ConfigFilename();

    // Adds the entries of the file to the map; true when the map holds at least one.
    bool initialize(char* fileName);
    bool isValid(std::string& productKey);
    std::string getFilename4ProductId(std::string& productKey);
    std::string getUCodeLevel4ProductId(std::string& productKey);
    int getStatus() { return status; }

  private:
    // Why the line is not taken, or an empty text.
    std::string addEntry(const std::string& line);
    void logMap();

    int status;
    std::map<std::string, ConfigEntry> entries;
};
