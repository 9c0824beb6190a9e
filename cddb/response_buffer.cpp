//===- cddb/response_buffer.cpp - Holder of a response buffer ------------===//
#include "cddb/response_buffer.h"

#include <algorithm>
#include <cstring>

void CResponseBuffer::Grow(std::size_t capacity, const char* text, std::size_t length) {
  const bool inPlace = text == m_storage.get() && text != nullptr;
  if (inPlace && capacity <= m_storageSize) {
    m_storage[length] = '\0';
    m_capacity = capacity;
    return;
  }
  // With steps of 1000 the storage goes 1000, 2000, 4000, so the call for 4000 copies nothing.
  const std::size_t size = std::max(capacity, m_storageSize * 2);
  std::unique_ptr<char[]> storage{new char[size]};
  if (text != nullptr && length > 0) std::memcpy(storage.get(), text, length);
  storage[length] = '\0';
  // This frees the old block, which `text` may point into, so the copy comes first and callers
  // must fetch Data() again.
  m_storage = std::move(storage);
  m_storageSize = size;
  m_capacity = capacity;
}
