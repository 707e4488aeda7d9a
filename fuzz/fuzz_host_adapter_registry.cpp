// The host adapter query: device setup properties and the driver key's values (type and
// bytes as stored) of the port a device hangs on.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "sim/Machine.h"

namespace {

// A property's text; an empty answer is a property the adapter does not have.
void fuzzProperty(zekfuzz::Session& session, std::optional<std::string>& property) {
    std::string text = session.text(property.value_or(""));
    property = text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// A value as its type byte and bytes; an empty answer removes the value.
void fuzzValue(zekfuzz::Session& session, std::map<std::string, sim::RegistryValue>& values,
               const std::string& name) {
    const sim::RegistryValue& model = values[name];
    zekfuzz::Bytes stored{static_cast<std::uint8_t>(model.type)};
    stored.insert(stored.end(), model.bytes.begin(), model.bytes.end());
    zekfuzz::Bytes given = session.answer(stored);
    if (given.empty()) {
        values.erase(name);
        return;
    }
    values[name] = sim::RegistryValue{given[0], zekfuzz::Bytes(given.begin() + 1, given.end())};
}

void queryAdapter(zekfuzz::Session& session) {
    ScsiTarget target;
    if (!session.openOnUnit(target, zekfuzz::loadedTapeDrive())) return;
    sim::HostAdapterData& adapter = sim::Machine::instance().port(0)->hostAdapter();
    fuzzProperty(session, adapter.manufacturer);
    fuzzProperty(session, adapter.service);
    fuzzProperty(session, adapter.location);
    for (const char* name : {"ProviderName", "DriverVersion", "DriverDate", "DriverDesc"})
        fuzzValue(session, adapter.driverValues, name);
    target.queryHostAdapterInformation();
    target.closeDevice();
}

}  // namespace

ZEK_FUZZ_TARGET(queryAdapter)
