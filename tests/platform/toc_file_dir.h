//===- tests/platform/toc_file_dir.h - TOC files in a temporary folder -*- C++ -*-===//
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

#ifdef _WIN32
#include <process.h>

#include <atomic>
#endif

namespace brisko::test {

// A temporary folder for the TOC files of virtual drives, removed with its
// contents when the object goes.
class TocFileDir {
public:
  TocFileDir() {
#ifdef _WIN32
    // No mkdtemp: a name of the process and a count, made if it is new.
    static std::atomic<unsigned> count{0};
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
      const std::filesystem::path path =
          std::filesystem::temp_directory_path() /
          ("brisko-toc-" + std::to_string(::_getpid()) + "-" + std::to_string(count.fetch_add(1)));
      std::error_code error;
      if (std::filesystem::create_directory(path, error)) m_path = path;
    }
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "brisko-toc-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
#endif
  }
  ~TocFileDir() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  TocFileDir(const TocFileDir&) = delete;
  TocFileDir& operator=(const TocFileDir&) = delete;

  // Writes `text` to the file `name` and gives its path.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = Path(name);
    std::ofstream{path, std::ios::binary} << text;
    return path;
  }

  std::string Path(const std::string& name) const { return (m_path / name).string(); }

private:
  std::filesystem::path m_path;
};

} // namespace brisko::test
