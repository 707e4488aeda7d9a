#include "tape/ParameterVector.h"

#include <typeinfo>

#include "core/Logger.h"

namespace {

// A new entry of the same kind and contents when `entry` is exactly of kind T.
template <typename T>
ParameterValue* copyOfKind(const ParameterValue& entry) {
    if (typeid(entry) != typeid(ParameterValueTemplate<T>)) return nullptr;
    const auto& source = static_cast<const ParameterValueTemplate<T>&>(entry);
    return new ParameterValueTemplate<T>(source.getValue(), source.getParameterName().c_str(),
                                         source.getParameterType(), source.isChangeable(),
                                         source.getParameterOutputFormat());
}

ParameterValue* copyOf(const ParameterValue& entry) {
    using Copier = ParameterValue* (*)(const ParameterValue&);
    static const Copier kCopiers[] = {copyOfKind<bool>, copyOfKind<win::LONG>,
                                      copyOfKind<std::string>};
    for (Copier copier : kCopiers)
        if (ParameterValue* copy = copier(entry)) return copy;
    return nullptr;
}

}  // namespace

ParameterVector::ParameterVector(const ParameterVector& other) {
    *this = other;
}

ParameterVector::~ParameterVector() {
    clearAllParameters();
}

ParameterVector& ParameterVector::operator=(const ParameterVector& other) {
    if (this == &other) return *this;
    clearAllParameters();
    for (const ParameterValue* entry : other.entries)
        if (ParameterValue* copy = copyOf(*entry)) entries.push_back(copy);
    logger->logDebug("SCSI", 0, "ParameterVector::operator= %d ", static_cast<int>(entries.size()));
    return *this;
}

void ParameterVector::add(ParameterValue* entry) {
    entries.push_back(entry);
}

void ParameterVector::clearAllParameters() {
    for (ParameterValue* entry : entries) delete entry;
    entries.clear();
}

std::uint32_t ParameterVector::countWhereChangeable(bool changeable) const {
    std::uint32_t count = 0;
    for (const ParameterValue* entry : entries)
        if (entry->isChangeable() == changeable) ++count;
    return count;
}

std::uint32_t ParameterVector::indexWhereChangeable(bool changeable, int n) const {
    int seen = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i]->isChangeable() != changeable) continue;
        if (seen++ == n) return static_cast<std::uint32_t>(i);
    }
    return kNotFound;
}

std::uint32_t ParameterVector::getChangeableParameterCount() const {
    return countWhereChangeable(true);
}
std::uint32_t ParameterVector::getNonChangeableParameterCount() const {
    return countWhereChangeable(false);
}
std::uint32_t ParameterVector::getIndexOfChangeableParameter(int n) const {
    return indexWhereChangeable(true, n);
}
std::uint32_t ParameterVector::getIndexOfNonChangeableParameter(int n) const {
    return indexWhereChangeable(false, n);
}
