//===- tests/platform/toc_file_dir.h - TOC files in a temporary folder -*- C++ -*-===//
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

namespace brisko::test {

// A temporary folder for the TOC files of virtual drives, removed with its
// contents when the object goes.
class TocFileDir {
public:
  TocFileDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brisko-toc-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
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
