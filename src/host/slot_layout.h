// Helpers for records that the host lays out as arrays of pointer-sized slots.
#pragma once

#include <cstddef>

namespace host {

// Byte offset of operation number `position` in a slot record.
constexpr std::size_t slotOffset(std::size_t position) {
    return position * sizeof(void *);
}

// A reserved position: present so that later operations keep their numbers.
using ReservedSlot = void *;

}  // namespace host

// Asserts that `field` of `Record` sits at slot `position`.
#define HOST_ASSERT_SLOT(Record, field, position)                          \
    static_assert(offsetof(Record, field) == ::host::slotOffset(position), \
                  #Record "::" #field " must be slot " #position)
