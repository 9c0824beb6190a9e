//===- tools/rc_writer.cpp - The resource table as a Windows resource script ===//
//
// A host program, linked with a program's resource table (the one the Qt
// dialog layer reads at run time), that writes the same resources as a
// resource script for windres: the dialogs as DIALOGEX, the string table,
// the version record, the icons (as .ico files beside the script) and an
// application manifest. So the Windows build compiles into its executable
// exactly what the Linux build keeps as data, from one description.
//
//   rc_writer OUTPUT_DIR NAME
//
// writes OUTPUT_DIR/NAME.rc, NAME.manifest and NAME_<id>.ico for each icon.
// The script is UTF-8 (#pragma code_page(65001), and windres -c 65001);
// windres turns its texts, captions and control titles as well as strings,
// into the UTF-16 that Windows keeps resources in, a character beyond the
// BMP into its surrogate pair, and the W functions show that whole.
//
//===----------------------------------------------------------------------===//
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/afx/resources.h"
#include "tools/ico_writer.h"

namespace {

std::string_view Text(const char8_t* text) {
  return text != nullptr ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// A string literal of the resource language.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
    case '"': out += "\"\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\t': out += "\\t"; break;
    default: out += c;
    }
  }
  return out + "\"";
}

std::string Hex(unsigned long value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08lX", value);
  return buffer;
}

std::string VersionText(const WORD (&parts)[4], const char* separator) {
  return std::to_string(parts[0]) + separator + std::to_string(parts[1]) + separator + std::to_string(parts[2]) +
         separator + std::to_string(parts[3]);
}

void WriteDialog(std::ostream& rc, const AfxDialogTemplate& dialog) {
  rc << dialog.id << " DIALOGEX " << dialog.x << ", " << dialog.y << ", " << dialog.cx << ", " << dialog.cy << "\n";
  rc << "STYLE " << Hex(dialog.style) << "\n";
  if (dialog.exStyle != 0) rc << "EXSTYLE " << Hex(dialog.exStyle) << "\n";
  rc << "CAPTION " << Quoted(Text(dialog.caption)) << "\n";
  // FONT size, face, weight, italic, charset (DIALOGEX's full font record).
  rc << "FONT " << dialog.pointSize << ", " << Quoted(Text(dialog.typeFace)) << ", " << dialog.weight << ", 0, "
     << static_cast<unsigned>(dialog.charSet) << "\n";
  rc << "BEGIN\n";
  // Template order is the order of the controls, and so the tab order.
  for (const AfxDialogItem& item : dialog.items) {
    const std::string title =
        item.titleResource != 0 ? std::to_string(item.titleResource) : Quoted(Text(item.text));
    rc << "  CONTROL " << title << ", " << item.id << ", " << Quoted(item.windowClass) << ", "
       << Hex(item.style | WS_CHILD | WS_VISIBLE) << ", " << item.x << ", " << item.y << ", " << item.cx << ", "
       << item.cy << "\n";
  }
  rc << "END\n\n";
}

void WriteVersion(std::ostream& rc, const AfxVersionInfo& version) {
  char block[16];
  std::snprintf(block, sizeof block, "%04X%04X", version.language, version.codePage);
  rc << "1 VERSIONINFO\n"
     << "FILEVERSION " << VersionText(version.fileVersion, ", ") << "\n"
     << "PRODUCTVERSION " << VersionText(version.productVersion, ", ") << "\n"
     << "FILEFLAGSMASK 0x3F\nFILEFLAGS 0x0\n"
     << "FILEOS 0x40004\n"   // VOS_NT_WINDOWS32
     << "FILETYPE 0x1\n"     // VFT_APP
     << "FILESUBTYPE 0x0\n"
     << "BEGIN\n  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"" << block << "\"\n    BEGIN\n";
  const std::pair<const char*, std::string> values[] = {
      {"Comments", std::string(Text(version.comments))},
      {"FileDescription", std::string(Text(version.fileDescription))},
      {"FileVersion", VersionText(version.fileVersion, ".")},
      {"ProductName", std::string(Text(version.productName))},
      {"ProductVersion", VersionText(version.productVersion, ".")},
  };
  for (const auto& [key, value] : values)
    if (!value.empty()) rc << "      VALUE " << Quoted(key) << ", " << Quoted(value) << "\n";
  rc << "    END\n  END\n  BLOCK \"VarFileInfo\"\n  BEGIN\n"
     << "    VALUE \"Translation\", " << Hex(version.language) << ", " << version.codePage << "\n"
     << "  END\nEND\n\n";
}

// The manifest: the common controls of version 6 (the look and the
// behaviour of today's Windows), no elevation, the Windows versions known,
// and per-monitor DPI awareness of version 2: Windows 10 (1703 and later)
// scales the template dialogs, their fonts and the frame with each
// monitor's DPI and again on a move to another, drawn sharp rather than
// stretched as a bitmap. Earlier systems read dpiAware alone: "true" is
// the system DPI (scaled at start, sharp on the main monitor), not "true/pm",
// whose per-monitor version 1 would leave a moved dialog unscaled.
// No activeCodePage: the program's texts reach the system through the W
// functions as UTF-16, so the ANSI code page stays the system's (932 on a
// Japanese system) for what still speaks it; a UTF-8 one would be Windows
// 10's alone.
std::string Manifest(const AfxResourceModule& module) {
  const std::string version =
      module.version != nullptr ? VersionText(module.version->productVersion, ".") : std::string("1.0.0.0");
  const std::string name = module.version != nullptr && module.version->productName != nullptr
                               ? std::string(Text(module.version->productName))
                               : std::string("Program");
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name=")" +
         name + R"(" version=")" + version + R"(" processorArchitecture="amd64"/>
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
  <compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">
    <application>
      <supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>
      <supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>
      <supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>
      <supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>
    </application>
  </compatibility>
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>
    </windowsSettings>
  </application>
</assembly>
)";
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "rc_writer: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: rc_writer OUTPUT_DIR NAME\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string name = argv[2];
  const AfxResourceModule& module = AfxGetResourceModule();

  std::ostringstream rc;
  rc << "// Written by rc_writer from the program's resource table; not edited by hand.\n"
     << "#pragma code_page(65001)\n\n";
  // The resources' language is the version record's (Japanese for Brisko);
  // without a record they are language-neutral.
  const WORD language = module.version != nullptr ? module.version->language : 0;
  rc << "LANGUAGE " << (language & 0x3FF) << ", " << (language >> 10) << "\n\n";
  rc << "1 24 " << Quoted(name + ".manifest") << "\n\n"; // RT_MANIFEST, for the executable
  for (const AfxIconResource& icon : module.icons) {
    std::string error;
    std::vector<const char* const*> images{icon.xpm};
    if (icon.xpmDouble != nullptr) images.push_back(icon.xpmDouble);
    const std::vector<unsigned char> ico = brisko::tools::IcoFromXpms(images, error);
    if (ico.empty()) {
      std::fprintf(stderr, "rc_writer: icon %u: %s\n", icon.id, error.c_str());
      return 1;
    }
    const std::string file = name + "_" + std::to_string(icon.id) + ".ico";
    if (!WriteFile(dir + "/" + file, std::string_view(reinterpret_cast<const char*>(ico.data()), ico.size())))
      return 1;
    rc << icon.id << " ICON " << Quoted(file) << "\n";
  }
  rc << "\n";
  for (const AfxDialogTemplate& dialog : module.dialogs) WriteDialog(rc, dialog);
  if (!module.strings.empty()) {
    rc << "STRINGTABLE\nBEGIN\n";
    for (const AfxStringResource& entry : module.strings)
      rc << "  " << entry.id << ", " << Quoted(Text(entry.text)) << "\n";
    rc << "END\n\n";
  }
  if (module.version != nullptr) WriteVersion(rc, *module.version);
  if (!WriteFile(dir + "/" + name + ".manifest", Manifest(module))) return 1;
  if (!WriteFile(dir + "/" + name + ".rc", rc.str())) return 1;
  return 0;
}
