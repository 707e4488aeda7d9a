// The owning list of tape parameter entries a parameter query fills.
#pragma once

#include <cstdint>
#include <vector>

#include "tape/ParameterValue.h"

class ParameterVector {
  public:
    static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;

    ParameterVector() = default;
    ParameterVector(const ParameterVector& other);
    ~ParameterVector();
    // A deep copy of the bool, integer and text entries of `other`, in order; an entry of any
    // other kind is left out.
    ParameterVector& operator=(const ParameterVector& other);

    // Takes the entry (created with new) over.
    void add(ParameterValue* entry);
    void clearAllParameters();

    std::uint32_t getParameterCount() const { return static_cast<std::uint32_t>(entries.size()); }
    // The vector keeps the entry; index must be below getParameterCount().
    ParameterValue* getEntry(unsigned int index) const { return entries[index]; }
    std::uint32_t getChangeableParameterCount() const;
    std::uint32_t getNonChangeableParameterCount() const;
    // The list index of changeable (non-changeable) entry number n, counted over those entries
    // only; kNotFound when there is none.
    std::uint32_t getIndexOfChangeableParameter(int n) const;
    std::uint32_t getIndexOfNonChangeableParameter(int n) const;

  private:
    std::uint32_t countWhereChangeable(bool changeable) const;
    std::uint32_t indexWhereChangeable(bool changeable, int n) const;

    std::vector<ParameterValue*> entries;
};
