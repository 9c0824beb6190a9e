//===- platform/mci/drive_handle.h - An opened drive's handle ------*- C++ -*-===//
//
// Owns a handle that CreateFileA gave for a drive ("\\.\D:") and closes it
// when the read that opened it ends, however it ends.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "platform/mci/ntddcdrm.h"

class CDriveHandle {
public:
  explicit CDriveHandle(HANDLE handle) : m_handle{handle} {}
  ~CDriveHandle() {
    if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
  }
  CDriveHandle(const CDriveHandle&) = delete;
  CDriveHandle& operator=(const CDriveHandle&) = delete;
  HANDLE get() const { return m_handle; }

private:
  HANDLE m_handle;
};
