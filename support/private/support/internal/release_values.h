// The capacity a release information value is reported with.
#pragma once

#include <climits>
#include <cstddef>

// A value of length bytes needs length + 1 characters at most (n bytes of UTF-8 never make
// more than n UTF-16 units). A value whose capacity the lookups' int result cannot carry
// (2 GiB and more) is reported as absent, 1: its cast would be a negative or cut capacity.
inline int ValueCapacity(std::size_t length) {
    return length < static_cast<std::size_t>(INT_MAX) ? static_cast<int>(length + 1) : 1;
}
