//===- app/console/console_output_win32.cpp - The command line's output -----------===//
//
// The program's text is UTF-8. A console shows UTF-16 whatever its output
// code page (437 or 850 in the West, 932 on a Japanese system, whatever
// chcp set): text for a console goes out with WriteConsoleW, every
// character whole. Text for a file or a pipe goes out in the console's
// output code page, as the system's own tools write it, so that
// `brisko --lookup > out.txt` and `type out.txt` agree; without a console,
// in the ANSI code page. A character that code page lacks becomes "?", as
// on Linux under a locale whose character set lacks it, never one of the
// system's "best fit" look-alikes (which would make a full-width solidus
// '/'). Under chcp 65001 the bytes are the UTF-8 text as it is.
//
//===----------------------------------------------------------------------===//
#include "app/console/console_output.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <string>

#include "platform/system/wide_text.h"

namespace {

// errno for a failed write, so that the line about it names the cause as
// on Linux ("Broken pipe", "No space left on device").
int ErrnoFromWriteError(DWORD code) {
  switch (code) {
  case ERROR_BROKEN_PIPE:
  case ERROR_NO_DATA:
    return EPIPE;
  case ERROR_DISK_FULL:
  case ERROR_HANDLE_DISK_FULL:
    return ENOSPC;
  case ERROR_INVALID_HANDLE:
    return EBADF;
  default:
    return EIO;
  }
}

// True in the console program (brisko.com), by its own PE header, whatever
// its file is called.
bool IsConsoleProgram() {
  const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_CUI;
}

bool HasStdHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// This program's own path.
std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

struct CHandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using CHandle = std::unique_ptr<void, CHandleCloser>;

bool Fail(DWORD code) {
  errno = ErrnoFromWriteError(code);
  return false;
}

bool WriteToConsole(HANDLE handle, std::string_view text) {
  const std::wstring wide = brisko::platform::WideFromUtf8(text);
  std::size_t done = 0;
  while (done < wide.size()) {
    // WriteConsoleW takes a limited amount at once; 16 Ki characters is
    // well inside it.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
    DWORD written = 0;
    if (!WriteConsoleW(handle, wide.data() + done, chunk, &written, nullptr) || written == 0)
      return Fail(GetLastError());
    done += written;
  }
  return true;
}

bool WriteToFile(HANDLE handle, std::string_view text) {
  const UINT console = GetConsoleOutputCP();
  const std::string bytes = OutputBytesFromUtf8(text, console != 0 ? console : GetACP());
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, INT_MAX));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr)) return Fail(GetLastError());
    if (written == 0) return Fail(ERROR_WRITE_FAULT);
    done += written;
  }
  return true;
}

} // namespace

bool WriteConsoleText(std::FILE* stream, std::string_view text) {
  errno = 0;
  // Anything the C runtime still holds goes first.
  std::fflush(stream);
  const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return Fail(ERROR_INVALID_HANDLE);
  if (text.empty()) return true;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) return WriteToConsole(handle, text);
  return WriteToFile(handle, text);
}

void ReleaseOwnConsole() {
  // A console opened for this program alone lists one process; one the
  // user started it from lists the shell too. The console may show for a
  // moment before it goes: a console program gets its console before its
  // first line runs.
  DWORD processes[2] = {};
  if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

bool StartWindowProgram() {
  if (!IsConsoleProgram()) return false;
  // brisko.exe beside brisko.com.
  std::wstring path = ModulePath();
  const std::size_t name = path.find_last_of(L"\\/");
  const std::size_t dot = path.find_last_of(L'.');
  if (path.empty() || dot == std::wstring::npos || (name != std::wstring::npos && dot < name)) return false;
  if (_wcsicmp(path.c_str() + dot, L".exe") == 0) return false;
  path.replace(dot, std::wstring::npos, L".exe");
  // The same command line, the first word included (the window reads the
  // words after it); the window's program needs none of the console's
  // handles.
  std::wstring commandLine = GetCommandLineW();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started))
    return false;
  const CHandle process(started.hProcess);
  const CHandle thread(started.hThread);
  return true;
}

void UseParentConsole() {
  if (IsConsoleProgram()) return;
  if (HasStdHandle(STD_OUTPUT_HANDLE) && HasStdHandle(STD_ERROR_HANDLE)) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  // The console's screen buffer for each stream that had nowhere to go; the
  // handle stays the process's standard one until it ends.
  for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    if (HasStdHandle(which)) continue;
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen != INVALID_HANDLE_VALUE) SetStdHandle(which, screen);
  }
}
