//===- cddb/response_buffer.h - Holder of a response buffer ------*- C++ -*-===//
//
// The holder through which ReceiveResponse hands each new response buffer
// to the command, which owns whatever it holds at the end: the buffer is
// freed when the holder goes, on every way out.
//
// A buffer has a capacity, the bytes the reader may fill (its terminating
// zero included), and grows by a fixed step with the current text copied
// over. Underneath, the storage grows geometrically and a growth that
// still fits keeps the text where it is, so collecting a large response
// copies each byte a bounded number of times; the capacity the reader sees
// (and so every read it offers) is the same as with a fresh block per step.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <memory>

class CResponseBuffer {
public:
  CResponseBuffer() = default;
  CResponseBuffer(const CResponseBuffer&) = delete;
  CResponseBuffer& operator=(const CResponseBuffer&) = delete;

  // The current buffer; nullptr while there is none.
  char* Data() const { return m_storage.get(); }

  // The capacity of the current buffer in bytes; 0 while there is none.
  std::size_t Capacity() const { return m_capacity; }

  // Makes the current buffer one of `capacity` bytes that starts with the
  // `length` bytes of `text` and a terminating zero (an empty text when
  // `text` is nullptr). `text` may be the current buffer itself. Needs
  // `capacity` > `length`.
  void Grow(std::size_t capacity, const char* text, std::size_t length);

  // Frees the buffer; the holder holds none again.
  void Free() {
    m_storage.reset();
    m_storageSize = 0;
    m_capacity = 0;
  }

private:
  std::unique_ptr<char[]> m_storage;
  std::size_t m_storageSize = 0;
  std::size_t m_capacity = 0;
};
